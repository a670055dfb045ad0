// Magnified editing: the stack "Magnify" shows part of the card under an image enlarged, and painting in it paints
// the image.
#include "controls/image/image.h"

#include "controls/control_factory.h"
#include "controls/image/image_painting.h"
#include "controls/magnifier/magnifier.h"
#include "foundation/name.h"
#include "graphics/context/immutable_image.h"
#include "image/bitmap_raster.h"
#include "image/resample.h"
#include "object/dispatch.h"
#include "render/graphics_context.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "runloop/runloop_globals.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/tool.h"
#include "stack/window_mode.h"
#include "stack_file/stack_protection.h"
#include "support/names.h"

#include <algorithm>

namespace {

// Shows an enlarged copy of the card beneath part of an image in a palette, and turns pointer
// positions there back into card positions, so that the same paint code serves both views. The
// shared state is gZKMagnify: its rect is the magnified area measured from the image's top left
// corner, and adding m_rect.x and m_rect.y gives card coordinates. beginMagnify claims that state
// for one image and starts a timer; stepMagnifier starts the timer again on each tick until
// endMagnify clears the Magnifying state. Edits pass through invalidateEditRect, which marks the
// changed area in both places.
constexpr uint16_t kMagnifierSize = 256;
constexpr int32_t kFrameOutlines = 8;
constexpr uint8_t kDashStep = 2;

ZKStack* magnifyStack(ZKStack* from)
{
    return from ? from->findStack(ZKNAME("Magnify")) : nullptr;
}

// The palette is made when it is first needed: one card with a magnifier that fills it.
ZKStack* makeMagnifyStack()
{
    ZKStack* stack = ZKStackCreate();
    stack->storeNameFromString("Magnify");
    stack->setOwner(gZKDispatch->ownerForMainStack());
    gZKDispatch->appendStack(stack);
    stack->setRect(ZKRectangleMake(0, 0, kMagnifierSize, kMagnifierSize));
    std::unique_ptr<ZKControl> magnifier = ZKControlCreate(ZKObjectType::Magnifier);
    // Without a magnifier control the stack is still returned, empty, so callers get a usable
    // pointer but must test gZKMagnify.control themselves.
    if (!magnifier)
        return stack;
    magnifier->setRect(ZKRectangleMake(0, 0, kMagnifierSize, kMagnifierSize));
    magnifier->setOwner(stack);
    // The owner is set before attaching, and release() ends the unique_ptr's hold, so the control
    // is not destroyed when this function returns.
    magnifier.release()->attach(ZKPlacement::None, ZKAttachVisibility::Kept);
    return stack;
}

uint16_t zoom()
{
    // A magnification of 0 counts as 1, because beginMagnify and magnifiedMouseMove divide by this
    // value.
    return std::max<uint16_t>(gZKPaint.magnification, 1);
}

} // namespace

void ZKImage::beginMagnify(int16_t x, int16_t y)
{
    ZKStack* stack = magnifyStack(getStack());
    if (!stack)
        stack = makeMagnifyStack();
    // One image magnifies at a time. The previous one gives up without closing the palette, which
    // is used again here. This has to come before the next assignment, since endMagnify clears
    // gZKMagnify.image when it names the image that is ending.
    if (ZKImage* other = gZKMagnify.image; other && other != this)
        other->endMagnify(false);
    gZKMagnify.image = this;
    setState(ZKImageState::Magnifying, true);
    // The palette gets its size first, because the magnified area is worked out from it. At zoom 8
    // a 200 by 100 image gives a 256 by 256 palette, so 32 by 32 pixels are shown; around the
    // point 100, 50 the area starts at 84, 34.
    sizeMagnifyStack(*stack);
    int32_t width = stack->rect().width / zoom();
    int32_t height = stack->rect().height / zoom();
    ZKRectangle wanted = ZKRectangleMake(x - (width & ~1) / 2, y - (height & ~1) / 2, width, height);
    gZKMagnify.rect = ZKRectangleConstrain(wanted, 0, 0, m_rect.width, m_rect.height);
    if (ZKStack* own = getStack(); own && own->currentCard()) {
        // Only the part of the image that lies on the card can be shown.
        ZKRectangle card =
            ZKRectangleOffset(ZKRectangleIntersect(m_rect, own->currentCard()->rect()), -m_rect.x, -m_rect.y);
        // An image wholly off the card leaves an empty intersection, and the area then stays
        // limited by the image alone. An image 100 wide at x = -20 on a card starting at 0 can be
        // shown from its column 20 on.
        if (card.width > 0 && card.height > 0)
            gZKMagnify.rect = ZKRectangleConstrain(gZKMagnify.rect, card.x, card.y, card.width, card.height);
    }
    if (!stack->isOpen())
        stack->openInMode(getStack() ? getStack()->rect() : stack->rect(), ZKWindowMode::Palette);
    redrawIfOpen();
    if (gZKMagnify.control)
        gZKMagnify.control->redrawIfOpen();
    if (gZKDisplay) {
        // A timer may still be pending from an earlier start. As stepMagnifier starts its timer
        // again each time, two pending ones would both go on and the outlines would move twice as
        // fast.
        gZKDisplay->cancelMessages(this, kZKNameInternal2);
        gZKDisplay->addTimer(this, kZKNameInternal2, gZKRunLoop.moveSpeed);
    }
}

// The stack can grow to show the whole image, and starts by showing at most 32 pixels of it each way.
void ZKImage::sizeMagnifyStack(ZKStack& stack) const
{
    constexpr uint32_t kShownPixels = 32;
    // The product is formed in 32 bits and capped, as it may not fit the 16-bit size: 3000 pixels
    // at zoom 32 make 96000, which becomes 65535 instead of wrapping round to 30464.
    auto zoomed = [](uint32_t pixels) { return uint16_t(std::min<uint32_t>(pixels * zoom(), UINT16_MAX)); };
    stack.setMaximumSize(zoomed(m_rect.width), zoomed(m_rect.height));
    ZKRectangle rect = stack.rect();
    // An image smaller than the limit gets a smaller palette: 10 pixels at zoom 8 make it 80 wide.
    uint16_t width = zoomed(std::min<uint32_t>(m_rect.width, kShownPixels));
    uint16_t height = zoomed(std::min<uint32_t>(m_rect.height, kShownPixels));
    stack.constrainSize(width, height);
    stack.setRect(ZKRectangleMake(rect.x, rect.y, width, height));
    if (gZKMagnify.control && gZKMagnify.control->getStack() == &stack)
        gZKMagnify.control->setRect(ZKRectangleMake(0, 0, width, height));
}

void ZKImage::endMagnify(bool closeStack)
{
    setState(ZKImageState::Magnifying, false);
    redrawIfOpen();
    // The shared pointer is cleared just when it names this image, so ending one image does not
    // take the magnifier from another. The timer is left pending; its next tick finds the state
    // off and does not start it again.
    if (gZKMagnify.image == this)
        gZKMagnify.image = nullptr;
    if (!closeStack)
        return;
    if (ZKStack* stack = magnifyStack(getStack()); stack && stack->isOpen())
        stack->close();
}

namespace {

constexpr int32_t kFrameReach = 8; // The frame is drawn, and can be grabbed, this far outside the magnified area.

} // namespace

bool ZKImage::beginMagnifierDrag()
{
    ZKRectangle area = gZKMagnify.rect;
    int32_t x = m_mousePosition.x - m_rect.x;
    int32_t y = m_mousePosition.y - m_rect.y;
    // The pointer is first made relative to the image, as the area is. A press counts on the band
    // around the area, not inside it: with the area at 84, 34 and 32 pixels square, 80, 40 starts
    // a drag, while 90, 40 and 70, 40 do not.
    if (ZKRectangleContainsPoint(area, x, y) || !ZKRectangleContainsPoint(ZKRectangleInset(area, -kFrameReach), x, y))
        return false;
    gZKMagnify.dragFrom = m_mousePosition;
    setState(ZKImageState::DraggingMagnifier, true);
    invalidateRect(ZKRectangleInset(ZKRectangleOffset(area, m_rect.x, m_rect.y), -kFrameReach));
    if (gZKMagnify.control)
        gZKMagnify.control->redrawIfOpen();
    return true;
}

// The frame follows the pointer, and stays on the part of the image that lies on the card.
void ZKImage::dragMagnifier(int16_t x, int16_t y)
{
    ZKRectangle before = gZKMagnify.rect;
    ZKRectangle moved = ZKRectangleOffset(before, x - gZKMagnify.dragFrom.x, y - gZKMagnify.dragFrom.y);
    // Moving the start point along makes each step add just the distance since the last one. It
    // advances even while the frame is held at an edge, so the frame starts back as soon as the
    // pointer turns round.
    gZKMagnify.dragFrom = ZKPointMake(x, y);
    ZKRectangle shown = ZKRectangleMake(0, 0, m_rect.width, m_rect.height);
    if (ZKStack* own = getStack(); own && own->currentCard()) {
        ZKRectangle card =
            ZKRectangleOffset(ZKRectangleIntersect(m_rect, own->currentCard()->rect()), -m_rect.x, -m_rect.y);
        if (card.width > 0 && card.height > 0)
            shown = card;
    }
    gZKMagnify.rect = ZKRectangleConstrain(moved, shown.x, shown.y, shown.width, shown.height);
    // The union covers the old frame as well as the new one, so the outlines left behind are
    // painted over.
    invalidateRect(ZKRectangleInset(ZKRectangleOffset(ZKRectangleUnion(before, gZKMagnify.rect), m_rect.x, m_rect.y),
                                    -kFrameReach));
    if (gZKMagnify.control)
        gZKMagnify.control->redrawIfOpen();
}

// The magnifier's own timer: the outlines around the magnified area move on, and magnifying ends once a tool is
// chosen that neither paints, selects nor points.
void ZKImage::stepMagnifier()
{
    static constexpr ZKTool kMagnifyingTools[] = {
        ZKTool::Browse,    ZKTool::Brush,   ZKTool::Bucket,  ZKTool::Curve,     ZKTool::Dropper,
        ZKTool::Eraser,    ZKTool::Image,   ZKTool::Lasso,   ZKTool::Line,      ZKTool::Oval,
        ZKTool::Pencil,    ZKTool::Pointer, ZKTool::Polygon, ZKTool::Rectangle, ZKTool::RegularPolygon,
        ZKTool::RoundRect, ZKTool::Select,  ZKTool::Spray,   ZKTool::Text,
    };
    constexpr int32_t kFrameMargin = 8;
    // Returning here without a new timer is what stops the ticking after endMagnify.
    if (!hasState(ZKImageState::Magnifying))
        return;
    if (std::find(std::begin(kMagnifyingTools), std::end(kMagnifyingTools), currentTool()) ==
        std::end(kMagnifyingTools))
        return endMagnify(true);
    ZKResidentImageRep* resident = ZKImageRepAsResident(m_rep.get());
    // While there is a selection the outlines stand still, but the timer goes on, so they move
    // again once the selection is gone.
    if (!resident || !resident->hasSelection()) {
        gZKMagnify.dashPhase = uint8_t((gZKMagnify.dashPhase + 1) % kFrameOutlines);
        invalidateRect(ZKRectangleInset(ZKRectangleOffset(gZKMagnify.rect, m_rect.x, m_rect.y), -kFrameMargin));
    }
    if (gZKDisplay)
        gZKDisplay->addTimer(this, kZKNameInternal2, gZKRunLoop.moveSpeed);
}

// Eight outlines around the magnified area, black and white in pairs.
void ZKImage::drawMagnifierFrame(ZKGraphicsContext& context)
{
    ZKRectangle frame = ZKRectangleInset(ZKRectangleOffset(gZKMagnify.rect, m_rect.x, m_rect.y), -1);
    context.setLineAttributes({});
    for (int32_t i = 0; i < kFrameOutlines; i++) {
        int32_t outline = kFrameOutlines - 1 - i;
        // The innermost outline has number 7 and the outermost 0. At phase 0 the colours from the
        // inside are black, black, white, white and so on; at phase 1 they are white, black,
        // black, white, so the pattern travels outwards. It repeats every four outlines, so the
        // phase wraps from 7 to 0 without a jump.
        context.setForeground(((gZKMagnify.dashPhase + outline) & kDashStep) != 0 ? kZKColorBlack : kZKColorWhite);
        context.drawRect(frame, ZKShapeInset::HalfLine);
        // Each outline lies one pixel further out, the last one 8 pixels from the area.
        // kFrameReach and kFrameMargin must cover that distance, or parts of a moved frame stay on
        // the card.
        frame = ZKRectangleInset(frame, -1);
    }
}

// The card under the magnified area, each pixel a square of the zoom's size.
void ZKImage::drawMagnified(ZKGraphicsContext& context, const ZKRectangle& dirty, const ZKRectangle& area)
{
    ZKCard* card = getStack() ? getStack()->currentCard() : nullptr;
    ZKRectangle source = ZKRectangleOffset(gZKMagnify.rect, m_rect.x, m_rect.y);
    std::unique_ptr<ZKImageBitmap> under =
        card ? card->snapshotToBitmap(&source, nullptr, ZKSnapshotEffects::Omitted) : nullptr;
    ZKImageBitmapPtr large;
    // Nearest resampling keeps each pixel a solid square instead of blending it with its
    // neighbours.
    if (!under || !ZKImageBitmapResample(*under, under->width * zoom(), under->height * zoom(),
                                         ZKResampleQuality::Nearest, large))
        return;
    ZKImageBitmapCheckTransparency(*large);
    ZKGImageRef image = nullptr;
    // The image uses the pixels of the enlarged bitmap without a copy, so that bitmap has to live
    // until the image is released at the end.
    if (!ZKGImageCreateWithRasterNoCopy(ZKImageBitmapToRaster(*large, ZKAlphaForm::Premultiplied), image))
        return;
    ZKImageDescriptor descriptor;
    descriptor.image = image;
    ZKRectangle shown = ZKRectangleIntersect(dirty, area);
    // Just the dirty part is drawn; its distance from the control's corner is the offset into the
    // enlarged image.
    context.drawImage(descriptor, shown.x - area.x, shown.y - area.y, shown.width, shown.height, shown.x, shown.y);
    ZKGImageRelease(image);
}

bool ZKImage::magnifiedMouseMove(int16_t x, int16_t y)
{
    // Whole division sends all positions in one enlarged square to the same pixel. At zoom 8, with
    // the area at column 84 of an image at x = 50, position 83 gives 10 + 84 + 50 = 144. The
    // button handlers take no position and rely on the one stored here.
    m_mousePosition = ZKPointMake(x / zoom() + gZKMagnify.rect.x + m_rect.x, y / zoom() + gZKMagnify.rect.y + m_rect.y);
    if (ZKResidentImageRep* resident = ZKImageRepAsResident(m_rep.get()); resident && resident->isPainting()) {
        ZKRectangle changed{};
        resident->handleMouseMove(m_mousePosition, m_rect, changed);
        dropShown();
        invalidateEditRect(changed);
    }
    return true;
}

// The dropper takes the colour shown under the pointer; a command-click ends magnifying. Of the paint tools only the
// freehand ones, the bucket, the polygon, the curve and the select tool work in the magnifier.
bool ZKImage::magnifiedMouseDown(uint16_t button)
{
    static constexpr ZKTool kMagnifiedPaintTools[] = {
        ZKTool::Brush,  ZKTool::Bucket,  ZKTool::Curve,  ZKTool::Eraser,
        ZKTool::Pencil, ZKTool::Polygon, ZKTool::Select, ZKTool::Spray,
    };
    constexpr uint16_t kMiddleButton = 2;
    // A second button pressed during a stroke is refused, until magnifiedMouseUp clears the state.
    if (hasState(ZKObjectState::MouseDown))
        return false;
    ZKTool tool = currentTool();
    // The dropper is tested before the command key, so with that tool a command-click picks a
    // colour and magnifying goes on. It also leaves the MouseDown state unset.
    if (tool == ZKTool::Dropper)
        return pickMagnifiedColor();
    if ((gZKInput.modifiers & kZKModifierCommand) != 0) {
        endMagnify(true);
        return false;
    }
    setState(ZKObjectState::MouseDown, true);
    if (std::find(std::begin(kMagnifiedPaintTools), std::end(kMagnifiedPaintTools), tool) !=
            std::end(kMagnifiedPaintTools) &&
        paintPress(button))
        return true;
    if (button == kMiddleButton)
        return false;
    if (tool == ZKTool::Polygon && gZKDisplay && gZKMagnify.control && gZKMagnify.control->getStack())
        gZKDisplay->grabPointer(gZKMagnify.control->getStack()->getWindow());
    return true;
}

// The colour of the magnified pixel under the pointer becomes the paint colour.
bool ZKImage::pickMagnifiedColor()
{
    ZKCard* card = getStack() ? getStack()->currentCard() : nullptr;
    ZKStack* magnifier = gZKMagnify.control ? gZKMagnify.control->getStack() : nullptr;
    if (!gZKDisplay || !magnifier)
        return true;
    ZKRectangle shown = gZKMagnify.control->rect();
    // The reverse of the sum in magnifiedMouseMove, giving the top left corner of the pixel's
    // square: card position 144 becomes (144 - 84 - 50) * 8 = 80 from the control's left edge. The
    // colour is read from the palette's window.
    ZKPoint at = ZKPointMake(shown.x + (m_mousePosition.x - gZKMagnify.rect.x - m_rect.x) * zoom(),
                             shown.y + (m_mousePosition.y - gZKMagnify.rect.y - m_rect.y) * zoom());
    gZKDisplay->getColorAtPoint(magnifier->getWindow(), at, nullptr);
    if (card)
        card->sendMessage(kZKNameColorChanged);
    return true;
}

bool ZKImage::magnifiedMouseUp(uint16_t)
{
    setState(ZKObjectState::MouseDown, false);
    ZKResidentImageRep* resident = ZKImageRepAsResident(m_rep.get());
    // False when no stroke was under way. A polygon gives true and stays under way, as it goes on
    // from press to press.
    return resident && resident->handleMouseUp();
}

bool ZKImage::magnifiedDoubleDown(uint16_t)
{
    ZKResidentImageRep* resident = ZKImageRepAsResident(m_rep.get());
    return resident && resident->isPainting();
}

bool ZKImage::magnifiedDoubleUp(uint16_t button)
{
    ZKResidentImageRep* resident = ZKImageRepAsResident(m_rep.get());
    if (!resident || !resident->handleDoubleUp(button))
        return false;
    dropShown();
    redrawIfOpen();
    // Ending a polygon restores the backup and draws all its sides again without reporting an
    // area, so the whole image is marked.
    invalidateEditRect(m_rect);
    return true;
}

// The area of the image, and while magnifying the same area of the magnifier.
void ZKImage::invalidateEditRect(const ZKRectangle& rect)
{
    invalidateRect(rect);
    if (!hasState(ZKImageState::Magnifying) || !gZKMagnify.control)
        return;
    ZKRectangle magnified = ZKRectangleOffset(gZKMagnify.rect, m_rect.x, m_rect.y);
    ZKRectangle part = ZKRectangleIntersect(rect, magnified);
    // A change outside the magnified area leaves the magnifier alone.
    if (part.width == 0 || part.height == 0)
        return;
    ZKRectangle control = gZKMagnify.control->rect();
    // With the magnified area at 134, 84 on the card and zoom 8, a 10 by 10 change at 140, 90
    // marks 80 by 80 pixels, 48 in from the control's left and top.
    gZKMagnify.control->invalidateRect(ZKRectangleMake(control.x + (part.x - magnified.x) * zoom(),
                                                       control.y + (part.y - magnified.y) * zoom(), part.width * zoom(),
                                                       part.height * zoom()));
}
