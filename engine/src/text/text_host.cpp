// The host of styled text outside any field.
#include "text/text_host.h"

#include "text/text_style.h"

ZKTextHost& ZKDetachedTextHost::shared()
{
    static ZKDetachedTextHost host;
    return host;
}

ZKTextFont ZKDetachedTextHost::effectiveTextFont() const
{
    return {ZKDefaultTextFont(), kZKDefaultTextSize, kZKTextStylePlain};
}
