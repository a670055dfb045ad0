// The PDF reader external: shows a PDF file in a viewer of its own above the stack's window, a page at a time, and
// returns when the user presses "Done". A file that does not open as a PDF, with the password given if any, shows
// nothing, and neither does a call without a window, as under -ui.
#include "externals/support/vx_glue.h"
#include "externals/support/vx_gobject.h"

#include <gtk/gtk.h>
#include <poppler.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

constexpr int kViewWidth = 600;
constexpr int kViewHeight = 760;
constexpr int kMargin = 8;

using vx_values::textOf;

// The viewer of one call: the document, the page shown, and the wait that "Done" breaks.
struct Viewer {
    VXGObject<PopplerDocument> document;
    int page = 0;
    GtkWidget* pageLabel = nullptr;
    GtkWidget* canvas = nullptr;
    VXWaitRef wait = nullptr;

    int pages() const { return poppler_document_get_n_pages(document.get()); }
    void showPage(int index)
    {
        page = std::clamp(index, 0, pages() - 1);
        const std::string label = std::to_string(page + 1) + " / " + std::to_string(pages());
        gtk_label_set_text(GTK_LABEL(pageLabel), label.c_str());
        gtk_widget_queue_draw(canvas);
    }
};

// The page as large as fits, in the middle, on white, over the view's grey.
gboolean drawPage(GtkWidget* canvas, cairo_t* cairo, Viewer* viewer)
{
    const VXGObject<PopplerPage> owned(poppler_document_get_page(viewer->document.get(), viewer->page));
    PopplerPage* page = owned.get();
    if (!page)
        return TRUE;
    double width = 0;
    double height = 0;
    poppler_page_get_size(page, &width, &height);
    const double room = gtk_widget_get_allocated_width(canvas) - 2.0 * kMargin;
    const double tall = gtk_widget_get_allocated_height(canvas) - 2.0 * kMargin;
    const double scale = std::min(room / width, tall / height);
    const double left = (gtk_widget_get_allocated_width(canvas) - width * scale) / 2;
    const double top = (gtk_widget_get_allocated_height(canvas) - height * scale) / 2;
    cairo_set_source_rgb(cairo, 0.5, 0.5, 0.5);
    cairo_paint(cairo);
    cairo_translate(cairo, left, top);
    cairo_scale(cairo, scale, scale);
    cairo_set_source_rgb(cairo, 1, 1, 1);
    cairo_rectangle(cairo, 0, 0, width, height);
    cairo_fill(cairo);
    poppler_page_render(page, cairo);
    return TRUE;
}

GtkWidget* button(const char* label, const char* name, GCallback clicked, Viewer* viewer)
{
    GtkWidget* made = gtk_button_new_with_label(label);
    gtk_widget_set_name(made, name);
    g_signal_connect(made, "clicked", clicked, viewer);
    return made;
}

GtkWidget* viewerView(Viewer& viewer, const std::string& title)
{
    GtkWidget* view = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_widget_set_size_request(view, kViewWidth, kViewHeight);
    GtkWidget* bar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, kMargin);
    gtk_container_set_border_width(GTK_CONTAINER(bar), kMargin / 2);
    gtk_box_pack_start(GTK_BOX(bar),
                       button("\u2039", "previous",
                              G_CALLBACK(+[](GtkButton*, Viewer* shown) { shown->showPage(shown->page - 1); }),
                              &viewer),
                       FALSE, FALSE, 0);
    viewer.pageLabel = gtk_label_new(nullptr);
    gtk_box_pack_start(GTK_BOX(bar), viewer.pageLabel, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(bar),
                       button("\u203A", "next",
                              G_CALLBACK(+[](GtkButton*, Viewer* shown) { shown->showPage(shown->page + 1); }),
                              &viewer),
                       FALSE, FALSE, 0);
    gtk_box_set_center_widget(GTK_BOX(bar), gtk_label_new(title.c_str()));
    gtk_box_pack_end(
        GTK_BOX(bar),
        button("Done", "done", G_CALLBACK(+[](GtkButton*, Viewer* shown) { VXWaitBreak(shown->wait); }), &viewer),
        FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(view), bar, FALSE, FALSE, 0);
    viewer.canvas = gtk_drawing_area_new();
    g_signal_connect(viewer.canvas, "draw", G_CALLBACK(drawPage), &viewer);
    gtk_box_pack_start(GTK_BOX(view), viewer.canvas, TRUE, TRUE, 0);
    viewer.showPage(0);
    gtk_widget_show_all(view);
    return view;
}

// The title shown is the one given, else the document's own, else the file's name.
std::string titleOf(PopplerDocument* document, const std::string& path, const std::string& given)
{
    if (!given.empty())
        return given;
    const VXGText own(poppler_document_get_title(document));
    if (own && *own.get())
        return own.get();
    return VXGText(g_path_get_basename(path.c_str())).get();
}

// The wait is modal: no script runs until it ends, while the viewer still answers the user's clicks.
void tolvReader(VXString pFilePath, VXString pPassword, VXString pTitle)
{
    ZKExternalView engine{};
    if (VXInterfaceQueryView(&engine) != kVXErrorNone)
        return;
    const std::string path = textOf(pFilePath);
    const std::string password = textOf(pPassword);
    const VXGText uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
    Viewer viewer;
    if (uri)
        viewer.document.reset(
            poppler_document_new_from_file(uri.get(), password.empty() ? nullptr : password.c_str(), nullptr));
    if (!viewer.document || viewer.pages() < 1)
        return;
    if (VXWaitCreate(kVXWaitModal, &viewer.wait) != kVXErrorNone)
        return;
    const VXGObject<GtkWidget> view(
        GTK_WIDGET(g_object_ref_sink(viewerView(viewer, titleOf(viewer.document.get(), path, textOf(pTitle))))));
    if (VXInterfacePresentModalViewController(view.get(), true) == kVXErrorNone) {
        VXWaitRun(viewer.wait);
        VXInterfaceDismissModalViewController(view.get(), true);
    }
    VXWaitRelease(viewer.wait);
}

constexpr VXParameter kReaderParameters[] = {{"pFilePath"}, VXOptional("pPassword", ""), VXOptional("pTitle", "")};

constexpr ZKExternalHandler kZKExternalHandlers[] = {
    VXCommand<tolvReader, kReaderParameters>("tolvReader"),
    VXHandlersEnd(),
};

} // namespace

VX_EXTERNAL("tolvReader", kZKExternalHandlers, nullptr, nullptr)
