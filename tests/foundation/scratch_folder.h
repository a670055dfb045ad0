// A fixture that gives each test a temporary folder of its own.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

// Makes a fresh folder before each test and removes it with all its contents afterwards, so tests
// can't see each other's files. Names given to the helpers are relative to that folder.
class ScratchFolderTest : public testing::Test {
protected:
    // mkdtemp overwrites the six X in place, so the paths are right only after this call.
    void SetUp() override { ASSERT_TRUE(mkdtemp(m_folder.data())); }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string pathOf(const std::string& name) const { return m_folder + "/" + name; }

    void writeFile(const std::string& name, std::string_view bytes) const
    {
        std::ofstream(pathOf(name), std::ios::binary) << bytes;
    }

    std::string readFile(const std::string& name) const
    {
        // A file that can't be opened reads as an empty string.
        std::ifstream file(pathOf(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

private:
    std::string m_folder = testing::TempDir() + "vexel-test-XXXXXX";
};
