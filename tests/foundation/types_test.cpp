// Type infos and the values that carry one: records, foreign values and handlers.
#include "foundation/foreign.h"
#include "foundation/handler_value.h"
#include "foundation/record.h"
#include "foundation/type_info.h"
#include "test_values.h"

#include <cstdlib>

using namespace test_values;

namespace {

using Type = ZKRef<ZKTypeInfoRef>;
using enum ZKHandlerTypeFieldMode;

// Lists only the fields the record adds itself; those of the base come from the base. The null
// type stands for having no base.
Type recordType(const std::vector<ZKRecordTypeFieldInfo>& fields, ZKTypeInfoRef base = kZKNullTypeInfo)
{
    return make<ZKTypeInfoRef>(ZKRecordTypeInfoCreate, fields.data(), static_cast<int32_t>(fields.size()), base);
}

Type handlerType(const std::vector<ZKHandlerTypeFieldInfo>& parameters, ZKTypeInfoRef result = kZKNullTypeInfo)
{
    return make<ZKTypeInfoRef>(ZKHandlerTypeInfoCreate, parameters.data(), static_cast<int32_t>(parameters.size()),
                               result);
}

Type optionalOf(ZKTypeInfoRef base)
{
    return make<ZKTypeInfoRef>(ZKOptionalTypeInfoCreate, base);
}

// Without a target the name stays unbound. A name that already has a target, such as a built-in
// one, cannot be bound again, so pass a target only with a new name.
Type namedType(const char* name, ZKTypeInfoRef target = nullptr)
{
    Type type = make<ZKTypeInfoRef>(ZKNamedTypeInfoCreate, makeName(name));
    EXPECT_TRUE(!target || ZKNamedTypeInfoBind(type, target));
    return type;
}

using Invoke = bool (*)(void*, ZKValueRef*, uint32_t, ZKValueRef&);

// The function is a template argument so that each one gets a callback table of its own. The table
// is static because its address must stay good after this returns.
template <Invoke invoke>
ZKRef<ZKHandlerRef> makeHandler(ZKTypeInfoRef type)
{
    static constexpr ZKHandlerCallbacks kCallbacks = {.invoke = invoke};
    return make<ZKHandlerRef>(ZKHandlerCreate, type, &kCallbacks, nullptr);
}

// Nothing checks the cast: Function must agree with the handler's type info in its parameters and
// result. Keep the handler alive for as long as the pointer is called.
template <typename Function>
Function* functionOf(ZKHandlerRef handler)
{
    void* pointer = nullptr;
    EXPECT_TRUE(ZKHandlerGetFunctionPtr(handler, pointer));
    return reinterpret_cast<Function*>(pointer);
}

bool comparePointedIntegers(void*, ZKValueRef* arguments, uint32_t, ZKValueRef& result)
{
    // The contents of a foreign pointer value are the pointer itself, so one step leads to the
    // pointer that qsort passed and a second to the integer.
    const auto pointed = [&](int index) {
        return **static_cast<int**>(ZKForeignValueGetContentsPtr(ZKValueCast<ZKForeignValueRef>(arguments[index])));
    };
    // release() gives the reference to the caller through result. The numbers compared lie between
    // -3 and 9, so their difference fits an int.
    result = makeInteger(pointed(0) - pointed(1)).release();
    return true;
}

bool describeArguments(void*, ZKValueRef* arguments, uint32_t count, ZKValueRef& result)
{
    // The list made from the arguments is only temporary; the caller gets just the string
    // describing it.
    result = makeString(describe(make<ZKProperListRef>(ZKProperListCreate, arguments, count))).release();
    return true;
}

bool replaceFirstArgument(void*, ZKValueRef* arguments, uint32_t, ZKValueRef& result)
{
    // No reference is lost or shared: the one in the argument slot moves to result, and the slot
    // gets a newly retained one to true.
    result = std::exchange(arguments[0], ZKValueRetain(kZKTrue));
    return true;
}

bool refuse(void*, ZKValueRef*, uint32_t, ZKValueRef&)
{
    // An invoke function fails by returning false with an error raised, and it leaves result
    // alone.
    return ZKErrorThrowGeneric(ZKSTR("refused"));
}

TEST(TypeInfo, EqualTypesAreOneValueWhateverTheCaseOfTheirNames)
{
    // Names of fields ignore case, so these two make the same type.
    EXPECT_EQ(recordType({{ZKNAME("x"), kZKNumberTypeInfo}}), recordType({{ZKNAME("X"), kZKNumberTypeInfo}}));
    EXPECT_NE(handlerType({{kZKAnyTypeInfo, In}}), handlerType({{kZKAnyTypeInfo, Out}}));
    // Asking for a name that is already known, in whatever case, gives the existing type instead
    // of a new one.
    EXPECT_EQ(namedType("VEXEL.lang.number"), kZKNumberTypeInfo);
    // An empty name identifies nothing, so each call makes a separate type.
    EXPECT_NE(namedType(""), namedType(""));
    // Making an optional type optional again adds nothing.
    EXPECT_EQ(optionalOf(optionalOf(kZKDataTypeInfo)), optionalOf(kZKDataTypeInfo));

    // Enough fields that the words telling the type apart no longer fit in place, and a difference only in the last.
    const auto wide = [](ZKNameRef lastName, ZKTypeInfoRef lastType) {
        return recordType({{ZKNAME("a"), kZKNumberTypeInfo},
                           {ZKNAME("b"), kZKStringTypeInfo},
                           {ZKNAME("c"), kZKDataTypeInfo},
                           {ZKNAME("d"), kZKArrayTypeInfo},
                           {lastName, lastType}});
    };
    // The last field differs in turn by the case of its name, by its type and by its name. Only
    // the first difference may be ignored.
    EXPECT_EQ(wide(ZKNAME("e"), kZKNumberTypeInfo), wide(ZKNAME("E"), kZKNumberTypeInfo));
    EXPECT_NE(wide(ZKNAME("e"), kZKNumberTypeInfo), wide(ZKNAME("e"), kZKStringTypeInfo));
    EXPECT_NE(wide(ZKNAME("e"), kZKNumberTypeInfo), wide(ZKNAME("f"), kZKNumberTypeInfo));
}

TEST(TypeInfo, Conformance)
{
    const Type base = namedType("test.Base", recordType({{ZKNAME("id"), kZKStringTypeInfo}}));
    // The base is given by its name, so conformance has to look through the name to the record
    // bound to it.
    const Type derived = recordType({{ZKNAME("x"), kZKNumberTypeInfo}}, base);
    const Type alias = make<ZKTypeInfoRef>(ZKAliasTypeInfoCreate, ZKNAME("test.Alias"), optionalOf(kZKNumberTypeInfo));
    const auto taking = [](ZKTypeInfoRef type, ZKHandlerTypeFieldMode mode) { return handlerType({{type, mode}}); };

    EXPECT_TRUE(ZKTypeInfoConforms(derived, derived));
    EXPECT_TRUE(ZKTypeInfoConforms(derived, base));
    EXPECT_FALSE(ZKTypeInfoConforms(base, derived));
    EXPECT_FALSE(ZKTypeInfoConforms(derived, kZKNullTypeInfo));
    // Null passes because the alias leads to an optional type. The next line shows that the any
    // type does not take it.
    EXPECT_TRUE(ZKTypeInfoConforms(kZKNullTypeInfo, alias));
    EXPECT_FALSE(ZKTypeInfoConforms(kZKNullTypeInfo, kZKAnyTypeInfo));
    EXPECT_TRUE(ZKTypeInfoConforms(kZKIntTypeInfo, alias));
    // Conformance cannot be chained: an int passes as an optional number, and a number passes as a
    // double, but an int does not pass as a double.
    EXPECT_TRUE(ZKTypeInfoConforms(kZKNumberTypeInfo, kZKDoubleTypeInfo));
    EXPECT_FALSE(ZKTypeInfoConforms(kZKIntTypeInfo, kZKDoubleTypeInfo));
    EXPECT_TRUE(ZKTypeInfoConforms(taking(kZKNumberTypeInfo, In), taking(kZKAnyTypeInfo, In)));
    EXPECT_FALSE(ZKTypeInfoConforms(taking(kZKNumberTypeInfo, Out), taking(kZKAnyTypeInfo, Out)));
    // A plain no is an answer and not a failure, so none of the calls above may leave an error
    // behind.
    EXPECT_FALSE(ZKErrorIsPending());
}

TEST(TypeInfo, HandlerTypesThatMentionThemselvesCanBeCompared)
{
    // Both names must exist before they are bound, because each is bound to a handler type that
    // takes the name itself as its parameter.
    const Type types[] = {namedType("test.Ping"), namedType("test.Pong")};
    for (const Type& type : types)
        ZKNamedTypeInfoBind(type, handlerType({{type, InOut}}));
    // Comparing the two handler types leads to their parameters, which are the same pair again.
    // The comparison has to notice this or it would never end.
    EXPECT_TRUE(ZKTypeInfoConforms(types[0], types[1]));
    // Each name refers to a handler type that refers back to the name. Unbinding breaks that
    // circle, which reference counts alone would keep alive.
    for (const Type& type : types)
        ZKNamedTypeInfoUnbind(type);
}

TEST(TypeInfo, AnUnboundNameCannotBeUsedAndABoundOneCannotBeBound)
{
    const Type unbound = namedType("com.example.Foo");
    // Not even the any type accepts a name that stands for nothing yet.
    EXPECT_FALSE(ZKTypeInfoConforms(unbound, kZKAnyTypeInfo));
    EXPECT_EQ(takeError(), "");
    void* pointer = nullptr;
    // An unbound name may be part of a handler type and of a handler. It is needed only when a C
    // function is asked for, and it is found even inside an optional type.
    EXPECT_FALSE(ZKHandlerGetFunctionPtr(makeHandler<refuse>(handlerType({{optionalOf(unbound), In}})), pointer));
    EXPECT_EQ(takeError(), "attempt to use unbound named type com.example.Foo");
    // The built-in number type is a named type too, and it has its target already.
    EXPECT_FALSE(ZKNamedTypeInfoBind(kZKNumberTypeInfo, kZKStringTypeInfo));
    EXPECT_EQ(takeError(), "");
}

TEST(Record, FieldsAreCheckedAndInherited)
{
    const Type base = recordType({{ZKNAME("id"), kZKStringTypeInfo}});
    const Type point = recordType({{ZKNAME("x"), kZKNumberTypeInfo}}, base);
    // Values go in the order of the fields, those of the base first: "a" is for id and one is for
    // x.
    const ZKValueRef values[] = {ZKSTR("a"), kZKOne, kZKZero};
    ZKRef<ZKRecordRef> record;
    EXPECT_FALSE(ZKRecordCreate(point, values, 1, record.out()));
    // Starting at the second value would put a number into id, which takes a string. The call
    // before it fails for another reason, as one value is too few for two fields.
    EXPECT_FALSE(ZKRecordCreate(point, values + 1, 2, record.out()));
    ASSERT_TRUE(ZKRecordCreate(point, values, 3, record.out()));

    // The changes go to a copy, as the checks further down still need the first record as it was.
    const auto changed = make<ZKRecordRef>(ZKRecordMutableCopy, record);
    EXPECT_FALSE(ZKRecordStoreValue(changed, ZKNAME("x"), ZKSTR("text")));
    EXPECT_EQ(takeError(), "");
    // Storing finds the field whatever the case of its name. x was one and is now zero, so the
    // records differ.
    EXPECT_TRUE(ZKRecordStoreValue(changed, ZKNAME("X"), kZKZero));
    EXPECT_FALSE(ZKValueIsEqualTo(changed, record));

    const auto encoded = make<ZKArrayRef>(ZKRecordEncodeAsArray, record);
    // The array holds only the values, so decoding needs the type again.
    const auto decoded = make<ZKRecordRef>(ZKRecordDecodeFromArray, encoded, point);
    EXPECT_TRUE(ZKValueIsEqualTo(decoded, record));
    // Equal values must have equal hashes, or they could not serve as keys.
    EXPECT_EQ(ZKValueHash(decoded), ZKValueHash(record));

    auto narrowed = make<ZKRecordRef>(ZKRecordCopyAsBaseType, record, base);
    // The call takes over the reference it is given, hence release(); otherwise it would be
    // released twice.
    const auto widened = make<ZKRecordRef>(ZKRecordCopyAsDerivedTypeAndRelease, narrowed.release(), point);
    ZKValueRef field = nullptr;
    // Narrowing dropped x, so its old value of one is lost. Widening fills the field with null,
    // although its type is number.
    EXPECT_TRUE(ZKRecordFetchValue(widened, ZKNAME("x"), field) && field == kZKNull);
    EXPECT_TRUE(ZKRecordFetchValue(widened, ZKNAME("id"), field) && field == values[0]);
}

TEST(Foreign, NumbersAreExportedAndImportedWithinTheirRanges)
{
    // Gives either the description of the value or the text of the error, so one comparison covers
    // both outcomes.
    const auto exported = [](ZKTypeInfoRef type, double number) {
        ZKRef<ZKForeignValueRef> value;
        return ZKForeignValueExport(type, makeReal(number), value.out()) ? describe(value) : takeError();
    };
    // Fractions are rounded and not cut off, and a half goes up.
    EXPECT_EQ(exported(kZKIntTypeInfo, 6.5), "<foreign integer 7>");
    EXPECT_EQ(exported(kZKFloatTypeInfo, 0.5), "<foreign float 0.5>");
    EXPECT_EQ(exported(kZKSSizeTypeInfo, -5), "<foreign ssize -5>");
    // Four thousand million is more than a signed 32-bit integer can hold, so this shows that the
    // value is stored as unsigned.
    EXPECT_EQ(exported(kZKSizeTypeInfo, 4e9), "<foreign size 4000000000>");
    // A negative number is refused instead of wrapping around to a large one.
    EXPECT_EQ(
        exported(kZKUIntTypeInfo, -1),
        "error exporting foreign '<type: __builtin__.uint>' value: cannot store negative value in unsigned integer");

    const auto imported = [](size_t size) {
        Value value;
        return ZKForeignTypeInfoGetDescriptor(kZKSizeTypeInfo)->importValue(&size, false, value.out()) ? describe(value)
                                                                                                       : takeError();
    };
    // The limit lies between these two: 4294967295 is the largest 32-bit unsigned number, and one
    // more is refused. The second call needs a size_t wider than 32 bits, or its argument would
    // wrap to 0.
    EXPECT_EQ(imported(4294967295), "4294967295.000000");
    EXPECT_EQ(imported(4294967296),
              "error importing foreign '<type: __builtin__.size>' value: too large for Number representation");
}

TEST(Foreign, OnlyValuesOfLikeTypesAreEqual)
{
    // The number is the same each time, so only the types can make two of these values differ.
    const auto zero = [](ZKTypeInfoRef type) { return make<ZKForeignValueRef>(ZKForeignValueExport, type, kZKZero); };
    EXPECT_TRUE(ZKValueIsEqualTo(zero(kZKDoubleTypeInfo), zero(kZKDoubleTypeInfo)));
    EXPECT_FALSE(ZKValueIsEqualTo(zero(kZKDoubleTypeInfo), zero(kZKBoolTypeInfo)));
}

TEST(Handler, QsortCallsItsFunctionPointer)
{
    // Two pointers in and an int out match the function that qsort expects. Each comparison turns
    // the pointers into foreign values, runs the callback and turns its integer back into an int.
    const auto handler = makeHandler<comparePointedIntegers>(
        handlerType({{kZKPointerTypeInfo, In}, {kZKPointerTypeInfo, In}}, kZKIntTypeInfo));
    std::vector<int> numbers = {5, -3, 9, 0, 2};
    std::qsort(numbers.data(), numbers.size(), sizeof(int), functionOf<int(const void*, const void*)>(handler));
    EXPECT_EQ(numbers, (std::vector<int>{-3, 0, 2, 5, 9}));
}

TEST(Handler, ArgumentsFromCBecomeValues)
{
    const auto handler = makeHandler<describeArguments>(
        handlerType({{kZKBoolTypeInfo, In}, {kZKFloatTypeInfo, In}, {kZKPointerTypeInfo, In}, {kZKNameTypeInfo, In}},
                    kZKStringTypeInfo));
    // The C function returns a reference that belongs to its caller, so it is adopted and not
    // retained again.
    const auto result =
        ZKAdopt(functionOf<ZKStringRef(bool, float, void*, ZKNameRef)>(handler)(true, 1.5f, nullptr, ZKNAME("n")));
    EXPECT_EQ(ZKStringToStdUTF8(result), "[true, 1.500000, <null>, n]");
}

TEST(Handler, AFailedCallFromCReturnsZero)
{
    // A C caller sees only the result, so failure gives zero and the error waits to be taken. The
    // temporary handler lives until the end of the whole expression, and so past the call.
    EXPECT_EQ(functionOf<double()>(makeHandler<refuse>(handlerType({}, kZKDoubleTypeInfo)))(), 0);
    EXPECT_EQ(takeError(), "refused");
    int output = 0;
    // A type with an out parameter still yields a function; the call is what fails. The error is
    // not "refused", so the callback was never reached.
    EXPECT_EQ(functionOf<int(int*)>(makeHandler<refuse>(handlerType({{kZKIntTypeInfo, Out}}, kZKIntTypeInfo)))(&output),
              0);
    EXPECT_EQ(takeError(), "closures only support in arguments");
}

TEST(Handler, InvokingWithAListHandsBackTheArgumentsOrTheError)
{
    const Type type = handlerType({{kZKAnyTypeInfo, InOut}}, kZKAnyTypeInfo);
    auto arguments = makeList({makeInteger(5)});
    Value result;
    EXPECT_EQ(ZKHandlerTryToInvokeWithList(makeHandler<replaceFirstArgument>(type), arguments.inOut(), result.out()),
              nullptr);
    // The 5 moved from the list to the result, and true took its place in the list that came back.
    EXPECT_EQ(describe(arguments) + describe(result), "[true]5");

    // The error is returned to the caller, who owns it, and is not left pending as it is after a
    // call from C.
    const auto error =
        ZKAdopt(ZKHandlerTryToInvokeWithList(makeHandler<refuse>(type), arguments.inOut(), result.out()));
    EXPECT_EQ(describe(error), "refused");
    // Both variables still held values from the first call. A failed call clears them, so neither
    // can be mistaken for a new result.
    EXPECT_FALSE(arguments || result || ZKErrorIsPending());
}

} // namespace
