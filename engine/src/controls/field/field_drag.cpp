// Fields have not been built yet; see field_text.cpp.
#include "controls/field/field.h"
#include "support/unavailable.h"

bool ZKField::isDraggingText() const
{
    return ZKUnavailable("fields");
}

void ZKField::showDropCaret()
{
    ZKUnavailable("fields");
}

void ZKField::dropText(ZKDataRef, int32_t)
{
    ZKUnavailable("fields");
}

void ZKField::dropTextBody(ZKDataRef)
{
    ZKUnavailable("fields");
}
