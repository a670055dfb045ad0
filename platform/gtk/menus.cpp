// GTK menus, made from the platform layer's descriptions.
#include "platform/gtk/menus.h"

#include "platform/gtk/keyboard.h"

namespace {

using Chooser = std::function<void(const ZKToolkitMenuPath&)>;

void removeChildren(GtkWidget* container)
{
    gtk_container_foreach(
        GTK_CONTAINER(container), [](GtkWidget* child, gpointer) { gtk_widget_destroy(child); }, nullptr);
}

GtkWidget* makeItem(const ZKToolkitMenuItem& item)
{
    // A separator has no label, so it must leave before the accelerator is set on one below.
    if (item.isSeparator)
        return gtk_separator_menu_item_new();

    GtkWidget* widget;
    if (item.check == ZKPlatformMenuItemCheck::Off) {
        widget = gtk_menu_item_new_with_label(item.title.c_str());
    } else {
        widget = gtk_check_menu_item_new_with_label(item.title.c_str());
        GtkCheckMenuItem* check = GTK_CHECK_MENU_ITEM(widget);
        // A radio item shows the same mark as a checked one: menus that a stack describes look alike everywhere.
        gtk_check_menu_item_set_active(check, TRUE);
        gtk_check_menu_item_set_inconsistent(check, item.check == ZKPlatformMenuItemCheck::Mixed);
    }
    gtk_widget_set_sensitive(widget, item.enabled);
    // This only draws the shortcut beside the title; it binds no key.
    gtk_accel_label_set_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(widget))), item.keySymbol,
                              ZKGtkModifierMask(item.modifiers));
    return widget;
}

// `path` leads to the menu itself.
void fill(GtkWidget* menu, const ZKToolkitMenu& items, ZKToolkitMenuPath path, const Chooser& choose)
{
    // The last element counts the items of this menu, separators included. From an empty path, the
    // third item in the submenu of the second gets {1, 2}.
    path.push_back(0);
    for (const ZKToolkitMenuItem& item : items) {
        GtkWidget* widget = makeItem(item);
        // An item that opens a submenu is not connected, so that opening it is never taken for a
        // choice.
        if (!item.submenu.empty() && !item.isSeparator) {
            GtkWidget* submenu = gtk_menu_new();
            fill(submenu, item.submenu, path, choose);
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), submenu);
        } else {
            // The handler is connected only after makeItem has set the mark, because
            // gtk_check_menu_item_set_active activates the item itself and would count as a
            // choice. The path is copied, so the increment below does not reach it.
            ZKGtkConnect(widget, "activate", [choose, path] { choose(path); });
        }
        gtk_widget_show(widget);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), widget);
        ++path.back();
    }
}

struct ItemPlace {
    GtkWidget* item = nullptr;
    int top = 0;
};

// Adds up the preferred heights of the items before the wanted one: with items 24 high, index 2
// has its top at 48. Separators count, as they do in fill(). An index past the end gives a null
// item and a top of 0.
ItemPlace findItem(GtkWidget* menu, uint32_t index)
{
    ItemPlace place;
    const ZKGtkPtr<GList, g_list_free> children(gtk_container_get_children(GTK_CONTAINER(menu)));
    GList* child = children.get();
    for (; child && index > 0; child = child->next, --index) {
        int height = 0;
        gtk_widget_get_preferred_height(GTK_WIDGET(child->data), nullptr, &height);
        place.top += height;
    }
    return child ? ItemPlace{GTK_WIDGET(child->data), place.top} : ItemPlace{};
}

// GTK wants an event to take the device from, even for a menu that a script opens.
ZKGtkEvent makeTrigger(GdkWindow* window)
{
    ZKGtkEvent event(gdk_event_new(GDK_BUTTON_RELEASE));
    // Freeing a GDK event releases its window, so the event needs a reference of its own.
    event->any.window = GDK_WINDOW(g_object_ref(window));
    gdk_event_set_device(event.get(), gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    return event;
}

} // namespace

ZKGtkMenubar::ZKGtkMenubar(ZKGtkEventQueue& queue, ZKToolkitListener& listener, std::function<bool()> acceptsInput)
    : m_queue(queue), m_listener(listener), m_clip(gtk_scrolled_window_new(nullptr, nullptr)), m_bar(gtk_menu_bar_new())
{
    // The bar is cut off at the window's edge, so that it never makes the window wider than its stack.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(m_clip), GTK_POLICY_EXTERNAL, GTK_POLICY_NEVER);
    gtk_container_add(GTK_CONTAINER(m_clip), m_bar);
    gtk_widget_show(m_bar);

    // Returning TRUE swallows the press, so no menu opens by mouse while the window takes no
    // input.
    ZKGtkConnect(m_bar, "button-press-event", [acceptsInput](GdkEvent*) -> gboolean { return !acceptsInput(); });
    // GTK deactivates the bar before it activates the chosen item. Rebuilding right here would
    // destroy that item and lose the choice, hence the timer.
    ZKGtkConnect(m_bar, "deactivate", [this] {
        if (m_stale)
            m_rebuildTimer.start(0, [this] { rebuild(); });
    });
}

bool ZKGtkMenubar::isOpen() const
{
    return gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(m_bar)) != nullptr;
}

void ZKGtkMenubar::setTitles(const ZKToolkitMenubar& titles)
{
    if (titles == m_titles)
        return;
    m_titles = titles;
    m_stale = true;
    // While a menu is open its items must survive, so the rebuild waits for "deactivate". Several
    // changes in that time end in a single rebuild from the latest titles.
    if (!isOpen())
        rebuild();
}

void ZKGtkMenubar::rebuild()
{
    m_stale = false;
    removeChildren(m_bar);
    for (uint32_t index = 0; index < m_titles.size(); ++index)
        addTitle(m_titles[index], index);

    m_height = 0;
    // The height is read only after this, since GTK reports 0 for a hidden widget. Without titles
    // the bar is hidden and its height stays 0.
    gtk_widget_set_visible(m_clip, !m_titles.empty());
    if (!m_titles.empty())
        gtk_widget_get_preferred_height(m_clip, nullptr, &m_height);
}

void ZKGtkMenubar::addTitle(const ZKToolkitMenubarTitle& title, uint32_t index)
{
    GtkWidget* item = makeItem({.title = title.title, .enabled = title.enabled});
    GtkWidget* menu = gtk_menu_new();
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), menu);
    gtk_widget_show(item);
    gtk_menu_shell_append(GTK_MENU_SHELL(m_bar), item);

    // The script that a choice runs may close the window, so the task belongs to no window.
    const Chooser choose = [&queue = m_queue, &listener = m_listener](const ZKToolkitMenuPath& path) {
        // The choice is queued, so its script runs from dispatch() and not inside GTK's signal
        // handler. The queue itself stands as the owner.
        queue.post(&queue, [&listener, path] { listener.handleMenubarChoice(path); });
    };
    // The paths start with the title's index, so the third item under the second title gives {1,
    // 2}. The items of the last opening stay until the next one, and are still there when a choice
    // is activated after the menu has closed.
    ZKGtkConnect(menu, "show", [&listener = m_listener, menu, index, choose] {
        const ZKToolkitMenu items = listener.handleMenubarOpen(index);
        removeChildren(menu);
        fill(menu, items, {index}, choose);
    });
}

// Gives no value when the menu is closed without a choice. Paths here start at the menu's own
// items, so its third item is {2}.
std::optional<ZKToolkitMenuPath> ZKGtkRunMenu(ZKGtkEventQueue& queue, const ZKToolkitMenu& items, GtkWidget* owner,
                                              ZKPlatformPoint location, std::optional<uint32_t> currentItem,
                                              uint32_t minimumWidth)
{
    std::optional<ZKToolkitMenuPath> choice;
    // Declared before the toplevel and so released after it, this reference keeps the pointer
    // valid for the whole call, even if GTK destroys the menu meanwhile.
    const ZKGtkPtr<GtkWidget> reference(GTK_WIDGET(g_object_ref_sink(gtk_menu_new())));
    const ZKGtkToplevel menu(reference.get());
    fill(menu.get(), items, {}, [&choice](const ZKToolkitMenuPath& path) { choice = path; });
    gtk_widget_set_size_request(menu.get(), minimumWidth, -1);
    if (owner)
        gtk_menu_attach_to_widget(GTK_MENU(menu.get()), owner, nullptr);

    // An owner that is missing or not on the screen cannot anchor the menu, so the root window
    // does.
    GdkWindow* anchorWindow =
        owner && gtk_widget_get_mapped(owner) ? gtk_widget_get_window(owner) : gdk_get_default_root_window();
    const ItemPlace current = currentItem ? findItem(menu.get(), *currentItem) : ItemPlace{};
    GdkPoint origin;
    gdk_window_get_origin(anchorWindow, &origin.x, &origin.y);
    // Turns the screen location into the anchor window's coordinates and lifts the menu until the
    // current item lies at that point. With y at 300, the window at 100 and the item's top at 48,
    // the anchor's y is 152.
    const GdkRectangle anchor = {location.x - origin.x, location.y - origin.y - current.top, 1, 1};
    g_object_set(menu.get(), "anchor-hints", GDK_ANCHOR_SLIDE | GDK_ANCHOR_RESIZE, nullptr);

    const ZKGtkEvent trigger =
        queue.lastPress() ? ZKGtkEvent(gdk_event_copy(queue.lastPress())) : makeTrigger(anchorWindow);
    gtk_menu_popup_at_rect(GTK_MENU(menu.get()), anchorWindow, &anchor, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST,
                           trigger.get());
    if (current.item)
        gtk_menu_shell_select_item(GTK_MENU_SHELL(menu.get()), current.item);
    // The wait ends when the menu is hidden, not when something is chosen, so Escape ends it too.
    // It must not return earlier, because the items' handlers write to the local `choice`.
    queue.runUntil([&] { return !gtk_widget_get_visible(menu.get()); }, ZKGtkEventQueue::Tasks::Held);
    return choice;
}
