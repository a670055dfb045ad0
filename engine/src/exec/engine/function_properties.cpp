// The functions that a property expression names with their adjectives, each carried out by its own area.
#include "lang/function_properties.h"

#include "exec/date_time/date_functions.h"
#include "exec/files/listings.h"
#include "exec/interface/screens.h"
#include "lang/codes.h"
#include "lang/invoke.h"
#include "system/services.h"

// Picks the function that computes a property-like function code, runs it through
// ZKInvokeForResult and returns true; for a code not listed it returns false and leaves the result
// alone. Dates and times receive the adjectives whole, the clock counters and folder listings only
// look for a plain long, and the screen rectangles use only the effective flag.
bool ZKEvalFunctionProperty(ZKExecutionContext& context, ZKFunctionCode function, ZKDateForm adjectives,
                            bool isEffective, ZKExecValue& result)
{
    const auto invoke = [&](auto operation, auto... arguments) {
        // The true below means that the code was recognised, not that the call succeeded.
        ZKInvokeForResult(context, result, operation, arguments...);
        return true;
    };
    // The whole form is compared, not just its length, so it has to equal a form built from long
    // alone.
    const bool isLong = adjectives == ZKDateForm{ZKDateLength::Long};

    using enum ZKFunctionCode;
    switch (function) {
    case Date:
        return invoke(ZKDateTimeEvalDate, adjectives);
    case DateFormat:
        return invoke(ZKDateTimeEvalDateFormat, adjectives);
    case Time:
        return invoke(ZKDateTimeEvalTime, adjectives);
    case MonthNames:
        return invoke(ZKDateTimeEvalMonthNames, adjectives);
    case WeekdayNames:
        return invoke(ZKDateTimeEvalWeekDayNames, adjectives);
    case Seconds:
        return invoke(isLong ? ZKDateTimeEvalLongSeconds : ZKDateTimeEvalSeconds);
    case Milliseconds:
        return invoke(isLong ? ZKDateTimeEvalLongMilliseconds : ZKDateTimeEvalMilliseconds);
    case Ticks:
        return invoke(isLong ? ZKDateTimeEvalLongTicks : ZKDateTimeEvalTicks);
    case Files:
    case Folders:
        return invoke(ZKFilesGetFiles, function == Folders ? ZKFolderEntries::Folders : ZKFolderEntries::Files,
                      isLong ? ZKListingDetail::Detailed : ZKListingDetail::Names);
    // This route asks for the working area in both cases; the code only decides between one screen
    // and all of them.
    case ScreenRect:
    case ScreenRects:
        return invoke(ZKInterfaceEvalScreenRect,
                      ZKScreenRectQuery{.working = true, .all = function == ScreenRects, .effective = isEffective});
    default:
        return false;
    }
}
