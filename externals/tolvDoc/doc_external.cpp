// The document external: a file's preview, the menu of the applications that open it and a menu of what can be done
// with it, whether any application opens it, and the icons of its type. The three commands return once the user has
// closed what they showed, with a status text as their result.
#include "externals/support/vx_glue.h"
#include "externals/support/vx_opening_click.h"
#include "externals/support/vx_view_layer.h"
#include "externals/tolvDoc/doc_types.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr const char* kPreviewShown = "tolvDoc: preview shown";
constexpr const char* kPreviewNotShown = "tolvDoc:Error: unable to show preview";
constexpr const char* kMenuShown = "tolvDoc: menu shown";
constexpr const char* kMenuNotShown = "tolvDoc:Error: unable to show menu";
constexpr int kPreviewWidth = 480;
constexpr int kPreviewHeight = 360;
constexpr int kPreviewIcon = 128;
// Text stands this far from the preview's edges.
constexpr int kTextMargin = 12;
constexpr gsize kLongestText = 1 << 20;

using vx_values::stringOf;
using vx_values::textOf;

// One command's presentations. The command waits while the menu or the preview is up; a preview opened from the
// menu keeps it waiting until the preview has closed too.
struct Showing {
    std::string path;
    std::string type;
    VXWaitRef wait = nullptr;
    bool menuUp = false;
    bool previewUp = false;
    VXGObject<GtkWidget> preview;

    ~Showing() { VXWaitRelease(wait); }
    void endedOne()
    {
        if (!menuUp && !previewUp)
            VXWaitBreak(wait);
    }
};

GtkWidget* previewContent(const Showing& showing)
{
    if (const DocObject<GdkPixbuf> picture(
            gdk_pixbuf_new_from_file_at_scale(showing.path.c_str(), kPreviewWidth, kPreviewHeight, TRUE, nullptr));
        picture)
        return gtk_image_new_from_pixbuf(picture.get());
    gchar* text = nullptr;
    gsize length = 0;
    const bool read = g_content_type_is_a(showing.type.c_str(), "text/plain") &&
                      g_file_get_contents(showing.path.c_str(), &text, &length, nullptr);
    const VXGText contents(text);
    if (read && length <= kLongestText && g_utf8_validate(text, static_cast<gssize>(length), nullptr)) {
        GtkWidget* view = gtk_text_view_new();
        gtk_text_view_set_editable(GTK_TEXT_VIEW(view), FALSE);
        gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_WORD_CHAR);
        gtk_text_view_set_left_margin(GTK_TEXT_VIEW(view), kTextMargin);
        gtk_text_view_set_right_margin(GTK_TEXT_VIEW(view), kTextMargin);
        gtk_text_view_set_top_margin(GTK_TEXT_VIEW(view), kTextMargin);
        gtk_text_view_set_bottom_margin(GTK_TEXT_VIEW(view), kTextMargin);
        gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), text, static_cast<gint>(length));
        GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
        gtk_container_add(GTK_CONTAINER(scrolled), view);
        return scrolled;
    }
    const DocObject<GIcon> icon(g_content_type_get_icon(showing.type.c_str()));
    GtkWidget* image = gtk_image_new_from_gicon(icon.get(), GTK_ICON_SIZE_DIALOG);
    gtk_image_set_pixel_size(GTK_IMAGE(image), kPreviewIcon);
    return image;
}

bool presentPreview(Showing& showing)
{
    GtkWidget* view = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    gtk_widget_set_size_request(view, kPreviewWidth, kPreviewHeight);
    GtkWidget* header = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    const VXGText name(g_path_get_basename(showing.path.c_str()));
    gtk_box_set_center_widget(GTK_BOX(header), gtk_label_new(name.get()));
    GtkWidget* done = gtk_button_new_with_label("Done");
    gtk_widget_set_name(done, "done");
    g_signal_connect(done, "clicked", G_CALLBACK(+[](GtkButton*, Showing* shown) {
                         shown->previewUp = false;
                         shown->endedOne();
                     }),
                     &showing);
    gtk_box_pack_end(GTK_BOX(header), done, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(view), header, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(view), previewContent(showing), TRUE, TRUE, 0);
    gtk_widget_show_all(view);
    showing.preview.reset(GTK_WIDGET(g_object_ref_sink(view)));
    if (VXInterfacePresentModalViewController(showing.preview.get(), true) != kVXErrorNone)
        return false;
    showing.previewUp = true;
    return true;
}

// The popover rectangle: four numbers, left, top, right and bottom, in the engine's coordinates; an empty text takes
// the target's rectangle, and one that is not four numbers gives the empty rectangle.
GdkRectangle popoverRect(const std::string& given)
{
    GdkRectangle rect{};
    VXViewRectOfTextOrTarget(given, rect);
    return rect;
}

void addApplications(GtkWidget* menu, Showing& showing, const std::vector<DocObject<GAppInfo>>& applications,
                     const char* prefix)
{
    for (const DocObject<GAppInfo>& application : applications) {
        const std::string label = prefix + std::string(g_app_info_get_name(application.get()));
        GtkWidget* item = gtk_menu_item_new_with_label(label.c_str());
        g_object_set_data_full(G_OBJECT(item), "application", g_object_ref(application.get()), g_object_unref);
        g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem* chosen, Showing* shown) {
                             DocLaunch(G_APP_INFO(g_object_get_data(G_OBJECT(chosen), "application")), shown->path);
                         }),
                         &showing);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    }
}

// The menu goes before its chosen item acts, so whether anything is still up is asked once the toolkit is idle.
void onMenuGone(GtkMenuShell*, Showing* showing)
{
    g_idle_add(
        +[](gpointer data) {
            auto* shown = static_cast<Showing*>(data);
            shown->menuUp = false;
            shown->endedOne();
            return G_SOURCE_REMOVE;
        },
        showing);
}

// The "open in" menu lists the applications alone; the options menu puts a preview first and names each application
// "Open in" it.
enum class Menu : bool { OpenIn, Options };

bool presentMenu(Showing& showing, const GdkRectangle& rect, Menu kind)
{
    const bool options = kind == Menu::Options;
    ZKExternalView engine{};
    if (VXInterfaceQueryView(&engine) != kVXErrorNone || !engine.container)
        return false;
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(engine.container));
    const std::vector<DocObject<GAppInfo>> applications = DocApplications(showing.type);
    if (!window || (!options && applications.empty()))
        return false;
    GtkWidget* menu = gtk_menu_new();
    if (options) {
        GtkWidget* preview = gtk_menu_item_new_with_label("Quick Look");
        g_signal_connect(preview, "activate", G_CALLBACK(+[](GtkMenuItem*, Showing* shown) { presentPreview(*shown); }),
                         &showing);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), preview);
    }
    addApplications(menu, showing, applications, options ? "Open in " : "");
    g_signal_connect(menu, "deactivate", G_CALLBACK(onMenuGone), &showing);
    gtk_widget_show_all(menu);
    gtk_menu_popup_at_rect(GTK_MENU(menu), window, &rect, GDK_GRAVITY_SOUTH_WEST, GDK_GRAVITY_NORTH_WEST,
                           VXOpeningClick(window).get());
    showing.menuUp = gtk_widget_get_visible(menu);
    return showing.menuUp;
}

// The wait is modal: no script runs until it ends, while the preview or the menu still answers the user.
std::unique_ptr<Showing> startShowing(const std::string& path)
{
    auto showing = std::make_unique<Showing>();
    showing->path = path;
    showing->type = DocContentType(path);
    VXWaitCreate(kVXWaitModal, &showing->wait);
    return showing;
}

void waitAndClose(Showing& showing)
{
    VXWaitRun(showing.wait);
    if (showing.preview)
        VXInterfaceDismissModalViewController(showing.preview.get(), true);
}

VXString tolvDocShowPreview(VXString pFilePath)
{
    ZKExternalView engine{};
    if (VXInterfaceQueryView(&engine) != kVXErrorNone)
        return stringOf(kPreviewNotShown);
    const std::unique_ptr<Showing> showing = startShowing(textOf(pFilePath));
    if (!presentPreview(*showing))
        return stringOf(kPreviewNotShown);
    waitAndClose(*showing);
    return stringOf(kPreviewShown);
}

VXString showMenu(VXString pFilePath, VXString pPopoverRect, Menu kind)
{
    const GdkRectangle rect = popoverRect(textOf(pPopoverRect));
    const std::unique_ptr<Showing> showing = startShowing(textOf(pFilePath));
    if (!presentMenu(*showing, rect, kind))
        return stringOf(kMenuNotShown);
    waitAndClose(*showing);
    return stringOf(kMenuShown);
}

VXString tolvDocShowOpenInMenu(VXString pFilePath, VXString pPopoverRect)
{
    return showMenu(pFilePath, pPopoverRect, Menu::OpenIn);
}

VXString tolvDocShowOptionsMenu(VXString pFilePath, VXString pPopoverRect)
{
    return showMenu(pFilePath, pPopoverRect, Menu::Options);
}

// Whether an application opens the file; as the menu does, only over a window.
bool tolvDocCanOpen(VXString pFilePath)
{
    ZKExternalView engine{};
    if (VXInterfaceQueryView(&engine) != kVXErrorNone)
        return false;
    return !DocApplications(DocContentType(textOf(pFilePath))).empty();
}

VXString tolvDocIconSizes(VXString pFilePath)
{
    std::string sizes;
    for (const int size : DocIconSizes(DocContentType(textOf(pFilePath))))
        sizes += (sizes.empty() ? "" : "\n") + std::to_string(size) + "," + std::to_string(size);
    return stringOf(sizes);
}

VXData tolvDocIcon(VXString pFilePath, VXString pIconSize)
{
    float width = 0;
    float height = 0;
    if (sscanf(textOf(pIconSize).c_str(), " %f , %f ", &width, &height) != 2) {
        VXExceptionRaise("icon size not in correct format");
        return {};
    }
    if (width != float(int(width)) || height != float(int(height)))
        return {};
    const std::string png = DocIconPNG(DocContentType(textOf(pFilePath)), int(width), int(height));
    if (png.empty())
        return {};
    return vx_values::dataOf(png);
}

constexpr VXParameter kPathParameters[] = {{"pFilePath"}};
constexpr VXParameter kMenuParameters[] = {{"pFilePath"}, VXOptional("pPopoverRect", "")};
constexpr VXParameter kIconParameters[] = {{"pFilePath"}, {"pIconSize"}};

constexpr ZKExternalHandler kZKExternalHandlers[] = {
    VXCommand<tolvDocShowPreview, kPathParameters>("tolvDocShowPreview"),
    VXCommand<tolvDocShowOpenInMenu, kMenuParameters>("tolvDocShowOpenInMenu"),
    VXCommand<tolvDocShowOptionsMenu, kMenuParameters>("tolvDocShowOptionsMenu"),
    VXFunction<tolvDocCanOpen, kPathParameters, VXThread::System>("tolvDocCanOpen"),
    VXFunction<tolvDocIconSizes, kPathParameters, VXThread::System>("tolvDocIconSizes"),
    VXFunction<tolvDocIcon, kIconParameters, VXThread::System>("tolvDocIcon"),
    VXHandlersEnd(),
};

} // namespace

VX_EXTERNAL("tolvDoc", kZKExternalHandlers, nullptr, nullptr)
