// The file, colour, print and message dialogs.
#include "platform/gtk/panels.h"

#include <gtk/gtkunixprint.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <vector>

namespace {

constexpr double kFullIntensity = UINT16_MAX;
// Beside the list of file types that a dialog offers.
constexpr const char* kTypesLabel = "Format:";
constexpr int kTypesLabelGap = 6;

class Panel final : public ZKToolkitPanel {
public:
    using Reader = std::function<void(GtkWidget* dialog, ZKToolkitPanelAnswer&)>;

    // `read` takes the answer from a dialog that has been confirmed.
    Panel(ZKGtkEventQueue& queue, GtkWidget* dialog, Reader read, ZKGtkPanelScope scope = ZKGtkPanelScope::Program)
        : m_dialog(dialog)
    {
        ZKGtkConnect(dialog, "delete-event", [](GdkEvent*) -> gboolean { return TRUE; });
        ZKGtkConnect(dialog, "response", [this, &queue, read](int response) {
            const bool confirmed = response == GTK_RESPONSE_OK;
            if (confirmed && read)
                read(m_dialog.get(), m_answer);
            m_answer.result = confirmed ? ZKPlatformDialogResult::Confirmed : ZKPlatformDialogResult::Cancelled;
            gtk_widget_hide(m_dialog.get());
            // The file chooser answers from a source of its own, so the engine's wait needs an event to return on.
            queue.post(&queue, [] {});
        });
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
        gtk_window_set_modal(GTK_WINDOW(dialog), scope == ZKGtkPanelScope::Program);
        gtk_window_present(GTK_WINDOW(dialog));
    }

    const ZKToolkitPanelAnswer& answer() const override { return m_answer; }
    void present() override { gtk_window_present(GTK_WINDOW(m_dialog.get())); }

private:
    ZKToolkitPanelAnswer m_answer;
    ZKGtkToplevel m_dialog;
};

// A file is offered when the text after the last "." of its name is one of the extensions, letter case aside, and its
// attributes can be read through the links that lead to it: a link that leads nowhere is not offered.
gboolean offersFile(const GtkFileFilterInfo* info, gpointer data)
{
    const auto& extensions = *static_cast<const std::vector<std::string>*>(data);
    const std::string_view name = info->filename ? info->filename : info->display_name ? info->display_name : "";
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || name.find('/', dot) != std::string_view::npos)
        return FALSE;
    const std::string extension(name.substr(dot + 1));
    const bool matches = std::any_of(extensions.begin(), extensions.end(), [&](const std::string& offered) {
        return g_ascii_strcasecmp(offered.c_str(), extension.c_str()) == 0;
    });
    std::error_code error;
    return matches && (!info->filename || std::filesystem::exists(info->filename, error));
}

GtkFileFilter* makeFilter(const ZKToolkitFileFilter& description)
{
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, description.label.c_str());
    if (description.extensions.empty()) {
        gtk_file_filter_add_pattern(filter, "*");
        return filter;
    }
    gtk_file_filter_add_custom(filter, GtkFileFilterFlags(GTK_FILE_FILTER_FILENAME | GTK_FILE_FILTER_DISPLAY_NAME),
                               offersFile, new std::vector<std::string>(description.extensions),
                               [](gpointer data) { delete static_cast<std::vector<std::string>*>(data); });
    return filter;
}

void readFiles(GtkWidget* dialog, ZKToolkitPanelAnswer& answer)
{
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    const ZKGtkPtr<GSList, g_slist_free> paths(gtk_file_chooser_get_filenames(chooser));
    for (GSList* path = paths.get(); path; path = path->next)
        answer.paths.push_back(ZKGtkText(static_cast<gchar*>(path->data)).get());

    const ZKGtkPtr<GSList, g_slist_free> filters(gtk_file_chooser_list_filters(chooser));
    answer.filterIndex = std::max(g_slist_index(filters.get(), gtk_file_chooser_get_filter(chooser)), 0);
}

void readColor(GtkWidget* dialog, ZKToolkitPanelAnswer& answer)
{
    GdkRGBA color;
    gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(dialog), &color);
    auto component = [](double intensity) { return static_cast<uint16_t>(std::lround(intensity * kFullIntensity)); };
    answer.color = {component(color.red), component(color.green), component(color.blue)};
}

constexpr const char* kColorPanelTitle = "Colors";
constexpr const char* kColorPanelOkLabel = "_OK";

// The colour panel's two buttons share its width below the picker, Cancel first: each gets half of what the margins
// and the gap leave, but no more than the widest and no less than the narrowest.
constexpr int kColorButtonMargin = 9;
constexpr int kColorButtonGap = 5;
constexpr int kColorButtonHeight = 28;
constexpr int kWidestColorButton = 200;
constexpr int kNarrowestColorButton = 78;

int colorButtonWidth(int panelWidth)
{
    const int share = (panelWidth - 2 * kColorButtonMargin - kColorButtonGap) / 2;
    return std::max(std::min(share, kWidestColorButton), kNarrowestColorButton);
}

// The row of a dialog's buttons pads each of them on both sides, which counts in its width.
int buttonPadding(GtkWidget* row)
{
    int padding = 0;
    gtk_widget_style_get(row, "child-internal-pad-x", &padding, nullptr);
    return 2 * padding;
}

void sizeColorButtons(GtkWidget* cancel, GtkWidget* ok, int panelWidth)
{
    const int width = colorButtonWidth(panelWidth) - buttonPadding(gtk_widget_get_parent(ok));
    int current = 0;
    gtk_widget_get_size_request(ok, &current, nullptr);
    if (current == width)
        return;
    for (GtkWidget* button : {cancel, ok})
        gtk_widget_set_size_request(button, width, kColorButtonHeight);
}

void layOutColorButtons(GtkWidget* dialog, GtkWidget* cancel, GtkWidget* ok)
{
    GtkWidget* row = gtk_widget_get_parent(ok);
    gtk_button_box_set_layout(GTK_BUTTON_BOX(row), GTK_BUTTONBOX_START);
    gtk_box_set_spacing(GTK_BOX(row), kColorButtonGap);
    sizeColorButtons(cancel, ok, 0);
    // A panel made wider or narrower shares its new width.
    ZKGtkConnect(dialog, "size-allocate",
                 [cancel, ok](GdkRectangle* allocation) { sizeColorButtons(cancel, ok, allocation->width); });
}

GtkWidget* makeFileChooser(GtkWindow* parent, const ZKToolkitFilePanelRequest& request)
{
    const bool saves = request.kind == ZKPlatformFileDialogKind::Save;
    const auto action = request.choosesFolder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                        : saves               ? GTK_FILE_CHOOSER_ACTION_SAVE
                                              : GTK_FILE_CHOOSER_ACTION_OPEN;
    const char* verb = request.choosesFolder ? "Choose" : saves ? "_Save" : "_Open";
    return gtk_file_chooser_dialog_new(request.title.c_str(), parent, action, "_Cancel", GTK_RESPONSE_CANCEL, verb,
                                       GTK_RESPONSE_OK, nullptr);
}

// The prompt, and the label of the list of types when there is one to choose from. The chooser puts its own list
// right after this row, so the label ends the row.
void setExtraWidget(GtkFileChooser* chooser, const ZKToolkitFilePanelRequest& request)
{
    const bool offersTypes = request.filters.size() > 1;
    if (request.message.empty() && !offersTypes)
        return;
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    if (!request.message.empty())
        gtk_box_pack_start(GTK_BOX(row), gtk_label_new(request.message.c_str()), FALSE, FALSE, 0);
    if (offersTypes) {
        GtkWidget* label = gtk_label_new(kTypesLabel);
        gtk_widget_set_margin_end(label, kTypesLabelGap);
        gtk_box_pack_end(GTK_BOX(row), label, FALSE, FALSE, 0);
    }
    gtk_widget_set_hexpand(row, TRUE);
    gtk_widget_show_all(row);
    gtk_file_chooser_set_extra_widget(chooser, row);
}

// GTK measures scale in per cent.
constexpr double kPercent = 100;
// The paper that the engine gives, which need not be one of the named sizes.
constexpr const char* kCustomPaperName = "vexel-custom";
constexpr const char* kCustomPaperLabel = "Custom";
constexpr const char* kFileFormat = "pdf";

struct OrientationPair {
    ZKPlatformPrintOrientation ours;
    GtkPageOrientation gtk;
};
constexpr OrientationPair kOrientations[] = {
    {ZKPlatformPrintOrientation::Portrait, GTK_PAGE_ORIENTATION_PORTRAIT},
    {ZKPlatformPrintOrientation::ReversePortrait, GTK_PAGE_ORIENTATION_REVERSE_PORTRAIT},
    {ZKPlatformPrintOrientation::Landscape, GTK_PAGE_ORIENTATION_LANDSCAPE},
    {ZKPlatformPrintOrientation::ReverseLandscape, GTK_PAGE_ORIENTATION_REVERSE_LANDSCAPE},
};

// GTK's horizontal duplex turns about the long edge, its vertical one about the short edge.
struct DuplexPair {
    ZKPlatformPrintDuplex ours;
    GtkPrintDuplex gtk;
};
constexpr DuplexPair kDuplexes[] = {
    {ZKPlatformPrintDuplex::None, GTK_PRINT_DUPLEX_SIMPLEX},
    {ZKPlatformPrintDuplex::LongEdge, GTK_PRINT_DUPLEX_HORIZONTAL},
    {ZKPlatformPrintDuplex::ShortEdge, GTK_PRINT_DUPLEX_VERTICAL},
};

template <typename Pairs, typename Ours>
auto gtkOf(const Pairs& pairs, Ours ours)
{
    for (const auto& pair : pairs)
        if (pair.ours == ours)
            return pair.gtk;
    return pairs[0].gtk;
}

template <typename Pairs, typename Gtk>
auto oursOf(const Pairs& pairs, Gtk gtk)
{
    for (const auto& pair : pairs)
        if (pair.gtk == gtk)
            return pair.ours;
    return pairs[0].ours;
}

ZKGtkPtr<GtkPageSetup> makePageSetup(const ZKPlatformPrintChoices& choices)
{
    ZKGtkPtr<GtkPageSetup> setup(gtk_page_setup_new());
    const ZKGtkPtr<GtkPaperSize, gtk_paper_size_free> paper(gtk_paper_size_new_custom(
        kCustomPaperName, kCustomPaperLabel, choices.paperWidth, choices.paperHeight, GTK_UNIT_POINTS));
    gtk_page_setup_set_paper_size(setup.get(), paper.get());
    gtk_page_setup_set_orientation(setup.get(), gtkOf(kOrientations, choices.orientation));
    return setup;
}

ZKGtkPtr<GtkPrintSettings> makePrintSettings(const ZKPlatformPrintChoices& choices)
{
    ZKGtkPtr<GtkPrintSettings> settings(gtk_print_settings_new());
    if (!choices.printer.empty())
        gtk_print_settings_set_printer(settings.get(), choices.printer.c_str());
    gtk_print_settings_set_n_copies(settings.get(), int(choices.copies));
    gtk_print_settings_set_collate(settings.get(), choices.collate);
    gtk_print_settings_set_duplex(settings.get(), gtkOf(kDuplexes, choices.duplex));
    gtk_print_settings_set_use_color(settings.get(), choices.color);
    gtk_print_settings_set_scale(settings.get(), choices.scale * kPercent);
    // Print to File writes what we make, which is PDF.
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, kFileFormat);
    if (!choices.outputFile.empty()) {
        const ZKGtkText uri(g_filename_to_uri(choices.outputFile.c_str(), nullptr, nullptr));
        if (uri)
            gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
    }
    return settings;
}

void readPageSetup(GtkPageSetup* setup, ZKPlatformPrintChoices& choices)
{
    if (!setup)
        return;
    // The paper is given upright; the orientation says how it lies.
    GtkPaperSize* paper = gtk_page_setup_get_paper_size(setup);
    choices.paperWidth = gtk_paper_size_get_width(paper, GTK_UNIT_POINTS);
    choices.paperHeight = gtk_paper_size_get_height(paper, GTK_UNIT_POINTS);
    choices.orientation = oursOf(kOrientations, gtk_page_setup_get_orientation(setup));
}

void readPrintSettings(GtkPrintSettings* settings, ZKPlatformPrintChoices& choices)
{
    choices.copies = uint32_t(std::max(gtk_print_settings_get_n_copies(settings), 1));
    choices.collate = gtk_print_settings_get_collate(settings);
    choices.duplex = oursOf(kDuplexes, gtk_print_settings_get_duplex(settings));
    choices.color = gtk_print_settings_get_use_color(settings);
    const double scale = gtk_print_settings_get_scale(settings);
    if (scale > 0)
        choices.scale = scale / kPercent;
}

// The file of the dialog's own Print to File, which is no printer of the system.
std::string outputFileOf(GtkPrintSettings* settings)
{
    const char* uri = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI);
    const ZKGtkText path(uri ? g_filename_from_uri(uri, nullptr, nullptr) : nullptr);
    return path ? path.get() : std::string();
}

void readPrint(GtkWidget* dialog, ZKPlatformPrintChoices& choices)
{
    GtkPrintUnixDialog* print = GTK_PRINT_UNIX_DIALOG(dialog);
    const ZKGtkPtr<GtkPrintSettings> settings(gtk_print_unix_dialog_get_settings(print));
    choices.outputFile.clear();
    if (GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(print)) {
        if (gtk_printer_is_virtual(printer))
            choices.outputFile = outputFileOf(settings.get());
        else
            choices.printer = gtk_printer_get_name(printer);
    }
    readPrintSettings(settings.get(), choices);
    readPageSetup(gtk_print_unix_dialog_get_page_setup(print), choices);
}

void readPageSetupDialog(GtkWidget* dialog, ZKPlatformPrintChoices& choices)
{
    readPageSetup(gtk_page_setup_unix_dialog_get_page_setup(GTK_PAGE_SETUP_UNIX_DIALOG(dialog)), choices);
}

} // namespace

std::unique_ptr<ZKToolkitPanel> ZKGtkShowPrintPanel(ZKGtkEventQueue& queue, GtkWindow* parent, ZKGtkPanelScope scope,
                                                    ZKPlatformPrintDialogKind kind,
                                                    const ZKPlatformPrintChoices& choices)
{
    const ZKGtkPtr<GtkPageSetup> setup = makePageSetup(choices);
    const ZKGtkPtr<GtkPrintSettings> settings = makePrintSettings(choices);
    const bool printing = kind == ZKPlatformPrintDialogKind::Print;
    GtkWidget* dialog = nullptr;
    if (printing) {
        dialog = gtk_print_unix_dialog_new("Print", parent);
        gtk_print_unix_dialog_set_page_setup(GTK_PRINT_UNIX_DIALOG(dialog), setup.get());
        gtk_print_unix_dialog_set_settings(GTK_PRINT_UNIX_DIALOG(dialog), settings.get());
        gtk_print_unix_dialog_set_manual_capabilities(
            GTK_PRINT_UNIX_DIALOG(dialog),
            GtkPrintCapabilities(GTK_PRINT_CAPABILITY_COPIES | GTK_PRINT_CAPABILITY_COLLATE |
                                 GTK_PRINT_CAPABILITY_SCALE | GTK_PRINT_CAPABILITY_GENERATE_PDF));
    } else {
        dialog = gtk_page_setup_unix_dialog_new("Page Setup", parent);
        gtk_page_setup_unix_dialog_set_page_setup(GTK_PAGE_SETUP_UNIX_DIALOG(dialog), setup.get());
        gtk_page_setup_unix_dialog_set_print_settings(GTK_PAGE_SETUP_UNIX_DIALOG(dialog), settings.get());
    }
    // What the dialog does not show keeps the value that it was given.
    auto read = [choices, printing](GtkWidget* shown, ZKToolkitPanelAnswer& answer) {
        answer.print = choices;
        (printing ? readPrint : readPageSetupDialog)(shown, answer.print);
    };
    return std::make_unique<Panel>(queue, dialog, read, scope);
}

std::unique_ptr<ZKToolkitPanel> ZKGtkShowFilePanel(ZKGtkEventQueue& queue, GtkWindow* parent, ZKGtkPanelScope scope,
                                                   const ZKToolkitFilePanelRequest& request)
{
    GtkWidget* dialog = makeFileChooser(parent, request);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_file_chooser_set_select_multiple(chooser, request.kind == ZKPlatformFileDialogKind::OpenMultiple);
    setExtraWidget(chooser, request);
    if (!request.initialFolder.empty())
        gtk_file_chooser_set_current_folder(chooser, request.initialFolder.c_str());
    if (!request.initialName.empty())
        gtk_file_chooser_set_current_name(chooser, request.initialName.c_str());

    // A single type filters the list, but offers nothing to choose from.
    for (const ZKToolkitFileFilter& filter : request.filters)
        (request.filters.size() == 1 ? gtk_file_chooser_set_filter : gtk_file_chooser_add_filter)(chooser,
                                                                                                  makeFilter(filter));
    return std::make_unique<Panel>(queue, dialog, readFiles, scope);
}

std::unique_ptr<ZKToolkitPanel> ZKGtkShowColorPanel(ZKGtkEventQueue& queue, GtkWindow* parent, const std::string&,
                                                    ZKPlatformColor initial)
{
    // The panel keeps its own title: the one a script gives is not shown.
    GtkWidget* dialog = gtk_color_chooser_dialog_new(kColorPanelTitle, parent);
    const GdkRGBA color = {initial.red / kFullIntensity, initial.green / kFullIntensity, initial.blue / kFullIntensity,
                           1};
    gtk_color_chooser_set_use_alpha(GTK_COLOR_CHOOSER(dialog), FALSE);
    gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(dialog), &color);
    // It is answered by its buttons or Escape, not closed from its title bar.
    gtk_window_set_deletable(GTK_WINDOW(dialog), FALSE);
    GtkWidget* ok = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    gtk_button_set_label(GTK_BUTTON(ok), kColorPanelOkLabel);
    layOutColorButtons(dialog, gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL), ok);
    // Return takes the colour shown, rather than the first swatch of the palette, which has the focus otherwise.
    gtk_widget_grab_focus(ok);
    return std::make_unique<Panel>(queue, dialog, readColor);
}

std::unique_ptr<ZKToolkitPanel> ZKGtkShowMessagePanel(ZKGtkEventQueue& queue, GtkWindow* parent,
                                                      const std::string& title, const std::string& text)
{
    GtkWidget* dialog =
        gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_OK, "%s", title.c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", text.c_str());
    return std::make_unique<Panel>(queue, dialog, nullptr);
}
