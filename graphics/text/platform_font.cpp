// Platform fonts: a typeface at a size with traits, and the runs of glyphs it shapes.
#include "graphics/text/font_system.h"
#include "graphics/text/typeface.h"

#include <fontconfig/fcfreetype.h>

namespace {

// Characters without a glyph of their own belong to the cluster before them.
std::vector<uint16_t> clusterMap(const ZKGShapedRun& run)
{
    constexpr uint16_t kNoGlyph = UINT16_MAX;
    std::vector<uint16_t> clusters(run.length, kNoGlyph);
    for (size_t i = std::min<size_t>(run.glyphs.size(), kNoGlyph); i-- > 0;)
        clusters[run.glyphs[i].cluster - run.start] = static_cast<uint16_t>(i);

    uint16_t previous = 0;
    for (uint16_t& cluster : clusters)
        previous = cluster = cluster == kNoGlyph ? previous : cluster;
    return clusters;
}

} // namespace

bool ZKGPlatformFontCreate(std::string_view name, float size, ZKGFontTraits traits, ZKGPlatformFontRef& result)
{
    std::shared_ptr<ZKGTypeface> typeface = ZKGTypeface::find(name, traits);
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
    if (font && --font->references == 0)
        delete font;
}

float ZKGPlatformFontGetSize(ZKGPlatformFontRef font)
{
    return font->size;
}

ZKGFontMetrics ZKGPlatformFontGetMetrics(ZKGPlatformFontRef font)
{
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
    const ZKGFace& face = font->typeface->face();
    int count = 0;
    const std::unique_ptr<FcPattern, ZKGDestroyWith<FcPatternDestroy>> pattern(
        FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(face.file().c_str()), int(face.index()), nullptr, &count));
    FcLangSet* languages = nullptr;
    if (!pattern || FcPatternGetLangSet(pattern.get(), FC_LANG, 0, &languages) != FcResultMatch)
        return false;
    return FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>(language)) == FcLangEqual;
}

bool ZKGPlatformFontLayoutRuns(ZKGPlatformFontRef font, std::u16string_view text,
                               const std::function<void(const ZKGGlyphRun&)>& visit)
{
    if (!font)
        return false;
    const ZKGShapedLine line = font->typeface->shape(text, false);
    for (const ZKGShapedRun& run : line.runs) {
        std::vector<ZKGGlyph> glyphs;
        for (const ZKGShapedGlyph& glyph : run.glyphs)
            glyphs.push_back({glyph.id, glyph.x * font->size, glyph.y * font->size});

        const ZKGOwnedPlatformFont runFont =
            run.face.get() == &font->typeface->face()
                ? ZKGOwnedPlatformFont::retain(font)
                : ZKGOwnedPlatformFont::adopt(new __ZKGPlatformFont{ZKGTypeface::forFace(run.face), font->size});
        visit({text.substr(run.start, run.length), clusterMap(run), glyphs, runFont.get()});
    }
    return true;
}
