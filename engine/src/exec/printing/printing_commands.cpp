// The printing commands: the checks of secure mode and of open stacks, then the current printer's job.
#include "exec/printing/printing_commands.h"

#include "exec/dialog/dialogs.h"
#include "exec/printing/custom_printer.h"
#include "exec/printing/printer.h"
#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/name.h"
#include "foundation/scope_guard.h"
#include "foundation/string.h"
#include "foundation/value.h"
#include "lang/execution_context.h"
#include "object/object_handle.h"
#include "stack/card.h"
#include "stack/cursor_globals.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/exec_errors.h"
#include "system/services.h"

#include <optional>

namespace {

// The stack must be open for its cards to be drawn.
// What a dialog that is not there answers.
constexpr const char* kCancelled = "cancel";

ZKStack* openStack(ZKExecutionContext& context, ZKStack* stack)
{
    if (!stack)
        stack = gZKStacks.defaultStack;
    if (stack && stack->isOpen())
        return stack;
    context.raiseError(ZKExecError::PrintCardOrStackMustBeOpenTo);
    return nullptr;
}

// The busy cursor shows in the stack of the statement's object while the printer works.
ZKStack* busyStack(ZKExecutionContext& context)
{
    return context.object() ? context.object()->getStack() : gZKStacks.defaultStack;
}

ZKRectangle rectangleOf(const ZKPrintArea& area)
{
    return ZKRectangleMake(area.from.x, area.from.y, area.to.x - area.from.x, area.to.y - area.from.y);
}

std::optional<ZKRectangle> rectangleOf(const std::optional<ZKPrintArea>& area)
{
    if (!area)
        return std::nullopt;
    return rectangleOf(*area);
}

// Keys that are names, with values that are text; none when any is not.
std::optional<ZKPrintOptions> readOptions(ZKArrayRef options)
{
    ZKPrintOptions read;
    if (!options)
        return read;
    for (const ZKArrayElement& element : ZKArrayElements(options)) {
        if (!element.key)
            return std::nullopt;
        const std::string key = ZKStringToStdUTF8(ZKNameGetString(element.key));
        if (ZKValueIs<ZKStringRef>(element.value))
            read.emplace_back(key, ZKStringToStdUTF8(ZKValueCast<ZKStringRef>(element.value)));
        else if (ZKValueIs<ZKNameRef>(element.value))
            read.emplace_back(key, ZKStringToStdUTF8(ZKNameGetString(ZKValueCast<ZKNameRef>(element.value))));
        else
            return std::nullopt;
    }
    return read;
}

// The system's dialog when it has one and scripts want it, else the dialog stack of that kind. No stack of that kind
// counts as a cancel, so that a missing dialog never reads as the user's go-ahead.
void answerPrintDialog(ZKExecutionContext& context, ZKPrinterDialog which, bool asSheet)
{
    if (!context.ensurePrinterAccess())
        return;
    std::string answer;
    if (ZKPrinter::usesSystemDialogs()) {
        answer = gZKPrinting.current().showDialog(which, asSheet);
    } else {
        ZKRef<ZKStringRef> reply;
        const bool printer = which == ZKPrinterDialog::Printer;
        if (!ZKDialogRunAnswerStack(context, printer ? "Print Dialog" : "Page Setup Dialog",
                                    printer ? "printer" : "pagesetup", asSheet, reply))
            return;
        answer = reply ? ZKStringToStdUTF8(reply.get()) : kCancelled;
    }
    if (context.hasFailed())
        return;
    ZKRef<ZKStringRef> it;
    if (!context.check(ZKStringCreateWithUTF8(answer, it.out())))
        return;
    context.setIt(it.get());
    if (answer.empty())
        context.clearTheResult();
    else
        context.setTheResultToCString("Cancel");
}

void endCustomJob()
{
    if (gZKPrinting.custom && !gZKPrinting.custom->isJobOpen())
        gZKPrinting.endCustom();
}

} // namespace

void ZKPrintingExecOpenPrinting(ZKExecutionContext& context)
{
    if (context.ensurePrinterAccess())
        gZKPrinting.current().open(context);
}

void ZKPrintingExecOpenPrintingWithDialog(ZKExecutionContext& context, bool asSheet)
{
    if (!context.ensurePrinterAccess())
        return;
    ZKPrinter& printer = gZKPrinting.current();
    if (!printer.showDialog(ZKPrinterDialog::Printer, asSheet).empty())
        return context.setTheResultToCString("Cancel");
    context.clearTheResult();
    printer.open(context);
}

void ZKPrintingExecOpenPrintingToDevice(ZKExecutionContext& context, ZKStringRef device, ZKStringRef path,
                                        ZKArrayRef options)
{
    if (!context.ensurePrinterAccess())
        return;
    // A file is written, so the disk must be open to scripts too.
    if (!context.ensureDiskAccess())
        return;
    if (gZKPrinting.custom && gZKPrinting.custom->isJobOpen())
        return gZKPrinting.custom->open(context);
    // Files are named in UTF-8 on this system.
    ZKRef<ZKStringRef> resolved;
    if (!ZKServicesResolvePath(path, resolved.out()))
        resolved = ZKRef<ZKStringRef>::retain(path);
    std::unique_ptr<ZKPrinter> printer;
    // Options that are not all text fail the job as it begins, as the device would.
    if (ZKCustomPrinterCreate(ZKStringToStdUTF8(device), ZKStringToStdUTF8(resolved.get()), readOptions(options),
                              gZKPrinting.current().settings(), printer) != ZKCustomPrinterOutcome::Made)
        return context.raiseError(ZKExecError::PrintingUnknownDestination);
    gZKPrinting.custom = std::move(printer);
    gZKPrinting.custom->open(context);
    endCustomJob();
}

void ZKPrintingExecClosePrinting(ZKExecutionContext& context)
{
    gZKPrinting.current().close(context);
    endCustomJob();
}

void ZKPrintingExecCancelPrinting(ZKExecutionContext& context)
{
    gZKPrinting.current().cancel(context);
    gZKPrinting.endCustom();
}

void ZKPrintingExecResetPrinting(ZKExecutionContext& context)
{
    gZKPrinting.current().reset(context);
    gZKPrinting.endCustom();
}

void ZKPrintingExecPrintBreak(ZKExecutionContext& context)
{
    if (!context.ensurePrinterAccess() || !openStack(context, nullptr))
        return;
    const ZKScopedBusyCursor busy(busyStack(context));
    gZKPrinting.current().printBreak(context);
}

void ZKPrintingExecPrintAllCards(ZKExecutionContext& context, ZKStack* stack, ZKPrintedCards cards,
                                 const std::optional<ZKPrintArea>& area)
{
    if (!context.ensurePrinterAccess() || !(stack = openStack(context, stack)))
        return;
    const std::optional<ZKRectangle> source = rectangleOf(area);
    const ZKScopedBusyCursor busy(busyStack(context));
    gZKPrinting.current().printCards(context, *stack, cards, source ? &*source : nullptr);
}

void ZKPrintingExecPrintSomeCards(ZKExecutionContext& context, int32_t count, const std::optional<ZKPrintArea>& area)
{
    ZKStack* stack = nullptr;
    if (!context.ensurePrinterAccess() || !(stack = openStack(context, nullptr)))
        return;
    const std::optional<ZKRectangle> source = rectangleOf(area);
    const ZKScopedBusyCursor busy(busyStack(context));
    gZKPrinting.current().printSomeCards(context, *stack, count, source ? &*source : nullptr);
}

void ZKPrintingExecPrintCard(ZKExecutionContext& context, ZKCard* card, const std::optional<ZKPrintArea>& area,
                             const std::optional<ZKRectangle>& into)
{
    ZKStack* stack = card ? card->getStack() : nullptr;
    if (!context.ensurePrinterAccess() || !(stack = openStack(context, stack)))
        return;
    if (!card)
        card = stack->currentCard();
    if (!card)
        return context.raiseError(ZKExecError::PrintNoCardSpecified);
    ZKPrintSizeUnshownCard(*card);
    ZKPrinter& printer = gZKPrinting.current();
    const ZKRectangle source = area ? rectangleOf(*area) : into ? card->rect() : ZKPrintShownRect(*card);
    const ZKScopedBusyCursor busy(busyStack(context));
    if (into)
        return printer.printCardRegion(context, *card, source, *into);
    printer.printCard(context, *card, source);
}

void ZKPrintingExecPrintAnchor(ZKExecutionContext& context, ZKStringRef name, ZKPoint at)
{
    if (context.ensurePrinterAccess())
        gZKPrinting.current().printAnchor(context, ZKStringToStdUTF8(name), at);
}

void ZKPrintingExecPrintLink(ZKExecutionContext& context, ZKPrintLinkKind kind, ZKStringRef target,
                             const ZKRectangle& area)
{
    if (context.ensurePrinterAccess())
        gZKPrinting.current().printLink(context, ZKStringToStdUTF8(target), area, kind);
}

void ZKPrintingExecPrintBookmark(ZKExecutionContext& context, ZKStringRef title, ZKPoint at, uint32_t level,
                                 bool closed)
{
    if (context.ensurePrinterAccess())
        gZKPrinting.current().printBookmark(context, ZKStringToStdUTF8(title), at, level, closed);
}

void ZKPrintingExecPrintUnicodeBookmark(ZKExecutionContext& context, ZKDataRef title, ZKPoint at, uint32_t level,
                                        bool closed)
{
    if (!context.ensurePrinterAccess())
        return;
    const uint32_t length = ZKDataGetLength(title);
    ZKRef<ZKStringRef> text;
    if (!ZKStringCreateWithChars(reinterpret_cast<const ZKUniChar*>(ZKDataGetBytePtr(title)), length / 2, text.out()))
        return context.setStatus(ZKExecStatus::Error);
    gZKPrinting.current().printBookmark(context, ZKStringToStdUTF8(text.get()), at, level, closed);
}

void ZKPrintingExecAnswerPrinter(ZKExecutionContext& context, bool asSheet)
{
    answerPrintDialog(context, ZKPrinterDialog::Printer, asSheet);
}

void ZKPrintingExecAnswerPageSetup(ZKExecutionContext& context, bool asSheet)
{
    answerPrintDialog(context, ZKPrinterDialog::PageSetup, asSheet);
}
