// The commands that open stacks in window modes, show and hide things, compact stacks, and push and pop cards.

#include "controls/button/button.h"
#include "controls/widget/widget.h"
#include "exec/interface/visual_effects.h"
#include "exec/interface/widget_commands.h"
#include "exec/objects/stack_windows.h"
#include "foundation/string.h"
#include "lang/chunk.h"
#include "lang/factories.h"
#include "lang/property_code.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/window_mode.h"
#include "support/error_list.h"
#include "support/exec_errors.h"
#include "support/parse_errors.h"
#include "support/result.h"
#include "support/unavailable.h"
#include "syntax/objects/visual_effect_command.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// The words are ASCII.
bool equalsCaseless(std::u16string_view text, std::string_view word)
{
    // Only A to Z in the text are folded, so the word passed in must already be lower case. "Left"
    // matches "left", while " left" with a space does not.
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c; };
    // The lengths are compared first because std::equal takes no end for the word and would read
    // past it for a longer text.
    return text.size() == word.size() &&
           std::equal(text.begin(), text.end(), word.begin(), [&](char16_t a, char b) { return lower(a) == b; });
}

// This is constexpr because execStack uses it in an "if constexpr" to select the calls for a mode.
constexpr bool isMenuMode(ZKWindowMode mode)
{
    return mode == ZKWindowMode::Pulldown || mode == ZKWindowMode::Popup || mode == ZKWindowMode::Option;
}

ZKWindowPosition edgeOf(std::u16string_view text)
{
    static constexpr std::pair<const char*, ZKWindowPosition> kEdges[] = {
        {"right", ZKWindowPosition::ParentRight},
        {"left", ZKWindowPosition::ParentLeft},
        {"top", ZKWindowPosition::ParentTop},
        {"bottom", ZKWindowPosition::ParentBottom},
    };
    // The whole text must equal one of the words. Anything else, including empty text, gives
    // Default and not an error.
    for (const auto& [word, edge] : kEdges) {
        if (equalsCaseless(text, word))
            return edge;
    }
    return ZKWindowPosition::Default;
}

ZKPlacement alignmentOf(std::u16string_view text)
{
    static constexpr std::pair<const char*, ZKPlacement> kAlignments[] = {
        {"right", ZKPlacement::AfterRight},
        {"bottom", ZKPlacement::BelowBottom},
        {"top", ZKPlacement::AboveTop},
        {"left", ZKPlacement::BeforeLeft},
    };
    // As with the edge, unknown or empty text is no error: it gives CenterHorizontally, the value
    // execStack also starts from.
    for (const auto& [word, alignment] : kAlignments) {
        if (equalsCaseless(text, word))
            return alignment;
    }
    return ZKPlacement::CenterHorizontally;
}

// modal, modeless, palette, sheet, drawer, popup, pulldown, option and toplevel
template <ZKWindowMode Mode>
class ZKSubwindow final : public ZKStatement {
public:
    // The clauses are optional but have a fixed order: target, "at", "in", "aligned", "with".
    // Success leaves exactly one of m_widgetKind and m_target set, and exec and compile rely on
    // that to pick their branch.
    bool parse(ZKScriptPoint& point) override
    {
        constexpr ZKParseError kError = ZKParseError::StackBadStack;
        if (point.skip("widget")) {
            if (!parseOperand(point, m_widgetKind, kError))
                return false;
        } else if (!parseChunk(point, m_target, kError)) {
            return false;
        }
        if (point.skip(ZKPreposition::At) && !parseOperand(point, m_location, kError))
            return false;
        if (point.skip(ZKPreposition::In) && !parseParent(point))
            return false;
        // "in this stack" ends the statement, so no "aligned" or "with" clause is looked for after
        // it.
        if (m_inThisStack)
            return true;
        // "to" may be left out: "aligned left" and "aligned to left" read the same.
        if (point.skip(ZKPreposition::Aligned)) {
            point.skip(ZKPreposition::To);
            if (!parseOperand(point, m_alignment, kError))
                return false;
        }
        // The word "properties" is optional too; what follows is evaluated as an array, and only
        // when a widget is opened.
        if (point.skip(ZKRepeatWord::With)) {
            point.skip("properties");
            return parseOperand(point, m_properties, kError);
        }
        return true;
    }

    void exec(ZKExecutionContext& context) override
    {
        // A widget statement has no m_target, so it must leave before the target is used.
        if (m_widgetKind)
            return execWidget(context);
        ZKResultClear();
        ZKObjectReference target;
        {
            // The target may be an expression that gives a stack's name and not an object, so
            // failing to resolve it is no error yet. The lock silences the attempt and the saved
            // status undoes its effect on the context. Both end with this block, so errors from
            // evaluating the name further down are reported as usual.
            ZKScopedErrorLock quiet;
            ZKExecStatus status = context.status();
            m_target->resolveObject(context, target);
            context.setStatus(status);
        }
        if (target.object && target.object->is(ZKObjectType::Button))
            return execButton(context, static_cast<ZKButton&>(*target.object));
        // A target that resolves to something other than a stack or a button gives null here and
        // is then tried as a name.
        ZKStack* stack =
            target.object && target.object->is(ZKObjectType::Stack) ? static_cast<ZKStack*>(target.object) : nullptr;
        ZKRef<ZKStringRef> name;
        // The name is evaluated only without a stack. In execStack a null stack therefore means
        // that the name is to be used.
        if (!stack && !context.evalExprAsString(m_target.get(), ZKExecError::SubwindowBadExpression, name))
            return;
        execStack(context, stack, name);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        log.beginStatement();
        if (m_widgetKind) {
            m_widgetKind->compile(log);
            compileOrNil(log, m_location);
            compileOrNil(log, m_properties);
            // The indices stand for the kind, the location and the properties, in the order pushed
            // above. An absent operand is pushed as nil to keep the later ones in place.
            log.execWithArguments("Interface.PopupWidget", {0, 1, 2});
            return log.endStatement();
        }
        m_target->compileForObject(log);
        // These are ordinary conditions on a template constant, so each branch must compile for
        // every mode, even where it can't run.
        if (Mode == ZKWindowMode::Sheet || Mode == ZKWindowMode::Drawer) {
            compileOrNil(log, m_parent);
            log.pushBool(m_inThisStack);
            if (Mode == ZKWindowMode::Drawer) {
                // An absent operand is written as an enum constant, so the number of values on the
                // log is the same with or without the clauses.
                compileOrEnum(log, m_location, "Interface.WindowPosition", 0);
                compileOrEnum(log, m_alignment, "Interface.WindowAlignment", 3);
            }
            const char* names[2] = {Mode == ZKWindowMode::Sheet ? "Interface.SheetStack" : "Interface.DrawerStack",
                                    Mode == ZKWindowMode::Sheet ? "Interface.SheetStackByName"
                                                                : "Interface.DrawerStackByName"};
            // Whether the target is a stack or a name is found out in exec, so the trace lists
            // both forms. The menu and window modes below do the same.
            log.exec(names[0]);
            log.exec(names[1]);
        } else if (isMenuMode(Mode)) {
            compileOrNil(log, m_location);
            log.pushInteger(static_cast<int32_t>(Mode));
            // A button pops up at the location alone; the stacks also take the mode.
            log.execWithArguments("Interface.PopupButton", {0, 1});
            log.exec("Interface.PopupStack");
            log.exec("Interface.PopupStackByName");
        } else {
            log.pushInteger(static_cast<int32_t>(Mode));
            log.exec("Interface.OpenStack");
            log.exec("Interface.OpenStackByName");
        }
        log.endStatement();
    }

private:
    // Reads what follows "in". "this stack" sets a flag and has no operand. In "window of stack
    // "Main"" the words window, of and stack are skipped in turn and "Main" becomes m_parent;
    // "stack "Main"" gives the same operand.
    bool parseParent(ZKScriptPoint& point)
    {
        // "in this stack": the word after "this" is part of the phrase, not a command of its own.
        if (point.skip("this")) {
            m_inThisStack = true;
            // Either noun may follow "this", or none; the flag is already set.
            if (!point.skip(ZKChunkType::Stack))
                point.skip(ZKShowWord::Window);
            return true;
        }
        if (!point.skip(ZKChunkType::Stack) && !point.skip(ZKShowWord::Window))
            return true;
        point.skip(ZKKeywordKind::Of);
        if (!point.skip(ZKChunkType::Stack))
            point.skip(ZKShowWord::Window);
        return parseOperand(point, m_parent, ZKParseError::StackBadStack);
    }

    static void compileOrNil(ZKSyntaxTraceLog& log, const ZKExpressionPtr& operand)
    {
        if (operand)
            operand->compile(log);
        else
            log.pushNil();
    }

    static void compileOrEnum(ZKSyntaxTraceLog& log, const ZKExpressionPtr& operand, const char* type, int32_t value)
    {
        if (operand)
            operand->compile(log);
        else
            log.pushEnum(type, value);
    }

    // Shared by the widget, the button and the menu modes. On false the callers return without
    // opening anything.
    bool evalLocation(ZKExecutionContext& context, std::optional<ZKPoint>& at) const
    {
        return context.evalOptionalOperand(m_location, ZKExecError::SubwindowBadExpression, at);
    }

    void execWidget(ZKExecutionContext& context) const
    {
        ZKRef<ZKNameRef> kind;
        std::optional<ZKPoint> at;
        ZKRef<ZKArrayRef> properties;
        // The operands are evaluated from left to right and the first failure stops the rest. The
        // properties have their own null test, as the clause is optional.
        if (!context.evalExprAsName(m_widgetKind, ZKExecError::SubwindowBadExpression, kind) ||
            !evalLocation(context, at) ||
            (m_properties && !context.evalExprAsArray(m_properties, ZKExecError::SubwindowBadExpression, properties)))
            return;
        ZKInterfaceExecPopupWidget(context, kind, at, properties);
    }

    void execButton(ZKExecutionContext& context, ZKButton& button) const
    {
        // Only a popup shows a button's menu; the error names the button that another mode was given.
        if (Mode != ZKWindowMode::Popup) {
            ZKRef<ZKStringRef> name;
            button.getNameProperty(ZKPropertyCode::ShortName, name.inOut());
            return context.raiseError(ZKExecError::SubwindowCantFindStackOrButton, name.get());
        }
        std::optional<ZKPoint> at;
        if (evalLocation(context, at))
            ZKInterfaceExecPopupButton(context, button, at);
    }

    // Named is also the result when no parent was given at all; the parent string passed beside it
    // is then still unset.
    ZKAttachedParent attachedParent() const
    {
        return m_inThisStack ? ZKAttachedParent::ThisStack : ZKAttachedParent::Named;
    }

    // Makes the engine call for the mode. Each mode compiles only its own branch, and each branch
    // has a form for a resolved stack and one for a name. The operands of the mode are evaluated
    // first, so a failure returns before anything opens.
    void execStack(ZKExecutionContext& context, ZKStack* stack, ZKStringRef name) const
    {
        if constexpr (Mode == ZKWindowMode::Sheet || Mode == ZKWindowMode::Drawer) {
            ZKRef<ZKStringRef> parent;
            if (m_parent && !context.evalExprAsString(m_parent, ZKExecError::SubwindowBadExpression, parent))
                return;
            if constexpr (Mode == ZKWindowMode::Sheet) {
                return stack ? ZKInterfaceExecSheetStack(context, *stack, parent, attachedParent())
                             : ZKInterfaceExecSheetStackByName(context, name, parent, attachedParent());
            } else {
                // These values stand when the statement has no location, because evalDrawerPlace
                // then succeeds without writing to them.
                ZKWindowPosition edge = ZKWindowPosition::Default;
                ZKPlacement alignment = ZKPlacement::CenterHorizontally;
                if (!evalDrawerPlace(context, edge, alignment))
                    return;
                return stack
                           ? ZKInterfaceExecDrawerStack(context, *stack, parent, attachedParent(), edge, alignment)
                           : ZKInterfaceExecDrawerStackByName(context, name, parent, attachedParent(), edge, alignment);
            }
        } else if constexpr (isMenuMode(Mode)) {
            std::optional<ZKPoint> at;
            if (!evalLocation(context, at))
                return;
            return stack ? ZKInterfaceExecPopupStack(context, *stack, at, Mode)
                         : ZKInterfaceExecPopupStackByName(context, name, at, Mode);
        } else if constexpr (Mode == ZKWindowMode::TopLevel || Mode == ZKWindowMode::Modeless ||
                             Mode == ZKWindowMode::Palette || Mode == ZKWindowMode::Modal) {
            return stack ? ZKInterfaceExecOpenStack(context, *stack, Mode)
                         : ZKInterfaceExecOpenStackByName(context, name, Mode);
        } else {
            // The modes registered at the end of the file are all handled by the branches above,
            // so this is reached only if another mode is added without a branch.
            std::fputs("Subwindow: ERROR bad mode\n", stderr);
        }
    }

    // "left,top" in one string, or the edge in the location and the alignment apart.
    bool evalDrawerPlace(ZKExecutionContext& context, ZKWindowPosition& edge, ZKPlacement& alignment) const
    {
        if (!m_location)
            return true;
        ZKRef<ZKStringRef> location;
        if (!context.evalExprAsString(m_location, ZKExecError::SubwindowBadExpression, location))
            return false;
        // The views below point into this string, so it must stay alive and unchanged until the
        // edge has been looked up.
        std::u16string whole = ZKStringToStdUTF16(location);
        std::u16string_view text = whole;
        std::u16string_view edgeText = text;
        std::u16string_view alignmentText;
        ZKRef<ZKStringRef> aligned;
        // Declared outside the branch because alignmentText points into it and is read after the
        // branch has ended.
        std::u16string alignedText;
        // With an "aligned" clause the whole location is the edge and no comma is looked for.
        // Otherwise "left,top" splits at index 4 into "left" and "top", giving ParentLeft and
        // AboveTop. Spaces are not trimmed: in "left, top" the second part is " top", which
        // matches no word and gives CenterHorizontally.
        if (m_alignment) {
            if (!context.evalExprAsString(m_alignment, ZKExecError::SubwindowBadExpression, aligned))
                return false;
            alignedText = ZKStringToStdUTF16(aligned);
            alignmentText = alignedText;
        } else if (size_t comma = text.find(u','); comma != std::u16string_view::npos) {
            edgeText = text.substr(0, comma);
            alignmentText = text.substr(comma + 1);
        }
        edge = edgeOf(edgeText);
        alignment = alignmentOf(alignmentText);
        return true;
    }

    // Null in a widget statement, where m_widgetKind is set in its place.
    ZKChunkPtr m_target;
    ZKExpressionPtr m_widgetKind;
    ZKExpressionPtr m_location;
    ZKExpressionPtr m_parent;
    ZKExpressionPtr m_alignment;
    ZKExpressionPtr m_properties;
    // Set together with a null m_parent, as parseParent returns before reading an operand.
    bool m_inThisStack = false;
};

// The forms of hide and show: an object, or a word of the interface.
enum class Form : uint8_t {
    // otherForm casts a ZKShowWord straight to a Form, so these values must stay equal to those of
    // the matching words. Renumbering one of the two enums would send a command to the wrong
    // branch.
    All = 1,
    Object = 2,
    Background = 3,
    Card = 5,
    Groups = 6,
    Marked = 7,
    Menubar = 8,
    MessageBox = 9,
    Window = 10,
    Picture = 11,
    TaskBar = 12,
};

// Hide and show share this class, and IsShow picks the errors, calls and trace names. It is tested
// with ordinary conditions, so the code for both must compile in both instantiations. Parsing
// settles on one form in m_form, and exec and compile switch on it.
template <bool IsShow>
class ZKShowHide final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        constexpr ZKParseError kObjectError = IsShow ? ZKParseError::ShowBadObject : ZKParseError::HideBadTargetObject;
        if (point.atStatementEnd())
            return point.fail(kObjectError);
        // A word of the interface decides the form. Without one the statement must name an object,
        // or a number of cards.
        std::optional<ZKShowWord> word = point.take<ZKShowWord>();
        if (!word)
            return parseObject(point);
        switch (*word) {
        case ZKShowWord::All:
        case ZKShowWord::Marked:
            if (!IsShow)
                return otherForm(point, *word);
            m_form = *word == ZKShowWord::All ? Form::All : Form::Marked;
            // "show all" and "show marked" are incomplete without the word for cards.
            return point.skip(ZKShowWord::Card) || point.fail(kObjectError);
        case ZKShowWord::Card:
        case ZKShowWord::Background:
            m_isCard = *word == ZKShowWord::Card;
            // "card" and "background" can open a fixed phrase, such as "card picture", or an
            // object, such as "card 3". The phrases are tried first.
            if (point.skip(ZKShowWord::Picture)) {
                m_form = Form::Picture;
                return true;
            }
            if (point.skip(ZKShowWord::Window)) {
                m_form = Form::Window;
                return true;
            }
            // The word just taken belongs to the object's description, so it is put back for
            // parseChunk to read.
            point.backup();
            return parseObject(point);
        case ZKShowWord::Window:
            // As with a card, the word is part of the object and must be read again.
            point.backup();
            return parseObject(point);
        case ZKShowWord::Groups:
            m_form = Form::Groups;
            return true;
        case ZKShowWord::Picture:
            m_form = Form::Picture;
            point.skip(ZKKeywordKind::Of);
            return parseChunk(point, m_object, kObjectError);
        default:
            return otherForm(point, *word);
        }
    }

    void exec(ZKExecutionContext& context) override
    {
        switch (m_form) {
        case Form::Object:
            return IsShow ? execShowObject(context) : execHideObject(context);
        case Form::All:
            return ZKInterfaceExecShowAllCards(context);
        case Form::Marked:
            return ZKInterfaceExecShowMarkedCards(context);
        case Form::Card:
            return execShowCards(context);
        case Form::Groups:
            return IsShow ? ZKInterfaceExecShowGroups(context) : ZKInterfaceExecHideGroups(context);
        case Form::Menubar:
            return IsShow ? ZKInterfaceExecShowMenuBar(context) : ZKInterfaceExecHideMenuBar(context);
        case Form::MessageBox:
            return IsShow ? ZKIdeExecShowMessageBox(context) : ZKIdeExecHideMessageBox(context);
        case Form::TaskBar:
            return IsShow ? ZKInterfaceExecShowTaskBar(context) : ZKInterfaceExecHideTaskBar(context);
        default:
            return;
        }
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        switch (m_form) {
        case Form::Object:
            log.beginStatement();
            if (IsShow) {
                // Show has a location slot, filled with nil when there is no "at"; hide has none,
                // so nothing is written for it.
                if (m_location)
                    m_location->compile(log);
                else
                    log.pushNil();
            }
            // The effect is written as an expression after the location, and the trace name
            // changes to the form that takes it.
            if (m_effect) {
                m_effect->compileEffect(log);
                log.exec(IsShow ? "Interface.ShowObjectWithEffect" : "Interface.HideObjectWithEffect");
                return log.endStatement();
            }
            log.exec(IsShow ? "Interface.ShowObject" : "Interface.HideObject");
            return log.endStatement();
        case Form::All:
            return trace(log, "Interface.ShowAllCards");
        case Form::Marked:
            return trace(log, "Interface.ShowMarkedCards");
        case Form::Card:
            return trace(log, "Interface.ShowCards", {m_object});
        case Form::Groups:
            return trace(log, IsShow ? "Interface.ShowGroups" : "Interface.HideGroups");
        case Form::Menubar:
            return trace(log, IsShow ? "Interface.ShowMenuBar" : "Interface.HideMenuBar");
        case Form::MessageBox:
            return trace(log, IsShow ? "Ide.ShowMessageBox" : "Ide.HideMessageBox");
        case Form::TaskBar:
            return trace(log, IsShow ? "Interface.ShowTaskBar" : "Interface.HideTaskBar");
        default:
            return trace(log, nullptr);
        }
    }

private:
    bool parseObject(ZKScriptPoint& point)
    {
        constexpr ZKParseError kObjectError = IsShow ? ZKParseError::ShowBadObject : ZKParseError::HideBadTargetObject;
        // Set before the operand is read; the "cards" branch below changes it again.
        m_form = Form::Object;
        if (!parseChunk(point, m_object, kObjectError))
            return false;
        if (IsShow && point.skip(ZKPreposition::At)) {
            if (!parseOperand(point, m_location, ZKParseError::ShowBadLocation))
                return false;
        } else if (IsShow && point.skip(ZKShowWord::Card)) {
            // In "show 5 cards" the 5 is read as m_object by parseChunk, and the word after it
            // turns the statement into the Card form. Exec then evaluates that operand as a count
            // and not as an object.
            m_form = Form::Card;
        }
        // Whatever is left has to be an effect clause, so stray words end in the effect's error.
        if (point.atStatementEnd())
            return true;
        constexpr ZKParseError kEffectError =
            IsShow ? ZKParseError::ShowErrorVisualEffectExpression : ZKParseError::HideBadVisualEffect;
        return ZKParseVisualEffectClause(point, m_effect, kEffectError);
    }

    // Any further words of the interface are passed over, as "box" after "message".
    bool otherForm(ZKScriptPoint& point, ZKShowWord word)
    {
        // The cast works because Form repeats the values of the words.
        m_form = static_cast<Form>(word);
        while (point.take<ZKShowWord>()) {
        }
        if (IsShow && point.skip(ZKPreposition::At))
            return parseOperand(point, m_location, ZKParseError::ShowBadLocation);
        return true;
    }

    void execHideObject(ZKExecutionContext& context) const
    {
        ZKObjectReference object;
        if (!m_object->getObject(context, ZKExecError::HideCantFindObject, object))
            return;
        if (m_effect)
            return ZKInterfaceExecHideObjectWithEffect(context, object, *m_effect);
        ZKInterfaceExecHideObject(context, object);
    }

    void execShowObject(ZKExecutionContext& context) const
    {
        ZKObjectReference object;
        if (!m_object->getObject(context, ZKExecError::ShowCantFindObject, object))
            return;
        std::optional<ZKPoint> at;
        // The location is evaluated after the object was found and before it is shown, so a
        // malformed point leaves the object as it was.
        if (!context.evalOptionalOperand(m_location, ZKExecError::ShowLocationNotInProperXYForm, at))
            return;
        // The effect is passed by reference and stays owned by the statement, which can run again.
        if (m_effect)
            return ZKInterfaceExecShowObjectWithEffect(context, object, at, *m_effect);
        ZKInterfaceExecShowObject(context, object, at);
    }

    void execShowCards(ZKExecutionContext& context) const
    {
        uint32_t count = 0;
        // m_object holds the number here. A value that is not an unsigned integer stops the
        // command with its error.
        if (context.evalExprAsUnsignedInteger(m_object.get(), ZKExecError::ShowBadNumberOfCards, count))
            ZKInterfaceExecShowCards(context, count);
    }

    // The object to hide or show, or the number of cards in the Card form. It stays null in forms
    // that need no operand, such as the menu bar.
    ZKChunkPtr m_object;
    ZKExpressionPtr m_location;
    Form m_form = Form::Object;
    bool m_isCard = false;
    // Null without an effect clause, which selects the calls that show or hide at once.
    std::unique_ptr<ZKVisualEffect> m_effect;
};

// Compacts the stack that the operand names. Anything that resolves to another kind of object is
// refused before the cast.
class ZKCompact final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override { return parseChunk(point, m_stack, ZKParseError::CompactBadStack); }

    void exec(ZKExecutionContext& context) override
    {
        ZKObjectReference stack;
        if (!m_stack->getObject(context, ZKExecError::CompactCantFindStackToSave, stack))
            return;
        if (!stack.object->is(ZKObjectType::Stack))
            return context.raiseError(ZKExecError::CompactObjectNotStack);
        ZKLegacyExecCompactStack(context, static_cast<ZKStack&>(*stack.object));
    }

    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Legacy.CompactStack", {m_stack}); }

private:
    ZKChunkPtr m_stack;
};

// Has three forms: "push card" for the current card, "push recent card", and a card given by an
// expression. A null m_card marks the first two, and m_isRecent tells them apart.
class ZKPush final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (point.skip("recent")) {
            m_isRecent = true;
            point.skip(ZKChunkType::Card);
            return true;
        }
        // "card" at the end of the statement means the current card. In "push card 3" it opens the
        // description of a card, so it is put back and the whole is parsed again as m_card.
        if (point.skip(ZKChunkType::Card)) {
            if (point.atStatementEnd())
                return true;
            point.backup();
        }
        return parseChunk(point, m_card, ZKParseError::PushBadExpression);
    }

    void exec(ZKExecutionContext& context) override
    {
        if (!m_card)
            return m_isRecent ? ZKInterfaceExecPushRecentCard(context) : ZKInterfaceExecPushCurrentCard(context);
        ZKObjectReference card;
        if (!m_card->getObject(context, ZKExecError::PushCantFindCard, card))
            return;
        // The type must be tested before the cast, since an expression can name some other object.
        if (!card.object->is(ZKObjectType::Card))
            return context.raiseError(ZKExecError::PushObjectNotCard);
        ZKInterfaceExecPushCard(context, static_cast<ZKCard&>(*card.object));
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (m_card)
            return trace(log, "Interface.PushCard", {m_card});
        trace(log, m_isRecent ? "Interface.PushRecentCard" : "Interface.PushCurrentCard");
    }

private:
    ZKChunkPtr m_card;
    bool m_isRecent = false;
};

class ZKPop final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        // A noun is required after "pop", and a word of the chunk types satisfies this.
        if (!point.take<ZKChunkType>())
            return point.fail(ZKParseError::PopNoCardSpecified);
        std::optional<ZKPreposition> preposition = point.take<ZKPreposition>();
        // With nothing after the noun m_destination stays null, and exec pops to the last card.
        if (!preposition)
            return true;
        // Other prepositions are refused, so m_preposition holds one that can place a value in a
        // container.
        if (*preposition != ZKPreposition::Into && *preposition != ZKPreposition::After &&
            *preposition != ZKPreposition::Before)
            return point.fail(ZKParseError::PopPrepositionInWrongPlace);
        m_preposition = *preposition;
        return parseDestination(point, m_destination, ZKParseError::PopBadCard);
    }

    void exec(ZKExecutionContext& context) override
    {
        if (!m_destination)
            return ZKInterfaceExecPopToLast(context);
        ZKRef<ZKStringRef> longId;
        // The pop comes first because it yields the string to store. If storing it then fails, the
        // error is raised after the pop was carried out.
        ZKInterfaceExecPop(context, longId);
        // setValue takes a general value, so the string reference is passed as one; longId keeps
        // its hold on the string during the call.
        if (!m_destination->setValue(context, m_preposition, reinterpret_cast<ZKValueRef>(longId.get())))
            context.raiseError(ZKExecError::PopCantSetDestination);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (!m_destination)
            return trace(log, "Interface.PopToLast");
        // The destination is marked as an output, since pop writes to it and doesn't read it as an
        // argument.
        trace(log, "Interface.Pop", {ZKTraceEntry::out(m_destination)});
    }

private:
    ZKChunkPtr m_destination;
    ZKPreposition m_preposition = ZKPreposition::Into;
};

} // namespace

void ZKRegisterWindowCommands(ZKSyntaxRegistry& registry)
{
    // Each mode is a class of its own, as the mode is a template argument. A new mode needs a line
    // here and a branch in execStack.
    registry.command<ZKSubwindow<ZKWindowMode::TopLevel>>(ZKCommandCode::Toplevel);
    registry.command<ZKSubwindow<ZKWindowMode::Modeless>>(ZKCommandCode::Modeless);
    registry.command<ZKSubwindow<ZKWindowMode::Palette>>(ZKCommandCode::Palette);
    registry.command<ZKSubwindow<ZKWindowMode::Modal>>(ZKCommandCode::Modal);
    registry.command<ZKSubwindow<ZKWindowMode::Sheet>>(ZKCommandCode::Sheet);
    registry.command<ZKSubwindow<ZKWindowMode::Pulldown>>(ZKCommandCode::Pulldown);
    registry.command<ZKSubwindow<ZKWindowMode::Popup>>(ZKCommandCode::Popup);
    registry.command<ZKSubwindow<ZKWindowMode::Option>>(ZKCommandCode::Option);
    registry.command<ZKSubwindow<ZKWindowMode::Drawer>>(ZKCommandCode::Drawer);
    registry.command<ZKShowHide<false>>(ZKCommandCode::Hide);
    registry.command<ZKShowHide<true>>(ZKCommandCode::Show);
    registry.command<ZKCompact>(ZKCommandCode::Compact);
    registry.command<ZKPush>(ZKCommandCode::Push);
    registry.command<ZKPop>(ZKCommandCode::Pop);
}
