// Plug-ins beside the program: a missing file or export is a failure with its reason, never a library from elsewhere.
#include "foundation/system/plug_ins.h"

#include <gtest/gtest.h>

namespace {

// Built into the folder of the test programs, and exports no plug-in's function.
constexpr char kLibraryWithoutExport[] = "libvexel-values.so";

TEST(PlugIns, AMissingFileIsReportedByName)
{
    std::string failure;
    EXPECT_EQ(ZKSPlugInOpen("libvexel-no-such-plug-in.so", "ZKNothing", failure), nullptr);
    EXPECT_NE(failure.find("libvexel-no-such-plug-in.so"), std::string::npos) << failure;
}

TEST(PlugIns, ALibraryWithoutTheExportIsReportedByIt)
{
    for (ZKSPlugInBinding binding : {ZKSPlugInBinding::AtOpen, ZKSPlugInBinding::AtFirstCall}) {
        std::string failure;
        EXPECT_EQ(ZKSPlugInOpen(kLibraryWithoutExport, "ZKNoSuchExport", failure, binding), nullptr);
        EXPECT_NE(failure.find("ZKNoSuchExport"), std::string::npos) << failure;
    }
}

// The plug-in is looked for beside the program alone: a name that the library path would find is not opened.
TEST(PlugIns, OnlyTheProgramsFolderIsSearched)
{
    std::string failure;
    EXPECT_EQ(ZKSPlugInOpen("libc.so.6", "malloc", failure), nullptr);
    EXPECT_FALSE(failure.empty());
}

TEST(PlugIns, AnExportIsFound)
{
    std::string failure;
    EXPECT_NE(ZKSPlugInOpen(kLibraryWithoutExport, "VXNativeCount", failure), nullptr) << failure;
}

} // namespace
