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
#include "lang/variable_reference.h"
#include "support/error_list.h"
#include "support/exec_errors.h"
#include "syntax/logic/comparison_nodes.h"

namespace {

// The forms of "is"; each may be negated. The plain one, an equality, becomes "=" or "<>" once the tree stands.
enum class IsForm : uint8_t { Is, Among, In, Within, Strictly, AmongClipboardKeys };

// The validation words, and beyond them the kinds that only "is strictly" names.
enum class Validation : uint8_t {
    // parseValidation casts a ZKValidationWord straight to this type, so the shared kinds must
    // keep the values of their words.
    None = static_cast<uint8_t>(ZKValidationWord::A), // "is strictly nothing"; the word "a" itself names no kind.
    Color = static_cast<uint8_t>(ZKValidationWord::Color),
    Date = static_cast<uint8_t>(ZKValidationWord::Date),
    Integer = static_cast<uint8_t>(ZKValidationWord::Integer),
    Boolean = static_cast<uint8_t>(ZKValidationWord::Boolean),
    Number = static_cast<uint8_t>(ZKValidationWord::Number),
    Point = static_cast<uint8_t>(ZKValidationWord::Point),
    Rectangle = static_cast<uint8_t>(ZKValidationWord::Rect),
    Array = static_cast<uint8_t>(ZKValidationWord::Array),
    Ascii = static_cast<uint8_t>(ZKValidationWord::Ascii),
    // This and the two after it count on from Ascii, so they must not run into the value of
    // another kind listed here.
    String,
    BinaryString,
    Real,
};

// The names under which the trace log shows a test and its negation.
struct TraceNames {
    const char* positive;
    const char* negative;

    constexpr const char* pick(bool negated) const { return negated ? negative : positive; }
};

// A test of one value, and its negation.
template <typename Test>
struct TestPair {
    Test positive;
    Test negative;

    constexpr Test pick(bool negated) const { return negated ? negative : positive; }
};

// The negation of a test, which answers the other way: "is not a number", "there is no file", "is not within".
template <auto test>
struct Negation;

template <typename Operand, void (*test)(ZKExecutionContext&, Operand, bool&)>
struct Negation<test> {
    static void run(ZKExecutionContext& context, Operand operand, bool& result)
    {
        // The answer is flipped even when the test has failed, so it means something only while
        // the context reports no failure. Callers check that before they use it.
        test(context, operand, result);
        result = !result;
    }
};

// The form for tests of two operands, such as "is within" and "is among the keys of". The compiler
// picks between the two specializations by the signature of the test.
template <typename Left, typename Right, void (*test)(ZKExecutionContext&, Left, Right, bool&)>
struct Negation<test> {
    static void run(ZKExecutionContext& context, Left left, Right right, bool& result)
    {
        test(context, left, right, result);
        result = !result;
    }
};

// A test of one operand with its negation.
template <auto test>
constexpr TestPair<decltype(test)> kWithNegation = {test, Negation<test>::run};

// The row of `rows` whose key is `key`, or the last row, which stands for every other key.
template <typename Row, size_t count, typename Key>
constexpr const Row& rowFor(const Row (&rows)[count], Key key)
{
    // Searched from the first row on, so the position of a row matters in one case only: the last
    // one doubles as the fallback. A new row belongs before it, or unmatched keys change their
    // meaning.
    for (const Row& row : rows) {
        if (row.key == key)
            return row;
    }
    return rows[count - 1];
}

using ValueTest = void (*)(ZKExecutionContext&, ZKValueRef, bool&);

// Tests and names share a row so that what evalValidation runs and what methodName logs are chosen
// by the same lookup.
struct ValidationRow {
    Validation key;
    TestPair<ValueTest> tests;
    TraceNames names;
};

// "is a number" and its siblings; a date is the last, as the validations that no other row names are tested as dates.
constexpr ValidationRow kValidations[] = {
    {Validation::Color, kWithNegation<ZKGraphicsEvalIsAColor>, {"Graphics.IsAColor", "Graphics.IsNotAColor"}},
    {Validation::Integer, kWithNegation<ZKMathEvalIsAnInteger>, {"Math.IsAnInteger", "Math.IsNotAnInteger"}},
    {Validation::Boolean, kWithNegation<ZKLogicEvalIsABoolean>, {"Logic.IsABoolean", "Logic.IsNotABoolean"}},
    {Validation::Number, kWithNegation<ZKMathEvalIsANumber>, {"Math.IsANumber", "Math.IsNotANumber"}},
    {Validation::Point, kWithNegation<ZKGraphicsEvalIsAPoint>, {"Graphics.IsAPoint", "Graphics.IsNotAPoint"}},
    {Validation::Rectangle,
     kWithNegation<ZKGraphicsEvalIsARectangle>,
     {"Graphics.IsARectangle", "Graphics.IsNotARectangle"}},
    {Validation::Array, kWithNegation<ZKArraysEvalIsAnArray>, {"Arrays.IsAnArray", "Arrays.IsNotAnArray"}},
    {Validation::Ascii, kWithNegation<ZKStringsEvalIsAscii>, {"Strings.IsAscii", "Strings.IsNotAscii"}},
    {Validation::Date, kWithNegation<ZKDateTimeEvalIsADate>, {"DateTime.IsADate", "DateTime.IsNotADate"}},
};

// Holds no trace names, because methodName answers null for the strict form and compile then logs
// it as unimplemented.
struct StrictRow {
    Validation key;
    TestPair<ValueTest> tests;
};

// "is strictly a string" and its siblings; an array is the last.
constexpr StrictRow kStrictTests[] = {
    {Validation::None, kWithNegation<ZKEngineEvalIsStrictlyNothing>},
    {Validation::Boolean, kWithNegation<ZKEngineEvalIsStrictlyABoolean>},
    {Validation::Integer, kWithNegation<ZKEngineEvalIsStrictlyAnInteger>},
    {Validation::Real, kWithNegation<ZKEngineEvalIsStrictlyAReal>},
    {Validation::String, kWithNegation<ZKEngineEvalIsStrictlyAString>},
    {Validation::BinaryString, kWithNegation<ZKEngineEvalIsStrictlyABinaryString>},
    {Validation::Array, kWithNegation<ZKEngineEvalIsStrictlyAnArray>},
};

// Holds names but no tests: evalAmong chooses the operation from the chunk type itself. Characters
// have no row, as parseAmong turns them into the form In.
struct AmongRow {
    ZKChunkType key;
    TraceNames names;
};

// The trace names of "is among the lines of" and its siblings; the tokens are the last.
constexpr AmongRow kAmongNames[] = {
    {ZKChunkType::Line, {"Strings.IsAmongTheLinesOf", "Strings.IsNotAmongTheLinesOf"}},
    {ZKChunkType::Paragraph, {"Strings.IsAmongTheParagraphsOf", "Strings.IsNotAmongTheParagraphsOf"}},
    {ZKChunkType::Sentence, {"Strings.IsAmongTheSentencesOf", "Strings.IsNotAmongTheSentencesOf"}},
    {ZKChunkType::Item, {"Strings.IsAmongTheItemsOf", "Strings.IsNotAmongTheItemsOf"}},
    {ZKChunkType::Word, {"Strings.IsAmongTheWordsOf", "Strings.IsNotAmongTheWordsOf"}},
    {ZKChunkType::TrueWord, {"Strings.IsAmongTheTrueWordsOf", "Strings.IsNotAmongTheTrueWordsOf"}},
    {ZKChunkType::Codepoint, {"Strings.IsAmongTheCodepointsOf", "Strings.IsNotAmongTheCodepointsOf"}},
    {ZKChunkType::Codeunit, {"Strings.IsAmongTheCodeunitsOf", "Strings.IsNotAmongTheCodeunitsOf"}},
    {ZKChunkType::Byte, {"Strings.IsAmongTheBytesOf", "Strings.IsNotAmongTheBytesOf"}},
    {ZKChunkType::Key, {"Arrays.IsAmongTheKeysOf", "Arrays.IsNotAmongTheKeysOf"}},
    {ZKChunkType::Token, {"Strings.IsAmongTheTokensOf", "Strings.IsNotAmongTheTokensOf"}},
};

// Which keys of a board "is among the keys of the clipboardData" and its siblings look at.
enum class BoardKeys : uint8_t { Data, FullData, RawData };

struct ClipboardKeysRow {
    ZKPropertyCode key;
    // A function rather than a board, so the board is asked for when the operator is evaluated,
    // not when this table is built.
    ZKClipboard& (*board)();
    BoardKeys keys;
    TraceNames names;
};

// Unlike the tables above, this one has no fallback row. It is searched by clipboardKeysRow, which
// must be able to say that a property is not listed.
constexpr ClipboardKeysRow kClipboardKeys[] = {
    {ZKPropertyCode::DragData,
     ZKPasteboardDragBoard,
     BoardKeys::Data,
     {"Pasteboard.IsAmongTheKeysOfTheDragData", "Pasteboard.IsNotAmongTheKeysOfTheDragData"}},
    {ZKPropertyCode::ClipboardData,
     ZKPasteboardClipboardBoard,
     BoardKeys::Data,
     {"Pasteboard.IsAmongTheKeysOfTheClipboardData", "Pasteboard.IsNotAmongTheKeysOfTheClipboardData"}},
    {ZKPropertyCode::RawClipboardData,
     ZKPasteboardClipboardBoard,
     BoardKeys::RawData,
     {"Pasteboard.IsAmongTheKeysOfTheRawClipboardData", "Pasteboard.IsNotAmongTheKeysOfTheRawClipboardData"}},
    {ZKPropertyCode::RawDragData,
     ZKPasteboardDragBoard,
     BoardKeys::RawData,
     {"Pasteboard.IsAmongTheKeysOfTheRawDragData", "Pasteboard.IsNotAmongTheKeysOfTheRawDragData"}},
    {ZKPropertyCode::FullClipboardData,
     ZKPasteboardClipboardBoard,
     BoardKeys::FullData,
     {"Pasteboard.IsAmongTheKeysOfTheFullClipboardData", "Pasteboard.IsNotAmongTheKeysOfTheFullClipboardData"}},
    {ZKPropertyCode::FullDragData,
     ZKPasteboardDragBoard,
     BoardKeys::FullData,
     {"Pasteboard.IsAmongTheKeysOfTheFullDragData", "Pasteboard.IsNotAmongTheKeysOfTheFullDragData"}},
};

const ClipboardKeysRow* clipboardKeysRow(ZKPropertyCode property)
{
    for (const ClipboardKeysRow& row : kClipboardKeys) {
        if (row.key == property)
            return &row;
    }
    // Null tells parseClipboardKeys that the property is no clipboard array, and that the words
    // belong to an ordinary right operand.
    return nullptr;
}

// Parsing settles the form, the negation and whether the operator is complete; evaluation, trace
// and settling then branch on these alone. A complete form has one operand, reached through
// tested(), while the others compare m_left with m_right. The form Is covers two cases, told apart
// by m_isComplete: the plain equality, and validations such as "is a number".
class IsOperator final : public ZKOperator {
public:
    IsOperator() : ZKOperator(ZKPrecedence::Equality) {}

    bool parse(ZKScriptPoint& point, ZKThePrefix) override
    {
        // Read before anything else, so one flag serves each form: "is not in", "is not strictly a
        // string", "is not among the lines of".
        m_isNegated = point.skip(ZKOperatorCode::Not);
        if (point.skip(ZKSugarWord::Strictly))
            return parseStrictly(point);
        m_form = IsForm::Is;
        if (!point.nextToken())
            return point.fail(ZKParseError::MissingValidationType);
        // Anything but an identifier, such as a literal or a parenthesis, goes the same way as a
        // word of the factor table: it may begin the right operand.
        if (!point.tokenIsIdentifier() || point.lookup(kZKTableFactor))
            return readFactorWord(point);
        const std::optional<ZKValidationWord> word = point.lookup<ZKValidationWord>();
        // An identifier that neither table knows, such as a variable name, begins the right
        // operand. It is handed back so that the expression parser reads it from the start.
        if (!word) {
            point.backup();
            return true;
        }
        if (*word == ZKValidationWord::A)
            return parseValidation(point);
        if (*word == ZKValidationWord::Among)
            return parseAmong(point);
        // A validation word that is no factor word needs "a" before it; without that it can
        // neither name a test nor begin an operand.
        return point.fail(ZKParseError::NoRightOperand);
    }

    bool isComplete() const override { return m_isComplete; }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        bool answer = false;
        // The result is set only on success. A failure is left for the caller to find in the
        // context.
        if (evalAnswer(context, answer))
            result.set(answer);
    }

    ZKTruth evalTruth(ZKExecutionContext& context) override
    {
        bool answer = false;
        // Keeps a failure apart from a false answer, which a bool alone could not do.
        return evalAnswer(context, answer) ? ZKTruthFromBool(answer) : ZKTruth::Failed;
    }

    bool isPure() const override { return operandsArePure(); }

    void compile(ZKSyntaxTraceLog& log) override
    {
        log.beginExpression();
        // The forms with two operands log the left one first, in the order of evaluation; tested()
        // then supplies the right one. A complete form logs its single operand once.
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
        // The word is consumed here, so the right operand begins after it. The same holds for "in"
        // below.
        if (point.tokenIsIdentifier() && point.lookup<ZKFunctionCode>() == ZKFunctionCode::Within) {
            m_form = IsForm::Within;
            return true;
        }
        if (point.tokenIsIdentifier() && point.lookup<ZKPreposition>() == ZKPreposition::In) {
            m_form = IsForm::In;
            // Replaces the Equality given by the constructor. "is among the characters of" ends in
            // the form In too, but does not pass through here and keeps Equality.
            m_precedence = ZKPrecedence::Comparison;
            return true;
        }
        point.backup();
        return true;
    }

    bool parseStrictly(ZKScriptPoint& point)
    {
        m_form = IsForm::Strictly;
        // Set before the kind is read, since no strict form takes a right operand from the
        // expression parser.
        m_isComplete = true;
        if (point.skip(ZKSugarWord::Nothing)) {
            m_validation = Validation::None;
            return true;
        }
        // "is strictly nothing" was dealt with above; the other kinds need the article.
        if (!point.skip(ZKValidationWord::A))
            return point.fail(ZKParseError::StrictlyMissingOr);
        // "binary" is matched by its spelling and must be followed by "string". It has to be tried
        // before the plain kinds, none of which begins with it.
        if (point.skip("binary")) {
            m_validation = Validation::BinaryString;
            return point.expect(ZKSugarWord::String, ZKParseError::StrictlyMissingString);
        }
        // With the article, "nothing" means the same as without it.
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
        // "a" and "among" stand in the same word table as the kinds but name none, so "is a among"
        // is refused here.
        if (!type || *type == ZKValidationWord::A || *type == ZKValidationWord::Among)
            return point.fail(ZKParseError::BadValidationType);
        // This kind is spelled with two words, "ascii string". A missing second word is reported
        // by expect itself, so false is returned as it is.
        if (*type == ZKValidationWord::Ascii && !point.expect(ZKSugarWord::String, ZKParseError::BadValidationType))
            return false;
        // The cast works because the shared enumerators take their values from ZKValidationWord. A
        // word without a row in kValidations ends up at the date test. The form stays Is, and
        // m_isComplete marks it as a validation.
        m_validation = static_cast<Validation>(*type);
        m_isComplete = true;
        return true;
    }

    bool parseAmong(ZKScriptPoint& point)
    {
        // Both "the" and the "of" further on may be left out, as the outcome of skip is ignored.
        point.skip(ZKKeywordKind::The);
        if (!point.nextToken())
            return point.fail(ZKParseError::NoRightOperand);
        m_form = IsForm::Among;
        // "keys" is matched by its spelling before the factor table is asked, because it may lead
        // to the clipboard arrays, which need a parse of their own.
        if (point.tokenIs("keys")) {
            m_chunkType = ZKChunkType::Key;
            point.skip(ZKKeywordKind::Of);
            return parseClipboardKeys(point);
        }
        const ZKKeyword* plural = point.lookup(kZKTableFactor);
        // Accepts just the plural chunk words, and of those not the elements, for which there is
        // no test here.
        if (!plural || plural->kind != ZKKeywordKind::PluralChunk ||
            plural->codeAs<ZKChunkType>() == ZKChunkType::Element)
            return point.fail(ZKParseError::BadChunkType);
        m_chunkType = plural->codeAs<ZKChunkType>();
        // Characters are answered by the test of "is in", so evalAmong never meets them.
        if (m_chunkType == ZKChunkType::Character)
            m_form = IsForm::In;
        point.skip(ZKKeywordKind::Of);
        return true;
    }

    // "the dragData" and its siblings are tested by themselves; any other array is the right operand.
    bool parseClipboardKeys(ZKScriptPoint& point)
    {
        // The words are tried on a copy. If "the" is missing or the property has no row, the
        // original point has not moved, and the expression parser reads the whole right operand
        // from there, "the" included.
        ZKScriptPoint trial = point;
        if (!trial.skip(ZKKeywordKind::The))
            return true;
        const std::optional<ZKPropertyCode> property = trial.take<ZKPropertyCode>();
        m_clipboardKeys = property ? clipboardKeysRow(*property) : nullptr;
        if (!m_clipboardKeys)
            return true;
        // The property is known, so its words are now consumed. The form Among set by parseAmong
        // is replaced, and no right operand is expected any more.
        point = trial;
        m_form = IsForm::AmongClipboardKeys;
        m_isComplete = true;
        return true;
    }

    // The value of a complete form, which the parser moved to the right.
    ZKExpression* tested() const { return m_right ? m_right.get() : m_left.get(); }

    // The return value says whether evaluation succeeded, and `answer` carries the outcome with
    // the negation already applied. Callers must not read `answer` after false.
    bool evalAnswer(ZKExecutionContext& context, bool& answer)
    {
        switch (m_form) {
        case IsForm::Is:
            if (!m_isComplete)
                return evalEquality(context, answer);
            return evalValidation(context, answer);
        case IsForm::Among:
            return evalAmong(context, answer);
        case IsForm::In:
            return evalIn(context, answer);
        case IsForm::Within:
            // The negation is chosen as a different function, so ZKInvoke needs to know nothing of
            // it.
            return ZKInvoke(context, m_isNegated ? Negation<ZKGraphicsEvalIsWithin>::run : ZKGraphicsEvalIsWithin,
                            ZKArgument{m_left, ZKExecError::BadLeftOperand},
                            ZKArgument{m_right, ZKExecError::BadRightOperand}, answer);
        case IsForm::Strictly:
            return ZKInvoke(context, rowFor(kStrictTests, m_validation).tests.pick(m_isNegated),
                            ZKArgument{tested(), ZKExecError::BadLeftOperand}, answer);
        case IsForm::AmongClipboardKeys:
            return evalClipboardKeys(context, answer);
        }
        return false;
    }

    // The left operand is sought in the right one, and evaluated first.
    bool evalIn(ZKExecutionContext& context, bool& answer)
    {
        ZKRef<ZKStringRef> part;
        ZKRef<ZKStringRef> whole;
        // For "b" is in "abc", part is "b" and whole is "abc". If the left operand fails, the
        // right one is not evaluated. The operations below take the whole first, the reverse of
        // the order of evaluation.
        if (!context.evalExprAsString(m_left, ZKExecError::BadLeftOperand, part) ||
            !context.evalExprAsString(m_right, ZKExecError::BadRightOperand, whole))
            return false;
        (m_isNegated ? ZKStringsEvalDoesNotContain : ZKStringsEvalContains)(context, whole, part, answer);
        return !context.hasFailed();
    }

    // Offers a replacement for the plain form alone and answers null for the others. Testing
    // m_form is not enough, since a validation has the form Is as well and lacks the second
    // operand that an equality needs.
    std::unique_ptr<ZKOperator> settle() override
    {
        if (m_form != IsForm::Is || m_isComplete)
            return nullptr;
        return ZKSettleAsEquality(*this, m_isNegated ? ZKComparison::NotEqual : ZKComparison::Equal);
    }

    bool evalEquality(ZKExecutionContext& context, bool& answer)
    {
        // The negation goes in as the comparison NotEqual instead of being applied to the outcome,
        // which has three states: turning round "not true" would make a failure look like a yes.
        const ZKTruth truth =
            ZKCompareOperands(context, *m_left, *m_right, m_isNegated ? ZKComparison::NotEqual : ZKComparison::Equal);
        // A failure also gives false here, so the next line has to report it separately.
        answer = truth == ZKTruth::True;
        return truth != ZKTruth::Failed;
    }

    bool evalValidation(ZKExecutionContext& context, bool& answer)
    {
        const ValueTest test = rowFor(kValidations, m_validation).tests.pick(m_isNegated);
        ZKRef<ZKValueRef> value;
        // The operand is evaluated without conversion to one type, as each test judges the value
        // for itself. The reference holds the value while the test runs.
        if (!context.evalExprAsValue(tested(), ZKExecError::BadLeftOperand, value))
            return false;
        test(context, value, answer);
        return !context.hasFailed();
    }

    bool evalAmong(ZKExecutionContext& context, bool& answer)
    {
        // Keys are looked up in an array, so the left operand is read as a name and the right one
        // as an array, not both as text.
        if (m_chunkType == ZKChunkType::Key) {
            ZKRef<ZKNameRef> key;
            ZKRef<ZKArrayRef> array;
            if (!context.evalExprAsName(m_left, ZKExecError::BadLeftOperand, key))
                return false;
            // The array gets no failure check of its own; the check of the context after the test
            // covers it together with the test.
            context.evalExprAsArrayOrEmpty(m_right, array);
            (m_isNegated ? Negation<ZKArraysEvalIsAmongTheKeysOf>::run : ZKArraysEvalIsAmongTheKeysOf)(context, key,
                                                                                                       array, answer);
            return !context.hasFailed();
        }
        // Bytes go through ZKInvoke and so bypass the conversion of both operands to strings,
        // which the other chunks share below.
        if (m_chunkType == ZKChunkType::Byte) {
            const bool done =
                ZKInvoke(context, ZKStringsEvalIsAmongTheBytesOf, ZKArgument{m_left, ZKExecError::BadLeftOperand},
                         ZKArgument{m_right, ZKExecError::BadRightOperand}, answer);
            // Unequal to the flag means flipped when negated: found (true) with "not" gives false,
            // not found (false) with "not" gives true. After a failure the flip does no harm, as
            // `done` is then false.
            answer = answer != m_isNegated;
            return done;
        }
        ZKRef<ZKStringRef> part;
        ZKRef<ZKStringRef> whole;
        if (!context.evalExprAsString(m_left, ZKExecError::BadLeftOperand, part) ||
            !context.evalExprAsString(m_right, ZKExecError::BadRightOperand, whole))
            return false;
        // One operation serves the remaining chunk types and takes the type as an argument.
        // Negation has no specialization for such a signature, so the answer is flipped
        // afterwards.
        ZKStringsEvalIsAmongTheChunksOf(context, m_chunkType, part, whole, answer);
        answer = answer != m_isNegated;
        return !context.hasFailed();
    }

    bool evalClipboardKeys(ZKExecutionContext& context, bool& answer)
    {
        ZKRef<ZKStringRef> key;
        if (!context.evalExprAsString(tested(), ZKExecError::BadLeftOperand, key))
            return false;
        // Asked for after the key has been evaluated, so a failing key never touches the board.
        // The row is not null here, as the form is set only once a row was found.
        ZKClipboard& board = m_clipboardKeys->board();
        bool among = false;
        switch (m_clipboardKeys->keys) {
        case BoardKeys::Data:
            among = ZKPasteboardIsAmongTheKeysOfData(board, key.get());
            break;
        case BoardKeys::FullData:
            among = ZKPasteboardIsAmongTheKeysOfFullData(board, key.get());
            break;
        case BoardKeys::RawData:
            // Of the three lookups, this one alone is given the context and can report a failure
            // through it, which is what the check below the switch catches.
            among = ZKPasteboardIsAmongTheKeysOfRawData(context, board, key.get());
            break;
        }
        if (context.hasFailed())
            return false;
        answer = among != m_isNegated;
        return true;
    }

    // Has to make the same choices as evalAnswer, or the trace names an operation other than the
    // one that runs. Null means that the form has no name to show.
    const char* methodName() const
    {
        switch (m_form) {
        case IsForm::Is:
            if (!m_isComplete)
                return m_isNegated ? "Logic.IsNotEqualTo" : "Logic.IsEqualTo";
            return rowFor(kValidations, m_validation).names.pick(m_isNegated);
        case IsForm::Among:
            return rowFor(kAmongNames, m_chunkType).names.pick(m_isNegated);
        case IsForm::In:
            return m_isNegated ? "Strings.DoesNotContain" : "Strings.Contains";
        case IsForm::Within:
            return m_isNegated ? "Graphics.IsNotWithin" : "Graphics.IsWithin";
        case IsForm::Strictly:
            // Makes compile log the form as unimplemented, although evalAnswer does evaluate it.
            return nullptr;
        case IsForm::AmongClipboardKeys:
            return m_clipboardKeys->names.pick(m_isNegated);
        }
        return nullptr;
    }

    IsForm m_form = IsForm::Is;
    // Read for the strict forms and the validations; for the others it keeps its default and means
    // nothing.
    Validation m_validation = Validation::None;
    ZKChunkType m_chunkType = ZKChunkType::Undefined;
    // Points into the constant table kClipboardKeys and is not owned. It is set exactly when the
    // form is AmongClipboardKeys.
    const ClipboardKeysRow* m_clipboardKeys = nullptr;
    bool m_isNegated = false;
    // True for validations, strict forms and the clipboard arrays, whose words are all read by
    // parse.
    bool m_isComplete = false;
};

using PathTest = void (*)(ZKExecutionContext&, ZKStringRef, bool&);

struct ThereRow {
    ZKThereWord key;
    TestPair<PathTest> tests;
    TraceNames names;
};

// What "there is" tests of a path; a folder is the last.
constexpr ThereRow kThereTests[] = {
    {ZKThereWord::File, kWithNegation<ZKFilesEvalThereIsAFile>, {"Files.ThereIsAFile", "Files.ThereIsNotAFile"}},
    {ZKThereWord::Process,
     kWithNegation<ZKFilesEvalThereIsAProcess>,
     {"Files.ThereIsAProcess", "Files.ThereIsNotAProcess"}},
    {ZKThereWord::Folder,
     kWithNegation<ZKFilesEvalThereIsAFolder>,
     {"Files.ThereIsAFolder", "Files.ThereIsNotAFolder"}},
};

// "there is a file f", "there is no folder f", "there is a process p", "there is button 1".
class ThereOperator final : public ZKOperator {
public:
    // The operator stands before what it tests and has no left operand.
    ThereOperator() : ZKOperator(ZKPrecedence::Unary) {}

    bool parse(ZKScriptPoint& point, ZKThePrefix) override
    {
        if (!point.skip(ZKOperatorCode::Is))
            return point.fail(ZKParseError::ThereMissing);
        m_isNegated = point.skip(ZKOperatorCode::Not);
        // The article may be missing, as in "there is button 1".
        point.skip(ZKValidationWord::A);
        if (!point.nextToken())
            return point.fail(ZKParseError::ThereNoObjectSpecified);
        // A kind word means that a path follows. Anything else is taken as the start of an object,
        // and the token is handed back for parseChunk to read.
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
        // Only a factor is read as the path, and the operator is then complete, so what follows
        // applies to the answer.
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
        // m_object tells the two forms apart. It must be tested first, because in the object form
        // m_right is a mere placeholder that should not appear in the trace.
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
        // The same test as in compile: with an object, the literal in m_right is never evaluated.
        if (m_object)
            return evalObject(context, answer);
        return ZKInvoke(context, operation(), ZKArgument{m_right, ZKExecError::ThereBadSource}, answer);
    }

    // An object that cannot be found is no error here.
    bool evalObject(ZKExecutionContext& context, bool& answer)
    {
        ZKObjectReference reference;
        {
            // Held in a block of its own so that errors are quieted during the lookup and no
            // longer.
            ZKScopedErrorLock quiet;
            m_object->resolveObject(context, reference);
        }
        // A lookup that finds nothing may leave the context failed. Without this the script would
        // stop instead of getting its answer.
        context.clearFailure();
        // A missing object gives false, which "there is not" turns into true: false != true. The
        // function itself never reports a failure.
        answer = (reference.object != nullptr) != m_isNegated;
        return true;
    }

    PathTest operation() const { return rowFor(kThereTests, m_kind).tests.pick(m_isNegated); }
    const char* methodName() const { return rowFor(kThereTests, m_kind).names.pick(m_isNegated); }

    // Null when a path is tested; otherwise it is the object looked for, and m_kind is not read.
    ZKChunkPtr m_object;
    ZKThereWord m_kind = ZKThereWord::Folder;
    bool m_isNegated = false;
};

} // namespace

// Ties each operator word to its node class. Both classes are local to this file, so the registry
// reaches them through this call.
void ZKRegisterIsOperators(ZKSyntaxRegistry& registry)
{
    registry.operation<IsOperator>(ZKOperatorCode::Is);
    registry.operation<ThereOperator>(ZKOperatorCode::There);
}
