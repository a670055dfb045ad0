// The magnifier, which shows the pixels of the image being painted enlarged and passes the mouse on to that image.
#include "controls/magnifier/magnifier.h"

#include "controls/image/image.h"
#include "object/object_stream.h"
#include "stack/stack.h"
#include "support/record_tag.h"

// Stands between the one magnified image and the stack that shows it, through the globals in
// gZKMagnify. Opening registers this control there, and closing or destroying it takes it out
// again. Drawing and mouse events go to the image, and do nothing or answer false while there is
// none. The cursor is set once per visit of the pointer, and losing the mouse focus ends the
// visit.
ZKMagnify::~ZKMagnify()
{
    // Another magnifier may have opened since and taken the place, which must then stay.
    if (gZKMagnify.control == this)
        gZKMagnify.control = nullptr;
}

ZKControl* ZKMagnify::clone(ZKCloneOwner ownedBy, ZKPlacement placement, ZKAttachVisibility visibility)
{
    // The copy constructor passes on only the control's part, so the copy starts with its cursor
    // not yet set.
    auto* copy = new ZKMagnify(*this);
    if (ownedBy == ZKCloneOwner::Card)
        copy->attach(placement, visibility);
    return copy;
}

void ZKMagnify::open()
{
    ZKControl::open();
    gZKMagnify.control = this;
    m_cursorSet = false;
}

// Closing the magnifier ends the magnified editing, but leaves its stack alone.
void ZKMagnify::close()
{
    ZKControl::close();
    if (gZKMagnify.image)
        gZKMagnify.image->endMagnify(false);
    if (gZKMagnify.control == this)
        gZKMagnify.control = nullptr;
}

void ZKMagnify::draw(ZKGraphicsContext& context, const ZKRectangle& dirty, ZKControlDrawing)
{
    if (gZKMagnify.image)
        gZKMagnify.image->drawMagnified(context, dirty, m_rect);
}

// On entering, the pointer takes the cursor of the tool that paints the image.
bool ZKMagnify::handleMouseMove(int16_t x, int16_t y)
{
    if (!gZKMagnify.image || !ZKRectangleContainsPoint(m_rect, x, y))
        return false;
    ZKStack* painted = gZKMagnify.image->getStack();
    // The flag stays false while either stack is absent, so a later move tries again.
    if (!m_cursorSet && painted && getStack()) {
        getStack()->setCursor(painted->getToolCursorIndex(), ZKCursorRefresh::Always);
        m_cursorSet = true;
    }
    // The image gets coordinates relative to the magnifier: with m_rect.x at 100, a pointer at 130
    // arrives as 30.
    return gZKMagnify.image->magnifiedMouseMove(int16_t(x - m_rect.x), int16_t(y - m_rect.y));
}

void ZKMagnify::loseMouseFocus()
{
    m_cursorSet = false;
    ZKControl::loseMouseFocus();
}

bool ZKMagnify::handleDoubleDown(uint16_t button)
{
    return gZKMagnify.image && gZKMagnify.image->magnifiedDoubleDown(button);
}

bool ZKMagnify::handleDoubleUp(uint16_t button)
{
    return gZKMagnify.image && gZKMagnify.image->magnifiedDoubleUp(button);
}

bool ZKMagnify::handleMouseDown(uint16_t button)
{
    // Presses carry no position; the image is told of the pointer only through the moves.
    return gZKMagnify.image && gZKMagnify.image->magnifiedMouseDown(button);
}

bool ZKMagnify::handleMouseUp(uint16_t button, ZKButtonRelease)
{
    return gZKMagnify.image && gZKMagnify.image->magnifiedMouseUp(button);
}

ZKIOStatus ZKMagnify::save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version)
{
    ZK_IO_TRY(ZKIOWriteRecordTag(ZKRecordTag::Magnifier, stream));
    return ZKObject::save(stream, part, extended, version);
}

ZKIOStatus ZKMagnify::saveExtendedData(ZKObjectWriter& writer, uint32_t part, uint32_t version)
{
    // The magnifier adds no data of its own. A field written here would have to be read at the
    // same place in loadExtendedData.
    return saveRemainder(writer, part, version);
}

ZKIOStatus ZKMagnify::loadExtendedData(ZKObjectReader& reader, uint32_t version, uint32_t length)
{
    return loadRemainder(reader, version, length);
}
