// The module image of "com.vexel.widget".
#include "modules/widget/widget_functions.h"
#include "modules/widget/widget_library.h"
#include "script/stdlib/module_table.h"

namespace {

// Every row pairs a C++ function with its parameters in the order in which the function declares
// them, so a change to either must be made in both. "in" marks a value passed to the function and
// "out" a place for its answer; an empty string means no parameters. A question mark is for a
// value that may be missing, such as the font that ZKWidgetGetMyFont leaves unset for a child. The
// rows marked OPTIONAL are the functions that return their result directly, the sends and the
// popups, and each of them can return null.
const ZKStdForeign kFunctions[] = {
    ZK_STD_FOREIGN(ZKWidgetExecRedrawAll, ""),
    ZK_STD_FOREIGN(ZKWidgetExecScheduleTimerIn, "in Time"),
    ZK_STD_FOREIGN(ZKWidgetExecCancelTimer, ""),
    ZK_STD_FOREIGN(ZKWidgetEvalInEditMode, "out InEditMode"),
    ZK_STD_FOREIGN(ZKWidgetGetMyScriptObject, "out Object"),
    ZK_STD_FOREIGN_OPTIONAL(ZKWidgetExecSend, "in IsFunction, in Message"),
    ZK_STD_FOREIGN_OPTIONAL(ZKWidgetExecSendWithArguments, "in IsFunction, in Message, in Arguments"),
    ZK_STD_FOREIGN(ZKWidgetExecPost, "in Message"),
    ZK_STD_FOREIGN(ZKWidgetExecPostWithArguments, "in Message, in Arguments"),
    ZK_STD_FOREIGN(ZKWidgetGetMyName, "out Name"),
    ZK_STD_FOREIGN(ZKWidgetGetMyBounds, "out Bounds"),
    ZK_STD_FOREIGN(ZKWidgetGetMyRectangle, "out Rectangle"),
    ZK_STD_FOREIGN(ZKWidgetGetMyWidth, "out Width"),
    ZK_STD_FOREIGN(ZKWidgetGetMyHeight, "out Height"),
    ZK_STD_FOREIGN(ZKWidgetGetMyEnabled, "out Enabled"),
    ZK_STD_FOREIGN(ZKWidgetGetMyDisabled, "out Disabled"),
    ZK_STD_FOREIGN(ZKWidgetGetMyFont, "out Font?"),
    ZK_STD_FOREIGN(ZKWidgetGetMyPaint, "in PaintType, out Paint"),
    ZK_STD_FOREIGN(ZKWidgetEvalMyChildren, "out Children"),
    ZK_STD_FOREIGN(ZKWidgetEvalTheTarget, "out Target?"),
    ZK_STD_FOREIGN(ZKWidgetGetMousePosition, "in Current, out Position"),
    ZK_STD_FOREIGN(ZKWidgetGetClickPosition, "in Current, out Position"),
    ZK_STD_FOREIGN(ZKWidgetGetClickButton, "in Current, out Button"),
    ZK_STD_FOREIGN(ZKWidgetGetClickCount, "in Current, out Count"),
    ZK_STD_FOREIGN(ZKWidgetGetMouseButtonState, ""),
    ZK_STD_FOREIGN(ZKWidgetEvalIsPointWithinRect, "in Point, in Rectangle, out Within"),
    ZK_STD_FOREIGN(ZKWidgetEvalIsPointNotWithinRect, "in Point, in Rectangle, out NotWithin"),
    ZK_STD_FOREIGN(ZKWidgetEvalANewWidget, "in Kind, out Widget"),
    ZK_STD_FOREIGN(ZKWidgetExecPlaceWidget, "in Widget"),
    ZK_STD_FOREIGN(ZKWidgetExecPlaceWidgetAt, "in Child, in AtBottom"),
    ZK_STD_FOREIGN(ZKWidgetExecPlaceWidgetRelative, "in Child, in IsBelow, in OtherChild"),
    ZK_STD_FOREIGN(ZKWidgetExecUnplaceWidget, "in Widget"),
    ZK_STD_FOREIGN(ZKWidgetGetPropertyOfWidget, "in Property, in Widget, out Value?"),
    ZK_STD_FOREIGN(ZKWidgetSetPropertyOfWidget, "in Value?, in Property, in Widget"),
    ZK_STD_FOREIGN(ZKWidgetGetRectangleOfWidget, "in Widget, out Rectangle"),
    ZK_STD_FOREIGN(ZKWidgetSetRectangleOfWidget, "in Rectangle, in Widget"),
    ZK_STD_FOREIGN(ZKWidgetGetWidthOfWidget, "in Widget, out Width"),
    ZK_STD_FOREIGN(ZKWidgetGetHeightOfWidget, "in Widget, out Height"),
    ZK_STD_FOREIGN(ZKWidgetSetWidthOfWidget, "in Width, in Widget"),
    ZK_STD_FOREIGN(ZKWidgetSetHeightOfWidget, "in Height, in Widget"),
    ZK_STD_FOREIGN(ZKWidgetGetLocationOfWidget, "in Widget, out Location"),
    ZK_STD_FOREIGN(ZKWidgetSetLocationOfWidget, "in Location, in Widget"),
    ZK_STD_FOREIGN(ZKWidgetGetEnabledOfWidget, "in Widget, out Enabled"),
    ZK_STD_FOREIGN(ZKWidgetGetDisabledOfWidget, "in Widget, out Disabled"),
    ZK_STD_FOREIGN(ZKWidgetSetEnabledOfWidget, "in Enabled, in Widget"),
    ZK_STD_FOREIGN(ZKWidgetSetDisabledOfWidget, "in Disabled, in Widget"),
    ZK_STD_FOREIGN(ZKWidgetGetAnnotationOfWidget, "in Name, in Widget, out Value?"),
    ZK_STD_FOREIGN(ZKWidgetSetAnnotationOfWidget, "in Value?, in Name, in Widget"),
    ZK_STD_FOREIGN(ZKWidgetGetNativeLayerOfWidget, "in Widget, out Layer"),
    ZK_STD_FOREIGN(ZKWidgetGetMyNativeLayer, "out Layer"),
    ZK_STD_FOREIGN(ZKWidgetSetNativeLayerOfWidget, "in Layer, in Widget"),
    ZK_STD_FOREIGN(ZKWidgetSetMyNativeLayer, "in Layer"),
    ZK_STD_FOREIGN(ZKWidgetGetNativeLayerCanRenderToContext, "in Widget, out CanRender?"),
    ZK_STD_FOREIGN(ZKWidgetGetMyNativeLayerCanRenderToContext, "out CanRender?"),
    ZK_STD_FOREIGN(ZKWidgetSetNativeLayerCanRenderToContext, "in CanRender, in Widget"),
    ZK_STD_FOREIGN(ZKWidgetSetMyNativeLayerCanRenderToContext, "in CanRender"),
    ZK_STD_FOREIGN(ZKWidgetGetStackNativeViewOfWidget, "in Widget, out View"),
    ZK_STD_FOREIGN(ZKWidgetGetMyStackNativeView, "out View"),
    ZK_STD_FOREIGN(ZKWidgetGetStackNativeDisplayOfWidget, "in Widget, out Display"),
    ZK_STD_FOREIGN(ZKWidgetGetMyStackNativeDisplay, "out Display"),
    ZK_STD_FOREIGN_OPTIONAL(ZKWidgetExecPopupAtLocation, "in Kind, in Location"),
    ZK_STD_FOREIGN_OPTIONAL(ZKWidgetExecPopupAtLocationWithProperties, "in Kind, in Location, in Properties"),
    ZK_STD_FOREIGN_OPTIONAL(ZKWidgetExecPopupMenuAtLocation, "in Menu, in Location?"),
    ZK_STD_FOREIGN(ZKWidgetEvalIsPopup, "out IsPopup"),
    ZK_STD_FOREIGN(ZKWidgetExecClosePopupWithResult, "in Result?"),
    ZK_STD_FOREIGN(ZKWidgetExecClosePopup, ""),
};

// Describes the module to ZKStdModule piece by piece and lets finish produce the image. No widget
// is touched here; the type infos and errors are made separately by ZKWidgetModuleInitialize.
bool buildWidget(ZKDataRef& image)
{
    // The name must agree with the one in the registry entry at the end. The list after it names
    // the modules that this one builds on: the functions hand out canvas points, rectangles and
    // paints, and the engine's script objects.
    ZKStdModule module("com.vexel.widget",
                       {"com.vexel.foreign", "__builtin__", "com.vexel.engine", "com.vexel.canvas"});
    module.add(kFunctions);
    // Scripts know the type as "Widget". The string names the function behind it, the same one
    // from which publish takes kZKWidgetTypeInfo.
    module.typeDefinition("Widget", module.foreignType("ZKWidgetTypeInfo"));
    // Declared by the module and not provided by the program: a call fails when it binds.
    using Type = ZKStdType;
    // With no function to refer to, each of these rows spells out its types by hand: first what
    // the call returns, then one type for each parameter of the signature. Here that is nothing
    // returned and a list for Keys.
    module.addAbsent({"ZKWidgetGetModifierKeys", "out Keys", Type::Nothing, {Type::List}});
    module.addAbsent({"ZKWidgetSnapshotWidget", "in Widget, out Image", Type::Nothing, {Type::Any, Type::Any}});
    // Three parameters need three types in the same order: any value for Widget, a list for Size,
    // any value for Image.
    module.addAbsent({"ZKWidgetSnapshotWidgetAtSizeAsList",
                      "in Widget, in Size, out Image",
                      Type::Nothing,
                      {Type::Any, Type::List, Type::Any}});
    module.addAbsent({"ZKWidgetGetFontOfWidget", "in Widget, out Font", Type::Nothing, {Type::Any, Type::Any}});
    // The new value comes before the widget, as in the other setters that take a widget.
    module.addAbsent({"ZKWidgetSetFontOfWidget", "in Font, in Widget", Type::Nothing, {Type::Any, Type::Any}});
    // Comes after every add, since the image is made from what the module holds by then. Its
    // result is the builder's own success or failure.
    return module.finish(image);
}

} // namespace

// Ties the builder to the two functions that run the module's life: what ZKWidgetModuleInitialize
// creates, ZKWidgetModuleFinalize releases, so a new reference added to the one needs its release
// in the other.
const ZKBuiltinModuleEntry kZKWidgetModuleEntry = {"com.vexel.widget", buildWidget, ZKWidgetModuleInitialize,
                                                   ZKWidgetModuleFinalize};
