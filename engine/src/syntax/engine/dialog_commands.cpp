// answer and ask: a message, a question or a password, and the file, folder and colour choosers.

#include "exec/dialog/dialogs.h"
#include "exec/multimedia/sound.h"
#include "exec/printing/printing_commands.h"
#include "lang/factories.h"
#include "lang/keywords.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "support/exec_errors.h"
#include "support/parse_errors.h"
#include "system/services.h"

#include <optional>

namespace {

using Word = ZKDialogWord;

// "page setup" has a form code of its own, which no single word gives.
constexpr uint32_t kPageSetupForm = 21;

constexpr uint32_t code(Word word)
{
    return static_cast<uint32_t>(word);
}

using ZKExpressionList = std::vector<ZKExpressionPtr>;

// Factors joined by "or" or by "and", as the buttons of a dialog are.
bool parseFactorList(ZKScriptPoint& point, ZKExpressionList& list, ZKParseError error)
{
    do {
        if (!ZKSyntaxNode::parseFactor(point, list.emplace_back(), error))
            return false;
    } while (point.skip(ZKOperatorCode::Or) || point.skip(ZKOperatorCode::And));
    return true;
}

// "type" or "types", and the list of them; an "or" with no "type" after it ends the list.
bool parseTypeList(ZKScriptPoint& point, ZKExpressionList& types, ZKParseError error)
{
    for (;;) {
        if (!ZKSyntaxNode::parseFactor(point, types.emplace_back(), error))
            return false;
        if (!point.skip(ZKOperatorCode::Or))
            return true;
        if (!point.skip("type") && !point.skip(Word::Types))
            return true;
    }
}

bool withIsFollowedBy(ZKScriptPoint point, const char* word)
{
    return point.skip(ZKRepeatWord::With) && point.skip(word);
}

// The operands of the file forms after the prompt: "with path", then "with filter f", "of type f" or "with type t or
// type u".
struct FileOperands {
    ZKExpressionPtr path;
    ZKExpressionPtr filter;
    ZKExpressionList types;

    // Whether "of type f" may give the filter, as it may when answering a file but not when asking for one.
    enum class TypeFilter : bool { No, OfType };

    bool parse(ZKScriptPoint& point, TypeFilter typeFilter, ZKParseError error)
    {
        if (!withIsFollowedBy(point, "filter") && !withIsFollowedBy(point, "type") && point.skip(ZKRepeatWord::With) &&
            !ZKSyntaxNode::parseOperand(point, path, error))
            return false;
        ZKScriptPoint start = point;
        if (point.skip(ZKRepeatWord::With)) {
            if (point.skip("filter"))
                return ZKSyntaxNode::parseOperand(point, filter, error);
            if (point.skip("type"))
                return parseTypeList(point, types, error);
            point = start;
        }
        if (typeFilter == TypeFilter::OfType && (point.skip(ZKPreposition::Of) || point.skip(ZKPreposition::On))) {
            if (!point.skip("type"))
                return point.fail(error);
            return ZKSyntaxNode::parseOperand(point, filter, error);
        }
        return true;
    }

    void trace(ZKSyntaxTraceLog& log) const
    {
        ZKTraceEntry(path).write(log);
        if (!types.empty()) {
            for (const ZKExpressionPtr& type : types)
                ZKTraceEntry(type).write(log);
            log.pushList(static_cast<uint32_t>(types.size()));
        } else if (filter) {
            ZKTraceEntry(filter).write(log);
        }
    }

    const char* method(const char* plain, const char* withFilter, const char* withTypes) const
    {
        return !types.empty() ? withTypes : filter ? withFilter : plain;
    }
};

// Evaluated operands: they live until the dialog has run.
struct Texts {
    std::vector<ZKRef<ZKStringRef>> owned;

    bool evalOptional(ZKExecutionContext& context, const ZKExpressionPtr& operand, ZKExecError error,
                      ZKStringRef& result)
    {
        result = nullptr;
        if (!operand)
            return true;
        if (!context.evalExprAsString(operand, error, owned.emplace_back()))
            return false;
        result = owned.back().get();
        return true;
    }

    bool evalList(ZKExecutionContext& context, const ZKExpressionList& list, ZKExecError error,
                  ZKDialogArguments& result)
    {
        for (const ZKExpressionPtr& operand : list) {
            if (!evalOptional(context, operand, error, result.emplace_back()))
                return false;
        }
        return true;
    }

    // A path with a "/" is made whole first.
    bool resolve(ZKExecutionContext& context, ZKStringRef& path)
    {
        if (!path || ZKStringToStdUTF16(path).find(u'/') == std::u16string::npos)
            return true;
        ZKRef<ZKStringRef> resolved;
        if (!ZKServicesResolvePath(path, resolved.out())) {
            context.raiseError(ZKExecError::HandlerRunningLowOnMemoryScriptAborted);
            return false;
        }
        path = owned.emplace_back(std::move(resolved)).get();
        return true;
    }
};

bool parseTitleAndSheet(ZKScriptPoint& point, ZKExpressionPtr& title, bool& asSheet, ZKParseError titleError,
                        ZKParseError sheetError)
{
    if (point.skip(Word::Titled) && !ZKSyntaxNode::parseOperand(point, title, titleError))
        return false;
    if (!point.skip(ZKPreposition::As))
        return true;
    asSheet = true;
    return point.expect(Word::Sheet, sheetError);
}

// The file forms' operands once evaluated: the prompt, the starting path made whole, and the filter or the types.
struct FileArguments {
    ZKStringRef prompt = nullptr;
    ZKStringRef path = nullptr;
    ZKStringRef filter = nullptr;
    ZKDialogArguments types;

    bool eval(ZKExecutionContext& context, Texts& texts, const ZKExpressionPtr& promptOperand, const FileOperands& file,
              ZKExecError error)
    {
        return texts.evalOptional(context, promptOperand, error, prompt) &&
               texts.evalOptional(context, file.path, error, path) &&
               texts.evalOptional(context, file.filter, error, filter) && texts.resolve(context, path) &&
               texts.evalList(context, file.types, error, types);
    }
};

class ZKAnswer final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (point.skip(Word::Page)) {
            if (!point.skip(Word::Setup))
                return point.fail(ZKParseError::AnswerBadQuestion);
            m_form = kPageSetupForm;
        } else if (const std::optional<Word> word = point.take<Word>()) {
            m_form = code(*word);
        }
        return parseForm(point) && parseTitleAndSheet(point, m_title, m_asSheet, ZKParseError::AnswerBadTitle,
                                                      ZKParseError::AnswerBadResponse);
    }

    void exec(ZKExecutionContext& context) override
    {
        Texts texts;
        ZKStringRef title = kZKEmptyString;
        if (m_title && !texts.evalOptional(context, m_title, ZKExecError::AnswerBadTitle, title))
            return;
        if (m_form == code(Word::Color))
            return execColor(context, title);
        if (m_form == code(Word::Effect))
            return ZKMultimediaExecAnswerEffect(context);
        if (m_form == code(Word::Record))
            return ZKMultimediaExecAnswerRecord(context);
        if (m_form == code(Word::Printer))
            return ZKPrintingExecAnswerPrinter(context, m_asSheet);
        if (m_form == kPageSetupForm)
            return ZKPrintingExecAnswerPageSetup(context, m_asSheet);
        if (isOneOf({Word::File, Word::Files, Word::Folder}))
            return execFile(context, texts, title);
        execMessage(context, texts, title);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        log.beginStatement();
        if (m_form == code(Word::Color)) {
            traceRest(log, {m_prompt}, "Dialog.AnswerColor");
        } else if (isOneOf({Word::File, Word::Files})) {
            ZKTraceEntry(m_form == code(Word::Files)).write(log);
            ZKTraceEntry(m_prompt).write(log);
            m_file.trace(log);
            traceRest(log, {},
                      m_file.method("Dialog.AnswerFile", "Dialog.AnswerFileWithFilter", "Dialog.AnswerFileWithTypes"));
        } else if (m_form == code(Word::Folder)) {
            traceRest(log, {false, m_prompt, m_file.path}, "Dialog.AnswerFolder");
        } else if (isOneOf({Word::Effect, Word::Record})) {
            // These dialogs take no title: the operation is named with none of the values.
            ZKTraceEntry(m_title).write(log);
            log.execWithArguments(m_form == code(Word::Effect) ? "Multimedia.AnswerEffect" : "Multimedia.AnswerRecord",
                                  {});
        } else if (m_form == code(Word::Printer) || m_form == kPageSetupForm) {
            // The printer dialogs take only the sheet flag.
            ZKTraceEntry(m_title).write(log);
            log.pushBool(m_asSheet);
            log.execWithArguments(m_form == kPageSetupForm ? "Printing.AnswerPageSetup" : "Printing.AnswerPrinter",
                                  {1});
        } else {
            ZKTraceEntry(static_cast<int32_t>(m_form)).write(log);
            ZKTraceEntry(m_prompt).write(log);
            for (const ZKExpressionPtr& button : m_buttons)
                ZKTraceEntry(button).write(log);
            if (!m_buttons.empty())
                log.pushList(static_cast<uint32_t>(m_buttons.size()));
            traceRest(log, {}, "Dialog.AnswerNotify");
        }
        log.endStatement();
    }

private:
    bool isOneOf(std::initializer_list<Word> words) const
    {
        for (Word word : words)
            if (m_form == code(word))
                return true;
        return false;
    }

    bool parseForm(ZKScriptPoint& point)
    {
        constexpr ZKParseError bad = ZKParseError::AnswerBadResponse;
        if (m_form == code(Word::Color))
            return !point.skip(ZKRepeatWord::With) || parseOperand(point, m_prompt, bad);
        if (isOneOf({Word::Effect, Word::Printer, Word::Record}) || m_form == kPageSetupForm)
            return true;
        if (isOneOf({Word::File, Word::Files}))
            return parseOperand(point, m_prompt, bad) && m_file.parse(point, FileOperands::TypeFilter::OfType, bad);
        if (m_form == code(Word::Folder))
            return parseOperand(point, m_prompt, bad) &&
                   (!point.skip(ZKRepeatWord::With) || parseOperand(point, m_file.path, bad));
        return parseOperand(point, m_prompt, bad) &&
               (!point.skip(ZKRepeatWord::With) || parseFactorList(point, m_buttons, bad));
    }

    void traceRest(ZKSyntaxTraceLog& log, ZKTraceEntries entries, const char* method) const
    {
        for (const ZKTraceEntry& entry : entries)
            entry.write(log);
        ZKTraceEntry(m_title).write(log);
        ZKTraceEntry(m_asSheet).write(log);
        log.exec(method);
    }

    void execColor(ZKExecutionContext& context, ZKStringRef title)
    {
        std::optional<ZKColor> initial;
        context.evalOptionalExprAsColorLenient(m_prompt, ZKExecError::AnswerBadQuestion, initial);
        ZKDialogExecAnswerColor(context, initial, title, m_asSheet);
    }

    void execFile(ZKExecutionContext& context, Texts& texts, ZKStringRef title)
    {
        FileArguments arguments;
        if (!arguments.eval(context, texts, m_prompt, m_file, ZKExecError::AnswerBadQuestion))
            return;
        const auto& [prompt, path, filter, types] = arguments;
        if (m_form == code(Word::Folder))
            return ZKDialogExecAnswerFolder(context, ZKDialogChoice::One, prompt, path, title, m_asSheet);
        const ZKDialogChoice choice = m_form == code(Word::Files) ? ZKDialogChoice::Several : ZKDialogChoice::One;
        if (!types.empty())
            return ZKDialogExecAnswerFileWithTypes(context, choice, prompt, path, types, title, m_asSheet);
        if (filter)
            return ZKDialogExecAnswerFileWithFilter(context, choice, prompt, path, filter, title, m_asSheet);
        ZKDialogExecAnswerFile(context, choice, prompt, path, title, m_asSheet);
    }

    void execMessage(ZKExecutionContext& context, Texts& texts, ZKStringRef title)
    {
        ZKStringRef prompt = nullptr;
        ZKDialogArguments buttons;
        if (texts.evalOptional(context, m_prompt, ZKExecError::AnswerBadResponse, prompt) &&
            texts.evalList(context, m_buttons, ZKExecError::AnswerBadResponse, buttons))
            ZKDialogExecAnswerNotify(context, m_form, prompt, buttons, title, m_asSheet);
    }

    uint32_t m_form = code(Word::Plain);
    ZKExpressionPtr m_title;
    bool m_asSheet = false;
    ZKExpressionPtr m_prompt;
    FileOperands m_file;
    ZKExpressionList m_buttons;
};

class ZKAsk final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (const std::optional<Word> word = point.take<Word>())
            m_form = readForm(point, *word);
        if (!parseForm(point))
            return false;
        return parseTitleAndSheet(point, m_title, m_asSheet, ZKParseError::AskBadTitle, ZKParseError::AskBadReply);
    }

    void exec(ZKExecutionContext& context) override
    {
        Texts texts;
        ZKStringRef title = nullptr;
        if (!texts.evalOptional(context, m_title, ZKExecError::AskBadTitle, title))
            return;
        if (m_form == code(Word::File))
            return execFile(context, texts, title);
        ZKStringRef question = nullptr;
        ZKStringRef reply = nullptr;
        if (!texts.evalOptional(context, m_question, ZKExecError::AskBadReply, question) ||
            !texts.evalOptional(context, m_reply, ZKExecError::AskBadReply, reply))
            return;
        if (isPassword())
            return ZKDialogExecAskPassword(context, m_form == code(Word::Clear), question, reply, m_hint, title,
                                           m_asSheet);
        ZKDialogExecAskQuestion(context, m_form, question, reply, m_hint, title, m_asSheet);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        log.beginStatement();
        if (m_form == code(Word::File)) {
            ZKTraceEntry(m_question).write(log);
            m_file.trace(log);
            traceRest(log, {}, m_file.method("Dialog.AskFile", "Dialog.AskFileWithFilter", "Dialog.AskFileWithTypes"));
        } else {
            const bool clear = m_form == code(Word::Clear);
            traceRest(log, {clear, m_question, m_reply, m_hint},
                      isPassword() ? "Dialog.AskPassword" : "Dialog.AskQuestion");
        }
        log.endStatement();
    }

private:
    bool isPassword() const { return m_form == code(Word::Password) || m_form == code(Word::Clear); }

    // A word that names no form of ask begins the question.
    static uint32_t readForm(ZKScriptPoint& point, Word word)
    {
        switch (word) {
        case Word::Plain:
        case Word::Error:
        case Word::Info:
        case Word::Question:
        case Word::Warning:
        case Word::File:
            return code(word);
        case Word::Password:
            return point.skip(Word::Clear) ? code(Word::Clear) : code(Word::Password);
        default:
            point.backup();
            return code(Word::Question);
        }
    }

    bool parseForm(ZKScriptPoint& point)
    {
        if (!parseOperand(point, m_question, ZKParseError::AskBadQuestion))
            return false;
        if (m_form == code(Word::File))
            return m_file.parse(point, FileOperands::TypeFilter::No, ZKParseError::AskBadReply);
        if (!point.skip(ZKRepeatWord::With))
            return true;
        m_hint = point.skip(Word::Hint);
        return parseOperand(point, m_reply, ZKParseError::AskBadReply);
    }

    void traceRest(ZKSyntaxTraceLog& log, ZKTraceEntries entries, const char* method) const
    {
        for (const ZKTraceEntry& entry : entries)
            entry.write(log);
        ZKTraceEntry(m_title).write(log);
        ZKTraceEntry(m_asSheet).write(log);
        log.exec(method);
    }

    void execFile(ZKExecutionContext& context, Texts& texts, ZKStringRef title)
    {
        FileArguments arguments;
        if (!arguments.eval(context, texts, m_question, m_file, ZKExecError::AskBadQuestion))
            return;
        const auto& [prompt, path, filter, types] = arguments;
        if (!types.empty())
            return ZKDialogExecAskFileWithTypes(context, prompt, path, types, title, m_asSheet);
        if (filter)
            return ZKDialogExecAskFileWithFilter(context, prompt, path, filter, title, m_asSheet);
        ZKDialogExecAskFile(context, prompt, path, title, m_asSheet);
    }

    uint32_t m_form = code(Word::Plain);
    ZKExpressionPtr m_title;
    bool m_asSheet = false;
    ZKExpressionPtr m_question;
    ZKExpressionPtr m_reply;
    bool m_hint = false;
    FileOperands m_file;
};

} // namespace

void ZKRegisterDialogCommands(ZKSyntaxRegistry& registry)
{
    registry.command<ZKAnswer>(ZKCommandCode::Answer);
    registry.command<ZKAsk>(ZKCommandCode::Ask);
}
