// What the printing commands do: open, close, cancel and reset a job, print cards and card areas, page breaks, and
// the anchors, links and bookmarks of a printed document. Each checks the printer facility of secure mode first.
#pragma once

#include "foundation/base.h"
#include "support/geometry.h"

#include <cstdint>
#include <optional>

class ZKCard;
class ZKExecutionContext;
class ZKStack;
enum class ZKPrinterLinkKind : uint32_t;
enum class ZKPrintedCards : bool;
using ZKPrintLinkKind = ZKPrinterLinkKind;

// From one point to another, as the print commands give areas.
struct ZKPrintArea {
    ZKPoint from;
    ZKPoint to;
};

void ZKPrintingExecOpenPrinting(ZKExecutionContext& context);
void ZKPrintingExecOpenPrintingWithDialog(ZKExecutionContext& context, bool asSheet);
// `options` may be null; its keys name options and its values are their text.
void ZKPrintingExecOpenPrintingToDevice(ZKExecutionContext& context, ZKStringRef device, ZKStringRef path,
                                        ZKArrayRef options);
void ZKPrintingExecClosePrinting(ZKExecutionContext& context);
void ZKPrintingExecCancelPrinting(ZKExecutionContext& context);
void ZKPrintingExecResetPrinting(ZKExecutionContext& context);

void ZKPrintingExecPrintBreak(ZKExecutionContext& context);
// A null stack is the default stack.
void ZKPrintingExecPrintAllCards(ZKExecutionContext& context, ZKStack* stack, ZKPrintedCards cards,
                                 const std::optional<ZKPrintArea>& area);
void ZKPrintingExecPrintSomeCards(ZKExecutionContext& context, int32_t count, const std::optional<ZKPrintArea>& area);
// A null card is the default stack's current card.
void ZKPrintingExecPrintCard(ZKExecutionContext& context, ZKCard* card, const std::optional<ZKPrintArea>& area,
                             const std::optional<ZKRectangle>& into);
void ZKPrintingExecPrintAnchor(ZKExecutionContext& context, ZKStringRef name, ZKPoint at);
void ZKPrintingExecPrintLink(ZKExecutionContext& context, ZKPrintLinkKind kind, ZKStringRef target,
                             const ZKRectangle& area);
void ZKPrintingExecPrintBookmark(ZKExecutionContext& context, ZKStringRef title, ZKPoint at, uint32_t level,
                                 bool closed);
// The print and page setup dialogs: "it" is empty when the user went on, else why not, and the result "Cancel".
void ZKPrintingExecAnswerPrinter(ZKExecutionContext& context, bool asSheet);
void ZKPrintingExecAnswerPageSetup(ZKExecutionContext& context, bool asSheet);

// The title is UTF-16 in the order of this machine's bytes.
void ZKPrintingExecPrintUnicodeBookmark(ZKExecutionContext& context, ZKDataRef title, ZKPoint at, uint32_t level,
                                        bool closed);
