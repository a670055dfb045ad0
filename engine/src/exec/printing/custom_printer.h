// Printing to a named destination through a printer plug-in that lies beside the program, such as the PDF printer.
#pragma once

#include "exec/printing/printer.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using ZKPrintOptions = std::vector<std::pair<std::string, std::string>>;

enum class ZKCustomPrinterOutcome { Made, UnknownDestination };

// Makes the printer of a job to the destination ("pdf", in any case), writing to a file at a native path, with the
// paper and the layout of cards of the settings `from`. Without options that the device can take, the job fails as
// it begins.
ZKCustomPrinterOutcome ZKCustomPrinterCreate(const std::string& destination, const std::string& path,
                                             std::optional<ZKPrintOptions> options, const ZKPrintSettings& from,
                                             std::unique_ptr<ZKPrinter>& printer);

// Whether the colours of shapes and text are printed as drawn, or as the greys of their brightness.
enum class ZKPrintColors { AsDrawn, Grey };

// A job to a PDF file through the PDF printer, for the printers that take their pages as PDF. The device is given only
// when the job began; it is ended by ZKPdfJobEnd, after which the file is complete.
ZKDeviceStatus ZKPdfJobBegin(const std::string& title, const std::string& path, const ZKPrintSettings& settings,
                             ZKPrintColors colors, std::unique_ptr<ZKPrinterDevice>& device);
ZKDeviceStatus ZKPdfJobEnd(ZKPrinterDevice& device);
