// Fill patterns have not been built yet, so no pattern is ever made and the cache stays empty. Null, which all of
// these accept, gets its real answer.
#include "render/pattern.h"

#include "support/unavailable.h"

ZKPattern* ZKPatternRetain(ZKPattern* pattern)
{
    if (pattern)
        ZKUnavailable("patterns");
    return pattern;
}

void ZKPatternRelease(ZKPattern* pattern)
{
    if (pattern)
        ZKUnavailable("patterns");
}

ZKPattern* ZKPatternCacheAcquire(uint32_t, ZKObject&)
{
    ZKUnavailable("patterns");
    return nullptr;
}

void ZKPatternCacheRelease(ZKPattern*& pattern)
{
    ZKPatternRelease(pattern);
    pattern = nullptr;
}

void ZKPatternCacheClear()
{
    ZKUnavailable("patterns");
}
