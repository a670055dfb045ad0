// A print job: opening and closing it, laying cards out on pages, and handing each card region to the device.
#include "exec/printing/printer.h"

#include "exec/printing/print_settings.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "object/message_state.h"
#include "object/object_handle.h"
#include "object/object_visitor.h"
#include "platform/core/wait.h"
#include "render/graphics_context.h"
#include "runloop/display_connection.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack/window_settings.h"

#include <algorithm>
#include <cmath>

namespace {

// Becomes the message of a failed job, which setResult hands to the script; the strings after it
// are returned by showDialog.
constexpr const char* kPrintingFailed = "printing failed";
constexpr const char* kDialogCancelled = "cancel";
constexpr const char* kDialogNotOpened = "unable to open dialog";
// The printer's own dialogs are the system's; the dialog stacks stand in for them only where scripts ask for them.
constexpr const char* kNoOwnDialogs = "non-system page setup dialogs not supported";

// The right and bottom edges are sums: x 10, y 20, width 100 and height 50 give 10, 20, 110, 70.
ZKPrintRectangle edgesOf(const ZKRectangle& rect)
{
    return {double(rect.x), double(rect.y), double(rect.x) + rect.width, double(rect.y) + rect.height};
}

// The job's title, else the default stack's, else its name.
std::string defaultTitle(const ZKPrintSettings& settings)
{
    // An empty title counts as none, here and for the stack, so the search goes on to the next
    // choice.
    if (settings.title && ZKStringGetLength(settings.title.get()) != 0)
        return ZKStringToStdUTF8(settings.title.get());
    ZKStack* stack = gZKStacks.defaultStack;
    if (!stack)
        return {};
    if (stack->title() && ZKStringGetLength(stack->title()) != 0)
        return ZKStringToStdUTF8(stack->title());
    return stack->name() ? ZKStringToStdUTF8(ZKNameGetString(stack->name())) : std::string();
}

// Finds a widget of the card that shows a view of the toolkit.
class ViewFinder final : public ZKObjectVisitor {
public:
    bool onWidget(ZKControl& widget) override
    {
        // Once one is found the visit has its answer, and returning false says so.
        m_found |= widget.getNativeLayer() != nullptr;
        return !m_found;
    }
    bool mayRunScripts() const override { return false; }
    bool found() const { return m_found; }

private:
    bool m_found = false;
};

// A view that the card has just placed is laid out by the toolkit in its own time: one turn of the platform's wait
// lets it, so that the view can then be drawn into the page.
void letViewsLayOut(ZKCard& card)
{
    ViewFinder finder;
    card.visit({}, 0, finder);
    // The wait dispatches events, and so may run handlers that change or delete objects. Cards
    // without such views skip it.
    if (finder.found())
        ZKPlatformWaitForEvent(0, ZKPlatformWaitInput::Dispatch);
}

bool counts(const ZKCard& card, ZKPrintedCards printed)
{
    return printed == ZKPrintedCards::All || card.isMarked();
}

// The next card of the stack that counts, going round; the card itself when no other does.
ZKCard* nextCounted(const ZKStack& stack, ZKCard* card, ZKPrintedCards printed)
{
    // With cards A, B, C, D of which B and D are marked, B leads to D, and D goes round past A to
    // B. The last step comes back to the card itself, so the return after the loop is reached only
    // when no card counts at all.
    const ZKObjectList<ZKCard>& cards = stack.cards();
    const size_t at = cards.indexOf(card).value_or(0);
    for (size_t step = 1; step <= cards.size(); ++step) {
        ZKCard* next = cards[(at + step) % cards.size()];
        if (counts(*next, printed))
            return next;
    }
    return card;
}

} // namespace

// The part of the card from the stack's scroll down to its bottom: a card 600 high at y 0,
// scrolled by 150, gives y 150 and height 450. A card without a stack gives its whole rectangle.
ZKRectangle ZKPrintShownRect(ZKCard& card)
{
    ZKRectangle rect = card.rect();
    // Clamped to the card's height, because the height left over is unsigned and would wrap round
    // if the scroll exceeded it.
    const int32_t scroll = card.getStack() ? std::clamp<int32_t>(card.getStack()->getScroll(), 0, rect.height) : 0;
    rect.y = int16_t(rect.y + scroll);
    rect.height = uint16_t(rect.height - scroll);
    return rect;
}

// A card whose rectangle is still empty takes the size of its stack's card area, since a source
// rectangle taken from it would otherwise have no extent. A card that already has a size is left
// alone.
void ZKPrintSizeUnshownCard(ZKCard& card)
{
    if (!card.rect().isEmpty() || !card.getStack())
        return;
    const ZKRectangle size = card.getStack()->getCardRect();
    card.setSize(size.width, size.height);
}

bool ZKPrinter::usesSystemDialogs()
{
    return gZKWindowSettings.systemPrintSelector && gZKDisplay &&
           gZKDisplay->hasFeature(ZKDisplayFeature::PrintDialogs);
}

// Returns an empty string when the dialog was completed, otherwise the reason it was not. Without
// a default stack the dialog gets no owner window.
std::string ZKPrinter::showDialog(ZKPrinterDialog which, bool asSheet)
{
    if (!usesSystemDialogs())
        return kNoOwnDialogs;
    ZKPlatformWindow* owner = gZKStacks.defaultStack ? gZKStacks.defaultStack->getWindow() : nullptr;
    const ZKPrinterDialogAnswer answer =
        which == ZKPrinterDialog::Printer ? doPrinterDialog(asSheet, owner) : doPageSetupDialog(asSheet, owner);
    switch (answer) {
    case ZKPrinterDialogAnswer::Done:
        return {};
    case ZKPrinterDialogAnswer::Cancelled:
        return kDialogCancelled;
    case ZKPrinterDialogAnswer::NotOpened:
        return kDialogNotOpened;
    }
    return kDialogCancelled;
}

ZKPrintOutput ZKPrinter::doFetchOutput() const
{
    return m_settings.output;
}

ZKRectangle ZKPrinter::getPageRectangle()
{
    doSyncSettings();
    return m_pageRectangle;
}

uint32_t ZKPrinter::getDeviceFeatures()
{
    doSyncSettings();
    return m_features;
}

// There is a number only while a job is open. It counts pages laid out, including those that the
// ranges leave unprinted.
std::optional<uint32_t> ZKPrinter::pageNumber() const
{
    if (m_openCount == 0)
        return std::nullopt;
    return m_page;
}

void ZKPrinter::setResult(ZKExecutionContext& context) const
{
    switch (m_status) {
    case Status::Ok:
        return context.clearTheResult();
    case Status::Cancelled:
        return context.setTheResultToCString("Cancel");
    case Status::Failed:
        return context.setTheResultToCString(m_message.c_str());
    }
}

// Takes the outcome of each device call. Ok never clears an earlier failure, and anything else
// ends the print at once, so later steps that test isPrinting do nothing. The status of that final
// doEndPrint is dropped, which keeps the first cause for setResult.
void ZKPrinter::handle(ZKDeviceStatus status)
{
    if (status == ZKDeviceStatus::Ok)
        return;
    if (status == ZKDeviceStatus::Cancelled) {
        m_status = Status::Cancelled;
    } else {
        m_status = Status::Failed;
        m_message = kPrintingFailed;
    }
    if (m_device)
        doEndPrint(std::move(m_device));
}

// Jobs nest by count, and only the outermost open starts the device and resets position and page.
// A print command inside an open job goes from 1 to 2 and back, so it carries on where the last
// card ended; on its own it goes from 0 to 1 and back, and is a whole job.
void ZKPrinter::openJob()
{
    if (m_openCount++ != 0)
        return;
    m_status = Status::Ok;
    m_message.clear();
    handle(doBeginPrint(defaultTitle(m_settings), m_device));
    // A begin that reports Ok but yields no device counts as a failure too.
    if (m_status == Status::Ok && !m_device) {
        m_status = Status::Failed;
        m_message = kPrintingFailed;
    }
    m_x = m_settings.marginLeft;
    m_y = m_settings.marginTop;
    m_lineExtent = 0;
    m_page = 1;
}

// Ends the print only when the outermost open is matched. A close with no job open does nothing,
// which also covers closes that come after a reset.
void ZKPrinter::closeJob()
{
    if (m_openCount == 0 || --m_openCount != 0)
        return;
    if (isPrinting())
        handle(doEndPrint(std::move(m_device)));
    m_device.reset();
}

void ZKPrinter::open(ZKExecutionContext& context)
{
    openJob();
    setResult(context);
}

void ZKPrinter::close(ZKExecutionContext& context)
{
    // Read before closeJob lowers the count. The status is cleared only after setResult has
    // reported it, and only by the last close, so inner closes leave it for the outer ones to
    // report as well.
    const bool last = m_openCount == 1;
    closeJob();
    setResult(context);
    if (last) {
        m_status = Status::Ok;
        m_message.clear();
    }
}

// Leaves the open count alone: the job still needs its matching close, and until then its print
// commands find nothing to print to.
void ZKPrinter::cancel(ZKExecutionContext& context)
{
    if (m_openCount != 0 && isPrinting())
        handle(m_device->cancel());
    setResult(context);
}

void ZKPrinter::reset(ZKExecutionContext& context)
{
    if (m_openCount != 0 && isPrinting())
        handle(m_device->cancel());
    // Ends a print that the cancel above left running, before the settings go back to their
    // defaults and doInitialize runs on them. As the status is already Ok by then, the result is
    // cleared.
    if (m_device)
        doEndPrint(std::move(m_device));
    m_openCount = 0;
    m_status = Status::Ok;
    m_message.clear();
    m_page = 0;
    m_settings = {};
    doInitialize();
    setResult(context);
}

bool ZKPrinter::isPagePrinted() const
{
    const ZKPrintRanges& ranges = m_settings.ranges;
    // The current page and the selection mean nothing to a job of cards: every page is printed.
    if (ranges.which != ZKPrintRanges::Which::Listed)
        return true;
    // Both ends of a run are included. The page number is widened so that it compares as a signed
    // value with the signed ends.
    return std::ranges::any_of(ranges.runs, [&](const ZKPrintRanges::Run& run) {
        return int64_t(m_page) >= run.first && int64_t(m_page) <= run.last;
    });
}

// The count goes up even for a page that is not shown, so that ranges refer to laid-out pages:
// with a run of 2 to 3, page 1 is passed over and the next is page 2.
void ZKPrinter::newPage()
{
    if (!isPrinting())
        return;
    if (isPagePrinted())
        handle(m_device->showPage());
    ++m_page;
}

void ZKPrinter::printBreak(ZKExecutionContext& context)
{
    // The position returns to the top left margin along with the new page, and inside an open job
    // the next card starts there.
    openJob();
    newPage();
    m_x = m_settings.marginLeft;
    m_y = m_settings.marginTop;
    m_lineExtent = 0;
    close(context);
}

// Cards go along rows (or down columns) of the page in card units, which is the paper over its scale and on its side
// in landscape, and onto a new page when the next one does not fit.
bool ZKPrinter::layOut(uint32_t width, uint32_t height, ZKRectangle& destination)
{
    // With default settings, taking a 612 by 792 page, cards may reach 540 across and 720 down.
    // Cards of 200 by 150 go at x 72 and 308; a third would start at 544, so it wraps to y 258.
    // Rows at 72, 258 and 444 fit, but one at 630 would end at 780, so the seventh card opens a
    // new page.
    const ZKPrintSettings& settings = m_settings;
    const int32_t scaledWidth = int32_t(std::ceil(width * settings.cardScale));
    const int32_t scaledHeight = int32_t(std::ceil(height * settings.cardScale));
    const ZKRectangle page = ZKPrintSettingsGetPageRectangle(settings);
    const int32_t right = int32_t(page.width) - settings.marginRight;
    const int32_t bottom = int32_t(page.height) - settings.marginBottom;
    bool newPage = false;
    // A card at the origin is placed there even if it is larger than the page; otherwise it would
    // ask for new pages without ever fitting.
    const bool atOrigin = m_x == settings.marginLeft && m_y == settings.marginTop;
    if (!atOrigin && settings.rowsFirst && m_x + scaledWidth > right) {
        m_x = settings.marginLeft;
        m_y += m_lineExtent + settings.rowGap;
        m_lineExtent = scaledHeight;
        newPage = m_y + scaledHeight > bottom;
    } else if (!atOrigin && !settings.rowsFirst && m_y + scaledHeight > bottom) {
        m_y = settings.marginTop;
        m_x += m_lineExtent + settings.columnGap;
        m_lineExtent = scaledWidth;
        newPage = m_x + scaledWidth > right;
    }
    // Only the position is reset here. The caller must call newPage when this returns true, before
    // it draws at the destination.
    if (newPage) {
        m_x = settings.marginLeft;
        m_y = settings.marginTop;
        m_lineExtent = 0;
    }
    destination = ZKRectangleMake(m_x, m_y, scaledWidth, scaledHeight);
    // The line's extent is its tallest card, or its widest when going down columns, so the next
    // line clears them all.
    if (settings.rowsFirst) {
        m_lineExtent = std::max(m_lineExtent, scaledHeight);
        m_x += scaledWidth + settings.columnGap;
    } else {
        m_lineExtent = std::max(m_lineExtent, scaledWidth);
        m_y += scaledHeight + settings.rowGap;
    }
    return newPage;
}

void ZKPrinter::printRegion(ZKCard& card, const ZKRectangle& source, const ZKRectangle& destination)
{
    if (!isPrinting() || !isPagePrinted())
        return;
    ZKStack* stack = card.getStack();
    // Handles are used because the raw pointers can't tell whether their objects still exist after
    // the wait.
    if (!stack)
        return;
    // The platform's wait lets events through, whose handlers can delete the card or its stack.
    ZKObjectHandle owner(stack);
    ZKObjectHandle shown(stack->currentCard());
    ZKObjectHandle printed(&card);
    const bool visiting = stack->currentCard() != &card;
    // The card has to be the stack's current one while it is drawn. Messages are locked so that
    // going there, and back again below, does not run the cards' handlers.
    if (visiting) {
        ZKScopedMessageLock quiet;
        stack->gotoCard(&card, {.addToRecentCards = false});
    }
    letViewsLayOut(card);
    ZKGraphicsContext* context = nullptr;
    handle(m_device->beginCard(edgesOf(source), edgesOf(destination), context));
    if (isPrinting() && context && printed.get()) {
        card.draw(*context, source);
        // The printer's card border is a flat frame of the card's border width, whether the card shows its own or not.
        if (m_settings.cardBorders) {
            ZKScopedGraphicsState state(*context);
            card.drawBorderOutline(*context, card.rect(), card.borderWidth());
        }
        // A context that was handed out is given back on both branches, even when the card was
        // deleted or the begin failed; the second branch ignores the status.
        handle(m_device->endCard(context));
    } else if (m_device && context) {
        m_device->endCard(context);
    }
    if (visiting && owner.get() && shown.get() && stack->currentCard() != shown.get()) {
        ZKScopedMessageLock quiet;
        stack->gotoCard(shown.getAs<ZKCard>(), {.addToRecentCards = false});
    }
}

// Prints count cards starting at first and going round the stack, then returns to the card that
// was current. It stops early if the job ends or if the card or stack is deleted, which is checked
// after each step that can let that happen.
void ZKPrinter::printCardRun(ZKStack& stack, ZKCard* first, int32_t count, const ZKRectangle* area,
                             ZKPrintedCards cards, ZKPrintCardArea whole)
{
    ZKObjectHandle stackHandle(&stack);
    ZKObjectHandle before(stack.currentCard());
    ZKObjectHandle card(first);
    for (int32_t i = 0; i < count && isPrinting() && card.get() && stackHandle.get(); ++i) {
        ZKCard* at = card.getAs<ZKCard>();
        {
            // The cards are only being printed: nobody opens or closes them.
            ZKScopedMessageLock quiet;
            stack.gotoCard(at, {.addToRecentCards = false});
        }
        if (!card.get())
            break;
        // Must come before the source is taken, which reads the card's rectangle.
        ZKPrintSizeUnshownCard(*at);
        const ZKRectangle source = area ? *area : whole == ZKPrintCardArea::Shown ? ZKPrintShownRect(*at) : at->rect();
        ZKRectangle destination;
        // The page turns before the region is printed, as the destination already belongs to the
        // new page.
        if (layOut(source.width, source.height, destination))
            newPage();
        printRegion(*at, source, destination);
        if (!card.get() || !stackHandle.get())
            break;
        card = ZKObjectHandle(nextCounted(stack, at, cards));
    }
    if (stackHandle.get() && before.get() && stack.currentCard() != before.get()) {
        ZKScopedMessageLock quiet;
        stack.gotoCard(before.getAs<ZKCard>(), {.addToRecentCards = false});
    }
}

// The run starts at the current card, or at the next one that counts. When no card is marked, a
// job for marked cards opens and closes without printing any.
void ZKPrinter::printCards(ZKExecutionContext& context, ZKStack& stack, ZKPrintedCards cards, const ZKRectangle* area)
{
    openJob();
    const auto count = std::ranges::count_if(stack.cards(), [&](const ZKCard* card) { return counts(*card, cards); });
    ZKCard* first = stack.currentCard();
    if (first && !counts(*first, cards))
        first = nextCounted(stack, first, cards);
    if (first && count > 0)
        printCardRun(stack, first, int32_t(count), area, cards, ZKPrintCardArea::Whole);
    close(context);
}

// The count may exceed the number of cards: 5 from the first card of a stack of 3 prints cards 1,
// 2, 3, 1, 2.
void ZKPrinter::printSomeCards(ZKExecutionContext& context, ZKStack& stack, int32_t count, const ZKRectangle* area)
{
    openJob();
    if (stack.currentCard() && count > 0)
        printCardRun(stack, stack.currentCard(), count, area, ZKPrintedCards::All, ZKPrintCardArea::Shown);
    close(context);
}

void ZKPrinter::printCard(ZKExecutionContext& context, ZKCard& card, const ZKRectangle& source)
{
    openJob();
    ZKRectangle destination;
    // Layout is skipped when the job is not printing, so the position stays put; printRegion then
    // returns before it uses the unset destination.
    if (isPrinting() && layOut(source.width, source.height, destination))
        newPage();
    printRegion(card, source, destination);
    close(context);
}

// The caller gives the destination, so the layout position does not move and no page is turned.
void ZKPrinter::printCardRegion(ZKExecutionContext& context, ZKCard& card, const ZKRectangle& source,
                                const ZKRectangle& destination)
{
    openJob();
    printRegion(card, source, destination);
    close(context);
}

// Anchors, links and bookmarks for a page outside the ranges are dropped, like the cards on it.
void ZKPrinter::printAnchor(ZKExecutionContext& context, const std::string& name, ZKPoint at)
{
    openJob();
    if (isPrinting() && isPagePrinted())
        handle(m_device->makeAnchor(name.c_str(), at.x, at.y));
    close(context);
}

void ZKPrinter::printLink(ZKExecutionContext& context, const std::string& destination, const ZKRectangle& area,
                          ZKPrintLinkKind kind)
{
    openJob();
    if (isPrinting() && isPagePrinted())
        handle(m_device->makeLink(destination.c_str(), edgesOf(area), kind));
    close(context);
}

void ZKPrinter::printBookmark(ZKExecutionContext& context, const std::string& title, ZKPoint at, uint32_t level,
                              bool closed)
{
    openJob();
    if (isPrinting() && isPagePrinted())
        handle(m_device->makeBookmark(title.c_str(), at.x, at.y, level, closed));
    close(context);
}

// A custom printer takes precedence while it is set. The system printer is created on first need
// and then kept, so its settings survive a spell of custom printing.
ZKPrinter& ZKPrinting::current()
{
    if (custom)
        return *custom;
    if (!system)
        system = ZKSystemPrinterCreate();
    return *system;
}

void ZKPrinting::endCustom()
{
    custom.reset();
}
