// The image under the mouse: the messages of the browse tool, the pointer's gestures, and the paint tools.
#include "controls/image/image.h"

#include "controls/image/image_painting.h"
#include "desktop/clipboard.h"
#include "desktop/clipboard_globals.h"
#include "foundation/data.h"
#include "object/undo_list.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "runloop/runloop_globals.h"
#include "stack/stack.h"
#include "stack/tool.h"
#include "support/names.h"

namespace {

constexpr uint16_t kMainButton = 1;
constexpr uint16_t kMiddleButton = 2;
constexpr uint16_t kAlternateButton = 3;

ZKExecStatus sendWithButton(ZKImage& image, ZKNameRef message, uint16_t button)
{
    return image.sendMessageWithInteger(message, button);
}

// The tools that work on the image's pixels: the paint tools, and the text tool, which has the image made a working
// bitmap at its press although it paints nothing itself.
bool worksOnPixels(ZKTool tool)
{
    return tool == ZKTool::Text || ZKToolPaints(tool);
}

} // namespace

bool ZKImage::convertToResident()
{
    if (hasFlag(ZKImageFlag::HasFileName))
        return false;
    if (isEditing())
        return true;
    ZKImageBitmapPtr bitmap;
    if (!copyBitmap(ZKAlphaForm::Straight, bitmap)) {
        // An image without content paints onto transparency, and its flags must say so: painting over pixels marked
        // opaque skips the scan for transparency, and the window copies them without blending.
        if (!ZKImageBitmapCreate(m_rect.width, m_rect.height, bitmap))
            return false;
        ZKImageBitmapClear(*bitmap);
    }
    setRep(std::make_shared<ZKResidentImageRep>(std::move(bitmap)));
    // The angle, scale and flips that were shown are in the pixels now.
    m_angle = 0;
    m_flipFlags = 0;
    setFlag(ZKImageFlag::HasAngle, false);
    return true;
}

void ZKImage::compressEdits()
{
    if (!isEditing())
        return;
    ZKImageRepAsResident(m_rep.get())->commitSelection();
    if (gZKPaint.editingImage == this)
        gZKPaint.editingImage = nullptr;
    if (gZKPaint.activeImage == this)
        gZKPaint.activeImage = nullptr;
    const ZKImageBitmap* bitmap = m_rep->getBitmapFrame(0);
    ZKImageBitmapPtr copy;
    if (bitmap && ZKImageBitmapCopy(bitmap, copy))
        setBitmap(*copy);
    setFlag(ZKImageFlag::NoBlackInPalette, false);
}

void ZKImage::endPaintGesture()
{
    if (ZKResidentImageRep* resident = ZKImageRepAsResident(m_rep.get())) {
        resident->endOperation();
        dropShown();
        redrawIfOpen();
    }
}

bool ZKImage::isPainting() const
{
    ZKResidentImageRep* resident = ZKImageRepAsResident(m_rep.get());
    return resident && resident->isPainting();
}

bool ZKImage::handleDoubleDown(uint16_t button)
{
    ZKResidentImageRep* resident = ZKImageRepAsResident(m_rep.get());
    return resident && resident->isPainting() ? true : ZKControl::handleDoubleDown(button);
}

bool ZKImage::handleDoubleUp(uint16_t button)
{
    ZKResidentImageRep* resident = ZKImageRepAsResident(m_rep.get());
    if (!resident || !resident->handleDoubleUp(button))
        return ZKControl::handleDoubleUp(button);
    dropShown();
    redrawIfOpen();
    return true;
}

// A press with a paint tool turns the content into a working bitmap, which the tool then draws into. Undo takes
// back the whole of the last operation.
bool ZKImage::paintPress(uint16_t button)
{
    if (!convertToResident())
        return false;
    ZKTool tool = currentTool();
    if ((tool == ZKTool::Select || tool == ZKTool::Lasso) && gZKPaint.activeImage && gZKPaint.activeImage != this)
        gZKPaint.activeImage->flushEdits();
    ZKResidentImageRep* resident = ZKImageRepAsResident(m_rep.get());
    ZKRectangle changed{};
    bool building = resident->isPainting();
    if (!resident->handleMouseDown(tool, button, m_mousePosition, m_rect, changed))
        return false;
    // A polygon goes on from press to press, wherever the pointer goes in between.
    if (tool == ZKTool::Polygon && !building && resident->isPainting() && gZKDisplay)
        gZKDisplay->grabPointer(getStack() ? getStack()->getWindow() : nullptr);
    gZKPaint.editingImage = this;
    gZKPaint.activeImage = nullptr;
    if (resident->hasSelection())
        startAnts(gZKRunLoop.moveSpeed);
    (void)button;
    // What the drag command paints is the script's, and leaves the user's undo as it was.
    if (!gZKInput.draggedByScript) {
        gZKUndo.clear();
        gZKUndo.add(this, std::make_unique<ZKUndoRecord>(ZKUndoKind::Paint));
    }
    dropShown();
    invalidateEditRect(changed);
    return true;
}

// This image holds the selection now, and its outline moves after `delay` milliseconds.
void ZKImage::startAnts(uint32_t delay)
{
    gZKPaint.activeImage = this;
    if (!gZKDisplay)
        return;
    gZKDisplay->cancelMessages(this, kZKNameInternal);
    gZKDisplay->addTimer(this, kZKNameInternal, delay);
}

bool ZKImage::handleMouseDown(uint16_t button)
{
    if (hasState(ZKObjectState::MouseDown))
        return false;
    if (hasState(ZKObjectState::MenuMode))
        return ZKControl::handleMouseDown(button);
    setState(ZKObjectState::MouseDown, true);
    // The middle button only tells the script; the buttons past the third are taken in silence, though their release
    // is reported as any other's.
    if (button == kMiddleButton)
        sendWithButton(*this, kZKNameMouseDown, button);
    if (button != kMainButton && button != kAlternateButton)
        return true;
    switch (ZKTool tool = currentTool()) {
    case ZKTool::Browse:
        sendWithButton(*this, kZKNameMouseDown, button);
        return true;
    case ZKTool::Help:
        return true;
    case ZKTool::Image:
    case ZKTool::Pointer:
        if (button != kMainButton) {
            sendWithButton(*this, kZKNameMouseDown, button);
            return true;
        }
        if (hasState(ZKImageState::Magnifying))
            endMagnify(true);
        compressEdits();
        beginEditGesture(ZKEditGesture::Press);
        // A handle dragged with the command key crops the content or gives it room, rather than stretching it.
        if (hasState(kZKResizingStates) && (gZKInput.modifiers & kZKModifierCommand) != 0)
            beginLiveResize();
        return true;
    default:
        return paintToolPress(tool, button);
    }
}

// The frame of the magnified area, just outside it, is grabbed with any paint tool.
bool ZKImage::paintToolPress(ZKTool tool, uint16_t button)
{
    if (hasState(ZKImageState::Magnifying) && beginMagnifierDrag())
        return true;
    switch (tool) {
    case ZKTool::Brush:
    case ZKTool::Eraser:
    case ZKTool::Pencil:
    case ZKTool::Spray:
        // With the command key these tools magnify, or stop magnifying.
        if ((gZKInput.modifiers & kZKModifierCommand) != 0) {
            if (hasState(ZKImageState::Magnifying))
                endMagnify(true);
            else
                beginMagnify(int16_t(m_mousePosition.x - m_rect.x), int16_t(m_mousePosition.y - m_rect.y));
            return true;
        }
        paintPress(button);
        return true;
    default:
        if (worksOnPixels(tool))
            paintPress(button);
        return true;
    }
}

bool ZKImage::handleMouseMove(int16_t x, int16_t y)
{
    if (!isVisibleOrShown())
        return false;
    if (hasState(ZKImageState::DraggingMagnifier)) {
        dragMagnifier(x, y);
        m_mousePosition = ZKPointMake(x, y);
        return true;
    }
    ZKResidentImageRep* resident = ZKImageRepAsResident(m_rep.get());
    if (resident && resident->isPainting()) {
        m_mousePosition = ZKPointMake(x, y);
        ZKRectangle changed{};
        resident->handleMouseMove(m_mousePosition, m_rect, changed);
        dropShown();
        invalidateEditRect(changed);
        return true;
    }
    switch (ZKTool tool = currentTool()) {
    case ZKTool::Browse:
    case ZKTool::Help:
    case ZKTool::Image:
    case ZKTool::Pointer:
        return ZKControl::handleMouseMove(x, y);
    default:
        // The paint tools take an image that does not show a file, wherever the pointer is over it.
        if (!worksOnPixels(tool) || hasFlag(ZKImageFlag::HasFileName) || !ZKRectangleContainsPoint(m_rect, x, y))
            return false;
        m_mousePosition = ZKPointMake(x, y);
        sendMessageWithIntegers(kZKNameMouseMove, {x, y});
        return true;
    }
}

bool ZKImage::handleMouseUp(uint16_t button, ZKButtonRelease release)
{
    if (!hasState(ZKObjectState::MouseDown))
        return false;
    if (hasState(ZKObjectState::MenuMode))
        return ZKControl::handleMouseUp(button, release);
    setState(ZKObjectState::MouseDown, false);
    if (hasState(ZKImageState::DraggingMagnifier)) {
        setState(ZKImageState::DraggingMagnifier, false);
        return true;
    }
    if (ZKResidentImageRep* resident = ZKImageRepAsResident(m_rep.get()); resident && resident->handleMouseUp()) {
        // The lasso's selection begins as the button comes up.
        if (gZKPaint.activeImage == this && !resident->hasSelection())
            gZKPaint.activeImage = nullptr;
        else if (gZKPaint.activeImage != this && resident->hasSelection())
            startAnts(gZKRunLoop.moveSpeed);
        redrawIfOpen();
        return true;
    }
    ZKTool tool = currentTool();
    if (tool == ZKTool::Help)
        return true;
    if ((tool == ZKTool::Image || tool == ZKTool::Pointer) && button == kMainButton) {
        endLiveResize();
        finishMoveOrResize(ZKGestureEndOfRelease(release));
        return true;
    }
    if (tool == ZKTool::Browse || tool == ZKTool::Image || tool == ZKTool::Pointer) {
        bool hits = release == ZKButtonRelease::Inside &&
                    intersectsRect(ZKRectangleMake(m_mousePosition.x, m_mousePosition.y, 1, 1));
        sendWithButton(*this, hits ? kZKNameMouseUp : kZKNameMouseRelease, button);
    }
    return true;
}

void ZKImage::undo(ZKUndoRecord& record)
{
    if (record.kind != ZKUndoKind::Paint)
        return ZKControl::undo(record);
    ZKResidentImageRep* resident = ZKImageRepAsResident(m_rep.get());
    if (!resident || !resident->undo())
        return;
    dropShown();
    redrawIfOpen();
}

// The selection

void ZKImage::flushEdits()
{
    if (ZKResidentImageRep* resident = ZKImageRepAsResident(m_rep.get()))
        resident->commitSelection();
    if (gZKPaint.activeImage == this)
        gZKPaint.activeImage = nullptr;
    dropShown();
    redrawIfOpen();
}

void ZKImage::pasteBitmap(ZKImage& source)
{
    ZKImageBitmapPtr bitmap;
    if (!source.copyBitmap(ZKAlphaForm::Straight, bitmap) || !convertToResident())
        return;
    ZKImageRepAsResident(m_rep.get())->pasteBitmap(*bitmap);
    gZKPaint.activeImage = gZKPaint.editingImage = this;
    dropShown();
    redrawIfOpen();
}

template <typename Change>
void ZKImage::changeSelection(Change change)
{
    ZKResidentImageRep* resident = ZKImageRepAsResident(m_rep.get());
    if (!resident)
        return;
    gZKUndo.clear();
    gZKUndo.add(this, std::make_unique<ZKUndoRecord>(ZKUndoKind::Paint));
    change(*resident);
    gZKPaint.activeImage = this;
    dropShown();
    redrawIfOpen();
}

// With nothing selected the whole picture is selected first, as select all does, and its outline begins to move.
void ZKImage::flipSelection(bool horizontal)
{
    ZKResidentImageRep* resident = ZKImageRepAsResident(m_rep.get());
    bool selected = resident && resident->hasSelection();
    changeSelection([horizontal](ZKResidentImageRep& painted) { painted.flipSelection(horizontal); });
    if (resident && !selected && resident->hasSelection())
        startAnts(gZKInputSettings.repeatRate);
}

// Turned whole, the picture keeps its centre and the rectangle takes its new size, unless the location is locked.
void ZKImage::rotateSelection(int32_t angle)
{
    bool bilinear = m_resizeQuality != ZKImageResizeQuality::Normal;
    bool keepSize = hasFlag(ZKObjectFlag::LockLocation);
    changeSelection([angle, bilinear, keepSize](ZKResidentImageRep& resident) {
        resident.rotateSelection(angle, bilinear, keepSize);
    });
    uint32_t width = 0;
    uint32_t height = 0;
    if (m_rep && m_rep->getGeometry(width, height) && (width != m_rect.width || height != m_rect.height)) {
        auto dx = int32_t(m_rect.width) - int32_t(width);
        auto dy = int32_t(m_rect.height) - int32_t(height);
        setRectWithRedraw(ZKRectangleMake(m_rect.x + dx / 2, m_rect.y + dy / 2, int32_t(width), int32_t(height)),
                          ZKContentChange::Changed);
    }
}

void ZKImage::clearSelection()
{
    changeSelection([](ZKResidentImageRep& resident) { resident.clearSelection(); });
}

bool ZKImage::copySelection(bool cut)
{
    ZKResidentImageRep* resident = ZKImageRepAsResident(m_rep.get());
    ZKImageBitmapPtr bitmap;
    ZKRef<ZKDataRef> picture;
    if (!resident || !resident->copySelectionBitmap(bitmap) || !ZKImageEncodePNG(*bitmap, picture.out()))
        return false;
    ZKClipboard& clipboard = *gZKClipboards.general;
    clipboard.clearForNewContents();
    if (!clipboard.addImageData(picture.get()))
        return false;
    if (cut)
        clearSelection();
    return true;
}
