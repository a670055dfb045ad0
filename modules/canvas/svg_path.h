// The SVG path data syntax of canvas paths: the parser, which hands each command with its numbers to a callback,
// and the builder that turns the commands into a graphics path.
#pragma once

#include "foundation/base.h"
#include "graphics/types.h"

#include <cstdint>
#include <span>

enum class ZKSVGPathCommand : uint8_t {
    MoveTo,
    MoveToRelative,
    LineTo,
    LineToRelative,
    HorizontalLineTo,
    HorizontalLineToRelative,
    VerticalLineTo,
    VerticalLineToRelative,
    CubicTo,
    CubicToRelative,
    SmoothCubicTo,
    SmoothCubicToRelative,
    QuadraticTo,
    QuadraticToRelative,
    SmoothQuadraticTo,
    SmoothQuadraticToRelative,
    ArcTo,
    ArcToRelative,
    Close,
};

// Answers false to end the parse as a failure, with no parse error of its own.
using ZKSVGPathCallback = bool (*)(void* context, ZKSVGPathCommand command, std::span<const float> numbers);

// Throws "com.vexel.canvas.SVGPathParseError" with the reason and the 1-based position where the parse failed.
bool ZKCanvasPathParseInstructions(ZKStringRef text, ZKSVGPathCallback callback, void* context);
// Parses the text into the mutable path.
bool ZKCanvasPathBuildFromInstructions(ZKStringRef text, ZKGPathRef path);
bool ZKCanvasPathWriteInstructions(ZKGPathRef path, ZKStringRef& result);
