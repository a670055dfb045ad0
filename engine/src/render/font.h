// Fonts: one shared record for each name, style and size, with which all text is measured and drawn.
//
// Text is handled in short runs, cut at spaces, so that the widths of words can be remembered. A null font, like one
// that could not be found, has metrics of 0, measures 0 and draws nothing.
#pragma once

#include "foundation/base.h"
#include "foundation/ref.h"
#include "graphics/geometry/plane_geometry.h"
#include "graphics/graphics_ref.h"

#include <functional>
#include <string_view>
#include <vector>

class ZKFont;

// The bits of a font's style word. ZKFontStyleFromTextStyle makes one from a text style.
constexpr uint32_t kZKFontStyleBold = 1u << 0;
constexpr uint32_t kZKFontStyleItalic = 1u << 1;
constexpr uint32_t kZKFontStyleOblique = 1u << 2;
constexpr uint32_t kZKFontStyleExpanded = 1u << 3;
constexpr uint32_t kZKFontStyleCondensed = 1u << 4;
constexpr uint32_t kZKFontStylePrinterMetrics = 1u << 5;

void ZKFontInitialize();
void ZKFontFinalize();

// The first font made starts the font system. A name that finds no font still gets a record, which measures 0.
bool ZKFontCreate(ZKNameRef name, uint32_t style, uint32_t size, ZKFont*& font);
// Both accept null.
ZKFont* ZKFontRetain(ZKFont* font);
void ZKFontRelease(ZKFont* font);

using ZKOwnedFont = ZKGOwned<ZKFont*, ZKFontRelease, ZKFontRetain>;

ZKNameRef ZKFontGetName(const ZKFont* font);
uint32_t ZKFontGetStyle(const ZKFont* font);
uint32_t ZKFontGetSize(const ZKFont* font);
// Borrowed until a font file is loaded or unloaded.
ZKGPlatformFontRef ZKFontGetPlatformFont(const ZKFont* font);
bool ZKFontIsPrinterFont(const ZKFont* font);

float ZKFontGetAscent(const ZKFont* font);
float ZKFontGetDescent(const ZKFont* font);
float ZKFontGetLeading(const ZKFont* font);
float ZKFontGetXHeight(const ZKFont* font);
// The width of every character of a monospaced font, rounded; 0 for other fonts.
uint16_t ZKFontGetFixedAdvance(const ZKFont* font);

// The integer forms round down.
int32_t ZKFontMeasureText(const ZKFont* font, ZKStringRef text, const ZKGAffineTransform& transform = {});
float ZKFontMeasureTextFloat(const ZKFont* font, ZKStringRef text, const ZKGAffineTransform& transform = {});
int32_t ZKFontMeasureTextRange(const ZKFont* font, ZKStringRef text, ZKRange range,
                               const ZKGAffineTransform& transform = {});
float ZKFontMeasureTextRangeFloat(const ZKFont* font, ZKStringRef text, ZKRange range,
                                  const ZKGAffineTransform& transform = {});

// The bounds of the ink, relative to the left end of the baseline.
bool ZKFontMeasureTextImageBounds(const ZKFont* font, ZKStringRef text, const ZKGAffineTransform& transform,
                                  ZKGRectangle& bounds);

// How a text is drawn: which way it runs, and whether run by run, so that it is exactly as wide as measured.
struct ZKFontDrawing {
    bool rightToLeft = false;
    bool inRuns = false;
};

// (x, y) is the left end of the baseline.
void ZKFontDrawText(ZKGContextRef context, ZKStringRef text, ZKRange range, const ZKFont* font, ZKFontDrawing drawing,
                    float x, float y);

// The direction in which a text's runs are put in order.
enum class ZKRunOrder : bool { LeftToRight, RightToLeft };

// Visits the runs from left to right. Each is wrapped in the marks that force its direction, and lasts for the call.
void ZKFontForEachRun(const ZKFont* font, ZKStringRef text, ZKRange range, ZKRunOrder order,
                      const std::function<void(std::u16string_view run)>& visit);

// Whether a loaded font file serves this program alone or every program of the user.
enum class ZKFontFileScope : bool { Program, Global };

// Font files that scripts have loaded. After a change every font is found again and every stack is laid out again.
bool ZKFontLoadFile(ZKStringRef path, ZKFontFileScope scope);
// True also when the file was not loaded.
bool ZKFontUnloadFile(ZKStringRef path);
// Newest first.
std::vector<ZKRef<ZKStringRef>> ZKFontListLoadedFiles();
