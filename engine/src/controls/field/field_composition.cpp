// Input-method composition in fields is not built yet.
#include "controls/field/field.h"
#include "support/unavailable.h"

void ZKField::startComposition()
{
    ZKUnavailable("input methods");
}

void ZKField::stopComposition(bool, bool)
{
    ZKUnavailable("input methods");
}

void ZKField::setCompositionCursor(uint32_t)
{
    ZKUnavailable("input methods");
}

bool ZKField::getCompositionRect(ZKRectangle&, int32_t)
{
    return ZKUnavailable("input methods");
}

// No composition can start before input methods are built.
bool ZKField::getCompositionRange(int32_t&, int32_t&) const
{
    return false;
}
