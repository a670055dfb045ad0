// What the text layer asks of the font libraries: finding installed fonts, shaping a line with them, and the metrics
// and outlines of their glyphs. Those libraries sit in a plug-in that is opened the first time that text is shaped,
// measured or drawn or a font is listed, so that a run that draws no text never maps them; it takes no symbol from the
// program, so only plain and standard types cross here.
//
// Nothing is hinted horizontally, so a typeface is independent of size and everything here is measured in ems.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct ZKGFontTraits {
    bool bold = false;
    bool italic = false;
};

struct ZKGFontMetrics {
    float ascent = 0;
    float descent = 0;
    float leading = 0;
    float xHeight = 0;
};

enum class ZKGOutlineStep : uint8_t { Move, Line, Quadratic, Cubic };

struct ZKGOutlinePoint {
    long x = 0;
    long y = 0;
};

// A glyph's outline in the units of the font library, with y upwards: each step takes one point, a quadratic two and
// a cubic three. A point (x, y) stands at (x, -y) / unitsPerEm ems, and is slanted by `slant`.
struct ZKGGlyphOutline {
    std::vector<ZKGOutlineStep> steps;
    std::vector<ZKGOutlinePoint> points;
    long unitsPerEm = 0;
    float slant = 0;
};

// One installed font.
class ZKGFace {
public:
    virtual ~ZKGFace() = default;

    // No two faces ever have the same.
    virtual uint32_t serial() const = 0;
    virtual const std::string& file() const = 0;
    virtual uint32_t index() const = 0;
    virtual std::string displayName() const = 0;
    virtual ZKGFontTraits traits() const = 0;
    virtual ZKGFontMetrics metrics() const = 0;
    virtual double advance(uint32_t glyph) const = 0;

    // Unless `pixelSize` is 0, the horizontal strokes are fitted to pixels of that size. False when the glyph or the
    // face has no outline.
    virtual bool outline(uint32_t glyph, double pixelSize, ZKGGlyphOutline& result) = 0;
    // No glyph reaches further from its origin.
    virtual double reach() = 0;

    // Whether the face covers the characters of a language, by the font library's reckoning ("en", "ja", "zh-cn").
    virtual bool supportsLanguage(const char* language) const = 0;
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

// The base direction of a line; override marks around the whole text take its place.
enum class ZKGTextDirection : bool { LeftToRight, RightToLeft };

// A face together with those that stand in for the characters it lacks.
class ZKGTypeface {
public:
    virtual ~ZKGTypeface() = default;

    // No two typefaces ever have the same, as their addresses might.
    virtual uint32_t serial() const = 0;
    virtual ZKGFace& face() const = 0;
    virtual ZKGShapedLine shape(std::u16string_view text, ZKGTextDirection direction) const = 0;
};

// The installed fonts, with those of the registered files. Names and paths are UTF-8.
class ZKGTextLibrary {
public:
    virtual ~ZKGTextLibrary() = default;

    // The name is a family, a full name or a PostScript name; the traits add to what it says. A name that is not
    // installed gives the nearest font that is. Null when no font at all is installed.
    virtual std::shared_ptr<ZKGTypeface> findTypeface(std::string_view name, ZKGFontTraits) = 0;
    virtual std::shared_ptr<ZKGTypeface> typefaceForFace(const std::shared_ptr<ZKGFace>&) = 0;
    // The display name of every installed font, sorted and without repeats.
    virtual std::vector<std::string> listNames() = 0;
    // A change of files starts the font system afresh; existing typefaces keep their faces.
    virtual bool registerFile(const std::string& path) = 0;
    virtual bool unregisterFile(const std::string& path) = 0;
    // Shuts the font system down, and forgets the registered files.
    virtual void finalize() = 0;
};

// The plug-in's one export. It answers a library that lives as long as the process.
using ZKGTextLibraryCreateFunction = ZKGTextLibrary*();
inline constexpr char kZKGTextLibraryCreateName[] = "ZKGTextLibraryCreate";
inline constexpr char kZKGTextLibraryFileName[] = "libvexel-pango.so";

// Opens the plug-in on the first call. Null when it cannot be loaded, which callers treat as a system without fonts.
ZKGTextLibrary* ZKGGetTextLibrary();
// The library if it has been opened, without opening it.
ZKGTextLibrary* ZKGGetOpenedTextLibrary();
