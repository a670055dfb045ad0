// What the engine asks of the printers of the system, and what the plug-in that reaches them (over CUPS) answers. The
// plug-in exports one function, ZKSystemPrintersGet, that hands back the table of operations below. Text that an
// operation hands out is the engine's to release with freeText.
//
// Both sides are built from this one header, so the records are plain structs of fixed types.
#pragma once

#include <cstdint>

// What a printer can do, as bits of the printer's features.
enum class ZKSystemPrinterFeature : uint32_t { Collate = 1, Copies = 2, Color = 4, Duplex = 8 };

enum class ZKSystemPrintSides : uint32_t { OneSided = 0, ShortEdge = 1, LongEdge = 2 };

// A paper in points, and the part of it that the printer prints on, from the paper's top left.
struct ZKSystemPrinterPaper {
    double width, height;
    double printableLeft, printableTop, printableRight, printableBottom;
};

// As many of a printer's papers as the engine looks among; a printer rarely lists more.
constexpr uint32_t kZKSystemPrinterPaperLimit = 64;

// A printer's default paper, and the papers that it lists, the default first.
struct ZKSystemPrinterFacts {
    uint32_t features;
    double paperWidth, paperHeight;
    double printableLeft, printableTop, printableRight, printableBottom;
    uint32_t paperCount;
    ZKSystemPrinterPaper papers[kZKSystemPrinterPaperLimit];
};

// A PDF file for one printer, with the settings that go with it.
struct ZKSystemPrintJob {
    const char* printer; // Its exact name.
    const char* path;    // The PDF file.
    const char* title;
    uint32_t copies;
    uint8_t collate;
    uint8_t color;
    ZKSystemPrintSides sides;
    // The paper in points, upright; the queue is asked for its paper of this size when it has one.
    double paperWidth, paperHeight;
};

struct ZKSystemPrinters {
    // The names of the printers joined by newlines; false when the list cannot be had.
    bool (*listPrinters)(char** names);
    // The name of the default printer, or false when there is none.
    bool (*defaultPrinter)(char** name);
    // False when there is no printer of that name.
    bool (*describePrinter)(const char* name, ZKSystemPrinterFacts* facts);
    // Hands the file to the printer's queue; on failure, error is the system's reason.
    bool (*submitJob)(const ZKSystemPrintJob* job, char** error);
    void (*freeText)(char* text);
};

using ZKSystemPrintersGetFunction = const ZKSystemPrinters*();
constexpr const char* kZKSystemPrintersGetName = "ZKSystemPrintersGet";
constexpr const char* kZKSystemPrintersFileName = "vexel-cups-printers.so";
