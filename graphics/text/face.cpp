// A font face: its metrics and the outlines of its glyphs, from FreeType through Pango and Fontconfig.
#include "graphics/text/font_system.h"

#include <hb-ot.h>
#include <pango/pangofc-font.h>

#include <freetype/freetype.h>
#include <freetype/ftoutln.h>

namespace {

// The outline library counts in 64ths of a pixel.
constexpr double kOutlineUnitsPerPixel = 64;
// The width that a synthetic bold adds to every stroke.
constexpr double kEmboldenEms = 1.0 / 24;

const FcPattern* patternOf(PangoFont* font)
{
    // The pattern still belongs to the font, so callers neither free it nor use it after the font
    // is gone.
    return pango_fc_font_get_pattern(PANGO_FC_FONT(font));
}

// A property that is missing or not an integer reads as 0, because a failed lookup leaves `value`
// alone. In traits(), that makes a font without a weight or slant count as neither bold nor
// italic.
int integerOf(const FcPattern* pattern, const char* property)
{
    int value = 0;
    FcPatternGetInteger(pattern, property, 0, &value);
    return value;
}

ZKGPathStore toPath(FT_Outline& outline)
{
    static constexpr auto point = [](const FT_Vector* vector) { return ZKGPointMake(vector->x, vector->y); };
    static constexpr auto store = [](void* context) { return static_cast<ZKGPathStore*>(context); };
    // FreeType calls one of these for each segment and hands back the path as `context`. Returning
    // 0 lets the walk go on; any other value would stop it. The shift and delta left out here are
    // zero, so coordinates arrive unchanged, with y upwards.
    static constexpr FT_Outline_Funcs kBuilder = {
        [](const FT_Vector* to, void* context) {
            store(context)->moveTo(point(to));
            return 0;
        },
        [](const FT_Vector* to, void* context) {
            store(context)->lineTo(point(to));
            return 0;
        },
        [](const FT_Vector* control, const FT_Vector* to, void* context) {
            store(context)->quadraticTo(point(control), point(to));
            return 0;
        },
        [](const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* context) {
            store(context)->cubicTo(point(control1), point(control2), point(to));
            return 0;
        },
    };
    ZKGPathStore path;
    FT_Outline_Decompose(&outline, &kBuilder, &path);
    return path;
}

} // namespace

ZKGFace::ZKGFace(PangoFont* font, std::shared_ptr<FT_LibraryRec_> library)
    : m_font(static_cast<PangoFont*>(g_object_ref(font))), m_library(std::move(library))
{
    static uint32_t lastSerial = 0;
    // Serials start at 1 and stand for the face in glyph cache keys. An address would not do,
    // since a later face could be given the same one.
    m_serial = ++lastSerial;

    const FcPattern* pattern = patternOf(font);
    m_file = ZKGFontPatternGetString(pattern, FC_FILE);
    m_index = integerOf(pattern, FC_INDEX);

    FcBool embolden = FcFalse;
    FcPatternGetBool(pattern, FC_EMBOLDEN, 0, &embolden);
    m_embolden = embolden;
    FcMatrix* matrix = nullptr;
    // `xy` is how far a point moves sideways for each unit of height, which outline() applies as a
    // shear.
    for (int i = 0; FcPatternGetMatrix(pattern, FC_MATRIX, i, &matrix) == FcResultMatch; ++i)
        m_slant += static_cast<float>(matrix->xy);
}

ZKGFace::~ZKGFace()
{
    // A face that opened but is not scalable is closed here too, although open() never hands it
    // out. `m_library` is still held at this point, as FreeType needs.
    if (m_outlines)
        FT_Done_Face(m_outlines);
}

std::string ZKGFace::displayName() const
{
    return ZKGFontPatternGetDisplayName(patternOf(layoutFont()));
}

ZKGFontTraits ZKGFace::traits() const
{
    const FcPattern* pattern = patternOf(layoutFont());
    return {integerOf(pattern, FC_WEIGHT) >= FC_WEIGHT_DEMIBOLD, integerOf(pattern, FC_SLANT) != FC_SLANT_ROMAN};
}

ZKGFontMetrics ZKGFace::metrics() const
{
    hb_font_t* font = pango_font_get_hb_font(layoutFont());
    hb_font_extents_t extents = {};
    hb_font_get_h_extents(font, &extents);
    hb_position_t xHeight = 0;
    hb_ot_metrics_get_position_with_fallback(font, HB_OT_METRICS_TAG_X_HEIGHT, &xHeight);

    // HarfBuzz reports in layout units, 1024 × 1024 to the em, so an ascender of 943718 becomes
    // about 0.9. Its descender is negative below the baseline, hence the change of sign.
    auto ems = [](hb_position_t units) { return static_cast<float>(units / kZKGLayoutUnitsPerEm); };
    return {ems(extents.ascender), ems(-extents.descender), ems(extents.line_gap), ems(xHeight)};
}

double ZKGFace::advance(uint32_t glyph) const
{
    return hb_font_get_glyph_h_advance(pango_font_get_hb_font(layoutFont()), glyph) / kZKGLayoutUnitsPerEm;
}

FT_Face ZKGFace::open()
{
    // The flag is set before the attempt, so a file that fails to open is not tried again for each
    // glyph.
    if (!std::exchange(m_triedToOpen, true) && FT_New_Face(m_library.get(), m_file.c_str(), m_index, &m_outlines) != 0)
        m_outlines = nullptr;
    return m_outlines && FT_IS_SCALABLE(m_outlines) ? m_outlines : nullptr;
}

ZKGPathStore ZKGFace::outline(uint32_t glyph, double pixelSize)
{
    FT_Face face = open();
    const bool hinted = pixelSize >= 1;
    // With no resolution given, FreeType takes a point as a pixel, so this is the em in 64ths of a
    // pixel: 768 for a hinted size of 12, and 65536 for the unhinted 1024, where rounding to whole
    // units hardly shows.
    const FT_F26Dot6 unitsPerEm = std::lround((hinted ? pixelSize : kZKGLayoutPixelsPerEm) * kOutlineUnitsPerPixel);
    const FT_Int32 flags = FT_LOAD_NO_BITMAP | (hinted ? FT_LOAD_TARGET_LIGHT : FT_LOAD_NO_HINTING);
    // The size must be set before the glyph is loaded, and on every call, since the one FreeType
    // face serves all sizes.
    if (!face || FT_Set_Char_Size(face, 0, unitsPerEm, 0, 0) != 0 || FT_Load_Glyph(face, glyph, flags) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return {};
    // Only the width grows, by 32 units when the em is 768, so heights keep their fit to the pixel
    // rows.
    if (m_embolden)
        FT_Outline_EmboldenXY(&face->glyph->outline, std::lround(double(unitsPerEm) * kEmboldenEms), 0);

    const float scale = 1 / static_cast<float>(unitsPerEm);
    ZKGPathStore path = toPath(face->glyph->outline);
    path.transform({scale, 0, m_slant * scale, -scale, 0, 0});
    return path;
}

double ZKGFace::reach()
{
    FT_Face face = open();
    if (!face)
        return 0;
    // The extra em allows for slanting and emboldening.
    const FT_BBox& box = face->bbox;
    // The box is in the font's design units, not those of the last size set. With 2000 units to
    // the em and a farthest side of 2600, the reach is 1 + 1.3 = 2.3 ems.
    return 1 + double(std::max({-box.xMin, -box.yMin, box.xMax, box.yMax})) / face->units_per_EM;
}
