// Files through the system layer: replacing, reading and failed writes.
#include "foundation/stream.h"
#include "foundation/system/file.h"
#include "foundation/system/system.h"
#include "scratch_folder.h"
#include "test_values.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <utility>
#include <vector>

using namespace test_values;
using enum ZKSFileOpenMode;

namespace {

// Runs the system layer against real files, devices and links, and checks the outcome with the
// standard library where it can, so that a fault in the layer does not hide itself. Tests on files
// share this fixture, whose helpers turn short names into paths in the test's own folder and list
// what is left there. A failed call leaves a pending error, which the tests take or reset before
// they go on. The tests after these cover the command line, standard error and random values.
class Files : public ScratchFolderTest {
protected:
    ZKRef<ZKStringRef> path(const std::string& name) const { return makeString(pathOf(name)); }
    std::string entries() const { return describe(make<ZKProperListRef>(ZKSFileGetDirectoryEntries, path(""))); }

    std::vector<std::string> sortedEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(pathOf("")))
            names.push_back(entry.path().filename().string());
        // A directory iterator gives its entries in no fixed order.
        std::ranges::sort(names);
        return names;
    }
};

TEST_F(Files, ContentsAreReplacedWholeAndReadBack)
{
    // A fixed mask makes the expected permissions independent of the user's own: 0666 without 022
    // is 0644.
    const mode_t userMask = umask(022);
    ASSERT_TRUE(ZKSFileSetContents(path("\u0416"), makeData("the first contents")));
    // The second contents are shorter, so a write over the old bytes without cutting the file
    // would leave a tail.
    ASSERT_TRUE(ZKSFileSetContents(path("\u0416"), makeData("second")));
    // umask answers the mask it replaces, so this restores the user's mask and shows that the
    // writes left 022 in force.
    EXPECT_EQ(umask(userMask), 022u);

    EXPECT_EQ(ZKDataGetChars(make<ZKDataRef>(ZKSFileGetContents, path("\u0416"))), "second");
    EXPECT_EQ(std::filesystem::status(pathOf("\u0416")).permissions(), std::filesystem::perms(0644));
    // The single entry shows that no helper file stays beside the target.
    EXPECT_EQ(entries(), "[\"\u0416\"]");
}

TEST_F(Files, FilesWithoutASizeAreReadToTheirEnd)
{
    EXPECT_EQ(make<ZKDataRef>(ZKSFileGetContents, ZKSTR("/dev/null")), kZKEmptyData);
    // A pipe reports no length in advance, so the 20000 bytes come out right only if reading goes
    // on until the end.
    FILE* pipe = popen("head -c 20000 /dev/zero", "r");
    EXPECT_EQ(describe(make<ZKDataRef>(ZKSFileGetContents, makeString("/dev/fd/" + std::to_string(fileno(pipe))))),
              "<data: 20000 B>");
    pclose(pipe);
}

TEST_F(Files, AFailedWriteLeavesNothingBehind)
{
    ASSERT_TRUE(ZKSFileCreateDirectory(path("folder")));
    EXPECT_FALSE(ZKSFileSetContents(path("folder"), makeData("bytes")));
    EXPECT_TRUE(takeError().ends_with("' to '" + pathOf("folder") + "': Is a directory"));
    EXPECT_FALSE(ZKSFileSetContents(path("missing/file"), makeData("bytes")));
    // The reported path goes on with a dot after the target's name, so the file that could not be
    // made is one beside the target and not the target itself.
    EXPECT_TRUE(takeError().starts_with("File input/output error for '" + pathOf("missing/file.")));
    EXPECT_TRUE(ZKSFileDeleteDirectory(path("folder")));
    EXPECT_EQ(entries(), "[]");
}

// Each case lays out its links, writes through `written` and finds the contents in `holder`, with the links kept.
struct LinkedWrite {
    const char* name;
    // Each pair is the link's path and the target stored in it, made in this order.
    std::vector<std::pair<std::string, std::string>> links;
    const char* written;
    const char* holder;
    // What remains in sorted order once "folder" has been removed.
    std::vector<std::string> entries;
};

TEST_F(Files, WritesThroughLinksReplaceTheFileTheyNameAndKeepTheLinks)
{
    const LinkedWrite cases[] = {
        {"a plain path", {}, "file", "file", {"file"}},
        {"a link to an existing file", {{"link", "file"}}, "link", "file", {"file", "link"}},
        // The second link is read from the folder that holds it, not from where the first one stands.
        {"two links to a file not made yet",
         {{"first", "folder/second"}, {"folder/second", "../made"}},
         "first",
         "made",
         {"file", "first", "made"}},
    };
    for (const LinkedWrite& linked : cases) {
        SCOPED_TRACE(linked.name);
        // Made for each case, though only the last one puts a link in it.
        std::filesystem::create_directory(pathOf("folder"));
        writeFile("file", "old");
        for (const auto& [link, target] : linked.links)
            std::filesystem::create_symlink(target, pathOf(link));

        ASSERT_TRUE(ZKSFileSetContents(path(linked.written), makeData("new")));
        EXPECT_EQ(readFile(linked.holder), "new");
        // The contents must reach a real file. Replacing the link itself would also read back as
        // "new".
        EXPECT_FALSE(std::filesystem::is_symlink(pathOf(linked.holder)));
        for (const auto& link : linked.links)
            EXPECT_TRUE(std::filesystem::is_symlink(pathOf(link.first))) << link.first;
        // This comes after the check of the links, since one of them lives in the folder.
        std::filesystem::remove_all(pathOf("folder"));
        EXPECT_EQ(sortedEntries(), linked.entries);
        // Removing a name that does not exist is no error, so one list clears up after each case.
        for (const char* name : {"file", "link", "first", "made"})
            std::filesystem::remove(pathOf(name));
    }
}

TEST_F(Files, AWriteThroughLinksInALoopFailsAndKeepsThem)
{
    // A link may name a target that does not exist yet, which is how the loop can be closed by the
    // second one.
    std::filesystem::create_symlink("second", pathOf("first"));
    std::filesystem::create_symlink("first", pathOf("second"));
    EXPECT_FALSE(ZKSFileSetContents(path("first"), makeData("bytes")));
    // The type is looked at with a peek, because takeError on the next line takes the error away.
    EXPECT_EQ(ZKValueGetTypeInfo(ZKErrorPeek()), kZKSFileIOErrorTypeInfo);
    EXPECT_EQ(takeError(), "File input/output error for '" + pathOf("first") + "': " + std::strerror(ELOOP));
    EXPECT_TRUE(std::filesystem::is_symlink(pathOf("first")) && std::filesystem::is_symlink(pathOf("second")));
    EXPECT_EQ(sortedEntries(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(Files, APathWithANulIsNotCutShort)
{
    writeFile("kept", "");
    // The explicit length 6 carries the zero byte and the x into the path. Cut at the zero, the
    // path would name "kept" and delete it.
    EXPECT_FALSE(ZKSFileDelete(path(std::string("kept\0x", 6))));
    EXPECT_EQ(ZKValueGetTypeInfo(ZKErrorPeek()), kZKSFileInvalidPathErrorTypeInfo);
    ZKErrorReset();
    EXPECT_EQ(entries(), "[\"kept\"]");
}

TEST_F(Files, LinksAreFollowedOnRequest)
{
    // The link points to the folder it stands in, so following it gives a directory.
    std::filesystem::create_symlink(".", pathOf("link"));
    ZKSFileType type = {};
    EXPECT_TRUE(ZKSFileGetType(path("link"), false, type) && type == ZKSFileType::Link);
    EXPECT_TRUE(ZKSFileGetType(path("link"), true, type) && type == ZKSFileType::Directory);
}

TEST_F(Files, StreamsWriteAtTheEndAndReportShortReads)
{
    writeFile("file", "abc");
    ZKRef<ZKStreamRef> stream;
    EXPECT_FALSE(ZKSFileCreateStream(path("file"), Write | Exclusive, stream.out()));
    EXPECT_EQ(takeError(), "Failed to open file '" + pathOf("file") + "': File exists");

    ASSERT_TRUE(ZKSFileCreateStream(path("file"), Read | Write, stream.out()));
    char bytes[] = "--";
    // The stream starts on "abc" and "de" goes to its end. From position 2 of "abcde" the read
    // gives "cd" and leaves one byte, too few for the next read of two.
    ASSERT_TRUE(ZKStreamWrite(stream, "de", 2) && ZKStreamSeek(stream, 0) && ZKStreamSkip(stream, 2) &&
                ZKStreamRead(stream, bytes, 2));
    EXPECT_FALSE(ZKStreamRead(stream, bytes, 2));
    EXPECT_EQ(takeError(), "Reached end of file while reading from stream");
    // The failed read has left the earlier bytes in the buffer.
    EXPECT_STREQ(bytes, "cd");
    // The stream is still open here, so the written bytes must reach the file without waiting for
    // it to close.
    EXPECT_EQ(readFile("file"), "abcde");
}

TEST_F(Files, AFullDiskFailsTheWrite)
{
    // The device /dev/full refuses each write for lack of space, and even a single byte has to be
    // reported by the call that writes it.
    EXPECT_FALSE(ZKStreamWrite(make<ZKStreamRef>(ZKSFileCreateStream, ZKSTR("/dev/full"), Write), "x", 1));
    EXPECT_EQ(takeError(), "Failed to write to stream: No space left on device");
}

TEST(System, CapturesTheCommandLine)
{
    const char* arguments[] = {"prog", "-x", "\u0416"};
    ASSERT_TRUE(ZKSCommandLineCapture(3, arguments));
    EXPECT_EQ(describe(make<ZKStringRef>(ZKSCommandLineGetName)), "\"prog\"");
    EXPECT_EQ(describe(make<ZKProperListRef>(ZKSCommandLineGetArguments)), "[\"-x\", \"\u0416\"]");
}

// In a process of its own, since shutting down closes the standard streams that were used.
TEST(SystemDeathTest, StandardErrorIsWrittenAtOnce)
{
    const auto writeAndQuit = [] {
        ZKStreamWrite(make<ZKStreamRef>(ZKSStreamGetStandardError), "last words", 10);
        // _exit runs no exit handlers and flushes no stdio buffers, so the words appear only if
        // the write itself sent them out.
        _exit(0);
    };
    EXPECT_EXIT(writeAndQuit(), testing::ExitedWithCode(0), "last words");
}

TEST(System, RandomValuesVary)
{
    // Two honest draws of 16 bytes agree with a chance of 1 in 2^128.
    EXPECT_FALSE(ZKDataIsEqualTo(make<ZKDataRef>(ZKSRandomData, 16u), make<ZKDataRef>(ZKSRandomData, 16u)));
    double sum = 0;
    for (int draw = 0; draw < 10000; ++draw) {
        const double real = ZKSRandomReal();
        ASSERT_TRUE(real >= 0 && real < 1);
        sum += real;
    }
    // The sum of 10000 even draws from 0 to 1 has a standard deviation of about 29, so a margin of
    // 300 is over ten of them and won't fail by chance.
    EXPECT_NEAR(sum, 5000, 300);
}

} // namespace
