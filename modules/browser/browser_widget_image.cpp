// The module image of "com.vexel.widget.browser": each handler fetches the widget's record and hands it, with its own
// parameters, to the native function that does the work.
#include "modules/browser/browser_library.h"
#include "modules/browser/browser_widget.h"
#include "script/builder/assembler.h"

#include <optional>
#include <vector>

namespace {

using Mode = ZKScriptParameterMode;

// Assembles the script module in memory. native() declares a private foreign handler bound to a C
// function, forward() wraps one in an exported handler that scripts can call, and events() and
// properties() list what is wrapped. The uint32_t values are indices that m_module hands out, so
// they mean something to this assembler alone, and a function has to be declared before a handler
// can forward to it.
class WidgetImage {
public:
    // Members are initialised in the order of their declaration, whatever the order written here.
    // m_module has to stay declared first, the two dependencies before the types imported from
    // them, and m_any before m_state, whose type is built from it.
    WidgetImage()
        : m_module(ZKScriptModuleKind::Widget, "com.vexel.widget.browser"),
          m_builtin(m_module.dependency("__builtin__")), m_foreign(m_module.dependency("com.vexel.foreign")),
          m_nothing(m_module.importType(m_builtin, "undefined")), m_any(m_module.importType(m_builtin, "any")),
          m_string(m_module.importType(m_builtin, "string")), m_array(m_module.importType(m_builtin, "array")),
          m_pointer(m_module.importType(m_foreign, "Pointer")), m_int32(m_module.importType(m_foreign, "Int32")),
          m_bool(m_module.importType(m_foreign, "CBool")),
          m_state(m_module.variable("mState", m_module.optional(m_any), ZKScriptVisibility::Private))
    {}

    // The binding string does double duty as the handler's name inside the module and as the
    // symbol it is bound to. The caller lists the parameters after the record only.
    uint32_t native(const char* binding, uint32_t returnType, std::initializer_list<ZKScriptAssembler::Parameter> rest)
    {
        // The record goes first as a plain In pointer, which is why the function that makes the
        // record cannot be declared through here.
        std::vector<ZKScriptAssembler::Parameter> parameters = {{Mode::In, "State", m_pointer}};
        parameters.insert(parameters.end(), rest.begin(), rest.end());
        return m_module.foreignHandler(binding, m_module.foreignHandlerType(returnType, parameters), binding,
                                       ZKScriptVisibility::Private);
    }

    // What a forwarding handler adds: a property number before the parameters, a boolean constant after them, and the
    // type of what it answers.
    struct Extras {
        // Goes into the second argument, directly after the record, where the native getter and
        // setter expect it.
        std::optional<int32_t> property;
        // When absent the handler is typed as returning nothing, and the native call's result is
        // dropped.
        std::optional<uint32_t> returnType;
        // Optional so that an argument of false can be told from no argument at all.
        std::optional<bool> lastArgument;
    };

    // A handler of these parameters that calls the native function with the record, the parameters and the extras; it
    // answers what the function answers when it has a return type.
    uint32_t forward(const char* name, uint32_t function,
                     std::initializer_list<ZKScriptAssembler::Parameter> parameters, Extras extras = {})
    {
        // The extras stay out of the signature, so a script sees just the listed parameters.
        // Property and flag share the local tExtra, so a call may set one of them but not both:
        // the second constant would replace the first before the invoke.
        const auto [property, returnType, flag] = extras;
        const uint32_t signature = m_module.handlerType(returnType.value_or(m_nothing), parameters);
        const uint32_t handler = m_module.beginHandler(name, signature, ZKScriptVisibility::Exported);
        const uint32_t state = m_module.local("tState", m_module.optional(m_any));
        const uint32_t result = m_module.local("tResult", m_module.optional(m_any));
        const uint32_t extra = m_module.local("tExtra", m_module.optional(m_any));
        // An argument is a register number. Parameters take the numbers from 0 in their order, and
        // locals are known by what local() returned. SetUrl starts as {state, 0} and becomes
        // {state, extra, 0}, which lines up with State, Property and Value.
        std::vector<uint32_t> arguments = {state};
        for (uint32_t index = 0; index < parameters.size(); ++index)
            arguments.push_back(index);
        // The record is read from the module variable at each call, so a handler works with
        // whatever OnCreate stored.
        m_module.fetch(state, m_state);
        if (property) {
            m_module.assignConstant(extra, m_module.integer(*property));
            arguments.insert(arguments.begin() + 1, extra);
        }
        if (flag) {
            m_module.assignConstant(extra, m_module.value(reinterpret_cast<ZKValueRef>(*flag ? kZKTrue : kZKFalse)));
            arguments.push_back(extra);
        }
        // An Out parameter is passed by its register too, so in OnSave the array that the native
        // function makes lands directly in the caller's rState.
        m_module.invoke(function, result, arguments);
        returnType ? m_module.ret(result) : m_module.ret();
        m_module.endHandler();
        return handler;
    }

    void events();
    void properties();
    bool finish(ZKDataRef& image) { return m_module.finish(image); }

private:
    ZKScriptAssembler m_module;
    uint32_t m_builtin;
    uint32_t m_foreign;
    uint32_t m_nothing;
    uint32_t m_any;
    uint32_t m_string;
    uint32_t m_array;
    uint32_t m_pointer;
    uint32_t m_int32;
    uint32_t m_bool;
    uint32_t m_state;
};

// Declares the handlers for the widget's events. OnCreate is written out by hand because its
// native function gives the record instead of taking it; the others go through forward().
void WidgetImage::events()
{
    // The record is made before anything else runs, and stored.
    const uint32_t create = m_module.foreignHandler(
        "ZKBrowserWidgetCreate",
        m_module.foreignHandlerType(m_nothing, {{Mode::Out, "State", m_module.optional(m_pointer)}}),
        "ZKBrowserWidgetCreate", ZKScriptVisibility::Private);
    m_module.beginHandler("OnCreate", m_module.handlerType(m_nothing, {}));
    const uint32_t state = m_module.local("tState", m_module.optional(m_any));
    const uint32_t scratch = m_module.local("tResult", m_module.optional(m_any));
    // State is an Out parameter, so the call fills the local, and the store that follows keeps it
    // in mState. Without that store the handlers made by forward() would fetch an empty variable.
    m_module.invoke(create, scratch, {state});
    m_module.store(state, m_state);
    m_module.ret();
    m_module.endHandler();

    forward("OnDestroy", native("ZKBrowserWidgetDestroy", m_nothing, {}), {});
    forward("OnOpen", native("ZKBrowserWidgetOpen", m_nothing, {}), {});
    forward("OnClose", native("ZKBrowserWidgetClose", m_nothing, {}), {});
    forward("OnPaint", native("ZKBrowserWidgetPaint", m_nothing, {}), {});
    forward("OnDo", native("ZKBrowserWidgetDo", m_nothing, {{Mode::In, "Script", m_string}}),
            {{Mode::In, "pScript", m_string}});
    // One native function serves both directions. The flag becomes its Forward argument: {state,
    // extra} with extra false for back and true for forward.
    const uint32_t go = native("ZKBrowserWidgetGo", m_nothing, {{Mode::In, "Forward", m_bool}});
    forward("OnGoBack", go, {}, {.lastArgument = false});
    forward("OnGoForward", go, {}, {.lastArgument = true});
    forward("OnSave", native("ZKBrowserWidgetSave", m_nothing, {{Mode::Out, "Result", m_module.optional(m_array)}}),
            {{Mode::Out, "rState", m_module.optional(m_array)}});
    forward("OnLoad", native("ZKBrowserWidgetLoad", m_nothing, {{Mode::In, "Saved", m_array}}),
            {{Mode::In, "pState", m_array}});
}

// All properties share one native getter and one setter, told apart by the number that each
// forwarding handler adds. A new property needs a row here and a number that the native side
// knows.
void WidgetImage::properties()
{
    const uint32_t getter = native("ZKBrowserWidgetGetProperty", m_string, {{Mode::In, "Property", m_int32}});
    const uint32_t setter = native("ZKBrowserWidgetSetProperty", m_nothing,
                                   {{Mode::In, "Property", m_int32}, {Mode::In, "Value", m_string}});
    // Launching an address is the same call as setting `url`, under another handler name.
    forward("OnLaunchUrl", setter, {{Mode::In, "pUrl", m_string}}, {.property = kZKBrowserPropertyUrl});
    struct Row {
        const char* name;
        const char* get;
        const char* set;
        int32_t property;
    };
    const Row rows[] = {
        {"url", "GetUrl", "SetUrl", kZKBrowserPropertyUrl},
        {"htmlText", "GetHtmlText", "SetHtmlText", kZKBrowserPropertyHtmlText},
        {"userAgent", "GetUserAgent", "SetUserAgent", kZKBrowserPropertyUserAgent},
        {"javaScriptHandlers", "GetJavaScriptHandlers", "SetJavaScriptHandlers", kZKBrowserPropertyJavaScriptHandlers},
    };
    for (const Row& row : rows) {
        const uint32_t get = forward(row.get, getter, {}, {.property = row.property, .returnType = m_string});
        const uint32_t set = forward(row.set, setter, {{Mode::In, "pValue", m_string}}, {.property = row.property});
        // The property refers to its accessors by index, so both handlers have to exist by now.
        m_module.property(row.name, get, set);
    }
}

bool buildBrowserWidget(ZKDataRef& image)
{
    // The results of the building steps are not looked at one by one; success or failure comes
    // from finish().
    WidgetImage module;
    module.events();
    module.properties();
    return module.finish(image);
}

} // namespace

// The name has to match the one that WidgetImage gives its assembler.
const ZKBuiltinModuleEntry kZKBrowserWidgetModuleEntry = {"com.vexel.widget.browser", buildBrowserWidget, nullptr,
                                                          nullptr};
