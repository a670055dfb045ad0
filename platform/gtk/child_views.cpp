// The views of the toolkit that a window shows over its content, and the containers that hold some of them.
//
// A holder of views is a fixed container whose children are drawn in an order of its own, which can change without
// taking a view out: a view of the web that is taken out and put back shows nothing until its page draws again.
#include "platform/gtk/child_views.h"

#include "platform/core/web_view.h"
#include "platform/gtk/glib_support.h"

#include <algorithm>
#include <vector>

namespace {

constexpr char kRectKey[] = "vexel-view-rect";
constexpr char kContainerKey[] = "vexel-container";
// A child's place in the drawing order of its holder: the higher, the later it is drawn.
constexpr char kRankKey[] = "vexel-view-rank";
// On a view with a window of its own: where that window takes the mouse, in its own coordinates.
constexpr char kInputKey[] = "vexel-view-input";
// What a hidden view showed as it was hidden.
constexpr char kHiddenPictureKey[] = "vexel-view-hidden-picture";

} // namespace

struct ZKGtkViewHolder {
    GtkFixed parent;
};

struct ZKGtkViewHolderClass {
    GtkFixedClass parent;
};

G_DEFINE_TYPE(ZKGtkViewHolder, zk_gtk_view_holder, GTK_TYPE_FIXED)

namespace {

intptr_t rankOf(GtkWidget* child)
{
    return reinterpret_cast<intptr_t>(g_object_get_data(G_OBJECT(child), kRankKey));
}

void setRank(GtkWidget* child, intptr_t rank)
{
    g_object_set_data(G_OBJECT(child), kRankKey, reinterpret_cast<gpointer>(rank));
}

using Children = std::vector<ZKGtkPtr<GtkWidget>>;

// The fixed container's children, each held, in the order of their ranks.
Children orderedChildren(GtkContainer* container, gboolean internals)
{
    Children children;
    GTK_CONTAINER_CLASS(zk_gtk_view_holder_parent_class)
        ->forall(
            container, internals,
            [](GtkWidget* child, gpointer list) {
                static_cast<Children*>(list)->emplace_back(GTK_WIDGET(g_object_ref(child)));
            },
            &children);
    std::ranges::stable_sort(children, {}, [](const ZKGtkPtr<GtkWidget>& child) { return rankOf(child.get()); });
    return children;
}

// Every walk of the children goes in the order of their ranks.
void forallInOrder(GtkContainer* container, gboolean internals, GtkCallback callback, gpointer data)
{
    for (const ZKGtkPtr<GtkWidget>& child : orderedChildren(container, internals))
        callback(child.get(), data);
}

// The fixed container would draw its children in the order they were put, whatever its walk of them says.
gboolean drawInOrder(GtkWidget* holder, cairo_t* context)
{
    for (const ZKGtkPtr<GtkWidget>& child : orderedChildren(GTK_CONTAINER(holder), FALSE))
        gtk_container_propagate_draw(GTK_CONTAINER(holder), child.get(), context);
    return FALSE;
}

// A container is as large as the group that it shows the views of, and cuts off what lies outside it; a fixed
// container would grow to hold all of its children, and so would let a view spill out at its right and bottom.
void preferredWidth(GtkWidget* holder, int* minimum, int* natural)
{
    if (ZKGtkIsContainerView(holder))
        *minimum = *natural = 0;
    else
        GTK_WIDGET_CLASS(zk_gtk_view_holder_parent_class)->get_preferred_width(holder, minimum, natural);
}

void preferredHeight(GtkWidget* holder, int* minimum, int* natural)
{
    if (ZKGtkIsContainerView(holder))
        *minimum = *natural = 0;
    else
        GTK_WIDGET_CLASS(zk_gtk_view_holder_parent_class)->get_preferred_height(holder, minimum, natural);
}

} // namespace

static void zk_gtk_view_holder_class_init(ZKGtkViewHolderClass* holderClass)
{
    GTK_CONTAINER_CLASS(holderClass)->forall = forallInOrder;
    GTK_WIDGET_CLASS(holderClass)->draw = drawInOrder;
    GTK_WIDGET_CLASS(holderClass)->get_preferred_width = preferredWidth;
    GTK_WIDGET_CLASS(holderClass)->get_preferred_height = preferredHeight;
}

static void zk_gtk_view_holder_init(ZKGtkViewHolder*) {}

namespace {

void storeRect(GtkWidget* view, const ZKPlatformRectangle& rect)
{
    g_object_set_data_full(G_OBJECT(view), kRectKey, new ZKPlatformRectangle(rect),
                           [](gpointer stored) { delete static_cast<ZKPlatformRectangle*>(stored); });
}

// Where the view lies inside its parent: a container counts from its own origin, the window's holder from the
// content's.
ZKPlatformPoint offsetIn(GtkWidget* parent, const ZKPlatformRectangle& rect)
{
    if (!ZKGtkIsContainerView(parent))
        return {rect.x, rect.y};
    const ZKPlatformRectangle origin = ZKGtkViewRect(parent);
    return {rect.x - origin.x, rect.y - origin.y};
}

void put(GtkWidget* parent, GtkWidget* view, const ZKPlatformRectangle& rect)
{
    const ZKPlatformPoint at = offsetIn(parent, rect);
    gtk_fixed_put(GTK_FIXED(parent), view, at.x, at.y);
    gtk_widget_set_size_request(view, int(rect.width), int(rect.height));
}

void moveInside(GtkWidget* view, const ZKPlatformRectangle& rect)
{
    GtkWidget* parent = gtk_widget_get_parent(view);
    const ZKPlatformPoint at = offsetIn(parent, rect);
    gtk_fixed_move(GTK_FIXED(parent), view, at.x, at.y);
    gtk_widget_set_size_request(view, int(rect.width), int(rect.height));
    gtk_widget_queue_draw(view);
}

// The views in a moved view, itself among them, that have windows of their own, as a view of the web has.
void collectWindowedViews(GtkWidget* view, std::vector<GtkWidget*>& views)
{
    if (!gtk_widget_get_visible(view))
        return;
    if (ZKGtkIsContainerView(view)) {
        for (const ZKGtkPtr<GtkWidget>& child : orderedChildren(GTK_CONTAINER(view), FALSE))
            collectWindowedViews(child.get(), views);
    } else if (gtk_widget_get_has_window(view)) {
        views.push_back(view);
    }
}

void setSize(GtkWidget* view, uint32_t extraWidth)
{
    const ZKPlatformRectangle rect = ZKGtkViewRect(view);
    gtk_widget_set_size_request(view, int(rect.width + extraWidth), int(rect.height));
}

// A view of the web that moves to another parent draws nothing until its page draws again, which a change of its size
// makes it do: it is laid out once a pixel wider, and then at its size.
void redrawAfterMove(GtkWidget* moved)
{
    std::vector<GtkWidget*> views;
    collectWindowedViews(moved, views);
    GtkWidget* window = gtk_widget_get_toplevel(moved);
    if (views.empty() || !GTK_IS_CONTAINER(window))
        return;
    for (GtkWidget* view : views)
        setSize(view, 1);
    gtk_container_check_resize(GTK_CONTAINER(window));
    for (GtkWidget* view : views)
        setSize(view, 0);
    gtk_container_check_resize(GTK_CONTAINER(window));
}

// Ranks the view just below `above`, or above all its siblings when that is null, and stacks the windows of the
// children that have their own in the same order, so that the mouse finds the one that shows.
void restack(GtkWidget* parent, GtkWidget* view, GtkWidget* above)
{
    const Children children = orderedChildren(GTK_CONTAINER(parent), FALSE);
    std::vector<GtkWidget*> order;
    for (const ZKGtkPtr<GtkWidget>& child : children) {
        if (child.get() != view)
            order.push_back(child.get());
    }
    order.insert(std::ranges::find(order, above), view);
    intptr_t rank = 0;
    for (GtkWidget* child : order) {
        setRank(child, ++rank);
        if (gtk_widget_get_has_window(child) && gtk_widget_get_realized(child))
            gdk_window_raise(gtk_widget_get_window(child));
    }
    gtk_widget_queue_draw(parent);
}

// The toolkit destroys what a container holds along with it; the views are only taken out, as they are the
// layers' of the objects that showed them.
void releaseViewsOf(GtkWidget* container)
{
    const ZKGtkPtr<GList, g_list_free> children(gtk_container_get_children(GTK_CONTAINER(container)));
    for (GList* each = children.get(); each; each = each->next)
        ZKGtkRemoveView(static_cast<GtkWidget*>(each->data));
}

bool isHolder(GtkWidget* widget)
{
    return widget && G_TYPE_CHECK_INSTANCE_TYPE(widget, zk_gtk_view_holder_get_type());
}

bool hasOwnWindow(GtkWidget* view)
{
    return gtk_widget_get_has_window(view) && !ZKGtkIsContainerView(view);
}

// The holder of views that the parent lies in, itself when it lies in none.
GtkWidget* topHolderOf(GtkWidget* parent)
{
    GtkWidget* top = parent;
    for (GtkWidget* up = gtk_widget_get_parent(top); isHolder(up); up = gtk_widget_get_parent(up))
        top = up;
    return top;
}

void applyInput(GtkWidget* view)
{
    if (gtk_widget_get_realized(view))
        gdk_window_input_shape_combine_region(
            gtk_widget_get_window(view), static_cast<cairo_region_t*>(g_object_get_data(G_OBJECT(view), kInputKey)), 0,
            0);
}

void setInput(GtkWidget* view, cairo_region_t* input)
{
    g_object_set_data_full(G_OBJECT(view), kInputKey, input, reinterpret_cast<GDestroyNotify>(cairo_region_destroy));
    applyInput(view);
}

struct WindowedView {
    GtkWidget* view;
    ZKCairoRegion takesMouse;
};

ZKCairoRegion regionOf(const ZKPlatformRectangle& rect)
{
    const cairo_rectangle_int_t area = {rect.x, rect.y, int(rect.width), int(rect.height)};
    return ZKCairoRegion(cairo_region_create_rectangle(&area));
}

// Walks the shown views in the order that they are drawn in, each seen through its containers, which clip it. The
// mouse goes through a view without a window of its own to the content beneath; a windowed view drawn below it
// would take it instead, so such a view takes none where another lies over it.
void findWhereViewsTakeMouse(GtkWidget* parent, const cairo_region_t* bounds, std::vector<WindowedView>& below)
{
    for (const ZKGtkPtr<GtkWidget>& each : orderedChildren(GTK_CONTAINER(parent), FALSE)) {
        GtkWidget* view = each.get();
        if (!gtk_widget_get_visible(view))
            continue;
        ZKCairoRegion area = regionOf(ZKGtkViewRect(view));
        if (bounds)
            cairo_region_intersect(area.get(), bounds);
        if (ZKGtkIsContainerView(view)) {
            findWhereViewsTakeMouse(view, area.get(), below);
        } else if (hasOwnWindow(view)) {
            below.push_back({view, std::move(area)});
        } else {
            for (WindowedView& windowed : below)
                cairo_region_subtract(windowed.takesMouse.get(), area.get());
        }
    }
}

void updateInput(GtkWidget* parent)
{
    std::vector<WindowedView> views;
    findWhereViewsTakeMouse(topHolderOf(parent), nullptr, views);
    for (WindowedView& windowed : views) {
        const ZKPlatformRectangle origin = ZKGtkViewRect(windowed.view);
        cairo_region_translate(windowed.takesMouse.get(), -origin.x, -origin.y);
        setInput(windowed.view, windowed.takesMouse.release());
    }
}

// A view's window is made again each time it is put into another parent.
void keepInputOf(GtkWidget* view)
{
    if (hasOwnWindow(view))
        g_signal_connect_after(view, "realize", G_CALLBACK(+[](GtkWidget* widget, gpointer) { applyInput(widget); }),
                               nullptr);
}

} // namespace

GtkWidget* ZKGtkCreateViewHolder()
{
    return GTK_WIDGET(g_object_new(zk_gtk_view_holder_get_type(), nullptr));
}

GtkWidget* ZKGtkCreateContainerView()
{
    GtkWidget* container = ZKGtkCreateViewHolder();
    gtk_widget_set_has_window(container, TRUE);
    g_object_set_data(G_OBJECT(container), kContainerKey, container);
    g_signal_connect(container, "realize", G_CALLBACK(+[](GtkWidget* widget, gpointer) {
                         gdk_window_set_pass_through(gtk_widget_get_window(widget), TRUE);
                     }),
                     nullptr);
    g_signal_connect(container, "destroy", G_CALLBACK(+[](GtkWidget* widget, gpointer) { releaseViewsOf(widget); }),
                     nullptr);
    return container;
}

bool ZKGtkIsContainerView(GtkWidget* widget)
{
    return widget && g_object_get_data(G_OBJECT(widget), kContainerKey) != nullptr;
}

ZKPlatformRectangle ZKGtkViewRect(GtkWidget* view)
{
    auto* rect = static_cast<ZKPlatformRectangle*>(g_object_get_data(G_OBJECT(view), kRectKey));
    return rect ? *rect : ZKPlatformRectangle{};
}

void ZKGtkPlaceView(GtkWidget* parent, GtkWidget* view, const ZKPlatformRectangle& rect, GtkWidget* above)
{
    storeRect(view, rect);
    GtkWidget* current = gtk_widget_get_parent(view);
    if (current == parent) {
        moveInside(view, rect);
    } else if (current) {
        // The parents' reference goes on from the old one to the new.
        g_object_ref(view);
        gtk_container_remove(GTK_CONTAINER(current), view);
        put(parent, view, rect);
        redrawAfterMove(view);
        g_object_unref(view);
    } else {
        g_object_ref_sink(view);
        keepInputOf(view);
        put(parent, view, rect);
    }
    restack(parent, view, above && gtk_widget_get_parent(above) == parent ? above : nullptr);
    updateInput(parent);
}

void ZKGtkRemoveView(GtkWidget* view)
{
    GtkWidget* parent = gtk_widget_get_parent(view);
    if (!parent)
        return;
    GtkWidget* top = topHolderOf(parent);
    gtk_container_remove(GTK_CONTAINER(parent), view);
    g_object_unref(view);
    updateInput(top);
}

void ZKGtkMoveView(GtkWidget* view, const ZKPlatformRectangle& rect)
{
    storeRect(view, rect);
    GtkWidget* parent = gtk_widget_get_parent(view);
    if (!parent)
        return;
    moveInside(view, rect);
    if (ZKGtkIsContainerView(view)) {
        const ZKGtkPtr<GList, g_list_free> children(gtk_container_get_children(GTK_CONTAINER(view)));
        for (GList* each = children.get(); each; each = each->next) {
            auto* child = static_cast<GtkWidget*>(each->data);
            moveInside(child, ZKGtkViewRect(child));
        }
    }
    updateInput(parent);
}

namespace {

// A hidden view is not laid out and cannot draw, so what it shows is pictured as it goes, at the pixels of its
// screen, for the card to draw in its place. A view with a window of its own, as a page of the web is, keeps a picture
// of its own: drawn elsewhere, it would show nothing until it draws again.
void pictureView(GtkWidget* view)
{
    const int width = gtk_widget_get_allocated_width(view);
    const int height = gtk_widget_get_allocated_height(view);
    if (width <= 0 || height <= 0)
        return;
    const int scale = gtk_widget_get_scale_factor(view);
    ZKCairoSurface picture(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * scale, height * scale));
    cairo_surface_set_device_scale(picture.get(), scale, scale);
    {
        const ZKCairoContext context(cairo_create(picture.get()));
        gtk_widget_draw(view, context.get());
    }
    cairo_surface_flush(picture.get());
    if (cairo_surface_status(picture.get()) == CAIRO_STATUS_SUCCESS)
        g_object_set_data_full(G_OBJECT(view), kHiddenPictureKey, picture.release(),
                               reinterpret_cast<GDestroyNotify>(cairo_surface_destroy));
}

// The views that a hide takes off the screen and that can be pictured: the view itself, or a container's views, as a
// container that goes takes them with it. A view that does not show any more keeps the picture taken while it did.
void collectPicturedViews(GtkWidget* view, std::vector<GtkWidget*>& views)
{
    if (!gtk_widget_get_mapped(view))
        return;
    if (ZKGtkIsContainerView(view)) {
        for (const ZKGtkPtr<GtkWidget>& child : orderedChildren(GTK_CONTAINER(view), FALSE))
            collectPicturedViews(child.get(), views);
    } else if (!hasOwnWindow(view) && !g_object_get_data(G_OBJECT(view), kZKViewPictureKey)) {
        views.push_back(view);
    }
}

void pictureBeforeHiding(GtkWidget* view)
{
    std::vector<GtkWidget*> views;
    collectPicturedViews(view, views);
    if (views.empty())
        return;
    // Views moved or resized since the toolkit last laid the window out are laid out first, as drawing them on screen
    // would.
    if (GtkWidget* window = gtk_widget_get_toplevel(view); GTK_IS_CONTAINER(window))
        gtk_container_check_resize(GTK_CONTAINER(window));
    for (GtkWidget* each : views)
        pictureView(each);
}

} // namespace

cairo_surface_t* ZKGtkHiddenViewPicture(GtkWidget* view)
{
    return static_cast<cairo_surface_t*>(g_object_get_data(G_OBJECT(view), kHiddenPictureKey));
}

void ZKGtkShowView(GtkWidget* view, bool shown)
{
    if (!shown && gtk_widget_get_visible(view))
        pictureBeforeHiding(view);
    else if (shown)
        g_object_set_data(G_OBJECT(view), kHiddenPictureKey, nullptr);
    gtk_widget_set_visible(view, shown);
    if (GtkWidget* parent = gtk_widget_get_parent(view))
        updateInput(parent);
}
