// The command go.

#include "controls/widget/widget.h"
#include "exec/interface/object_descriptions.h"
#include "exec/interface/widget_commands.h"
#include "exec/objects/card_navigation.h"
#include "lang/chunk.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "object/dispatch.h"
#include "stack/card.h"
#include "stack/ordinal.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack_file/stack_file_format.h"
#include "support/error_list.h"
#include "support/exec_errors.h"
#include "support/names.h"
#include "support/numbers.h"
#include "support/parse_errors.h"
#include "support/result.h"
#include "support/text_bridge.h"
#include "support/unavailable.h"
#include "system/io_handle.h"

#include <vector>

namespace {

// Parses the destination of go word by word, then resolves it to a card and shows that card in a
// window or in a window mode. parse collects direction, stack, background and card references in
// the fields of ZKGo, and exec and compile read them later. exec deals first with the forms that
// need no lookup, then finds the stack, then the card within it. Lookups that find nothing mostly
// report through the result and not as an error, so exec clears the result before anything else.
enum class Direction : uint8_t { None, Start, Back, Forth, Finish, Home, Help };

// One step of the destination: an ordinal, or an id or a name that an expression gives.
struct Reference {
    // Id and Expression go with a value to evaluate; with other ordinals value stays null, and
    // None marks a reference that was not given.
    ZKOrdinal ordinal = ZKOrdinal::None;
    ZKExpressionPtr value;
};

// The mode passed on when no "as" part was read.
constexpr ZKWindowMode kNoMode = ZKWindowMode::OwnStyle;
// Upper limit, inclusive, of the number that may follow "as" in place of a mode word.
constexpr int kHighestModeNumber = 15;

// Tests the token parseWord has already read and moves nothing, unlike windowModeWord, which steps
// past the word it matches.
std::optional<Direction> directionWord(ZKScriptPoint& point)
{
    static constexpr std::pair<const char*, Direction> kWords[] = {
        {"start", Direction::Start}, {"back", Direction::Back},     {"backward", Direction::Back},
        {"forth", Direction::Forth}, {"forward", Direction::Forth}, {"finish", Direction::Finish},
        {"home", Direction::Home},   {"help", Direction::Help},
    };
    for (const auto& [word, direction] : kWords) {
        if (point.tokenIs(word))
            return direction;
    }
    return std::nullopt;
}

std::optional<ZKWindowMode> windowModeWord(ZKScriptPoint& point)
{
    static constexpr std::pair<const char*, ZKWindowMode> kWords[] = {
        {"toplevel", ZKWindowMode::TopLevel}, {"modeless", ZKWindowMode::Modeless},
        {"palette", ZKWindowMode::Palette},   {"modal", ZKWindowMode::Modal},
        {"sheet", ZKWindowMode::Sheet},       {"pulldown", ZKWindowMode::Pulldown},
        {"popup", ZKWindowMode::Popup},       {"option", ZKWindowMode::Option},
        {"drawer", ZKWindowMode::Drawer},
    };
    for (const auto& [word, mode] : kWords) {
        if (point.skip(word))
            return mode;
    }
    return std::nullopt;
}

bool isOrdinal(ZKChunkType type)
{
    // Relies on the ordinals standing side by side in ZKChunkType, from Recent to Any. A chunk
    // type placed between them would be taken for an ordinal.
    return type >= ZKChunkType::Recent && type <= ZKChunkType::Any;
}

class ZKGo final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        // These words come before the destination, so they are taken first; "go invisible" with
        // nothing after it then fails as a missing destination.
        m_visible = !(point.skip("invisible") || point.skip("inv") || point.skip("hidden"));
        if (point.atStatementEnd())
            return point.fail(ZKParseError::GoMissingId);
        // Each pass reads one word of the destination. A word that sets ends closes the statement
        // at once and bypasses finishReferences, which runs only when the loop reaches the end of
        // the statement.
        while (!point.atStatementEnd()) {
            bool ends = false;
            if (!parseWord(point, ends))
                return false;
            if (ends)
                return true;
        }
        return finishReferences(point);
    }

    void exec(ZKExecutionContext& context) override
    {
        // The lookups below write a message only if the result is still empty, so a result left by
        // an earlier command would hide theirs.
        ZKResultClear();
        if (m_direction == Direction::Start || m_direction == Direction::Finish)
            return ZKInterfaceExecGoStartOrFinish(context, m_direction == Direction::Start);
        // Must precede the back and forth test: a widget is given together with one of those
        // directions, and goRelative would ignore it.
        if (m_widget)
            return goInWidget(context);
        if (m_direction == Direction::Back || m_direction == Direction::Forth)
            return goRelative(context);
        if (m_card.ordinal == ZKOrdinal::Recent)
            return ZKInterfaceExecGoRecentCard(context);

        // resolveStack sets card as well when the text given for a stack turns out to name a card.
        // resolveCard is then skipped, and m_background and m_card are not looked at.
        ZKStack* stack = nullptr;
        ZKCard* card = nullptr;
        if (!resolveStack(context, stack, card))
            return;
        if (!card && !resolveCard(context, *stack, card))
            return;
        // Only home leaves the stack it comes from: the help stack opens beside it, as any other stack does.
        if (m_direction == Direction::Home)
            return ZKInterfaceExecGoHome(context, card);
        // window stays null when no window was given or when m_inThisStack is set. Both cases go
        // on to the mode call, which receives the flag as an argument.
        ZKRef<ZKStringRef> window;
        if (!m_inThisStack && m_window && !context.evalExprAsString(m_window, ZKExecError::GoBadWindow, window))
            return;
        if (window)
            return ZKInterfaceExecGoCardInWindow(context, card, window, m_visible, m_inThisStack);
        ZKInterfaceExecGoCardInMode(context, card, m_mode, m_visible, m_inThisStack);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        // m_widget is filled only after back or forth, so a direction other than Back means Forth
        // here.
        if (m_widget) {
            trace(log, m_direction == Direction::Back ? "Interface.GoBackInWidget" : "Interface.GoForwardInWidget",
                  {m_widget});
            return;
        }
        // The stack and card operands are logged before the exec entry that names the operation.
        log.beginStatement();
        compileStack(log);
        compileCard(log);
        if (m_direction == Direction::Home || m_direction == Direction::Help)
            log.exec("Interface.GoHome");
        else if (m_direction == Direction::Start || m_direction == Direction::Finish)
            log.exec("Interface.GoCardEnd");
        else if (m_direction == Direction::Back || m_direction == Direction::Forth)
            log.exec("Interface.GoCardRelative");
        else if (m_card.ordinal == ZKOrdinal::Recent)
            log.exec("Interface.GoRecentCard");
        else
            compileGo(log);
        log.endStatement();
    }

private:
    // Reads one word of the destination; `ends` says that the statement is complete.
    bool parseWord(ZKScriptPoint& point, bool& ends)
    {
        if (!point.nextToken())
            return point.fail(ZKParseError::GoMissingId);
        // Filler words: they are passed over and leave no trace in the parse state.
        if (point.tokenIs("the") || point.tokenIs("to") || point.tokenIs("relative"))
            return true;
        // A direction closes the statement. What may follow it, such as a count or a widget, is
        // read by parseDirection and not by the loop.
        if (std::optional<Direction> direction = directionWord(point)) {
            ends = true;
            return parseDirection(point, *direction);
        }
        if (point.tokenIs("marked")) {
            m_marked = true;
            return true;
        }
        // Cards, buttons, lines: a plural names no one place to go.
        if (const ZKKeyword* word = point.lookup(kZKTableFactor); word && word->kind == ZKKeywordKind::PluralChunk)
            return point.fail(ZKParseError::GoNoDestinationSpecified);
        // Reopens the place for a reference, so that a statement ending right after "of" fails in
        // finishReferences.
        if (point.tokenIs("of") || point.tokenIs("on")) {
            m_expecting = true;
            return true;
        }
        if (point.tokenIs("as")) {
            ends = true;
            return parseMode(point);
        }
        if (point.tokenIs("in")) {
            ends = true;
            return parseWindow(point);
        }
        // Comes after the tests for "of", "as" and "in", so those words have been dealt with
        // before a chunk word is looked for.
        if (std::optional<ZKChunkType> chunk = point.lookup<ZKChunkType>())
            return parseChunkWord(point, *chunk);
        // With the destination complete, an unknown word is no part of it. It is put back for
        // whatever reads the script next, and the statement ends successfully.
        if (!m_expecting) {
            point.backup();
            ends = true;
            return true;
        }
        if (point.lookup<ZKPreposition>())
            return point.fail(ZKParseError::GoPrepositionInWrongPlace);
        // A bare expression is accepted only as the whole destination. "go card 1 of "A"" fails
        // here, because m_card is already set; the word stack is needed before "A".
        if (hasReference())
            return point.fail(ZKParseError::GoNoDestinationSpecified);
        // The token just read is the start of the expression, so it goes back before parseOperand.
        // For go "A" this leaves one entry in m_stacks, with ordinal Expression and "A" as its
        // value.
        point.backup();
        m_stacks.insert(m_stacks.begin(), Reference{ZKOrdinal::Expression, nullptr});
        m_expecting = false;
        return parseOperand(point, m_stacks.front().value, ZKParseError::GoBadChunk);
    }

    bool parseDirection(ZKScriptPoint& point, Direction direction)
    {
        m_direction = direction;
        if (direction == Direction::Start || direction == Direction::Finish) {
            point.skip(ZKChunkType::Card);
            return true;
        }
        if (direction == Direction::Back || direction == Direction::Forth) {
            if (point.skip(ZKPreposition::In))
                return parseChunk(point, m_widget, ZKParseError::GoBadWidget);
            // The count is optional, so it is tried on a copy of the point with errors locked.
            // Success moves point to where the copy stopped. Failure leaves point where it was and
            // drops anything the attempt put in m_count, which makes exec go one step.
            ZKScopedErrorLock quiet;
            ZKScriptPoint trial = point;
            if (!trial.atStatementEnd() && parseOperand(trial, m_count, ZKParseError::GoBadChunk))
                point = trial;
            else
                m_count.reset();
        }
        return true;
    }

    bool parseMode(ZKScriptPoint& point)
    {
        if (std::optional<ZKWindowMode> mode = windowModeWord(point)) {
            m_mode = *mode;
            return true;
        }
        // No mode word matched, so the token must be a number from 1 to kHighestModeNumber. "as 3"
        // stores the mode whose value is 3, while "as 0" and "as 16" fail.
        if (point.nextToken()) {
            uint32_t number = 0;
            if (ZKStringToUnsigned(point.tokenString(), number) && number >= 1 && number <= kHighestModeNumber) {
                m_mode = static_cast<ZKWindowMode>(number);
                return true;
            }
        }
        return point.fail(ZKParseError::GoNoWindowModeSpecified);
    }

    bool parseWindow(ZKScriptPoint& point)
    {
        // This branch names an existing window. "in stack "A"" keeps "A" in m_window for exec to
        // evaluate, while "in stack of this stack" sets m_inThisStack and reads no expression.
        if (point.skip("the") || point.skip(ZKChunkType::Stack)) {
            point.skip("of");
            if (point.skip(ZKChunkType::This)) {
                m_inThisStack = true;
                point.skip(ZKChunkType::Stack);
                return true;
            }
            point.skip(ZKChunkType::Stack);
            return parseOperand(point, m_window, ZKParseError::GoBadWindow);
        }
        // Every word here is optional and none is recorded: "in a new stack" leaves m_window null
        // and m_inThisStack false, just as if no "in" had been written.
        for (const char* word : {"a", "an", "new"})
            point.skip(word);
        point.skip(ZKChunkType::Stack);
        point.skip("without");
        point.skip("dialog");
        return true;
    }

    bool parseChunkWord(ZKScriptPoint& point, ZKChunkType chunk)
    {
        if (isOrdinal(chunk)) {
            // The cast needs ZKOrdinal and ZKChunkType to give these words the same values. The
            // ordinal waits in m_pending for the chunk it belongs to, or for finishReferences if
            // no chunk follows.
            m_pending = static_cast<ZKOrdinal>(chunk);
            return true;
        }
        // References must run from the inner object outwards, in the order of ZKChunkType: "stack
        // "A" of card 1" fails. Equal types pass, which is what lets a stack be given as part of
        // another stack.
        if (m_lastType != ZKChunkType::Undefined && m_lastType < chunk)
            return point.fail(ZKParseError::GoBadChunkOrder);
        // A waiting ordinal rules this reading out: the chunk is then checked as a destination
        // type below.
        if (m_pending == ZKOrdinal::None && namesCardByValue(chunk))
            return parseCardValue(point);
        if (chunk != ZKChunkType::Stack && chunk != ZKChunkType::Background && chunk != ZKChunkType::Card)
            return point.fail(ZKParseError::GoBadDestinationChunk);
        m_lastType = chunk;
        m_expecting = false;
        // Taking the ordinal also clears it, so it cannot pass to the next chunk. In "any card of
        // stack "A"" the card takes Any, and the stack then finds nothing waiting and reads "A" as
        // its value.
        Reference reference{std::exchange(m_pending, ZKOrdinal::None), nullptr};
        if (reference.ordinal == ZKOrdinal::None) {
            // "card id 5" gives Id and "card 5" gives Expression, both with 5 as the value.
            reference.ordinal = point.skip("id") ? ZKOrdinal::Id : ZKOrdinal::Expression;
            if (!parseOperand(point, reference.value, ZKParseError::GoBadChunk))
                return false;
        }
        if (chunk == ZKChunkType::Card)
            m_card = std::move(reference);
        else if (chunk == ZKChunkType::Background)
            m_background = std::move(reference);
        else
            m_stacks.insert(m_stacks.begin(), std::move(reference));
        return true;
    }

    // A URL, a field or a piece of text holds the name of a card, or the data of a stack file to open.
    static bool namesCardByValue(ZKChunkType chunk) { return chunk == ZKChunkType::Url || chunk > ZKChunkType::Widget; }

    // The word begins the expression whose value names the card.
    bool parseCardValue(ZKScriptPoint& point)
    {
        point.backup();
        // Later chunks are checked for order as if the word card had been written.
        m_lastType = ZKChunkType::Card;
        m_expecting = false;
        m_card = Reference{ZKOrdinal::Expression, nullptr};
        return parseOperand(point, m_card.value, ZKParseError::GoBadChunk);
    }

    bool finishReferences(ZKScriptPoint& point)
    {
        // Reached at the end of the statement. m_expecting is still true if no chunk or expression
        // was read, or if the last word was "of" or "on".
        if (!m_expecting)
            return true;
        if (m_pending == ZKOrdinal::None)
            return point.fail(ZKParseError::GoMissingId);
        // An ordinal with no chunk after it counts for a card, so "go recent" means the same as
        // "go recent card".
        m_card.ordinal = m_pending;
        return true;
    }

    bool hasReference() const
    {
        return !m_stacks.empty() || m_background.ordinal != ZKOrdinal::None || m_card.ordinal != ZKOrdinal::None;
    }

    void goInWidget(ZKExecutionContext& context) const
    {
        ZKObjectReference widget;
        // The chunk after "in" may name any kind of object, so the type is tested before the cast
        // below.
        if (!m_widget->getObject(context, widget) || !widget.object->is(ZKObjectType::Widget))
            return context.raiseError(ZKExecError::GoBadWidget);
        auto& target = static_cast<ZKWidget&>(*widget.object);
        (m_direction == Direction::Back ? ZKInterfaceExecGoBackInWidget : ZKInterfaceExecGoForwardInWidget)(context,
                                                                                                            target);
    }

    void goRelative(ZKExecutionContext& context) const
    {
        // "go back" without a number moves one step; compileCard logs the same default.
        double count = 1;
        if (m_count && !context.evalExprAsDouble(m_count, ZKExecError::GoBadCard, count))
            return;
        ZKInterfaceExecGoRelative(context, m_direction == Direction::Forth, count);
    }

    bool resolveStack(ZKExecutionContext& context, ZKStack*& stack, ZKCard*& card) const
    {
        // The default stack serves for a destination that names just a background or a card, and
        // for "this stack", where resolveMainStack leaves it unchanged.
        stack = gZKStacks.defaultStack;
        if (m_direction == Direction::Home) {
            stack = gZKDispatch->homeStack();
        } else if (m_direction == Direction::Help) {
            // The help stack is looked up from the default stack, so without a default stack there
            // is none to find.
            stack = stack ? stack->findStack(ZKNAME("help")) : nullptr;
        } else if (!m_stacks.empty()) {
            if (!resolveMainStack(context, m_stacks.front(), stack, card))
                return false;
            // Runs only if the main stack was found, since the substack is looked up inside it.
            // Entries after the second are not read.
            if (stack && m_stacks.size() > 1 && !resolveSubstack(context, m_stacks[1], stack))
                return false;
        } else if (m_background.ordinal == ZKOrdinal::None && m_card.ordinal == ZKOrdinal::None) {
            context.raiseError(ZKExecError::GoCantFindDestination);
            return false;
        }
        // A stack that is not found raises no error: exec stops and the script sees the reason in
        // the result. A more exact message set during the lookup is kept.
        if (!stack) {
            if (ZKResultIsEmpty())
                ZKResultSetText("No such card");
            return false;
        }
        stack->stopEditingGroup();
        return true;
    }

    static bool resolveMainStack(ZKExecutionContext& context, const Reference& reference, ZKStack*& stack,
                                 ZKCard*& card)
    {
        ZKStack* from = gZKStacks.defaultStack;
        if (reference.ordinal == ZKOrdinal::This)
            return true;
        if (reference.ordinal == ZKOrdinal::Id) {
            uint32_t id = 0;
            if (!context.evalExprAsUnsignedInteger(reference.value, ZKExecError::GoBadStack, id))
                return false;
            stack = from ? from->findStackByAltId(id) : nullptr;
            return true;
        }
        // Other ordinals have no meaning for a main stack, as in "any stack", and make the
        // statement fail.
        if (reference.ordinal != ZKOrdinal::Expression)
            return context.fail();
        ZKRef<ZKStringRef> value;
        if (!context.evalExprAsString(reference.value, ZKExecError::GoBadStack, value))
            return false;
        stack = resolveStackValue(context, value, card);
        return true;
    }

    static bool resolveSubstack(ZKExecutionContext& context, const Reference& reference, ZKStack*& stack)
    {
        if (reference.ordinal == ZKOrdinal::Id) {
            uint32_t id = 0;
            if (!context.evalExprAsUnsignedInteger(reference.value, ZKExecError::ChunkBadStack, id))
                return false;
            // A null outcome is passed back as success, and resolveStack then turns it into the
            // message in the result.
            stack = stack->findSubstackByAltId(id);
            return true;
        }
        ZKRef<ZKNameRef> name;
        if (reference.ordinal != ZKOrdinal::Expression) {
            context.raiseError(ZKExecError::ChunkBadStack);
            return false;
        }
        if (!context.evalExprAsName(reference.value, ZKExecError::ChunkBadStack, name))
            return false;
        stack = stack->findSubstackByName(name);
        return true;
    }

    // What a value may be taken as: a stack file given as text only, or a stack reference too.
    enum class StackValue : bool { StackFileText, StackReference };

    // A stack file given as text, or, for a stack reference, a stack by name or by file, or any object reference that
    // names a card or a stack.
    static ZKStack* resolveStackValue(ZKExecutionContext& context, ZKStringRef value, ZKCard*& card,
                                      StackValue form = StackValue::StackReference)
    {
        // Contents are tested before names, so text that holds a stack file is never looked up as
        // a stack's name.
        if (isStackData(value))
            return loadStackFromText(value);
        // findCard stops here: its text has already been tried as a card, and it sets its own
        // message when this returns null.
        if (form == StackValue::StackFileText)
            return nullptr;
        ZKStack* from = gZKStacks.defaultStack;
        if (ZKStack* stack = from ? from->findStackByNameString(value) : nullptr)
            return stack;
        ZKObjectReference reference;
        {
            // The text may well be no object reference at all, so errors are locked for the
            // attempt. A failed attempt clears the object, so the type tests below do not see a
            // partial answer.
            ZKScopedErrorLock quiet;
            if (!ZKInterfaceResolveObjectFromText(context, value, reference))
                reference.object = nullptr;
        }
        if (reference.object && reference.object->is(ZKObjectType::Card)) {
            // Hands the card back along with its stack, so exec goes to that very card and not to
            // the stack's current one.
            card = static_cast<ZKCard*>(reference.object);
            return card->getStack();
        }
        if (reference.object && reference.object->is(ZKObjectType::Stack))
            return static_cast<ZKStack*>(reference.object);
        if (ZKResultIsEmpty())
            ZKResultSetText("no such card");
        return nullptr;
    }

    static bool isStackData(ZKStringRef value)
    {
        std::string_view marker = kZKLegacyHeaderMarker;
        std::string_view magic = kZKStackMagic;
        // The legacy marker may stand anywhere in the text, but the magic must come first and the
        // text must be longer than kZKStackSignatureSize. Both comparisons are exact.
        return ZKStringContains(value, ZKStringFromNative(std::string(marker)), kZKStringOptionCompareExact) ||
               (ZKStringGetLength(value) > kZKStackSignatureSize &&
                ZKStringBeginsWith(value, ZKStringFromNative(std::string(magic)), kZKStringOptionCompareExact));
    }

    static ZKStack* loadStackFromText(ZKStringRef value)
    {
        // Declared before the stream so that it is destroyed after it; the stream is opened over
        // these bytes.
        std::string bytes = ZKStringToStdNative(value);
        ZKIOHandlePtr stream = ZKServicesOpenMemoryHandle(bytes.data(), bytes.size());
        ZKStack* stack = nullptr;
        // A load that fails may already have set stack, so it is put back to null before the
        // message is chosen.
        if (!stream || gZKDispatch->loadFile(nullptr, nullptr, *stream, stack) != ZKIOStatus::Normal)
            stack = nullptr;
        if (!stack && ZKResultIsEmpty())
            ZKResultSetText("can't build stack from string");
        return stack;
    }

    bool resolveCard(ZKExecutionContext& context, ZKStack& stack, ZKCard*& card) const
    {
        // Evaluating the card or background expression can run code that deletes the stack. The
        // handle is tested before the filters are cleared, so a deleted stack is not touched.
        ZKObjectHandle handle(&stack);
        bool found = findCard(context, stack, card);
        if (handle) {
            // findCard returns from several places with filters set. Clearing them here covers all
            // of its outcomes, so they do not narrow later card lookups.
            stack.clearBackgroundFilter();
            stack.clearMarkedFilter();
        }
        return found;
    }

    bool findCard(ZKExecutionContext& context, ZKStack& stack, ZKCard*& card) const
    {
        if (m_background.ordinal != ZKOrdinal::None) {
            ZKRef<ZKStringRef> text;
            // value is null for a background given by an ordinal; text then stays null and the
            // ordinal alone selects the group.
            if (m_background.value && !context.evalExprAsString(m_background.value, ZKExecError::GoBadBackground, text))
                return false;
            if (ZKGroup* group = stack.resolveGroup(m_background.ordinal, text))
                stack.setBackgroundFilter(group);
        }
        // "go stack "A"" names no card, so it leads to that stack's current card. The background
        // filter, if set above, is in force for this lookup too.
        if (m_card.ordinal == ZKOrdinal::None) {
            card = stack.resolveCard(ZKOrdinal::This);
            return true;
        }
        ZKRef<ZKStringRef> text;
        if (m_card.value && !context.evalExprAsString(m_card.value, ZKExecError::GoBadCard, text))
            return false;
        // Set after the expression has been evaluated and just before the lookup it is meant to
        // narrow.
        if (m_marked)
            stack.setMarkedFilter();
        card = stack.resolveCard(m_card.ordinal, text);
        // A null card is accepted when the card was given by an ordinal, since there is no text to
        // try as a stack file; exec then passes the null on.
        if (card || !m_card.value)
            return true;
        // Receives nothing: with StackFileText, resolveStackValue returns before it could set a
        // card.
        ZKCard* ignored = nullptr;
        if (ZKStack* other = resolveStackValue(context, text, ignored, StackValue::StackFileText)) {
            card = other->resolveCard(ZKOrdinal::This);
            return true;
        }
        // loadStackFromText may have left its own message, which is kept.
        if (ZKResultIsEmpty())
            ZKResultSetText("No such a card");
        return false;
    }

    void compileStack(ZKSyntaxTraceLog& log) const
    {
        if (m_direction == Direction::Home || m_direction == Direction::Help) {
            if (m_direction == Direction::Help)
                log.eval("Interface.HelpStackAsOptionalObject");
            log.eval("Interface.HomeStackAsOptionalObject");
        } else if (!m_stacks.empty() && m_stacks.front().value) {
            ZKTraceEntry(m_stacks.front().value).write(log);
            log.eval("Interface.StackByValue");
            if (m_stacks.size() > 1) {
                ZKTraceEntry(m_stacks[1].value).write(log);
                log.eval(m_stacks[1].ordinal == ZKOrdinal::Id ? "Interface.SubstackOfOptionalStackById"
                                                              : "Interface.SubstackOfOptionalStackByName");
            }
        }
        log.eval("Interface.DefaultStackAsOptionalObject");
        if (m_background.ordinal == ZKOrdinal::None)
            return;
        if (!m_background.value) {
            // Without a value the ordinal itself is the operand, logged as its number.
            log.pushUnsigned(static_cast<uint32_t>(m_background.ordinal));
            return log.eval("Interface.OptionalStackWithBackgroundByOrdinal");
        }
        ZKTraceEntry(m_background.value).write(log);
        log.eval(m_background.ordinal == ZKOrdinal::Id ? "Interface.OptionalStackWithBackgroundById"
                                                       : "Interface.OptionalStackWithBackgroundByName");
    }

    void compileCard(ZKSyntaxTraceLog& log) const
    {
        if (m_direction == Direction::Start || m_direction == Direction::Finish)
            return log.pushBool(m_direction == Direction::Start);
        // Logs the direction as true for forth, then the count, matching what goRelative passes
        // on.
        if (m_direction == Direction::Back || m_direction == Direction::Forth) {
            log.pushBool(m_direction == Direction::Forth);
            return m_count ? ZKTraceEntry(m_count).write(log) : log.pushInteger(1);
        }
        if (m_card.ordinal == ZKOrdinal::None)
            return log.eval("Interface.ThisCardOfOptionalStack");
        // The marked flag is logged ahead of the card's ordinal or value in each form below.
        log.pushBool(m_marked);
        if (!m_card.value) {
            log.pushUnsigned(static_cast<uint32_t>(m_card.ordinal));
            return log.eval("Interface.CardOfOptionalStackByOrdinal");
        }
        ZKTraceEntry(m_card.value).write(log);
        log.eval(m_card.ordinal == ZKOrdinal::Id ? "Interface.CardOfOptionalStackById"
                                                 : "Interface.CardOfOptionalStackByName");
    }

    void compileGo(ZKSyntaxTraceLog& log) const
    {
        // The window form logs a window operand, null for this stack; the mode form logs the
        // number of the mode in its place.
        if (m_window || m_inThisStack)
            ZKTraceEntry(m_inThisStack ? nullptr : m_window.get()).write(log);
        else
            log.pushUnsigned(static_cast<uint32_t>(m_mode));
        log.pushBool(m_inThisStack);
        log.pushBool(m_visible);
        log.exec(m_window || m_inThisStack ? "Interface.GoCardInWindow" : "Interface.GoCardAsMode");
    }

    std::vector<Reference> m_stacks; // The main stack first, then its substack.
    Reference m_background;
    Reference m_card;
    Direction m_direction = Direction::None;
    // Null means one step.
    ZKExpressionPtr m_count;
    ZKChunkPtr m_widget;
    ZKExpressionPtr m_window;
    ZKWindowMode m_mode = kNoMode;
    // An ordinal that has been read but not yet given to a chunk.
    ZKOrdinal m_pending = ZKOrdinal::None;
    // Type of the last reference read, kept for the order check in parseChunkWord.
    ZKChunkType m_lastType = ZKChunkType::Undefined;
    // True while a reference may still come. It starts true so that the first word can be a bare
    // expression.
    bool m_expecting = true;
    bool m_marked = false;
    bool m_visible = true;
    bool m_inThisStack = false;
};

} // namespace

void ZKRegisterGoCommand(ZKSyntaxRegistry& registry)
{
    registry.command<ZKGo>(ZKCommandCode::Go);
}
