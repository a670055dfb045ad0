// The exported functions of the widget library, which builder-language code binds by name.
#pragma once

#include "foundation/base.h"

#include <cstdint>

// Functions in this header that are named Get or Eval and have an answer write it through their
// last parameter; Exec functions that have one return it.
ZK_EXPORT void ZKWidgetExecRedrawAll();
// The delay is a floating-point number of seconds, so 0.25 asks for a quarter of a second.
ZK_EXPORT void ZKWidgetExecScheduleTimerIn(double seconds);
ZK_EXPORT void ZKWidgetExecCancelTimer();
ZK_EXPORT void ZKWidgetEvalInEditMode(bool* result);
ZK_EXPORT void ZKWidgetGetMyScriptObject(ZKValueRef* result);
// A send can return a value and carries the isFunction flag; the post functions below have
// neither. Each comes with and without an argument list.
ZK_EXPORT ZKValueRef ZKWidgetExecSendWithArguments(bool isFunction, ZKStringRef message, ZKProperListRef arguments);
ZK_EXPORT ZKValueRef ZKWidgetExecSend(bool isFunction, ZKStringRef message);
ZK_EXPORT void ZKWidgetExecPostWithArguments(ZKStringRef message, ZKProperListRef arguments);
ZK_EXPORT void ZKWidgetExecPost(ZKStringRef message);
ZK_EXPORT void ZKWidgetGetMyName(ZKStringRef* result);
ZK_EXPORT void ZKWidgetGetMyBounds(ZKValueRef* result);
ZK_EXPORT void ZKWidgetGetMyRectangle(ZKValueRef* result);
ZK_EXPORT void ZKWidgetGetMyWidth(double* result);
ZK_EXPORT void ZKWidgetGetMyHeight(double* result);
ZK_EXPORT void ZKWidgetGetMyEnabled(bool* result);
ZK_EXPORT void ZKWidgetGetMyDisabled(bool* result);
ZK_EXPORT void ZKWidgetGetMyFont(ZKValueRef* result);
ZK_EXPORT void ZKWidgetGetMyPaint(int32_t slot, ZKValueRef* result);
ZK_EXPORT void ZKWidgetEvalMyChildren(ZKProperListRef* result);
ZK_EXPORT void ZKWidgetEvalTheTarget(ZKValueRef* result);
ZK_EXPORT void ZKWidgetGetMousePosition(bool now, ZKValueRef* result);
ZK_EXPORT void ZKWidgetGetClickPosition(bool now, ZKValueRef* result);
// The event manager keeps the button and the click count as uint32_t; here they cross as int32_t.
ZK_EXPORT void ZKWidgetGetClickButton(bool now, int32_t* result);
ZK_EXPORT void ZKWidgetGetClickCount(bool now, int32_t* result);
ZK_EXPORT void ZKWidgetGetMouseButtonState();
// The test and its negation are separate functions, so a change to one has to be matched in the
// other.
ZK_EXPORT void ZKWidgetEvalIsPointWithinRect(ZKValueRef point, ZKValueRef rectangle, bool* result);
ZK_EXPORT void ZKWidgetEvalIsPointNotWithinRect(ZKValueRef point, ZKValueRef rectangle, bool* result);
ZK_EXPORT void ZKWidgetEvalANewWidget(ZKStringRef kind, ZKValueRef* result);
// A widget can be placed in three ways: with a choice of the bottom, with no choice, or above or
// below another widget, where the flag comes before the widget it refers to.
ZK_EXPORT void ZKWidgetExecPlaceWidgetAt(ZKValueRef child, bool atBottom);
ZK_EXPORT void ZKWidgetExecPlaceWidget(ZKValueRef child);
ZK_EXPORT void ZKWidgetExecPlaceWidgetRelative(ZKValueRef child, bool below, ZKValueRef other);
ZK_EXPORT void ZKWidgetExecUnplaceWidget(ZKValueRef child);
ZK_EXPORT void ZKWidgetGetPropertyOfWidget(ZKStringRef property, ZKValueRef widget, ZKValueRef* result);
// Setters take the new value first and the widget last. Value and widget have the same type here,
// so the compiler accepts them in the wrong order; the rectangle, location and annotation setters
// share this trap.
ZK_EXPORT void ZKWidgetSetPropertyOfWidget(ZKValueRef value, ZKStringRef property, ZKValueRef widget);
ZK_EXPORT void ZKWidgetGetRectangleOfWidget(ZKValueRef widget, ZKValueRef* result);
ZK_EXPORT void ZKWidgetSetRectangleOfWidget(ZKValueRef rectangle, ZKValueRef widget);
ZK_EXPORT void ZKWidgetGetWidthOfWidget(ZKValueRef widget, double* result);
ZK_EXPORT void ZKWidgetGetHeightOfWidget(ZKValueRef widget, double* result);
ZK_EXPORT void ZKWidgetSetWidthOfWidget(double width, ZKValueRef widget);
ZK_EXPORT void ZKWidgetSetHeightOfWidget(double height, ZKValueRef widget);
ZK_EXPORT void ZKWidgetGetLocationOfWidget(ZKValueRef widget, ZKValueRef* result);
ZK_EXPORT void ZKWidgetSetLocationOfWidget(ZKValueRef point, ZKValueRef widget);
ZK_EXPORT void ZKWidgetGetEnabledOfWidget(ZKValueRef widget, bool* result);
ZK_EXPORT void ZKWidgetGetDisabledOfWidget(ZKValueRef widget, bool* result);
// This and the next setter take opposite flags for the same condition: disabled as true
// corresponds to enabled as false.
ZK_EXPORT void ZKWidgetSetDisabledOfWidget(bool disabled, ZKValueRef widget);
ZK_EXPORT void ZKWidgetSetEnabledOfWidget(bool enabled, ZKValueRef widget);
ZK_EXPORT void ZKWidgetGetAnnotationOfWidget(ZKStringRef name, ZKValueRef widget, ZKValueRef* result);
ZK_EXPORT void ZKWidgetSetAnnotationOfWidget(ZKValueRef value, ZKStringRef name, ZKValueRef widget);
// The form with properties takes an array as well; the one after it takes only the kind and the
// location.
ZK_EXPORT ZKValueRef ZKWidgetExecPopupAtLocationWithProperties(ZKStringRef kind, ZKValueRef location,
                                                               ZKArrayRef properties);
ZK_EXPORT ZKValueRef ZKWidgetExecPopupAtLocation(ZKStringRef kind, ZKValueRef location);
// Unlike the two widget popups, a menu answers with a string.
ZK_EXPORT ZKStringRef ZKWidgetExecPopupMenuAtLocation(ZKStringRef menu, ZKValueRef location);
ZK_EXPORT void ZKWidgetEvalIsPopup(bool* result);
// Here the result is an input, the value with which the popup closes, not a place to write an
// answer.
ZK_EXPORT void ZKWidgetExecClosePopupWithResult(ZKValueRef result);
ZK_EXPORT void ZKWidgetExecClosePopup();
// Native layers, views and displays cross as untyped pointers, which keeps platform headers out of
// this one; the compiler therefore cannot tell one kind from another.
ZK_EXPORT void ZKWidgetGetNativeLayerOfWidget(ZKValueRef widget, void** result);
ZK_EXPORT void ZKWidgetGetMyNativeLayer(void** result);
ZK_EXPORT void ZKWidgetSetNativeLayerOfWidget(void* view, ZKValueRef widget);
ZK_EXPORT void ZKWidgetSetMyNativeLayer(void* view);
ZK_EXPORT void ZKWidgetGetNativeLayerCanRenderToContext(ZKValueRef widget, bool* result);
ZK_EXPORT void ZKWidgetGetMyNativeLayerCanRenderToContext(bool* result);
ZK_EXPORT void ZKWidgetSetNativeLayerCanRenderToContext(bool flag, ZKValueRef widget);
ZK_EXPORT void ZKWidgetSetMyNativeLayerCanRenderToContext(bool flag);
ZK_EXPORT void ZKWidgetGetStackNativeViewOfWidget(ZKValueRef widget, void** result);
ZK_EXPORT void ZKWidgetGetMyStackNativeView(void** result);
ZK_EXPORT void ZKWidgetGetStackNativeDisplayOfWidget(ZKValueRef widget, void** result);
ZK_EXPORT void ZKWidgetGetMyStackNativeDisplay(void** result);

// The widget type and the library's error types, set while the library runs; borrowed.
ZK_EXPORT ZKTypeInfoRef kZKWidgetTypeInfo;
// Each error type is a variable of its own, so code that raises one names it directly.
ZK_EXPORT ZKTypeInfoRef kZKWidgetNoCurrentWidgetErrorTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKWidgetSizeFormatErrorTypeInfo;
// The type of widget values, as module images bind it.
ZK_EXPORT ZKTypeInfoRef ZKWidgetTypeInfo();

// Not exported, unlike the functions above: these two are for the program's own C++ code and not
// for binding by name. The start can fail and says so in its answer; the end cannot.
bool ZKWidgetModuleInitialize();
void ZKWidgetModuleFinalize();
