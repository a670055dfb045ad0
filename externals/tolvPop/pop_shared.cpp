// What the popup external's pop-ups share.
#include "externals/tolvPop/pop_shared.h"

#include "externals/support/vx_gobject.h"
#include "externals/support/vx_opening_click.h"

#include <cstdlib>
#include <memory>

// Carries a pop-up from its items to the user's answer. A caller presets its answer to the
// cancelled text, makes a PopWait, fills a menu with PopItem() and hands both to PopShowMenu(),
// which blocks until the menu has gone. Choosing an item overwrites the answer; leaving without a
// choice keeps the preset. The answer and the wait belong to the caller and must outlive the menu,
// since the signal handlers refer to them directly.
std::vector<std::string> PopSplit(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    // The rest after the last separator is a piece even when empty: "a,,b" gives "a", "" and "b",
    // and an empty text gives one empty piece.
    pieces.push_back(text.substr(start));
    return pieces;
}

GtkWidget* PopContainer()
{
    ZKExternalView engine{};
    if (VXInterfaceQueryView(&engine) != kVXErrorNone || !engine.container)
        return nullptr;
    return GTK_WIDGET(engine.container);
}

PopWait::PopWait()
{
    // A failed creation leaves null, which made() reports and which turns the other methods into
    // no-ops.
    if (VXWaitCreate(kVXWaitModal, &m_wait) != kVXErrorNone)
        m_wait = nullptr;
}

PopWait::~PopWait()
{
    if (m_wait)
        VXWaitRelease(m_wait);
}

void PopWait::run()
{
    if (m_wait)
        VXWaitRun(m_wait);
}

void PopWait::answer()
{
    if (m_wait)
        VXWaitBreak(m_wait);
}

namespace {

// Refers to the caller's answer but owns a copy of the text, because the text passed to PopItem()
// may be gone by the time the item is chosen.
struct ItemAnswer {
    std::string& answer;
    std::string text;
};

} // namespace

GtkWidget* PopItem(const std::string& text, std::string& answer, const char* chosen)
{
    GtkWidget* item = gtk_menu_item_new_with_label(text.c_str());
    auto* record = new ItemAnswer{answer, chosen ? chosen : text};
    // The record is deleted along with the signal connection, so it lasts exactly as long as the
    // item can use it.
    g_signal_connect_data(
        item, "activate", G_CALLBACK(+[](GtkMenuItem*, ItemAnswer* given) { given->answer = given->text; }), record,
        +[](gpointer data, GClosure*) { delete static_cast<ItemAnswer*>(data); }, GConnectFlags(0));
    return item;
}

bool PopShowMenu(GtkWidget* container, GtkWidget* menu, const GdkRectangle& rect, PopWait& wait)
{
    // Sinks the new menu's floating reference, so the pointer stays valid after
    // gtk_widget_destroy() until this function returns.
    const VXGObject<GtkWidget> held(GTK_WIDGET(g_object_ref_sink(menu)));
    GdkWindow* window = gtk_widget_get_window(container);
    if (!window) {
        gtk_widget_destroy(menu);
        return false;
    }
    gtk_widget_show_all(menu);
    // The menu goes before its chosen item acts, so its going ends the wait once the toolkit is idle.
    g_signal_connect(menu, "deactivate", G_CALLBACK(+[](GtkMenuShell*, PopWait* waiting) {
                         g_idle_add(
                             +[](gpointer data) {
                                 static_cast<PopWait*>(data)->answer();
                                 return G_SOURCE_REMOVE;
                             },
                             waiting);
                     }),
                     &wait);
    // Puts the menu's top left corner at the rectangle's bottom left: a rectangle at 10,20 that is
    // 30 high places it at 10,50, if there is room.
    gtk_menu_popup_at_rect(GTK_MENU(menu), window, &rect, GDK_GRAVITY_SOUTH_WEST, GDK_GRAVITY_NORTH_WEST,
                           VXOpeningClick(window).get());
    // For a GtkMenu, gtk_widget_show_all() shows only the children, so visibility here tells
    // whether it popped up. Waiting on a menu that did not would have no "deactivate" to end it.
    const bool shown = gtk_widget_get_visible(menu);
    if (shown)
        wait.run();
    gtk_widget_destroy(menu);
    // An idle call for a menu that went may still be waiting; it must not outlive the wait it names.
    while (g_idle_remove_by_data(&wait)) {
    }
    return shown;
}

// A provider added to a style context affects that widget alone, so the menu, its items and their
// labels each get it. Items appended after this call stay unstyled.
void PopSetDarkStyle(GtkWidget* menu)
{
    const VXGObject<GtkCssProvider> owned(gtk_css_provider_new());
    GtkCssProvider* css = owned.get();
    gtk_css_provider_load_from_data(css, "menu { background: #202020; } label { color: white; }", -1, nullptr);
    const auto add = [](GtkWidget* widget, gpointer provider) {
        gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(provider),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        // A separator has no child, hence the check before its label is styled.
        if (GTK_IS_BIN(widget) && gtk_bin_get_child(GTK_BIN(widget)))
            gtk_style_context_add_provider(gtk_widget_get_style_context(gtk_bin_get_child(GTK_BIN(widget))),
                                           GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    };
    add(menu, css);
    gtk_container_foreach(GTK_CONTAINER(menu), add, css);
}
