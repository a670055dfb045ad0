// The EPS control: what it takes from a PostScript text, its size and scales, its record, and its frame. Ghostscript's
// bbox device judges the bounding boxes.
#include "../button/button_fixture.h"

#include "../../command.h"
#include "controls/color_palette/color_palette.h"
#include "controls/eps/eps.h"
#include "controls/image/image.h"
#include "image/bitmap.h"
#include "object/object_stream.h"
#include "support/record_tag.h"
#include "support/stack_io.h"
#include "system/io_handle.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

namespace {

using namespace std::string_literals;

// One input and what the parser should find in it. The bytes are a std::string because an input
// may hold zero bytes, which would end a C string early.
struct ParseCase {
    const char* what;
    std::string bytes;
    ZKEPSBox box;
    size_t pages;
};

// Builds the first 12 bytes of a binary wrapper: a mark of four bytes, then the offset and the
// length of the PostScript section. The values are not checked, so that tests can ask for
// impossible ones.
std::string wrapperHeader(uint32_t offset, uint32_t length)
{
    std::string header = "\xC5\xD0\xD3\xC6";
    // Each number is written low byte first, whatever the byte order of the machine: 30 becomes 1E
    // 00 00 00.
    for (uint32_t value : {offset, length})
        for (int shift = 0; shift < 32; shift += 8)
            header += char((value >> shift) & 0xFF);
    return header;
}

// The section at `offset`, which lies past the header.
std::string wrapped(const std::string& postScript, uint32_t offset)
{
    std::string header = wrapperHeader(offset, uint32_t(postScript.size()));
    // Zero bytes fill the gap up to the section: 18 of them for an offset of 30.
    header.resize(offset, '\0');
    // The bytes after the section show that the parser stops at the given length and does not read
    // on to the end of the data.
    return header + postScript + "trailing bytes of the wrapper";
}

// The corners 10,20 and 110,220 make a box 100 wide and 200 high. It has no %%Page comment, so its
// page count is 0.
const std::string kBoxed = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 10 20 110 220\nshowpage\n";

TEST(EPSParseTest, TakesTheBoxThePagesAndThePostScriptSection)
{
    // A box is expected as its origin and size, while the text gives two corners: 1 2 3.5 9 has a
    // width of 2.5, cut to 2, and a height of 7. A box that is missing, unreadable or too large
    // gives 612 by 792. With "(atend)" the box is taken from the trailer. A box behind a zero byte
    // is not found; the s suffix keeps that byte in the literal.
    const ParseCase cases[] = {
        {"a box", kBoxed, {10, 20, 100, 200}, 0},
        {"no box", "%!PS\nshowpage\n", {0, 0, 612, 792}, 0},
        {"a box of words", "%!PS\n%%BoundingBox: a b c d\n", {0, 0, 612, 792}, 0},
        {"a box larger than a record holds", "%!PS\n%%BoundingBox: 0 0 1e9 10\n", {0, 0, 612, 792}, 0},
        {"a deferred box",
         "%!PS\n%%BoundingBox: (atend)\n%%Page: 1 1\nx\n%%Trailer\n%%BoundingBox: 1 2 3.5 9\n",
         {1, 2, 2, 7},
         1},
        {"three pages", "%!PS\n%%Page: 1 1\n%%Page: 2 2\n%%Page: 3 3\n", {0, 0, 612, 792}, 3},
        {"a wrapper", wrapped(kBoxed, 30), {10, 20, 100, 200}, 0},
        {"a zero byte", "%!PS\n\0\n%%BoundingBox: 1 1 5 5\n"s, {0, 0, 612, 792}, 0},
    };
    for (const ParseCase& each : cases) {
        SCOPED_TRACE(each.what);
        ZKEPSDocument document;
        ASSERT_TRUE(ZKEPSParse(each.bytes, document));
        EXPECT_EQ(document.box, each.box);
        EXPECT_EQ(document.pageOffsets.size(), each.pages);
        // Offsets count from the start of the kept text, not of the input, so each has to land on
        // the seven characters of a %%Page: comment.
        for (uint32_t offset : document.pageOffsets)
            EXPECT_EQ(document.text.compare(offset, 7, "%%Page:"), 0);
    }
}

TEST(EPSParseTest, KeepsOnlyThePostScriptOfAWrapperAndNoPreview)
{
    ZKEPSDocument document;
    ASSERT_TRUE(ZKEPSParse(wrapped(kBoxed, 30), document));
    EXPECT_EQ(document.text, kBoxed);

    std::string previewed = "%!PS\n%%BeginPreview: 8 8 1 8\n%FFFF\n%%EndPreview\nshowpage\n";
    // The document still holds the first result here, so this also shows that a parse replaces
    // what was there. The cut runs from the %%BeginPreview line through the %%EndPreview line,
    // both included.
    ASSERT_TRUE(ZKEPSParse(previewed, document));
    EXPECT_EQ(document.text, "%!PS\nshowpage\n");
}

// A wrapper that puts its section past the end, or that is cut short, is no document.
TEST(EPSParseTest, RefusesAWrapperThatPointsOutsideTheBytes)
{
    ZKEPSDocument document;
    // The first header has a length far beyond the data, the second such an offset. The third
    // promises one byte right after a header that ends the data, the smallest possible overrun.
    // The last breaks off one byte into the offset.
    for (const std::string& bytes : {wrapperHeader(12, 0xFFFFFFF0u) + kBoxed, wrapperHeader(0xFFFFFF00u, 4) + kBoxed,
                                     wrapperHeader(12, 1), std::string("\xC5\xD0\xD3\xC6\x1E", 5)})
        EXPECT_FALSE(ZKEPSParse(bytes, document));
}

// Adds a folder for files to the button fixture, since an import reads from a path, along with
// short ways to find an EPS control and to save a stack to bytes.
class EPSTest : public ButtonTest {
protected:
    void SetUp() override
    {
        // The base goes first here and last in TearDown, so the folder exists only while the base
        // fixture is set up.
        ButtonTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        m_folder = std::filesystem::path(testing::TempDir()) / ("eps-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder);
    }

    void TearDown() override
    {
        std::filesystem::remove_all(m_folder);
        ButtonTest::TearDown();
    }

    std::filesystem::path write(const std::string& name, const std::string& bytes)
    {
        // A file of the same name is replaced, which lets a loop write the same name again. Binary
        // mode leaves line ends and zero bytes as they are. The stream is a temporary, so the file
        // is closed and complete before the path is returned.
        std::filesystem::path path = m_folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Finds an EPS control on the current card by its number among EPS controls, counted from 1.
    // The type in the search is what makes the cast valid.
    ZKEPS* eps(uint32_t number = 1)
    {
        return static_cast<ZKEPS*>(m_stack->currentCard()->findControlByNumber(number, ZKObjectType::EPS));
    }

    // Writes a stack to memory and returns the bytes.
    static std::string save(ZKStack& stack)
    {
        ZKIOHandlePtr memory = ZKServicesCreateMemoryHandle();
        std::string bytes;
        // EXPECT is needed here: a fatal ASSERT returns without a value, which does not compile in
        // a function that returns a string.
        EXPECT_EQ(ZKDispatch::writeStackToStream(stack, *memory, kZKFileVersionCurrent), ZKIOStatus::Normal);
        EXPECT_EQ(ZKServicesTakeHandleBuffer(memory, bytes), ZKIOStatus::Normal);
        return bytes;
    }

    std::filesystem::path m_folder;
};

// Ghostscript's bbox device draws the program and says where its marks are; the control takes that box.
TEST_F(EPSTest, TakesTheBoxThatGhostscriptFinds)
{
    const char* programs[] = {
        "newpath 10 20 moveto 110 20 lineto 110 220 lineto 10 220 lineto closepath fill showpage",
        "newpath 200 300 50 0 360 arc fill newpath 40 40 moveto 60 90 lineto 2 setlinewidth stroke showpage",
    };
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        std::filesystem::path source = write("program.ps", std::string("%!PS\n") + program + "\n");
        // The bbox device reports on the error stream, so that stream is joined to the output that
        // is captured.
        ZKTestCommandResult judged =
            ZKTestRunCommand("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=bbox " + ZKTestQuote(source.string()) + " 2>&1");
        std::smatch numbers;
        // Ghostscript also prints a %%HiResBoundingBox line with fractions. The pattern wants "%%"
        // directly before "BoundingBox" and four whole numbers, so it passes over that line.
        ASSERT_TRUE(
            std::regex_search(judged.output, numbers, std::regex(R"(%%BoundingBox: (-?\d+) (-?\d+) (-?\d+) (-?\d+))")))
            << judged.output;
        int box[4];
        for (int index = 0; index < 4; ++index)
            box[index] = std::stoi(numbers[index + 1]);
        // The report is placed in the header as it stands, so its %%BoundingBox line is the one
        // the control reads.
        std::filesystem::path file = write("judged.eps", "%!PS-Adobe-3.0 EPSF-3.0\n" + judged.output + program);
        run("import eps from file \"" + file.string() + "\"");
        // Each pass leaves its control on the card, so the count is also the number of the newest
        // one.
        ZKEPS* imported = eps(m_stack->currentCard()->countControls(ZKObjectType::EPS));
        ASSERT_TRUE(imported);
        // Ghostscript gives two corners and the control keeps an origin and a size: 10 20 110 220
        // becomes 10, 20, 100, 200.
        EXPECT_EQ(imported->boundingBox(),
                  (ZKEPSBox{int16_t(box[0]), int16_t(box[1]), uint16_t(box[2] - box[0]), uint16_t(box[3] - box[1])}));
        EXPECT_EQ(evaluate("the short name of last EPS"), "judged.eps");
    }
}

// The size follows the box at the scale of a half, in the display's points to a pixel, with the border around it.
TEST_F(EPSTest, IsSizedToItsBoxAndScaledToItsSize)
{
    run("import eps from file \"" + write("box.eps", kBoxed).string() + "\"");
    ZKEPS* imported = eps();
    ASSERT_TRUE(imported);
    // The factors belong to the display, so the expected sizes are worked out from them rather
    // than written as fixed numbers.
    ZKEPSScreenFactors factors = ZKEPSGetScreenFactors();
    // The border lies on both sides and counts as nothing when it is not shown.
    int32_t border = imported->hasFlag(ZKObjectFlag::ShowBorder) ? 2 * imported->borderWidth() : 0;
    // With a factor of 1, the box of 100 by 200 at half scale gives 50 by 100 pixels, plus the
    // border. Fractions of a pixel are cut off, not rounded.
    EXPECT_EQ(imported->rect().width, int32_t(std::trunc(100 * 0.5 / factors.horizontal)) + border);
    EXPECT_EQ(imported->rect().height, int32_t(std::trunc(200 * 0.5 / factors.vertical)) + border);

    // A wide rectangle is limited by its height: one scale keeps the box's aspect.
    ZKRectangle rect = imported->rect();
    // The border is added so that 400 by 100 pixels are left inside. With factors of 1 the width
    // would allow a scale of 4 and the height 0.5; the smaller one holds for both directions.
    imported->setRect(ZKRectangleMake(rect.x, rect.y, 400 + border, 100 + border));
    EXPECT_DOUBLE_EQ(imported->xScale(), 100 * factors.horizontal / 200);
    EXPECT_DOUBLE_EQ(imported->yScale(), imported->xScale());

    // The flag is set before the new rectangle, so that this resize works out the two scales
    // apart: with factors of 1, 50 / 100 = 0.5 across and 300 / 200 = 1.5 down.
    imported->setFlag(ZKEPSFlag::ScaleIndependently, true);
    imported->setRect(ZKRectangleMake(rect.x, rect.y, 50 + border, 300 + border));
    EXPECT_DOUBLE_EQ(imported->xScale(), 50 * factors.horizontal / 100);
    EXPECT_DOUBLE_EQ(imported->yScale(), 300 * factors.vertical / 200);
}

TEST_F(EPSTest, AnImportThatCannotBeReadMakesNoControl)
{
    // The statements are executed directly because the false result is what this test is after.
    ZKExecutionContext context(m_stack);
    // The length of 12 is given because the zero bytes would otherwise end the string early. The
    // header places a section of 65535 bytes at offset 30, in a file that ends after the header.
    std::filesystem::path cut = write("cut.eps", std::string("\xC5\xD0\xD3\xC6\x1E\0\0\0\xFF\xFF\0\0", 12));
    EXPECT_FALSE(m_stack->executeStatements(ZKStringFromUTF8("import eps from file \"" + cut.string() + "\"")));
    // The failed import must not leave an empty control on the card.
    EXPECT_EQ(m_stack->currentCard()->countControls(ZKObjectType::EPS), 0u);
}

// Text, box, scales, pages and custom properties survive a save and a load, and a clone copies them.
TEST_F(EPSTest, SurvivesSaveLoadAndClone)
{
    // Two %%Page comments are added so that there are page offsets to lose; the boxed text alone
    // has none.
    run("import eps from file \"" + write("pages.eps", kBoxed + "%%Page: 1 1\n%%Page: 2 2\n").string() +
        "\"\n"
        "set the cMark of last EPS to \"kept\"");
    ZKEPS* original = eps();
    // With the flag on, 70 by 90 pixels over a box of 100 by 200 give two different scales, which
    // the check further down needs. The clone is made after all of this, so it has the same
    // settings to copy.
    original->setFlag(ZKEPSFlag::ScaleIndependently, true);
    original->setRect(ZKRectangleMake(5, 6, 70, 90));
    original->setFlag(ZKEPSFlag::RetainImage, true); // Without a preview to keep, the record keeps none.
    run("clone last EPS");

    std::string bytes = save(*m_stack);
    ZKIOHandlePtr stream = ZKServicesOpenMemoryHandle(bytes.data(), bytes.size());
    ZKStack* loaded = gZKDispatch->readStackFromStream(ZKSTR("/tmp/eps.kiv"), *stream);
    ASSERT_TRUE(loaded);
    for (uint32_t number : {1u, 2u}) {
        auto* copy = static_cast<ZKEPS*>(loaded->ensureCard()->findControlByNumber(number, ZKObjectType::EPS));
        ASSERT_TRUE(copy) << number;
        EXPECT_EQ(copy->postScript(), original->postScript());
        EXPECT_EQ(copy->boundingBox(), original->boundingBox());
        // The record holds a scale in steps of 1/65535, so a loaded scale may differ from the
        // original by up to one step.
        EXPECT_NEAR(copy->xScale(), original->xScale(), 1.0 / 65535);
        EXPECT_NEAR(copy->yScale(), original->yScale(), 1.0 / 65535);
        // Equal scales would mean that one value was used for both directions, or that the flag
        // was lost.
        EXPECT_NE(copy->xScale(), copy->yScale());
        EXPECT_EQ(copy->pageOffsets(), original->pageOffsets());
        EXPECT_EQ(copy->rect().width, 70);
        EXPECT_EQ(ZKStringToStdUTF8(ZKNameGetString(copy->name())), "pages.eps");
    }
    EXPECT_EQ(evaluate("the cMark of EPS 2 of card 1 of stack \"Buttons\""), "kept");
    // Saved again, the loaded stack is the same bytes: nothing was lost or added on the way.
    EXPECT_EQ(save(*loaded), bytes);
    gZKDispatch->destroyStack(loaded, ZKStackListing::AlreadyOut);
}

// Nothing makes a preview but a record that holds one, as files from other systems do: this one is written here, with
// the object part of a colour palette whose flags say that the preview is kept.
TEST_F(EPSTest, KeepsAPreviewThroughLoadCloneAndSave)
{
    // This palette never joins a card. It is there to write the object part of the record, and the
    // test deletes it itself.
    auto* palette = new ZKColorPalette;
    // The flag has to be set before the palette is saved, because the record's flags tell the
    // loader that an image follows.
    palette->setFlag(ZKEPSFlag::RetainImage, true);
    palette->setRect(ZKRectangleMake(0, 0, 40, 30));
    auto image = std::make_unique<ZKImage>();
    ZKImageBitmapPtr pixels;
    // An image of 3 by 2 has unequal sides, so the size check at the end would also notice a swap.
    ASSERT_TRUE(ZKImageBitmapCreateCleared(3, 2, pixels));
    pixels->row(0)[0] = 0xFF000000;
    ASSERT_TRUE(image->setBitmap(*pixels, ZKImageSizing::TakeContentSize));

    // One version is used for writing and for loading, as the two have to agree on the layout.
    const uint32_t version = kZKFileVersionCurrent;
    ZKIOHandlePtr memory = ZKServicesCreateMemoryHandle();
    ASSERT_EQ(palette->save(*memory, 0, ZKExtendedData::IfNeeded, version), ZKIOStatus::Normal);
    const std::string text = "%!PS\n%%Page: 1 1\n";
    ZKIOHandle& out = *memory;
    // The text is stored as its length and then its bytes, here 17, without a closing zero. From
    // here on the order of the writes is the order in which the loader reads, so none of them can
    // be moved.
    ASSERT_EQ(ZKIOWriteUInt32(uint32_t(text.size()), out), ZKIOStatus::Normal);
    ASSERT_EQ(ZKIOWriteBytes(text.data(), text.size(), out), ZKIOStatus::Normal);
    ASSERT_EQ(ZKIOWriteString(kZKEmptyString, out, ZKTextForm::UTF8), ZKIOStatus::Normal);
    ASSERT_EQ(ZKIOWriteUInt32(65535 / 4, out), ZKIOStatus::Normal);
    // The last two values come back as the origin of the box, 1 and 2, and the next pair as its
    // width and height. All four differ, so a mix-up would show.
    for (int16_t value : {0, 1, 2})
        ASSERT_EQ(ZKIOWriteInt16(value, out), ZKIOStatus::Normal);
    for (uint16_t value : {30, 40})
        ASSERT_EQ(ZKIOWriteUInt16(value, out), ZKIOStatus::Normal);
    // The image goes in as a whole record of its own, in the middle of the EPS's.
    ASSERT_EQ(image->save(out, 0, ZKExtendedData::IfNeeded, version), ZKIOStatus::Normal);
    for (uint16_t value : {1, 1})
        ASSERT_EQ(ZKIOWriteUInt16(value, out), ZKIOStatus::Normal);
    // The only page offset is 1, although the %%Page line of this text starts at 5. Getting 1 back
    // shows that loading takes the offsets from the record and does not search the text again.
    ASSERT_EQ(ZKIOWriteUInt32(1, out), ZKIOStatus::Normal);
    ASSERT_EQ(ZKIOWriteRecordTag(ZKRecordTag::End, out), ZKIOStatus::Normal);
    std::string bytes;
    ASSERT_EQ(ZKServicesTakeHandleBuffer(memory, bytes), ZKIOStatus::Normal);
    // By now the bytes have been taken, so the palette is no longer needed.
    delete palette;

    // The palette's tag is not the EPS's record.
    ZKIOHandlePtr stream = ZKServicesOpenMemoryHandle(bytes.data() + 1, bytes.size() - 1);
    auto* eps = new ZKEPS;
    // The owner is set before loading, and the control is attached only once its content is
    // complete.
    eps->setOwner(m_stack->currentCard());
    ASSERT_EQ(eps->load(*stream, version), ZKIOStatus::Normal);
    ASSERT_TRUE(eps->preview());
    // The preview belongs to the EPS control itself and not to the card.
    EXPECT_EQ(eps->preview()->owner(), eps);
    EXPECT_EQ(eps->boundingBox(), (ZKEPSBox{1, 2, 30, 40}));
    EXPECT_EQ(eps->pageOffsets(), std::vector<uint32_t>{1});
    eps->attach(ZKPlacement::None, ZKAttachVisibility::Kept);

    run("clone last EPS");
    // The local variable hides the fixture's method of the same name, hence "this->".
    ZKEPS* copy = this->eps(2);
    ASSERT_TRUE(copy && copy->preview());
    // The clone needs an image of its own, owned by the clone. With a shared one, a change to
    // either control's preview would reach the other.
    EXPECT_NE(copy->preview(), eps->preview());
    EXPECT_EQ(copy->preview()->owner(), copy);

    std::string saved = save(*m_stack);
    ZKIOHandlePtr again = ZKServicesOpenMemoryHandle(saved.data(), saved.size());
    ZKStack* loaded = gZKDispatch->readStackFromStream(ZKSTR("/tmp/preview.kiv"), *again);
    ASSERT_TRUE(loaded);
    // Number 2 is the clone, so this preview has been through a load, a clone, a save and another
    // load.
    auto* reloaded = static_cast<ZKEPS*>(loaded->ensureCard()->findControlByNumber(2, ZKObjectType::EPS));
    ASSERT_TRUE(reloaded && reloaded->preview());
    uint32_t width = 0;
    uint32_t height = 0;
    ASSERT_TRUE(reloaded->preview()->getRepGeometry(width, height));
    EXPECT_EQ(width, 3u);
    EXPECT_EQ(height, 2u);
    gZKDispatch->destroyStack(loaded, ZKStackListing::AlreadyOut);
}

// An opaque control fills its inside with its background colour and shows its border; the PostScript is not drawn.
TEST_F(EPSTest, DrawsItsFrameAndNotItsPostScript)
{
    // The control leaves a margin of 10 pixels in a stack of 120, so there is card to compare
    // with. With threeD off, the border is drawn flat in the border colour.
    run("set the width of this stack to 120\nset the height of this stack to 120\n"
        "import eps from file \"" +
        write("box.eps", kBoxed).string() +
        "\"\n"
        "set the rect of last EPS to 10,10,110,110\nset the opaque of last EPS to true\n"
        "set the backgroundColor of last EPS to 255,0,0\nset the threeD of last EPS to false\n"
        "set the borderColor of last EPS to 0,0,255");
    std::unique_ptr<ZKImageBitmap> picture =
        m_stack->currentCard()->snapshotToBitmap(nullptr, nullptr, ZKSnapshotEffects::Omitted);
    ASSERT_TRUE(picture);
    // The alpha bits are masked off, so only the colour is compared.
    auto pixel = [&](uint32_t x, uint32_t y) { return picture->row(y)[x] & 0xFFFFFF; };
    EXPECT_EQ(pixel(60, 60), 0xFF0000u);
    // The rectangle starts at 10, so this pixel lies in the first column of the border, halfway
    // down.
    EXPECT_EQ(pixel(10, 60), 0x0000FFu);
    EXPECT_EQ(pixel(5, 60), pixel(115, 5)); // Outside, the card.
}

// While it is moved, a dashed cross over the control shows where it goes: black dashes on a white line, which show on
// any background, and nothing of the card between them.
TEST_F(EPSTest, DrawsADashedCrossWhileItMoves)
{
    // The red card would show through a gap between the dashes. The control is not opaque and has
    // no border, so the cross is all it draws.
    run("set the width of this stack to 120\nset the height of this stack to 120\n"
        "set the backgroundColor of this card to 255,0,0\nimport eps from file \"" +
        write("box.eps", kBoxed).string() +
        "\"\n"
        "set the rect of last EPS to 10,10,110,110\nset the opaque of last EPS to false\n"
        "set the showBorder of last EPS to false");
    eps()->setState(ZKControlState::Moving, true);
    std::unique_ptr<ZKImageBitmap> picture =
        m_stack->currentCard()->snapshotToBitmap(nullptr, nullptr, ZKSnapshotEffects::Omitted);
    // The state is cleared before the assertion, which may leave the test early, so the control is
    // not left moving.
    eps()->setState(ZKControlState::Moving, false);
    ASSERT_TRUE(picture);
    std::set<uint32_t> colours;
    // The cross runs from corner to corner of a square that starts at 10,10, so equal steps across
    // and down stay on one of its lines. The range of 20 to 89 keeps clear of the corners.
    for (uint32_t step = 20; step < 90; ++step)
        colours.insert(picture->row(step)[step] & 0xFFFFFF);
    // The whole set is compared: a missing dash colour fails, and so does a third colour such as
    // the card's red.
    EXPECT_EQ(colours, (std::set<uint32_t>{0x000000, 0xFFFFFF}));
}

// The EPS control and the colour palette take the mouse as a whole; the palette leaves a click in the help tool to
// others, and says "mouseUp" where the EPS control says "mouseRelease" for a release outside.
TEST_F(EPSTest, EachToolAndButtonOfAPressAndItsRelease)
{
    // Each handler appends a word, the button number and a space to field 1, so the field records
    // which messages came and in which order. The help message has no button, so its entry is just
    // "help ".
    run("set the script of this card to \"on mouseDown b\" & return & \"put \" & quote & \"down\" & quote & "
        "\" & b & space after field 1\" & return & \"end mouseDown\" & return & \"on mouseUp b\" & return & "
        "\"put \" & quote & \"up\" & quote & \" & b & space after field 1\" & return & \"end mouseUp\" & "
        "return & \"on mouseRelease b\" & return & \"put \" & quote & \"release\" & quote & \" & b & space "
        "after field 1\" & return & \"end mouseRelease\" & return & \"on help\" & return & \"put \" & quote & "
        "\"help\" & quote & \" & space after field 1\" & return & \"end help\"\ncreate field");
    auto* eps = new ZKEPS;
    auto* palette = new ZKColorPalette;
    // The casts give the list a single element type, as the two pointers have different classes.
    for (ZKControl* control : {static_cast<ZKControl*>(eps), static_cast<ZKControl*>(palette)}) {
        control->setOwner(m_stack->currentCard());
        control->setRect(ZKRectangleMake(300, 300, 40, 40));
        control->attach(ZKPlacement::None, ZKAttachVisibility::Kept);
    }
    // One press and release: the control and tool, what each call should return, and the text that
    // should be in the field afterwards.
    struct Case {
        ZKControl* control;
        const char* tool;
        uint16_t button;
        ZKButtonRelease release;
        bool pressTaken;
        bool releaseTaken;
        const char* messages;
    };
    constexpr ZKButtonRelease In = ZKButtonRelease::Inside;
    constexpr ZKButtonRelease Out = ZKButtonRelease::Outside;
    for (const Case& each : {Case{eps, "browse", 1, In, true, true, "down1 up1 "},
                             {eps, "browse", 3, In, true, true, "down3 up3 "},
                             {eps, "browse", 1, Out, true, true, "down1 release1 "},
                             {eps, "browse", 2, Out, true, true, "down2 release2 "},
                             {eps, "help", 1, In, true, true, "help "},
                             {eps, "brush", 1, In, false, false, ""},
                             {palette, "browse", 1, In, true, true, "down1 up1 "},
                             {palette, "browse", 1, Out, true, true, "down1 up1 "},
                             {palette, "browse", 3, Out, true, true, "down3 up3 "},
                             {palette, "help", 1, In, false, false, ""},
                             {palette, "brush", 1, In, false, false, ""}}) {
        const std::string label = std::string(each.control->getTypeName()) + " " + each.tool + " " +
                                  std::to_string(each.button) +
                                  (each.release == ZKButtonRelease::Outside ? " outside" : "");
        // The field is emptied for each row, because the handlers append and the rows would
        // otherwise add up.
        run("choose " + std::string(each.tool) + " tool\nput empty into field 1");
        // 310,310 lies inside the rectangle of both controls. The move has to come before the
        // press, which carries no position.
        each.control->handleMouseMove(310, 310);
        EXPECT_EQ(each.control->handleMouseDown(each.button), each.pressTaken) << label;
        // A second press before the release is not the control's.
        EXPECT_FALSE(each.control->handleMouseDown(each.button)) << label;
        EXPECT_EQ(each.control->handleMouseUp(each.button, each.release), each.releaseTaken) << label;
        // The first release has ended the press, so a second one finds nothing to end. Where the
        // press was refused, neither release is taken.
        EXPECT_FALSE(each.control->handleMouseUp(each.button, each.release)) << label;
        run("choose browse tool");
        EXPECT_EQ(evaluate("field 1"), each.messages) << label;
    }
}

} // namespace
