// Making modules usable: dependencies, imports, types, and the validation of their code.
#include "foundation/type_info.h"
#include "tests/script/script_support.h"

using namespace script_support;
using enum ZKScriptParameterMode;
using Kind = ZKScriptDefinitionKind;

namespace {

TEST(Usable, BuiltinModuleIsThereAndBecomesUsable)
{
    ZKScriptModule* builtin = nullptr;
    ASSERT_TRUE(ZKScriptLookupModule(name("__BUILTIN__"), builtin));
    ASSERT_TRUE(ZKScriptEnsureModuleIsUsable(builtin)) << takeError();
    ZKTypeInfoRef signature = nullptr;
    ASSERT_TRUE(ZKScriptQueryHandlerSignatureOfModule(builtin, name("RepeatCounted"), signature));
    // Parameter indexes begin at 0. InOut means that the handler both reads the caller's value and
    // writes it back.
    EXPECT_EQ(ZKHandlerTypeInfoGetParameterMode(signature, 0), ZKHandlerTypeFieldMode::InOut);
}

TEST(Usable, ExportedTypesAreNamedAfterTheModule)
{
    ZKScriptAssembler module(ZKScriptModuleKind::Module, "com.example.geo");
    BuiltinTypes types(module);
    // The record is built first and the definition gives it a name. Only the short name "Point" is
    // written here; the module's own name is put in front of it when the type is made.
    module.typeDefinition("Point", module.recordType(types.undefined, {{"x", types.number}}));
    ModulePtr geo = usable(module);
    ASSERT_TRUE(geo);
    // The named type is found by its place, the last in the type table, so a type added after the
    // definition would make this line look at the wrong one.
    const ZKTypeInfoRef type = geo->typeInfo(geo->record.typeCount - 1);
    ASSERT_TRUE(ZKTypeInfoIsNamed(type));
    EXPECT_EQ(ZKStringToStdNative(ZKNameGetString(ZKNamedTypeInfoGetName(type))), "com.example.geo.Point");
}

TEST(Usable, MissingAndWidgetDependenciesAreRefused)
{
    ZKScriptAssembler widget(ZKScriptModuleKind::Widget, "com.example.widget");
    // The widget is held in a variable to the end of the test, so that the second case finds it
    // loaded and fails for its kind, not for its absence.
    ModulePtr widgetModule = load(finish(widget));

    const struct {
        const char* dependency;
        const char* error;
    } cases[] = {
        {"com.example.absent", "com.example.user not usable - dependent module not found com.example.absent"},
        {"com.example.widget", "com.example.user not usable - depends on widget module com.example.widget"},
    };
    for (const auto& test : cases) {
        ZKScriptAssembler module(ZKScriptModuleKind::Module, "com.example.user");
        module.dependency(test.dependency);
        // Loading does not look at dependencies: it succeeds in both cases, and the refusal comes
        // only from the attempt to make the module usable.
        ModulePtr user = load(finish(module));
        ASSERT_TRUE(user);
        EXPECT_FALSE(ZKScriptEnsureModuleIsUsable(user.get()));
        EXPECT_EQ(takeError(), test.error);
        // A failed attempt must not leave the module marked as usable. The module is dropped at
        // the end of each round, before the next one loads another of the same name.
        EXPECT_FALSE(ZKScriptIsModuleUsable(user.get()));
    }
}

TEST(Usable, ModulesThatDependOnEachOtherAreRefused)
{
    ZKScriptAssembler first(ZKScriptModuleKind::Module, "com.example.first");
    first.dependency("com.example.second");
    ZKScriptAssembler second(ZKScriptModuleKind::Module, "com.example.second");
    second.dependency("com.example.first");
    ModulePtr one = load(finish(first));
    // Both modules are loaded before either is made usable. With only the first one there, the
    // error would be a dependent module not found instead of a cycle.
    ModulePtr two = load(finish(second));
    EXPECT_FALSE(ZKScriptEnsureModuleIsUsable(one.get()));
    EXPECT_EQ(takeError(), "cyclic module dependency");
    EXPECT_FALSE(ZKScriptIsModuleUsable(one.get()));
    // The attempt began at the first module and reached the second through its dependency, so
    // neither may be left usable.
    EXPECT_FALSE(ZKScriptIsModuleUsable(two.get()));
}

TEST(Usable, ImportsMustBeOfTheExpectedKind)
{
    ZKScriptAssembler provider(ZKScriptModuleKind::Library, "com.example.provider");
    BuiltinTypes types(provider);
    // The signature says what the bound function takes: one unsigned count, passed in and out,
    // with a boolean as the result.
    const uint32_t signature = provider.foreignHandlerType(types.boolean, {{InOut, "count", types.uint}});
    provider.foreignHandler("Count", signature, "ZKScriptBuiltinRepeatCounted");
    ModulePtr providing = load(finish(provider));

    // An empty error stands for success. Both cases import the same foreign handler and differ
    // only in the kind they expect of it, so the second fails on the kind alone.
    const struct {
        Kind expected;
        const char* error;
    } cases[] = {
        {Kind::Handler, ""},
        {Kind::Variable, "com.example.importer not usable - com.example.provider.Count expected to be variable, but is "
                         "handler"},
    };
    for (const auto& test : cases) {
        ZKScriptAssembler importer(ZKScriptModuleKind::Module, "com.example.importer");
        importer.import(importer.dependency("com.example.provider"), "Count", test.expected);
        ModulePtr importing = load(finish(importer));
        // Success is expected exactly when the case names no error, and takeError must then be
        // empty as well.
        EXPECT_EQ(ZKScriptEnsureModuleIsUsable(importing.get()), *test.error == '\0');
        EXPECT_EQ(takeError(), test.error);
    }
}

// A module with one handler of one parameter and one local, whose code the test writes.
template <typename Emit>
std::string handlerModule(Emit emit)
{
    ZKScriptAssembler module(ZKScriptModuleKind::Module, "com.example.code");
    BuiltinTypes types(module);
    // The parameter takes register 0 and the local register 1, so the code that a test emits can
    // use registers from 2 upwards as scratch.
    const uint32_t signature = module.handlerType(types.any, {{In, "pValue", types.any}});
    module.beginHandler("Run", signature);
    module.local("tLocal", types.any);
    emit(module);
    module.endHandler();
    return finish(module);
}

// Replaces the code of the module's only handler by the given bytes.
std::string withCode(std::string bytes, const std::string& code, const std::string& original)
{
    const size_t at = bytes.rfind(original);
    EXPECT_NE(at, std::string::npos);
    // Every replacement is as long as the original, five bytes, so the offsets and lengths
    // elsewhere in the file still hold and only the code itself is wrong.
    return bytes.replace(at, original.size(), code);
}

TEST(Usable, RegisterCountCountsParametersAndLocals)
{
    ModulePtr module = load(handlerModule([](ZKScriptAssembler& code) {
        code.assign(4, 0);
        code.ret(4);
    }));
    ASSERT_TRUE(ZKScriptEnsureModuleIsUsable(module.get())) << takeError();
    ZKScriptDefinition* handler = nullptr;
    // The handler was defined as "Run" and is found as "run", so names match without regard to
    // case.
    ASSERT_TRUE(ZKScriptLookupHandlerDefinition(module.get(), name("run"), handler));
    // The code uses register 4 as its highest, which makes five registers from 0 to 4. One
    // parameter and one local are added to that, giving 7.
    EXPECT_EQ(handler->registerCount, 5u + 1 + 1);
}

TEST(Usable, MalformedCodeIsRefused)
{
    // The original code is Assign 2 0 (0x24 0x02 0x00) and Return 2 (0x15 0x02).
    const std::string original("\x24\x02\x00\x15\x02", 5);
    const std::string cases[] = {
        std::string("\x24\x02\x00\x15\x82", 5), // the last operand runs past the end
        std::string("\x24\x02\x00\x25\x02", 5), // Return with two operands
        std::string("\x3B\x02\x00\x01\x15", 5), // AssignArray with three operands is sound, but runs off
        std::string("\x2B\x02\x00\x00\x05", 5), // AssignArray with two operands
        std::string("\x10\x81\x01\x15\x02", 5), // a jump outside the handler
        std::string("\x10\x82\x00\x15\x02", 5), // a jump into the middle of an instruction
        std::string("\x23\x02\x40\x15\x02", 5), // a constant that is not there
        std::string("\x28\x02\x7F\x15\x02", 5), // a definition that is not there
        std::string("\x24\x02\x00\x0D\x0D", 5), // code that runs off the end of the handler
    };
    for (const std::string& code : cases) {
        ModulePtr module = load(withCode(handlerModule([](ZKScriptAssembler& emit) {
                                             emit.assign(2, 0);
                                             emit.ret(2);
                                         }),
                                         code, original));
        // Damaged code does not stop a module from loading. It is validated when the module is
        // made usable, and every kind of damage gives the same message.
        ASSERT_TRUE(module);
        EXPECT_FALSE(ZKScriptEnsureModuleIsUsable(module.get()));
        EXPECT_EQ(takeError(), "com.example.code is not valid - malformed bytecode");
    }
}

TEST(Usable, IndexesOutsideTheModuleAreRefused)
{
    // A module whose only type names a definition that is not there.
    ZKScriptAssembler module(ZKScriptModuleKind::Module, "com.example.index");
    // The module has no definitions at all, so index 9 is out of range whatever the first index
    // is. The check covers the module's tables as well as handler code.
    module.definedType(9);
    ModulePtr loaded = load(finish(module));
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(ZKScriptEnsureModuleIsUsable(loaded.get()));
    EXPECT_EQ(takeError(), "com.example.index is not valid - malformed bytecode");
}

} // namespace
