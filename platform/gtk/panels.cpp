// The file, colour and message dialogs.
#include "platform/gtk/panels.h"

#include <cmath>

namespace {

constexpr double kFullIntensity = UINT16_MAX;

class Panel final : public ZKToolkitPanel {
public:
    using Reader = std::function<void(GtkWidget* dialog, ZKToolkitPanelAnswer&)>;

    // `read` takes the answer from a dialog that has been confirmed.
    Panel(ZKGtkEventQueue& queue, GtkWidget* dialog, Reader read) : m_dialog(dialog)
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
        gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
        gtk_window_present(GTK_WINDOW(dialog));
    }

    const ZKToolkitPanelAnswer& answer() const override { return m_answer; }

private:
    ZKToolkitPanelAnswer m_answer;
    ZKGtkToplevel m_dialog;
};

// Patterns are matched exactly, so each letter is given in both cases.
std::string caselessPattern(const std::string& extension)
{
    std::string pattern = "*.";
    for (char character : extension) {
        if (g_ascii_isalpha(character))
            pattern += {'[', g_ascii_tolower(character), g_ascii_toupper(character), ']'};
        else
            pattern += character;
    }
    return pattern;
}

GtkFileFilter* makeFilter(const ZKToolkitFileFilter& description)
{
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, description.label.c_str());
    for (const std::string& extension : description.extensions)
        gtk_file_filter_add_pattern(filter, caselessPattern(extension).c_str());
    if (description.extensions.empty())
        gtk_file_filter_add_pattern(filter, "*");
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

} // namespace

std::unique_ptr<ZKToolkitPanel> ZKGtkShowFilePanel(ZKGtkEventQueue& queue, GtkWindow* parent,
                                                   const ZKToolkitFilePanelRequest& request)
{
    GtkWidget* dialog = makeFileChooser(parent, request);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_file_chooser_set_select_multiple(chooser, request.kind == ZKPlatformFileDialogKind::OpenMultiple);
    if (!request.message.empty())
        gtk_file_chooser_set_extra_widget(chooser, gtk_label_new(request.message.c_str()));
    if (!request.initialFolder.empty())
        gtk_file_chooser_set_current_folder(chooser, request.initialFolder.c_str());
    if (!request.initialName.empty())
        gtk_file_chooser_set_current_name(chooser, request.initialName.c_str());

    // A single type filters the list, but offers nothing to choose from.
    for (const ZKToolkitFileFilter& filter : request.filters)
        (request.filters.size() == 1 ? gtk_file_chooser_set_filter : gtk_file_chooser_add_filter)(chooser,
                                                                                                  makeFilter(filter));
    return std::make_unique<Panel>(queue, dialog, readFiles);
}

std::unique_ptr<ZKToolkitPanel> ZKGtkShowColorPanel(ZKGtkEventQueue& queue, GtkWindow* parent, const std::string& title,
                                                    ZKPlatformColor initial)
{
    GtkWidget* dialog = gtk_color_chooser_dialog_new(title.empty() ? "Colors" : title.c_str(), parent);
    const GdkRGBA color = {initial.red / kFullIntensity, initial.green / kFullIntensity, initial.blue / kFullIntensity,
                           1};
    gtk_color_chooser_set_use_alpha(GTK_COLOR_CHOOSER(dialog), FALSE);
    gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(dialog), &color);
    // Return takes the colour shown, rather than the first swatch of the palette, which has the focus otherwise.
    gtk_widget_grab_focus(gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK));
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
