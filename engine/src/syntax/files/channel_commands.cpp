// The commands read, write and seek, and the function openFiles.

#include "exec/files/channels.h"
#include "exec/network/sockets.h"
#include "foundation/string.h"
#include "lang/factories.h"
#include "lang/invoke.h"
#include "lang/literal.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "support/exec_errors.h"
#include "support/unavailable.h"
#include "syntax/function.h"

#include <cmath>
#include <optional>

namespace {

using Channel = ZKOpenWord;

// Without a time clause a read waits this many seconds.
constexpr double kNoTimeout = 4294967295.0;
// The ASCII control character EOT, compared with the first character of a position text.
constexpr ZKUniChar kEndOfTransmission = 4;

// The standard streams have no name. For them the parsers leave m_name null, so it must not be
// evaluated without asking here first.
bool needsName(Channel channel)
{
    return channel != Channel::Stdin && channel != Channel::Stdout && channel != Channel::Stderr;
}

bool isFileOrDriver(Channel channel)
{
    return channel == Channel::File || channel == Channel::Driver;
}

// Covers output only. Stdin is left out, so it has to be caught separately when writing.
bool isStream(Channel channel)
{
    return channel == Channel::Stdout || channel == Channel::Stderr;
}

// Where a read or a write starts.
struct ChannelPosition {
    // Error is the default kind, so an empty ChannelPosition reports a text that could not be read
    // as a number.
    enum class Kind { Error, FromStart, FromEnd } kind = Kind::Error;
    int64_t offset = 0;
};

// "eof" or a text that begins with EOT is the end. Otherwise a number: the read forms count from 1 and take a
// negative number from the end, the write forms pass the number as it is.
ChannelPosition parsePosition(ZKExecutionContext& context, ZKStringRef text, bool forReading)
{
    // The test for an empty text must come before the look at character 0, which an empty text
    // does not have.
    if (ZKStringIsEqualToCString(text, "eof", kZKStringOptionCompareCaseless) ||
        (!ZKStringIsEmpty(text) && ZKStringGetCharAtIndex(text, 0) == kEndOfTransmission))
        return {ChannelPosition::Kind::FromEnd, 0};
    double number = 0;
    if (!context.convertToReal(text, number))
        return {};
    // The fraction is dropped toward zero: 3.9 counts as 3 and -2.7 as -2.
    const int64_t whole = static_cast<int64_t>(std::trunc(number));
    if (!forReading)
        return {ChannelPosition::Kind::FromStart, whole};
    if (whole < 0)
        return {ChannelPosition::Kind::FromEnd, whole};
    // Turns a place counted from 1 into an offset counted from 0. Reading at 1 gives offset 0 and
    // reading at 10 gives 9, while writing at 10 has already returned 10. Reading at -20 has
    // returned -20 with FromEnd.
    return {ChannelPosition::Kind::FromStart, whole - 1};
}

// Reports "missing" when no word follows and "bad" when the word names no channel. The channel is
// set only on success.
bool parseChannel(ZKScriptPoint& point, Channel& channel, ZKParseError missing, ZKParseError bad)
{
    if (!point.nextToken())
        return point.fail(missing);
    const std::optional<Channel> word = point.lookup<Channel>();
    if (!word)
        return point.fail(bad);
    channel = *word;
    return true;
}

// An optional "as int4s" and the like.
ZKReadUnit parseUnit(ZKScriptPoint& point, ZKReadUnit unit)
{
    // The preposition may belong to something else, so both words are tried on a copy. The point
    // moves only if a unit follows; otherwise the unit passed in comes back and nothing is
    // consumed.
    ZKScriptPoint trial = point;
    if (!trial.skip(ZKKeywordKind::Preposition))
        return unit;
    const std::optional<ZKUnitWord> word = trial.take<ZKUnitWord>();
    if (!word)
        return unit;
    point = trial;
    return static_cast<ZKReadUnit>(*word);
}

// Reads from a channel up to a text (until) or for a count of units (for). Parse records the
// channel, the form and the operands. Exec evaluates timeout, name, position and message, clears
// the result, and hands over to readUntil or readFor, which evaluate the terminator or the count
// and pick the operation for the channel. Compile mirrors that choice through methodNames, so a
// new channel or form has to be added in all of these places. The object also keeps the last
// channel name between runs.
class ZKRead final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (!point.expect(ZKPreposition::From, ZKParseError::ReadMissingFrom) ||
            !parseChannel(point, m_channel, ZKParseError::ReadMissingSourceType, ZKParseError::ReadBadSourceType))
            return false;
        if (needsName(m_channel) && !parseOperand(point, m_name, ZKParseError::ReadBadFileName))
            return false;
        if (point.skip(ZKPreposition::At) && !parseOperand(point, m_position, ZKParseError::ReadBadAt))
            return false;
        if (!point.nextToken())
            return point.fail(ZKParseError::ReadNoTerminationConditionSpecified);
        const std::optional<ZKRepeatWord> form = point.lookup<ZKRepeatWord>();
        if (!form)
            return point.fail(ZKParseError::ReadBadTerminationCondition);
        // Here the message takes the place of the condition, so there is no count, unit or timeout
        // to read after it.
        if (*form == ZKRepeatWord::With)
            return parseMessage(point, MessagePlace::AsCondition);
        m_form = *form;
        if (!parseCount(point))
            return false;
        // Only a count has a unit. An until read ends at a text, and m_unit keeps its default.
        if (m_form == ZKRepeatWord::For)
            m_unit = parseUnitWord(point);
        if (point.nextIs(ZKPreposition::In)) {
            point.skip(ZKPreposition::In);
            if (!parseOperand(point, m_timeout, ZKParseError::WaitBadCondition))
                return false;
            // Without an "in" clause the unit stays Undefined and exec uses kNoTimeout.
            m_timeUnit = parseTimeUnit(point);
        }
        return !point.skip(ZKRepeatWord::With) || parseMessage(point, MessagePlace::AfterCondition);
    }

    void exec(ZKExecutionContext& context) override
    {
        double timeout = kNoTimeout;
        if (!context.evalOptionalOperand(m_timeout, ZKExecError::ReadBadCount, timeout))
            return;
        ZKRef<ZKNameRef> name;
        if (needsName(m_channel) && !evalChannelName(context, name))
            return;
        // Only a socket reads "with message": elsewhere the message would be taken for a place in the file.
        if (m_form != ZKRepeatWord::Until && m_form != ZKRepeatWord::For)
            return context.raiseError(ZKExecError::ReadBadCondition);
        // A placeholder offset. With a file or driver, readUntil and readFor look at m_position
        // first and use the offset only if there is one.
        ChannelPosition position{ChannelPosition::Kind::FromStart, -1};
        // A position that is not a number has put its message in the result by now, so this return
        // has to come before clearTheResult or the script would not see it.
        if (isFileOrDriver(m_channel) && m_position && !evalPosition(context, position))
            return;
        ZKRef<ZKNameRef> message;
        // For a socket m_position holds the message and is evaluated as a name, never as a place.
        if (m_channel == Channel::Socket && !socketMessage(context, message))
            return;
        context.clearTheResult();
        if (m_form == ZKRepeatWord::Until)
            return readUntil(context, name, message, position, timeout);
        readFor(context, name, message, position, timeout);
    }

    // Operands are written in a fixed order: the driver flag, name, position, count, then the
    // timeout and its unit for until or the read unit for for. The form "with" on a channel other
    // than a socket has no operation, so it is traced as null.
    void compile(ZKSyntaxTraceLog& log) override
    {
        const bool isUntil = m_form == ZKRepeatWord::Until;
        if (m_form != ZKRepeatWord::Until && m_form != ZKRepeatWord::For)
            return trace(log, nullptr);
        log.beginStatement();
        if (isFileOrDriver(m_channel))
            log.pushBool(m_channel == Channel::Driver);
        ZKTraceEntry(m_name).write(log);
        if (m_position && m_channel != Channel::Socket)
            ZKTraceEntry(m_position).write(log);
        ZKTraceEntry(m_count).write(log);
        if (isUntil) {
            ZKTraceEntry(m_timeout, kNoTimeout).write(log);
            log.pushInteger(static_cast<int32_t>(m_timeUnit));
        } else {
            log.pushInteger(static_cast<int32_t>(m_unit));
        }
        // A socket's message comes last, as the operation takes it.
        if (m_channel == Channel::Socket)
            ZKTraceEntry(m_position).write(log);
        // With a position both possible operations are listed, since only the run shows whether it
        // counts from the start or from the end. Unused slots are null and are skipped.
        for (const char* name : methodNames(isUntil))
            if (name)
                log.exec(name);
        log.endStatement();
    }

private:
    // Whether "with message" follows the read's condition or stands in its place.
    enum class MessagePlace : bool { AfterCondition, AsCondition };

    bool parseMessage(ZKScriptPoint& point, MessagePlace place)
    {
        // The word itself is optional in either spelling: when neither is there, the operand is
        // read at once.
        if (!point.skip("message"))
            point.skip("msg");
        if (!parseOperand(point, m_position, ZKParseError::ReadBadMessage))
            return false;
        // A socket read with only a message becomes an until read without a terminator. On the
        // other channels the form stays With, which exec refuses.
        if (place == MessagePlace::AsCondition)
            m_form = m_channel == Channel::Socket ? ZKRepeatWord::Until : ZKRepeatWord::With;
        return true;
    }

    // "for no" and the like leave the count out.
    bool parseCount(ZKScriptPoint& point)
    {
        if (point.skip(ZKOperatorCode::Not)) {
            // Takes an optional chunk word after the "no", so that it isn't left over for the
            // clauses that follow. m_count stays null.
            point.skipToken(kZKTableSugar, ZKKeywordKind::Chunk);
            return true;
        }
        if (!parseOperand(point, m_count, ZKParseError::ReadBadCondition))
            return false;
        // A count written as a number is the same at every read.
        if (m_count->shape() == ZKExpression::Shape::NumberLiteral)
            m_countAsWritten = ZKRoundToUnsigned(static_cast<const ZKLiteral&>(*m_count).number());
        return true;
    }

    static ZKReadUnit parseUnitWord(ZKScriptPoint& point)
    {
        const std::optional<ZKUnitWord> word = point.take<ZKUnitWord>();
        return word ? static_cast<ZKReadUnit>(*word) : ZKReadUnit::Character;
    }

    // Returns false in two ways. If the evaluation fails, the error comes from evalExprAsString.
    // If the text is no position, nothing is raised, and the script finds the message in the
    // result.
    bool evalPosition(ZKExecutionContext& context, ChannelPosition& position)
    {
        ZKRef<ZKStringRef> text;
        if (!context.evalExprAsString(m_position, ZKExecError::ReadBadAt, text))
            return false;
        position = parsePosition(context, text, /* forReading */ true);
        if (position.kind != ChannelPosition::Kind::Error)
            return true;
        context.setTheResultToCString("error seeking in file");
        return false;
    }

    void readUntil(ZKExecutionContext& context, ZKNameRef name, ZKNameRef message, ChannelPosition position,
                   double timeout)
    {
        ZKRef<ZKStringRef> terminator;
        if (!context.evalOptionalOperand(m_count, ZKExecError::ReadBadUntil, terminator))
            return;
        // With "until no", or a socket read that has only a message, there is no terminator and an
        // empty string is passed.
        const ZKStringRef until = terminator ? terminator.get() : kZKEmptyString;
        const bool isDriver = m_channel == Channel::Driver;
        switch (m_channel) {
        case Channel::File:
        case Channel::Driver:
            // Without a position the read uses the operation that takes none. With one, FromEnd
            // and FromStart go to separate operations, and the offset is zero or negative for
            // FromEnd.
            if (!m_position)
                return ZKFilesExecReadFromFileOrDriverUntil(context, isDriver, name, until, m_timeUnit, timeout);
            if (position.kind == ChannelPosition::Kind::FromEnd)
                return ZKFilesExecReadFromFileOrDriverAtEndUntilLegacy(context, isDriver, name, position.offset, until,
                                                                       m_timeUnit, timeout);
            return ZKFilesExecReadFromFileOrDriverAtUntil(context, isDriver, name, position.offset, until, m_timeUnit,
                                                          timeout);
        case Channel::Process:
            return ZKFilesExecReadFromProcessUntil(context, name, until, m_timeUnit, timeout);
        case Channel::Socket:
            // The socket operations take the message where the others take a timeout and its unit.
            return ZKNetworkExecReadFromSocketUntil(context, name, until, message);
        case Channel::Stdin:
            return ZKFilesExecReadFromStdinUntil(context, until, m_timeUnit, timeout);
        // Stdout and stderr parse as channels, but a read from them does nothing.
        default:
            return;
        }
    }

    void readFor(ZKExecutionContext& context, ZKNameRef name, ZKNameRef message, ChannelPosition position,
                 double timeout)
    {
        // "for no" leaves nothing to count.
        if (!m_count)
            return context.raiseError(ZKExecError::ReadBadFor);
        // A count written as a literal was rounded at parse time and is used as it stands. The 0
        // is only a filler that the evaluation below replaces when there is no such count.
        uint32_t count = m_countAsWritten.value_or(0);
        if (!m_countAsWritten && !context.evalExprAsUnsignedInteger(m_count, ZKExecError::ReadBadFor, count))
            return;
        const bool isDriver = m_channel == Channel::Driver;
        switch (m_channel) {
        case Channel::File:
        case Channel::Driver:
            // The same three-way choice as in readUntil, and the two must stay in step.
            if (!m_position)
                return ZKFilesExecReadFromFileOrDriverFor(context, isDriver, name, count, m_unit, m_timeUnit, timeout);
            if (position.kind == ChannelPosition::Kind::FromEnd)
                return ZKFilesExecReadFromFileOrDriverAtEndForLegacy(context, isDriver, name, position.offset, count,
                                                                     m_unit, m_timeUnit, timeout);
            return ZKFilesExecReadFromFileOrDriverAtFor(context, isDriver, name, position.offset, count, m_unit,
                                                        m_timeUnit, timeout);
        case Channel::Process:
            return ZKFilesExecReadFromProcessFor(context, name, count, m_unit, m_timeUnit, timeout);
        case Channel::Socket:
            return ZKNetworkExecReadFromSocketFor(context, name, count, m_unit, message);
        case Channel::Stdin:
            return ZKFilesExecReadFromStdinFor(context, count, m_unit, m_timeUnit, timeout);
        default:
            return;
        }
    }

    // A socket's "with message m", when there is one. Its failure is reported as the write command's.
    bool socketMessage(ZKExecutionContext& context, ZKRef<ZKNameRef>& message)
    {
        return !m_position || context.evalExprAsName(m_position, ZKExecError::WriteBadExpression, message);
    }

    // Gives the names of the operations that readUntil or readFor could call for this channel. A
    // positioned read has two, the one from the end first; the others have one name and a null.
    std::array<const char*, 2> methodNames(bool isUntil) const
    {
        switch (m_channel) {
        case Channel::File:
        case Channel::Driver:
            if (m_position)
                return isUntil
                           ? std::array{"Files.ReadFromFileOrDriverAtEndUntilLegacy",
                                        "Files.ReadFromFileOrDriverAtUntil"}
                           : std::array{"Files.ReadFromFileOrDriverAtEndForLegacy", "Files.ReadFromFileOrDriverAtFor"};
            return {isUntil ? "Files.ReadFromFileOrDriverUntil" : "Files.ReadFromFileOrDriverFor", nullptr};
        case Channel::Process:
            return {isUntil ? "Files.ReadFromProcessUntil" : "Files.ReadFromProcessFor", nullptr};
        case Channel::Socket:
            return {isUntil ? "Network.ReadFromSocketUntil" : "Network.ReadFromSocketFor", nullptr};
        case Channel::Stdin:
            return {isUntil ? "Files.ReadFromStdinUntil" : "Files.ReadFromStdinFor", nullptr};
        default:
            return {nullptr, nullptr};
        }
    }

    // A loop reads one channel over and over: the name of the last text is kept, and made again only when the text
    // changes.
    bool evalChannelName(ZKExecutionContext& context, ZKRef<ZKNameRef>& name)
    {
        // The value may point into this storage, so the storage must live until the value has been
        // used.
        ZKExecValue storage;
        const ZKExecValue* value = m_name ? m_name->borrowOrEval(context, storage) : nullptr;
        // Only strings go through the cache. Another value is converted at each run, and a null
        // value, from a failed evaluation or no name at all, ends in the error.
        if (!value || !value->is(ZKExecValueType::String))
            return (value && context.convert(*value, name)) || context.fail(ZKExecError::OpenBadName);
        // The comparison is exact, so "Log" after "log" makes a new name even though only the case
        // differs.
        if (!m_lastText || !ZKStringIsEqualTo(value->string(), m_lastText, kZKStringOptionCompareExact)) {
            ZKRef<ZKStringRef> text;
            ZKRef<ZKNameRef> made;
            // Both parts are built in locals and stored only when both exist. If one fails, the
            // old text and name stay a matching pair.
            if (!ZKStringCopy(value->string(), text.out()) || !ZKNameCreate(text, made.out()))
                return context.fail(ZKExecError::OpenBadName);
            m_lastText = std::move(text);
            m_lastName = std::move(made);
        }
        name = m_lastName;
        return true;
    }

    Channel m_channel = Channel::File;
    ZKExpressionPtr m_name;
    // Text and name belong together: the name was made from exactly this text. Both are null until
    // the first string is read.
    ZKRef<ZKStringRef> m_lastText;
    ZKRef<ZKNameRef> m_lastName;
    ZKRepeatWord m_form = ZKRepeatWord::For;
    ZKExpressionPtr m_count;
    // Set only for a number literal. When it is empty, the count is evaluated at each read.
    std::optional<uint32_t> m_countAsWritten;
    ZKReadUnit m_unit = ZKReadUnit::Character;
    ZKExpressionPtr m_timeout;
    ZKFunctionCode m_timeUnit = ZKFunctionCode::Undefined;
    // Also the message of a socket.
    ZKExpressionPtr m_position;
};

// Writes a value to a channel. Parse reads the data, the channel, its name, a position or message
// and a unit, in that order. Exec turns the data into text but also keeps the original value,
// because the standard streams treat binary data differently. Files and drivers go through
// writeToFile, which picks the operation by the position; processes and sockets are called
// directly.
class ZKWrite final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (!parseOperand(point, m_data, ZKParseError::WriteBadSource) ||
            !point.expect(ZKKeywordKind::To, ZKParseError::WriteMissingTo) ||
            !parseChannel(point, m_channel, ZKParseError::WriteNoDestination, ZKParseError::WriteBadDestination))
            return false;
        if (needsName(m_channel) && !parseOperand(point, m_name, ZKParseError::WriteBadFileName))
            return false;
        if (point.skip(ZKPreposition::At) && !parseOperand(point, m_position, ZKParseError::WriteBadAt))
            return false;
        // Both words must be there before the point moves. If "with" is followed by something
        // else, it is left unread.
        if (ZKScriptPoint trial = point;
            trial.skip(ZKRepeatWord::With) && (trial.skip("message") || trial.skip("msg"))) {
            point = trial;
            if (!parseOperand(point, m_position, ZKParseError::WriteBadAt))
                return false;
        }
        // Without an "as" clause the unit stays Character, and in that case binary data may go to
        // a stream unchanged.
        m_unit = parseUnit(point, m_unit);
        return true;
    }

    void exec(ZKExecutionContext& context) override
    {
        // The result is cleared only once the operands are known, so that a script can write the result itself.
        ZKRef<ZKValueRef> value;
        ZKRef<ZKStringRef> data;
        if (!context.evalExprAsValue(m_data, ZKExecError::WriteBadExpression, value))
            return;
        if (!context.convertToString(value, data.out()))
            return context.raiseError(ZKExecError::WriteBadExpression);
        ZKRef<ZKNameRef> name;
        if (needsName(m_channel) && !context.evalExprAsName(m_name, ZKExecError::WriteBadExpression, name))
            return;
        context.clearTheResult();
        if (isStream(m_channel))
            return writeToStream(context, value, data);
        // Of the channels without a name only stdin is left here, and writing to it does nothing.
        if (!needsName(m_channel))
            return;
        switch (m_channel) {
        case Channel::File:
        case Channel::Driver:
            return writeToFile(context, name, data);
        case Channel::Process:
            return ZKFilesExecWriteToProcess(context, name, data, m_unit);
        case Channel::Socket: {
            ZKRef<ZKNameRef> message;
            if (m_position && !context.evalExprAsName(m_position, ZKExecError::WriteBadExpression, message))
                return;
            return ZKNetworkExecWriteToSocket(context, name, data, message);
        }
        default:
            return;
        }
    }

    // Binary data goes to a standard stream byte for byte; text is encoded for the terminal.
    void writeToStream(ZKExecutionContext& context, ZKValueRef value, ZKStringRef text) const
    {
        const bool isStdout = m_channel == Channel::Stdout;
        const auto bytes = ZKValueAs<ZKDataRef>(value);
        // With another unit, as in "as int4s", even binary data takes the text route, since its
        // content has to be turned into units first.
        if (bytes && m_unit == ZKReadUnit::Character)
            return isStdout ? ZKFilesExecWriteBinaryToStdout(context, bytes)
                            : ZKFilesExecWriteBinaryToStderr(context, bytes);
        return isStdout ? ZKFilesExecWriteToStdout(context, text, m_unit)
                        : ZKFilesExecWriteToStderr(context, text, m_unit);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        log.beginStatement();
        ZKTraceEntry(m_name).write(log);
        ZKTraceEntry(m_data).write(log);
        log.pushInteger(static_cast<int32_t>(m_unit));
        // A socket's operation has a place for the message, so a nil fills it when there is none.
        // For the other channels a missing position is simply left out.
        if (m_position)
            ZKTraceEntry(m_position).write(log);
        else if (m_channel == Channel::Socket)
            log.pushNil();
        for (const char* method : methodNames())
            if (method)
                log.exec(method);
        log.endStatement();
    }

private:
    // Picks one of three operations: no position, the end, or an offset passed on unchanged. At
    // the end there is no offset to pass, because with forReading false only "eof" or EOT gives
    // FromEnd.
    void writeToFile(ZKExecutionContext& context, ZKNameRef name, ZKStringRef data)
    {
        if (!m_position)
            return ZKFilesExecWriteToFileOrDriver(context, name, data, m_unit);
        ZKRef<ZKStringRef> text;
        if (!context.evalExprAsString(m_position, ZKExecError::WriteBadExpression, text))
            return;
        const ChannelPosition position = parsePosition(context, text, /* forReading */ false);
        if (position.kind == ChannelPosition::Kind::FromEnd)
            return ZKFilesExecWriteToFileOrDriverAtEndLegacy(context, name, data, m_unit);
        if (position.kind == ChannelPosition::Kind::FromStart)
            return ZKFilesExecWriteToFileOrDriverAt(context, name, data, m_unit, position.offset);
        // A bad position is no script error here: nothing is written and the script learns of it
        // from the result. ZKSeek raises an error for the same text.
        context.setTheResultToCString("error seeking in file");
    }

    std::array<const char*, 2> methodNames() const
    {
        switch (m_channel) {
        case Channel::File:
        case Channel::Driver:
            // As with a read, the position is known only at run time, so both operations are
            // named.
            if (m_position)
                return {"Files.WriteToFileOrDriverAtEndLegacy", "Files.WriteToFileOrDriverAt"};
            return {"Files.WriteToFileOrDriver", nullptr};
        case Channel::Process:
            return {"Files.WriteToProcess", nullptr};
        case Channel::Socket:
            return {"Network.WriteToSocket", nullptr};
        case Channel::Stdout:
            return {"Files.WriteToStdout", nullptr};
        case Channel::Stderr:
            return {"Files.WriteToStderr", nullptr};
        default:
            return {nullptr, nullptr};
        }
    }

    ZKExpressionPtr m_data;
    Channel m_channel = Channel::Stdout;
    ZKExpressionPtr m_name;
    ZKReadUnit m_unit = ZKReadUnit::Character;
    // Also the message of a socket.
    ZKExpressionPtr m_position;
};

// Moves the place in an open file from which it is next read or written. The mode word settles
// whether the offset is absolute, and the position text is read by the same rules as for a write:
// "seek to 100" passes 100, and "seek relative -20" passes -20 as a step back.
class ZKSeek final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (!point.nextToken())
            return point.fail(ZKParseError::SeekNoMode);
        const std::optional<ZKPreposition> mode = point.lookup<ZKPreposition>();
        if (!mode || (*mode != ZKPreposition::To && *mode != ZKPreposition::Relative && *mode != ZKPreposition::From))
            return point.fail(ZKParseError::SeekBadMode);
        // "relative" and "from" mean the same thing: both move from the current place.
        m_isAbsolute = *mode == ZKPreposition::To;
        if (!parseOperand(point, m_position, ZKParseError::SeekBadOffset) ||
            !point.expect(ZKPreposition::In, ZKParseError::SeekMissingIn))
            return false;
        // A line that ends after "in" gets its own error, separate from a word that isn't "file".
        if (point.atLineEnd())
            return point.fail(ZKParseError::SeekMissingFile);
        return point.expect(ZKOpenWord::File, ZKParseError::SeekExpectedFile) &&
               parseOperand(point, m_name, ZKParseError::SeekBadFileName);
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKRef<ZKNameRef> name;
        ZKRef<ZKStringRef> text;
        if (!context.evalExprAsName(m_name, ZKExecError::SeekBadFileName, name) ||
            !context.evalExprAsString(m_position, ZKExecError::Unspecified, text))
            return;
        const ChannelPosition position = parsePosition(context, text, /* forReading */ false);
        if (position.kind == ChannelPosition::Kind::Error)
            return context.raiseError(ZKExecError::SeekBadOffset);
        // The end is tested before the mode, so "eof" goes to the end of the file after "to" and
        // "relative" alike.
        if (position.kind == ChannelPosition::Kind::FromEnd)
            return ZKFilesExecSeekToEofInFileLegacy(context, name);
        if (m_isAbsolute)
            return ZKFilesExecSeekAbsoluteInFile(context, position.offset, name);
        ZKFilesExecSeekRelativeInFile(context, position.offset, name);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        log.beginStatement();
        ZKTraceEntry(m_position).write(log);
        ZKTraceEntry(m_name).write(log);
        // Whether the text says "eof" is open until the run, so this operation is listed beside
        // the one that the mode selects.
        log.exec("Files.SeekToEofInFileLegacy");
        log.exec(m_isAbsolute ? "Files.SeekAbsoluteInFile" : "Files.SeekRelativeInFile");
        log.endStatement();
    }

private:
    ZKExpressionPtr m_position;
    ZKExpressionPtr m_name;
    bool m_isAbsolute = true;
};

} // namespace

void ZKRegisterChannelCommands(ZKSyntaxRegistry& registry)
{
    registry.command<ZKRead>(ZKCommandCode::Read);
    registry.command<ZKWrite>(ZKCommandCode::Write);
    registry.command<ZKSeek>(ZKCommandCode::Seek);
    // openFiles takes no arguments and needs no class of its own: the template ties the evaluating
    // function to the name used in the trace.
    registry.function<ZKNullaryEvalFunction<ZKFilesEvalOpenFiles, "Files.OpenFiles">>(ZKFunctionCode::OpenFiles);
}
