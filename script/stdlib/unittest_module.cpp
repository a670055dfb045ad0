// "com.vexel.unittest.__IMPL" and "com.vexel.unittest": test statements that report in the Test Anything Protocol on
// standard output. All their behaviour is builder-language code, calling the other modules.
#include "foundation/name.h"
#include "foundation/string.h"
#include "foundation/value.h"
#include "script/stdlib/modules.h"

namespace {

using enum ZKScriptParameterMode;
using Type = ZKStdType;
using Kind = ZKScriptDefinitionKind;

// The handlers of other modules that the implementation calls, by module.
struct Imports {
    // Each field is the index that an imported handler has in the module being built, so an
    // Imports serves only the module that was given to importHandlers.
    uint32_t formatNumber;
    uint32_t offsetOfChars;
    uint32_t deleteCharRange;
    uint32_t lastChar;
    uint32_t concatenate;
    uint32_t split;
    uint32_t repeatForEach;
    uint32_t isNotEmpty;
    uint32_t isNotEqual;
    uint32_t putAfter;
    uint32_t standardOutput;
    uint32_t writeToStream;
};

uint32_t dependency(ZKStdModule& module, std::string_view name)
{
    return module.dependency(name);
}

Imports importHandlers(ZKStdModule& module)
{
    auto handler = [&](std::string_view from, std::string_view name) {
        return module.import(dependency(module, from), name, Kind::Handler);
    };
    // The order here has to be that of the fields in Imports. All of them are uint32_t, so two
    // lines exchanged would still compile, and the built code would call the wrong handler. Braces
    // are evaluated from left to right, so the imports are also made in this order.
    return {
        handler("com.vexel.arithmetic", "ZKArithmeticEvalNumberFormattedAsString"),
        handler("com.vexel.char", "ZKCharEvalOffsetOfChars"),
        handler("com.vexel.char", "ZKCharExecDeleteCharRangeOf"),
        handler("com.vexel.char", "ZKCharFetchLastCharOf"),
        handler("com.vexel.string", "ZKStringEvalConcatenate"),
        handler("com.vexel.typeconvert", "ZKTypeConvertExecSplitStringByDelimiter"),
        handler("com.vexel.list", "ZKListRepeatForEachElement"),
        handler("com.vexel.type", "ZKTypeEvalIsNotEmpty"),
        handler("com.vexel.string", "ZKStringEvalIsNotEqualTo"),
        handler("com.vexel.string", "ZKStringExecPutStringAfter"),
        handler("com.vexel.stream", "ZKStreamExecGetStandardOutput"),
        handler("com.vexel.stream", "ZKStreamExecWriteToStream"),
    };
}

// ZKUnitOutput: ends the message with a line feed and writes it as UTF-8 to standard output.
uint32_t addOutput(ZKStdModule& module, const Imports& imports, uint32_t describe, uint32_t encode)
{
    const uint32_t string = module.type(Type::String);
    const uint32_t any = module.optional(module.type(Type::Any));
    const uint32_t handler =
        module.beginHandler("ZKUnitOutput", module.handlerType(module.type(Type::Nothing), {{In, "pMessage", string}}));
    const uint32_t message = module.local("tMessage", string);
    const uint32_t last = module.local("tLast", any);
    const uint32_t test = module.local("tDiffers", any);
    const uint32_t newline = module.local("tNewline", string);
    const uint32_t bytes = module.local("tBytes", any);
    const uint32_t stream = module.local("tStream", any);
    const uint32_t encoding = module.local("tEncoding", any);
    // Register 0 is pMessage and the locals take 1 to 7 in the order of declaration, so this is 8,
    // the first free one. It receives return values that are not used. A local declared after
    // tEncoding would get the same register, so scratch has to be counted from the last local.
    const uint32_t scratch = encoding + 1;
    const uint32_t ended = module.label();
    // The message is copied because the line feed is put after it in place, and pMessage is an in
    // parameter.
    module.assign(message, 0);
    module.invoke(imports.lastChar, scratch, {message, last});
    module.assignConstant(newline, module.string("\n"));
    // A message "ok" ends in a character other than the line feed, so one is added; if a line feed
    // is already there, the jump skips that and no blank line follows. The constant has to be
    // loaded before this, as both the comparison and the addition read it.
    module.invoke(imports.isNotEqual, scratch, {last, newline, test});
    module.jumpIfFalse(test, ended);
    module.invoke(imports.putAfter, scratch, {newline, message});
    module.place(ended);
    module.assignConstant(encoding, module.integer(kZKStringEncodingUTF8));
    module.invoke(encode, scratch, {message, encoding, bytes});
    module.invoke(imports.standardOutput, scratch, {stream});
    module.invoke(imports.writeToStream, scratch, {bytes, stream});
    module.ret();
    module.endHandler();
    (void)describe;
    return handler;
}

// ZKUnitPlan: "1.." and the count, without a fraction.
void addPlan(ZKStdModule& module, const Imports& imports, uint32_t output)
{
    const uint32_t number = module.type(Type::Number);
    const uint32_t any = module.optional(module.type(Type::Any));
    module.beginHandler("ZKUnitPlan", module.handlerType(module.type(Type::Nothing), {{In, "pCount", number}}));
    const uint32_t text = module.local("tText", any);
    const uint32_t offset = module.local("tOffset", any);
    const uint32_t point = module.local("tPoint", any);
    const uint32_t last = module.local("tLast", any);
    const uint32_t flag = module.local("tIsLast", any);
    const uint32_t line = module.local("tLine", any);
    const uint32_t prefix = module.local("tPrefix", any);
    const uint32_t scratch = prefix + 1;
    const uint32_t whole = module.label();
    // If 12 is formatted as "12.000000", the point is at offset 3, characters 3 to -1 are deleted,
    // "12" is left and the line becomes "1..12".
    module.invoke(imports.formatNumber, scratch, {0, text});
    module.assignConstant(point, module.string("."));
    // False asks for the first point and not the last. The register serves again below for the
    // outcome of a comparison, so the search has to be done before that.
    module.assignConstant(flag, module.value(kZKFalse));
    module.invoke(imports.offsetOfChars, scratch, {flag, point, text, offset});
    module.invoke(imports.isNotEqual, scratch, {text, text, flag});
    module.assignConstant(last, module.integer(-1));
    // An offset of 0 means that there is no point; deleting from it would fail.
    module.invoke(imports.formatNumber, scratch, {offset, line});
    // The imports hold a comparison of strings but none of numbers, so the offset is compared as
    // text. tPrefix lends its register for the "0" and gets its real value after the label.
    module.assignConstant(prefix, module.string("0"));
    module.invoke(imports.isNotEqual, scratch, {line, prefix, flag});
    module.jumpIfFalse(flag, whole);
    module.invoke(imports.deleteCharRange, scratch, {offset, last, text});
    module.place(whole);
    module.assignConstant(prefix, module.string("1.."));
    module.invoke(imports.concatenate, scratch, {prefix, text, line});
    module.invoke(output, scratch, {line});
    module.ret();
    module.endHandler();
}

// ZKUnitDiagnostic: each line of the value's description after "# ".
void addDiagnostic(ZKStdModule& module, const Imports& imports, uint32_t describe, uint32_t output)
{
    const uint32_t any = module.optional(module.type(Type::Any));
    module.beginHandler("ZKUnitDiagnostic", module.handlerType(module.type(Type::Nothing), {{In, "pMessage", any}}));
    const uint32_t description = module.local("tDescription", any);
    const uint32_t lines = module.local("tLines", any);
    const uint32_t iterator = module.local("tIterator", any);
    const uint32_t line = module.local("tLine", any);
    const uint32_t more = module.local("tMore", any);
    const uint32_t prefix = module.local("tPrefix", any);
    const uint32_t newline = module.local("tNewline", any);
    const uint32_t scratch = newline + 1;
    const uint32_t top = module.label();
    const uint32_t done = module.label();
    // A description of two lines, a and b, comes out as "# a" and "# b". Without the split the
    // second line would lack the mark, and a reader of the protocol would not take it for a
    // diagnostic.
    module.invoke(describe, scratch, {0, description});
    module.assignConstant(newline, module.string("\n"));
    // lines stands where scratch does elsewhere, because the split function gives its list as the
    // return value.
    module.invoke(imports.split, lines, {description, newline});
    module.assignConstant(prefix, module.string("# "));
    module.place(top);
    // The return value tells whether an element was delivered, and ends the loop if not. The
    // iterator goes in again on each round, so nothing else in the loop may use its register.
    module.invoke(imports.repeatForEach, more, {iterator, line, lines});
    module.jumpIfFalse(more, done);
    // line is both an operand and the target. The next round replaces it with a new element, so
    // the prefix does not pile up. The split took the line feeds away, and ZKUnitOutput puts one
    // back on each line.
    module.invoke(imports.concatenate, scratch, {prefix, line, line});
    module.invoke(output, scratch, {line});
    module.jump(top);
    module.place(done);
    module.ret();
    module.endHandler();
}

// ZKUnitOutputTest: "ok" or "not ok", the description, the directive and its reason.
uint32_t addOutputTest(ZKStdModule& module, const Imports& imports, uint32_t output)
{
    const uint32_t string = module.type(Type::String);
    const uint32_t any = module.optional(module.type(Type::Any));
    const uint32_t signature =
        module.handlerType(module.type(Type::Nothing), {{In, "pCondition", module.type(Type::Boolean)},
                                                        {In, "pDescription", string},
                                                        {In, "pDirective", string},
                                                        {In, "pReason", string}});
    const uint32_t handler = module.beginHandler("ZKUnitOutputTest", signature);
    const uint32_t line = module.local("tLine", any);
    const uint32_t part = module.local("tPart", any);
    const uint32_t present = module.local("tPresent", any);
    const uint32_t scratch = present + 1;
    const uint32_t failed = module.label();
    const uint32_t described = module.label();
    const uint32_t directed = module.label();
    const uint32_t finished = module.label();
    // The failing text is loaded first and replaced when the condition holds, which spares a
    // second branch.
    module.assignConstant(line, module.string("not ok"));
    module.jumpIfFalse(0, failed);
    module.assignConstant(line, module.string("ok"));
    module.place(failed);
    module.invoke(imports.isNotEmpty, scratch, {1, present});
    module.jumpIfFalse(present, described);
    module.assignConstant(part, module.string(" - "));
    module.invoke(imports.concatenate, scratch, {line, part, line});
    module.invoke(imports.concatenate, scratch, {line, 1, line});
    module.place(described);
    // Without a directive the jump goes past the reason as well, so a reason given alone is not
    // printed.
    module.invoke(imports.isNotEmpty, scratch, {2, present});
    module.jumpIfFalse(present, finished);
    module.assignConstant(part, module.string(" # "));
    module.invoke(imports.concatenate, scratch, {line, part, line});
    module.invoke(imports.concatenate, scratch, {line, 2, line});
    module.invoke(imports.isNotEmpty, scratch, {3, present});
    module.jumpIfFalse(present, directed);
    module.assignConstant(part, module.string(" "));
    module.invoke(imports.concatenate, scratch, {line, part, line});
    module.invoke(imports.concatenate, scratch, {line, 3, line});
    module.place(directed);
    module.place(finished);
    module.invoke(output, scratch, {line});
    module.ret();
    module.endHandler();
    return handler;
}

bool buildImplementation(ZKDataRef& image)
{
    // Each module that importHandlers asks for is in this list; a handler imported from a further
    // module needs its module added here.
    ZKStdModule module("com.vexel.unittest.__IMPL",
                       {"com.vexel.foreign", "__builtin__", "com.vexel.arithmetic", "com.vexel.logic", "com.vexel.byte",
                        "com.vexel.char", "com.vexel.codeunit", "com.vexel.list", "com.vexel.binary",
                        "com.vexel.string", "com.vexel.typeconvert", "com.vexel.array", "com.vexel.type",
                        "com.vexel.stream"});
    const Imports imports = importHandlers(module);
    const uint32_t cbool = module.type(Type::CBool);
    const uint32_t describeSignature = module.foreignHandlerType(
        cbool, {{In, "Value", module.type(Type::Any)}, {Out, "Description", module.type(Type::String)}});
    const uint32_t describe =
        module.foreignHandler("ZKValueCopyDescription", describeSignature, "ZKValueCopyDescription");
    // The encoding function takes three parameters: the string, the encoding and the data made.
    const uint32_t encodeSignature = module.foreignHandlerType(cbool, {{In, "Source", module.type(Type::String)},
                                                                       {In, "Encoding", module.type(Type::Int32)},
                                                                       {Out, "Encoded", module.type(Type::Data)}});
    const uint32_t encode = module.foreignHandler("ZKStringEncode", encodeSignature, "ZKStringEncode");
    // ZKUnitOutput is built first because the other three handlers call it by the index returned
    // here.
    const uint32_t output = addOutput(module, imports, describe, encode);
    addPlan(module, imports, output);
    addDiagnostic(module, imports, describe, output);
    addOutputTest(module, imports, output);
    return module.finish(image);
}

// One public test statement as data. addStatement makes from it a handler that only arranges its
// arguments and calls ZKUnitOutputTest, and a syntax for that handler.
struct TestStatement {
    const char* name;
    const char* syntax;
    // Points to an array and does not hold the names itself. For the rows of kStatements the array
    // lives as long as the table, since the table's own braces make it; a list assigned later from
    // a temporary would be left pointing at nothing.
    std::initializer_list<const char*> parameters;
    // For each argument of ZKUnitOutputTest: a parameter's position, or a constant below.
    int32_t condition;
    int32_t description;
    const char* directive;
    int32_t reason;
};

// Negative, so that neither can be taken for a parameter's position, which starts at 0.
constexpr int32_t kTrue = -1;
constexpr int32_t kEmpty = -2;

// The directives of the test protocol: a test that was not run, and one that is expected to fail ("TODO" is the
// protocol's own word for it).
constexpr char kSkipDirective[] = "SKIP";
constexpr char kExpectedFailureDirective[] = "TODO";

const TestStatement kStatements[] = {
    {"ZKUnitTest", "UnitTest", {"pCondition"}, 0, kEmpty, "", kEmpty},
    {"ZKUnitTestDescription", "UnitTestDescription", {"pDescription", "pCondition"}, 1, 0, "", kEmpty},
    {"ZKUnitTestSkip", "UnitTestSkip", {}, kTrue, kEmpty, kSkipDirective, kEmpty},
    {"ZKUnitTestSkipDescription", "UnitTestSkipDescription", {"pDescription"}, kTrue, 0, kSkipDirective, kEmpty},
    {"ZKUnitTestSkipReason", "UnitTestSkipReason", {"pReason"}, kTrue, kEmpty, kSkipDirective, 0},
    {"ZKUnitTestSkipDescriptionAndReason",
     "UnitTestSkipDescriptionAndReason",
     {"pDescription", "pReason"},
     kTrue,
     0,
     kSkipDirective,
     1},
    {"ZKUnitTestFails", "UnitTestFails", {"pCondition"}, 0, kEmpty, kExpectedFailureDirective, kEmpty},
    {"ZKUnitTestFailsDescription",
     "UnitTestFailsDescription",
     {"pDescription", "pCondition"},
     1,
     0,
     kExpectedFailureDirective,
     kEmpty},
    {"ZKUnitTestFailsReason",
     "UnitTestFailsReason",
     {"pCondition", "pReason"},
     0,
     kEmpty,
     kExpectedFailureDirective,
     1},
    {"ZKUnitTestFailsDescriptionAndReason",
     "UnitTestFailsDescriptionAndReason",
     {"pDescription", "pCondition", "pReason"},
     1,
     0,
     kExpectedFailureDirective,
     2},
};

void addStatement(ZKStdModule& module, uint32_t outputTest, const TestStatement& statement)
{
    const uint32_t boolean = module.type(Type::Boolean);
    const uint32_t string = module.type(Type::String);
    ZKScriptBeginHandlerTypeInModule(module.builder(), module.type(Type::Nothing));
    uint32_t position = 0;
    for (const char* parameter : statement.parameters) {
        // The parameter that serves as the condition is a boolean and the others are strings. With
        // kTrue no position matches, so all of them are strings.
        const bool isCondition = static_cast<int32_t>(position) == statement.condition;
        ZKRef<ZKNameRef> name;
        ZKNameCreateWithNativeChars(parameter, name.out());
        ZKScriptContinueHandlerTypeInModule(module.builder(), In, name.getOr(kZKEmptyName),
                                            isCondition ? boolean : string);
        ++position;
    }
    uint32_t signature = 0;
    ZKScriptEndHandlerTypeInModule(module.builder(), signature);
    const uint32_t slot = module.definition();
    ZKRef<ZKNameRef> name;
    ZKNameCreateWithNativeChars(statement.name, name.out());
    ZKScriptBeginHandlerInModule(module.builder(), ZKScriptHandlerScope::Normal, name.getOr(kZKEmptyName), signature,
                                 slot);
    module.exportDefinition(slot);
    const auto count = static_cast<uint32_t>(statement.parameters.size());
    // Parameters take the registers 0 to count - 1, one for each parameter of the signature. The
    // arguments below are placed on that assumption, so this loop has to run before they are
    // loaded.
    for (uint32_t parameter = 0; parameter < count; ++parameter) {
        uint32_t reg = 0;
        ZKScriptAddParameterToHandlerInModule(module.builder(), kZKEmptyName, 0, reg);
    }
    // The four arguments go into the registers after the parameters.
    const uint32_t arguments = count;
    // A source of 0 or more is copied from that parameter's register. kTrue becomes the constant
    // true, and any other negative value becomes the empty string.
    auto load = [&](uint32_t reg, int32_t source) {
        if (source >= 0)
            module.assign(reg, static_cast<uint32_t>(source));
        else
            module.assignConstant(reg, source == kTrue ? module.value(kZKTrue) : module.string(""));
    };
    // For ZKUnitTestDescription, with two parameters, register 2 gets pCondition from 1, register
    // 3 gets pDescription from 0, and 4 and 5 get empty strings; 6 takes the result. This
    // reordering lets a statement name its description before its condition.
    load(arguments, statement.condition);
    load(arguments + 1, statement.description);
    module.assignConstant(arguments + 2, module.string(statement.directive));
    load(arguments + 3, statement.reason);
    module.invoke(outputTest, arguments + 4, {arguments, arguments + 1, arguments + 2, arguments + 3});
    module.ret();
    module.endHandler();
    module.syntax(statement.syntax, slot, count);
}

bool buildUnitTest(ZKDataRef& image)
{
    ZKStdModule module("com.vexel.unittest", {"__builtin__", "com.vexel.unittest.__IMPL"});
    const uint32_t implementation = module.dependency("com.vexel.unittest.__IMPL");
    const uint32_t plan = module.import(implementation, "ZKUnitPlan", Kind::Handler);
    const uint32_t diagnostic = module.import(implementation, "ZKUnitDiagnostic", Kind::Handler);
    const uint32_t outputTest = module.import(implementation, "ZKUnitOutputTest", Kind::Handler);
    // Plan and diagnostic need no rearranged arguments, so the imported handlers are exported as
    // they are. outputTest is only called by the statements and is not exported from here.
    module.exportDefinition(plan);
    module.exportDefinition(diagnostic);
    module.syntax("UnitPlan", plan, 1);
    module.syntax("UnitDiagnostic", diagnostic, 1);
    for (const TestStatement& statement : kStatements)
        addStatement(module, outputTest, statement);
    return module.finish(image);
}

} // namespace

// The name of the implementation module is also written in buildImplementation and twice in
// buildUnitTest, and all of them have to agree.
const ZKBuiltinModuleEntry kZKUnitTestImplModuleEntry = {"com.vexel.unittest.__IMPL", buildImplementation, nullptr,
                                                         nullptr};
const ZKBuiltinModuleEntry kZKUnitTestModuleEntry = {"com.vexel.unittest", buildUnitTest, nullptr, nullptr};
