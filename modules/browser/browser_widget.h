// "com.vexel.widget.browser": a widget that shows a web page. Its script sets `url` or `htmlText`, names the page's
// JavaScript handlers in `javaScriptHandlers`, runs JavaScript with `do … in widget`, whose value goes into the
// result, and hears what the page loads and calls as messages. Without a display it paints that it cannot show a page.
#pragma once

#include "foundation/base.h"
#include "script/stdlib/startup.h"

#include <cstdint>

extern const ZKBuiltinModuleEntry kZKBrowserWidgetModuleEntry;

// The native half of the widget's handlers. `state` is the widget's record, which Create makes and Destroy frees;
// a property is a ZKBrowserProperty.
ZK_EXPORT void ZKBrowserWidgetCreate(void** state);
ZK_EXPORT void ZKBrowserWidgetDestroy(void* state);
ZK_EXPORT void ZKBrowserWidgetOpen(void* state);
ZK_EXPORT void ZKBrowserWidgetClose(void* state);
ZK_EXPORT void ZKBrowserWidgetPaint(void* state);
ZK_EXPORT void ZKBrowserWidgetDo(void* state, ZKStringRef script);
ZK_EXPORT void ZKBrowserWidgetGo(void* state, bool forward);
ZK_EXPORT ZKStringRef ZKBrowserWidgetGetProperty(void* state, int32_t property);
ZK_EXPORT void ZKBrowserWidgetSetProperty(void* state, int32_t property, ZKStringRef value);
ZK_EXPORT void ZKBrowserWidgetSave(void* state, ZKArrayRef* result);
ZK_EXPORT void ZKBrowserWidgetLoad(void* state, ZKArrayRef saved);
