// What the sources of the text layer share about Fontconfig and Pango.
#pragma once

#include "graphics/text/typeface.h"

#include <fontconfig/fontconfig.h>
#include <map>
#include <pango/pango.h>
#include <unordered_map>

// Every font is loaded at one size, large enough for the layout library's integer units to lose nothing.
constexpr int kZKGLayoutPixelsPerEm = 1024;
constexpr double kZKGLayoutUnitsPerEm = double{kZKGLayoutPixelsPerEm} * PANGO_SCALE;

template <auto Destroy>
struct ZKGDestroyWith {
    void operator()(auto* object) const { Destroy(object); }
};

// Empty when the pattern has no such property.
std::string_view ZKGFontPatternGetString(const FcPattern* pattern, const char* property, int index = 0);
// The family, followed by the style unless that is the plain one.
std::string ZKGFontPatternGetDisplayName(const FcPattern* pattern);

// The installed fonts, with those of the registered files. A change of files replaces the whole system.
class ZKGFontSystem {
public:
    static ZKGFontSystem& get();

    explicit ZKGFontSystem(const std::vector<std::string>& extraFiles);

    PangoFontMap* map() const { return m_map.get(); }
    std::span<FcPattern* const> installedFonts();
    std::shared_ptr<ZKGFace> faceFor(PangoFont* font);
    std::shared_ptr<ZKGTypeface> findTypeface(std::string_view name, ZKGFontTraits);
    // Takes the description over.
    std::shared_ptr<ZKGTypeface> typefaceFor(PangoFontDescription* description);

private:
    PangoFontDescription* describe(std::string_view name);

    std::unique_ptr<FcConfig, ZKGDestroyWith<FcConfigDestroy>> m_config;
    ZKGLayoutObject<PangoFontMap> m_map;
    std::shared_ptr<FT_LibraryRec_> m_outlineLibrary;
    std::unique_ptr<FcFontSet, ZKGDestroyWith<FcFontSetDestroy>> m_installed;
    std::unordered_map<PangoFont*, std::shared_ptr<ZKGFace>> m_faces;
    std::map<std::tuple<std::string, bool, bool>, std::shared_ptr<ZKGTypeface>> m_typefaces;
};
