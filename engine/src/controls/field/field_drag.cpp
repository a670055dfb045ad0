// Dragging text out of and into fields is not built yet.
#include "controls/field/field.h"
#include "support/unavailable.h"

bool ZKField::isDraggingText() const
{
    return ZKUnavailable("dragging text");
}

void ZKField::showDropCaret()
{
    ZKUnavailable("dragging text");
}

void ZKField::dropText(ZKDataRef, int32_t)
{
    ZKUnavailable("dragging text");
}

void ZKField::dropTextBody(ZKDataRef)
{
    ZKUnavailable("dragging text");
}
