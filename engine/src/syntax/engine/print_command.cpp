// The print command: cards, alone or within a print job, and the page breaks, anchors, links and bookmarks that mark
// up the printed document. The statement reads and checks its operands; the printing itself is the printer's.
#include "exec/printing/printer.h"
#include "exec/printing/printing_commands.h"
#include "lang/chunk.h"
#include "lang/execution_context.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/statement.h"
#include "lang/syntax_trace.h"
#include "object/object.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/error_list.h"
#include "support/exec_errors.h"
#include "support/parse_errors.h"

#include <optional>

namespace {

enum class PrintForm : uint32_t {
    AllCards = 1,
    Break = 2,
    Card = 3,
    MarkedCards = 4,
    SomeCards = 5,
    Anchor = 6,
    Link = 7,
    Bookmark = 8,
    UnicodeBookmark = 9,
    LinkToAnchor = 10,
    LinkToUrl = 11,
};

class ZKPrint final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (point.skip("anchor"))
            return parseAnchor(point);
        if (point.skip("link"))
            return parseLink(point);
        if (point.skip("unicode")) {
            m_form = PrintForm::UnicodeBookmark;
            if (!point.nextIs("bookmark"))
                return point.fail(ZKParseError::PrintNoBookmarkExpression);
        }
        if (point.skip("bookmark"))
            return parseBookmark(point);
        return parseCards(point);
    }

    void exec(ZKExecutionContext& context) override
    {
        switch (m_form) {
        case PrintForm::AllCards:
        case PrintForm::MarkedCards:
            return execAllCards(context);
        case PrintForm::Break:
            return ZKPrintingExecPrintBreak(context);
        case PrintForm::Card:
            return execCard(context);
        case PrintForm::SomeCards:
            return execSomeCards(context);
        case PrintForm::Anchor:
            return execAnchor(context);
        case PrintForm::Link:
        case PrintForm::LinkToAnchor:
        case PrintForm::LinkToUrl:
            return execLink(context);
        case PrintForm::Bookmark:
        case PrintForm::UnicodeBookmark:
            return execBookmark(context);
        }
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        log.beginStatement();
        compileOperation(log);
        log.endStatement();
    }

private:
    void compileOperation(ZKSyntaxTraceLog& log) const
    {
        switch (m_form) {
        case PrintForm::AllCards:
        case PrintForm::MarkedCards:
            compileTarget(log);
            log.pushBool(m_form == PrintForm::MarkedCards);
            compileArea(log);
            return log.exec(m_first ? "Printing.PrintRectOfAllCards" : "Printing.PrintAllCards");
        case PrintForm::Break:
            return log.exec("Printing.PrintBreak");
        case PrintForm::Card:
            return compileCard(log);
        case PrintForm::SomeCards:
            compileTarget(log);
            compileArea(log);
            return log.exec(m_first ? "Printing.PrintRectOfSomeCards" : "Printing.PrintSomeCards");
        case PrintForm::Anchor:
            ZKTraceEntry(m_first).write(log);
            ZKTraceEntry(m_third).write(log);
            return log.exec("Printing.PrintAnchor");
        case PrintForm::Link:
        case PrintForm::LinkToAnchor:
        case PrintForm::LinkToUrl:
            log.pushEnum("Printing.PrinterLinkType", static_cast<int32_t>(linkKind()));
            ZKTraceEntry(m_second).write(log);
            ZKTraceEntry(m_third).write(log);
            return log.exec("Printing.PrintLink");
        case PrintForm::Bookmark:
        case PrintForm::UnicodeBookmark:
            return compileBookmark(log);
        }
    }

    void compileTarget(ZKSyntaxTraceLog& log) const
    {
        if (m_target)
            return m_target->compileForObject(log);
        log.pushNil();
    }

    void compileArea(ZKSyntaxTraceLog& log) const
    {
        if (!m_first)
            return;
        ZKTraceEntry(m_first).write(log);
        ZKTraceEntry(m_second).write(log);
    }

    // A card's target may turn out to be a stack, which prints all its cards: both operations are named.
    void compileCard(ZKSyntaxTraceLog& log) const
    {
        compileTarget(log);
        compileArea(log);
        if (m_third) {
            ZKTraceEntry(m_third).write(log);
            return log.exec(m_first ? "Printing.PrintRectOfCardIntoRect" : "Printing.PrintCardIntoRect");
        }
        log.exec(m_first ? "Printing.PrintRectOfAllCards" : "Printing.PrintAllCards");
        log.exec(m_first ? "Printing.PrintRectOfCard" : "Printing.PrintCard");
    }

    void compileBookmark(ZKSyntaxTraceLog& log) const
    {
        ZKTraceEntry(m_first).write(log);
        if (m_third)
            ZKTraceEntry(m_third).write(log);
        else
            log.pushPoint({0, 0});
        ZKTraceEntry(m_second, 0u).write(log);
        if (m_fourth)
            ZKTraceEntry(m_fourth).write(log);
        else
            log.pushEnum("Printing.PrinterBookmarkInitialState", m_closed);
        log.exec(m_form == PrintForm::UnicodeBookmark ? "Printing.PrintUnicodeBookmark"
                                                      : "Printing.PrintNativeBookmark");
    }

    bool parseAnchor(ZKScriptPoint& point)
    {
        m_form = PrintForm::Anchor;
        return parseOperand(point, m_first, ZKParseError::PrintBadAnchorName) &&
               point.expect(ZKPreposition::At, ZKParseError::PrintNoAnchorLocationExpression) &&
               parseOperand(point, m_third, ZKParseError::PrintBadAnchorTarget);
    }

    bool parseLink(ZKScriptPoint& point)
    {
        m_form = PrintForm::Link;
        if (!point.expect(ZKPreposition::To, ZKParseError::PrintNoLinkLocationExpression))
            return false;
        if (point.skip("anchor"))
            m_form = PrintForm::LinkToAnchor;
        else if (point.skip("url"))
            m_form = PrintForm::LinkToUrl;
        return parseOperand(point, m_second, ZKParseError::PrintBadLinkTarget) &&
               ((point.skip("with") && point.skip("rect")) || point.fail(ZKParseError::PrintNoLinkAreaExpression)) &&
               parseOperand(point, m_third, ZKParseError::PrintBadLinkArea);
    }

    bool parseBookmark(ZKScriptPoint& point)
    {
        if (m_form != PrintForm::UnicodeBookmark)
            m_form = PrintForm::Bookmark;
        if (!parseOperand(point, m_first, ZKParseError::PrintBadBookmarkTitle))
            return false;
        if (point.skip("with") && !((point.skip("level") || point.fail(ZKParseError::PrintNoBookmarkLevelExpression)) &&
                                    parseOperand(point, m_second, ZKParseError::PrintBadBookmarkLevel)))
            return false;
        if (point.skip(ZKPreposition::At) && !parseOperand(point, m_third, ZKParseError::PrintBadBookmarkLocation))
            return false;
        if (!point.skip("initially"))
            return true;
        if (point.skip("open"))
            return true;
        if (point.skip("closed")) {
            m_closed = true;
            return true;
        }
        return parseOperand(point, m_fourth, ZKParseError::PrintBadBookmarkInitialState);
    }

    bool parseCards(ZKScriptPoint& point)
    {
        bool all = point.skip("all");
        if (all || point.skip("marked")) {
            m_form = all ? PrintForm::AllCards : PrintForm::MarkedCards;
            if (!point.skipPlural(ZKChunkType::Card))
                return point.fail(ZKParseError::PrintBadTargetCard);
            if (point.skip(ZKPreposition::Of) && !parseChunk(point, m_target, ZKParseError::PrintBadTargetCard))
                return false;
            return parseArea(point, Destination::None);
        }
        if (point.skip("break") || point.skip("page")) {
            m_form = PrintForm::Break;
            point.skip("page");
            return true;
        }
        if (point.nextIs("card")) {
            parseCardTarget(point);
        } else if (!parseChunk(point, m_target, ZKParseError::PrintBadTargetCard)) {
            return false;
        }
        if (point.skipPlural(ZKChunkType::Card))
            m_form = PrintForm::SomeCards;
        return parseArea(point, m_form == PrintForm::Card ? Destination::IntoRectangle : Destination::None);
    }

    // "card" alone is the current card; otherwise it begins the target.
    void parseCardTarget(ZKScriptPoint& point)
    {
        ZKScriptPoint start = point;
        {
            const ZKScopedErrorLock quiet;
            if (parseChunk(point, m_target, ZKParseError::PrintBadTargetCard))
                return;
        }
        m_target.reset();
        point = start;
        point.skip("card");
    }

    // Whether the area printed may be given a rectangle on the page with "into", as one card's may.
    enum class Destination : bool { None, IntoRectangle };

    bool parseArea(ZKScriptPoint& point, Destination destination)
    {
        if (point.skip(ZKPreposition::From) && !(parseOperand(point, m_first, ZKParseError::PrintBadFrom) &&
                                                 point.expect(ZKPreposition::To, ZKParseError::PrintMissingTo) &&
                                                 parseOperand(point, m_second, ZKParseError::PrintBadTo)))
            return false;
        if (destination == Destination::None || !point.skip(ZKPreposition::Into))
            return true;
        point.skip("rect") || point.skip("rectangle");
        return parseOperand(point, m_third, ZKParseError::PrintBadRectangle);
    }

    // The from and to points, when they are given.
    bool evalArea(ZKExecutionContext& context, std::optional<ZKPrintArea>& area) const
    {
        if (!m_first)
            return true;
        ZKPrintArea given;
        if (!context.evalExprAsPoint(m_first, ZKExecError::PrintCantGetFromOrToCoordinates, given.from) ||
            !context.evalExprAsPoint(m_second, ZKExecError::PrintCantGetFromOrToCoordinates, given.to))
            return false;
        area = given;
        return true;
    }

    std::optional<ZKObjectReference> target(ZKExecutionContext& context) const
    {
        ZKObjectReference found;
        if (!m_target->getObject(context, found) || !found.object) {
            context.raiseError(ZKExecError::PrintNoCardSpecified);
            return std::nullopt;
        }
        return found;
    }

    void execAllCards(ZKExecutionContext& context) const
    {
        ZKStack* stack = gZKStacks.defaultStack;
        if (m_target) {
            std::optional<ZKObjectReference> found = target(context);
            if (!found)
                return;
            if (!found->object->is(ZKObjectType::Stack))
                return context.raiseError(ZKExecError::PrintNoCardSpecified);
            stack = static_cast<ZKStack*>(found->object);
        } else if (!stack) {
            return context.raiseError(ZKExecError::PrintNoCardSpecified);
        }
        std::optional<ZKPrintArea> area;
        if (evalArea(context, area))
            ZKPrintingExecPrintAllCards(
                context, stack, m_form == PrintForm::MarkedCards ? ZKPrintedCards::Marked : ZKPrintedCards::All, area);
    }

    void execCard(ZKExecutionContext& context) const
    {
        ZKCard* card = nullptr;
        ZKStack* stack = nullptr;
        if (m_target) {
            std::optional<ZKObjectReference> found = target(context);
            if (!found)
                return;
            // A stack prints all of its cards.
            if (found->object->is(ZKObjectType::Stack))
                stack = static_cast<ZKStack*>(found->object);
            else if (found->object->is(ZKObjectType::Card))
                card = static_cast<ZKCard*>(found->object);
            else
                return context.raiseError(ZKExecError::PrintNotCard);
        } else if (!gZKStacks.defaultStack) {
            return context.raiseError(ZKExecError::PrintNoCardSpecified);
        }
        std::optional<ZKPrintArea> area;
        ZKRectangle into;
        if (!evalArea(context, area) ||
            (m_third && !context.evalExprAsRectangle(m_third, ZKExecError::PrintCantGetRectangle, into)))
            return;
        if (stack)
            return ZKPrintingExecPrintAllCards(context, stack, ZKPrintedCards::All, area);
        ZKPrintingExecPrintCard(context, card, area, m_third ? std::optional(into) : std::nullopt);
    }

    void execSomeCards(ZKExecutionContext& context) const
    {
        int32_t count = 0;
        std::optional<ZKPrintArea> area;
        if (context.evalExprAsInteger(m_target.get(), ZKExecError::PrintCantGetNumberOfCards, count) &&
            evalArea(context, area))
            ZKPrintingExecPrintSomeCards(context, count, area);
    }

    void execAnchor(ZKExecutionContext& context) const
    {
        ZKRef<ZKStringRef> name;
        ZKPoint location;
        if (context.evalExprAsString(m_first, ZKExecError::DoBadExpression, name) &&
            context.evalExprAsPoint(m_third, ZKExecError::PrintBadAnchorLocation, location))
            ZKPrintingExecPrintAnchor(context, name.get(), location);
    }

    void execLink(ZKExecutionContext& context) const
    {
        ZKRef<ZKStringRef> destination;
        ZKRectangle area;
        if (context.evalExprAsString(m_second, ZKExecError::PrintBadLinkDestination, destination) &&
            context.evalExprAsRectangle(m_third, ZKExecError::PrintBadLinkArea, area))
            ZKPrintingExecPrintLink(context, linkKind(), destination.get(), area);
    }

    void execBookmark(ZKExecutionContext& context) const
    {
        ZKRef<ZKStringRef> title;
        ZKRef<ZKDataRef> unicodeTitle;
        uint32_t level = 0;
        ZKPoint position = {0, 0};
        bool titled = m_form == PrintForm::UnicodeBookmark
                          ? context.evalExprAsData(m_first, ZKExecError::PrintBadBookmarkTitle, unicodeTitle)
                          : context.evalExprAsString(m_first, ZKExecError::PrintBadBookmarkTitle, title);
        if (!titled ||
            !context.evalOptionalExprAsUnsignedInteger(m_second, 0, ZKExecError::PrintBadBookmarkLevel, level) ||
            !context.evalOptionalExprAsPoint(m_third, position, ZKExecError::PrintBadBookmarkPosition, position))
            return;
        ZKRef<ZKStringRef> state;
        if (m_fourth) {
            if (!context.evalExprAsString(m_fourth, ZKExecError::PrintBadBookmarkInitialState, state))
                return;
            // Exactly these words, in this case.
            if (!ZKStringIsEqualToCString(state, "closed", kZKStringOptionCompareExact) &&
                !ZKStringIsEqualToCString(state, "open", kZKStringOptionCompareExact))
                return context.raiseError(ZKExecError::PrintBadBookmarkInitialState);
        }
        const bool closed =
            m_fourth ? ZKStringIsEqualToCString(state.get(), "closed", kZKStringOptionCompareExact) : m_closed;
        if (m_form == PrintForm::UnicodeBookmark)
            return ZKPrintingExecPrintUnicodeBookmark(context, unicodeTitle.get(), position, level, closed);
        ZKPrintingExecPrintBookmark(context, title.get(), position, level, closed);
    }

    ZKPrintLinkKind linkKind() const
    {
        switch (m_form) {
        case PrintForm::LinkToAnchor:
            return ZKPrintLinkKind::Anchor;
        case PrintForm::LinkToUrl:
            return ZKPrintLinkKind::URL;
        default:
            return ZKPrintLinkKind::Any;
        }
    }

    PrintForm m_form = PrintForm::Card;
    std::unique_ptr<ZKChunk> m_target;
    ZKExpressionPtr m_first;
    ZKExpressionPtr m_second;
    ZKExpressionPtr m_third;
    ZKExpressionPtr m_fourth;
    bool m_closed = false;
};

} // namespace

void ZKRegisterPrintCommand(ZKSyntaxRegistry& registry)
{
    registry.command<ZKPrint>(ZKCommandCode::Print);
}
