// A video clip's data goes to a temporary file of its own for a player to open, and nowhere without data.
#include "../button/button_fixture.h"

#include "controls/video_clip/video_clip.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using VideoClipTest = ButtonTest;

TEST_F(VideoClipTest, TheDataIsWrittenToANewFileOfItsOwn)
{
    // The process id keeps test runs that go on at the same time from sharing one file.
    std::filesystem::path movie =
        std::filesystem::temp_directory_path() / ("clip." + std::to_string(getpid()) + ".mov");
    // The length is given because the literal holds a null byte: 5 + 1 + 5 = 11. The unnamed
    // stream closes at the end of the statement, so the file is complete before the import.
    std::ofstream(movie, std::ios::binary) << std::string("movie\0bytes", 11);
    run("import videoClip from file \"" + movie.string() + "\"");
    // With the source gone, the bytes compared below must come from the clip itself.
    std::filesystem::remove(movie);
    auto* clip = static_cast<ZKVideoClip*>(m_stack->resolveClip(ZKObjectType::VideoClip, ZKOrdinal::First));
    ASSERT_NE(clip, nullptr);
    ASSERT_FALSE(clip->data().empty());
    ZKRef<ZKStringRef> first, second;
    ASSERT_TRUE(clip->writeTempFile(first));
    ASSERT_TRUE(clip->writeTempFile(second));
    std::string path = ZKStringToStdUTF8(first.get());
    EXPECT_NE(path, ZKStringToStdUTF8(second.get()));
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(written, clip->data());
    // The written files outlast the call and the comparison, so the test removes both.
    std::filesystem::remove(path);
    std::filesystem::remove(ZKStringToStdUTF8(second.get()));
}

TEST_F(VideoClipTest, AClipWithoutDataWritesNoFile)
{
    ZKVideoClip clip;
    ZKRef<ZKStringRef> path;
    EXPECT_FALSE(clip.writeTempFile(path));
    // A refusal leaves the caller's path as it was, here null.
    EXPECT_EQ(path.get(), nullptr);
}

} // namespace
