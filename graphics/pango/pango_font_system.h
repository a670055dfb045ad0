// What the sources of the font plug-in share about Fontconfig, FreeType and Pango.
#pragma once

#include "graphics/text/text_library.h"

#include <fontconfig/fontconfig.h>
#include <map>
#include <pango/pango.h>
#include <unordered_map>

struct FT_FaceRec_;
struct FT_LibraryRec_;

// Every font is loaded at one size, large enough for the layout library's integer units to lose nothing.
constexpr int kZKGLayoutPixelsPerEm = 1024;
constexpr double kZKGLayoutUnitsPerEm = double{kZKGLayoutPixelsPerEm} * PANGO_SCALE;

template <auto Destroy>
struct ZKGDestroyWith {
    void operator()(auto* object) const { Destroy(object); }
};

// Drops the reference to an object of the text layout library.
struct ZKGLayoutObjectDeleter {
    void operator()(void* object) const;
};

template <typename Object>
using ZKGLayoutObject = std::unique_ptr<Object, ZKGLayoutObjectDeleter>;

// Closes a face that FreeType opened for its outlines.
struct ZKGOutlineFaceDeleter {
    void operator()(FT_FaceRec_* face) const;
};

// Empty when the pattern has no such property.
std::string_view ZKGFontPatternGetString(const FcPattern* pattern, const char* property, int index = 0);
// The family, followed by the style unless that is the plain one.
std::string ZKGFontPatternGetDisplayName(const FcPattern* pattern);

class ZKGPangoFace final : public ZKGFace {
public:
    ZKGPangoFace(PangoFont* font, std::shared_ptr<FT_LibraryRec_> library);

    uint32_t serial() const override { return m_serial; }
    PangoFont* layoutFont() const { return m_font.get(); }
    const std::string& file() const override { return m_file; }
    uint32_t index() const override { return m_index; }
    std::string displayName() const override;
    ZKGFontTraits traits() const override;
    ZKGFontMetrics metrics() const override;
    double advance(uint32_t glyph) const override;
    bool outline(uint32_t glyph, double pixelSize, ZKGGlyphOutline& result) override;
    double reach() override;
    bool supportsLanguage(const char* language) const override;

private:
    FT_FaceRec_* open();

    ZKGLayoutObject<PangoFont> m_font;
    std::shared_ptr<FT_LibraryRec_> m_library;
    std::unique_ptr<FT_FaceRec_, ZKGOutlineFaceDeleter> m_outlines;
    bool m_triedToOpen = false;
    uint32_t m_serial;
    std::string m_file;
    uint32_t m_index = 0;
    // For a family that has no bold or italic face of its own.
    bool m_embolden = false;
    float m_slant = 0;
};

class ZKGPangoTypeface final : public ZKGTypeface {
public:
    // Takes the description over.
    ZKGPangoTypeface(PangoFontDescription* description, std::shared_ptr<ZKGPangoFace> face);

    uint32_t serial() const override { return m_serial; }
    ZKGFace& face() const override { return *m_face; }
    ZKGShapedLine shape(std::u16string_view text, ZKGTextDirection direction) const override;

private:
    uint32_t m_serial;
    ZKGLayoutObject<PangoContext> m_context;
    std::shared_ptr<ZKGPangoFace> m_face;
};

// The installed fonts, with those of the registered files. A change of files replaces the whole system.
class ZKGFontSystem {
public:
    static ZKGFontSystem& get();

    explicit ZKGFontSystem(const std::vector<std::string>& extraFiles);

    PangoFontMap* map() const { return m_map.get(); }
    std::span<FcPattern* const> installedFonts();
    std::shared_ptr<ZKGPangoFace> faceFor(PangoFont* font);
    std::shared_ptr<ZKGTypeface> findTypeface(std::string_view name, ZKGFontTraits);
    // Takes the description over.
    std::shared_ptr<ZKGTypeface> typefaceFor(PangoFontDescription* description);

private:
    PangoFontDescription* describe(std::string_view name);

    std::unique_ptr<FcConfig, ZKGDestroyWith<FcConfigDestroy>> m_config;
    ZKGLayoutObject<PangoFontMap> m_map;
    std::shared_ptr<FT_LibraryRec_> m_outlineLibrary;
    std::unique_ptr<FcFontSet, ZKGDestroyWith<FcFontSetDestroy>> m_installed;
    std::unordered_map<PangoFont*, std::shared_ptr<ZKGPangoFace>> m_faces;
    std::map<std::tuple<std::string, bool, bool>, std::shared_ptr<ZKGTypeface>> m_typefaces;
};

// The process's font system, started on first use.
class ZKGPangoTextLibrary final : public ZKGTextLibrary {
public:
    std::shared_ptr<ZKGTypeface> findTypeface(std::string_view name, ZKGFontTraits traits) override;
    std::shared_ptr<ZKGTypeface> typefaceForFace(const std::shared_ptr<ZKGFace>& face) override;
    std::vector<std::string> listNames() override;
    bool registerFile(const std::string& path) override;
    bool unregisterFile(const std::string& path) override;
    void finalize() override;
};
