// The handle editors of a graphic: round handles on the points of a gradient or on the vertices of a point shape,
// which the user drags with the mouse.
#pragma once

#include "support/geometry.h"

#include <cstdint>
#include <memory>

class ZKGraphic;
class ZKGraphicsContext;
enum class ZKGraphicEditMode : uint8_t;

// No handle is under the point.
constexpr int32_t kZKNoHandle = -1;

class ZKGraphicEditTool {
public:
    virtual ~ZKGraphicEditTool() = default;

    // Each answers whether the tool took the event. A handler run by the tool may change the graphic's edit mode
    // and so delete the tool: nothing of the tool is touched after a message is sent.
    virtual bool mouseDown(int16_t x, int16_t y, uint16_t button) = 0;
    virtual bool mouseMove(int16_t x, int16_t y) = 0;
    virtual bool mouseUp(int16_t x, int16_t y, uint16_t button) = 0;
    virtual void draw(ZKGraphicsContext& context) = 0;
    // The index of the handle under the point, or kZKNoHandle.
    virtual int32_t hitTest(int16_t x, int16_t y) const = 0;
    // What the handles cover, for redrawing.
    virtual ZKRectangle getHandlesRect() const = 0;
    virtual ZKRectangle getBounds() const = 0;
    virtual ZKGraphicEditMode getMode() const = 0;
};

// The tool for a mode, or null for "none" and for a gradient that the graphic does not have.
std::unique_ptr<ZKGraphicEditTool> ZKGraphicEditToolCreate(ZKGraphic& graphic, ZKGraphicEditMode mode);
