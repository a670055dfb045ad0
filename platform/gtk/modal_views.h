// Views of externals shown modally above a window, each in a window of its own.
#pragma once

#include <gtk/gtk.h>

// False when the view already has a parent. The modal window holds a reference to the view until it is dismissed.
bool ZKGtkPresentModalView(GtkWindow* parent, GtkWidget* view);
void ZKGtkDismissModalView(GtkWidget* view);
bool ZKGtkIsModalViewPresented(GtkWidget* view);
