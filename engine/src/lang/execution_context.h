// The record that every evaluation, command and property accessor gets first: the status of the running code, whose
// handler it is, and the settings that last for one run of a handler. It also converts values and evaluates operands,
// because both depend on those settings.
//
//     ZKRef<ZKStringRef> path;
//     uint32_t count = 1;
//     if (context.evalOperand(m_path, ZKExecError::BadPath, path) &&
//         context.evalOptionalOperand(m_count, ZKExecError::BadCount, count))
//         ZKFilesExecSomething(context, path, count);
//
// invoke.h says the same in one call.
#pragma once

#include "lang/exec_status.h"
#include "lang/exec_value.h"
#include "support/numbers.h"
#include "support/numeric.h"

#include <memory>
#include <optional>
#include <span>
#include <string_view>

class ZKExpression;
class ZKFrame;
class ZKHandler;
class ZKHandlerList;
class ZKObject;
class ZKParameter;
class ZKParentScriptUse;
class ZKVariable;
class ZKVariableReference;
struct ZKEnumTypeInfo;
enum class ZKKeyCase : bool;
enum class ZKExecError : uint16_t;

// A place in a script. Both numbers count from 1 and wrap at 65536; 0 is nowhere.
struct alignas(uint32_t) ZKScriptPosition {
    uint16_t line = 0;
    uint16_t column = 0;
};

struct ZKNumberFormat {
    uint16_t width = kZKDefaultNumberWidth;
    // The most decimals and the fewest.
    uint16_t trailing = kZKDefaultNumberPrecision;
    uint16_t force = 0;

    bool operator==(const ZKNumberFormat&) const = default;
    // Whether this whole number prints with neither padding nor decimals, as plain digits do.
    bool printsAsPlainInteger(double value) const;
};

// Where a new reference goes: a ZKRef, or a bare handle whose owner will release it.
template <typename Handle>
class ZKOut {
public:
    ZKOut(Handle& place) : m_place(place), m_ownsPrevious(false) {}
    ZKOut(ZKRef<Handle>& place) : m_place(place.inOut()), m_ownsPrevious(true) {}

    // Answers whether there is a value; without one the place is left alone.
    bool put(ZKRef<Handle> value) const
    {
        if (!value)
            return false;
        const Handle previous = std::exchange(m_place, value.release());
        if (m_ownsPrevious)
            ZKValueRelease(previous);
        return true;
    }

private:
    Handle& m_place;
    bool m_ownsPrevious;
};

// An operand expression, however its node holds it. It may be absent.
class ZKOperand {
public:
    ZKOperand(ZKExpression* expression) : m_expression(expression) {}
    ZKOperand(ZKExpression& expression) : m_expression(&expression) {}
    template <typename Node>
    ZKOperand(const std::unique_ptr<Node>& expression) : m_expression(expression.get())
    {}

    explicit operator bool() const { return m_expression != nullptr; }
    ZKExpression* operator->() const { return m_expression; }
    ZKExpression& operator*() const { return *m_expression; }

private:
    ZKExpression* m_expression;
};

// Copies are independent: nothing that is set in one reaches the context that it was made from.
class ZKExecutionContext {
public:
    static constexpr uint16_t kDefaultCenturyCutoff = 35;

    // With a handler, the context sees the variables of that handler's innermost run.
    explicit ZKExecutionContext(ZKObject* object = nullptr, ZKHandlerList* handlerList = nullptr,
                                ZKHandler* handler = nullptr, ZKParentScriptUse* parentScriptUse = nullptr)
        : m_object(object), m_parentScriptUse(parentScriptUse), m_handlerList(handlerList), m_handler(handler)
    {
        if (handler)
            attachToHandlerRun();
    }

    // For a run of the handler that is about to begin, whose frame attaches itself to the context.
    struct ForNewRun {};
    ZKExecutionContext(ForNewRun, ZKObject* object, ZKHandlerList* handlerList, ZKHandler* handler,
                       ZKParentScriptUse* parentScriptUse)
        : m_object(object), m_parentScriptUse(parentScriptUse), m_handlerList(handlerList), m_handler(handler)
    {}

    // Status and errors.

    ZKExecStatus status() const { return m_status; }
    void setStatus(ZKExecStatus status) { m_status = status; }
    bool hasFailed() const { return ZKExecStatusIsFailure(m_status); }
    void clearFailure() { m_status = ZKExecStatus::Normal; }

    // These set the status to Error. With a code they also add a line to the execution error list.
    [[gnu::cold]] void raiseError(ZKExecError code, ZKValueRef hint = nullptr);
    [[gnu::cold]] void raiseErrorWithUnsigned(ZKExecError code, uint32_t hint);
    // The same, answering false: `return context.fail(code);`.
    [[gnu::cold]] bool fail(ZKExecError code, ZKValueRef hint = nullptr);
    [[gnu::cold]] bool fail();
    // The same at the place of what was wrong, such as an operand, rather than of the statement.
    [[gnu::cold]] void raiseErrorAt(ZKScriptPosition position, ZKExecError code, ZKValueRef hint = nullptr);
    [[gnu::cold]] bool failAt(ZKScriptPosition position, ZKExecError code, ZKValueRef hint = nullptr);
    // Fails without a message unless the foundation operation succeeded, and answers that outcome.
    bool check(bool succeeded) { return succeeded || fail(); }
    // Makes the text the whole of the execution error list, which then takes no more lines.
    void throwText(ZKStringRef text);
    // Raises the pending error of the builder language, if there is one, as execution errors. Answers false.
    bool reportPendingError();

    // The secure-mode guards fail the context when they refuse.
    bool ensureDiskAccess();
    bool ensureNetworkAccess();
    bool ensureProcessAccess();
    bool ensurePrivacyAccess();
    bool ensurePrinterAccess();

    // Whose code is running.

    ZKObject* object() const { return m_object; }
    uint32_t partId() const { return m_partId; }
    void setObject(ZKObject* object, uint32_t partId = 0) { m_object = object, m_partId = partId; }
    ZKParentScriptUse* parentScriptUse() const { return m_parentScriptUse; }
    void setParentScriptUse(ZKParentScriptUse* use) { m_parentScriptUse = use; }
    ZKHandlerList* handlerList() const { return m_handlerList; }
    void setHandlerList(ZKHandlerList* handlerList) { m_handlerList = handlerList; }
    ZKHandler* handler() const { return m_handler; }
    void setHandler(ZKHandler* handler);
    // The parameters and locals of the running handler, or null.
    ZKFrame* frame() const { return m_frame; }
    ZKVariable* slots() const { return m_slots; }

    // The statement that is running, where errors are reported.
    ZKScriptPosition position() const { return m_position; }
    uint16_t line() const { return m_position.line; }
    uint16_t column() const { return m_position.column; }
    void setPosition(ZKScriptPosition position) { m_position = position; }

    // The settings of one handler run. Delimiters are borrowed.

    ZKStringRef itemDelimiter() const { return delimiterOr(&Delimiters::item, kZKCommaString); }
    ZKStringRef columnDelimiter() const { return delimiterOr(&Delimiters::column, kZKTabString); }
    ZKStringRef lineDelimiter() const { return delimiterOr(&Delimiters::line, kZKLineEndString); }
    ZKStringRef rowDelimiter() const { return delimiterOr(&Delimiters::row, kZKLineEndString); }
    void setItemDelimiter(ZKStringRef delimiter) { ownDelimiters().item.assign(delimiter); }
    void setColumnDelimiter(ZKStringRef delimiter) { ownDelimiters().column.assign(delimiter); }
    void setLineDelimiter(ZKStringRef delimiter) { ownDelimiters().line.assign(delimiter); }
    void setRowDelimiter(ZKStringRef delimiter) { ownDelimiters().row.assign(delimiter); }

    ZKNumberFormat numberFormat() const { return m_numberFormat; }
    void setNumberFormat(ZKNumberFormat format) { m_numberFormat = format; }
    uint16_t centuryCutoff() const { return m_centuryCutoff; }
    void setCenturyCutoff(uint16_t cutoff) { m_centuryCutoff = cutoff; }

    ZKStringOptions compareOptions() const { return m_compareOptions; }
    bool caseSensitive() const { return !ZKStringOptionsFoldCase(m_compareOptions); }
    bool formSensitive() const { return !ZKStringOptionsNormalize(m_compareOptions); }
    void setCaseSensitive(bool on) { m_compareOptions = ZKStringOptionsMake(on, formSensitive()); }
    void setFormSensitive(bool on) { m_compareOptions = ZKStringOptionsMake(caseSensitive(), on); }

    bool convertOctals() const { return m_convertOctals; }
    bool wholeMatches() const { return m_wholeMatches; }
    bool useSystemDate() const { return m_useSystemDate; }
    bool useUnicode() const { return m_useUnicode; }
    void setConvertOctals(bool on) { m_convertOctals = on; }
    void setWholeMatches(bool on) { m_wholeMatches = on; }
    void setUseSystemDate(bool on) { m_useSystemDate = on; }
    void setUseUnicode(bool on) { m_useUnicode = on; }

    // "The result" and "it". Values are borrowed. Without a handler there is no "it", and setting it does nothing.

    void clearTheResult();
    void setTheResult(ZKValueRef value);
    void setTheResultToExecValue(ZKExecValue value);
    void setTheResultToCString(const char* nativeText) { setTheResultToCStringChecked(nativeText); }
    bool setTheResultToCStringChecked(const char* nativeText);
    void setTheResultToReal(double value);
    void setIt(ZKValueRef value);
    void setItToExecValue(ZKExecValue value);
    void setItToEmpty();

    // Null when the name is no variable here.
    std::unique_ptr<ZKVariableReference> findVariable(ZKNameRef name);

    // Script text, which sees the variables of this context.

    bool evalScriptExpression(ZKStringRef text, ZKOut<ZKValueRef> value);
    bool evalScriptExpressionToExecValue(ZKStringRef text, ZKExecValue& value);
    // Runs statements in a copy of the context. Errors are reported at the position.
    void doScript(ZKStringRef text, ZKScriptPosition position);

    // Conversions of foundation values. On failure they answer false and touch neither the result nor the status.

    bool convertToString(ZKValueRef value, ZKOut<ZKStringRef> result) const;
    bool convertToMutableString(ZKValueRef value, ZKOut<ZKStringRef> result) const;
    bool convertToName(ZKValueRef value, ZKOut<ZKNameRef> result) const;
    bool convertToData(ZKValueRef value, ZKOut<ZKDataRef> result) const;
    bool convertToBoolean(ZKValueRef value, ZKOut<ZKBooleanRef> result) const;
    bool convertToNumber(ZKValueRef value, ZKOut<ZKNumberRef> result) const;
    // Leniently, anything that has a text is the empty array; strictly, only the empty value is.
    enum class ArrayConversion : bool { Lenient, Strict };
    bool convertToArray(ZKValueRef value, ZKOut<ZKArrayRef> result,
                        ArrayConversion conversion = ArrayConversion::Lenient) const;
    bool convertToReal(ZKValueRef value, double& result) const;
    bool convertToInteger(ZKValueRef value, int32_t& result) const;
    bool convertToUnsignedInteger(ZKValueRef value, uint32_t& result) const;
    bool convertToBool(ZKValueRef value, bool& result) const;
    bool convertToChar(ZKValueRef value, ZKNativeChar& result) const;
    bool convertToPoint(ZKValueRef value, ZKPoint& result) const;
    bool convertToRectangle(ZKValueRef value, ZKRectangle& result) const;
    bool convertToColor(ZKValueRef value, ZKColor& result) const;

    bool formatReal(double value, ZKOut<ZKStringRef> result) const;
    bool formatInteger(int32_t value, ZKOut<ZKStringRef> result) const;
    bool formatUnsigned(uint32_t value, ZKOut<ZKStringRef> result) const;
    // The text of a number that prints as a plain whole number, written into `buffer` without making a string; empty
    // for any other value, whose text then comes from convert().
    // Room for any whole number's text, with some to spare: the longest, "-9223372036854775808", has 20 characters.
    static constexpr size_t kIntegerTextSize = 24;
    std::string_view formatPlainInteger(const ZKExecValue& value, std::span<char, kIntegerTextSize> buffer) const;

    // The same conversions for an exec value, chosen by the type of the result. Numbers are never boxed on the way.

    bool convert(const ZKExecValue& value, ZKRef<ZKValueRef>& result) const;
    bool convert(const ZKExecValue& value, ZKRef<ZKBooleanRef>& result) const;
    bool convert(const ZKExecValue& value, ZKRef<ZKStringRef>& result) const;
    bool convert(const ZKExecValue& value, ZKRef<ZKNameRef>& result) const;
    // Whether the value is a number whose key is the plain digits of an integer, as an array index; which one.
    bool convertToIndexKey(const ZKExecValue& value, int32_t& index) const
    {
        if (value.is(ZKExecValueType::Double)) [[likely]]
            return indexOfKey(value.real(), index);
        return convertOtherToIndexKey(value, index);
    }
    bool convert(const ZKExecValue& value, ZKRef<ZKDataRef>& result) const;
    bool convert(const ZKExecValue& value, ZKRef<ZKArrayRef>& result) const;
    bool convert(const ZKExecValue& value, ZKRef<ZKNumberRef>& result) const;
    bool convert(const ZKExecValue& value, uint32_t& result) const;
    bool convert(const ZKExecValue& value, int32_t& result) const;
    bool convert(const ZKExecValue& value, bool& result) const;
    bool convert(const ZKExecValue& value, double& result) const;
    bool convert(const ZKExecValue& value, ZKNativeChar& result) const;
    bool convert(const ZKExecValue& value, ZKPoint& result) const;
    bool convert(const ZKExecValue& value, ZKColor& result) const;
    bool convert(const ZKExecValue& value, ZKRectangle& result) const;

    // In place. Failure leaves the value alone and fails the context without a message.
    bool convertExecValue(ZKExecValue& value, ZKExecValueType type);
    // In place, to a Double or an Array. Failure leaves both the value and the status alone.
    bool coerceToNumberOrArray(ZKExecValue& value) const;
    // Whether the value's text is "true" in any case.
    bool isTrue(const ZKExecValue& value) const;

    bool parseEnumValue(const ZKEnumTypeInfo& info, const ZKExecValue& source, uint32_t& value);
    // A value without a tag gives empty.
    void formatEnumValue(const ZKEnumTypeInfo& info, uint32_t value, ZKExecValue& result);
    bool parseSetValue(const ZKEnumTypeInfo& info, const ZKExecValue& source, uint32_t& mask);
    void formatSetValue(const ZKEnumTypeInfo& info, uint32_t mask, ZKExecValue& result);

    // The elements of settings arrays. A missing key fails, or in the optional forms gives false or empty.

    bool fetchArrayElementAsString(ZKArrayRef, ZKKeyCase keyCase, ZKNameRef key, ZKOut<ZKStringRef>) const;
    bool fetchArrayElementAsInteger(ZKArrayRef, ZKKeyCase keyCase, ZKNameRef key, int32_t&) const;
    bool fetchArrayElementAsReal(ZKArrayRef, ZKKeyCase keyCase, ZKNameRef key, double&) const;
    bool fetchArrayElementAsLines(ZKArrayRef, ZKKeyCase keyCase, ZKNameRef key, ZKOut<ZKArrayRef>) const;
    bool fetchOptionalArrayElementAsBoolean(ZKArrayRef, ZKKeyCase keyCase, ZKNameRef key, ZKOut<ZKBooleanRef>) const;
    bool fetchOptionalArrayElementAsString(ZKArrayRef, ZKKeyCase keyCase, ZKNameRef key, ZKOut<ZKStringRef>) const;

    // Operands. When the evaluation or the conversion fails, the code is raised and the answer is false.

    // The result is a ZKExecValue, or of any type that convert() gives.
    template <typename T>
    bool evalOperand(ZKOperand operand, ZKExecError code, T& result);

    // An absent operand leaves the result as it is, so initialise that with the default.
    template <typename T>
    bool evalOptionalOperand(ZKOperand operand, ZKExecError code, T& result)
    {
        return !operand || evalOperand(operand, code, result);
    }

    template <typename T>
    bool evalOptionalOperand(ZKOperand operand, ZKExecError code, std::optional<T>& result)
    {
        return !operand || evalOperand(operand, code, result.emplace());
    }

#define ZK_TYPED_EVALUATION(Name, Result, Default)                                                                     \
    bool evalExprAs##Name(ZKOperand operand, ZKExecError code, Result& result)                                         \
    {                                                                                                                  \
        return evalOperand(operand, code, result);                                                                     \
    }                                                                                                                  \
    bool evalOptionalExprAs##Name(ZKOperand operand, Default fallback, ZKExecError code, Result& result)               \
    {                                                                                                                  \
        return operand ? evalOperand(operand, code, result) : takeDefault(fallback, result);                           \
    }
    ZK_TYPED_EVALUATION(Value, ZKRef<ZKValueRef>, ZKValueRef)
    ZK_TYPED_EVALUATION(Boolean, ZKRef<ZKBooleanRef>, ZKBooleanRef)
    ZK_TYPED_EVALUATION(String, ZKRef<ZKStringRef>, ZKStringRef)
    ZK_TYPED_EVALUATION(Name, ZKRef<ZKNameRef>, ZKNameRef)
    ZK_TYPED_EVALUATION(Data, ZKRef<ZKDataRef>, ZKDataRef)
    ZK_TYPED_EVALUATION(Array, ZKRef<ZKArrayRef>, ZKArrayRef)
    ZK_TYPED_EVALUATION(Number, ZKRef<ZKNumberRef>, ZKNumberRef)
    ZK_TYPED_EVALUATION(UnsignedInteger, uint32_t, uint32_t)
    ZK_TYPED_EVALUATION(Integer, int32_t, int32_t)
    ZK_TYPED_EVALUATION(Bool, bool, bool)
    ZK_TYPED_EVALUATION(Double, double, double)
    ZK_TYPED_EVALUATION(Char, ZKNativeChar, ZKNativeChar)
    ZK_TYPED_EVALUATION(Point, ZKPoint, ZKPoint)
    ZK_TYPED_EVALUATION(Color, ZKColor, ZKColor)
    ZK_TYPED_EVALUATION(Rectangle, ZKRectangle, ZKRectangle)
#undef ZK_TYPED_EVALUATION

    bool evalExprAsExecValue(ZKOperand operand, ZKExecError code, ZKExecValue& result);
    // Here empty fails instead of being 0.
    bool evalExprAsNonEmptyInteger(ZKOperand operand, ZKExecError code, int32_t& result);
    // These two hide a failure from the caller, and give the empty array and no colour.
    void evalExprAsArrayOrEmpty(ZKOperand operand, ZKRef<ZKArrayRef>& result);
    void evalOptionalExprAsColorLenient(ZKOperand operand, ZKExecError code, std::optional<ZKColor>& result);
    // Anything but "true" is false, without an error.
    bool evalCondition(ZKOperand operand, ZKExecError code, bool& result);

    // The same for control structures: an active debugger is offered a failure, and may have it tried again.

    bool tryEvalExprAsValue(ZKOperand operand, ZKScriptPosition position, ZKExecError code, ZKExecValue& result);
    bool tryEvalExprAsDouble(ZKOperand operand, ZKScriptPosition position, ZKExecError code, double& result);
    bool tryEvalCondition(ZKOperand operand, ZKScriptPosition position, ZKExecError code, bool& result);
    bool tryEvalParameter(ZKParameter& parameter, ZKScriptPosition position, ZKExecError code, ZKExecValue& result);

private:
    friend class ZKFrame;

    void attachToHandlerRun();

    // The number that a value is or spells, with nothing boxed.
    bool numberOf(ZKValueRef value, double& result) const;
    bool parseNumber(ZKStringRef text, double& result) const;
    // The name that the number's text spells.
    bool formatKey(double value, ZKOut<ZKNameRef> result) const;
    // Inline: every element named by a number asks it.
    bool indexOfKey(double value, int32_t& index) const
    {
        int32_t whole = 0;
        // The usual format prints every whole number as plain digits.
        if (!ZKNumberIsWholeInt32(value, whole) ||
            (m_numberFormat != ZKNumberFormat() && !m_numberFormat.printsAsPlainInteger(value)))
            return false;
        index = whole;
        return true;
    }
    bool convertOtherToIndexKey(const ZKExecValue& value, int32_t& index) const;

    template <typename Attempt>
    bool retryForDebugger(ZKScriptPosition position, ZKExecError code, Attempt attempt);

    template <typename Default, typename Result>
    static bool takeDefault(Default fallback, Result& result)
    {
        if constexpr (std::is_pointer_v<Default>)
            result.assign(fallback);
        else
            result = fallback;
        return true;
    }

    ZKExecStatus m_status = ZKExecStatus::Normal;
    ZKScriptPosition m_position;
    ZKVariable* m_slots = nullptr;
    ZKFrame* m_frame = nullptr;
    ZKObject* m_object;
    ZKParentScriptUse* m_parentScriptUse;
    ZKHandlerList* m_handlerList;
    ZKHandler* m_handler;
    // The delimiters that a script has set. Null stands for the default, so that making a context counts no
    // references; most runs set none, and ending them then asks one question rather than four.
    struct Delimiters {
        ZKRef<ZKStringRef> item;
        ZKRef<ZKStringRef> column;
        ZKRef<ZKStringRef> line;
        ZKRef<ZKStringRef> row;
    };
    ZKStringRef delimiterOr(ZKRef<ZKStringRef> Delimiters::*which, ZKStringRef fallback) const
    {
        return m_delimiters ? ((*m_delimiters).*which).getOr(fallback) : fallback;
    }
    Delimiters& ownDelimiters()
    {
        return m_delimiters ? *m_delimiters : m_delimiters.emplace();
    }

    std::optional<Delimiters> m_delimiters;
    ZKNumberFormat m_numberFormat;
    uint16_t m_centuryCutoff = kDefaultCenturyCutoff;
    uint32_t m_partId = 0;
    ZKStringOptions m_compareOptions = kZKStringOptionCompareFolded;
    bool m_convertOctals = false;
    bool m_wholeMatches = false;
    bool m_useSystemDate = false;
    bool m_useUnicode = false;
};

// While it lives, the errors that the context raises name this place, such as an operator's, rather than the
// statement's. A node that no parser placed leaves the place as it was.
class [[nodiscard]] ZKScopedPosition {
public:
    ZKScopedPosition(ZKExecutionContext& context, ZKScriptPosition position)
        : m_context(context), m_previous(context.position())
    {
        if (position.line != 0)
            context.setPosition(position);
    }
    ~ZKScopedPosition() { m_context.setPosition(m_previous); }
    ZKScopedPosition(const ZKScopedPosition&) = delete;
    ZKScopedPosition& operator=(const ZKScopedPosition&) = delete;

private:
    ZKExecutionContext& m_context;
    ZKScriptPosition m_previous;
};
