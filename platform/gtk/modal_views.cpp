// Views of externals shown modally above a window.
#include "platform/gtk/modal_views.h"

namespace {

// The modal window that holds a view carries it under this key, which tells it from any other parent.
constexpr char kModalViewKey[] = "vexel-modal-view";

GtkWidget* modalWindowOf(GtkWidget* view)
{
    GtkWidget* parent = gtk_widget_get_parent(view);
    return parent && g_object_get_data(G_OBJECT(parent), kModalViewKey) == view ? parent : nullptr;
}

} // namespace

bool ZKGtkPresentModalView(GtkWindow* parent, GtkWidget* view)
{
    if (gtk_widget_get_parent(view))
        return false;
    GtkWidget* modal = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(modal);
    gtk_window_set_transient_for(window, parent);
    gtk_window_set_modal(window, TRUE);
    gtk_window_set_destroy_with_parent(window, TRUE);
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER_ON_PARENT);
    // Only the external takes its view down; the window manager's close button does nothing.
    g_signal_connect(modal, "delete-event", G_CALLBACK(gtk_true), nullptr);
    g_object_ref_sink(view);
    g_object_set_data(G_OBJECT(modal), kModalViewKey, view);
    gtk_container_add(GTK_CONTAINER(modal), view);
    gtk_widget_show_all(modal);
    return true;
}

void ZKGtkDismissModalView(GtkWidget* view)
{
    GtkWidget* modal = modalWindowOf(view);
    if (!modal)
        return;
    gtk_container_remove(GTK_CONTAINER(modal), view);
    gtk_widget_destroy(modal);
    g_object_unref(view);
}

bool ZKGtkIsModalViewPresented(GtkWidget* view)
{
    return modalWindowOf(view) != nullptr;
}
