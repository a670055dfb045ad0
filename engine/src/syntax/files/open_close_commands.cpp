// The commands open and close, for files, drivers, processes, sockets and printing. Opening and closing stacks is
// the go command's and the stack commands' work.

#include "exec/files/channels.h"
#include "exec/network/sockets.h"
#include "exec/objects/stack_windows.h"
#include "exec/printing/printing_commands.h"
#include "lang/chunk.h"
#include "lang/factories.h"
#include "lang/invoke.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "stack/stack.h"
#include "support/error_list.h"
#include "support/exec_errors.h"

#include <optional>

namespace {

using Channel = ZKOpenWord;

bool isFileLike(Channel channel)
{
    return channel == Channel::File || channel == Channel::Driver || channel == Channel::Process;
}

class ZKOpen final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        m_isSecure = point.skip("secure");
        m_isDatagram = !m_isSecure && (point.skip("datagram") || point.skip("datagrams"));
        m_isElevated = !m_isSecure && !m_isDatagram && point.skip(ZKSugarWord::Elevated);
        if (point.atLineEnd())
            return point.fail(ZKParseError::OpenNoTypeSpecified);
        const std::optional<Channel> channel = point.take<Channel>();
        if (!channel)
            return parseStack(point);
        m_channel = *channel;
        const bool hasTo = point.skip(ZKPreposition::To);
        if (m_channel == Channel::Printing)
            return hasTo ? parsePrintingTo(point) : parsePrinting(point);
        if (!parseOperand(point, m_name, ZKParseError::OpenBadFileName))
            return false;
        if (point.skip(ZKRepeatWord::For) && !parseMode(point))
            return false;
        return parseCallback(point);
    }

    void exec(ZKExecutionContext& context) override
    {
        if (m_go)
            return m_go->exec(context);
        if (m_channel == Channel::Printing)
            return openPrinting(context);
        ZKRef<ZKNameRef> name;
        if (!context.evalExprAsName(m_name, ZKExecError::OpenBadName, name))
            return;
        ZKFileEncoding encoding = m_isText ? ZKFileEncoding::Text : ZKFileEncoding::Binary;
        if (m_encoding && !evalEncoding(context, encoding))
            return;
        context.clearTheResult();
        switch (m_channel) {
        case Channel::Driver:
            return ZKFilesExecOpenDriver(context, name, m_mode, encoding);
        case Channel::File:
            return ZKFilesExecOpenFile(context, name, m_mode, encoding);
        case Channel::Process:
            return m_isElevated ? ZKFilesExecOpenElevatedProcess(context, name, m_mode, encoding)
                                : ZKFilesExecOpenProcess(context, name, m_mode, encoding);
        case Channel::Socket:
            return openSocket(context, name);
        default:
            return;
        }
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (m_go)
            return m_go->compile(log);
        if (m_channel == Channel::Printing && m_destination)
            return trace(log, "Printing.OpenPrintingToDestination", {m_destination.get(), m_name, m_options});
        if (m_channel == Channel::Printing && m_withDialog)
            return trace(log, "Printing.OpenPrintingWithDialog", {m_asSheet});
        if (m_channel == Channel::Printing)
            return trace(log, "Printing.OpenPrinting");
        if (m_channel == Channel::Socket && m_isSecure)
            return trace(log, "Network.OpenSecureSocket", {m_name, m_message, m_verify});
        if (m_channel == Channel::Socket)
            return trace(log, m_isDatagram ? "Network.OpenDatagramSocket" : "Network.OpenSocket", {m_name, m_message});
        if (!isFileLike(m_channel))
            return trace(log, nullptr, {m_name});
        trace(log, methodName(), {m_name, static_cast<int32_t>(m_mode), m_encoding});
    }

private:
    // Not a channel: an open of a stack, which goes to it.
    // An open with no channel word opens a stack, and is the go command in all but its name.
    bool parseStack(ZKScriptPoint& point)
    {
        m_go = ZKNewStatement(ZKCommandCode::Go);
        const bool parsed = [&] {
            ZKScopedErrorLock quiet;
            return m_go->parse(point);
        }();
        return parsed || point.fail(ZKParseError::OpenTypeMustBeFileOrProcess);
    }

    bool parsePrinting(ZKScriptPoint& point)
    {
        if (point.skip(ZKRepeatWord::With))
            m_withDialog = point.skip("dialog");
        if (point.skip(ZKPreposition::As))
            m_asSheet = point.skip("sheet");
        return true;
    }

    void openPrinting(ZKExecutionContext& context)
    {
        if (!m_destination) {
            if (m_withDialog)
                return ZKPrintingExecOpenPrintingWithDialog(context, m_asSheet);
            return ZKPrintingExecOpenPrinting(context);
        }
        ZKRef<ZKStringRef> path;
        if (!context.evalExprAsString(m_name, ZKExecError::OpenBadName, path))
            return;
        ZKRef<ZKArrayRef> options;
        if (m_options && !context.evalExprAsArray(m_options, ZKExecError::PrintingBadOptionsArray, options))
            return;
        ZKPrintingExecOpenPrintingToDevice(context, m_destination.get(), path.get(), options.get());
    }

    // "to destination fileName [with options options]": printing into a file of a kind that the destination names.
    bool parsePrintingTo(ZKScriptPoint& point)
    {
        if (point.atLineEnd() || !point.nextToken())
            return point.fail(ZKParseError::PrintingMissingDestination);
        m_destination = ZKRetain(point.tokenString());
        if (!parseOperand(point, m_name, ZKParseError::PrintingMissingFilename))
            return false;
        if (!point.skip(ZKRepeatWord::With))
            return true;
        return point.expect("options", ZKParseError::PrintingBadOptions) &&
               parseOperand(point, m_options, ZKParseError::PrintingBadOptions);
    }

    // "for [encoding] [text | binary] mode".
    bool parseMode(ZKScriptPoint& point)
    {
        if (point.atLineEnd())
            return point.fail(ZKParseError::OpenNoModeSpecified);
        if (!point.nextIs(ZKOpenModeWord::Text) && !point.nextIs(ZKOpenModeWord::Binary) &&
            !takesMode(ZKScriptPoint(point)) && !parseFactor(point, m_encoding, ZKParseError::OpenBadEncodingParameter))
            return false;
        std::optional<ZKOpenModeWord> word;
        if (!takeModeWord(point, word))
            return false;
        if (*word == ZKOpenModeWord::Text || *word == ZKOpenModeWord::Binary) {
            m_isText = *word == ZKOpenModeWord::Text;
            if (!m_isText && m_encoding)
                return point.fail(ZKParseError::OpenNoEncodingWhenOpeningInBinaryMode);
            if (!takeModeWord(point, word))
                return false;
            if (*word == ZKOpenModeWord::Text || *word == ZKOpenModeWord::Binary)
                return point.fail(ZKParseError::OpenBadMode);
        }
        m_mode = static_cast<ZKOpenMode>(*word);
        return true;
    }

    static bool takesMode(ZKScriptPoint point) { return point.take<ZKOpenModeWord>().has_value(); }

    static bool takeModeWord(ZKScriptPoint& point, std::optional<ZKOpenModeWord>& word)
    {
        if (point.atLineEnd())
            return point.fail(ZKParseError::OpenNoModeSpecified);
        word = point.take<ZKOpenModeWord>();
        return word || point.fail(ZKParseError::OpenBadMode);
    }

    // "with message m" for sockets, and the verification words, which sockets alone use.
    bool parseCallback(ZKScriptPoint& point)
    {
        if (point.skip(ZKRepeatWord::With)) {
            point.skipToken(kZKTableSugar, ZKKeywordKind::Chunk);
            if (!parseOperand(point, m_message, ZKParseError::OpenBadMessage))
                return false;
            if (point.skip(ZKRepeatWord::With))
                expectVerification(point);
            if (point.skip(ZKRepeatWord::For))
                return point.expect(ZKSugarWord::Host, ZKParseError::OpenExpectedHost) &&
                       parseOperand(point, m_host, ZKParseError::OpenBadHostName) && parseWithout(point);
        }
        return parseWithout(point);
    }

    bool parseWithout(ZKScriptPoint& point)
    {
        if (point.skipToken(kZKTableSugar, ZKKeywordKind::Preposition) && expectVerification(point))
            m_verify = false;
        return true;
    }

    // A stray word where "verification" belongs is reported with the script, which still compiles: the words of
    // the clause change nothing but the check of the peer.
    static bool expectVerification(ZKScriptPoint& point)
    {
        return point.expect(ZKSslWord::Verification, ZKParseError::OpenBadMessage);
    }

    void openSocket(ZKExecutionContext& context, ZKNameRef name)
    {
        ZKRef<ZKNameRef> message;
        ZKRef<ZKNameRef> host;
        if ((m_message && !context.evalExprAsName(m_message, ZKExecError::OpenBadMessage, message)) ||
            (m_host && !context.evalExprAsName(m_host, ZKExecError::OpenBadHostName, host)))
            return;
        if (m_isDatagram)
            return ZKNetworkExecOpenDatagramSocket(context, name, message, host);
        if (m_isSecure)
            return ZKNetworkExecOpenSecureSocket(context, name, message, host, m_verify);
        ZKNetworkExecOpenSocket(context, name, message, host);
    }

    bool evalEncoding(ZKExecutionContext& context, ZKFileEncoding& encoding)
    {
        ZKRef<ZKStringRef> text;
        if (!context.evalExprAsString(m_encoding, ZKExecError::OpenBadTextEncoding, text))
            return false;
        switch (ZKFilesParseEncodingName(text, encoding)) {
        case ZKEncodingNameLookup::Found:
            return true;
        case ZKEncodingNameLookup::Unsupported:
            return context.fail(ZKExecError::OpenUnsupportedEncoding);
        case ZKEncodingNameLookup::Unknown:
            break;
        }
        return context.fail(ZKExecError::OpenBadTextEncoding);
    }

    const char* methodName() const
    {
        if (m_channel == Channel::Driver)
            return "Files.OpenDriver";
        if (m_channel == Channel::File)
            return "Files.OpenFile";
        return m_isElevated ? "Files.OpenElevatedProcess" : "Files.OpenProcess";
    }

    ZKExpressionPtr m_name;
    ZKExpressionPtr m_message;
    ZKExpressionPtr m_encoding;
    ZKExpressionPtr m_host;
    // Printing to a file: the word that names the kind of file, and the options.
    ZKRef<ZKStringRef> m_destination;
    ZKExpressionPtr m_options;
    bool m_withDialog = false;
    bool m_asSheet = false;

    // A secure socket verifies its peer unless told "without verification".
    bool m_verify = true;
    Channel m_channel = Channel::File;
    ZKOpenMode m_mode = ZKOpenMode::Update;
    bool m_isText = true;
    ZKStatementPtr m_go;
    bool m_isSecure = false;
    bool m_isDatagram = false;
    bool m_isElevated = false;
};

class ZKClose final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (point.atLineEnd())
            return point.fail(ZKParseError::CloseNoStackType);
        if (const std::optional<Channel> channel = point.take<Channel>()) {
            m_channel = *channel;
            return m_channel == Channel::Printing || parseOperand(point, m_name, ZKParseError::CloseBadStackName);
        }
        if (closesDefaultStack(point))
            return true;
        return parseChunk(point, m_stack, ZKParseError::CloseBadStack);
    }

    void exec(ZKExecutionContext& context) override
    {
        if (!m_channel)
            return closeStack(context);
        if (*m_channel == Channel::Printing)
            return ZKPrintingExecClosePrinting(context);
        ZKRef<ZKNameRef> name;
        if (!context.evalExprAsName(m_name, ZKExecError::CloseBadName, name))
            return;
        switch (*m_channel) {
        case Channel::Driver:
            return ZKFilesExecCloseDriver(context, name);
        case Channel::File:
            return ZKFilesExecCloseFile(context, name);
        case Channel::Process:
            return ZKFilesExecCloseProcess(context, name);
        case Channel::Socket:
            return ZKNetworkExecCloseSocket(context, name);
        default:
            return;
        }
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (!m_channel)
            return trace(log, m_stack ? "Interface.CloseStack" : "Interface.CloseDefaultStack");
        switch (*m_channel) {
        case Channel::Printing:
            return trace(log, "Printing.ClosePrinting");
        case Channel::Driver:
            return trace(log, "Files.CloseDriver", {m_name});
        case Channel::File:
            return trace(log, "Files.CloseFile", {m_name});
        case Channel::Process:
            return trace(log, "Files.CloseProcess", {m_name});
        case Channel::Socket:
            return trace(log, "Network.CloseSocket", {m_name});
        default:
            return trace(log, nullptr, {m_name});
        }
    }

private:
    // A visual-effect word, as in "close effect window", closes the default stack, also before the "else" of an "if"
    // on one line. Where the statement goes on after it, the word starts a chunk instead: "close card 1" names a card,
    // which is no stack to close.
    static bool closesDefaultStack(ZKScriptPoint& point)
    {
        ZKScriptPoint look(point);
        if (!look.take<ZKVisualEffectWord>())
            return false;
        look.skip(ZKShowWord::Window);
        if (!look.atStatementEnd())
            return false;
        point.take<ZKVisualEffectWord>();
        point.skip(ZKShowWord::Window);
        return true;
    }

    void closeStack(ZKExecutionContext& context) const
    {
        if (!m_stack)
            return ZKInterfaceExecCloseDefaultStack(context);
        ZKObjectReference stack;
        m_stack->resolveObject(context, stack);
        if (!stack.object || !stack.object->is(ZKObjectType::Stack))
            return context.raiseError(ZKExecError::CloseCantFindStack);
        ZKInterfaceExecCloseStack(context, static_cast<ZKStack&>(*stack.object));
    }

    std::optional<Channel> m_channel;
    ZKExpressionPtr m_name;
    ZKChunkPtr m_stack;
};

} // namespace

void ZKRegisterOpenCloseCommands(ZKSyntaxRegistry& registry)
{
    registry.command<ZKOpen>(ZKCommandCode::Open);
    registry.command<ZKClose>(ZKCommandCode::Close);
}
