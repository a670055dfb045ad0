// Fields have not been built yet. The control factory makes none, so these are reached only through a cast.
#include "controls/field/field.h"
#include "support/unavailable.h"

bool ZKField::setRangeText(uint32_t, int32_t, int32_t, ZKStringRef, bool)
{
    return ZKUnavailable("fields");
}

void ZKField::deleteRange(int32_t, int32_t)
{
    ZKUnavailable("fields");
}

void ZKField::insertText(ZKStringRef)
{
    ZKUnavailable("fields");
}

bool ZKField::isLocked() const
{
    return ZKUnavailable("fields");
}

void ZKField::sendTextChanged()
{
    ZKUnavailable("fields");
}
