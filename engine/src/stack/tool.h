// The tools that decide what the mouse does in an editable window.
#pragma once

#include <cstdint>

enum class ZKTool : uint8_t {
    None = 0,
    Browse = 1,
    Brush = 2,
    Bucket = 3,
    Button = 4,
    Curve = 5,
    Dropper = 6,
    Eraser = 7,
    Field = 8,
    Graphic = 9,
    Help = 10,
    Image = 11,
    Lasso = 12,
    Line = 13,
    Oval = 14,
    Pencil = 15,
    Pointer = 16,
    Polygon = 17,
    Rectangle = 18,
    RegularPolygon = 19,
    RoundRect = 20,
    Scrollbar = 21,
    Player = 22,
    Browser = 23,
    Select = 24,
    Spray = 25,
    Text = 26,
};
