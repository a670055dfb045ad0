// The views of the toolkit that a window shows over its content, and the containers that hold some of them. Every
// view is placed by its rectangle in content coordinates, wherever it lies: a container positions its views from its
// own origin, and moves them back to their places when it moves, so that a view inside keeps its rectangle.
#pragma once

#include "platform/core/platform_types.h"

#include <gtk/gtk.h>

// The window's own holder of views over its content, with a floating reference: a fixed container that draws its
// children in the order that they are placed in.
GtkWidget* ZKGtkCreateViewHolder();
// A new container, with its floating reference. It has a window of its own, which clips its views; the mouse goes
// through it where it has none.
GtkWidget* ZKGtkCreateContainerView();
bool ZKGtkIsContainerView(GtkWidget* widget);

// A view without a window of its own, such as a label, takes no mouse: a click on it goes to the content beneath, as
// one on the card would, and a view with a window of its own that it lies over does not take it there either.
//
// Puts the view into the parent, a container or the window's own holder of views, below `above`, one of its siblings,
// or on top of them when that is null. The parents hold one reference to the view from its first placing until its
// removal.
void ZKGtkPlaceView(GtkWidget* parent, GtkWidget* view, const ZKPlatformRectangle&, GtkWidget* above);
// Takes the view out of the parent that it was placed in; nothing when it has none.
void ZKGtkRemoveView(GtkWidget* view);
void ZKGtkMoveView(GtkWidget* view, const ZKPlatformRectangle&);
// Hiding a shown view pictures it first, and a container each of its views.
void ZKGtkShowView(GtkWidget* view, bool shown);
// What a view showed as it, or the container that holds it, was last hidden, owned by the view; null when it has
// been shown since, or could not be pictured. Only a view that does not show draws it.
cairo_surface_t* ZKGtkHiddenViewPicture(GtkWidget* view);

// The rectangle that the view was last placed or moved at, in content coordinates.
ZKPlatformRectangle ZKGtkViewRect(GtkWidget* view);
