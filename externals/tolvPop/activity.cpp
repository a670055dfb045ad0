// The popup external's activity sheet: text, then images read from files, then links, offered to what the desktop
// can do with them. Here that is copying them to the clipboard: the text and the links as lines of text, or, when
// there is neither, the first image.
#include "externals/support/vx_percent.h"
#include "externals/support/vx_pixbuf.h"
#include "externals/tolvPop/pop_shared.h"

#include <algorithm>
#include <memory>
#include <string_view>

using vx_values::stringOf;
using vx_values::textOf;

namespace {

constexpr char kActivityCancelled[] = "tolvPopActivity: cancel";
constexpr char kNoData[] = "no data for the activity to handle";
constexpr char kCopyActivity[] = "copyToPasteboard";

using Pixbuf = VXPixbuf;

// The items of one call, and the activity that was finished with them.
struct Activity {
    std::string text;
    std::vector<Pixbuf> images;
    std::vector<std::string> links;
    PopWait wait;
    std::string result = kActivityCancelled;

    bool empty() const { return text.empty() && images.empty() && links.empty(); }
};

std::vector<std::string> lines(const std::string& text)
{
    return text.empty() ? std::vector<std::string>() : PopSplit(text, '\n');
}

// A line is a link as a platform's URL string reads one: a reference, absolute or relative, made only of RFC 3986's
// characters, each "%" followed by two hexadecimal digits, and with at most one "#". A blank or a letter outside
// ASCII makes no link.
bool isLink(std::string_view line)
{
    constexpr std::string_view kReserved = ":/?#[]@!$&'()*+,;=";
    constexpr size_t kEscapeLength = 3;
    if (line.empty() || std::count(line.begin(), line.end(), '#') > 1)
        return false;
    for (size_t at = 0; at < line.size(); ++at) {
        const auto byte = static_cast<unsigned char>(line[at]);
        if (byte == '%') {
            if (at + kEscapeLength > line.size() || VXHexDigitValue(line[at + 1]) < 0 ||
                VXHexDigitValue(line[at + 2]) < 0)
                return false;
            at += kEscapeLength - 1;
        } else if (!VXIsUnreserved(byte) && kReserved.find(char(byte)) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

void readItems(Activity& activity, const std::string& text, const std::string& paths, const std::string& urls)
{
    activity.text = text;
    for (const std::string& path : lines(paths)) {
        if (GdkPixbuf* image = path.empty() ? nullptr : gdk_pixbuf_new_from_file(path.c_str(), nullptr))
            activity.images.emplace_back(image);
    }
    for (const std::string& link : lines(urls)) {
        if (isLink(link))
            activity.links.push_back(link);
    }
}

void copyItems(const Activity& activity)
{
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    std::string text = activity.text;
    for (const std::string& link : activity.links)
        text += (text.empty() ? "" : "\n") + link;
    if (!text.empty())
        gtk_clipboard_set_text(clipboard, text.c_str(), int(text.size()));
    else
        gtk_clipboard_set_image(clipboard, activity.images.front().get());
    gtk_clipboard_store(clipboard);
}

// The menu of what can be done with the items; choosing an activity does it before the menu's going ends the call.
GtkWidget* activityMenu(Activity& activity)
{
    GtkWidget* menu = gtk_menu_new();
    gtk_widget_set_name(menu, "activity");
    GtkWidget* copy = PopItem("Copy", activity.result, kCopyActivity);
    g_signal_connect(copy, "activate", G_CALLBACK(+[](GtkMenuItem*, Activity* shown) { copyItems(*shown); }),
                     &activity);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), copy);
    return menu;
}

} // namespace

VXString tolvPopActivity(VXString pText, VXString pImagePaths, VXString pURLs, VXString pRect)
{
    Activity activity;
    GdkRectangle rect{};
    if (!VXViewRectOfTextOrTarget(textOf(pRect), rect)) {
        VXExceptionRaise(PopBadRect);
        return {};
    }
    readItems(activity, textOf(pText), textOf(pImagePaths), textOf(pURLs));
    if (activity.empty()) {
        VXExceptionRaise(kNoData);
        return {};
    }
    GtkWidget* container = PopContainer();
    if (container && activity.wait.made())
        PopShowMenu(container, activityMenu(activity), rect, activity.wait);
    return stringOf(activity.result);
}
