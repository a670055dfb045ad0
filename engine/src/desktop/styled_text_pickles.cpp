// Conversions of pickled styled text. The styled text model has not been built yet.
#include "desktop/styled_text_pickles.h"

#include "support/unavailable.h"

namespace {

template <typename Handle>
ZKRef<Handle> unavailable()
{
    ZKUnavailable("styled text");
    return {};
}

} // namespace

ZKRef<ZKDataRef> ZKStyledTextPickleFromText(ZKStringRef)
{
    return unavailable<ZKDataRef>();
}

ZKRef<ZKDataRef> ZKStyledTextPickleFromArray(ZKArrayRef)
{
    return unavailable<ZKDataRef>();
}

ZKRef<ZKDataRef> ZKStyledTextPickleFromHTML(ZKDataRef)
{
    return unavailable<ZKDataRef>();
}

ZKRef<ZKDataRef> ZKStyledTextPickleFromRTF(ZKDataRef)
{
    return unavailable<ZKDataRef>();
}

ZKRef<ZKStringRef> ZKStyledTextPickleToText(ZKDataRef)
{
    return unavailable<ZKStringRef>();
}

ZKRef<ZKArrayRef> ZKStyledTextPickleToArray(ZKDataRef)
{
    return unavailable<ZKArrayRef>();
}

ZKRef<ZKDataRef> ZKStyledTextPickleToHTML(ZKDataRef)
{
    return unavailable<ZKDataRef>();
}

ZKRef<ZKDataRef> ZKStyledTextPickleToRTF(ZKDataRef)
{
    return unavailable<ZKDataRef>();
}
