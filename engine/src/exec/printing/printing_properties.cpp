// The global properties of printing: the settings of the current printer, which its next job is printed with, and
// what the printer itself answers: its name, its settings data, its features and its page.
#include "exec/printing/print_settings.h"
#include "exec/printing/printer.h"

#include "foundation/data.h"
#include "foundation/string.h"
#include "lang/global_properties.h"
#include "lang/property_table.h"
#include "printers/interface/system_printers.h"
#include "support/exec_errors.h"
#include "support/geometry.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace {

constexpr ZKEnumTypeElement kOrientations[] = {{"portrait", ZKPrintOrientation::Portrait},
                                               {"reverse portrait", ZKPrintOrientation::ReversePortrait},
                                               {"landscape", ZKPrintOrientation::Landscape},
                                               {"reverse landscape", ZKPrintOrientation::ReverseLandscape}};
constexpr ZKEnumTypeElement kDuplexModes[] = {
    {"none", ZKPrintDuplex::None}, {"short edge", ZKPrintDuplex::ShortEdge}, {"long edge", ZKPrintDuplex::LongEdge}};

bool isWord(std::string_view text, std::string_view word)
{
    return std::ranges::equal(text, word, [](char left, char right) { return std::tolower(left) == right; });
}

std::optional<int32_t> pageNumber(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    int32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

// Adds a run, joined with every run that it overlaps or touches, keeping the runs sorted by their first page.
void addRun(std::vector<ZKPrintRanges::Run>& runs, ZKPrintRanges::Run run)
{
    auto joins = [&](const ZKPrintRanges::Run& other) {
        return other.last + 1 >= run.first && other.first - 1 <= run.last;
    };
    for (auto at = runs.begin(); at != runs.end();) {
        if (!joins(*at)) {
            ++at;
            continue;
        }
        run = {std::min(run.first, at->first), std::max(run.last, at->last)};
        at = runs.erase(at);
    }
    runs.insert(std::ranges::find_if(runs, [&](const ZKPrintRanges::Run& other) { return other.first > run.first; }),
                run);
}

bool parseRuns(std::string_view text, std::vector<ZKPrintRanges::Run>& runs)
{
    while (!text.empty()) {
        const size_t comma = std::min(text.find(','), text.size());
        const std::string_view item = text.substr(0, comma);
        text.remove_prefix(std::min(comma + 1, text.size()));
        const size_t dash = item.find('-');
        const std::optional<int32_t> first = pageNumber(item.substr(0, dash));
        const std::optional<int32_t> last = dash == std::string_view::npos ? first : pageNumber(item.substr(dash + 1));
        if (!first || !last)
            return false;
        addRun(runs, {*first, *last});
    }
    return true;
}

} // namespace

ZK_DEFINE_ENUM_TYPE(ZKPrintOrientation, "Printing.PrinterOrientation", kOrientations)
ZK_DEFINE_ENUM_TYPE(ZKPrintDuplex, "Printing.PrintJobDuplex", kDuplexModes)

// "preview", "device" or "file:" and a path; the system printer is only ever reported.
bool ZKCustomParse(ZKExecutionContext& context, ZKStringRef text, ZKPrintOutput& output)
{
    const std::string utf8 = ZKStringToStdUTF8(text);
    const std::string_view view = utf8;
    const size_t colon = view.find(':');
    if (isWord(view, "preview"))
        output = {ZKPrintOutput::Kind::Preview, {}};
    else if (isWord(view, "device"))
        output = {ZKPrintOutput::Kind::Device, {}};
    else if (isWord(view.substr(0, colon), "file"))
        output = {ZKPrintOutput::Kind::File,
                  colon == std::string_view::npos ? std::string() : std::string(view.substr(colon + 1))};
    else
        return context.fail(ZKExecError::PrintBadPropertyValue);
    return true;
}

void ZKCustomFormat(ZKExecutionContext& context, const ZKPrintOutput& output, ZKRef<ZKStringRef>& text)
{
    switch (output.kind) {
    case ZKPrintOutput::Kind::Preview:
        return void(context.check(ZKStringCreateWithCString("preview", text.out())));
    case ZKPrintOutput::Kind::Device:
        return void(context.check(ZKStringCreateWithCString("device", text.out())));
    case ZKPrintOutput::Kind::File:
        return void(context.check(ZKStringCreateWithUTF8("file:" + output.pathUTF8, text.out())));
    case ZKPrintOutput::Kind::System:
        return void(context.check(ZKStringCreateWithCString("system", text.out())));
    }
}

// "all" or empty, "current", "selection", or pages and runs of pages such as 1-3,7.
bool ZKCustomParse(ZKExecutionContext& context, ZKStringRef text, ZKPrintRanges& ranges)
{
    const std::string native = ZKStringToStdNative(text);
    if (native.empty() || isWord(native, "all")) {
        ranges = {};
        return true;
    }
    if (isWord(native, "current") || isWord(native, "selection")) {
        ranges = {isWord(native, "current") ? ZKPrintRanges::Which::Current : ZKPrintRanges::Which::Selection, {}};
        return true;
    }
    ZKPrintRanges parsed{ZKPrintRanges::Which::Listed, {}};
    if (!parseRuns(native, parsed.runs))
        return context.fail(ZKExecError::PrintBadPropertyValue);
    ranges = std::move(parsed);
    return true;
}

void ZKCustomFormat(ZKExecutionContext& context, const ZKPrintRanges& ranges, ZKRef<ZKStringRef>& text)
{
    std::string shown;
    switch (ranges.which) {
    case ZKPrintRanges::Which::All:
        shown = "all";
        break;
    case ZKPrintRanges::Which::Current:
        shown = "current";
        break;
    case ZKPrintRanges::Which::Selection:
        shown = "selection";
        break;
    case ZKPrintRanges::Which::Listed:
        for (const ZKPrintRanges::Run& run : ranges.runs) {
            if (!shown.empty())
                shown += ',';
            shown += std::to_string(run.first);
            if (run.last != run.first)
                shown += '-' + std::to_string(run.last);
        }
        break;
    }
    context.check(ZKStringCreateWithCString(shown.c_str(), text.out()));
}

namespace {

using enum ZKPropertyCode;
using Settings = ZKPrintSettings;

bool isLandscape(ZKPrintOrientation orientation)
{
    return orientation == ZKPrintOrientation::Landscape || orientation == ZKPrintOrientation::ReverseLandscape;
}

// The settings are the current printer's: a job to a named destination has its own while it lasts.
Settings& current()
{
    return gZKPrinting.current().settings();
}

template <auto Field>
void getCurrentField(ZKExecutionContext& context, const ZKPropertyTarget&, ZKExecValue& result)
{
    ZKPropertyValues::format(context, current().*Field, result);
}

template <auto Field>
void setCurrentField(ZKExecutionContext& context, const ZKPropertyTarget&, const ZKExecValue& source)
{
    std::remove_cvref_t<decltype(current().*Field)> value{};
    if (ZKPropertyValues::parse(context, source, value))
        current().*Field = std::move(value);
}

// A property that is one field of the current printer's settings.
template <auto Field>
constexpr ZKPropertyEntry printerSetting(ZKPropertyCode code)
{
    ZKPropertyEntry row = {code, &getCurrentField<Field>, &setCurrentField<Field>};
    row.enumType = ZKPropertyBinding::EnumOf<std::remove_cvref_t<decltype(current().*Field)>>::kType;
    return row;
}

// The same, with a setter that checks the value.
template <auto Field, auto Setter>
constexpr ZKPropertyEntry printerSetting(ZKPropertyCode code)
{
    const ZKPropertyEntry written = writeOnly<Setter>(code);
    ZKPropertyEntry row = {code, &getCurrentField<Field>, written.setter};
    row.enumType = written.enumType;
    return row;
}

ZKIntegerQuadruple ZKPrintingGetMargins()
{
    const Settings& settings = current();
    return {settings.marginLeft, settings.marginTop, settings.marginRight, settings.marginBottom};
}

void ZKPrintingSetMargins(ZKIntegerQuadruple margins)
{
    Settings& settings = current();
    settings.marginLeft = margins[0];
    settings.marginTop = margins[1];
    settings.marginRight = margins[2];
    settings.marginBottom = margins[3];
}

ZKIntegerPair ZKPrintingGetGutters()
{
    return {current().rowGap, current().columnGap};
}

void ZKPrintingSetGutters(ZKIntegerPair gutters)
{
    current().rowGap = gutters[0];
    current().columnGap = gutters[1];
}

ZKIntegerPair ZKPrintingGetPaperSize()
{
    return {current().paperWidth, current().paperHeight};
}

void ZKPrintingSetPaperSize(ZKIntegerPair size)
{
    current().paperWidth = size[0];
    current().paperHeight = size[1];
}

bool ZKPrintingGetRotated()
{
    return isLandscape(current().orientation);
}

void ZKPrintingSetRotated(bool rotated)
{
    current().orientation = rotated ? ZKPrintOrientation::Landscape : ZKPrintOrientation::Portrait;
}

// A scale below zero leaves the scale as it was.
void ZKPrintingSetScale(double scale)
{
    if (scale >= 0)
        current().cardScale = scale;
}

ZKRectangle ZKPrintingGetRectangle()
{
    return gZKPrinting.current().getPageRectangle();
}

// Empty outside a job.
std::optional<uint32_t> ZKPrintingGetPageNumber()
{
    return gZKPrinting.current().pageNumber();
}

// The paper in points, on its side in landscape.
ZKRectangle ZKPrintingGetPaperRectangle()
{
    const Settings& settings = current();
    const auto width = uint16_t(settings.paperWidth), height = uint16_t(settings.paperHeight);
    return isLandscape(settings.orientation) ? ZKRectangle{0, 0, height, width} : ZKRectangle{0, 0, width, height};
}

// A job to a named destination writes its own file, which the output names while the job lasts.
ZKPrintOutput ZKPrintingGetOutput()
{
    return gZKPrinting.current().doFetchOutput();
}

void ZKPrintingSetOutput(ZKPrintOutput output)
{
    current().output = std::move(output);
}

void ZKPrintingGetAvailablePrinters(ZKExecutionContext& context, ZKStringRef& names)
{
    if (!context.ensurePrinterAccess())
        return;
    std::string listed;
    if (!ZKSystemPrintersList(listed))
        listed.clear();
    context.check(ZKStringCreateWithUTF8(listed, names));
}

constexpr ZKEnumTypeElement feature(const char* name, ZKSystemPrinterFeature bit)
{
    return {name, std::countr_zero(static_cast<uint32_t>(bit))};
}

constexpr ZKEnumTypeElement kFeatureElements[] = {
    feature("collate", ZKSystemPrinterFeature::Collate),
    feature("copies", ZKSystemPrinterFeature::Copies),
    feature("color", ZKSystemPrinterFeature::Color),
    feature("duplex", ZKSystemPrinterFeature::Duplex),
};
constexpr ZKSetTypeInfo kFeatureType = {"Printing.PrinterFeatures", kFeatureElements};
using Features = ZKPropertySet<kFeatureType>;

Features ZKPrintingGetFeatures()
{
    return {gZKPrinting.current().getDeviceFeatures()};
}

void ZKPrintingGetSettings(ZKExecutionContext& context, ZKDataRef& data)
{
    const std::vector<uint8_t> stored = gZKPrinting.current().doStoreSettings();
    context.check(ZKDataCreateWithBytes(stored.data(), uint32_t(stored.size()), data));
}

void ZKPrintingSetSettings(ZKExecutionContext& context, ZKDataRef data)
{
    const std::span<const uint8_t> bytes = ZKDataGetBytes(data);
    if (!gZKPrinting.current().doLoadSettings({bytes.begin(), bytes.end()}) && !context.hasFailed())
        context.setTheResultToCString("unknown printer");
}

void ZKPrintingGetPrinterName(ZKExecutionContext& context, ZKStringRef& name)
{
    const std::string fetched = gZKPrinting.current().doFetchName();
    if (!context.hasFailed())
        context.check(ZKStringCreateWithUTF8(fetched, name));
}

void ZKPrintingSetPrinterName(ZKExecutionContext& context, ZKStringRef name)
{
    if (!gZKPrinting.current().doResetSettings(ZKStringToStdUTF8(name)) && !context.hasFailed())
        context.setTheResultToCString("unknown printer");
}

constexpr ZKPropertyEntry kRows[] = {
    readOnly<ZKPrintingGetAvailablePrinters>(AvailablePrinters),
    printerSetting<&Settings::command>(PrintCommand),
    printerSetting<&Settings::fontTable>(PrintFontTable),
    printerSetting<&Settings::cardBorders>(PrintCardBorders),
    readWrite<ZKPrintingGetGutters, ZKPrintingSetGutters>(PrintGutters),
    readWrite<ZKPrintingGetMargins, ZKPrintingSetMargins>(PrintMargins),
    readWrite<ZKPrintingGetRotated, ZKPrintingSetRotated>(PrintRotated),
    printerSetting<&Settings::rowsFirst>(PrintRowsFirst),
    printerSetting<&Settings::cardScale, ZKPrintingSetScale>(PrintScale),
    readWrite<ZKPrintingGetPrinterName, ZKPrintingSetPrinterName>(PrinterName),
    readWrite<ZKPrintingGetSettings, ZKPrintingSetSettings>(PrinterSettings),
    readWrite<ZKPrintingGetOutput, ZKPrintingSetOutput>(PrinterOutput),
    readOnly<ZKPrintingGetFeatures>(PrinterFeatures),
    readOnly<ZKPrintingGetRectangle>(PrintRect),
    readWrite<ZKPrintingGetPaperSize, ZKPrintingSetPaperSize>(PrintPaperSize),
    printerSetting<&Settings::orientation>(PrintPaperOrientation),
    printerSetting<&Settings::paperScale>(PrintPaperScale),
    readOnly<ZKPrintingGetPaperRectangle>(PrintPaperRect),
    printerSetting<&Settings::title>(PrintTitle),
    printerSetting<&Settings::colors>(PrintColors),
    printerSetting<&Settings::copies>(PrintCopies),
    printerSetting<&Settings::collate>(PrintCollate),
    printerSetting<&Settings::duplex>(PrintDuplex),
    printerSetting<&Settings::ranges>(PrintRanges),
    readOnly<ZKPrintingGetPageNumber>(PrintPageNumber),
};

} // namespace

ZKRectangle ZKPrintSettingsGetPageRectangle(const ZKPrintSettings& settings)
{
    const auto width = uint16_t(std::ceil(settings.paperWidth / settings.paperScale));
    const auto height = uint16_t(std::ceil(settings.paperHeight / settings.paperScale));
    return isLandscape(settings.orientation) ? ZKRectangle{0, 0, height, width} : ZKRectangle{0, 0, width, height};
}

constinit const ZKPropertyTable kZKPrintingProperties = {nullptr, kRows};
