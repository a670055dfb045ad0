// The library's side of the font system: faces, which hold glyphs, and typefaces, which shape text with them.
//
// Nothing is hinted horizontally, so a typeface is independent of size and everything here is measured in ems.
#pragma once

#include "graphics/geometry/path_store.h"
#include "graphics/text/platform_font.h"

#include <memory>

struct FT_FaceRec_;
struct FT_LibraryRec_;
struct _PangoContext;
struct _PangoFont;
struct _PangoFontDescription;

// Drops the reference to an object of the text layout library.
struct ZKGLayoutObjectDeleter {
    void operator()(void* object) const;
};

template <typename Object>
using ZKGLayoutObject = std::unique_ptr<Object, ZKGLayoutObjectDeleter>;

// One installed font.
class ZKGFace {
public:
    ZKGFace(_PangoFont* font, std::shared_ptr<FT_LibraryRec_> library);
    ~ZKGFace();

    // No two faces ever have the same.
    uint32_t serial() const { return m_serial; }
    _PangoFont* layoutFont() const { return m_font.get(); }
    const std::string& file() const { return m_file; }
    uint32_t index() const { return m_index; }
    std::string displayName() const;
    ZKGFontTraits traits() const;
    ZKGFontMetrics metrics() const;
    double advance(uint32_t glyph) const;

    // The outline, with y downwards. Unless `pixelSize` is 0, its horizontal strokes are fitted to pixels of that size.
    ZKGPathStore outline(uint32_t glyph, double pixelSize = 0);
    // No glyph reaches further from its origin.
    double reach();

private:
    FT_FaceRec_* open();

    ZKGLayoutObject<_PangoFont> m_font;
    std::shared_ptr<FT_LibraryRec_> m_library;
    FT_FaceRec_* m_outlines = nullptr;
    bool m_triedToOpen = false;
    uint32_t m_serial;
    std::string m_file;
    uint32_t m_index = 0;
    // For a family that has no bold or italic face of its own.
    bool m_embolden = false;
    float m_slant = 0;
};

struct ZKGShapedGlyph {
    uint32_t id;
    uint32_t cluster; // The index of the first code unit that the glyph stands for.
    double x;
    double y;
};

struct ZKGShapedRun {
    std::shared_ptr<ZKGFace> face;
    uint32_t start; // In code units of the text.
    uint32_t length;
    std::vector<ZKGShapedGlyph> glyphs;
};

// The runs and their glyphs are in order from left to right.
struct ZKGShapedLine {
    std::vector<ZKGShapedRun> runs;
    double width = 0;
};

// A face together with those that stand in for the characters it lacks.
class ZKGTypeface {
public:
    // Null when no font at all is installed.
    static std::shared_ptr<ZKGTypeface> find(std::string_view name, ZKGFontTraits);
    static std::shared_ptr<ZKGTypeface> forFace(const std::shared_ptr<ZKGFace>&);

    // Takes the description over.
    ZKGTypeface(_PangoFontDescription* description, std::shared_ptr<ZKGFace> face);

    // No two typefaces ever have the same, as their addresses might.
    uint32_t serial() const { return m_serial; }
    ZKGFace& face() const { return *m_face; }
    ZKGShapedLine shape(std::u16string_view text, bool rightToLeft) const;

private:
    uint32_t m_serial;
    ZKGLayoutObject<_PangoContext> m_context;
    std::shared_ptr<ZKGFace> m_face;
};

struct __ZKGPlatformFont {
    std::shared_ptr<ZKGTypeface> typeface;
    float size;
    uint32_t references = 1;
};

// Shuts the font system down, if it was started. Fonts that are still held remain usable.
void ZKGPlatformTextFinalize();
