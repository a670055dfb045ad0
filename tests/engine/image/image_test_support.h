// Loading image files in tests, and asking ImageMagick and netpbm what the pixels of a file are.
#pragma once

#include "../command.h"
#include "image/formats.h"
#include "system/memory_handle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

// A folder of its own for each test, removed at its end.
class ImageFilesTest : public testing::Test {
protected:
    void SetUp() override
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        m_folder = std::filesystem::path(testing::TempDir()) / (std::string("images-") + info->test_suite_name() + "-" +
                                                                info->name() + "-" + std::to_string(getpid()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        m_tool = (std::filesystem::current_path() / "tests/engine/image/image_tool.py").string();
    }

    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // The script that makes the files ImageMagick does not write.
    std::string tool() const { return "python3 " + m_tool + " "; }

    std::string path(const std::string& name) const { return (m_folder / name).string(); }

    // Runs a command in the test's folder; fails the test when it fails.
    void run(const std::string& command) const
    {
        ZKTestCommandResult result = ZKTestRunCommand("cd " + ZKTestQuote(m_folder.string()) + " && " + command);
        ASSERT_EQ(result.status, 0) << command << "\n" << result.output;
    }

    // The pixels of a file as ImageMagick reads them, as words 0xAARRGGBB; `frame` picks one of an animation.
    std::vector<uint32_t> magickPixels(const std::string& name, const std::string& options = "") const
    {
        ZKTestCommandResult result = ZKTestRunCommand("cd " + ZKTestQuote(m_folder.string()) + " && convert " +
                                                      ZKTestQuote(name) + " " + options + " -depth 8 rgba:-");
        EXPECT_EQ(result.status, 0) << name;
        std::vector<uint32_t> pixels;
        const auto* bytes = reinterpret_cast<const uint8_t*>(result.output.data());
        for (size_t i = 0; i + 4 <= result.output.size(); i += 4)
            pixels.push_back(uint32_t(bytes[i + 3]) << 24 | bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2]);
        return pixels;
    }

    std::string readFile(const std::string& name) const
    {
        std::ifstream file(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    void writeFile(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

private:
    std::filesystem::path m_folder;
    std::string m_tool;
};

// Every frame of the bytes, or none when they do not load.
inline bool ZKTestLoadFrames(const std::string& bytes, ZKImageFrameList& frames, ZKImageFormat* format = nullptr)
{
    ZKMemoryHandle stream(bytes);
    ZKImageLoaderPtr loader;
    if (!ZKImageLoaderCreateForStream(stream, loader))
        return false;
    if (format)
        *format = loader->getFormat();
    return loader->takeFrames(frames);
}

inline std::vector<uint32_t> ZKTestPixels(const ZKImageBitmap& bitmap)
{
    std::vector<uint32_t> pixels;
    for (uint32_t y = 0; y < bitmap.height; y++)
        pixels.insert(pixels.end(), bitmap.row(y), bitmap.row(y) + bitmap.width);
    return pixels;
}

// The largest difference of one channel between two lists of pixels of the same length.
inline uint32_t ZKTestLargestDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    uint32_t largest = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); i++)
        for (uint32_t shift = 0; shift < 32; shift += 8) {
            int difference = int(a[i] >> shift & 0xFF) - int(b[i] >> shift & 0xFF);
            largest = std::max<uint32_t>(largest, uint32_t(std::abs(difference)));
        }
    return a.size() == b.size() ? largest : UINT32_MAX;
}

// Pixels with alpha 0 compare as 0, whatever colour a file keeps under them.
inline std::vector<uint32_t> ZKTestClearTransparent(std::vector<uint32_t> pixels)
{
    for (uint32_t& pixel : pixels)
        if (pixel >> 24 == 0)
            pixel = 0;
    return pixels;
}

inline std::string ZKTestWritten(bool (*write)(const ZKImageBitmap&, ZKIOHandle&, uint32_t&),
                                 const ZKImageBitmap& bitmap, uint32_t* count = nullptr)
{
    ZKGrowableMemoryHandle stream;
    uint32_t written = 0;
    std::string bytes;
    if (!write(bitmap, stream, written) || !stream.takeBuffer(bytes))
        return {};
    if (count)
        *count = written;
    return bytes;
}
