// Loading code modules: a name that no folder holds is found through the library mapping.
#include "system/code_modules.h"

#include "foundation/string.h"
#include "support/text_bridge.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>
#include <zlib.h>

namespace {

// The file of a library that this program has loaded, so that the test names a real one.
std::string zlibFile()
{
    Dl_info info = {};
    return dladdr(reinterpret_cast<void*>(&zlibVersion), &info) && info.dli_fname ? info.dli_fname : "";
}

std::string gMappedFile;

bool mapOneName(ZKStringRef name, ZKStringRef& path)
{
    if (ZKStringToStdUTF8(name) != "compression" || gMappedFile.empty())
        return false;
    path = ZKStringFromUTF8(gMappedFile).release();
    return true;
}

class CodeModulesTest : public ::testing::Test {
protected:
    void TearDown() override { ZKModuleSetLibraryMapper(nullptr); }
};

TEST_F(CodeModulesTest, AMappedNameLoadsTheFileItMapsTo)
{
    gMappedFile = zlibFile();
    ASSERT_FALSE(gMappedFile.empty());
    const ZKRef<ZKStringRef> name = ZKStringFromUTF8("compression");
    EXPECT_EQ(ZKModuleLoadWithPath(name), nullptr);
    ZKModuleSetLibraryMapper(mapOneName);
    const ZKModuleRef module = ZKModuleLoadWithPath(name);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(ZKModuleResolveSymbol(module, "zlibVersion"), nullptr);
    // A name that the mapping does not know is not found through it.
    EXPECT_EQ(ZKModuleLoadWithPath(ZKStringFromUTF8("uncompression")), nullptr);
}

} // namespace
