// Images have not been built yet. The control factory makes none, so these are reached only through a cast.
#include "controls/image/image.h"
#include "support/unavailable.h"

bool ZKImage::copyEncodedData(ZKDataRef&)
{
    return ZKUnavailable("images");
}

void ZKImage::pasteBitmap(ZKImage&)
{
    ZKUnavailable("images");
}

void ZKImage::flushEdits()
{
    ZKUnavailable("painting");
}

void ZKImage::endPaintGesture()
{
    ZKUnavailable("painting");
}
