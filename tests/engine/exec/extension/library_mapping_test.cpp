// The code libraries that extension modules bind to, found through the engine's library mapping.
#include "exec/extension/extensions.h"
#include "foundation/string.h"
#include "support/text_bridge.h"
#include "tests/engine/stack/stack_services.h"

#include <gtest/gtest.h>

namespace {

class LibraryMappingTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ZKTestStartStackServices(); }
    static void TearDownTestSuite() { ZKTestStopStackServices(); }
};

TEST_F(LibraryMappingTest, AMappedLibraryIsFoundWhereTheMappingSays)
{
    gZKDispatch->addLibraryMapping(ZKStringFromUTF8("vxmapped:/opt/code/libmapped.so"));
    ZKStringRef path = nullptr;
    ASSERT_TRUE(ZKEngineResolveExtensionLibrary(nullptr, ZKStringFromUTF8("vxmapped"), path));
    const ZKRef<ZKStringRef> owned = ZKRef<ZKStringRef>::adopt(path);
    EXPECT_EQ(ZKStringToStdUTF8(owned), "/opt/code/libmapped.so");
    // Without a mapping, a library belongs to a loaded extension's folder, and there is none here.
    ZKStringRef other = nullptr;
    EXPECT_FALSE(ZKEngineResolveExtensionLibrary(nullptr, ZKStringFromUTF8("vxunmapped"), other));
}

} // namespace
