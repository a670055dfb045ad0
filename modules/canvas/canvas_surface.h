// The canvas: the drawing surface of builder-language code, a value over one graphics-library context with a stack
// of drawing-property records above it. Setting a property writes the top record; the changes reach the context
// just before something is drawn. A widget's OnPaint draws into the current canvas, which the widget painting makes
// over its context for the length of the paint.
#pragma once

#include "foundation/ref.h"
#include "graphics/types.h"

bool ZKCanvasTypeCreate();

// Makes a canvas over the context, which it holds a reference to.
ZK_EXPORT void ZKCanvasCreate(ZKGContextRef context, ZKValueRef* result);
// Makes a canvas over the context and makes it current, handing back the canvas that was current (or null).
ZK_EXPORT bool ZKCanvasPushCurrentCanvas(ZKGContextRef context, ZKValueRef* previous);
// Makes the previous canvas current again and releases the one that the push made.
ZK_EXPORT void ZKCanvasPopCurrentCanvas(ZKValueRef previous);

// The current canvas for the length of a paint. When the paint is done, what its code left saved or open is
// unwound; code that kept the canvas goes on drawing into a copy of the paint's pixels, which the paint's context
// no longer sees.
class ZKCanvasScope {
public:
    explicit ZKCanvasScope(ZKGContextRef context);
    ~ZKCanvasScope();
    ZKCanvasScope(const ZKCanvasScope&) = delete;
    ZKCanvasScope& operator=(const ZKCanvasScope&) = delete;

    bool isValid() const { return m_valid; }
    void finish();

private:
    ZKValueRef m_previous = nullptr;
    bool m_valid = false;
    bool m_finished = false;
};
