// The operators is, in its many forms, and there is.
//
// A form that has read all that follows it ("is a number", "there is a file f") tells the expression parser so; the
// value it tests is then the operand that the parser collected, which it moves into the right slot.

#include "exec/arrays/array_tests.h"
#include "exec/date_time/date_functions.h"
#include "exec/engine/value_kinds.h"
#include "exec/files/file_tests.h"
#include "exec/graphics/geometry_tests.h"
#include "exec/logic/comparison.h"
#include "exec/math/arithmetic.h"
#include "exec/pasteboard/clipboard_data.h"
#include "exec/strings/string_operators.h"
#include "lang/chunk.h"
#include "lang/factories.h"
#include "lang/invoke.h"
#include "lang/literal.h"
#include "lang/property_code.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "support/error_list.h"
#include "support/exec_errors.h"
#include "syntax/logic/comparison_nodes.h"

namespace {

enum class IsForm : uint8_t {
    Among = 1,
    NotAmong = 2,
    Is = 3,
    In = 4,
    IsNot = 5,
    NotIn = 6,
    Within = 7,
    NotWithin = 8,
    AmongDragDataKeys = 9,
    AmongClipboardDataKeys = 11,
    AmongRawClipboardDataKeys = 13,
    AmongRawDragDataKeys = 15,
    AmongFullClipboardDataKeys = 17,
    AmongFullDragDataKeys = 19,
    Strictly = 21,
    NotStrictly = 22,
};

// The codes of the validation words, and beyond them the kinds that only "is strictly" names.
enum class Validation : uint8_t {
    None = 0,
    Color = 2,
    Date = 3,
    Integer = 4,
    Boolean = 5,
    Number = 6,
    Point = 7,
    Rectangle = 8,
    Array = 9,
    Ascii = 10,
    String = 11,
    BinaryString = 12,
    Real = 13,
};

using ValueTest = void (*)(ZKExecutionContext&, ZKValueRef, bool&);

struct ValueTestEntry {
    ValueTest test;
    const char* name;
};

// Positive first, then negative, by validation code.
ValueTestEntry validationTest(Validation validation, bool negated)
{
    switch (validation) {
    case Validation::Color:
        return negated ? ValueTestEntry{ZKGraphicsEvalIsNotAColor, "Graphics.IsNotAColor"}
                       : ValueTestEntry{ZKGraphicsEvalIsAColor, "Graphics.IsAColor"};
    case Validation::Integer:
        return negated ? ValueTestEntry{ZKMathEvalIsNotAnInteger, "Math.IsNotAnInteger"}
                       : ValueTestEntry{ZKMathEvalIsAnInteger, "Math.IsAnInteger"};
    case Validation::Boolean:
        return negated ? ValueTestEntry{ZKLogicEvalIsNotABoolean, "Logic.IsNotABoolean"}
                       : ValueTestEntry{ZKLogicEvalIsABoolean, "Logic.IsABoolean"};
    case Validation::Number:
        return negated ? ValueTestEntry{ZKMathEvalIsNotANumber, "Math.IsNotANumber"}
                       : ValueTestEntry{ZKMathEvalIsANumber, "Math.IsANumber"};
    case Validation::Point:
        return negated ? ValueTestEntry{ZKGraphicsEvalIsNotAPoint, "Graphics.IsNotAPoint"}
                       : ValueTestEntry{ZKGraphicsEvalIsAPoint, "Graphics.IsAPoint"};
    case Validation::Rectangle:
        return negated ? ValueTestEntry{ZKGraphicsEvalIsNotARectangle, "Graphics.IsNotARectangle"}
                       : ValueTestEntry{ZKGraphicsEvalIsARectangle, "Graphics.IsARectangle"};
    case Validation::Array:
        return negated ? ValueTestEntry{ZKArraysEvalIsNotAnArray, "Arrays.IsNotAnArray"}
                       : ValueTestEntry{ZKArraysEvalIsAnArray, "Arrays.IsAnArray"};
    case Validation::Ascii:
        return negated ? ValueTestEntry{ZKStringsEvalIsNotAscii, "Strings.IsNotAscii"}
                       : ValueTestEntry{ZKStringsEvalIsAscii, "Strings.IsAscii"};
    default:
        return negated ? ValueTestEntry{ZKDateTimeEvalIsNotADate, "DateTime.IsNotADate"}
                       : ValueTestEntry{ZKDateTimeEvalIsADate, "DateTime.IsADate"};
    }
}

ValueTest strictTest(Validation validation, bool negated)
{
    switch (validation) {
    case Validation::None:
        return negated ? ZKEngineEvalIsNotStrictlyNothing : ZKEngineEvalIsStrictlyNothing;
    case Validation::Boolean:
        return negated ? ZKEngineEvalIsNotStrictlyABoolean : ZKEngineEvalIsStrictlyABoolean;
    case Validation::Integer:
        return negated ? ZKEngineEvalIsNotStrictlyAnInteger : ZKEngineEvalIsStrictlyAnInteger;
    case Validation::Real:
        return negated ? ZKEngineEvalIsNotStrictlyAReal : ZKEngineEvalIsStrictlyAReal;
    case Validation::String:
        return negated ? ZKEngineEvalIsNotStrictlyAString : ZKEngineEvalIsStrictlyAString;
    case Validation::BinaryString:
        return negated ? ZKEngineEvalIsNotStrictlyABinaryString : ZKEngineEvalIsStrictlyABinaryString;
    default:
        return negated ? ZKEngineEvalIsNotStrictlyAnArray : ZKEngineEvalIsStrictlyAnArray;
    }
}

// The trace names of "is among the lines of" and its siblings.
const char* amongName(ZKChunkType type, bool negated)
{
    using enum ZKChunkType;
    switch (type) {
    case Line:
        return negated ? "Strings.IsNotAmongTheLinesOf" : "Strings.IsAmongTheLinesOf";
    case Paragraph:
        return negated ? "Strings.IsNotAmongTheParagraphsOf" : "Strings.IsAmongTheParagraphsOf";
    case Sentence:
        return negated ? "Strings.IsNotAmongTheSentencesOf" : "Strings.IsAmongTheSentencesOf";
    case Item:
        return negated ? "Strings.IsNotAmongTheItemsOf" : "Strings.IsAmongTheItemsOf";
    case Word:
        return negated ? "Strings.IsNotAmongTheWordsOf" : "Strings.IsAmongTheWordsOf";
    case TrueWord:
        return negated ? "Strings.IsNotAmongTheTrueWordsOf" : "Strings.IsAmongTheTrueWordsOf";
    case Codepoint:
        return negated ? "Strings.IsNotAmongTheCodepointsOf" : "Strings.IsAmongTheCodepointsOf";
    case Codeunit:
        return negated ? "Strings.IsNotAmongTheCodeunitsOf" : "Strings.IsAmongTheCodeunitsOf";
    case Byte:
        return negated ? "Strings.IsNotAmongTheBytesOf" : "Strings.IsAmongTheBytesOf";
    case Key:
        return negated ? "Arrays.IsNotAmongTheKeysOf" : "Arrays.IsAmongTheKeysOf";
    default:
        return negated ? "Strings.IsNotAmongTheTokensOf" : "Strings.IsAmongTheTokensOf";
    }
}

const char* clipboardKeysName(IsForm form, bool negated)
{
    switch (form) {
    case IsForm::AmongDragDataKeys:
        return negated ? "Pasteboard.IsNotAmongTheKeysOfTheDragData" : "Pasteboard.IsAmongTheKeysOfTheDragData";
    case IsForm::AmongClipboardDataKeys:
        return negated ? "Pasteboard.IsNotAmongTheKeysOfTheClipboardData"
                       : "Pasteboard.IsAmongTheKeysOfTheClipboardData";
    case IsForm::AmongRawClipboardDataKeys:
        return negated ? "Pasteboard.IsNotAmongTheKeysOfTheRawClipboardData"
                       : "Pasteboard.IsAmongTheKeysOfTheRawClipboardData";
    case IsForm::AmongRawDragDataKeys:
        return negated ? "Pasteboard.IsNotAmongTheKeysOfTheRawDragData" : "Pasteboard.IsAmongTheKeysOfTheRawDragData";
    case IsForm::AmongFullClipboardDataKeys:
        return negated ? "Pasteboard.IsNotAmongTheKeysOfTheFullClipboardData"
                       : "Pasteboard.IsAmongTheKeysOfTheFullClipboardData";
    default:
        return negated ? "Pasteboard.IsNotAmongTheKeysOfTheFullDragData" : "Pasteboard.IsAmongTheKeysOfTheFullDragData";
    }
}

std::optional<IsForm> clipboardKeysForm(ZKPropertyCode property)
{
    switch (property) {
    case ZKPropertyCode::DragData:
        return IsForm::AmongDragDataKeys;
    case ZKPropertyCode::ClipboardData:
        return IsForm::AmongClipboardDataKeys;
    case ZKPropertyCode::RawClipboardData:
        return IsForm::AmongRawClipboardDataKeys;
    case ZKPropertyCode::RawDragData:
        return IsForm::AmongRawDragDataKeys;
    case ZKPropertyCode::FullClipboardData:
        return IsForm::AmongFullClipboardDataKeys;
    case ZKPropertyCode::FullDragData:
        return IsForm::AmongFullDragDataKeys;
    default:
        return std::nullopt;
    }
}

class IsOperator final : public ZKOperator {
public:
    IsOperator() : ZKOperator(ZKPrecedence::Equality) {}

    bool parse(ZKScriptPoint& point, bool) override
    {
        m_isNegated = point.skip(ZKOperatorCode::Not);
        if (point.skip(ZKSugarWord::Strictly))
            return parseStrictly(point);
        m_form = m_isNegated ? IsForm::IsNot : IsForm::Is;
        if (!point.nextToken())
            return point.fail(ZKParseError::MissingValidationType);
        if (!point.tokenIsIdentifier() || point.lookup(kZKTableFactor))
            return readFactorWord(point);
        const std::optional<ZKValidationWord> word = point.lookup<ZKValidationWord>();
        if (!word) {
            point.backup();
            return true;
        }
        if (*word == ZKValidationWord::A)
            return parseValidation(point);
        if (*word == ZKValidationWord::Among)
            return parseAmong(point);
        return point.fail(ZKParseError::NoRightOperand);
    }

    bool isComplete() const override { return m_isComplete; }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        bool answer = false;
        if (evalAnswer(context, answer))
            result.set(answer);
    }

    ZKTruth evalTruth(ZKExecutionContext& context) override
    {
        bool answer = false;
        return evalAnswer(context, answer) ? ZKTruthFromBool(answer) : ZKTruth::Failed;
    }

    bool isPure() const override { return operandsArePure(); }

    void compile(ZKSyntaxTraceLog& log) override
    {
        log.beginExpression();
        if (!m_isComplete)
            ZKTraceEntry(m_left).write(log);
        ZKTraceEntry(tested()).write(log);
        if (const char* name = methodName())
            log.eval(name);
        else
            log.evalUnimplemented();
        log.endExpression();
    }

private:
    // A word of expressions: "within", "in", or the start of the right operand, such as "empty" or "date".
    bool readFactorWord(ZKScriptPoint& point)
    {
        if (point.tokenIsIdentifier() && point.lookup<ZKFunctionCode>() == ZKFunctionCode::Within) {
            m_form = m_isNegated ? IsForm::NotWithin : IsForm::Within;
            return true;
        }
        if (point.tokenIsIdentifier() && point.lookup<ZKPreposition>() == ZKPreposition::In) {
            m_form = m_isNegated ? IsForm::NotIn : IsForm::In;
            m_precedence = ZKPrecedence::Comparison;
            return true;
        }
        point.backup();
        return true;
    }

    bool parseStrictly(ZKScriptPoint& point)
    {
        m_form = m_isNegated ? IsForm::NotStrictly : IsForm::Strictly;
        m_isComplete = true;
        if (point.skip(ZKSugarWord::Nothing)) {
            m_validation = Validation::None;
            return true;
        }
        if (!point.skip(ZKValidationWord::A))
            return point.fail(ZKParseError::StrictlyMissingOr);
        if (point.skip("binary")) {
            m_validation = Validation::BinaryString;
            return point.expect(ZKSugarWord::String, ZKParseError::StrictlyMissingString);
        }
        if (point.skip(ZKSugarWord::Nothing))
            m_validation = Validation::None;
        else if (point.skip(ZKValidationWord::Boolean))
            m_validation = Validation::Boolean;
        else if (point.skip(ZKValidationWord::Array))
            m_validation = Validation::Array;
        else if (point.skip(ZKSugarWord::String))
            m_validation = Validation::String;
        else if (point.skip(ZKValidationWord::Integer))
            m_validation = Validation::Integer;
        else if (point.skip(ZKSugarWord::Real))
            m_validation = Validation::Real;
        else
            return point.fail(ZKParseError::StrictlyMissingType);
        return true;
    }

    bool parseValidation(ZKScriptPoint& point)
    {
        if (!point.nextToken())
            return point.fail(ZKParseError::NoRightOperand);
        const std::optional<ZKValidationWord> type = point.lookup<ZKValidationWord>();
        if (!type || *type == ZKValidationWord::A || *type == ZKValidationWord::Among)
            return point.fail(ZKParseError::BadValidationType);
        if (*type == ZKValidationWord::Ascii && !point.expect(ZKSugarWord::String, ZKParseError::BadValidationType))
            return false;
        m_validation = static_cast<Validation>(*type);
        m_isComplete = true;
        return true;
    }

    bool parseAmong(ZKScriptPoint& point)
    {
        point.skip(ZKKeywordKind::The);
        if (!point.nextToken())
            return point.fail(ZKParseError::NoRightOperand);
        m_form = m_isNegated ? IsForm::NotAmong : IsForm::Among;
        if (point.tokenIs("keys")) {
            m_chunkType = ZKChunkType::Key;
            point.skip(ZKKeywordKind::Of);
            return parseClipboardKeys(point);
        }
        const ZKKeyword* plural = point.lookup(kZKTableFactor);
        if (!plural || plural->kind != ZKKeywordKind::PluralChunk ||
            plural->codeAs<ZKChunkType>() == ZKChunkType::Element)
            return point.fail(ZKParseError::BadChunkType);
        m_chunkType = plural->codeAs<ZKChunkType>();
        if (m_chunkType == ZKChunkType::Character)
            m_form = m_isNegated ? IsForm::NotIn : IsForm::In;
        point.skip(ZKKeywordKind::Of);
        return true;
    }

    // "the dragData" and its siblings are tested by themselves; any other array is the right operand.
    bool parseClipboardKeys(ZKScriptPoint& point)
    {
        ZKScriptPoint trial = point;
        if (!trial.skip(ZKKeywordKind::The))
            return true;
        const std::optional<ZKPropertyCode> property = trial.take<ZKPropertyCode>();
        const std::optional<IsForm> form = property ? clipboardKeysForm(*property) : std::nullopt;
        if (!form)
            return true;
        point = trial;
        m_form = static_cast<IsForm>(static_cast<uint8_t>(*form) + m_isNegated);
        m_isComplete = true;
        return true;
    }

    // The value of a complete form, which the parser moved to the right.
    ZKExpression* tested() const { return m_right ? m_right.get() : m_left.get(); }

    bool evalAnswer(ZKExecutionContext& context, bool& answer)
    {
        switch (m_form) {
        case IsForm::Is:
        case IsForm::IsNot:
            if (!m_isComplete)
                return evalEquality(context, answer);
            return evalValidation(context, answer);
        case IsForm::Among:
        case IsForm::NotAmong:
            return evalAmong(context, answer);
        case IsForm::In:
        case IsForm::NotIn:
            return evalIn(context, answer);
        case IsForm::Within:
        case IsForm::NotWithin:
            return ZKInvoke(context, m_form == IsForm::Within ? ZKGraphicsEvalIsWithin : ZKGraphicsEvalIsNotWithin,
                            ZKArgument{m_left, ZKExecError::BadLeftOperand},
                            ZKArgument{m_right, ZKExecError::BadRightOperand}, answer);
        case IsForm::Strictly:
        case IsForm::NotStrictly:
            return ZKInvoke(context, strictTest(m_validation, m_isNegated),
                            ZKArgument{tested(), ZKExecError::BadLeftOperand}, answer);
        default:
            return evalClipboardKeys(context, answer);
        }
    }

    // The left operand is sought in the right one, and evaluated first.
    bool evalIn(ZKExecutionContext& context, bool& answer)
    {
        ZKRef<ZKStringRef> part;
        ZKRef<ZKStringRef> whole;
        if (!context.evalExprAsString(m_left, ZKExecError::BadLeftOperand, part) ||
            !context.evalExprAsString(m_right, ZKExecError::BadRightOperand, whole))
            return false;
        (m_isNegated ? ZKStringsEvalDoesNotContain : ZKStringsEvalContains)(context, whole, part, answer);
        return !context.hasFailed();
    }

    bool evalEquality(ZKExecutionContext& context, bool& answer)
    {
        const ZKTruth truth =
            ZKCompareOperands(context, *m_left, *m_right, m_isNegated ? ZKComparison::NotEqual : ZKComparison::Equal);
        answer = truth == ZKTruth::True;
        return truth != ZKTruth::Failed;
    }

    bool evalValidation(ZKExecutionContext& context, bool& answer)
    {
        const ValueTestEntry entry = validationTest(m_validation, m_isNegated);
        ZKRef<ZKValueRef> value;
        if (!context.evalExprAsValue(tested(), ZKExecError::BadLeftOperand, value))
            return false;
        entry.test(context, value, answer);
        return !context.hasFailed();
    }

    bool evalAmong(ZKExecutionContext& context, bool& answer)
    {
        if (m_chunkType == ZKChunkType::Key) {
            ZKRef<ZKNameRef> key;
            ZKRef<ZKArrayRef> array;
            if (!context.evalExprAsName(m_left, ZKExecError::BadLeftOperand, key))
                return false;
            context.evalExprAsArrayOrEmpty(m_right, array);
            (m_isNegated ? ZKArraysEvalIsNotAmongTheKeysOf : ZKArraysEvalIsAmongTheKeysOf)(context, key, array, answer);
            return !context.hasFailed();
        }
        if (m_chunkType == ZKChunkType::Byte) {
            const bool done =
                ZKInvoke(context, ZKStringsEvalIsAmongTheBytesOf, ZKArgument{m_left, ZKExecError::BadLeftOperand},
                         ZKArgument{m_right, ZKExecError::BadRightOperand}, answer);
            answer = answer != m_isNegated;
            return done;
        }
        ZKRef<ZKStringRef> part;
        ZKRef<ZKStringRef> whole;
        if (!context.evalExprAsString(m_left, ZKExecError::BadLeftOperand, part) ||
            !context.evalExprAsString(m_right, ZKExecError::BadRightOperand, whole))
            return false;
        ZKStringsEvalIsAmongTheChunksOf(context, m_chunkType, part, whole, answer);
        answer = answer != m_isNegated;
        return !context.hasFailed();
    }

    bool evalClipboardKeys(ZKExecutionContext& context, bool& answer)
    {
        ZKRef<ZKStringRef> key;
        if (!context.evalExprAsString(tested(), ZKExecError::BadLeftOperand, key))
            return false;
        // The negated form is the one after its positive form.
        const auto form = static_cast<IsForm>(static_cast<uint8_t>(m_form) - m_isNegated);
        bool among = false;
        switch (form) {
        case IsForm::AmongClipboardDataKeys:
            among = ZKPasteboardIsAmongTheKeysOfData(ZKPasteboardClipboardBoard(), key.get());
            break;
        case IsForm::AmongDragDataKeys:
            among = ZKPasteboardIsAmongTheKeysOfData(ZKPasteboardDragBoard(), key.get());
            break;
        case IsForm::AmongFullClipboardDataKeys:
            among = ZKPasteboardIsAmongTheKeysOfFullData(ZKPasteboardClipboardBoard(), key.get());
            break;
        case IsForm::AmongFullDragDataKeys:
            among = ZKPasteboardIsAmongTheKeysOfFullData(ZKPasteboardDragBoard(), key.get());
            break;
        case IsForm::AmongRawClipboardDataKeys:
            among = ZKPasteboardIsAmongTheKeysOfRawData(context, ZKPasteboardClipboardBoard(), key.get());
            break;
        default:
            among = ZKPasteboardIsAmongTheKeysOfRawData(context, ZKPasteboardDragBoard(), key.get());
            break;
        }
        if (context.hasFailed())
            return false;
        answer = among != m_isNegated;
        return true;
    }

    const char* methodName() const
    {
        switch (m_form) {
        case IsForm::Is:
        case IsForm::IsNot:
            if (!m_isComplete)
                return m_isNegated ? "Logic.IsNotEqualTo" : "Logic.IsEqualTo";
            return validationTest(m_validation, m_isNegated).name;
        case IsForm::Among:
        case IsForm::NotAmong:
            return amongName(m_chunkType, m_isNegated);
        case IsForm::In:
        case IsForm::NotIn:
            return m_isNegated ? "Strings.DoesNotContain" : "Strings.Contains";
        case IsForm::Within:
        case IsForm::NotWithin:
            return m_isNegated ? "Graphics.IsNotWithin" : "Graphics.IsWithin";
        case IsForm::Strictly:
        case IsForm::NotStrictly:
            return nullptr;
        default:
            return clipboardKeysName(m_form, m_isNegated);
        }
    }

    IsForm m_form = IsForm::Is;
    Validation m_validation = Validation::None;
    ZKChunkType m_chunkType = ZKChunkType::Undefined;
    bool m_isNegated = false;
    bool m_isComplete = false;
};

// "there is a file f", "there is no folder f", "there is a process p", "there is button 1".
class ThereOperator final : public ZKOperator {
public:
    ThereOperator() : ZKOperator(ZKPrecedence::Unary) {}

    bool parse(ZKScriptPoint& point, bool) override
    {
        if (!point.skip(ZKOperatorCode::Is))
            return point.fail(ZKParseError::ThereMissing);
        m_isNegated = point.skip(ZKOperatorCode::Not);
        point.skip(ZKValidationWord::A);
        if (!point.nextToken())
            return point.fail(ZKParseError::ThereNoObjectSpecified);
        const std::optional<ZKThereWord> kind = point.tokenIsIdentifier() ? point.lookup<ZKThereWord>() : std::nullopt;
        if (!kind) {
            point.backup();
            // The parser closes parentheses only around an operator that has its right operand.
            m_right = std::make_unique<ZKLiteral>(kZKEmptyString);
            return parseChunk(point, m_object, ZKParseError::ThereNoObjectSpecified);
        }
        // No operation tests a URL, so the form is refused rather than taken for a folder.
        if (*kind == ZKThereWord::Url)
            return point.fail(ZKParseError::ThereBadFile);
        m_kind = *kind;
        return parseFactor(point, m_right, ZKParseError::ThereBadFile);
    }

    bool isComplete() const override { return true; }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        bool answer = false;
        if (evalAnswer(context, answer))
            result.set(answer);
    }

    ZKTruth evalTruth(ZKExecutionContext& context) override
    {
        bool answer = false;
        return evalAnswer(context, answer) ? ZKTruthFromBool(answer) : ZKTruth::Failed;
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (m_object) {
            log.beginExpression();
            m_object->compileForObject(log);
            log.eval(m_isNegated ? "Interface.ThereIsNotAnObject" : "Interface.ThereIsAnObject");
            log.endExpression();
            return;
        }
        trace(log, methodName(), {m_right});
    }

private:
    bool evalAnswer(ZKExecutionContext& context, bool& answer)
    {
        if (m_object)
            return evalObject(context, answer);
        return ZKInvoke(context, operation(), ZKArgument{m_right, ZKExecError::ThereBadSource}, answer);
    }

    // An object that cannot be found is no error here.
    bool evalObject(ZKExecutionContext& context, bool& answer)
    {
        ZKObjectReference reference;
        {
            ZKScopedErrorLock quiet;
            m_object->resolveObject(context, reference);
        }
        context.clearFailure();
        answer = (reference.object != nullptr) != m_isNegated;
        return true;
    }

    using Test = void (*)(ZKExecutionContext&, ZKStringRef, bool&);

    Test operation() const
    {
        switch (m_kind) {
        case ZKThereWord::File:
            return m_isNegated ? ZKFilesEvalThereIsNotAFile : ZKFilesEvalThereIsAFile;
        case ZKThereWord::Process:
            return m_isNegated ? ZKFilesEvalThereIsNotAProcess : ZKFilesEvalThereIsAProcess;
        default:
            return m_isNegated ? ZKFilesEvalThereIsNotAFolder : ZKFilesEvalThereIsAFolder;
        }
    }

    const char* methodName() const
    {
        switch (m_kind) {
        case ZKThereWord::File:
            return m_isNegated ? "Files.ThereIsNotAFile" : "Files.ThereIsAFile";
        case ZKThereWord::Process:
            return m_isNegated ? "Files.ThereIsNotAProcess" : "Files.ThereIsAProcess";
        default:
            return m_isNegated ? "Files.ThereIsNotAFolder" : "Files.ThereIsAFolder";
        }
    }

    ZKChunkPtr m_object;
    ZKThereWord m_kind = ZKThereWord::Folder;
    bool m_isNegated = false;
};

} // namespace

void ZKRegisterIsOperators(ZKSyntaxRegistry& registry)
{
    registry.operation<IsOperator>(ZKOperatorCode::Is);
    registry.operation<ThereOperator>(ZKOperatorCode::There);
}
