#include "controls/magnifier/magnifier.h"

#include "controls/image/image.h"
#include "object/object_stream.h"
#include "object/record_tag.h"

ZKMagnifier::~ZKMagnifier()
{
    if (gZKMagnify.control == this)
        gZKMagnify.control = nullptr;
}

ZKControl* ZKMagnifier::clone(bool attach, ZKPlacement placement, bool invisible)
{
    auto* copy = new ZKMagnifier(*this);
    if (attach)
        copy->attach(placement, invisible);
    return copy;
}

void ZKMagnifier::open()
{
    ZKControl::open();
    gZKMagnify.control = this;
}

// Closing the magnifier ends the magnified editing, but leaves its stack alone.
void ZKMagnifier::close()
{
    ZKControl::close();
    if (gZKMagnify.image)
        gZKMagnify.image->endMagnify(false);
    if (gZKMagnify.control == this)
        gZKMagnify.control = nullptr;
}

void ZKMagnifier::draw(ZKGraphicsContext& context, const ZKRectangle& dirty, bool, bool)
{
    if (gZKMagnify.image)
        gZKMagnify.image->drawMagnified(context, dirty, m_rect);
}

bool ZKMagnifier::handleMouseMove(int16_t x, int16_t y)
{
    if (!gZKMagnify.image || !ZKRectangleContainsPoint(m_rect, x, y))
        return false;
    return gZKMagnify.image->magnifiedMouseMove(int16_t(x - m_rect.x), int16_t(y - m_rect.y));
}

bool ZKMagnifier::handleMouseDown(uint16_t button)
{
    return gZKMagnify.image && gZKMagnify.image->magnifiedMouseDown(button);
}

bool ZKMagnifier::handleMouseUp(uint16_t button, bool)
{
    return gZKMagnify.image && gZKMagnify.image->magnifiedMouseUp(button);
}

ZKIOStatus ZKMagnifier::save(ZKIOHandle& stream, uint32_t part, bool includeExtendedData, uint32_t version)
{
    ZK_IO_TRY(ZKIOWriteRecordTag(ZKRecordTag::Magnifier, stream));
    return ZKObject::save(stream, part, includeExtendedData, version);
}

ZKIOStatus ZKMagnifier::saveExtendedData(ZKObjectWriter& writer, uint32_t part, uint32_t version)
{
    return saveRemainder(writer, part, version);
}

ZKIOStatus ZKMagnifier::loadExtendedData(ZKObjectReader& reader, uint32_t version, uint32_t length)
{
    return loadRemainder(reader, version, length);
}
