// Running handlers: the loop's instructions, calls between handlers, groups, errors with their backtraces, and the
// ways in from outside.
#include "foundation/foreign.h"
#include "foundation/handler_value.h"
#include "foundation/number.h"
#include "foundation/type_info.h"
#include "tests/script/script_support.h"

using namespace script_support;
using enum ZKScriptParameterMode;

// The Out parameter arrives as a pointer to a slot, and the new number is created straight into
// it.
ZK_EXPORT void ZKScriptTestAddOne(ZKNumberRef value, ZKNumberRef* result)
{
    ZKNumberCreateWithInteger(ZKNumberFetchAsInteger(value) + 1, *result);
}

namespace {

int32_t integerOf(ZKValueRef value)
{
    auto number = ZKValueAs<ZKNumberRef>(value);
    // INT32_MIN marks a value that is not a number. No test here expects it, so a result of the
    // wrong type fails its comparison.
    return number ? ZKNumberFetchAsInteger(number) : INT32_MIN;
}

// Calls an exported handler with in arguments; the result, or null with the error taken into `error`.
ZKRef<ZKValueRef> call(ZKScriptInstance* instance, const char* handler, std::vector<ZKValueRef> arguments,
                       std::string* error = nullptr)
{
    ZKRef<ZKValueRef> result;
    if (!ZKScriptCallHandlerOfInstance(instance, name(handler), arguments.data(),
                                       static_cast<uint32_t>(arguments.size()), result.out())) {
        // The error is taken whether or not the caller asked for it, so it does not stay pending
        // for a later check. Without an `error` to fill, the failure is reported as the test's
        // own.
        const std::string message = takeError();
        if (error)
            *error = message;
        else
            ADD_FAILURE() << message;
        return nullptr;
    }
    return result;
}

// The returned reference owns the number. Written inside an argument list, as in call(...,
// {number(7)}), it lives until the end of the whole expression and so outlasts the call.
ZKRef<ZKNumberRef> number(int32_t value)
{
    ZKRef<ZKNumberRef> made;
    ZKNumberCreateWithInteger(value, made.out());
    return made;
}

TEST(Interpreter, CountedLoopRunsThroughTheBuiltinHandlers)
{
    ZKScriptAssembler module(ZKScriptModuleKind::Library, "com.example.loop");
    BuiltinTypes types(module);
    const uint32_t builtin = module.dependency("__builtin__");
    const uint32_t repeat = module.import(builtin, "RepeatCounted", ZKScriptDefinitionKind::Handler);
    const uint32_t addSignature =
        module.foreignHandlerType(types.undefined, {{In, "v", types.number}, {Out, "r", types.number}});
    const uint32_t addOne =
        module.foreignHandler("AddOne", addSignature, "ZKScriptTestAddOne", ZKScriptVisibility::Private);
    // The parameter takes register 0 and tTotal register 1. The loop uses register 2 for the
    // answer of RepeatCounted and register 3 for the unused result of AddOne.
    const uint32_t signature = module.handlerType(types.number, {{InOut, "rCount", types.uint}});
    module.beginHandler("Loop", signature);
    const uint32_t total = module.local("tTotal", types.number);
    const uint32_t top = module.label();
    const uint32_t done = module.label();
    // The total needs a value before the loop reads it, as reading a typed local that was never
    // set is an error.
    module.assignConstant(total, module.integer(0));
    module.place(top);
    // The count is passed InOut, so each round writes the lowered count back to register 0.
    // Starting from 3, the first three calls answer true and the fourth false, which leaves the
    // total at 3 and the count at 0.
    module.invoke(repeat, 2, {0});
    module.jumpIfFalse(2, done);
    // The total is both the In and the Out argument: its old value is read for the call and the
    // new one written back over it.
    module.invoke(addOne, 3, {total, total});
    module.jump(top);
    module.place(done);
    module.ret(total);
    module.ret();
    module.endHandler();
    ModulePtr loaded = usable(module);
    ASSERT_TRUE(loaded);
    InstancePtr instance = instanceOf(loaded.get());

    const uint32_t three = 3;
    ZKForeignValueRef count = nullptr;
    ASSERT_TRUE(ZKForeignValueCreate(kZKUIntTypeInfo, const_cast<uint32_t*>(&three), count));
    ZKValueRef arguments[] = {count};
    ZKRef<ZKValueRef> result;
    // The handler was defined as "Loop" and is found as "loop", so names match whatever their
    // case.
    ASSERT_TRUE(ZKScriptCallHandlerOfInstance(instance.get(), name("loop"), arguments, 1, result.out())) << takeError();
    EXPECT_EQ(integerOf(result), 3);
    // The count comes back as the number that its foreign type bridges to.
    EXPECT_EQ(integerOf(arguments[0]), 0);
    // The call has put the returned count in place of the foreign value, so the reference to
    // release is the one in the array and not `count`.
    ZKValueRelease(arguments[0]);
}

// A library of small handlers over numbers, each named for what it shows.
class Handlers : public testing::Test {
protected:
    // Builds the module once for all tests of the class. Every handler but the AcceptsNothing and
    // Describe members has the `unary` signature, with its argument in register 0; locals and then
    // temporaries take the registers after it.
    static void SetUpTestSuite()
    {
        ZKScriptAssembler module(ZKScriptModuleKind::Library, "com.example.handlers");
        BuiltinTypes types(module);
        const uint32_t builtin = module.dependency("__builtin__");
        const uint32_t thrower = module.import(builtin, "Throw", ZKScriptDefinitionKind::Handler);
        const uint32_t unary = module.handlerType(types.any, {{In, "pValue", types.any}});
        const uint32_t ofNumber = module.handlerType(types.string, {{In, "pValue", types.number}});
        const uint32_t ofString = module.handlerType(types.string, {{In, "pValue", types.string}});

        const uint32_t first = module.beginHandler("ReturnsFirst", unary);
        module.ret(0);
        // Were this second return reached, the handler would end without a value, so getting the
        // argument back shows that the first one ended it.
        module.ret();
        module.endHandler();

        const uint32_t numberMember = module.beginHandler("DescribeNumber", ofNumber);
        module.assignConstant(1, module.string("number"));
        module.ret(1);
        module.endHandler();
        const uint32_t stringMember = module.beginHandler("DescribeString", ofString);
        module.assignConstant(1, module.string("string"));
        module.ret(1);
        module.endHandler();
        // The group is a definition that is invoked like a handler. Which member runs is settled
        // at the call by the type of the argument in register 0.
        const uint32_t describe = module.group({numberMember, stringMember});
        module.beginHandler("Describe", unary);
        module.invoke(describe, 1, {0});
        module.ret(1);
        module.endHandler();

        module.beginHandler("TestsNothing", unary);
        const uint32_t end = module.label();
        // Register 3 was never set, so the jump has no boolean to test. Its target is the very
        // next instruction, which leaves the failing test as the only thing that can make a
        // difference.
        module.jumpIfFalse(3, end);
        module.place(end);
        module.ret(0);
        module.endHandler();

        module.beginHandler("ReadsUnset", unary);
        module.local("tLocal", types.number);
        // Register 1 is tLocal, which has a type but no value yet. Copying it is what raises the
        // error, and the declared name is what the message quotes.
        module.assign(2, 1);
        module.ret(2);
        module.endHandler();

        // Inner, Middle and Outer call one another in a chain that ends in Throw. Each sets its
        // own file and line before its call, so every level of the backtrace can be told from the
        // others.
        const uint32_t inner = module.beginHandler("Inner", unary, ZKScriptVisibility::Private);
        module.position("inner.vx", 7);
        module.invoke(thrower, 1, {0});
        module.ret(0);
        module.endHandler();
        const uint32_t middle = module.beginHandler("Middle", unary, ZKScriptVisibility::Private);
        module.position("middle.vx", 12);
        module.invoke(inner, 1, {0});
        module.ret(1);
        module.endHandler();
        module.beginHandler("Outer", unary);
        module.position("outer.vx", 20);
        module.invoke(middle, 1, {0});
        module.ret(1);
        module.endHandler();

        // The default is given as the index of a constant, not as a value, so the 5 is first added
        // to the module.
        const uint32_t depth = module.contextVariable("sDepth", types.number, module.integer(5));
        module.beginHandler("DefaultDepth", unary);
        module.fetch(1, depth);
        module.ret(1);
        module.endHandler();

        const uint32_t count = module.variable("sCount", types.number);
        // Both properties work on the same variable directly, with no handler between. "Fixed" has
        // no setter, which makes it read-only.
        module.property("Count", count, count);
        module.property("Fixed", count, kZKScriptNoDefinition);

        module.beginHandler("Indirectly", unary);
        // Fetching a handler's definition puts a handler value in register 1. The indirect invoke
        // then takes the register of that value, the register for the result and the arguments.
        module.fetch(1, first);
        module.invokeIndirect(1, 2, {0});
        module.ret(2);
        module.endHandler();
        module.beginHandler("HandlerValue", unary);
        module.fetch(1, first);
        module.ret(1);
        module.endHandler();

        module.beginHandler("CallsItsArgument", unary);
        // Here the argument itself is what gets called, with no arguments of its own, so it must
        // be a handler without parameters.
        module.invokeIndirect(0, 1, {});
        module.ret(1);
        module.endHandler();

        module.beginHandler("AcceptsNothing",
                            module.handlerType(types.any, {{In, "pValue", module.optional(types.any)}}));
        // Copying register 0 while it holds null must not count as reading an unset variable,
        // since the parameter is optional. The 3 is returned only if the copy went through.
        module.assign(1, 0);
        module.assignConstant(1, module.integer(3));
        module.ret(1);
        module.endHandler();

        const uint32_t changed = module.event("Changed", unary);
        module.beginHandler("FetchesAnEvent", unary);
        // An event has no value to fetch, so register 0 keeps the argument and the handler returns
        // it unchanged.
        module.fetch(0, changed);
        module.ret(0);
        module.endHandler();

        // Ownership passes from the ModulePtr to the static pointer, so TearDownTestSuite has to
        // release the module by hand.
        s_module = usable(module).release();
        ASSERT_TRUE(s_module);
    }

    // The exchange clears the pointer before the release, so nothing is left pointing at a module
    // that is gone.
    static void TearDownTestSuite() { ZKScriptReleaseModule(std::exchange(s_module, nullptr)); }

    // Each test holds its own reference to the library's instance. Once the last reference is
    // dropped the instance goes away, so the next test starts from a new one.
    void SetUp() override { m_instance = instanceOf(s_module); }

    static ZKScriptModule* s_module;
    InstancePtr m_instance;
};

ZKScriptModule* Handlers::s_module = nullptr;

TEST_F(Handlers, ReturnEndsTheHandler)
{
    EXPECT_EQ(integerOf(call(m_instance.get(), "ReturnsFirst", {number(7)})), 7);
}

TEST_F(Handlers, FetchingWhatHoldsNoValueLeavesTheRegister)
{
    EXPECT_EQ(integerOf(call(m_instance.get(), "FetchesAnEvent", {number(8)})), 8);
}

TEST_F(Handlers, GroupsChooseByArgumentType)
{
    EXPECT_EQ(ZKStringToStdNative(ZKValueCast<ZKStringRef>(call(m_instance.get(), "Describe", {number(1)}).get())),
              "number");
    EXPECT_EQ(ZKStringToStdNative(ZKValueCast<ZKStringRef>(call(m_instance.get(), "Describe", {kZKEmptyString}).get())),
              "string");
    std::string error;
    // A boolean is neither a number nor a string, so no member fits. The message lists the type
    // that was passed and then the members in the order in which the group was given them.
    EXPECT_FALSE(call(m_instance.get(), "Describe", {kZKTrue}, &error));
    EXPECT_EQ(error, "No matching handler for arguments with types (vexel.lang.boolean) - possible handlers "
                     "(DescribeNumber,DescribeString)");
}

TEST_F(Handlers, ErrorsNameWhatWentWrong)
{
    const struct {
        const char* handler;
        const char* error;
    } cases[] = {
        {"TestsNothing", "Value is not a boolean"},
        {"ReadsUnset", "Variables must be defined before being used - variable tLocal in "
                       "com.example.handlers.ReadsUnset"},
        {"Absent", "No handler Absent in module com.example.handlers"},
    };
    for (const auto& test : cases) {
        std::string error;
        EXPECT_FALSE(call(m_instance.get(), test.handler, {number(1)}, &error));
        EXPECT_EQ(error, test.error);
    }
    std::string error;
    // The handler takes one parameter and gets none. The count is checked for the call as a whole,
    // before the handler could return its argument.
    EXPECT_FALSE(call(m_instance.get(), "ReturnsFirst", {}, &error));
    EXPECT_EQ(error, "Wrong number of arguments passed to handler com.example.handlers.ReturnsFirst");
}

TEST_F(Handlers, ThrownReasonsAreTheMessageAsTheyStand)
{
    // The second text is full of what a message format would act on: "%%" would shrink to "%" and
    // "%{x}" would be filled in. Getting it back unchanged shows that a reason is not read as a
    // format.
    for (const char* text : {"went wrong", "50%% of %{x} is 100% done"}) {
        ZKRef<ZKStringRef> reason;
        ASSERT_TRUE(ZKStringCreateWithCString(text, reason.out()));
        std::string error;
        EXPECT_FALSE(call(m_instance.get(), "Outer", {reason.get()}, &error));
        EXPECT_EQ(error, text);
    }
}

TEST_F(Handlers, FailuresGainOneBacktraceLevelPerFrame)
{
    ZKRef<ZKStringRef> reason;
    ASSERT_TRUE(ZKStringCreateWithCString("went wrong", reason.out()));
    ZKValueRef arguments[] = {reason};
    ZKRef<ZKValueRef> result;
    // Called directly and not through `call`, which would reduce the error to its message and lose
    // the backtrace.
    ASSERT_FALSE(ZKScriptCallHandlerOfInstance(m_instance.get(), name("Outer"), arguments, 1, result.out()));
    ZKRef<ZKErrorRef> error;
    ASSERT_TRUE(ZKErrorCatch(error.out()));
    ASSERT_EQ(ZKErrorGetDepth(error), 3u);
    // Level 0 is the innermost frame, so the rows run from Inner (7) through Middle (12) to Outer
    // (20). Throw itself adds no level, which keeps the depth at 3.
    const uint32_t rows[] = {7, 12, 20};
    for (uint32_t level = 0; level < 3; ++level) {
        EXPECT_EQ(ZKErrorGetRowAtLevel(error, level), rows[level]);
        EXPECT_EQ(ZKErrorGetColumnAtLevel(error, level), 1u);
    }
}

TEST_F(Handlers, ContextVariablesStartAtTheirDefault)
{
    EXPECT_EQ(integerOf(call(m_instance.get(), "DefaultDepth", {number(0)})), 5);
}

TEST_F(Handlers, PropertiesReadAndWriteVariables)
{
    // The property is written as "count" and read back as "Count", so property names also match
    // whatever their case.
    ASSERT_TRUE(ZKScriptSetPropertyOfInstance(m_instance.get(), name("count"), number(9))) << takeError();
    ZKRef<ZKValueRef> value;
    ASSERT_TRUE(ZKScriptGetPropertyOfInstance(m_instance.get(), name("Count"), value.out()));
    EXPECT_EQ(integerOf(value), 9);
    EXPECT_FALSE(ZKScriptSetPropertyOfInstance(m_instance.get(), name("Fixed"), number(1)));
    EXPECT_EQ(takeError(), "Cannot set read-only property com.example.handlers.Fixed");
    // The property takes the type of its variable, so a boolean is refused before it could replace
    // the 9.
    EXPECT_FALSE(ZKScriptSetPropertyOfInstance(m_instance.get(), name("Count"), kZKTrue));
    EXPECT_EQ(takeError(), "Value is not of correct type for setting property - expected type vexel.lang.number for "
                           "setting property com.example.handlers.Count");
}

TEST_F(Handlers, HandlerValuesCallTheirDefinition)
{
    EXPECT_EQ(integerOf(call(m_instance.get(), "Indirectly", {number(4)})), 4);
    ZKRef<ZKValueRef> handler = call(m_instance.get(), "HandlerValue", {number(0)});
    ASSERT_TRUE(handler && ZKValueIs<ZKHandlerRef>(handler));
    // The array owns this number after the release. An In argument is not used up by the call, so
    // the same one serves both invocations and is released at the end.
    ZKValueRef arguments[] = {number(6).release()};
    ZKRef<ZKValueRef> result;
    ASSERT_TRUE(ZKHandlerInvoke(ZKValueCast<ZKHandlerRef>(handler.get()), arguments, 1, result.out()));
    EXPECT_EQ(integerOf(result), 6);

    // Once the instance is gone, the value fails instead of reaching it.
    m_instance.reset();
    ZKRef<ZKValueRef> again;
    EXPECT_FALSE(ZKHandlerInvoke(ZKValueCast<ZKHandlerRef>(handler.get()), arguments, 1, again.out()));
    EXPECT_EQ(takeError(), "the module instance of the handler is gone");
    ZKValueRelease(arguments[0]);
}

// Stands in for a handler implemented outside any script module. It ignores its arguments and
// hands the new number to the caller through `result`; returning true reports success.
bool answerNine(void*, ZKValueRef*, uint32_t, ZKValueRef& result)
{
    ZKNumberRef nine = nullptr;
    ZKNumberCreateWithInteger(9, nine);
    result = nine;
    return true;
}

TEST_F(Handlers, HandlerValuesFromOutsideAreCalledToo)
{
    static const ZKHandlerCallbacks kCallbacks = {0, nullptr, answerNine, nullptr};
    ZKRef<ZKTypeInfoRef> signature;
    // The signature has no parameters and returns a number, which fits the way CallsItsArgument
    // invokes its argument.
    ASSERT_TRUE(ZKHandlerTypeInfoCreate(nullptr, 0, kZKNumberTypeInfo, signature.out()));
    ZKRef<ZKHandlerRef> handler;
    ASSERT_TRUE(ZKHandlerCreate(signature, &kCallbacks, nullptr, handler.out()));
    EXPECT_EQ(integerOf(call(m_instance.get(), "CallsItsArgument", {handler.get()})), 9);
}

TEST_F(Handlers, AnOptionalParameterMayHoldNothing)
{
    EXPECT_EQ(integerOf(call(m_instance.get(), "AcceptsNothing", {kZKNull})), 3);
}

TEST_F(Handlers, LibrariesShareOneInstance)
{
    // The instance from SetUp is still held here, so a second request has one to share.
    InstancePtr again = instanceOf(s_module);
    EXPECT_EQ(again.get(), m_instance.get());
}

TEST(Instances, WidgetsGetOneEach)
{
    ZKScriptAssembler module(ZKScriptModuleKind::Widget, "com.example.widgetkind");
    ModulePtr widget = usable(module);
    // Both instances are held at once. If the first were gone already, the second could come to
    // lie at the same address and the comparison would prove nothing.
    InstancePtr first = instanceOf(widget.get());
    InstancePtr second = instanceOf(widget.get());
    EXPECT_NE(first.get(), second.get());
}

} // namespace
