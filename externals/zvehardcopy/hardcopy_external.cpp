// The PDF printing external: whether there is a printer, and a PDF file printed through the toolkit's print dialog,
// with the way the dialog ended as a status word. The dialog hands the file to the printer that the user chose, as it
// stands, through the printing system; "Print to File" writes the pages chosen in the format chosen.
#include "externals/support/vx_async.h"
#include "externals/support/vx_glue.h"
#include "externals/support/vx_gobject.h"
#include "externals/zvehardcopy/file_output.h"

#include <cups/cups.h>
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

enum PrintStatus : int32_t {
    kPrinted = 0,
    kNotAvailable = 1,
    kNoFile = 2,
    kCannotPrint = 3,
    kCancelled = 4,
    kFailed = 5,
};

constexpr VXEnumWord kStatusWords[] = {
    {"", kPrinted},
    {"printing not available", kNotAvailable},
    {"file does not exist", kNoFile},
    {"cannot print that file", kCannotPrint},
    {"printing cancelled", kCancelled},
    {"printing failed", kFailed},
};
using StatusWord = VXEnum<kStatusWords>;

constexpr std::string_view kPDFMagic = "%PDF-";

// The setting that the toolkit hands to the printing system as its "page-ranges" option.
constexpr char kPrintingSystemPageRanges[] = "cups-page-ranges";

using vx_values::textOf;

bool isPDF(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string start(kPDFMagic.size(), '\0');
    return file.read(start.data(), static_cast<std::streamsize>(start.size())) && start == kPDFMagic;
}

bool zveHardcopyIsAvailable()
{
    cups_dest_t* destinations = nullptr;
    const int count = cupsGetDests(&destinations);
    cupsFreeDests(count, destinations);
    return count > 0;
}

// One print: the dialog, then the job sent to the printer chosen. The answer comes on the main thread, inside the
// wait, or before it when the dialog fails at once: the completion keeps it either way.
struct Printing {
    std::string path;
    std::string jobName;
    PrintStatus status = kPrinted;
    VXCompletion completion{kVXWaitModal};

    void finish(PrintStatus final)
    {
        status = final;
        completion.finish();
    }
};

void onJobSent(GtkPrintJob*, gpointer data, const GError* error)
{
    static_cast<Printing*>(data)->finish(error ? kFailed : kPrinted);
}

// The pages chosen in the dialog as the printing system reads them: "1-3,5", counting from 1.
std::string pageRangesText(GtkPrintSettings* settings)
{
    gint count = 0;
    const VXGMemory<GtkPageRange> ranges(gtk_print_settings_get_page_ranges(settings, &count));
    std::string text;
    for (gint index = 0; index < count; ++index) {
        const GtkPageRange& range = ranges.get()[index];
        text += (text.empty() ? "" : ",") + std::to_string(range.start + 1);
        if (range.end > range.start)
            text += "-" + std::to_string(range.end + 1);
    }
    return text;
}

// A job of the printer with the dialog's settings. The file goes to the printer as it stands, so the pages chosen
// are for the printing system to pick out.
VXGObject<GtkPrintJob> jobFor(const std::string& name, GtkPrinter* printer, GtkPrintUnixDialog* chooser)
{
    const VXGObject<GtkPrintSettings> settings(gtk_print_unix_dialog_get_settings(chooser));
    if (gtk_print_settings_get_print_pages(settings.get()) == GTK_PRINT_PAGES_RANGES) {
        const std::string ranges = pageRangesText(settings.get());
        if (!ranges.empty())
            gtk_print_settings_set(settings.get(), kPrintingSystemPageRanges, ranges.c_str());
    }
    return VXGObject<GtkPrintJob>(
        gtk_print_job_new(name.c_str(), printer, settings.get(), gtk_print_unix_dialog_get_page_setup(chooser)));
}

// What the dialog offers first: both sides of the paper, turned on the long edge.
void offerBothSides(GtkPrintUnixDialog* chooser)
{
    const VXGObject<GtkPrintSettings> settings(gtk_print_settings_new());
    gtk_print_settings_set_duplex(settings.get(), GTK_PRINT_DUPLEX_HORIZONTAL);
    gtk_print_unix_dialog_set_settings(chooser, settings.get());
}

// A printer of the printing system takes the file as it stands; the file printer writes only what is drawn for it.
bool giveDocument(GtkPrintJob* job, GtkPrinter* printer, const std::string& path)
{
    if (gtk_printer_is_virtual(printer))
        return HardcopyDrawChosenPages(path, job);
    return gtk_print_job_set_source_file(job, path.c_str(), nullptr);
}

void onResponse(GtkDialog* dialog, gint response, Printing* printing)
{
    GtkPrintUnixDialog* chooser = GTK_PRINT_UNIX_DIALOG(dialog);
    GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(chooser);
    if (response != GTK_RESPONSE_OK || !printer) {
        gtk_widget_destroy(GTK_WIDGET(dialog));
        return printing->finish(kCancelled);
    }
    const VXGObject<GtkPrintJob> job = jobFor(printing->jobName, printer, chooser);
    gtk_widget_destroy(GTK_WIDGET(dialog));
    if (!giveDocument(job.get(), printer, printing->path))
        return printing->finish(kFailed);
    // The job holds itself until it is sent.
    gtk_print_job_send(job.get(), onJobSent, printing, nullptr);
}

// Without a window, as under -ui, there is no dialog to print with.
StatusWord zveHardcopyPrintPDF(VXString pdfFile, VXString jobName, VXString)
{
    ZKExternalView engine{};
    if (VXInterfaceQueryView(&engine) != kVXErrorNone || !engine.container)
        return {kNotAvailable};
    const std::string path = textOf(pdfFile);
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return {kNoFile};
    if (!S_ISREG(info.st_mode) || !isPDF(path))
        return {kCannotPrint};
    const auto printing = std::make_unique<Printing>();
    printing->path = path;
    printing->jobName = textOf(jobName);
    GtkWidget* parent = gtk_widget_get_toplevel(GTK_WIDGET(engine.container));
    GtkWidget* dialog =
        gtk_print_unix_dialog_new(printing->jobName.c_str(), GTK_IS_WINDOW(parent) ? GTK_WINDOW(parent) : nullptr);
    // The file printer offers only the formats that the pages can be drawn in: SVG holds one page.
    gtk_print_unix_dialog_set_manual_capabilities(
        GTK_PRINT_UNIX_DIALOG(dialog),
        GtkPrintCapabilities(GTK_PRINT_CAPABILITY_PAGE_SET | GTK_PRINT_CAPABILITY_COPIES |
                             GTK_PRINT_CAPABILITY_GENERATE_PDF | GTK_PRINT_CAPABILITY_GENERATE_PS));
    offerBothSides(GTK_PRINT_UNIX_DIALOG(dialog));
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    g_signal_connect(dialog, "response", G_CALLBACK(onResponse), printing.get());
    gtk_widget_show(dialog);
    printing->completion.wait();
    return {printing->status};
}

constexpr VXParameter kPrintParameters[] = {{"pdfFile"}, {"jobName"}, VXOptional("fromRect", "")};

constexpr ZKExternalHandler kZKExternalHandlers[] = {
    VXFunction<zveHardcopyIsAvailable, kVXNoParameters, VXThread::System>("zveHardcopyIsAvailable"),
    VXCommand<zveHardcopyPrintPDF, kPrintParameters>("zveHardcopyPrintPDF"),
    VXHandlersEnd(),
};

} // namespace

VX_EXTERNAL("zvehardcopy", kZKExternalHandlers, nullptr, nullptr)
