// The module image of "com.vexel.extensions.libbrowser".
#include "foundation/number.h"
#include "foundation/proper_list.h"
#include "foundation/string.h"
#include "modules/browser/browser_library.h"
#include "modules/browser/browser_module.h"
#include "modules/browser/browser_values.h"
#include "script/stdlib/module_table.h"

#include <initializer_list>

// The library's objects and callbacks cross as plain pointers.
#define ZK_BROWSER_POINTER(CType)                                                                                      \
    template <>                                                                                                        \
    struct ZKStdTypeOf<CType> {                                                                                        \
        static constexpr ZKStdType value = ZKStdType::Pointer;                                                         \
    }
// C++ wants an explicit specialisation declared before the first use that would instantiate the
// template, so these stand ahead of the tables that describe the functions. A further handle type
// in a signature below needs its own line here.
ZK_BROWSER_POINTER(ZKBrowserRef);
ZK_BROWSER_POINTER(ZKBrowserFactoryRef);
ZK_BROWSER_POINTER(ZKBrowserListRef);
ZK_BROWSER_POINTER(ZKBrowserDictionaryRef);
// This one is a function pointer, which scripts receive from ZKBrowserLibraryGetRunloopCallback as
// a bare pointer and cannot call as a handler.
ZK_BROWSER_POINTER(ZKBrowserRunloopCallback);
#undef ZK_BROWSER_POINTER

namespace {

// Library functions offered under their C names. Each text lists the parameters in the order of
// the C signature, with a mode and a name; a question mark lets the value be nothing, as for "in
// Display?", and an empty text means no parameters. Of the list and dictionary functions only the
// reading ones are here. The four functions that take callbacks are absent because a plain pointer
// type would not do for them; addCallbackSetters declares those.
const ZKStdForeign kFunctions[] = {
    ZK_STD_FOREIGN(ZKBrowserLibraryInitialize, ""),
    ZK_STD_FOREIGN(ZKBrowserLibraryFinalize, ""),
    ZK_STD_FOREIGN(ZKBrowserLibraryGetRunloopCallback, "out Callback, out Context?"),
    ZK_STD_FOREIGN(ZKBrowserFactoryGet, "in FactoryId?, out Factory"),
    ZK_STD_FOREIGN(ZKBrowserFactoryCreateBrowser, "in Factory, in Display?, in ParentView?, out Browser"),
    ZK_STD_FOREIGN(ZKBrowserRetain, "in Browser"),
    ZK_STD_FOREIGN(ZKBrowserRelease, "in Browser"),
    ZK_STD_FOREIGN(ZKBrowserGetNativeLayer, "in Browser"),
    ZK_STD_FOREIGN(ZKBrowserGetBoolProperty, "in Browser, in Property, out Value"),
    ZK_STD_FOREIGN(ZKBrowserSetBoolProperty, "in Browser, in Property, in Value"),
    ZK_STD_FOREIGN(ZKBrowserGetStringProperty, "in Browser, in Property, out Value"),
    ZK_STD_FOREIGN(ZKBrowserSetStringProperty, "in Browser, in Property, in Value"),
    ZK_STD_FOREIGN(ZKBrowserGoBack, "in Browser"),
    ZK_STD_FOREIGN(ZKBrowserGoForward, "in Browser"),
    ZK_STD_FOREIGN(ZKBrowserGoToURL, "in Browser, in URL"),
    ZK_STD_FOREIGN(ZKBrowserEvaluateJavaScript, "in Browser, in Script, out Result"),
    ZK_STD_FOREIGN(ZKBrowserListGetSize, "in List, out Size"),
    ZK_STD_FOREIGN(ZKBrowserListGetType, "in List, in Index, out Type"),
    ZK_STD_FOREIGN(ZKBrowserListGetBoolean, "in List, in Index, out Value"),
    ZK_STD_FOREIGN(ZKBrowserListGetInteger, "in List, in Index, out Value"),
    ZK_STD_FOREIGN(ZKBrowserListGetDouble, "in List, in Index, out Value"),
    ZK_STD_FOREIGN(ZKBrowserListGetUTF8String, "in List, in Index, out Value"),
    ZK_STD_FOREIGN(ZKBrowserListGetList, "in List, in Index, out Value"),
    ZK_STD_FOREIGN(ZKBrowserListGetDictionary, "in List, in Index, out Value"),
    ZK_STD_FOREIGN(ZKBrowserDictionaryGetKeys, "in Dictionary, out Keys, out Count"),
    ZK_STD_FOREIGN(ZKBrowserDictionaryGetKeyCount, "in Dictionary, out Count"),
    ZK_STD_FOREIGN(ZKBrowserDictionaryGetKey, "in Dictionary, in Index, out Key"),
    ZK_STD_FOREIGN(ZKBrowserDictionaryGetType, "in Dictionary, in Key, out Type"),
    ZK_STD_FOREIGN(ZKBrowserDictionaryGetBoolean, "in Dictionary, in Key, out Value"),
    ZK_STD_FOREIGN(ZKBrowserDictionaryGetInteger, "in Dictionary, in Key, out Value"),
    ZK_STD_FOREIGN(ZKBrowserDictionaryGetDouble, "in Dictionary, in Key, out Value"),
    ZK_STD_FOREIGN(ZKBrowserDictionaryGetUTF8String, "in Dictionary, in Key, out Value"),
    ZK_STD_FOREIGN(ZKBrowserDictionaryGetList, "in Dictionary, in Key, out Value"),
    ZK_STD_FOREIGN(ZKBrowserDictionaryGetDictionary, "in Dictionary, in Key, out Value"),
};

// The handlers of the module, each under its own name and bound to the native function that does its work.
struct NamedHandler {
    // The name that script code calls, which differs from that of the native function, as in
    // "libbrowserInit" for ZKBrowserModuleInit.
    const char* name;
    // The native function together with its parameters, in the same form as the entries of
    // kFunctions.
    ZKStdForeign function;
};

// The parameter texts follow the native signatures in order and number. browserGetProperty takes
// the optional form because its native function returns the value itself and gives null after
// throwing, while the handlers with a bool result pass theirs through an out parameter.
const NamedHandler kHandlers[] = {
    {"browserListToVXBList", ZK_STD_FOREIGN(ZKBrowserModuleListToList, "in pBrowserList, out rList")},
    {"browserDictionaryToVXBArray", ZK_STD_FOREIGN(ZKBrowserModuleDictionaryToArray, "in pBrowserDict, out rArray")},
    {"browserGetEnumProperty",
     ZK_STD_FOREIGN(ZKBrowserModuleGetEnumProperty, "in pBrowser, in pProperty, out rValue?")},
    {"browserGetProperty", ZK_STD_FOREIGN_OPTIONAL(ZKBrowserModuleGetProperty, "in pBrowser, in pProperty")},
    {"browserSetEnumProperty", ZK_STD_FOREIGN(ZKBrowserModuleSetEnumProperty, "in pBrowser, in pProperty, in pValue?")},
    {"browserSetProperty", ZK_STD_FOREIGN(ZKBrowserModuleSetProperty, "in pBrowser, in pProperty, in pValue?")},
    {"libbrowserInit", ZK_STD_FOREIGN(ZKBrowserModuleInit, "")},
};

// Pairs the name of a script constant with its number, for addConstants to walk through.
struct NamedNumber {
    const char* name;
    int32_t value;
};

// The numbers are taken from the enumerators themselves, so scripts see the values that the
// library was built with. A new enumerator still has to be added by hand, and where a map in
// addConstants covers its kind, there too.
const NamedNumber kConstants[] = {
    {"kZKBrowserValueTypeNone", kZKBrowserValueTypeNone},
    {"kZKBrowserValueTypeBoolean", kZKBrowserValueTypeBoolean},
    {"kZKBrowserValueTypeInteger", kZKBrowserValueTypeInteger},
    {"kZKBrowserValueTypeDouble", kZKBrowserValueTypeDouble},
    {"kZKBrowserValueTypeUTF8String", kZKBrowserValueTypeUTF8String},
    {"kZKBrowserValueTypeList", kZKBrowserValueTypeList},
    {"kZKBrowserValueTypeDictionary", kZKBrowserValueTypeDictionary},
    {"kZKBrowserPropertyVerticalScrollbarEnabled", kZKBrowserPropertyVerticalScrollbarEnabled},
    {"kZKBrowserPropertyHorizontalScrollbarEnabled", kZKBrowserPropertyHorizontalScrollbarEnabled},
    {"kZKBrowserPropertyAllowNewWindows", kZKBrowserPropertyAllowNewWindows},
    {"kZKBrowserPropertyEnableContextMenu", kZKBrowserPropertyEnableContextMenu},
    {"kZKBrowserPropertyUrl", kZKBrowserPropertyUrl},
    {"kZKBrowserPropertyHtmlText", kZKBrowserPropertyHtmlText},
    {"kZKBrowserPropertyUserAgent", kZKBrowserPropertyUserAgent},
    {"kZKBrowserPropertyJavaScriptHandlers", kZKBrowserPropertyJavaScriptHandlers},
    {"kZKBrowserRequestTypeNavigate", kZKBrowserRequestTypeNavigate},
    {"kZKBrowserRequestTypeDocumentLoad", kZKBrowserRequestTypeDocumentLoad},
    {"kZKBrowserRequestStateBegin", kZKBrowserRequestStateBegin},
    {"kZKBrowserRequestStateComplete", kZKBrowserRequestStateComplete},
    {"kZKBrowserRequestStateFailed", kZKBrowserRequestStateFailed},
    {"kZKBrowserRequestStateUnhandled", kZKBrowserRequestStateUnhandled},
};

// A constant list of texts, or of numbers.
uint32_t listConstant(ZKStdModule& module, std::initializer_list<const char*> texts)
{
    // The list is built up here and then given to the module, which answers with the index by
    // which module.constant refers to it. UINT32_MAX is returned in place of an index when the
    // list or one of its strings cannot be made.
    ZKRef<ZKProperListRef> list;
    if (!ZKProperListCreateMutable(list.out()))
        return UINT32_MAX;
    for (const char* text : texts) {
        ZKRef<ZKStringRef> string;
        // Each string is held by its own reference only for its turn of the loop; afterwards the
        // list has to keep it.
        if (!ZKStringCreateWithCString(text, string.out()) ||
            !ZKProperListPushElementOntoBack(list, reinterpret_cast<ZKValueRef>(string.get())))
            return UINT32_MAX;
    }
    return module.value(reinterpret_cast<ZKValueRef>(list.get()));
}

// The same as listConstant for integers, with UINT32_MAX again standing for failure. The numbers
// are made as integers, not as the reals that numberValue produces for converted browser values.
uint32_t numbersConstant(ZKStdModule& module, std::initializer_list<int32_t> numbers)
{
    ZKRef<ZKProperListRef> list;
    if (!ZKProperListCreateMutable(list.out()))
        return UINT32_MAX;
    for (int32_t number : numbers) {
        ZKRef<ZKNumberRef> value;
        if (!ZKNumberCreateWithInteger(number, value.out()) ||
            !ZKProperListPushElementOntoBack(list, reinterpret_cast<ZKValueRef>(value.get())))
            return UINT32_MAX;
    }
    return module.value(reinterpret_cast<ZKValueRef>(list.get()));
}

// The types of the callbacks that builder-language code hands to the library.
struct CallbackTypes {
    // Like the three after it, an index into the module's types, valid only for the ZKStdModule
    // that addTypes was given.
    uint32_t wait;
    uint32_t breakWait;
    uint32_t request;
    uint32_t javaScript;
};

// Declares the public type names and returns the callback types, which are needed again for the
// parameters of the setters. It has to run before addCallbackSetters, as those indices do not
// exist earlier.
CallbackTypes addTypes(ZKStdModule& module)
{
    using Type = ZKStdType;
    using enum ZKScriptParameterMode;
    // The four object types are separate names over one plain pointer type, so the names document
    // a parameter but do not tell a list from a dictionary at run time.
    for (const char* name : {"ZKBrowserFactoryRef", "ZKBrowserRef", "ZKBrowserListRef", "ZKBrowserDictionaryRef"})
        module.typeDefinition(name, module.type(Type::Pointer));
    // The enumerations cross as 32-bit integers, matching the int32_t parameters for types and
    // properties in the native functions.
    for (const char* name :
         {"ZKBrowserProperty", "ZKBrowserValueType", "ZKBrowserRequestType", "ZKBrowserRequestState"})
        module.typeDefinition(name, module.type(Type::Int32));
    // These indices are used in both callback signatures below, so they are asked for once.
    const uint32_t pointer = module.type(Type::Pointer);
    const uint32_t int32 = module.type(Type::Int32);
    const uint32_t text = module.type(Type::UTF8String);
    CallbackTypes callbacks{};
    // typeDefinition gives the name to the handler type, and definedType then makes a type that
    // refers to that definition. The setters thus show the named type and not a bare signature.
    // This wait function returns a C bool, as waitForTheEngine does on the native side.
    callbacks.wait = module.definedType(
        module.typeDefinition("ZKBrowserWaitFunction", module.foreignHandlerType(module.type(Type::CBool), {})));
    // Takes nothing and returns nothing, in the same shape as breakTheEnginesWait.
    callbacks.breakWait = module.definedType(
        module.typeDefinition("ZKBrowserBreakWaitFunction", module.foreignHandlerType(module.type(Type::Nothing), {})));
    // The parameters describe a C function that the library calls, so their order and types must
    // agree with the library's callback exactly; a difference would not be noticed when compiling
    // but would garble the arguments at run time. The context may be nothing, as may the error
    // text, while the URL is declared as always present.
    callbacks.request = module.definedType(module.typeDefinition(
        "ZKBrowserRequestCallback",
        module.foreignHandlerType(module.type(Type::Nothing),
                                  {{In, "context", module.optional(module.type(Type::Pointer))},
                                   {In, "browser", pointer},
                                   {In, "type", int32},
                                   {In, "state", int32},
                                   {In, "frame", module.type(Type::CBool)},
                                   {In, "URL", text},
                                   {In, "error", module.optional(module.type(Type::UTF8String))}})));
    // The parameters of the JavaScript call arrive as a plain pointer, so a script has to convert
    // them itself before it can use them as values of its own.
    callbacks.javaScript = module.definedType(
        module.typeDefinition("ZKBrowserJavaScriptCallback",
                              module.foreignHandlerType(module.type(Type::Nothing),
                                                        {{In, "context", module.optional(module.type(Type::Pointer))},
                                                         {In, "browser", pointer},
                                                         {In, "handler", text},
                                                         {In, "parameters", pointer}})));
    return callbacks;
}

// The functions that take callbacks are declared with the callbacks' types, so that a builder-language handler handed
// to one reaches the library as a C function that calls it.
void addCallbackSetters(ZKStdModule& module, const CallbackTypes& callbacks)
{
    using Type = ZKStdType;
    using enum ZKScriptParameterMode;
    // These types are asked for again from the same module; only the callback types have to come
    // from addTypes.
    const uint32_t nothing = module.type(Type::Nothing);
    const uint32_t flag = module.type(Type::CBool);
    const uint32_t browser = module.type(Type::Pointer);
    const uint32_t context = module.optional(module.type(Type::Pointer));
    // The name is used twice, once for the handler that scripts see and once for the native
    // function it is bound to, so the two are the same for all four setters.
    const auto add = [&](const char* name, uint32_t returnType,
                         std::initializer_list<ZKScriptAssembler::Parameter> parameters) {
        module.foreignHandler(name, module.foreignHandlerType(returnType, parameters), name);
    };
    // The callback is optional in each setter, which lets a script pass nothing in its place.
    add("ZKBrowserLibrarySetWaitFunction", nothing, {{In, "Function", module.optional(callbacks.wait)}});
    add("ZKBrowserLibrarySetBreakWaitFunction", nothing, {{In, "Function", module.optional(callbacks.breakWait)}});
    // Returns a flag, unlike the two library-wide setters above, and takes the context that the
    // callback later receives as its first argument.
    add("ZKBrowserSetRequestHandler", flag,
        {{In, "Browser", browser}, {In, "Callback", module.optional(callbacks.request)}, {In, "Context", context}});
    add("ZKBrowserSetJavaScriptHandler", flag,
        {{In, "Browser", browser}, {In, "Callback", module.optional(callbacks.javaScript)}, {In, "Context", context}});
}

void addConstants(ZKStdModule& module)
{
    // The plain numbers come first, one constant for each entry; the lists after them cannot use
    // kConstants, since they hold texts or several numbers.
    for (const NamedNumber& constant : kConstants)
        module.constant(constant.name, module.integer(constant.value));
    // Repeats kPropertyNames in the same order. The two must change together, because a name's
    // place gives the property's number in both: "userAgent" stands seventh, at offset 6.
    module.constant("kZKBrowserPropertyMap",
                    listConstant(module, {"verticalScrollbarEnabled", "horizontalScrollbarEnabled", "allowNewWindows",
                                          "enableContextMenu", "url", "htmlText", "userAgent", "javaScriptHandlers"}));
    // The names follow the order in which kConstants lists the request types, and the next map
    // does the same for the states, from "begin" to "unhandled".
    module.constant("kZKBrowserRequestTypeMap", listConstant(module, {"navigate", "documentLoad"}));
    module.constant("kZKBrowserRequestStateMap", listConstant(module, {"begin", "complete", "failed", "unhandled"}));
    // The script-side twins of kStringProperties and kBoolProperties, with the same members. They
    // are private, so code that uses the module does not see them.
    module.constant("kStringProps",
                    numbersConstant(module, {kZKBrowserPropertyUrl, kZKBrowserPropertyHtmlText,
                                             kZKBrowserPropertyUserAgent, kZKBrowserPropertyJavaScriptHandlers}),
                    ZKScriptVisibility::Private);
    module.constant("kBoolProps",
                    numbersConstant(module, {kZKBrowserPropertyVerticalScrollbarEnabled,
                                             kZKBrowserPropertyHorizontalScrollbarEnabled,
                                             kZKBrowserPropertyAllowNewWindows, kZKBrowserPropertyEnableContextMenu}),
                    ZKScriptVisibility::Private);
}

// Builds the whole image in one pass: types, constants, plain functions, callback setters and last
// the named handlers. On success `image` receives the finished module.
bool buildBrowser(ZKDataRef& image)
{
    // The library names the standard modules that its handlers were compiled against, so that making it usable makes
    // them usable too.
    ZKStdModule module("com.vexel.extensions.libbrowser",
                       {"com.vexel.foreign", "__builtin__", "com.vexel.engine", "com.vexel.list", "com.vexel.logic",
                        "com.vexel.arithmetic", "com.vexel.binary", "com.vexel.string", "com.vexel.type",
                        "com.vexel.array", "com.vexel.byte", "com.vexel.char", "com.vexel.codeunit"});
    // Comes before addCallbackSetters, which needs the indices it returns.
    const CallbackTypes callbacks = addTypes(module);
    addConstants(module);
    module.add(kFunctions);
    addCallbackSetters(module, callbacks);
    // Here the script name is given separately; kFunctions above needs none, as its entries keep
    // the name of the C function.
    for (const NamedHandler& handler : kHandlers)
        module.add(handler.function, handler.name);
    // The result of the whole build is decided here, since none of the steps before is tested.
    return module.finish(image);
}

} // namespace

// The fields go by position: the module's name, the builder of its image, then the routines that
// start and finish the native half. The name must be the same text that buildBrowser gives to
// ZKStdModule.
const ZKBuiltinModuleEntry kZKBrowserModuleEntry = {"com.vexel.extensions.libbrowser", buildBrowser,
                                                    ZKBrowserModuleInitialize, ZKBrowserModuleFinalize};
