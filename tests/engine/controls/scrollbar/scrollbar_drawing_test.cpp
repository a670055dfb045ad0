// Scrollbars, scales and progress bars drawn in the native theme and in the three emulated looks, compared with the
// pictures that were looked at and kept. ImageMagick judges the difference, within a tolerance for antialiasing.
#include "../button/button_fixture.h"

#include "../../command.h"
#include "image/bitmap.h"
#include "image/formats.h"
#include "system/io_handle.h"

#include <cstdlib>
#include <filesystem>

namespace {

constexpr const char* kSheet = R"(
set the width of this stack to 340
set the height of this stack to 160
create scrollbar "Vertical"
set the rect of it to 10,10,26,150
set the thumbPosition of it to 20000
create scrollbar "Horizontal"
set the rect of it to 40,10,330,26
set the thumbPosition of it to 30000
create scrollbar "Scale"
set the style of it to "scale"
set the rect of it to 40,40,330,80
set the thumbPosition of it to 40000
create scrollbar "Valued"
set the style of it to "scale"
set the showValue of it to true
set the rect of it to 40,90,100,150
create scrollbar "Progress"
set the style of it to "progress"
set the rect of it to 120,100,330,116
set the thumbPosition of it to 20000
create scrollbar "Full"
set the rect of it to 120,126,330,142
set the thumbSize of it to 65535
)";

struct Look {
    ZKLookAndFeel look;
    const char* file;
};

constexpr Look kLooks[] = {
    {ZKLookAndFeel::AppearanceManager, "native.png"},
    {ZKLookAndFeel::Macintosh, "macintosh.png"},
    {ZKLookAndFeel::Motif, "motif.png"},
    {ZKLookAndFeel::Windows95, "windows95.png"},
};

// Tests run in the root of the checkout.
const std::filesystem::path kGoldenFolder = std::filesystem::current_path() / "tests/engine/controls/scrollbar/data";

class ScrollbarDrawingTest : public ButtonTest {};

TEST_F(ScrollbarDrawingTest, EveryStyleInEveryLookLooksAsKept)
{
    run(kSheet);
    std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("scrollbars-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // Set VEXEL_SCROLLBAR_SNAPSHOTS to a folder to keep the pictures, to look at them or to replace the kept ones.
    const char* keep = std::getenv("VEXEL_SCROLLBAR_SNAPSHOTS");
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.file);
        ZKAppearanceSetLookAndFeel(look.look);
        std::unique_ptr<ZKImageBitmap> bitmap = m_stack->currentCard()->snapshotToBitmap(nullptr, nullptr, false);
        ASSERT_TRUE(bitmap);
        std::filesystem::path drawn = folder / look.file;
        {
            ZKIOHandlePtr file = ZKServicesOpenOrCreateFile(ZKStringFromUTF8(drawn.string()), ZKFileMode::Write);
            uint32_t count = 0;
            ASSERT_TRUE(file && ZKPNGWriteBitmap(*bitmap, nullptr, 2.2, *file, count));
        }
        if (keep)
            std::filesystem::copy_file(drawn, std::filesystem::path(keep) / look.file,
                                       std::filesystem::copy_options::overwrite_existing);
        // The value's font may render a little differently: a pixel counts when it is off by more than 12 %.
        ZKTestCommandResult result =
            ZKTestRunCommand("compare -metric AE -fuzz 12% " + ZKTestQuote(drawn.string()) + " " +
                             ZKTestQuote((kGoldenFolder / look.file).string()) + " null: 2>&1");
        constexpr int kAllowedPixels = 60;
        EXPECT_LE(std::atoi(result.output.c_str()), kAllowedPixels) << result.output;
        EXPECT_NE(result.status, 2) << result.output;
    }
    std::filesystem::remove_all(folder);
}

} // namespace
