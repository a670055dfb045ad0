// The functions of text and arrays whose syntax is their own: keys, replaceText and format.

#include "exec/arrays/array_operations.h"
#include "exec/filters/binary_formats.h"
#include "exec/filters/charset_filters.h"
#include "exec/pasteboard/clipboard_data.h"
#include "exec/strings/string_functions.h"
#include "exec/strings/text_encodings.h"
#include "exec/strings/text_format.h"
#include "exec/strings/text_match.h"
#include "exec/text/font_functions.h"
#include "lang/factories.h"
#include "lang/keywords.h"
#include "lang/property_code.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "support/exec_errors.h"
#include "support/parse_errors.h"
#include "syntax/function.h"

#include <array>
#include <span>
#include <vector>

namespace {

// The keys of an array, or of one of the drag and clipboard data properties. After "of", "the" may only name one of
// those: the keys of any other property are had with parentheses, as in keys(the properties of me).
class ZKKeysFunction final : public ZKFunction {
public:
    bool parse(ZKScriptPoint& point, ZKThePrefix prefix) override
    {
        const bool parenthesised = prefix == ZKThePrefix::Absent && point.skip(ZKTokenClass::LeftParenthesis);
        if (!parenthesised && !point.expect(ZKKeywordKind::Of, ZKParseError::FunctionMissingOf))
            return false;
        if (point.skip(ZKKeywordKind::The)) {
            const std::optional<ZKPropertyCode> word = point.take<ZKPropertyCode>();
            if (!word || !isDataWord(*word))
                return point.fail(ZKParseError::KeysBadVariableName);
            m_dataWord = *word;
        } else if (!parseFactor(point, m_source, ZKParseError::KeysBadVariableName)) {
            return false;
        }
        if (parenthesised)
            point.skip(ZKTokenClass::RightParenthesis);
        return true;
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        if (!m_source)
            return evalDataKeys(context, result);
        ZKRef<ZKArrayRef> array;
        context.evalExprAsArrayOrEmpty(m_source, array);
        ZKRef<ZKStringRef> keys;
        ZKArraysEvalKeys(context, array, keys.inOut());
        if (!context.hasFailed())
            result.set(std::move(keys));
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (m_source)
            trace(log, "Arrays.Keys", {m_source});
        else
            trace(log, dataWordMethod());
    }

private:
    void evalDataKeys(ZKExecutionContext& context, ZKExecValue& result)
    {
        ZKRef<ZKStringRef> keys;
        if (m_dataWord == ZKPropertyCode::ClipboardData)
            ZKPasteboardEvalKeysOfClipboardData(context, keys);
        else if (m_dataWord == ZKPropertyCode::DragData)
            ZKPasteboardEvalKeysOfDragData(context, keys);
        else if (m_dataWord == ZKPropertyCode::FullClipboardData)
            ZKPasteboardEvalKeysOfFullClipboardData(context, keys);
        else if (m_dataWord == ZKPropertyCode::FullDragData)
            ZKPasteboardEvalKeysOfFullDragData(context, keys);
        else if (m_dataWord == ZKPropertyCode::RawClipboardData)
            ZKPasteboardEvalKeysOfRawClipboardData(context, keys);
        else
            ZKPasteboardEvalKeysOfRawDragData(context, keys);
        if (keys)
            result.set(std::move(keys));
    }

    static bool isDataWord(ZKPropertyCode code)
    {
        using enum ZKPropertyCode;
        return code == ClipboardData || code == RawClipboardData || code == FullClipboardData || code == DragData ||
               code == RawDragData || code == FullDragData;
    }

    const char* dataWordMethod() const
    {
        switch (m_dataWord) {
        case ZKPropertyCode::ClipboardData:
            return "Pasteboard.ClipboardKeys";
        case ZKPropertyCode::RawClipboardData:
            return "Pasteboard.RawClipboardKeys";
        case ZKPropertyCode::FullClipboardData:
            return "Pasteboard.FullClipboardKeys";
        case ZKPropertyCode::DragData:
            return "Pasteboard.DragDropKeys";
        case ZKPropertyCode::RawDragData:
            return "Pasteboard.RawDragKeys";
        default:
            return "Pasteboard.FullDragKeys";
        }
    }

    ZKExpressionPtr m_source;
    ZKPropertyCode m_dataWord{};
};

// replaceText(source, pattern, replacement)
class ZKReplaceTextFunction final : public ZKFunction {
public:
    bool parse(ZKScriptPoint& point, ZKThePrefix) override
    {
        return parseThreeArguments(point, m_source, m_pattern, m_replacement) ||
               point.fail(ZKParseError::ReplaceTextBadParameter);
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        ZKInvokeForResult(context, result, ZKStringsEvalReplaceText,
                          ZKArgument{m_source, ZKExecError::ReplaceTextBadSourceString},
                          ZKArgument{m_pattern, ZKExecError::ReplaceTextBadParameter},
                          ZKArgument{m_replacement, ZKExecError::ReplaceTextBadSourceString});
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        trace(log, "Strings.ReplaceText", {m_source, m_pattern, m_replacement});
    }

private:
    ZKExpressionPtr m_source;
    ZKExpressionPtr m_pattern;
    ZKExpressionPtr m_replacement;
};

// format(format [, value ...]). Inside its parentheses a quoted literal may hold an escaped quote.
class ZKFormatFunction final : public ZKFunction {
public:
    bool parse(ZKScriptPoint& point, ZKThePrefix) override
    {
        point.setAllowsEscapes(true);
        const bool parsed = parseParameterList(point, m_parameters);
        point.setAllowsEscapes(false);
        return (parsed && !m_parameters.empty()) || failAtNode(ZKParseError::FormatBadFormatString);
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        constexpr ZKExecError kError = ZKExecError::FormatBadFormatStringOrParameterMismatch;
        ZKExecValue formatValue;
        ZKRef<ZKStringRef> format;
        if (!m_parameters.first()->evalExecValue(context, formatValue) || !context.convert(formatValue, format))
            return context.raiseError(kError);
        // Most formats take a few values, which then need no allocation of their own, and numbers stay unboxed.
        std::array<ZKExecValue, kInlineValues> inlineValues;
        std::vector<ZKExecValue> moreValues;
        const size_t count = m_parameters.size() - 1;
        if (count > kInlineValues)
            moreValues.resize(count);
        const std::span<ZKExecValue> values =
            count > kInlineValues ? std::span(moreValues) : std::span(inlineValues).first(count);
        size_t index = 0;
        for (ZKParameter* parameter = m_parameters.first()->next(); parameter; parameter = parameter->next()) {
            ZKExecValue& value = values[index++];
            if (!parameter->evalExecValue(context, value))
                return context.raiseError(kError);
            // Anything but a number is taken as it stands now, before the values after it are evaluated.
            if (!value.is(ZKExecValueType::Double) && !keep(context, value))
                return context.raiseError(kError);
        }
        ZKRef<ZKStringRef> text;
        ZKStringsEvalFormat(context, format, values, text.inOut());
        if (!context.hasFailed())
            result.set(std::move(text));
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        log.beginExpression();
        for (ZKParameter* parameter = m_parameters.first(); parameter; parameter = parameter->next())
            parameter->compileArgument(log);
        log.pushList(m_parameters.size() - 1);
        log.eval("Strings.Format");
        log.endExpression();
    }

private:
    static constexpr size_t kInlineValues = 8;

    static bool keep(ZKExecutionContext& context, ZKExecValue& value)
    {
        ZKRef<ZKValueRef> boxed = value.copyValue();
        if (!boxed)
            return context.fail();
        value.set(std::move(boxed));
        return true;
    }

    ZKParameterList m_parameters;
};

// textEncode(text [, encoding]) and textDecode(data [, encoding]); the encoding is "native" when it is left out.
template <auto Operation, ZKMethodName Method, ZKParseError ParseError, ZKExecError SourceError,
          ZKExecError EncodingError>
class ZKTextEncodingFunction final : public ZKFunction {
public:
    bool parse(ZKScriptPoint& point, ZKThePrefix prefix) override
    {
        return parseOneOrTwoArguments(point, m_source, m_encoding, prefix) || point.fail(ParseError);
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        ZKInvokeForResult(context, result, Operation, ZKArgument{m_encoding, EncodingError, ZKSTR("native")},
                          ZKArgument{m_source, SourceError});
    }

    void compile(ZKSyntaxTraceLog& log) override { trace(log, Method.text, {m_source}); }

private:
    ZKExpressionPtr m_source;
    ZKExpressionPtr m_encoding;
};

// uniDecode(data [, language]) and uniEncode(source [, language]). The language is evaluated first; with one the
// other side is data in its character set.
template <bool Encodes>
class ZKUnicodeFunction final : public ZKFunction {
public:
    bool parse(ZKScriptPoint& point, ZKThePrefix prefix) override
    {
        constexpr ZKParseError kError =
            Encodes ? ZKParseError::UniEncodeBadParameter : ZKParseError::UniDecodeBadParameter;
        return parseOneOrTwoArguments(point, m_source, m_language, prefix) || point.fail(kError);
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        constexpr ZKExecError kLanguageError =
            Encodes ? ZKExecError::UniEncodeBadLanguage : ZKExecError::UniDecodeBadLanguage;
        constexpr ZKExecError kSourceError =
            Encodes ? ZKExecError::UniEncodeBadSource : ZKExecError::UniDecodeBadSource;
        ZKRef<ZKNameRef> language;
        ZKRef<ZKValueRef> source;
        if (!context.evalOptionalExprAsName(m_language, kZKEmptyName, kLanguageError, language) ||
            !context.evalExprAsValue(m_source, kSourceError, source))
            return;
        if (m_language)
            return evalWithLanguage(context, source, language, result);
        if constexpr (Encodes) {
            ZKRef<ZKStringRef> text;
            ZKRef<ZKDataRef> data;
            if (!context.convertToString(source, text))
                return context.raiseError(kSourceError);
            ZKFiltersEvalUniEncode(context, text, data.inOut());
            if (!context.hasFailed())
                result = ZKExecValue(std::move(data));
        } else {
            ZKRef<ZKDataRef> units;
            ZKRef<ZKStringRef> text;
            if (!context.convertToData(source, units))
                return context.raiseError(kSourceError);
            ZKFiltersEvalUniDecode(context, units, text.inOut());
            if (!context.hasFailed())
                result = ZKExecValue(std::move(text));
        }
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        trace(log, Encodes ? "Filters.UniEncode" : "Filters.UniDecode",
              {m_source, {m_language, ZKTraceEntry(kZKEmptyName)}});
    }

private:
    void evalWithLanguage(ZKExecutionContext& context, ZKValueRef source, ZKNameRef language, ZKExecValue& result)
    {
        constexpr ZKExecError kSourceError =
            Encodes ? ZKExecError::UniEncodeBadSource : ZKExecError::UniDecodeBadSource;
        ZKRef<ZKDataRef> data;
        ZKRef<ZKDataRef> converted;
        if (!context.convertToData(source, data))
            return context.raiseError(kSourceError);
        if constexpr (Encodes)
            ZKFiltersEvalUniEncodeWithLanguage(context, data, language, converted.inOut());
        else
            ZKFiltersEvalUniDecodeWithLanguage(context, data, language, converted.inOut());
        if (!context.hasFailed())
            result = ZKExecValue(std::move(converted));
    }

    ZKExpressionPtr m_source;
    ZKExpressionPtr m_language;
};

// arrayEncode(array [, version])
class ZKArrayEncodeFunction final : public ZKFunction {
public:
    bool parse(ZKScriptPoint& point, ZKThePrefix prefix) override
    {
        return parseOneOrTwoArguments(point, m_array, m_version, prefix) ||
               point.fail(ZKParseError::ArrayencodeBadParameter);
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        constexpr ZKExecError kError = ZKExecError::ArrayEncodeBadExpression;
        ZKInvokeForResult(context, result, ZKArraysEvalArrayEncode, ZKArgument{m_array, kError},
                          ZKArgument{m_version, kError});
    }

    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Arrays.ArrayEncode", {m_array, m_version}); }

private:
    ZKExpressionPtr m_array;
    ZKExpressionPtr m_version;
};

// The format of binaryEncode and binaryDecode: their first parameter, as text.
bool evalFormat(ZKExecutionContext& context, ZKParameter& parameter, ZKExecError error, ZKRef<ZKStringRef>& format)
{
    ZKExecValue value;
    if (parameter.evalExecValue(context, value) && context.convert(value, format))
        return true;
    context.raiseError(error);
    return false;
}

// binaryEncode(format [, value ...])
class ZKBinaryEncodeFunction final : public ZKFunction {
public:
    bool parse(ZKScriptPoint& point, ZKThePrefix) override
    {
        return (parseParameterList(point, m_parameters) && !m_parameters.empty()) ||
               failAtNode(ZKParseError::BinaryEncodeBadExpression);
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        ZKRef<ZKStringRef> format;
        if (!evalFormat(context, *m_parameters.first(), ZKExecError::BinaryEncodeBadSource, format))
            return;
        std::vector<ZKRef<ZKValueRef>> values;
        for (ZKParameter* parameter = m_parameters.first()->next(); parameter; parameter = parameter->next()) {
            ZKRef<ZKValueRef> value;
            if (!parameter->eval(context, value))
                return context.raiseError(ZKExecError::BinaryEncodeNotEnoughParameters);
            values.push_back(std::move(value));
        }
        ZKRef<ZKDataRef> data;
        ZKFiltersEvalBinaryEncode(context, format, values, data.inOut());
        if (!context.hasFailed())
            result.set(std::move(data));
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        log.beginExpression();
        for (ZKParameter* parameter = m_parameters.first(); parameter; parameter = parameter->next())
            parameter->compileArgument(log);
        log.pushList(m_parameters.size() - 1);
        log.eval("Filters.BinaryEncode");
        log.endExpression();
    }

private:
    ZKParameterList m_parameters;
};

// binaryDecode(format, data [, variable ...]): the decoded values go into the variables, and the answer is how many.
class ZKBinaryDecodeFunction final : public ZKFunction {
public:
    bool parse(ZKScriptPoint& point, ZKThePrefix) override
    {
        return (parseParameterList(point, m_parameters) && !m_parameters.empty()) ||
               failAtNode(ZKParseError::BinaryDecodeBadExpression);
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        ZKRef<ZKStringRef> format;
        if (!evalFormat(context, *m_parameters.first(), ZKExecError::BinaryDecodeBadSource, format))
            return;
        ZKParameter* dataParameter = m_parameters.first()->next();
        ZKRef<ZKDataRef> data;
        if (dataParameter) {
            ZKExecValue value;
            if (!dataParameter->evalExecValue(context, value) || !context.convert(value, data))
                return context.raiseError(ZKExecError::BinaryDecodeNotEnoughParameters);
        }
        std::vector<ZKRef<ZKValueRef>> slots(dataParameter ? m_parameters.size() - 2 : 0);
        int32_t decoded = 0;
        ZKFiltersEvalBinaryDecode(context, format, data, slots, decoded);
        if (context.hasFailed())
            return;
        result.set(std::max(decoded - store(context, dataParameter, slots, decoded), 0));
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        log.beginExpression();
        m_parameters.first()->compileArgument(log);
        ZKParameter* dataParameter = m_parameters.first()->next();
        if (dataParameter)
            dataParameter->compileArgument(log);
        else
            log.pushNil();
        uint32_t outputs = 0;
        for (ZKParameter* output = dataParameter ? dataParameter->next() : nullptr; output; output = output->next()) {
            output->compileOut(log);
            ++outputs;
        }
        log.pushList(outputs);
        log.eval("Filters.BinaryDecode");
        log.endExpression();
    }

private:
    // Answers how many slots were left empty, which the answer does not count.
    static int32_t store(ZKExecutionContext& context, ZKParameter* dataParameter,
                         std::span<const ZKRef<ZKValueRef>> slots, int32_t decoded)
    {
        int32_t skipped = 0;
        ZKParameter* parameter = dataParameter ? dataParameter->next() : nullptr;
        for (size_t index = 0; parameter && index < slots.size() && int32_t(index) < decoded; ++index) {
            if (!slots[index]) {
                ++skipped;
            } else {
                ZKContainer container;
                if (!parameter->evalContainer(context, container)) {
                    context.raiseError(ZKExecError::BinaryDecodeDestinationNotVariable);
                    return skipped;
                }
                container.set(context, slots[index]);
            }
            parameter = parameter->next();
        }
        return skipped;
    }

    ZKParameterList m_parameters;
};

} // namespace

// fontNames() or fontNames(kind): the kind is evaluated, and changes nothing.
class ZKFontNamesFunction final : public ZKFunction {
public:
    bool parse(ZKScriptPoint& point, ZKThePrefix prefix) override
    {
        return prefix == ZKThePrefix::Present || parseOptionalArgument(point, m_kind, ZKThePrefix::Absent) ||
               point.fail(ZKParseError::FontNamesBadType);
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        ZKRef<ZKStringRef> kind, names;
        if (m_kind && !context.evalExprAsString(m_kind, ZKExecError::FontNamesBadType, kind))
            return;
        ZKTextEvalFontNames(context, names.out());
        if (names)
            result.set(std::move(names));
    }

    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Text.FontNames", {m_kind}); }

private:
    ZKExpressionPtr m_kind;
};

// fontStyles(font, size): the size must be given; an empty one is no size at all, and the operation refuses one
// that no font can have.
class ZKFontStylesFunction final : public ZKFunction {
public:
    bool parse(ZKScriptPoint& point, ZKThePrefix) override
    {
        return parseTwoArguments(point, m_font, m_size) || point.fail(ZKParseError::FontStyleBadFontNameOrSize);
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        ZKRef<ZKStringRef> font, styles;
        int32_t size = 0;
        if (!context.evalExprAsString(m_font, ZKExecError::FontStylesBadFontName, font) ||
            !context.evalExprAsNonEmptyInteger(m_size, ZKExecError::FontStylesBadFontSize, size))
            return;
        ZKTextEvalFontStyles(context, font, size, styles.out());
        result.set(styles ? std::move(styles) : ZKRetain(kZKEmptyString));
    }

    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Text.FontStyles", {m_font, m_size}); }

private:
    ZKExpressionPtr m_font;
    ZKExpressionPtr m_size;
};

void ZKRegisterTextFunctions(ZKSyntaxRegistry& registry)
{
    using enum ZKFunctionCode;
    registry.function<ZKKeysFunction>(Keys);
    registry.function<ZKReplaceTextFunction>(ReplaceText);
    registry.function<ZKFormatFunction>(Format);
    registry.function<ZKArrayEncodeFunction>(ArrayEncode);
    registry.function<ZKBinaryEncodeFunction>(BinaryEncode);
    registry.function<ZKBinaryDecodeFunction>(BinaryDecode);
    registry.function<ZKBinaryEvalFunction<ZKStringsEvalNormalizeText, "Strings.NormalizeText",
                                           ZKParseError::NormalizeTextBadParameters, ZKExecError::NormalizeTextBadText,
                                           ZKExecError::NormalizeTextBadNormalForm, ZKArgumentsFailAt::Point>>(
        NormalizeText);
    registry.function<
        ZKBinaryEvalFunction<ZKStringsEvalCodepointProperty, "Strings.CodepointProperty",
                             ZKParseError::CodepointPropertyBadParameters, ZKExecError::CodepointPropertyBadCodepoint,
                             ZKExecError::CodepointPropertyBadPropertyName, ZKArgumentsFailAt::Point>>(
        CodepointProperty);
    registry.function<ZKFontNamesFunction>(FontNames);
    registry.function<ZKUnaryEvalFunction<ZKTextEvalFontSizes, "Text.FontSizes",
                                          ZKParseError::FontSizesBadFontNameString, ZKExecError::FontSizesBadFontName>>(
        FontSizes);
    registry.function<ZKUnaryEvalFunction<ZKTextEvalFontLanguage, "Text.FontLanguage", ZKParseError::FontNamesBadType,
                                          ZKExecError::FontSizesBadFontName>>(FontLanguage);
    registry.function<ZKFontStylesFunction>(FontStyles);
    registry.function<ZKUnicodeFunction<true>>(UniEncode);
    registry.function<ZKUnicodeFunction<false>>(UniDecode);
    registry.function<
        ZKTextEncodingFunction<ZKStringsEvalTextDecode, "Strings.TextDecode", ZKParseError::TextDecodeBadParameters,
                               ZKExecError::TextDecodeBadData, ZKExecError::TextDecodeBadTextEncoding>>(TextDecode);
    registry.function<
        ZKTextEncodingFunction<ZKStringsEvalTextEncode, "Strings.TextEncode", ZKParseError::TextEncodeBadParameters,
                               ZKExecError::TextEncodeBadText, ZKExecError::TextEncodeBadTextEncoding>>(TextEncode);
}
