// What the popup external's sheets, menu and activity sheet share: the rectangle they point at, the wait their
// answer breaks, and the popover they show in.
#pragma once

#include "externals/support/vx_glue.h"
#include "externals/support/vx_view_layer.h"

#include <gtk/gtk.h>

#include <string>
#include <vector>

inline constexpr char PopBadRect[] = "rect must be 4 numbers as left,top,right,bottom";
inline constexpr int PopMargin = 6;

// Pieces between every separator, kept exactly as they stand.
std::vector<std::string> PopSplit(const std::string& text, char separator);

// The toolkit's widget of the stack's window, which pop-ups are shown over; null without a window, as under -ui.
GtkWidget* PopContainer();

// One call's wait, which the toolkit's events reach; the first answer ends it, and one that comes before it runs is
// kept.
class PopWait {
public:
    PopWait();
    ~PopWait();
    PopWait(const PopWait&) = delete;
    PopWait& operator=(const PopWait&) = delete;

    bool made() const { return m_wait != nullptr; }
    void run();
    void answer();

private:
    VXWaitRef m_wait = nullptr;
};

// A menu item whose choosing sets the answer to its text, or to the one given.
GtkWidget* PopItem(const std::string& text, std::string& answer, const char* chosen = nullptr);
// Shows the menu below the rectangle over the container and waits until it goes, then takes it down, whether or not
// it could be shown; false when it could not.
bool PopShowMenu(GtkWidget* container, GtkWidget* menu, const GdkRectangle& rect, PopWait& wait);
// The black styles of a sheet: light text on a dark menu.
void PopSetDarkStyle(GtkWidget* menu);

VXString tolvPopActivity(VXString pText, VXString pImagePaths, VXString pURLs, VXString pRect);
