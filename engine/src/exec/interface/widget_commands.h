// The commands that reach a widget's module: going back and forth, launching a URL, running script text, and popping
// a widget up at a point.
#pragma once

#include "foundation/ref.h"
#include "support/geometry.h"

#include <optional>

class ZKExecutionContext;
class ZKWidget;

// Each calls the widget's handler of that name ("OnGoBack", "OnGoForward", "OnLaunchUrl", "OnDo") with its
// arguments; an unbound widget, a missing handler or a failing one changes nothing here.
void ZKInterfaceExecGoBackInWidget(ZKExecutionContext& context, ZKWidget& widget);
void ZKInterfaceExecGoForwardInWidget(ZKExecutionContext& context, ZKWidget& widget);
void ZKInterfaceExecLaunchUrlInWidget(ZKExecutionContext& context, ZKStringRef url, ZKWidget& widget);
void ZKInterfaceExecDoInWidget(ZKExecutionContext& context, ZKStringRef script, ZKWidget& widget);

// Shows a widget of the kind at the point (the mouse when none) until it closes. Its result goes into "it"; with
// none, "it" is emptied and the result is "Cancel".
// Pops a menu of the lines of the text up at the point of the current card (the mouse when none) and waits until it
// closes. True with the line that was chosen; false when none was.
bool ZKWidgetPopupMenu(ZKStringRef menu, std::optional<ZKPoint> at, ZKRef<ZKStringRef>& chosen);

void ZKInterfaceExecPopupWidget(ZKExecutionContext& context, ZKNameRef kind, std::optional<ZKPoint> at,
                                ZKArrayRef properties);
