// The exported functions of the canvas module, which builder-language code binds by name. Canvas values are passed
// as values and checked by type; out parameters receive one reference, and in-out references are replaced.
// Failures are the pending error.
#pragma once

#include "foundation/base.h"

#include <cstdint>

// Declares a flat set of functions over rectangles, points, colours, paints, paths, fonts and
// canvases. All these values share the type ZKValueRef, so the compiler cannot tell a point from a
// colour and a mix-up shows only at run time. The signature tells the role of an argument: a plain
// ZKValueRef is an input, a pointer named result is filled, and a pointer named after a value is
// in-out. Canvases are passed as plain references even to setters, so the caller's canvas
// reference stays the same, while changing a rectangle, path or font can give the caller a
// different value.
ZK_EXPORT void ZKCanvasRectangleMakeWithLTRB(float left, float top, float right, float bottom, ZKValueRef* result);
// The four numbers are the edges in the order left, top, right, bottom, not an origin and a size:
// 10, 20, 110, 70 is 100 wide and 50 high. A list that cannot be read this way raises the
// rectangle list error and leaves result alone.
ZK_EXPORT void ZKCanvasRectangleMakeWithList(ZKProperListRef list, ZKValueRef* result);
ZK_EXPORT void ZKCanvasRectangleGetLeft(ZKValueRef rectangle, float* result);
ZK_EXPORT void ZKCanvasRectangleGetTop(ZKValueRef rectangle, float* result);
// Derived from the stored origin and width, as the bottom is from the origin and height.
ZK_EXPORT void ZKCanvasRectangleGetRight(ZKValueRef rectangle, float* result);
ZK_EXPORT void ZKCanvasRectangleGetBottom(ZKValueRef rectangle, float* result);
ZK_EXPORT void ZKCanvasRectangleGetWidth(ZKValueRef rectangle, float* result);
ZK_EXPORT void ZKCanvasRectangleGetHeight(ZKValueRef rectangle, float* result);
ZK_EXPORT void ZKCanvasRectangleSetLeft(float value, ZKValueRef* rectangle);
ZK_EXPORT void ZKCanvasRectangleSetTop(float value, ZKValueRef* rectangle);
// Changes the origin and not the width, so setting left and then right does not stretch the
// rectangle between them; the second call moves it again. Use the width setter, or make a new
// rectangle, to change its extent.
ZK_EXPORT void ZKCanvasRectangleSetRight(float value, ZKValueRef* rectangle);
ZK_EXPORT void ZKCanvasRectangleSetBottom(float value, ZKValueRef* rectangle);
ZK_EXPORT void ZKCanvasRectangleSetWidth(float value, ZKValueRef* rectangle);
ZK_EXPORT void ZKCanvasRectangleSetHeight(float value, ZKValueRef* rectangle);
ZK_EXPORT void ZKCanvasPointMake(float x, float y, ZKValueRef* result);
// Takes x and then y; a list of another form raises the point list error.
ZK_EXPORT void ZKCanvasPointMakeWithList(ZKProperListRef list, ZKValueRef* result);
ZK_EXPORT void ZKCanvasPointGetX(ZKValueRef point, float* result);
ZK_EXPORT void ZKCanvasPointGetY(ZKValueRef point, float* result);
ZK_EXPORT void ZKCanvasPointSetX(float value, ZKValueRef* point);
ZK_EXPORT void ZKCanvasPointSetY(float value, ZKValueRef* point);
ZK_EXPORT void ZKCanvasColorMakeRGBA(float red, float green, float blue, float alpha, ZKValueRef* result);
// Takes three or four numbers in the order red, green, blue, alpha. With three, alpha is 1.
ZK_EXPORT void ZKCanvasColorMakeWithList(ZKProperListRef list, ZKValueRef* result);
// On a value that is not a colour the four component getters write 0, whereas the rectangle and
// point getters leave result untouched. A 0 is therefore no proof of success; the pending error
// is.
ZK_EXPORT void ZKCanvasColorGetRed(ZKValueRef color, float* result);
ZK_EXPORT void ZKCanvasColorGetGreen(ZKValueRef color, float* result);
ZK_EXPORT void ZKCanvasColorGetBlue(ZKValueRef color, float* result);
ZK_EXPORT void ZKCanvasColorGetAlpha(ZKValueRef color, float* result);
// The component setters keep the same reference when the component already equals the value, and
// otherwise swap in a new colour.
ZK_EXPORT void ZKCanvasColorSetRed(float value, ZKValueRef* color);
ZK_EXPORT void ZKCanvasColorSetGreen(float value, ZKValueRef* color);
ZK_EXPORT void ZKCanvasColorSetBlue(float value, ZKValueRef* color);
ZK_EXPORT void ZKCanvasColorSetAlpha(float value, ZKValueRef* color);
ZK_EXPORT void ZKCanvasSolidPaintMakeWithColor(ZKValueRef color, ZKValueRef* result);
// The caller receives its own reference to the paint's colour.
ZK_EXPORT void ZKCanvasSolidPaintGetColor(ZKValueRef paint, ZKValueRef* result);
// Swaps in a new paint, so another holder of the old paint keeps the old colour.
ZK_EXPORT void ZKCanvasSolidPaintSetColor(ZKValueRef color, ZKValueRef* paint);
ZK_EXPORT void ZKCanvasPathMakeEmpty(ZKValueRef* result);
ZK_EXPORT void ZKCanvasPathMakeWithInstructionsAsString(ZKStringRef instructions, ZKValueRef* result);
ZK_EXPORT void ZKCanvasPathMakeWithRectangle(ZKValueRef rectangle, ZKValueRef* result);
// Takes two radii as separate numbers, where ZKCanvasPathMakeWithRoundedRectangle takes one and
// the list form takes them in a list.
ZK_EXPORT void ZKCanvasPathMakeWithRoundedRectangleWithRadii(ZKValueRef rectangle, float x, float y,
                                                             ZKValueRef* result);
ZK_EXPORT void ZKCanvasPathMakeWithRoundedRectangle(ZKValueRef rectangle, float radius, ZKValueRef* result);
ZK_EXPORT void ZKCanvasPathMakeWithRoundedRectangleWithRadiiAsList(ZKValueRef rectangle, ZKProperListRef radii,
                                                                   ZKValueRef* result);
ZK_EXPORT void ZKCanvasPathMakeWithEllipse(ZKValueRef center, float x, float y, ZKValueRef* result);
ZK_EXPORT void ZKCanvasPathMakeWithEllipseWithRadiiAsList(ZKValueRef center, ZKProperListRef radii, ZKValueRef* result);
ZK_EXPORT void ZKCanvasPathMakeWithCircle(ZKValueRef center, float radius, ZKValueRef* result);
ZK_EXPORT void ZKCanvasPathMakeWithLine(ZKValueRef from, ZKValueRef to, ZKValueRef* result);
ZK_EXPORT void ZKCanvasPathMakeWithPoints(bool closed, ZKProperListRef points, ZKValueRef* result);
// The arc, sector and segment makers share one order of arguments: center, radius or radii, start,
// end. Calling the wrong one of the three therefore still compiles.
ZK_EXPORT void ZKCanvasPathMakeWithArcWithRadius(ZKValueRef center, float radius, float start, float end,
                                                 ZKValueRef* result);
ZK_EXPORT void ZKCanvasPathMakeWithArcWithRadiiAsList(ZKValueRef center, ZKProperListRef radii, float start, float end,
                                                      ZKValueRef* result);
ZK_EXPORT void ZKCanvasPathMakeWithSectorWithRadius(ZKValueRef center, float radius, float start, float end,
                                                    ZKValueRef* result);
ZK_EXPORT void ZKCanvasPathMakeWithSectorWithRadiiAsList(ZKValueRef center, ZKProperListRef radii, float start,
                                                         float end, ZKValueRef* result);
ZK_EXPORT void ZKCanvasPathMakeWithSegmentWithRadius(ZKValueRef center, float radius, float start, float end,
                                                     ZKValueRef* result);
ZK_EXPORT void ZKCanvasPathMakeWithSegmentWithRadiiAsList(ZKValueRef center, ZKProperListRef radii, float start,
                                                          float end, ZKValueRef* result);
ZK_EXPORT void ZKCanvasPathGetBoundingBox(ZKValueRef path, ZKValueRef* result);
ZK_EXPORT void ZKCanvasPathGetInstructionsAsString(ZKValueRef path, ZKStringRef* result);
// From here to ZKCanvasPathTranslateWithList the in-out path comes first; from ZKCanvasPathAddPath
// on it comes last.
ZK_EXPORT void ZKCanvasPathTransform(ZKValueRef* path, ZKValueRef transform);
ZK_EXPORT void ZKCanvasPathScale(ZKValueRef* path, float x, float y);
ZK_EXPORT void ZKCanvasPathScaleWithList(ZKValueRef* path, ZKProperListRef scale);
ZK_EXPORT void ZKCanvasPathRotate(ZKValueRef* path, float degrees);
ZK_EXPORT void ZKCanvasPathTranslate(ZKValueRef* path, float x, float y);
ZK_EXPORT void ZKCanvasPathTranslateWithList(ZKValueRef* path, ZKProperListRef offset);
// The path that is added is an input; only the last argument is in-out.
ZK_EXPORT void ZKCanvasPathAddPath(ZKValueRef added, ZKValueRef* path);
ZK_EXPORT void ZKCanvasPathMoveTo(ZKValueRef point, ZKValueRef* path);
ZK_EXPORT void ZKCanvasPathLineTo(ZKValueRef point, ZKValueRef* path);
// Takes one control point before the end point, where ZKCanvasPathCurveThroughPoints takes two.
// The points have the same type, so a wrong order is not caught by the compiler.
ZK_EXPORT void ZKCanvasPathCurveThroughPoint(ZKValueRef control, ZKValueRef end, ZKValueRef* path);
ZK_EXPORT void ZKCanvasPathCurveThroughPoints(ZKValueRef first, ZKValueRef second, ZKValueRef end, ZKValueRef* path);
ZK_EXPORT void ZKCanvasPathClosePath(ZKValueRef* path);
// Up to four arcs with given radii and rotation can join two points; the two flags choose among
// them, largeArc by length and sweep by direction.
ZK_EXPORT void ZKCanvasPathEllipticArcToWithFlagsWithRadiiAsList(ZKValueRef end, ZKProperListRef radii, float rotation,
                                                                 bool largeArc, bool sweep, ZKValueRef* path);
// Fills in what the longer makers ask for: neither bold nor italic, and size 12.
// ZKCanvasFontMakeWithStyle uses the same size.
ZK_EXPORT void ZKCanvasFontMake(ZKStringRef name, ZKValueRef* result);
ZK_EXPORT void ZKCanvasFontMakeWithStyle(ZKStringRef name, bool bold, bool italic, ZKValueRef* result);
ZK_EXPORT void ZKCanvasFontMakeWithSize(ZKStringRef name, bool bold, bool italic, int32_t size, ZKValueRef* result);
ZK_EXPORT void ZKCanvasFontGetName(ZKValueRef font, ZKStringRef* result);
// The font setters make a new font with the other properties carried over, so a canvas or variable
// that holds the old one is not changed through this reference.
ZK_EXPORT void ZKCanvasFontSetName(ZKStringRef name, ZKValueRef* font);
ZK_EXPORT void ZKCanvasFontGetBold(ZKValueRef font, bool* result);
ZK_EXPORT void ZKCanvasFontSetBold(bool bold, ZKValueRef* font);
ZK_EXPORT void ZKCanvasFontGetItalic(ZKValueRef font, bool* result);
ZK_EXPORT void ZKCanvasFontSetItalic(bool italic, ZKValueRef* font);
ZK_EXPORT void ZKCanvasFontGetSize(ZKValueRef font, uint32_t* result);
ZK_EXPORT void ZKCanvasFontSetSize(uint32_t size, ZKValueRef* font);
// The rectangle is relative to the start of the baseline and not to a place on a canvas, so its
// top is the negated ascent.
ZK_EXPORT void ZKCanvasFontMeasureTextTypographicBounds(ZKStringRef text, ZKValueRef font, ZKValueRef* result);
ZK_EXPORT void ZKCanvasFontMeasureTextImageBounds(ZKStringRef text, ZKValueRef font, ZKValueRef* result);
// Takes no canvas argument, unlike the functions below that read or draw; it hands one out.
ZK_EXPORT void ZKCanvasThisCanvas(ZKValueRef* result);
// The argument is a plain reference, so nothing can be handed back through it.
ZK_EXPORT void ZKCanvasPretendToAssignToThisCanvas(ZKValueRef);
ZK_EXPORT void ZKCanvasNewCanvasWithSize(ZKProperListRef size, ZKValueRef* result);
ZK_EXPORT void ZKCanvasGetPaint(ZKValueRef canvas, ZKValueRef* result);
// Canvas setters take the new value first and the canvas last. Here both have the same type, so
// swapped arguments compile.
ZK_EXPORT void ZKCanvasSetPaint(ZKValueRef paint, ZKValueRef canvas);
// The settings whose functions end in AsString travel as strings in both directions, so a caller
// needs no numeric constants for them.
ZK_EXPORT void ZKCanvasGetFillRuleAsString(ZKValueRef canvas, ZKStringRef* result);
ZK_EXPORT void ZKCanvasSetFillRuleAsString(ZKStringRef rule, ZKValueRef canvas);
ZK_EXPORT void ZKCanvasGetAntialias(ZKValueRef canvas, bool* result);
ZK_EXPORT void ZKCanvasSetAntialias(bool antialias, ZKValueRef canvas);
ZK_EXPORT void ZKCanvasGetOpacity(ZKValueRef canvas, float* result);
ZK_EXPORT void ZKCanvasSetOpacity(float opacity, ZKValueRef canvas);
ZK_EXPORT void ZKCanvasGetBlendModeAsString(ZKValueRef canvas, ZKStringRef* result);
ZK_EXPORT void ZKCanvasSetBlendModeAsString(ZKStringRef mode, ZKValueRef canvas);
ZK_EXPORT void ZKCanvasGetStippled(ZKValueRef canvas, bool* result);
ZK_EXPORT void ZKCanvasSetStippled(bool stippled, ZKValueRef canvas);
ZK_EXPORT void ZKCanvasGetImageResizeQualityAsString(ZKValueRef canvas, ZKStringRef* result);
ZK_EXPORT void ZKCanvasSetImageResizeQualityAsString(ZKStringRef quality, ZKValueRef canvas);
ZK_EXPORT void ZKCanvasGetStrokeWidth(ZKValueRef canvas, float* result);
ZK_EXPORT void ZKCanvasSetStrokeWidth(float width, ZKValueRef canvas);
ZK_EXPORT void ZKCanvasGetFont(ZKValueRef canvas, ZKValueRef* result);
ZK_EXPORT void ZKCanvasSetFont(ZKValueRef font, ZKValueRef canvas);
ZK_EXPORT void ZKCanvasGetJoinStyleAsString(ZKValueRef canvas, ZKStringRef* result);
ZK_EXPORT void ZKCanvasSetJoinStyleAsString(ZKStringRef style, ZKValueRef canvas);
ZK_EXPORT void ZKCanvasGetCapStyleAsString(ZKValueRef canvas, ZKStringRef* result);
ZK_EXPORT void ZKCanvasSetCapStyleAsString(ZKStringRef style, ZKValueRef canvas);
ZK_EXPORT void ZKCanvasGetMiterLimit(ZKValueRef canvas, float* result);
ZK_EXPORT void ZKCanvasSetMiterLimit(float limit, ZKValueRef canvas);
// The list in result is a reference that the caller has to release.
ZK_EXPORT void ZKCanvasGetDashes(ZKValueRef canvas, ZKProperListRef* result);
ZK_EXPORT void ZKCanvasSetDashes(ZKProperListRef dashes, ZKValueRef canvas);
ZK_EXPORT void ZKCanvasGetDashPhase(ZKValueRef canvas, float* result);
ZK_EXPORT void ZKCanvasSetDashPhase(float phase, ZKValueRef canvas);
ZK_EXPORT void ZKCanvasGetClipBounds(ZKValueRef canvas, ZKValueRef* result);
// The transforming functions, up to ZKCanvasTranslateWithList, take the canvas first, the reverse
// of the setters above.
ZK_EXPORT void ZKCanvasTransform(ZKValueRef canvas, ZKValueRef transform);
ZK_EXPORT void ZKCanvasScale(ZKValueRef canvas, float x, float y);
ZK_EXPORT void ZKCanvasScaleWithList(ZKValueRef canvas, ZKProperListRef scale);
ZK_EXPORT void ZKCanvasRotate(ZKValueRef canvas, float degrees);
ZK_EXPORT void ZKCanvasTranslate(ZKValueRef canvas, float x, float y);
ZK_EXPORT void ZKCanvasTranslateWithList(ZKValueRef canvas, ZKProperListRef offset);
// Pairs with ZKCanvasRestoreState, as ZKCanvasBeginLayer does with ZKCanvasEndLayer.
ZK_EXPORT void ZKCanvasSaveState(ZKValueRef canvas);
ZK_EXPORT void ZKCanvasRestoreState(ZKValueRef canvas);
ZK_EXPORT void ZKCanvasBeginLayer(ZKValueRef canvas);
ZK_EXPORT void ZKCanvasEndLayer(ZKValueRef canvas);
// The path-building functions on a canvas take it as a plain reference, where their ZKCanvasPath
// namesakes take an in-out path: no new value comes back to the caller.
ZK_EXPORT void ZKCanvasMoveTo(ZKValueRef point, ZKValueRef canvas);
ZK_EXPORT void ZKCanvasLineTo(ZKValueRef point, ZKValueRef canvas);
ZK_EXPORT void ZKCanvasCurveThroughPoint(ZKValueRef control, ZKValueRef end, ZKValueRef canvas);
ZK_EXPORT void ZKCanvasCurveThroughPoints(ZKValueRef first, ZKValueRef second, ZKValueRef end, ZKValueRef canvas);
ZK_EXPORT void ZKCanvasClosePath(ZKValueRef canvas);
ZK_EXPORT void ZKCanvasAddPath(ZKValueRef path, ZKValueRef canvas);
// Has no path argument, so what is filled comes from the canvas itself; ZKCanvasFillPath is the
// form that is given a path.
ZK_EXPORT void ZKCanvasFill(ZKValueRef canvas);
ZK_EXPORT void ZKCanvasStroke(ZKValueRef canvas);
ZK_EXPORT void ZKCanvasFillPath(ZKValueRef path, ZKValueRef canvas);
ZK_EXPORT void ZKCanvasStrokePath(ZKValueRef path, ZKValueRef canvas);
ZK_EXPORT void ZKCanvasClipToRect(ZKValueRef rectangle, ZKValueRef canvas);
ZK_EXPORT void ZKCanvasFillText(ZKStringRef text, ZKValueRef point, ZKValueRef canvas);
// Combines two numbers into one of the type that ZKCanvasFillTextAligned takes as its alignment.
// It needs no canvas.
ZK_EXPORT void ZKCanvasAlignmentEvaluate(int32_t horizontal, int32_t vertical, int32_t* result);
ZK_EXPORT void ZKCanvasFillTextAligned(ZKStringRef text, int32_t alignment, ZKValueRef rectangle, ZKValueRef canvas);
// The one function here that returns its value instead of filling a result pointer, so bindings
// have to treat it differently.
ZK_EXPORT ZKValueRef ZKCanvasMeasureText(ZKStringRef text, ZKValueRef canvas);
ZK_EXPORT void ZKCanvasGetPixelWidthOfCanvas(ZKValueRef canvas, uint32_t* result);
ZK_EXPORT void ZKCanvasGetPixelHeightOfCanvas(ZKValueRef canvas, uint32_t* result);
// The data is handed over as one reference, which the caller releases.
ZK_EXPORT void ZKCanvasGetPixelDataOfCanvas(ZKValueRef canvas, ZKDataRef* result);
