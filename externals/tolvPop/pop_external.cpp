// The popup external: an action sheet of buttons and a menu of items, each shown over the stack's window at a
// rectangle and answering the choice, and an activity sheet that offers text, images and links to what can be done
// with them. Each call returns once the user has chosen or dismissed what it showed. The desktop shows sheets as a
// large screen does: in a popover at the rectangle, with no cancel button, dismissed by a click outside or Escape.
#include "externals/support/vx_glue.h"
#include "externals/support/vx_gobject.h"
#include "externals/tolvPop/pop_shared.h"

#include <string>
#include <vector>

using vx_values::stringOf;
using vx_values::textOf;

namespace {

constexpr char kSheetCancelled[] = "Cancel";
constexpr char kMenuCancelled[] = "tolvPopMenu: cancel";
constexpr char kNoMenu[] = "could not show menu";
constexpr char kMenuShown[] = "menu is already shown";
constexpr char kMenuNotShown[] = "menu can't be shown";
constexpr size_t kMostMenuItems = 15;

enum : int32_t { kDefaultStyle, kBlackOpaqueStyle, kBlackTranslucentStyle };
constexpr VXEnumWord kStyles[] = {
    {"default", kDefaultStyle}, {"black opaque", kBlackOpaqueStyle}, {"black translucent", kBlackTranslucentStyle}};

// The title heads the sheet; the destructive button comes first, then the others in their order.
GtkWidget* sheetMenu(std::string& result, const std::string& title, const std::string& destructive,
                     const std::string& other, int32_t style)
{
    GtkWidget* menu = gtk_menu_new();
    gtk_widget_set_name(menu, "sheet");
    if (!title.empty()) {
        GtkWidget* heading = gtk_menu_item_new_with_label(title.c_str());
        gtk_widget_set_sensitive(heading, FALSE);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), heading);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
    }
    if (!destructive.empty()) {
        GtkWidget* item = PopItem(destructive, result);
        GtkWidget* label = gtk_bin_get_child(GTK_BIN(item));
        const VXGText markup(g_markup_printf_escaped("<span foreground=\"#C01C28\">%s</span>", destructive.c_str()));
        gtk_label_set_markup(GTK_LABEL(label), markup.get());
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    }
    if (!other.empty()) {
        for (const std::string& piece : PopSplit(other, ','))
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), PopItem(piece, result));
        if (style != kDefaultStyle)
            PopSetDarkStyle(menu);
    }
    return menu;
}

VXString tolvPopSheet(VXString pTitle, VXString, VXString pDestructive, VXString pOther, VXEnum<kStyles> pStyle,
                      VXString pPopoverRect)
{
    GdkRectangle rect{};
    if (!VXViewRectOfTextOrTarget(textOf(pPopoverRect), rect)) {
        VXExceptionRaise(PopBadRect);
        return {};
    }
    // A large screen shows no cancel button: leaving the sheet without a choice cancels it.
    std::string result = kSheetCancelled;
    PopWait wait;
    GtkWidget* container = PopContainer();
    if (container && wait.made())
        PopShowMenu(container, sheetMenu(result, textOf(pTitle), textOf(pDestructive), textOf(pOther), pStyle.value),
                    rect, wait);
    return stringOf(result);
}

// Whether a menu of this external's is up: only one shows at a time.
bool gMenuShown = false;

// Only the first items are shown.
GtkWidget* menuOf(const std::string& buttons, std::string& result)
{
    const std::vector<std::string> pieces = PopSplit(buttons, ',');
    GtkWidget* menu = gtk_menu_new();
    gtk_widget_set_name(menu, "menu");
    for (size_t index = 0; index < pieces.size() && index < kMostMenuItems; ++index)
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), PopItem(pieces[index], result));
    return menu;
}

VXString tolvPopMenu(VXString pButtons, VXString pRect)
{
    GdkRectangle rect{};
    if (!VXViewRectOfTextOrTarget(textOf(pRect), rect)) {
        VXExceptionRaise(PopBadRect);
        return {};
    }
    const std::string buttons = textOf(pButtons);
    if (buttons.empty()) {
        VXExceptionRaise(kNoMenu);
        return {};
    }
    if (gMenuShown) {
        VXExceptionRaise(kMenuShown);
        return {};
    }
    std::string result = kMenuCancelled;
    PopWait wait;
    GtkWidget* container = PopContainer();
    gMenuShown = true;
    const bool shown = container && wait.made() && PopShowMenu(container, menuOf(buttons, result), rect, wait);
    gMenuShown = false;
    if (!shown) {
        VXExceptionRaise(kMenuNotShown);
        return {};
    }
    return stringOf(result);
}

constexpr VXParameter kSheetParameters[] = {VXOptional("pTitle", ""),        VXOptional("pCancel", ""),
                                            VXOptional("pDestructive", ""),  VXOptional("pOther", ""),
                                            VXOptional("pStyle", "default"), VXOptional("pPopoverRect", "")};
constexpr VXParameter kMenuParameters[] = {{"pButtons"}, VXOptional("pRect", "")};
constexpr VXParameter kActivityParameters[] = {VXOptional("pText", ""), VXOptional("pImagePaths", ""),
                                               VXOptional("pURLs", ""), VXOptional("pRect", "")};

constexpr ZKExternalHandler kZKExternalHandlers[] = {
    VXFunction<tolvPopSheet, kSheetParameters>("tolvPopSheet"),
    VXFunction<tolvPopMenu, kMenuParameters>("tolvPopMenu"),
    VXCommand<tolvPopActivity, kActivityParameters>("tolvPopActivity"),
    VXHandlersEnd(),
};

} // namespace

VX_EXTERNAL("tolvPop", kZKExternalHandlers, nullptr, nullptr)
