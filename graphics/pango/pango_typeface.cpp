// Typefaces: laying out text in them with Pango.
#include "graphics/pango/pango_font_system.h"

namespace {

constexpr char16_t kLeftToRightOverride = 0x202D;
constexpr char16_t kRightToLeftOverride = 0x202E;
constexpr char16_t kPopDirection = 0x202C;
constexpr gunichar kZeroWidthSpace = 0x200B;
constexpr gunichar kReplacementCharacter = 0xFFFD;
// By convention, glyph 0 of a font is the one shown for characters it lacks.
constexpr uint32_t kMissingGlyph = 0;

// Text as the layout library wants it, with the index of the code unit that each byte came from.
struct LayoutText {
    std::string bytes;
    // One entry for each byte and a last one for the end. An "a" followed by a two-byte "é" gives
    // 0, 1, 1, 2.
    std::vector<uint32_t> units;

    LayoutText(std::u16string_view text, uint32_t first, uint32_t end)
    {
        for (uint32_t i = first; i < end;) {
            // decode() moves i past the character, by two for a surrogate pair, so its start is
            // saved first.
            const uint32_t unit = i;
            char encoded[6];
            const int length = g_unichar_to_utf8(printable(decode(text, i, end)), encoded);
            bytes.append(encoded, length);
            units.insert(units.end(), length, unit);
        }
        // Lets addRun() look up the end of an item that reaches the end of the text.
        units.push_back(end);
    }

    static gunichar decode(std::u16string_view text, uint32_t& index, uint32_t end)
    {
        constexpr gunichar kLead = 0xD800;
        constexpr gunichar kTrail = 0xDC00;
        constexpr gunichar kHalfSize = 0x400;
        constexpr gunichar kFirstSupplementary = 0x10000;
        const gunichar unit = text[index++];
        // The subtraction is unsigned, so units below the range wrap to large numbers and one
        // comparison checks both ends. D83D DE00 gives 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
        if (unit - kLead < kHalfSize && index < end && text[index] - kTrail < kHalfSize)
            return kFirstSupplementary + (unit - kLead) * kHalfSize + (text[index++] - kTrail);
        // What is left of the surrogate range is unpaired and has no valid UTF-8 form. Only that
        // one unit is consumed, so the next is decoded by itself.
        return unit - kLead < 2 * kHalfSize ? kReplacementCharacter : unit;
    }

    // Tabs and line ends are the caller's business, and must not show as boxes.
    static gunichar printable(gunichar character)
    {
        if (character == '\t')
            return ' ';
        // Characters are replaced and not dropped, so each keeps its place in the index table. A
        // null character is replaced too, and cannot end the text early for Pango. The tab is a
        // control character as well, hence the earlier test for it.
        const GUnicodeType type = g_unichar_type(character);
        const bool hidden =
            type == G_UNICODE_CONTROL || type == G_UNICODE_LINE_SEPARATOR || type == G_UNICODE_PARAGRAPH_SEPARATOR;
        return hidden ? kZeroWidthSpace : character;
    }
};

struct ItemListDeleter {
    void operator()(GList* items) const
    {
        g_list_free_full(items, [](gpointer item) { pango_item_free(static_cast<PangoItem*>(item)); });
    }
};

// Appends the item's glyphs at the line's present width and then widens the line, so items must
// arrive in visual order. Pango may choose a substitute font for an item, so the run's face can
// differ from the typeface's own.
void addRun(const LayoutText& text, const PangoItem& item, ZKGShapedLine& line)
{
    if (!item.analysis.font)
        return;
    const std::unique_ptr<PangoGlyphString, ZKGDestroyWith<pango_glyph_string_free>> glyphs(pango_glyph_string_new());
    // The whole text is passed along with the item, so that letters at the item's edges are shaped
    // with regard to their neighbours.
    pango_shape_with_flags(text.bytes.data() + item.offset, item.length, text.bytes.data(),
                           static_cast<int>(text.bytes.size()), &item.analysis, glyphs.get(), PANGO_SHAPE_NONE);

    // Item offsets count bytes; the table turns them into indices of the caller's text.
    const uint32_t start = text.units[item.offset];
    ZKGShapedRun run = {ZKGFontSystem::get().faceFor(item.analysis.font), start,
                        text.units[item.offset + item.length] - start};
    for (int i = 0; i < glyphs->num_glyphs; ++i) {
        const PangoGlyphInfo& info = glyphs->glyphs[i];
        const bool missing = info.glyph & PANGO_GLYPH_UNKNOWN_FLAG;
        // An empty glyph draws nothing and is left out of the run, but its width still counts
        // below.
        if (info.glyph != PANGO_GLYPH_EMPTY) {
            // Clusters count bytes from the start of the item, hence the added offset. Positions
            // are in ems from the start of the line.
            run.glyphs.push_back({missing ? kMissingGlyph : info.glyph,
                                  text.units[item.offset + glyphs->log_clusters[i]],
                                  line.width + info.geometry.x_offset / kZKGLayoutUnitsPerEm,
                                  info.geometry.y_offset / kZKGLayoutUnitsPerEm});
        }
        // For a missing character Pango's width is that of its own placeholder box, so the advance
        // of the glyph actually used replaces it.
        line.width += missing ? run.face->advance(kMissingGlyph) : info.geometry.width / kZKGLayoutUnitsPerEm;
    }
    line.runs.push_back(std::move(run));
}

} // namespace

// The context comes from the font system running now, even if the face was made by an earlier one.
ZKGPangoTypeface::ZKGPangoTypeface(PangoFontDescription* description, std::shared_ptr<ZKGPangoFace> face)
    : m_context(pango_font_map_create_context(ZKGFontSystem::get().map())), m_face(std::move(face))
{
    static uint32_t lastSerial = 0;
    m_serial = ++lastSerial;
    // addRun() divides by this em, so the size is set whatever the description held. The context
    // copies the description, which can then be freed.
    pango_font_description_set_absolute_size(description, kZKGLayoutUnitsPerEm);
    pango_context_set_font_description(m_context.get(), description);
    pango_font_description_free(description);
}

ZKGShapedLine ZKGPangoTypeface::shape(std::u16string_view text, ZKGTextDirection direction) const
{
    bool rightToLeft = direction == ZKGTextDirection::RightToLeft;
    // Override marks around the whole text only set its direction. Taken to the letter, they would reverse the words of
    // other scripts, and join Arabic letters differently when it is measured than when it is drawn.
    uint32_t marks = 0;
    // The length test keeps a single mark from serving as both the first and the last. The opening
    // mark takes precedence over the direction argument.
    if (text.size() >= 2 && text.back() == kPopDirection &&
        (text.front() == kLeftToRightOverride || text.front() == kRightToLeftOverride)) {
        rightToLeft = text.front() == kRightToLeftOverride;
        marks = 1;
    }

    // The range is narrowed instead of cutting the text, so indices still refer to the caller's
    // string: with four units including both marks, the glyphs get indices 1 and 2.
    const LayoutText layoutText(text, marks, static_cast<uint32_t>(text.size()) - marks);
    const std::unique_ptr<GList, ItemListDeleter> items(pango_itemize_with_base_dir(
        m_context.get(), rightToLeft ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR, layoutText.bytes.data(), 0,
        static_cast<int>(layoutText.bytes.size()), nullptr, nullptr));
    // The reordered list has nodes of its own but shares the items, so only its nodes are freed
    // here. The items go with the first list, which must last until every run has been added.
    const std::unique_ptr<GList, ZKGDestroyWith<g_list_free>> visualOrder(pango_reorder_items(items.get()));

    ZKGShapedLine line;
    for (const GList* node = visualOrder.get(); node; node = node->next)
        addRun(layoutText, *static_cast<const PangoItem*>(node->data), line);
    return line;
}
