// The EPS control: its geometry, which follows the bounding box and the scale, its frame and its mouse.
#include "controls/eps/eps.h"

#include "controls/image/image.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "object/object_handle.h"
#include "render/graphics_context.h"
#include "runloop/display_connection.h"
#include "stack/tool.h"
#include "support/names.h"
#include "support/text_bridge.h"
#include "system/io_handle.h"

#include <algorithm>
#include <cmath>

namespace {

// Ties the size of an EPS control to its document's bounding box through two scales and the
// display's resolution. Importing or constructing goes from box and scales to a pixel size, and
// setRect goes the other way, from a new size to new scales. Drawing shows only background,
// gesture cross, border and focus, and clicks are handled for the control as a whole.
constexpr double kPointsPerInch = 72;
constexpr double kMillimetresPerInch = 25.4;

// For 320 mm over 1920 pixels this is 320 * 72 / (1920 * 25.4), about 0.47 points to a pixel. A
// zero on either side gives 1, which also keeps the factor from being zero where it is a divisor.
double pointsPerPixel(uint32_t millimetres, uint32_t pixels)
{
    if (millimetres == 0 || pixels == 0)
        return 1;
    return millimetres * kPointsPerInch / (pixels * kMillimetresPerInch);
}

// The size of `points` of the box at the scale, in pixels; a box larger than a rectangle holds is cut to it.
int32_t pixelsFor(uint16_t points, double scale, double factor)
{
    // With the default box width of 612, scale 0.5 and factor 1 this gives 306 pixels. The finite
    // test comes before the clamp because a NaN would pass through it into the integer conversion.
    double pixels = std::trunc(points * scale / factor);
    return std::isfinite(pixels) ? int32_t(std::clamp(pixels, 0.0, double(UINT16_MAX))) : 0;
}

} // namespace

ZKEPSScreenFactors ZKEPSGetScreenFactors()
{
    if (!gZKDisplay)
        return {};
    return {pointsPerPixel(gZKDisplay->getWidthMM(), gZKDisplay->getWidth()),
            pointsPerPixel(gZKDisplay->getHeightMM(), gZKDisplay->getHeight())};
}

ZKEPS::ZKEPS()
{
    setFlag(ZKEPSFlag::RetainPostScript, true);
    // Runs after the member initialisers, so it sees the default box and scales.
    sizeToBox();
}

ZKEPS::ZKEPS(const ZKEPS& other)
    : ZKControl(other), m_postScript(other.m_postScript), m_prolog(other.m_prolog), m_xScale(other.m_xScale),
      m_yScale(other.m_yScale), m_angle(other.m_angle), m_box(other.m_box), m_currentPage(other.m_currentPage),
      m_pageOffsets(other.m_pageOffsets)
{
    if (other.m_preview) {
        // The preview is owned through a unique_ptr, so the copy needs an image of its own, with
        // the copy as its owner instead of the original.
        m_preview = std::make_unique<ZKImage>(*other.m_preview);
        m_preview->setOwner(this);
    }
}

// Defined here, where ZKImage is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
ZKEPS::~ZKEPS() = default;

ZKControl* ZKEPS::clone(ZKCloneOwner ownedBy, ZKPlacement placement, ZKAttachVisibility visibility)
{
    auto* copy = new ZKEPS(*this);
    if (ownedBy == ZKCloneOwner::Card)
        copy->attach(placement, visibility);
    return copy;
}

ZKRectangle ZKEPS::innerRect() const
{
    return hasFlag(ZKObjectFlag::ShowBorder) ? ZKRectangleInset(m_rect, borderWidth()) : m_rect;
}

// Writes m_rect directly: going through setRect would derive the scales again from pixel sizes
// that were already truncated.
void ZKEPS::sizeToBox()
{
    ZKEPSScreenFactors factors = ZKEPSGetScreenFactors();
    int32_t border = hasFlag(ZKObjectFlag::ShowBorder) ? 2 * borderWidth() : 0;
    m_rect.width = uint16_t(pixelsFor(m_box.width, m_xScale, factors.horizontal) + border);
    m_rect.height = uint16_t(pixelsFor(m_box.height, m_yScale, factors.vertical) + border);
}

// A box without width or height keeps the scales that it has: there is nothing to scale.
void ZKEPS::setRect(const ZKRectangle& rect)
{
    // Compared before m_rect is overwritten. A plain move changes no scale, so moving the control
    // does not build up rounding.
    bool resized = rect.width != m_rect.width || rect.height != m_rect.height;
    m_rect = rect;
    if (!resized || m_box.width == 0 || m_box.height == 0)
        return;
    // Must follow the assignment to m_rect, which innerRect reads.
    ZKRectangle inner = innerRect();
    ZKEPSScreenFactors factors = ZKEPSGetScreenFactors();
    if (hasFlag(ZKEPSFlag::ScaleIndependently)) {
        m_xScale = inner.width * factors.horizontal / m_box.width;
        m_yScale = inner.height * factors.vertical / m_box.height;
        return;
    }
    // One scale for both, the one that fits the box into the rectangle. Both use the factor across, as they always
    // have.
    bool widthLimits = uint32_t(inner.width) * m_box.height < uint32_t(inner.height) * m_box.width;
    m_xScale = m_yScale =
        widthLimits ? inner.width * factors.horizontal / m_box.width : inner.height * factors.horizontal / m_box.height;
}

bool ZKEPS::importPostScript(ZKStringRef path, ZKIOHandle& stream)
{
    std::string bytes;
    // Sizes above 32 bits are refused because the record stores the text length, and the page
    // offsets, in 32 bits.
    if (ZKServicesSeekHandleSet(stream, 0) != ZKIOStatus::Normal ||
        ZKServicesReadToEnd(bytes, stream) != ZKIOStatus::Normal || bytes.size() > UINT32_MAX)
        return false;
    // Parsing fills a local document, and the members change only after the last step that can
    // return false.
    ZKEPSDocument document;
    if (!ZKEPSParse(bytes, document))
        return false;

    uint32_t slash;
    uint32_t length = ZKStringGetLength(path);
    // Without a slash the whole path serves as the name. For "/docs/fig.eps" the last slash is at
    // 5 and the length is 13, so 7 characters from position 6 give "fig.eps".
    ZKRef<ZKStringRef> leaf = ZKRetain(path);
    if (ZKStringLastIndexOfChar(path, '/', length, kZKStringOptionCompareExact, slash) &&
        !ZKStringCopySubstring(path, {slash + 1, length - slash - 1}, leaf.out()))
        return false;
    storeName(ZKNameFromString(leaf));
    m_postScript = std::move(document.text);
    m_box = document.box;
    m_pageOffsets = std::move(document.pageOffsets);
    // The scales are kept, so a new box changes the size of the control.
    sizeToBox();
    return true;
}

void ZKEPS::drawGestureCross(ZKGraphicsContext& context, const ZKRectangle& inner)
{
    constexpr uint8_t kDashes[] = {4, 4};
    ZKLineAttributes saved = context.getLineAttributes();
    auto diagonals = [&] {
        context.drawLine(inner.x, inner.y, inner.right(), inner.bottom());
        context.drawLine(inner.x, inner.bottom(), inner.right(), inner.y);
    };
    // The diagonals are drawn in white and then again in black dashes of 4, so the cross does not
    // rely on one colour contrasting with what lies below.
    context.setLineAttributes({.style = ZKLineStyle::Dashed});
    context.setForeground(context.getWhite());
    diagonals();
    context.setForeground(context.getBlack());
    context.setDashes(0, kDashes);
    diagonals();
    // The dashes are cleared and the line attributes put back, but the foreground stays black.
    context.setDashes(0, {});
    context.setLineAttributes(saved);
}

// The PostScript itself is not rendered: the control shows where the document goes.
void ZKEPS::draw(ZKGraphicsContext& context, const ZKRectangle& dirty, ZKControlDrawing)
{
    ZKRectangle inner = innerRect();
    if (hasFlag(ZKObjectFlag::Opaque)) {
        setForegroundForDrawing(context, ZKColorSlot::Background);
        context.fillRect(inner);
    }
    if (hasState(kZKMoveOrResizeStates))
        drawGestureCross(context, inner);
    // Drawn after the background and the cross, so the frame lies over both.
    if (hasFlag(ZKObjectFlag::ShowBorder)) {
        if (hasFlag(ZKObjectFlag::ThreeD))
            drawBorder(context, m_rect, ZKBorderStyle::Sunken, borderWidth());
        else
            drawBorderOutline(context, m_rect, borderWidth());
    }
    if (hasState(ZKObjectState::Focused))
        drawFocusBorder(context, dirty);
}

bool ZKEPS::handleMouseDown(uint16_t button)
{
    return pressAsWhole(button, ZKHelpToolClick::SendsHelp);
}

bool ZKEPS::handleMouseUp(uint16_t button, ZKButtonRelease release)
{
    // Either the release says that it was outside, or the last known pointer position does; in
    // both cases the message is kZKNameMouseRelease instead of kZKNameMouseUp.
    const bool outside =
        release == ZKButtonRelease::Outside || !ZKRectangleContainsPoint(m_rect, m_mousePosition.x, m_mousePosition.y);
    return releaseAsWhole(button, release, outside ? kZKNameMouseRelease : kZKNameMouseUp, ZKHelpToolClick::SendsHelp);
}
