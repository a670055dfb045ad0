// Every style of button drawn in the native theme and in the three emulated looks, compared with the pictures that
// were looked at and kept. ImageMagick judges the difference, within a tolerance for antialiasing.
#include "button_fixture.h"

#include "../../command.h"
#include "image/bitmap.h"
#include "image/formats.h"
#include "system/io_handle.h"

#include <cstdlib>
#include <filesystem>

namespace {

// One of each, in states that show what the look does with them.
constexpr const char* kSheet = R"(
set the width of this stack to 420
set the height of this stack to 260
create button "Push"
set the rect of it to 10,10,110,34
create button "Default"
set the rect of it to 120,10,220,34
set the default of it to true
create button "Pressed"
set the rect of it to 230,10,330,34
set the hilite of it to true
create button "Off"
set the rect of it to 340,10,410,34
set the enabled of it to false
create button "Check"
set the style of it to "checkbox"
set the rect of it to 10,44,110,64
create button "Checked"
set the style of it to "checkbox"
set the rect of it to 120,44,220,64
set the hilite of it to true
create button "Mixed"
set the style of it to "checkbox"
set the rect of it to 230,44,330,64
set the hilite of it to "mixed"
create button "Radio"
set the style of it to "radiobutton"
set the rect of it to 10,70,110,90
create button "Chosen"
set the style of it to "radiobutton"
set the rect of it to 120,70,220,90
set the hilite of it to true
create button "Rect"
set the style of it to "rectangle"
set the rect of it to 230,70,330,94
create button "Round"
set the style of it to "roundrect"
set the rect of it to 340,70,410,94
create button "Oval"
set the style of it to "oval"
set the rect of it to 340,100,410,124
create button "Shadow"
set the style of it to "shadow"
set the rect of it to 10,100,110,124
create button "Opaque"
set the style of it to "opaque"
set the rect of it to 120,100,220,124
create button "Transparent"
set the style of it to "transparent"
set the rect of it to 230,100,330,124
create button "Option"
set the style of it to "menu"
set the menuMode of it to "option"
set the text of it to "Small" & return & "Medium" & return & "Large"
set the menuHistory of it to 2
set the rect of it to 10,134,130,158
create button "Pulldown"
set the style of it to "menu"
set the menuMode of it to "pulldown"
set the text of it to "File" & return & "Edit"
set the rect of it to 140,134,240,158
create button "Combo"
set the style of it to "menu"
set the menuMode of it to "combobox"
set the text of it to "Apple" & return & "Pear"
set the rect of it to 250,134,370,158
create button "Tabs"
set the style of it to "menu"
set the menuMode of it to "tabbed"
set the text of it to "General" & return & "Advanced" & return & "(Locked"
set the menuHistory of it to 1
set the showName of it to false
set the rect of it to 10,168,410,250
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
const std::filesystem::path kGoldenFolder = std::filesystem::current_path() / "tests/engine/controls/button/data";

class ButtonDrawingTest : public ButtonTest {
protected:
    bool writeSnapshot(const std::filesystem::path& path)
    {
        std::unique_ptr<ZKImageBitmap> bitmap =
            m_stack->currentCard()->snapshotToBitmap(nullptr, nullptr, ZKSnapshotEffects::Omitted);
        if (!bitmap)
            return false;
        ZKIOHandlePtr file = ZKServicesOpenOrCreateFile(ZKStringFromUTF8(path.string()), ZKFileMode::Write);
        uint32_t count = 0;
        return file && ZKPNGWriteBitmap(*bitmap, nullptr, 2.2, *file, count);
    }
};

TEST_F(ButtonDrawingTest, EveryStyleInEveryLookLooksAsKept)
{
    run(kSheet);
    std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / ("buttons-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // Set VEXEL_BUTTON_SNAPSHOTS to a folder to keep the pictures, to look at them or to replace the kept ones.
    const char* keep = std::getenv("VEXEL_BUTTON_SNAPSHOTS");
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.file);
        ZKAppearanceSetLookAndFeel(look.look);
        std::filesystem::path drawn = folder / look.file;
        ASSERT_TRUE(writeSnapshot(drawn));
        if (keep)
            std::filesystem::copy_file(drawn, std::filesystem::path(keep) / look.file,
                                       std::filesystem::copy_options::overwrite_existing);
        // Fonts may render a little differently: a pixel counts when it is off by more than 12 %, and a hundred
        // of them are allowed, a small part of the text.
        ZKTestCommandResult result =
            ZKTestRunCommand("compare -metric AE -fuzz 12% " + ZKTestQuote(drawn.string()) + " " +
                             ZKTestQuote((kGoldenFolder / look.file).string()) + " null: 2>&1");
        constexpr int kAllowedPixels = 100;
        EXPECT_LE(std::atoi(result.output.c_str()), kAllowedPixels) << result.output;
        EXPECT_NE(result.status, 2) << result.output;
    }
    std::filesystem::remove_all(folder);
}

// A check box's square is sunken: dark along its top and left, light along its bottom and right.
TEST_F(ButtonDrawingTest, TheSquareOfACheckBoxIsSunken)
{
    run("create button \"C\"\nset the style of it to \"checkbox\"\nset the rect of it to 10,40,110,60\n"
        "set the hilite of it to true");
    const ZKButton& check = *button("C");
    // The square of 13 pixels, as every look but Motif places it, and Motif's one pixel higher at the margin.
    const int32_t left = check.rect().x + check.margins().left;
    const int32_t top = check.rect().y + (check.rect().height - 13) / 2 + 1;
    struct Edge {
        ZKLookAndFeel look;
        int32_t x, y;
        uint32_t pixel;
    };
    constexpr uint32_t kBlack = 0xFF000000;
    constexpr uint32_t kWhite = 0xFFFFFFFF;
    const Edge kEdges[] = {
        {ZKLookAndFeel::Windows95, left - 1, top + 6, kBlack},  // the left column inside the undrawn outer one
        {ZKLookAndFeel::Windows95, left + 6, top + 1, kBlack},  // the top row inside it
        {ZKLookAndFeel::Windows95, left + 10, top + 6, kWhite}, // the outer right column
        {ZKLookAndFeel::Windows95, left + 6, top + 12, kWhite}, // the outer bottom row
        {ZKLookAndFeel::Motif, left, top + 5, kBlack},          {ZKLookAndFeel::Motif, left + 12, top + 5, kWhite},
    };
    for (const Edge& edge : kEdges) {
        ZKAppearanceSetLookAndFeel(edge.look);
        std::unique_ptr<ZKImageBitmap> card =
            m_stack->currentCard()->snapshotToBitmap(nullptr, nullptr, ZKSnapshotEffects::Omitted);
        ASSERT_TRUE(card);
        EXPECT_EQ(card->row(uint32_t(edge.y))[edge.x], edge.pixel)
            << static_cast<int>(edge.look) << " at " << edge.x << "," << edge.y;
    }
}

TEST_F(ButtonDrawingTest, TheLookChangesWhatIsDrawn)
{
    run("create button \"B\"\nset the rect of it to 0,0,80,24");
    std::vector<std::vector<uint32_t>> pictures;
    for (const Look& look : kLooks) {
        ZKAppearanceSetLookAndFeel(look.look);
        std::unique_ptr<ZKImageBitmap> bitmap =
            button("B")->snapshotToBitmap(nullptr, nullptr, ZKSnapshotEffects::Omitted);
        ASSERT_TRUE(bitmap);
        pictures.emplace_back(bitmap->data, bitmap->data + bitmap->byteSize() / sizeof(uint32_t));
    }
    for (size_t first = 0; first < pictures.size(); ++first) {
        for (size_t second = first + 1; second < pictures.size(); ++second)
            EXPECT_NE(pictures[first], pictures[second]) << kLooks[first].file << " " << kLooks[second].file;
    }
}

} // namespace
