// A button of the toolkit's over the stack's window, addressed by a script's name for it: what the script set, and
// how that shows. The toolkit's buttons have no titles, colours or images per state, so the button keeps them and
// shows those of the state it is in.
#pragma once

#include "externals/support/vx_glue.h"
#include "externals/support/vx_gobject.h"
#include "externals/support/vx_pixbuf.h"

#include <gtk/gtk.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

// A font as the toolkit's text library describes it, for the caller to free.
using ButtonFontDescription = VXOwned<PangoFontDescription, pango_font_description_free>;

enum ButtonType : int32_t {
    kButtonCustom,
    kButtonSystem,
    kButtonDetail,
    kButtonInfoLight,
    kButtonInfoDark,
    kButtonContactAdd,
    kButtonRoundedRect
};
enum ButtonState : int32_t { kButtonNormal, kButtonHighlighted, kButtonDisabled, kButtonSelected, kButtonStates };

// Components as a script writes them, 0 to 255.
struct ButtonColor {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 255;
};

// Where the button stands, in points, as a script's rectangle gave it.
struct ButtonFrame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// Left, top, right and bottom.
using ButtonInsets = std::array<float, 4>;

using ButtonPixbuf = VXPixbuf;

struct ButtonStateLooks {
    std::optional<std::string> title;
    std::optional<ButtonColor> titleColor;
    ButtonPixbuf image;
    ButtonPixbuf background;
};

class ButtonManager {
public:
    ButtonManager(std::string name, ButtonType type);
    ~ButtonManager();
    ButtonManager(const ButtonManager&) = delete;
    ButtonManager& operator=(const ButtonManager&) = delete;

    const std::string& name() const { return m_name; }
    // Shows what was set for the state the button is in.
    void refresh();
    void setVisible(bool visible);
    bool visible() const { return m_button && gtk_widget_get_parent(m_button.get()) != nullptr; }
    void setFrame(const ButtonFrame& frame);
    // The looks of the state where it has what `has` asks for, else those of the normal state, as the button shows
    // them.
    const ButtonStateLooks& looks(ButtonState state, bool (*has)(const ButtonStateLooks&)) const;

    bool reversesTitleShadow = false;
    bool adjustsImageWhenHighlighted = true;
    bool adjustsImageWhenDisabled = true;
    bool showsTouchWhenHighlighted = false;
    bool enabled = true;
    std::optional<ButtonColor> tint;
    std::optional<ButtonColor> borderColor;
    std::optional<ButtonColor> backgroundColor;
    ButtonInsets contentInsets{};
    ButtonInsets titleInsets{};
    ButtonInsets imageInsets{};
    float borderWidth = 0;
    float cornerRadius = 0;
    std::optional<std::string> font; // A description of the toolkit's, with the size in points.
    std::array<ButtonStateLooks, kButtonStates> states;
    ButtonFrame frame;

private:
    void makeWidgets(ButtonType);
    ButtonState currentState() const;
    std::string style() const;
    void post(const char* message);

    static gboolean onPress(GtkWidget*, GdkEventButton*, ButtonManager*);
    static gboolean onRelease(GtkWidget*, GdkEventButton*, ButtonManager*);
    static gboolean onGrabBroken(GtkWidget*, GdkEvent*, ButtonManager*);
    static gboolean onDraw(GtkWidget*, cairo_t*, ButtonManager*);

    std::string m_name;
    VXObjectRef m_me = nullptr;
    VXGObject<GtkWidget> m_button;
    GtkWidget* m_label = nullptr;
    GtkWidget* m_image = nullptr;
    VXGObject<GtkCssProvider> m_style;
    bool m_pressed = false;
    guint32 m_lastPress = 0;
};

// The font names the toolkit knows, sorted, one a line.
std::string ButtonFontNames();
bool ButtonKnowsFont(const std::string& name);
