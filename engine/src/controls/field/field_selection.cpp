// Fields have not been built yet; see field_text.cpp.
#include "controls/field/field.h"
#include "support/unavailable.h"

bool ZKField::getSelectionRange(bool, int32_t&, int32_t&)
{
    return ZKUnavailable("fields");
}

bool ZKField::getFoundRange(bool, bool, int32_t&, int32_t&)
{
    return ZKUnavailable("fields");
}

bool ZKField::hitTestMouse(bool, bool, bool, bool, bool, int32_t&, int32_t&)
{
    return ZKUnavailable("fields");
}

void ZKField::setSelectionRange(int32_t, int32_t, bool, bool)
{
    ZKUnavailable("fields");
}

void ZKField::unselectText(bool, bool)
{
    ZKUnavailable("fields");
}

void ZKField::hideCaret()
{
    ZKUnavailable("fields");
}

void ZKField::setCursorForPoint()
{
    ZKUnavailable("fields");
}

void ZKField::selectLastInsertion()
{
    ZKUnavailable("fields");
}
