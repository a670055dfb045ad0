// What the engine hands to a printer plug-in, and what the plug-in answers. The plug-in exports one function,
// ZKCustomPrinterCreate, that makes a device; the engine drives the device through the operations below, one job from
// beginDocument to endDocument or abortDocument. Coordinates are in page points with y downwards; a rectangle is left,
// top, right, bottom; a transform maps user space to page points as {a, b, c, d, tx, ty}.
//
// Both sides are built from this one header, so the records are plain structs of fixed types.
#pragma once

#include <cstddef>
#include <cstdint>

enum class ZKPrinterPathCommand : uint32_t { End = 0, Close = 1, Move = 2, Line = 3, Cubic = 4, Quadratic = 5 };
enum class ZKPrinterPaintKind : uint32_t { None = 0, Solid = 1, Pattern = 2, Gradient = 3 };
enum class ZKPrinterGradientFunction : uint32_t {
    Linear = 1,
    Radial = 2,
    Conical = 3,
    Diamond = 4,
    Spiral = 5,
    XY = 6,
    SqrtXY = 7
};
enum class ZKPrinterCap : uint32_t { Butt = 0, Round = 1, Square = 2 };
enum class ZKPrinterJoin : uint32_t { Bevel = 0, Round = 1, Miter = 2 };
enum class ZKPrinterImageKind : uint32_t {
    Opaque = 1,      // Pixels whose alpha is all 255.
    Masked = 2,      // Pixels whose alpha is only 0 or 255.
    Translucent = 3, // Pixels with partial alpha.
    GIF = 4,
    JPEG = 5,
    PNG = 6
};

// The blend modes of groups, in this order from 0; SourceOver is what plain drawing does.
enum class ZKPrinterBlend : uint32_t {
    Source,
    Destination,
    SourceOver,
    DestinationOver,
    SourceIn,
    DestinationIn,
    SourceOut,
    DestinationOut,
    SourceAtop,
    DestinationAtop,
    Xor,
    Plus,
    Multiply,
    Screen,
    Overlay,
    Darken,
    Lighten,
    ColorDodge,
    ColorBurn,
    HardLight,
    SoftLight,
    Difference,
    Exclusion
};

// What a link's destination names: the numbers of the print command's link forms.
enum class ZKPrinterLinkKind : uint32_t {
    Any = 0,    // An anchor when the text names one, else a URL.
    Anchor = 1, // An anchor of this document, by name.
    URL = 2,    // A URL, opened outside the document.
};

struct ZKPrinterRectangle {
    double left, top, right, bottom;
};

struct ZKPrinterPoint {
    double x, y;
};

struct ZKPrinterTransform {
    double a, b, c, d, tx, ty;
};

// The option keys that the PDF printer knows; others are ignored. Every value is text.
#define ZK_PRINTER_OPTION_TITLE "Title"
#define ZK_PRINTER_OPTION_AUTHOR "Author"
#define ZK_PRINTER_OPTION_SUBJECT "Subject"
#define ZK_PRINTER_OPTION_KEYWORDS "Keywords"
#define ZK_PRINTER_OPTION_CREATOR "Creator"

struct ZKPrinterDocument {
    const char* title;
    const char* outputPath; // UTF-8.
    uint32_t optionCount;
    const char* const* optionKeys;
    const char* const* optionValues;
};

// The paper, on its side for landscape, and the scale of cards to it.
struct ZKPrinterPage {
    double width, height, scale;
};

struct ZKPrinterPath {
    const ZKPrinterPathCommand* commands;
    const ZKPrinterPoint* points;
    uint32_t commandCount;
    uint32_t pointCount;
};

// Pixels are 32 bits, premultiplied, with alpha in the top byte; compressed data is a whole file of its kind. Either
// way the picture also comes as pixels, for a device that embeds the file but draws what it cannot embed.
struct ZKPrinterImage {
    ZKPrinterImageKind kind;
    const void* bytes;
    uint32_t width, height;
    uint32_t stride;    // Of the pixels.
    size_t byteLength;  // stride × height for pixels.
    const void* pixels; // The bytes themselves for pixels.
};

struct ZKPrinterGradientStop {
    double red, green, blue, alpha, offset;
};

struct ZKPrinterPaint {
    ZKPrinterPaintKind kind;
    double red, green, blue; // Solid, 0 to 1.
    // Pattern.
    ZKPrinterImage pattern;
    ZKPrinterTransform transform; // Pattern and gradient: from their own space to user space.
    // Gradient.
    ZKPrinterGradientFunction function;
    uint8_t mirror, wrap;
    uint32_t repeat;
    uint32_t stopCount;
    const ZKPrinterGradientStop* stops;
};

struct ZKPrinterStroke {
    double width;
    ZKPrinterCap cap;
    ZKPrinterJoin join;
    uint32_t dashCount;
    double dashPhase;
    const double* dashes;
    double miterLimit;
};

struct ZKPrinterGroup {
    ZKPrinterBlend blend;
    double opacity; // 0 to 1.
    ZKPrinterRectangle bounds;
};

// The face of a run of glyphs: its file and its index in that file, at a size in points.
struct ZKPrinterFont {
    double size;
    const char* file;
    uint32_t faceIndex;
};

struct ZKPrinterGlyph {
    uint32_t id;
    double x, y; // From the origin of the run, in the user space of the run's transform.
};

struct ZKPrinterPaintQuery {
    ZKPrinterPaintKind kind;
    uint32_t detail; // The gradient's function, or the pattern's image kind.
};

struct ZKPrinterGroupQuery {
    ZKPrinterBlend blend;
    double opacity;
};

// Every operation but destroy and getError answers true when it was done, or, for the "can" queries, when the device
// can do it. Once an operation has failed, getError answers non-zero.
class ZKCustomPrinterDevice {
public:
    virtual void destroy() = 0;
    virtual bool canFillWith(const ZKPrinterPaintQuery& query) = 0;
    virtual bool canDrawImageKind(ZKPrinterImageKind kind) = 0;
    virtual bool canComposite(const ZKPrinterGroupQuery& query) = 0;
    virtual int getError() = 0;
    virtual bool beginDocument(const ZKPrinterDocument& document) = 0;
    virtual bool abortDocument() = 0;
    virtual bool endDocument() = 0;
    virtual bool beginPage(const ZKPrinterPage& page) = 0;
    virtual bool endPage() = 0;
    virtual bool beginDeviceGroup(const ZKPrinterGroup& group) = 0;
    virtual bool endDeviceGroup() = 0;
    virtual bool fillDevicePath(const ZKPrinterPath& path, bool evenOdd, const ZKPrinterPaint& paint,
                                const ZKPrinterTransform& transform, const ZKPrinterRectangle& clip) = 0;
    virtual bool strokeDevicePath(const ZKPrinterPath& path, const ZKPrinterStroke& stroke, const ZKPrinterPaint& paint,
                                  const ZKPrinterTransform& transform, const ZKPrinterRectangle& clip) = 0;
    virtual bool drawDeviceImage(const ZKPrinterImage& image, const ZKPrinterTransform& transform,
                                 const ZKPrinterRectangle& clip) = 0;
    // `clusters` holds, for each byte of `text`, the index in `glyphs` of the glyph that the byte's character is in.
    virtual bool drawGlyphs(const ZKPrinterGlyph* glyphs, uint32_t glyphCount, const char* text, uint32_t textLength,
                            const uint32_t* clusters, const ZKPrinterFont& font, const ZKPrinterPaint& paint,
                            const ZKPrinterTransform& transform, const ZKPrinterRectangle& clip) = 0;
    virtual bool addAnchor(const ZKPrinterPoint& point, const char* name) = 0;
    virtual bool addLink(const ZKPrinterRectangle& area, const char* destination, ZKPrinterLinkKind kind) = 0;
    virtual bool addBookmark(const ZKPrinterPoint& point, const char* title, uint32_t level, bool closed) = 0;

protected:
    ~ZKCustomPrinterDevice() = default;
};

using ZKPrinterCreateFunction = ZKCustomPrinterDevice*();
constexpr const char* kZKPrinterCreateName = "ZKCustomPrinterCreate";
constexpr const char* kZKPdfPrinterFileName = "vexel-pdf-printer.so";
