// The rows of the settings screen, one kind of specifier each.
#include "externals/tolvSettings/settings_dialog.h"
#include "externals/support/vx_gobject.h"
#include "externals/tolvSettings/settings_description.h"

#include <map>
#include <memory>

namespace {

// Used both between widgets and, doubled, as the border of a page.
constexpr int kSpacing = 6;
// Width and height are requested as minimums, so the view can still grow. A slider asks for half
// the width, 210.
constexpr int kViewWidth = 420;
constexpr int kViewHeight = 360;

// What the row builders share while the pages are made. It is attached to the view and freed with
// it, but it only refers to the bundle and the store, so both must outlive the view.
struct Screen {
    const SettingsBundle& bundle;
    SettingsStore& store;
    std::function<void()> done;
    GtkWidget* pages = nullptr;
    // Pages by pane name. A null entry stands for a pane that was tried and could not be read.
    std::map<std::string, GtkWidget*> built;
};

// What a row's signal needs: the store, the key and, for a list of choices, its values.
struct RowContext {
    SettingsStore* store;
    std::string key;
    // Borrowed from the pane's list, which the page holding the row keeps alive.
    plist_t values = nullptr;
};

// Gives each handler its own heap copy of the context, which GLib deletes with the closure, when
// the handler is disconnected or the widget goes. The context arrives as the handler's last
// argument. G_CALLBACK casts away the handler's type, so the compiler does not check its
// parameters against the signal's.
template <typename Handler>
void connect(GtkWidget* widget, const char* signal, Handler handler, RowContext context)
{
    auto* owned = new RowContext(std::move(context));
    g_signal_connect_data(
        widget, signal, G_CALLBACK(handler), owned,
        [](gpointer data, GClosure*) { delete static_cast<RowContext*>(data); }, GConnectFlags(0));
}

// An unset key reads as empty text here, rather than the "(null)" that SettingsDescribe would
// give.
std::string currentText(const SettingsStore& store, const std::string& key)
{
    const plist_t value = store.value(key);
    return value ? SettingsDescribe(value) : std::string();
}

// The title takes the spare width, which pushes the control to the right edge.
GtkWidget* labelled(const std::string& title, GtkWidget* control)
{
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, kSpacing);
    GtkWidget* label = gtk_label_new(title.c_str());
    gtk_widget_set_halign(label, GTK_ALIGN_START);
    gtk_box_pack_start(GTK_BOX(row), label, TRUE, TRUE, 0);
    gtk_box_pack_end(GTK_BOX(row), control, FALSE, FALSE, 0);
    return row;
}

// Every edit goes to the store at once as a string; nothing waits for the Done button.
GtkWidget* textRow(Screen& screen, const SettingsSpecifier& specifier)
{
    GtkWidget* entry = gtk_entry_new();
    gtk_widget_set_name(entry, specifier.key.c_str());
    gtk_entry_set_visibility(GTK_ENTRY(entry), !specifier.secure);
    // Filled before the handler is connected. The other way round, merely opening the screen would
    // write the text back, turning a stored integer 5 into the string "5".
    gtk_entry_set_text(GTK_ENTRY(entry), currentText(screen.store, specifier.key).c_str());
    connect(entry, "changed",
            +[](GtkEditable* editable, RowContext* context) {
                context->store->set(context->key, plist_new_string(gtk_entry_get_text(GTK_ENTRY(editable))));
            },
            {&screen.store, specifier.key});
    return labelled(specifier.title, entry);
}

GtkWidget* toggleRow(Screen& screen, const SettingsSpecifier& specifier)
{
    GtkWidget* toggle = gtk_switch_new();
    gtk_widget_set_name(toggle, specifier.key.c_str());
    // Compared as text: a true boolean is described as "1", while an unset key gives empty text
    // and leaves the switch off.
    gtk_switch_set_active(GTK_SWITCH(toggle), currentText(screen.store, specifier.key) == "1");
    // A notify signal also passes the property's description, hence the extra parameter before the
    // context.
    connect(toggle, "notify::active",
            +[](GtkSwitch* widget, GParamSpec*, RowContext* context) {
                context->store->set(context->key, plist_new_bool(gtk_switch_get_active(widget)));
            },
            {&screen.store, specifier.key});
    return labelled(specifier.title, toggle);
}

GtkWidget* sliderRow(Screen& screen, const SettingsSpecifier& specifier)
{
    // A hundredth of the range, so a slider from 0 to 5 moves in steps of 0.05.
    const double step = (specifier.maximum - specifier.minimum) / 100;
    GtkWidget* slider =
        gtk_scale_new_with_range(GTK_ORIENTATION_HORIZONTAL, specifier.minimum, specifier.maximum, step > 0 ? step : 1);
    gtk_widget_set_name(slider, specifier.key.c_str());
    gtk_widget_set_size_request(slider, kViewWidth / 2, -1);
    if (const plist_t value = screen.store.value(specifier.key); value && plist_get_node_type(value) == PLIST_REAL) {
        double number = 0;
        plist_get_real_val(value, &number);
        gtk_range_set_value(GTK_RANGE(slider), number);
    }
    // Connected after the stored value is set, so that building the row does not write to the
    // store.
    connect(slider, "value-changed",
            +[](GtkRange* range, RowContext* context) {
                context->store->set(context->key, plist_new_real(gtk_range_get_value(range)));
            },
            {&screen.store, specifier.key});
    return labelled(specifier.title, slider);
}

// Titles and values are matched by index: the third title stands for the third value. The chosen
// index is therefore all the handler needs to find what to store.
GtkWidget* choiceRow(Screen& screen, const SettingsSpecifier& specifier)
{
    GtkWidget* choice = gtk_combo_box_text_new();
    gtk_widget_set_name(choice, specifier.key.c_str());
    const std::string current = currentText(screen.store, specifier.key);
    const uint32_t count = specifier.titles ? plist_array_get_size(specifier.titles) : 0;
    for (uint32_t i = 0; i < count; ++i) {
        char* title = nullptr;
        plist_get_string_val(plist_array_get_item(specifier.titles, i), &title);
        const VXMalloced<char> owned(title);
        // A title that is not a string still adds an empty entry; skipping it would shift the
        // later titles against their values.
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(choice), title ? title : "");
        const plist_t value = specifier.values ? plist_array_get_item(specifier.values, i) : nullptr;
        // Compared by description, so a stored string "1" also selects an integer 1. If several
        // values match, the last one stays selected; if none does, the box starts with no choice.
        if (value && SettingsDescribe(value) == current)
            gtk_combo_box_set_active(GTK_COMBO_BOX(choice), static_cast<gint>(i));
    }
    connect(choice, "changed",
            +[](GtkComboBox* box, RowContext* context) {
                const gint index = gtk_combo_box_get_active(box);
                const plist_t value =
                    context->values && index >= 0 ? plist_array_get_item(context->values, uint32_t(index)) : nullptr;
                // No active entry gives index -1 and so no value, and the stored setting is left
                // alone. The value is copied because the original belongs to the pane's list.
                if (value)
                    context->store->set(context->key, plist_copy(value));
            },
            {&screen.store, specifier.key, specifier.values});
    return labelled(specifier.title, choice);
}

// Declared ahead because childRow and pageFor call each other: a page builds its rows, and a link
// row builds the page it leads to.
GtkWidget* pageFor(Screen& screen, const std::string& name);

// Builds the linked page at once, not on the click, which then only switches the stack. A link
// with no file, or to a pane that cannot be read, is shown but cannot be pressed.
GtkWidget* childRow(Screen& screen, const SettingsSpecifier& specifier)
{
    GtkWidget* button = gtk_button_new_with_label((specifier.title + " \u203A").c_str());
    // Each pane becomes one page, however often and in whatever circle panes name one another.
    if (!specifier.file.empty() && pageFor(screen, specifier.file)) {
        // The button keeps its own copy of the name, since the specifier is gone once its page has
        // been built.
        g_object_set_data_full(G_OBJECT(button), "page", g_strdup(specifier.file.c_str()), g_free);
        g_signal_connect(button, "clicked", G_CALLBACK(+[](GtkButton* clicked, GtkWidget* pages) {
                             gtk_stack_set_visible_child_name(
                                 GTK_STACK(pages),
                                 static_cast<const char*>(g_object_get_data(G_OBJECT(clicked), "page")));
                         }),
                         screen.pages);
    } else {
        gtk_widget_set_sensitive(button, FALSE);
    }
    return button;
}

// Picks the builder for the specifier's type. An unknown type gives null, and pageFor leaves that
// row out.
GtkWidget* rowFor(Screen& screen, const SettingsSpecifier& specifier)
{
    if (specifier.type == "PSGroupSpecifier") {
        GtkWidget* label = gtk_label_new(nullptr);
        // Escaped because the title goes into markup: a plain "&" in it, as in "Sound & Video",
        // would not parse.
        const VXGText markup(g_markup_printf_escaped("<b>%s</b>", specifier.title.c_str()));
        gtk_label_set_markup(GTK_LABEL(label), markup.get());
        gtk_widget_set_halign(label, GTK_ALIGN_START);
        return label;
    }
    if (specifier.type == "PSTextFieldSpecifier")
        return textRow(screen, specifier);
    if (specifier.type == "PSToggleSwitchSpecifier")
        return toggleRow(screen, specifier);
    if (specifier.type == "PSSliderSpecifier")
        return sliderRow(screen, specifier);
    if (specifier.type == "PSMultiValueSpecifier")
        return choiceRow(screen, specifier);
    if (specifier.type == "PSChildPaneSpecifier")
        return childRow(screen, specifier);
    // A read-only row: its text is taken once, and does not follow later changes to the store.
    if (specifier.type == "PSTitleValueSpecifier")
        return labelled(specifier.title, gtk_label_new(currentText(screen.store, specifier.key).c_str()));
    return nullptr;
}

// Returns the page of a pane, building it and the pages it links to on the first request. Null
// means the pane could not be read.
GtkWidget* pageFor(Screen& screen, const std::string& name)
{
    if (const auto found = screen.built.find(name); found != screen.built.end())
        return found->second;
    // Marks the pane as tried, so that further links to an unreadable one get null from the map
    // without reading and logging again.
    screen.built[name] = nullptr;
    std::optional<SettingsPane> pane = screen.bundle.pane(name);
    if (!pane)
        return nullptr;
    GtkWidget* page = gtk_box_new(GTK_ORIENTATION_VERTICAL, kSpacing);
    gtk_container_set_border_width(GTK_CONTAINER(page), kSpacing * 2);
    // Entered before the rows are built, which is what ends a circle: if Root links to A and A
    // back to Root, A's row finds Root's page here instead of building it again.
    screen.built[name] = page;
    // Back leads to Root from any depth, not to the page the user came from.
    if (name != "Root") {
        GtkWidget* back = gtk_button_new_with_label("\u2039 Back");
        gtk_widget_set_halign(back, GTK_ALIGN_START);
        g_signal_connect(back, "clicked", G_CALLBACK(+[](GtkButton*, GtkWidget* pages) {
                             gtk_stack_set_visible_child_name(GTK_STACK(pages), "Root");
                         }),
                         screen.pages);
        gtk_box_pack_start(GTK_BOX(page), back, FALSE, FALSE, 0);
    }
    for (const SettingsSpecifier& specifier : pane->specifiers) {
        if (GtkWidget* row = rowFor(screen, specifier))
            gtk_box_pack_start(GTK_BOX(page), row, FALSE, FALSE, 0);
    }
    // Added after its rows, so the pages it links to are usually in the stack before it.
    gtk_stack_add_named(GTK_STACK(screen.pages), page, name.c_str());
    // The specifiers borrow from the list, which lives as long as the page.
    g_object_set_data_full(G_OBJECT(page), "list", pane->list.release(), [](gpointer list) { plist_free(list); });
    return page;
}

} // namespace

// Builds the whole view up front: a header with the title and the Done button, above a stack
// holding the pages. The view is returned with a floating reference, which the container it is put
// in takes over. If Root cannot be read, only the header has content.
GtkWidget* SettingsDialogCreate(const SettingsBundle& bundle, SettingsStore& store, const std::string& title,
                                std::function<void()> done)
{
    auto* screen = new Screen{bundle, store, std::move(done)};
    GtkWidget* view = gtk_box_new(GTK_ORIENTATION_VERTICAL, kSpacing);
    gtk_widget_set_size_request(view, kViewWidth, kViewHeight);
    g_object_set_data_full(G_OBJECT(view), "screen", screen, [](gpointer data) { delete static_cast<Screen*>(data); });
    GtkWidget* header = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, kSpacing);
    gtk_container_set_border_width(GTK_CONTAINER(header), kSpacing);
    GtkWidget* heading = gtk_label_new(title.c_str());
    gtk_widget_set_name(heading, "title");
    gtk_box_set_center_widget(GTK_BOX(header), heading);
    GtkWidget* doneButton = gtk_button_new_with_label("Done");
    gtk_widget_set_name(doneButton, "done");
    g_signal_connect(doneButton, "clicked", G_CALLBACK(+[](GtkButton*, Screen* shown) { shown->done(); }), screen);
    gtk_box_pack_end(GTK_BOX(header), doneButton, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(view), header, FALSE, FALSE, 0);
    // Must exist before pageFor runs, since the link and Back buttons take this pointer as they
    // are connected and the pages are added to it.
    screen->pages = gtk_stack_new();
    gtk_box_pack_start(GTK_BOX(view), screen->pages, TRUE, TRUE, 0);
    pageFor(*screen, "Root");
    gtk_widget_show_all(view);
    // A stack shows only a child that is itself shown, so the first page is chosen after the others are.
    gtk_stack_set_visible_child_name(GTK_STACK(screen->pages), "Root");
    return view;
}
