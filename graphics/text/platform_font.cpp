// Platform fonts: a typeface at a size with traits, the runs of glyphs it shapes, and the outlines of glyphs.
#include "graphics/text/typeface.h"

namespace {

// Characters without a glyph of their own belong to the cluster before them.
std::vector<uint16_t> clusterMap(const ZKGShapedRun& run)
{
    // Marks a character that no glyph names. The loop below stops short of this value, so no real
    // glyph index can be mistaken for it.
    constexpr uint16_t kNoGlyph = UINT16_MAX;
    std::vector<uint16_t> clusters(run.length, kNoGlyph);
    // Going backwards lets the first glyph of a cluster write last and win. For a run that starts
    // at 4 with three characters and glyph clusters 4, 4 and 6, this leaves 0, none, 2, and the
    // next loop turns it into 0, 0, 2. Each cluster must lie within the run, as it is used as an
    // index.
    for (size_t i = std::min<size_t>(run.glyphs.size(), kNoGlyph); i-- > 0;)
        clusters[run.glyphs[i].cluster - run.start] = static_cast<uint16_t>(i);

    uint16_t previous = 0;
    for (uint16_t& cluster : clusters)
        previous = cluster = cluster == kNoGlyph ? previous : cluster;
    return clusters;
}

// A run's face is one of the library's, so the library is open.
std::shared_ptr<ZKGTypeface> typefaceFor(const std::shared_ptr<ZKGFace>& face)
{
    return ZKGGetOpenedTextLibrary()->typefaceForFace(face);
}

} // namespace

bool ZKGPlatformFontCreate(std::string_view name, float size, ZKGFontTraits traits, ZKGPlatformFontRef& result)
{
    // Without a library or a typeface, `result` is left as it was.
    ZKGTextLibrary* library = ZKGGetTextLibrary();
    std::shared_ptr<ZKGTypeface> typeface = library ? library->findTypeface(name, traits) : nullptr;
    if (!typeface)
        return false;
    result = new __ZKGPlatformFont{std::move(typeface), size};
    return true;
}

ZKGPlatformFontRef ZKGPlatformFontRetain(ZKGPlatformFontRef font)
{
    if (font)
        ++font->references;
    return font;
}

void ZKGPlatformFontRelease(ZKGPlatformFontRef font)
{
    // The last release deletes the font and drops its share of the typeface.
    if (font && --font->references == 0)
        delete font;
}

float ZKGPlatformFontGetSize(ZKGPlatformFontRef font)
{
    // Like the other plain getters below, this needs a font that is not null; retaining,
    // releasing, the language test and laying out accept null.
    return font->size;
}

ZKGFontMetrics ZKGPlatformFontGetMetrics(ZKGPlatformFontRef font)
{
    // The face measures in ems, so one face serves every size: an ascent of 0.9 ems at size 20 is
    // 18.
    const ZKGFontMetrics ems = font->typeface->face().metrics();
    return {ems.ascent * font->size, ems.descent * font->size, ems.leading * font->size, ems.xHeight * font->size};
}

ZKGFontTraits ZKGPlatformFontGetTraits(ZKGPlatformFontRef font)
{
    return font->typeface->face().traits();
}

std::string ZKGPlatformFontGetDisplayName(ZKGPlatformFontRef font)
{
    return font->typeface->face().displayName();
}

std::string ZKGPlatformFontGetFile(ZKGPlatformFontRef font, uint32_t& faceIndex)
{
    faceIndex = font->typeface->face().index();
    return font->typeface->face().file();
}

bool ZKGPlatformFontSupportsLanguage(ZKGPlatformFontRef font, const char* language)
{
    if (!font)
        return false;
    return font->typeface->face().supportsLanguage(language);
}

bool ZKGPlatformFontLayoutRuns(ZKGPlatformFontRef font, std::u16string_view text,
                               const std::function<void(const ZKGGlyphRun&)>& visit)
{
    if (!font)
        return false;
    const ZKGShapedLine line = font->typeface->shape(text, ZKGTextDirection::LeftToRight);
    for (const ZKGShapedRun& run : line.runs) {
        std::vector<ZKGGlyph> glyphs;
        for (const ZKGShapedGlyph& glyph : run.glyphs)
            glyphs.push_back({glyph.id, glyph.x * font->size, glyph.y * font->size});

        // A run in the font's own face borrows the font itself. A run that fell back to another
        // face gets a temporary font of the same size. Either way `runFont` gives up its reference
        // when this turn of the loop ends, so a visitor that wants to keep the font must retain
        // it.
        const ZKGOwnedPlatformFont runFont =
            run.face.get() == &font->typeface->face()
                ? ZKGOwnedPlatformFont::retain(font)
                : ZKGOwnedPlatformFont::adopt(new __ZKGPlatformFont{typefaceFor(run.face), font->size});
        // The cluster map is a temporary that lives until the visit returns, which is why the
        // run's spans must not be kept.
        visit({text.substr(run.start, run.length), clusterMap(run), glyphs, runFont.get()});
    }
    return true;
}

std::vector<std::string> ZKGPlatformFontListNames()
{
    ZKGTextLibrary* library = ZKGGetTextLibrary();
    // Without a library the list is empty, and registering or unregistering a file below reports
    // false.
    return library ? library->listNames() : std::vector<std::string>();
}

bool ZKGPlatformFontRegisterFile(const std::string& path)
{
    ZKGTextLibrary* library = ZKGGetTextLibrary();
    return library && library->registerFile(path);
}

bool ZKGPlatformFontUnregisterFile(const std::string& path)
{
    ZKGTextLibrary* library = ZKGGetTextLibrary();
    return library && library->unregisterFile(path);
}

// A run that never asked for a font has nothing to shut down, and need not open the plug-in to say so.
void ZKGPlatformTextFinalize()
{
    if (ZKGTextLibrary* library = ZKGGetOpenedTextLibrary())
        library->finalize();
}

ZKGPathStore ZKGFaceGetOutline(ZKGFace& face, uint32_t glyph, double pixelSize)
{
    ZKGGlyphOutline outline;
    if (!face.outline(glyph, pixelSize, outline))
        return {};

    ZKGPathStore path;
    // Steps and points are separate lists read side by side: a move or a line takes one point, a
    // quadratic two and a cubic three. Move, Quadratic, Line thus use point 0, points 1 and 2,
    // then point 3. The two lists must agree, since nothing here checks for the end of the points.
    const ZKGOutlinePoint* point = outline.points.data();
    auto next = [&point] {
        const ZKGOutlinePoint& taken = *point++;
        return ZKGPointMake(taken.x, taken.y);
    };
    for (ZKGOutlineStep step : outline.steps) {
        switch (step) {
        case ZKGOutlineStep::Move:
            path.moveTo(next());
            break;
        case ZKGOutlineStep::Line:
            path.lineTo(next());
            break;
        case ZKGOutlineStep::Quadratic: {
            // Control points are taken in statements of their own because C++ does not fix the
            // order in which arguments are evaluated; two calls of next() in one argument list
            // could swap the points.
            const ZKGPoint control = next();
            path.quadraticTo(control, next());
            break;
        }
        case ZKGOutlineStep::Cubic: {
            const ZKGPoint control1 = next();
            const ZKGPoint control2 = next();
            path.cubicTo(control1, control2, next());
            break;
        }
        }
    }
    const float scale = 1 / static_cast<float>(outline.unitsPerEm);
    // Turns outline units into ems, shears by the slant and flips y to point downwards. With 768
    // units to the em and a slant of 0.2, the point (384, 768) becomes (0.7, -1).
    path.transform({scale, 0, outline.slant * scale, -scale, 0, 0});
    return path;
}
