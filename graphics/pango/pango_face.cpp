// A font face: its metrics, the outlines of its glyphs and the languages it covers, from FreeType through Pango and
// Fontconfig.
#include "graphics/pango/pango_font_system.h"

#include <fontconfig/fcfreetype.h>
#include <hb-ot.h>
#include <pango/pangofc-font.h>

#include <freetype/freetype.h>
#include <freetype/ftoutln.h>

namespace {

// The outline library counts in 64ths of a pixel.
constexpr double kOutlineUnitsPerPixel = 64;
// The width that a synthetic bold adds to every stroke.
constexpr double kEmboldenEms = 1.0 / 24;

// The pattern belongs to the font, so callers must not destroy it and may read it only while the
// font is alive.
const FcPattern* patternOf(PangoFont* font)
{
    return pango_fc_font_get_pattern(PANGO_FC_FONT(font));
}

// A missing property reads as 0, because the result of the query is ignored and value keeps its
// initial 0. For the slant, 0 is the upright style; for the index, it is the first face of the
// file.
int integerOf(const FcPattern* pattern, const char* property)
{
    int value = 0;
    FcPatternGetInteger(pattern, property, 0, &value);
    return value;
}

void collectOutline(FT_Outline& outline, ZKGGlyphOutline& result)
{
    // FreeType stops walking the outline at the first callback that returns something other than
    // 0, so this one returns 0 each time. Having no captures lets the functions below become plain
    // C function pointers; the result travels through the context pointer instead.
    static constexpr auto add = [](void* context, ZKGOutlineStep step, std::initializer_list<const FT_Vector*> points) {
        auto& collected = *static_cast<ZKGGlyphOutline*>(context);
        collected.steps.push_back(step);
        for (const FT_Vector* point : points)
            collected.points.push_back({point->x, point->y});
        return 0;
    };
    // The shift and delta members stay 0, so points arrive in the units in which the glyph was
    // loaded.
    static constexpr FT_Outline_Funcs kCollector = {
        [](const FT_Vector* to, void* context) { return add(context, ZKGOutlineStep::Move, {to}); },
        [](const FT_Vector* to, void* context) { return add(context, ZKGOutlineStep::Line, {to}); },
        [](const FT_Vector* control, const FT_Vector* to, void* context) {
            return add(context, ZKGOutlineStep::Quadratic, {control, to});
        },
        [](const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* context) {
            return add(context, ZKGOutlineStep::Cubic, {control1, control2, to});
        },
    };
    FT_Outline_Decompose(&outline, &kCollector, &result);
}

} // namespace

// Takes its own reference to the font and shares the library, so the face can outlive the font
// system that made it.
ZKGPangoFace::ZKGPangoFace(PangoFont* font, std::shared_ptr<FT_LibraryRec_> library)
    : m_font(static_cast<PangoFont*>(g_object_ref(font))), m_library(std::move(library))
{
    // Serials start at 1.
    static uint32_t lastSerial = 0;
    m_serial = ++lastSerial;

    const FcPattern* pattern = patternOf(font);
    m_file = ZKGFontPatternGetString(pattern, FC_FILE);
    // Fontconfig and FreeType number faces alike: the low 16 bits choose the face in the file, the
    // bits above them a named instance of a variable font. The value can therefore go to
    // FT_New_Face as it is.
    m_index = integerOf(pattern, FC_INDEX);

    FcBool embolden = FcFalse;
    FcPatternGetBool(pattern, FC_EMBOLDEN, 0, &embolden);
    m_embolden = embolden;
    FcMatrix* matrix = nullptr;
    // Shears combine by addition, so with several matrices their xy parts are summed: 0.2 and 0.1
    // give a slant of 0.3. The loop ends at the first index that has no matrix.
    for (int i = 0; FcPatternGetMatrix(pattern, FC_MATRIX, i, &matrix) == FcResultMatch; ++i)
        m_slant += static_cast<float>(matrix->xy);
}

void ZKGOutlineFaceDeleter::operator()(FT_Face face) const
{
    // FreeType needs the library for this call. The face declares m_outlines after m_library, so
    // the outlines are closed before the library's reference is dropped.
    FT_Done_Face(face);
}

std::string ZKGPangoFace::displayName() const
{
    return ZKGFontPatternGetDisplayName(patternOf(layoutFont()));
}

ZKGFontTraits ZKGPangoFace::traits() const
{
    // A medium weight is not yet bold, a demibold one is. Oblique counts as italic, as does any
    // other slant that is not upright.
    const FcPattern* pattern = patternOf(layoutFont());
    return {integerOf(pattern, FC_WEIGHT) >= FC_WEIGHT_DEMIBOLD, integerOf(pattern, FC_SLANT) != FC_SLANT_ROMAN};
}

ZKGFontMetrics ZKGPangoFace::metrics() const
{
    // This object belongs to the Pango font and must not be destroyed here. The extents start at
    // zero, which is what remains if the font supplies none.
    hb_font_t* font = pango_font_get_hb_font(layoutFont());
    hb_font_extents_t extents = {};
    hb_font_get_h_extents(font, &extents);
    hb_position_t xHeight = 0;
    hb_ot_metrics_get_position_with_fallback(font, HB_OT_METRICS_TAG_X_HEIGHT, &xHeight);

    // HarfBuzz measures at the size the font was loaded at, 1024 * 1024 units to the em, so 786432
    // units become 0.75. Its descender is negative below the baseline; the sign is turned so that
    // callers get a positive depth.
    auto ems = [](hb_position_t units) { return static_cast<float>(units / kZKGLayoutUnitsPerEm); };
    return {ems(extents.ascender), ems(-extents.descender), ems(extents.line_gap), ems(xHeight)};
}

double ZKGPangoFace::advance(uint32_t glyph) const
{
    return hb_font_get_glyph_h_advance(pango_font_get_hb_font(layoutFont()), glyph) / kZKGLayoutUnitsPerEm;
}

FT_Face ZKGPangoFace::open()
{
    // The flag is set before the attempt, so a file that cannot be opened is tried only once.
    if (!std::exchange(m_triedToOpen, true)) {
        FT_Face opened = nullptr;
        if (FT_New_Face(m_library.get(), m_file.c_str(), m_index, &opened) == FT_Err_Ok)
            m_outlines.reset(opened);
    }
    // A face of fixed sizes stays open but is reported as null, as if opening had failed.
    return m_outlines && FT_IS_SCALABLE(m_outlines.get()) ? m_outlines.get() : nullptr;
}

bool ZKGPangoFace::outline(uint32_t glyph, double pixelSize, ZKGGlyphOutline& result)
{
    FT_Face face = open();
    // Below one pixel the outline is loaded unhinted at 1024 pixels per em, for the caller to
    // scale. A size of 12.5 gives 800 units per em, a size of 0 gives 65536.
    const bool hinted = pixelSize >= 1;
    const FT_F26Dot6 unitsPerEm = std::lround((hinted ? pixelSize : kZKGLayoutPixelsPerEm) * kOutlineUnitsPerPixel);
    const FT_Int32 flags = FT_LOAD_NO_BITMAP | (hinted ? FT_LOAD_TARGET_LIGHT : FT_LOAD_NO_HINTING);
    // A resolution of 0 means 72 dpi, which makes points and pixels the same. On any failure the
    // caller's result is left untouched.
    if (!face || FT_Set_Char_Size(face, 0, unitsPerEm, 0, 0) != FT_Err_Ok ||
        FT_Load_Glyph(face, glyph, flags) != FT_Err_Ok || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;
    // Strokes grow only horizontally: at 16 pixels, 1024 / 24 rounds to 43 units. This changes the
    // outline in the face's glyph slot, so it must follow the load and precede the collecting; the
    // next load overwrites it.
    if (m_embolden)
        FT_Outline_EmboldenXY(&face->glyph->outline, std::lround(double(unitsPerEm) * kEmboldenEms), 0);

    // Replaces whatever the result held before. The slant is only reported here, and the collected
    // points stay upright.
    result = {.unitsPerEm = unitsPerEm, .slant = m_slant};
    collectOutline(face->glyph->outline, result);
    return true;
}

double ZKGPangoFace::reach()
{
    FT_Face face = open();
    if (!face)
        return 0;
    // The extra em allows for slanting and emboldening.
    const FT_BBox& box = face->bbox;
    // The box is in font units. With 1000 units per em and a largest extent of 1100, the reach is
    // 1 + 1.1 = 2.1 ems.
    return 1 + double(std::max({-box.xMin, -box.yMin, box.xMax, box.yMax})) / face->units_per_EM;
}

bool ZKGPangoFace::supportsLanguage(const char* language) const
{
    int count = 0;
    // Each call reads the font file again.
    const std::unique_ptr<FcPattern, ZKGDestroyWith<FcPatternDestroy>> pattern(
        FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(m_file.c_str()), int(m_index), nullptr, &count));
    FcLangSet* languages = nullptr;
    if (!pattern || FcPatternGetLangSet(pattern.get(), FC_LANG, 0, &languages) != FcResultMatch)
        return false;
    // The language set belongs to the pattern and must not be destroyed separately. Only an exact
    // match counts: a font that covers zh-tw but not zh-cn is refused for zh-cn.
    return FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>(language)) == FcLangEqual;
}
