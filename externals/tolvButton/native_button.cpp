// A button of the toolkit's over the stack's window: its looks, its place, and the messages its touches send.
#include "externals/tolvButton/native_button.h"

#include "externals/support/vx_view_layer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

namespace {

// A type without an icon of its own gives null, and makeWidgets then leaves the image empty. An
// icon set there stays until refresh finds an image for the state and puts that in its place.
const char* iconOf(ButtonType type)
{
    switch (type) {
    case kButtonDetail:
        return "go-next-symbolic";
    case kButtonInfoLight:
    case kButtonInfoDark:
        return "dialog-information-symbolic";
    case kButtonContactAdd:
        return "list-add-symbolic";
    default:
        return nullptr;
    }
}

// The toolkit places widgets at whole points and takes no negative size.
int toolkitPosition(double position)
{
    // Halves round away from zero: 10.5 becomes 11 and -2.5 becomes -3.
    return int(std::lround(position));
}

int toolkitLength(double length)
{
    // Rounding comes first, then the floor: -4.2 becomes -4 and so 0.
    return std::max(0, toolkitPosition(length));
}

// The style sheet wants whole colour components but an alpha from 0 to 1, so only the alpha is
// scaled. Red 255, green 127.9, blue 0 and alpha 51 give "rgba(255,127,0,0.2)": the green loses
// its fraction and 51 / 255 is 0.2.
std::string css(const ButtonColor& color)
{
    constexpr float kMost = 255;
    char text[64];
    std::snprintf(text, sizeof text, "rgba(%d,%d,%d,%g)", int(color.red), int(color.green), int(color.blue),
                  double(color.alpha / kMost));
    return text;
}

} // namespace

ButtonManager::ButtonManager(std::string name, ButtonType type) : m_name(std::move(name))
{
    VXContextMe(&m_me);
    // Without a window to show in, as under -ui, the button keeps what is set and never shows.
    if (VXViewLayer())
        makeWidgets(type);
}

void ButtonManager::makeWidgets(ButtonType type)
{
    // A new widget has only a floating reference. Sinking it makes the manager an owner, so the
    // button outlives its removal from the layer in setVisible and can be put back.
    m_button.reset(GTK_WIDGET(g_object_ref_sink(gtk_button_new())));
    // The label and the image are plain pointers: the box owns them, and the button owns the box.
    // They hold only until the button is destroyed.
    m_label = gtk_label_new("");
    m_image = gtk_image_new();
    m_style.reset(gtk_css_provider_new());
    gtk_widget_set_name(m_button.get(), m_name.c_str());
    if (type == kButtonCustom || type == kButtonSystem)
        gtk_button_set_relief(GTK_BUTTON(m_button.get()), GTK_RELIEF_NONE);
    if (const char* icon = iconOf(type))
        gtk_image_set_from_icon_name(GTK_IMAGE(m_image), icon, GTK_ICON_SIZE_BUTTON);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_box_set_center_widget(GTK_BOX(box), m_label);
    gtk_box_pack_start(GTK_BOX(box), m_image, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(m_button.get()), box);
    // A provider added to a widget's style context reaches that widget alone, not its children.
    // The label therefore gets the same provider below, or the "label" rule of style would have no
    // effect.
    gtk_style_context_add_provider(gtk_widget_get_style_context(m_button.get()), GTK_STYLE_PROVIDER(m_style.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    gtk_style_context_add_provider(gtk_widget_get_style_context(m_label), GTK_STYLE_PROVIDER(m_style.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_signal_connect(m_button.get(), "button-press-event", G_CALLBACK(onPress), this);
    g_signal_connect(m_button.get(), "button-release-event", G_CALLBACK(onRelease), this);
    g_signal_connect(m_button.get(), "grab-broken-event", G_CALLBACK(onGrabBroken), this);
    g_signal_connect(m_button.get(), "draw", G_CALLBACK(onDraw), this);
    // This shows the box and its children but not the button itself, which setVisible shows when
    // it enters the layer.
    gtk_widget_show_all(box);
    refresh();
}

ButtonManager::~ButtonManager()
{
    // The handlers go first, because each holds a plain pointer to this manager and must not run
    // while it is taken apart. Then the button leaves its layer and is destroyed.
    if (m_button) {
        g_signal_handlers_disconnect_by_data(m_button.get(), this);
        setVisible(false);
        gtk_widget_destroy(m_button.get());
    }
    if (m_me)
        VXObjectRelease(m_me);
}

// Being visible means having a parent, so there is no separate flag to keep in step. Asking for
// what already holds does nothing, which keeps a button from being put into the layer twice.
void ButtonManager::setVisible(bool shown)
{
    if (!m_button.get() || shown == visible())
        return;
    if (!shown) {
        // The layer drops its reference here; the one in m_button keeps the widget alive for the
        // next showing.
        gtk_container_remove(GTK_CONTAINER(gtk_widget_get_parent(m_button.get())), m_button.get());
        return;
    }
    if (GtkWidget* layer = VXViewLayer()) {
        gtk_fixed_put(GTK_FIXED(layer), m_button.get(), toolkitPosition(frame.x), toolkitPosition(frame.y));
        gtk_widget_show(m_button.get());
    }
}

// The widget itself remembers its size, shown or not, but its position belongs to the layer. A
// hidden button therefore only stores the frame, and setVisible places it from there.
void ButtonManager::setFrame(const ButtonFrame& given)
{
    frame = given;
    if (!m_button)
        return;
    gtk_widget_set_size_request(m_button.get(), toolkitLength(frame.width), toolkitLength(frame.height));
    if (GtkWidget* layer = gtk_widget_get_parent(m_button.get()))
        gtk_fixed_move(GTK_FIXED(layer), m_button.get(), toolkitPosition(frame.x), toolkitPosition(frame.y));
}

// Disabled outranks pressed, so a button that is disabled while held down looks disabled.
ButtonState ButtonManager::currentState() const
{
    if (!enabled)
        return kButtonDisabled;
    return m_pressed ? kButtonHighlighted : kButtonNormal;
}

// What a state has not been given comes from the normal state.
const ButtonStateLooks& ButtonManager::looks(ButtonState state, bool (*has)(const ButtonStateLooks&)) const
{
    // Each caller asks about one attribute, so the looks can be mixed: a highlighted state with a
    // title but no colour shows its own title in the normal state's colour. The normal state may
    // lack the attribute too, so callers check the result again.
    return has(states[state]) ? states[state] : states[kButtonNormal];
}

std::string ButtonManager::style() const
{
    const ButtonState state = currentState();
    const ButtonStateLooks& titled = looks(state, [](const ButtonStateLooks& l) { return l.titleColor.has_value(); });
    // The theme's minimum size would otherwise win over a smaller frame, since a size request
    // cannot shrink a widget below its minimum.
    std::string text = "button { min-height: 0; min-width: 0; ";
    char number[160];
    // The insets are stored left, top, right, bottom, while a style sheet reads padding as top,
    // right, bottom, left. Insets of 1, 2, 3, 4 are written as "2px 3px 4px 1px".
    std::snprintf(number, sizeof number, "padding: %gpx %gpx %gpx %gpx; border-radius: %gpx; ",
                  double(contentInsets[1]), double(contentInsets[2]), double(contentInsets[3]),
                  double(contentInsets[0]), double(cornerRadius));
    text += number;
    // With neither a width nor a colour nothing is written and the theme's border stays. A colour
    // alone writes a border of 0px, and a width alone a black one.
    if (borderWidth > 0 || borderColor) {
        std::snprintf(number, sizeof number, "border: %gpx solid ", double(borderWidth));
        text += number + (borderColor ? css(*borderColor) : std::string("black")) + "; ";
    }
    if (backgroundColor)
        text += "background: " + css(*backgroundColor) + "; ";
    if (showsTouchWhenHighlighted && m_pressed)
        text += "box-shadow: inset 0 0 12px rgba(255,255,255,0.8); ";
    text += "} label { ";
    if (titled.titleColor)
        text += "color: " + css(*titled.titleColor) + "; ";
    else if (tint)
        text += "color: " + css(*tint) + "; ";
    return text + "}";
}

// The public fields are plain data, so a change to them shows only once this has run.
void ButtonManager::refresh()
{
    if (!m_button)
        return;
    const ButtonState state = currentState();
    const ButtonStateLooks& titled = looks(state, [](const ButtonStateLooks& l) { return l.title.has_value(); });
    gtk_label_set_text(GTK_LABEL(m_label), titled.title ? titled.title->c_str() : "");
    const ButtonStateLooks& pictured = looks(state, [](const ButtonStateLooks& l) { return l.image != nullptr; });
    if (pictured.image)
        gtk_image_set_from_pixbuf(GTK_IMAGE(m_image), pictured.image.get());
    gtk_widget_set_opacity(m_image, (state == kButtonDisabled && adjustsImageWhenDisabled) ||
                                            (state == kButtonHighlighted && adjustsImageWhenHighlighted)
                                        ? 0.5
                                        : 1.0);
    // The list is made anew each time, so that without a font an empty list clears the attributes
    // of an earlier one.
    PangoAttrList* attributes = pango_attr_list_new();
    if (font) {
        const ButtonFontDescription description(pango_font_description_from_string(font->c_str()));
        // The attribute copies the description, which may then be freed at the end of the block,
        // and the list takes over the attribute.
        pango_attr_list_insert(attributes, pango_attr_font_desc_new(description.get()));
    }
    gtk_label_set_attributes(GTK_LABEL(m_label), attributes);
    pango_attr_list_unref(attributes);
    gtk_css_provider_load_from_data(m_style.get(), style().c_str(), -1, nullptr);
    gtk_widget_set_sensitive(m_button.get(), enabled);
    // The background image is painted by onDraw, so the toolkit cannot tell by itself that it
    // changed.
    gtk_widget_queue_draw(m_button.get());
}

// The name goes as a string, in UTF-8, so that it comes back as the script gave it.
void ButtonManager::post(const char* message)
{
    if (!m_me)
        return;
    VXNativePool pool;
    VXObjectPost(m_me, message, "S", VXNativeAutorelease(VXNativeStringCreate(m_name.data(), m_name.size())));
}

gboolean ButtonManager::onPress(GtkWidget*, GdkEventButton* event, ButtonManager* manager)
{
    // The toolkit reports a double click with an extra event besides the two plain presses.
    // Letting only plain presses through counts each press once.
    if (event->button != GDK_BUTTON_PRIMARY || event->type != GDK_BUTTON_PRESS)
        return FALSE;
    // A press soon after the last one repeats it, as the second of a double click.
    int doubleClick = 0;
    g_object_get(gtk_widget_get_settings(manager->m_button.get()), "gtk-double-click-time", &doubleClick, nullptr);
    // An m_lastPress of 0 means no press to repeat. With a limit of 400 ms, presses at 1000, 1300
    // and 1500 make the second a repeat; it resets the time to 0, so the third starts afresh.
    const bool repeated = manager->m_lastPress && event->time - manager->m_lastPress <= guint32(doubleClick);
    manager->m_lastPress = repeated ? 0 : event->time;
    manager->m_pressed = true;
    manager->post("tolvButtonTouchDown");
    if (repeated)
        manager->post("tolvButtonTouchDownRepeat");
    manager->refresh();
    return FALSE;
}

gboolean ButtonManager::onRelease(GtkWidget* widget, GdkEventButton* event, ButtonManager* manager)
{
    // A release counts only after a press that is still open, so one that follows a broken grab
    // sends nothing.
    if (event->button != GDK_BUTTON_PRIMARY || !manager->m_pressed)
        return FALSE;
    manager->m_pressed = false;
    // The pointer stays with the button while held, so a release can lie beyond its edges. The far
    // edges are outside: at a width of 80, 79.5 is inside and 80 is not.
    const bool inside = event->x >= 0 && event->y >= 0 && event->x < gtk_widget_get_allocated_width(widget) &&
                        event->y < gtk_widget_get_allocated_height(widget);
    manager->post(inside ? "tolvButtonTouchUpInside" : "tolvButtonTouchUpOutside");
    manager->refresh();
    return FALSE;
}

// When something else takes the pointer, no release follows. The press is closed here instead, or
// the button would stay highlighted.
gboolean ButtonManager::onGrabBroken(GtkWidget*, GdkEvent*, ButtonManager* manager)
{
    if (manager->m_pressed) {
        manager->m_pressed = false;
        manager->post("tolvButtonTouchCancel");
        manager->refresh();
    }
    return FALSE;
}

// A background image fills the button under what the toolkit draws of it.
gboolean ButtonManager::onDraw(GtkWidget* widget, cairo_t* cairo, ButtonManager* manager)
{
    const ButtonStateLooks& backed =
        manager->looks(manager->currentState(), [](const ButtonStateLooks& l) { return l.background != nullptr; });
    GdkPixbuf* picture = backed.background.get();
    if (!picture)
        return FALSE;
    const int width = gdk_pixbuf_get_width(picture);
    const int height = gdk_pixbuf_get_height(picture);
    // The size divides below, so an empty picture must not get that far.
    if (width <= 0 || height <= 0)
        return FALSE;
    cairo_save(cairo);
    // The picture is stretched without keeping its proportions: one of 100 by 100 on a button of
    // 200 by 50 is scaled by 2 and 0.5. Saving and restoring keeps that scale from the toolkit's
    // own drawing, which follows on the same context because FALSE is returned.
    cairo_scale(cairo, double(gtk_widget_get_allocated_width(widget)) / width,
                double(gtk_widget_get_allocated_height(widget)) / height);
    gdk_cairo_set_source_pixbuf(cairo, picture, 0, 0);
    cairo_paint(cairo);
    cairo_restore(cairo);
    return FALSE;
}

namespace {

std::vector<std::string> fontNames()
{
    std::vector<std::string> names;
    PangoFontFamily** families = nullptr;
    int count = 0;
    pango_font_map_list_families(pango_cairo_font_map_get_default(), &families, &count);
    // Only the array is ours to free; the families in it belong to the font map. The same goes for
    // the faces below.
    const VXGMemory<PangoFontFamily*> ownedFamilies(families);
    for (int family = 0; family < count; ++family) {
        PangoFontFace** faces = nullptr;
        int faceCount = 0;
        pango_font_family_list_faces(families[family], &faces, &faceCount);
        const VXGMemory<PangoFontFace*> ownedFaces(faces);
        for (int face = 0; face < faceCount; ++face) {
            const ButtonFontDescription description(pango_font_face_describe(faces[face]));
            names.emplace_back(VXGText(pango_font_description_to_string(description.get())).get());
        }
    }
    // Sorting is needed twice: unique removes only neighbouring duplicates, and ButtonKnowsFont
    // searches the result by halves.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

} // namespace

std::string ButtonFontNames()
{
    std::string joined;
    for (const std::string& name : fontNames())
        joined += (joined.empty() ? "" : "\n") + name;
    return joined;
}

// The name must match a whole description exactly, case included. The list is built anew for each
// question.
bool ButtonKnowsFont(const std::string& name)
{
    const std::vector<std::string> names = fontNames();
    return std::binary_search(names.begin(), names.end(), name);
}
