// "com.vexel.string": joining, replacing, case conversion and comparison of strings. An inout target that nothing else
// holds is changed in place.
#include "foundation/error.h"
#include "foundation/string.h"
#include "foundation/text/locale.h"
#include "script/stdlib/modules.h"
#include "script/stdlib/text_support.h"

namespace {

// Where the source goes: before the target or after it.
enum class Place : bool { After, Before };

// Shared body of the two put handlers. With source "a" and target "b", Before gives "ab" and After
// gives "ba". If no mutable string can be obtained, it returns without editing.
void put(ZKStringRef source, ZKStringRef* target, Place place)
{
    ZKRef<ZKStringRef> text;
    if (!ZKStdTakeMutableString(target, text))
        return;
    // On failure the text goes back to the target by release(), so that the reference held by the
    // ZKRef is not dropped with it.
    if (!(place == Place::Before ? ZKStringPrepend(text, source) : ZKStringAppend(text, source))) {
        *target = text.release();
        return;
    }
    ZKStdGiveString(text, target);
}

// Works on a mutable copy, so the source keeps its own case. If the copy or the change fails, the
// result is not written.
void changeCase(ZKStringRef source, ZKStringRef* result, bool (*change)(ZKStringRef, ZKLocaleRef))
{
    ZKRef<ZKStringRef> text;
    // release() gives up the ZKRef's reference because ZKStringCopyAndRelease consumes it; keeping
    // it would release the text twice.
    if (ZKStringMutableCopy(source, text.out()) && change(text, kZKDefaultLocale))
        ZKStringCopyAndRelease(text.release(), *result);
}

} // namespace

// The table marks Target as optional, so a script may pass a target that holds nothing.
ZK_EXPORT void ZKStringExecPutStringBefore(ZKStringRef source, ZKStringRef* target)
{
    put(source, target, Place::Before);
}

ZK_EXPORT void ZKStringExecPutStringAfter(ZKStringRef source, ZKStringRef* target)
{
    put(source, target, Place::After);
}

ZK_EXPORT void ZKStringExecReplace(ZKStringRef pattern, ZKStringRef replacement, ZKStringRef* target)
{
    ZKRef<ZKStringRef> text;
    if (!ZKStdTakeMutableString(target, text))
        return;
    // The outcome is not examined: the text is handed back to the target whether or not anything
    // was replaced.
    ZKStringFindAndReplace(text, pattern, replacement, kZKStringOptionCompareExact);
    ZKStdGiveString(text, target);
}

ZK_EXPORT void ZKStringEvalConcatenate(ZKStringRef left, ZKStringRef right, ZKStringRef* result)
{
    ZKStringCreateWithStrings(*result, left, right);
}

// The separator goes between the two, so "a" and "b" give "a b".
ZK_EXPORT void ZKStringEvalConcatenateWithSpace(ZKStringRef left, ZKStringRef right, ZKStringRef* result)
{
    ZKStringCreateWithStringsAndSeparator(*result, u' ', left, right);
}

ZK_EXPORT void ZKStringEvalLowercaseOf(ZKStringRef source, ZKStringRef* result)
{
    changeCase(source, result, ZKStringLowercase);
}

ZK_EXPORT void ZKStringEvalUppercaseOf(ZKStringRef source, ZKStringRef* result)
{
    changeCase(source, result, ZKStringUppercase);
}

ZK_EXPORT void ZKStringEvalIsEqualTo(ZKStringRef left, ZKStringRef right, bool* result)
{
    *result = ZKStringIsEqualTo(left, right, kZKStringOptionCompareExact);
}

// Negates the same exact comparison that ZKStringEvalIsEqualTo makes, so the options of the two
// must stay alike.
ZK_EXPORT void ZKStringEvalIsNotEqualTo(ZKStringRef left, ZKStringRef right, bool* result)
{
    *result = !ZKStringIsEqualTo(left, right, kZKStringOptionCompareExact);
}

// Strict, as is its counterpart below: a comparison result of 0 makes both false.
ZK_EXPORT void ZKStringEvalIsLessThan(ZKStringRef left, ZKStringRef right, bool* result)
{
    *result = ZKStringCompareTo(left, right, kZKStringOptionCompareExact) < 0;
}

ZK_EXPORT void ZKStringEvalIsGreaterThan(ZKStringRef left, ZKStringRef right, bool* result)
{
    *result = ZKStringCompareTo(left, right, kZKStringOptionCompareExact) > 0;
}

// An out value belongs to the caller, so the shared empty string is retained before it is handed
// out.
ZK_EXPORT void ZKStringEvalEmpty(ZKStringRef* value)
{
    *value = ZKValueRetain(kZKEmptyString);
}

namespace {

// Serves the concatenations as well as the comparisons, since only modes and names stand here. The
// type of Result comes from each function: a string for the former, a CBool for the latter.
constexpr const char* kCompare = "in Left, in Right, out Result";

// Each text must follow its function's C++ parameters in number and order. ZKStringEvalIsEqualTo
// takes two strings and a bool pointer, which fits in, in, out; writing "in Result" would make
// signatureOf reject it.
const ZKStdForeign kFunctions[] = {
    ZK_STD_FOREIGN(ZKStringExecPutStringBefore, "in Source, inout Target?"),
    ZK_STD_FOREIGN(ZKStringExecPutStringAfter, "in Source, inout Target?"),
    ZK_STD_FOREIGN(ZKStringExecReplace, "in Pattern, in Replacement, inout Target"),
    ZK_STD_FOREIGN(ZKStringEvalConcatenate, kCompare),
    ZK_STD_FOREIGN(ZKStringEvalConcatenateWithSpace, kCompare),
    ZK_STD_FOREIGN(ZKStringEvalLowercaseOf, "in Source, out Result"),
    ZK_STD_FOREIGN(ZKStringEvalUppercaseOf, "in Source, out Result"),
    ZK_STD_FOREIGN(ZKStringEvalIsEqualTo, kCompare),
    ZK_STD_FOREIGN(ZKStringEvalIsNotEqualTo, kCompare),
    ZK_STD_FOREIGN(ZKStringEvalIsLessThan, kCompare),
    ZK_STD_FOREIGN(ZKStringEvalIsGreaterThan, kCompare),
    ZK_STD_FOREIGN(ZKStringEvalEmpty, "out Value"),
};

using Type = ZKStdType;

// Types are written by hand here, one per parameter in the text. An out parameter is listed by the
// type it yields, such as CBool, and the pointer follows from its mode.
const ZKStdAbsent kAbsent[] = {
    {"ZKStringEvalBeginsWith",
     "in Target, in Needle, out Result",
     Type::Nothing,
     {Type::String, Type::String, Type::CBool}},
    {"ZKStringEvalEndsWith",
     "in Target, in Needle, out Result",
     Type::Nothing,
     {Type::String, Type::String, Type::CBool}},
    {"ZKStringEvalOffset",
     "in Needle, in Target, out Result",
     Type::Nothing,
     {Type::String, Type::String, Type::UInt32}},
    {"ZKStringEvalOffsetAfter",
     "in Needle, in After, in Target, out Result",
     Type::Nothing,
     {Type::String, Type::Int32, Type::String, Type::UInt32}},
    {"ZKStringEvalLastOffset",
     "in Needle, in Target, out Result",
     Type::Nothing,
     {Type::String, Type::String, Type::UInt32}},
    {"ZKStringEvalLastOffsetBefore",
     "in Needle, in Before, in Target, out Result",
     Type::Nothing,
     {Type::String, Type::Int32, Type::String, Type::UInt32}},
    {"ZKStringEvalContainsChars",
     "in Target, in Needle, out Result",
     Type::Nothing,
     {Type::String, Type::String, Type::CBool}},
};

// Makes the module file when start-up first looks the module up by name.
bool build(ZKDataRef& image)
{
    // Both dependencies are needed: strings and the undefined result come from the builtin module,
    // CBool and the integers from the foreign one.
    ZKStdModule module("com.vexel.string", {"com.vexel.foreign", "__builtin__"});
    module.add(kFunctions);
    for (const ZKStdAbsent& absent : kAbsent)
        module.addAbsent(absent);
    // Must follow the adding of the functions, whose definitions are looked up by the second name
    // of each pair. The absent handlers get no syntax here.
    module.syntaxes({
        {"PutStringBefore", "ZKStringExecPutStringBefore"},
        {"PutStringAfter", "ZKStringExecPutStringAfter"},
        {"ReplaceString", "ZKStringExecReplace"},
        {"ConcatenateStrings", "ZKStringEvalConcatenate"},
        {"ConcatenateStringsWithSpace", "ZKStringEvalConcatenateWithSpace"},
        {"LowercaseString", "ZKStringEvalLowercaseOf"},
        {"UppercaseString", "ZKStringEvalUppercaseOf"},
        {"StringIsString", "ZKStringEvalIsEqualTo"},
        {"StringIsNotString", "ZKStringEvalIsNotEqualTo"},
        {"StringIsLessThanString", "ZKStringEvalIsLessThan"},
        {"StringIsGreaterThanString", "ZKStringEvalIsGreaterThan"},
        {"EmptyString", "ZKStringEvalEmpty"},
    });
    return module.finish(image);
}

} // namespace

// The module has no native state to start or stop; ZKModulesInitialize and ZKModulesFinalize skip
// null routines.
const ZKBuiltinModuleEntry kZKStringModuleEntry = {"com.vexel.string", build, nullptr, nullptr};
