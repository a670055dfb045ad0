// Foreign handlers: the grammar of binding strings, what a failed binding does, errors raised by the called function,
// and the limits of secure mode.
#include "foundation/number.h"
#include "tests/script/script_support.h"

using namespace script_support;
using enum ZKScriptParameterMode;

// Exported so that a binding string can find the function by name in the running program; the same
// holds for the other exported functions here.
ZK_EXPORT int32_t ZKScriptTestSeven()
{
    return 7;
}

// Raises an error and still returns a usable number, so a caller that looked only at the result
// would take the call for a success.
ZK_EXPORT ZKNumberRef ZKScriptTestFailWithResult()
{
    ZKErrorThrowGeneric(ZKSTR("failed inside"));
    ZKNumberRef number = nullptr;
    ZKNumberCreateWithInteger(1, number);
    return number;
}

// Serves as the type function of a foreign type: the binding names this function, and what it
// returns is the type.
ZK_EXPORT ZKTypeInfoRef ZKScriptTestTypeInfo()
{
    return kZKNumberTypeInfo;
}

// The name of the module whose handler is making the foreign call.
ZK_EXPORT ZKValueRef ZKScriptTestCurrentModuleName()
{
    return ZKValueRetain(ZKScriptGetNameOfModule(ZKScriptGetCurrentModule()));
}

namespace {

// A library with one foreign handler of the binding, answering an int, and a handler that calls it.
ModulePtr callerOf(const char* binding, const char* returnTypeName = "int")
{
    // Each call gives its module a new name, so modules made from the same binding, or alive
    // together, do not clash.
    static int serial = 0;
    const std::string moduleName = "com.example.binding" + std::to_string(++serial);
    ZKScriptAssembler module(ZKScriptModuleKind::Library, moduleName);
    BuiltinTypes types(module);
    const uint32_t returned = module.importType(module.dependency("__builtin__"), returnTypeName);
    // The binding is only recorded here. A faulty one still gives a usable module, and its error
    // appears when "Call" runs.
    const uint32_t foreign = module.foreignHandler("Bound", module.foreignHandlerType(returned, {}), binding);
    module.beginHandler("Call", module.handlerType(types.any, {}));
    module.invoke(foreign, 0, {});
    module.ret(0);
    module.endHandler();
    // "Value" fetches the foreign handler as a value without calling it. Its return type is
    // optional because a function that cannot be bound yields null there.
    module.beginHandler("Value", module.handlerType(module.optional(types.any), {}));
    module.fetch(0, foreign);
    module.ret(0);
    module.endHandler();
    return usable(module);
}

// Runs a handler of the module: its result, or the error's message.
std::string run(ZKScriptModule* module, const char* handler = "Call")
{
    // The result is compared as its description, so an int, a number, a string and null can all be
    // checked against plain text.
    InstancePtr instance = instanceOf(module);
    ZKRef<ZKValueRef> result;
    if (!ZKScriptCallHandlerOfInstance(instance.get(), name(handler), nullptr, 0, result.out()))
        return "error: " + takeError();
    ZKRef<ZKStringRef> description;
    return ZKValueCopyDescription(result, description.out()) ? ZKStringToStdNative(description) : "?";
}

TEST(Foreign, BindingStringsNameTheFunction)
{
    // An outcome is either the description of the result or "error: " and the message. A "%s" in
    // it stands for the module's name, which is known only once callerOf has numbered the module.
    const struct {
        const char* binding;
        const char* outcome;
    } cases[] = {
        {"ZKScriptTestSeven", "7"},
        {"c:ZKScriptTestSeven", "7"},
        {">ZKScriptTestSeven", "7"},
        {"ZKScriptTestSeven!cdecl", "7"},
        {"ZKScriptTestSeven!SysV", "7"},
        {"ZKScriptTestSeven!weird", "error: unknown calling convention"},
        {"c:", "error: Unable to bind foreign handler %s.Bound"},
        {"c:Thing.ZKScriptTestSeven", "error: class not allowed in c binding string"},
        {"java:ZKScriptTestSeven", "error: java binding not supported on this platform"},
        {"cpp:ZKScriptTestSeven", "error: c++ binding not implemented yet"},
        {"objc:ZKScriptTestSeven", "error: objc binding not implemented yet"},
        {"!cdecl", "error: no function specified in binding string"},
        {"ZKScriptTestAbsent", "error: Unable to bind foreign handler %s.Bound"},
        {"libnothing-here.so>ZKScriptTestSeven", "error: unable to load foreign library"},
    };
    for (const auto& test : cases) {
        ModulePtr module = callerOf(test.binding);
        ASSERT_TRUE(module);
        std::string expected = test.outcome;
        if (const size_t at = expected.find("%s"); at != std::string::npos)
            expected.replace(at, 2, ZKStringToStdNative(ZKNameGetString(module->record.name)));
        EXPECT_EQ(run(module.get()), expected) << test.binding;
    }
}

TEST(Foreign, FunctionsThatCannotBeHadGiveNoHandlerValue)
{
    // Calling either of these fails with an error, but fetching them as values succeeds and gives
    // null.
    for (const char* binding : {"java:Anything", "ZKScriptTestAbsent"}) {
        ModulePtr module = callerOf(binding);
        EXPECT_EQ(run(module.get(), "Value"), "<null>") << binding;
    }
}

TEST(Foreign, AnErrorRaisedInsideFailsTheCall)
{
    // The return type is "number" to match the ZKNumberRef that the function returns, so the
    // raised error is the one thing that can fail the call.
    ModulePtr module = callerOf("ZKScriptTestFailWithResult", "number");
    EXPECT_EQ(run(module.get()), "error: failed inside");
}

// Whether a module whose only type is a foreign type of the binding can be made usable, or the error.
std::string foreignTypeOutcome(const char* binding)
{
    ZKScriptAssembler module(ZKScriptModuleKind::Module, "com.example.foreigntype");
    module.foreignType(binding);
    ModulePtr loaded = load(finish(module));
    // The type function is resolved when the module is made usable, so a binding that is refused
    // fails here and not in load.
    if (!loaded || !ZKScriptEnsureModuleIsUsable(loaded.get()))
        return "error: " + takeError();
    return "usable";
}

TEST(Foreign, TheCurrentModuleIsTheCallers)
{
    // The foreign handler belongs to this module and the call to it comes from another, so the two
    // possible answers have different names. The provider is loaded first because the user module
    // depends on it by name.
    ZKScriptAssembler provider(ZKScriptModuleKind::Library, "com.example.provider");
    BuiltinTypes providerTypes(provider);
    provider.foreignHandler("WhoCalls", provider.foreignHandlerType(providerTypes.any, {}),
                            "ZKScriptTestCurrentModuleName");
    ModulePtr provided = load(finish(provider));
    ASSERT_TRUE(provided);

    ZKScriptAssembler user(ZKScriptModuleKind::Library, "com.example.user");
    BuiltinTypes types(user);
    const uint32_t whoCalls =
        user.import(user.dependency("com.example.provider"), "WhoCalls", ZKScriptDefinitionKind::Handler);
    user.beginHandler("Call", user.handlerType(types.any, {}));
    user.invoke(whoCalls, 0, {});
    user.ret(0);
    user.endHandler();
    ModulePtr using_ = usable(user);
    ASSERT_TRUE(using_);
    EXPECT_EQ(run(using_.get()), "com.example.user");
    // Outside a running handler there is no current module, so the call must put back what was
    // there before it.
    EXPECT_EQ(ZKScriptGetCurrentModule(), nullptr);
}

TEST(Foreign, SecureModeKeepsForeignTypesToTheProgram)
{
    // The type function is called as found, so one outside the program is not even looked at.
    ZKScriptSetExternalCodeAllowed(false);
    EXPECT_EQ(foreignTypeOutcome("ZKScriptTestTypeInfo"), "usable");
    EXPECT_EQ(foreignTypeOutcome("getpid"),
              "error: com.example.foreigntype not usable - unable to resolve foreign type 'getpid'");
    // The setting holds for the whole program and has to be put back for later tests. The checks
    // above are EXPECT, not ASSERT, so a failing one does not leave the test before this line.
    ZKScriptSetExternalCodeAllowed(true);
}

TEST(Foreign, SecureModeKeepsModulesToTheProgram)
{
    ZKScriptSetExternalCodeAllowed(false);
    ModulePtr program = callerOf("ZKScriptTestSeven");
    ModulePtr library = callerOf("getpid");
    ModulePtr named = callerOf("libc.so.6>getpid");
    EXPECT_EQ(run(program.get()), "7");
    // The first 38 characters are the message up to the module's name, which carries a serial
    // number and so is left out of the comparison.
    EXPECT_EQ(run(library.get()).substr(0, 38), "error: Unable to bind foreign handler ");
    // Naming a library fails one step earlier than a bare function name: the library itself is not
    // loaded, so the function is not searched for.
    EXPECT_EQ(run(named.get()), "error: unable to load foreign library");

    ZKScriptSetExternalCodeAllowed(true);
    // The module that was refused above now binds and runs, so a failed binding is not remembered
    // against it.
    EXPECT_EQ(run(library.get()), std::to_string(getpid()));
}

} // namespace
