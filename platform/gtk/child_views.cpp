// The views of the toolkit that a window shows over its content, and the containers that hold some of them.
//
// A holder of views is a fixed container whose children are drawn in an order of its own, which can change without
// taking a view out: a view of the web that is taken out and put back shows nothing until its page draws again.
#include "platform/gtk/child_views.h"

#include "platform/gtk/glib_support.h"

#include <algorithm>
#include <vector>

namespace {

constexpr char kRectKey[] = "vexel-view-rect";
constexpr char kContainerKey[] = "vexel-container";
// A child's place in the drawing order of its holder: the higher, the later it is drawn.
constexpr char kRankKey[] = "vexel-view-rank";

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

} // namespace

static void zk_gtk_view_holder_class_init(ZKGtkViewHolderClass* holderClass)
{
    GTK_CONTAINER_CLASS(holderClass)->forall = forallInOrder;
    GTK_WIDGET_CLASS(holderClass)->draw = drawInOrder;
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
        put(parent, view, rect);
    }
    restack(parent, view, above && gtk_widget_get_parent(above) == parent ? above : nullptr);
}

void ZKGtkRemoveView(GtkWidget* view)
{
    GtkWidget* parent = gtk_widget_get_parent(view);
    if (!parent)
        return;
    gtk_container_remove(GTK_CONTAINER(parent), view);
    g_object_unref(view);
}

void ZKGtkMoveView(GtkWidget* view, const ZKPlatformRectangle& rect)
{
    storeRect(view, rect);
    if (!gtk_widget_get_parent(view))
        return;
    moveInside(view, rect);
    if (!ZKGtkIsContainerView(view))
        return;
    const ZKGtkPtr<GList, g_list_free> children(gtk_container_get_children(GTK_CONTAINER(view)));
    for (GList* each = children.get(); each; each = each->next) {
        auto* child = static_cast<GtkWidget*>(each->data);
        moveInside(child, ZKGtkViewRect(child));
    }
}
