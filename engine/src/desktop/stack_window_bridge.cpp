// The desktop's side of a stack's window: how its mode and decorations become the style and switches of a platform
// window, and what the stack hands on to that window later.
#include "controls/image/image.h"
#include "foundation/string.h"
#include "image/bitmap.h"
#include "image/resample.h"
#include "platform/core/window.h"
#include "render/device_geometry.h"
#include "stack/stack.h"
#include "stack/window_mode.h"
#include "stack/window_settings.h"
#include "system/system_globals.h"

namespace {

// One byte of coverage for each pixel, in rows of a multiple of four bytes.
ZKPlatformWindowMask* makeWindowMask(ZKImage& image, float scale)
{
    // Rows are padded to this many bytes; applies to the coverage buffer only, since the bitmap is
    // read through its own row().
    constexpr uint32_t kRowAlignment = 4;
    constexpr uint32_t kAlphaShift = 24;
    ZKImageBitmapPtr bitmap;
    if (!image.copyBitmap(ZKAlphaForm::Straight, bitmap) || !bitmap || bitmap->width == 0 || bitmap->height == 0)
        return nullptr;
    if (scale != 1) {
        ZKImageBitmapPtr scaled;
        // The cast drops the fraction, so a width of 33 at a scale of 1.5 is 49.5 and becomes 49.
        const auto width = static_cast<uint32_t>(bitmap->width * scale);
        const auto height = static_cast<uint32_t>(bitmap->height * scale);
        if (!ZKImageBitmapResample(*bitmap, width, height, ZKResampleQuality::Bilinear, scaled))
            return nullptr;
        bitmap = std::move(scaled);
    }
    // Rounds the width up to the next multiple of four: a width of 5 gives (5 + 3) / 4 * 4 = 8,
    // and a width of 8 stays 8.
    const uint32_t stride = (bitmap->width + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    // The vector starts out zeroed, so the padding at the end of a row reads as no coverage. The
    // size_t cast keeps the product from being worked out in 32 bits.
    std::vector<uint8_t> coverage(size_t(stride) * bitmap->height);
    for (uint32_t y = 0; y < bitmap->height; ++y) {
        const uint32_t* row = bitmap->row(y);
        // Alpha is the top byte of a pixel word, so 0x80FF0000 gives a coverage of 0x80, or 128.
        // The colour bytes play no part in the mask.
        for (uint32_t x = 0; x < bitmap->width; ++x)
            coverage[size_t(y) * stride + x] = static_cast<uint8_t>(row[x] >> kAlphaShift);
    }
    // Stays null unless the platform call sets it, so the caller must be ready for a null mask.
    ZKPlatformWindowMask* mask = nullptr;
    ZKPlatformCreateWindowMask(bitmap->width, bitmap->height, stride, std::move(coverage), mask);
    return mask;
}

using Property = ZKPlatformWindowProperty;
using Style = ZKPlatformWindowStyle;

constexpr uint32_t kFullOpacity = 255;
constexpr uint32_t kPercent = 100;

// The System decoration is tested first and outranks the mode: a modal stack that has it becomes
// Utility, not Dialog. Modes with no case of their own are PopUp when they count as menus and
// Document otherwise.
Style styleOf(const ZKStack& stack)
{
    if (stack.hasDecoration(ZKDecoration::System))
        return Style::Utility;
    const ZKWindowMode mode = stack.windowMode();
    switch (mode) {
    case ZKWindowMode::Palette:
    case ZKWindowMode::Drawer:
        return Style::Palette;
    case ZKWindowMode::Modal:
    case ZKWindowMode::Sheet:
        return Style::Dialog;
    case ZKWindowMode::Tooltip:
        return Style::ToolTip;
    default:
        return ZKWindowModeIsMenu(mode) ? Style::PopUp : Style::Document;
    }
}

// What the title bar should carry before the style and the shape have their say.
struct Widgets {
    bool title = false;
    bool close = false;
    bool collapse = false;
    bool zoom = false;
    bool size = false;
};

// Explicit decorations replace the defaults of the style entirely; the style counts here only when
// the stack has none set. The size widget needs a resizable stack in either case. Fields left out
// of an initializer keep their false, which is how palettes go without zoom and dialogs without
// close.
Widgets wishedWidgets(const ZKStack& stack, Style style)
{
    const bool resizable = stack.hasFlag(ZKStackFlag::Resizable);
    if (stack.hasFlag(ZKStackFlag::HasDecorations)) {
        return {
            .title = stack.hasDecoration(ZKDecoration::Title),
            .close = stack.hasDecoration(ZKDecoration::Close),
            .collapse = stack.hasDecoration(ZKDecoration::Minimize),
            .zoom = stack.hasDecoration(ZKDecoration::Maximize),
            .size = resizable && stack.hasDecoration(kZKStandardDecorations),
        };
    }
    switch (style) {
    case Style::Document:
        return {.title = true, .close = true, .collapse = true, .zoom = true, .size = resizable};
    case Style::Palette:
    case Style::Utility:
        return {.title = true, .close = true, .collapse = true, .size = resizable};
    case Style::Dialog:
        return {.title = true, .size = resizable};
    default:
        return {.size = resizable};
    }
}

// Cuts the wishes down to what the style and shape allow, so explicit decorations can't override
// these limits. Shaped and menu-like windows get no widgets at all, and a dialog loses close and
// zoom even when its decorations ask for them.
void applyWidgets(ZKPlatformWindow* window, const Widgets& wished, Style style, bool isShaped)
{
    const bool isMenuLike = style == Style::PopUp || style == Style::ToolTip;
    const bool framed = !isShaped && !isMenuLike;
    ZKPlatformSetWindowBoolProperty(window, Property::HasTitleWidget, wished.title && framed);
    ZKPlatformSetWindowBoolProperty(window, Property::HasCloseWidget, wished.close && framed && style != Style::Dialog);
    // Only documents collapse, which already rules out the menu-like styles, so framed isn't
    // needed here.
    ZKPlatformSetWindowBoolProperty(window, Property::HasCollapseWidget,
                                    wished.collapse && !isShaped && style == Style::Document);
    ZKPlatformSetWindowBoolProperty(window, Property::HasZoomWidget, wished.zoom && framed && style != Style::Dialog);
    ZKPlatformSetWindowBoolProperty(window, Property::HasSizeWidget, wished.size && framed);
}

uint8_t opacityOf(const ZKStack& stack)
{
    // Multiplying before dividing keeps the precision: 50 percent is 50 * 255 / 100, which ends as
    // 127, and 100 percent is exactly 255.
    return static_cast<uint8_t>(stack.opacity() * kFullOpacity / kPercent);
}

} // namespace

void ZKStack::realizeWindow()
{
    // Makes repeated calls harmless once a platform window exists.
    if (m_window)
        return;
    // Without a user interface m_window isn't created here, but the steps below still run. The
    // setPlatform methods test m_window for that reason.
    if (!gZKSystem.noUserInterface)
        createPlatformWindow();
    getToolCursor();
    setPlatformDocumentFilename();
    handleWindowShown();
}

void ZKStack::createPlatformWindow()
{
    const ZKRectangle rect = getWindowRect();
    // Runs before the window exists, so it only builds m_windowMask and returns early; the mask is
    // handed to the window further down.
    applyWindowShape();
    const Style style = styleOf(*this);
    // Goes by the shape's id, not by whether a mask could be made from it.
    const bool isShaped = m_windowShape != 0;

    ZKPlatformCreateWindow(m_window);
    ZKPlatformSetWindowContentRect(m_window, ZKRectangleToGIntegerRectangle(rect));
    if (m_windowMask)
        ZKPlatformSetWindowMask(m_window, m_windowMask.get());
    ZKPlatformSetWindowBoolProperty(m_window, Property::IsOpaque, isWindowOpaque());
    ZKPlatformSetWindowStyle(m_window, style);
    applyWidgets(m_window, wishedWidgets(*this, style), style, isShaped);
    ZKPlatformSetWindowBoolProperty(m_window, Property::HasShadow, !hasDecoration(ZKDecoration::NoShadow));
    ZKPlatformSetWindowBoolProperty(m_window, Property::UsesLiveResizing, hasDecoration(ZKDecoration::LiveResizing));
    ZKPlatformSetWindowBoolProperty(m_window, Property::HidesOnSuspend,
                                    style == Style::Palette && gZKWindowSettings.hidePalettes);
    // These three do nothing while m_window is null, so they must come after the window is
    // created.
    setPlatformWindowOpacity(opacityOf(*this));
    setPlatformModifiedMark();
    setPlatformIgnoreMouse();
}

void ZKWindowMaskRelease::operator()(ZKPlatformWindowMask* mask) const
{
    ZKPlatformReleaseWindowMask(mask);
}

// The window takes the shape of the image's opaque pixels, at the size at which the window shows them.
void ZKStack::applyWindowShape()
{
    if (m_windowShape == 0)
        return;
    // The old mask goes first, so a shape whose image can't be found leaves the stack with no
    // mask.
    m_windowMask.reset();
    ZKImage* image = ZKAsImage(resolveImageById(m_windowShape));
    if (!image)
        return;
    // Both scales multiply: a pixel scale of 2 and a scale factor of 1.5 turn an image 100 wide
    // into a mask 300 wide.
    m_windowMask.reset(makeWindowMask(*image, getPixelScale() * getScaleFactor()));
    if (!m_window || !m_windowMask || gZKSystem.noUserInterface)
        return;
    ZKPlatformSetWindowMask(m_window, m_windowMask.get());
    // The content has to be drawn again to fit the new outline.
    dirtyAll();
}

// Without a user interface no window is the desktop's.
void ZKStack::setPlatformWindowFrame(const ZKRectangle& rect)
{
    if (m_window && !gZKSystem.noUserInterface)
        ZKPlatformSetWindowContentRect(m_window, ZKRectangleToGIntegerRectangle(rect));
}

void ZKStack::setPlatformWindowOpacity(uint8_t level)
{
    // Maps 0 to 255 onto 0 to 1, so 127 becomes about 0.498. The cast to float matters: an integer
    // division would give 0 for every level below 255.
    if (m_window && !gZKSystem.noUserInterface)
        ZKPlatformSetWindowOpacity(m_window, static_cast<float>(level) / kFullOpacity);
}

void ZKStack::macWindowOptionsChanged()
{
    if (m_window && !gZKSystem.noUserInterface)
        ZKPlatformUpdateWindowSizeLimits(m_window);
}

void ZKStack::setPlatformModifiedMark()
{
    if (m_window && !gZKSystem.noUserInterface)
        ZKPlatformSetWindowBoolProperty(m_window, Property::HasModifiedMark,
                                        hasStackState(ZKStackExtraState::ModifiedMark));
}

void ZKStack::setPlatformIgnoreMouse()
{
    if (m_window && !gZKSystem.noUserInterface)
        ZKPlatformSetWindowBoolProperty(m_window, Property::IgnoresMouseEvents,
                                        hasStackState(ZKStackExtraState::IgnoreMouseEvents));
}

void ZKStack::setPlatformDocumentFilename()
{
    // A stack without a document file name passes the empty string, never null.
    if (m_window && !gZKSystem.noUserInterface)
        ZKPlatformSetWindowDocumentFilename(m_window, m_documentFileName ? m_documentFileName.get() : kZKEmptyString);
}

// Palettes hide while another program is in front, as long as hidePalettes is true.
void ZKStack::applyPaletteHiding()
{
    if (m_window && !gZKSystem.noUserInterface)
        ZKPlatformSetWindowBoolProperty(m_window, Property::HidesOnSuspend,
                                        m_mode == ZKWindowMode::Palette && gZKWindowSettings.hidePalettes);
}
