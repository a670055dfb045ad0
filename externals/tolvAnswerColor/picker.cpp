// The colour picker's view: fields at the top, the hue and saturation field in the middle, the brightness bar and the
// toolbar at the bottom. It opens at a phone's size and, when its window is made larger, the labels and fields keep
// their places while the swatch, the field, the bar and the toolbar stretch with the width, the field also grows with
// the height, and the bar and the toolbar keep their distance from the bottom edge. Clicks and drags stand for
// touches.
#include "externals/tolvAnswerColor/picker.h"

#include <algorithm>
#include <cmath>

namespace {

// The size it opens at, and the least it can be.
constexpr int kWidth = 360;
constexpr int kHeight = 560;
// Counted in the height of the view but not in that of the layout, so at the opening size the
// layout has 560 - 50 = 510 rows.
constexpr int kToolbarHeight = 50;
constexpr double kBackgroundWhite = 0.9;
constexpr double kSwatchRadius = 5;
constexpr double kCrosshairRadius = 8;
constexpr double kSliderWidth = 12;
constexpr double kSliderOverhang = 4;
// Between two neighbouring stops only one channel changes, and it changes evenly, so a linear
// gradient over these six steps shows the true hues.
constexpr int kHueStops = 6;
constexpr int kNumericLength = 3;
constexpr int kHexLength = 6;
constexpr int kMostDegrees = 360;
constexpr int kMostPercent = 100;
constexpr int kMostChannel = 255;

void roundedRectangle(cairo_t* cairo, double x, double y, double width, double height, double radius)
{
    // Keeps a line from being drawn from an earlier current point to the first arc. Cairo itself
    // joins each arc to the one before with a straight line, which makes the sides.
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, x + width - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cairo, x + width - radius, y + height - radius, radius, 0, M_PI / 2);
    cairo_arc(cairo, x + radius, y + height - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cairo, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cairo);
}

void setSource(cairo_t* cairo, const PickerColor& color)
{
    cairo_set_source_rgb(cairo, color.red, color.green, color.blue);
}

// Hue rising from left to right, saturation falling from top to bottom, at full brightness.
void drawHueSaturation(cairo_t* cairo, double x, double y, double width, double height)
{
    cairo_pattern_t* hues = cairo_pattern_create_linear(x, 0, x + width, 0);
    // Seven stops bound the six steps. The last takes 6 % 6 = 0, so the right edge is the same red
    // as the left.
    for (int stop = 0; stop <= kHueStops; ++stop) {
        const PickerColor color = colorFromHSV(float(stop % kHueStops) / kHueStops, 1, 1);
        cairo_pattern_add_color_stop_rgb(hues, double(stop) / kHueStops, color.red, color.green, color.blue);
    }
    cairo_rectangle(cairo, x, y, width, height);
    cairo_set_source(cairo, hues);
    cairo_fill(cairo);
    cairo_pattern_destroy(hues);
    // White laid over the hues, clear at the top and solid at the bottom, does the work of
    // lowering the saturation. Halfway down, red becomes 1, 0.5, 0.5, just what colorFromHSV gives
    // for a saturation of 0.5.
    cairo_pattern_t* whites = cairo_pattern_create_linear(0, y, 0, y + height);
    cairo_pattern_add_color_stop_rgba(whites, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(whites, 1, 1, 1, 1, 1);
    cairo_rectangle(cairo, x, y, width, height);
    cairo_set_source(cairo, whites);
    cairo_fill(cairo);
    cairo_pattern_destroy(whites);
}

} // namespace

// Builds no widget; the colour waits here until the first call of view has the fields made and
// filled.
ColorPickerController::ColorPickerController(const PickerColor& color, const std::string& title)
    : m_selectedColor(color), m_title(title)
{}

ColorPickerController::~ColorPickerController() = default;

// Builds the widgets on the first call and gives the same root on later ones. The picker keeps its
// own reference, so the caller borrows the pointer.
GtkWidget* ColorPickerController::view()
{
    if (!m_root)
        loadView();
    return m_root.get();
}

// The toolbar takes the last rows of the root view; the layout above it holds everything else.
double ColorPickerController::width() const
{
    // Until the layout has been given a larger size, the opening width counts, so the frames never
    // shrink below it.
    return std::max(gtk_widget_get_allocated_width(m_layout), kWidth);
}

double ColorPickerController::height() const
{
    // Adds the toolbar back, as the frames are measured from the bottom of the whole view: 510 +
    // 50 = 560 at the opening size.
    return std::max(gtk_widget_get_allocated_height(m_layout) + kToolbarHeight, kHeight);
}

// At the opening size this is 340 by 330 and ends at row 453, ten above the bar. Drawing and hit
// testing both ask for it anew, so they stay in step when the window is resized.
ColorPickerController::Rect ColorPickerController::containerFrame() const
{
    constexpr double kTop = 123;
    constexpr double kBelow = 230;
    return {10, kTop, width() - 20, height() - kBelow};
}

// At the opening size it runs from row 463 to row 500, ten above the toolbar.
ColorPickerController::Rect ColorPickerController::barFrame() const
{
    constexpr double kFromBottom = 97;
    constexpr double kBarHeight = 37;
    return {10, height() - kFromBottom, width() - 20, kBarHeight};
}

// A black bar with light text, and fields narrow enough for their three digits.
constexpr char kStyle[] = "toolbar { background: black; } button { color: white; } "
                          "entry { padding: 0 2px; min-width: 0; border: 1px solid #808080; border-radius: 0; "
                          "background: white; }";

// The order matters: the style must exist before the fields and toolbar that use it, the layout
// before the labels and fields put into it, and all seven fields before setColorValues writes to
// them. The signal handlers hold a bare pointer to this picker, so it must neither move nor go
// away while the widgets can still send signals.
void ColorPickerController::loadView()
{
    m_style.reset(gtk_css_provider_new());
    gtk_css_provider_load_from_data(m_style.get(), kStyle, -1, nullptr);
    // A new widget has only a floating reference. Sinking it makes the picker an owner, so the
    // view outlives being taken out of a window.
    m_root.reset(GTK_WIDGET(g_object_ref_sink(gtk_event_box_new())));
    gtk_widget_set_name(m_root.get(), "color picker");
    // It holds the focus while no field is being edited, so that none is edited before it is clicked.
    gtk_widget_set_can_focus(m_root.get(), TRUE);
    // Motion is asked for only while a button is held, so plain pointer movement brings no events.
    gtk_widget_add_events(m_root.get(), GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_BUTTON_MOTION_MASK);
    g_signal_connect(m_root.get(), "button-press-event", G_CALLBACK(onPress), this);
    g_signal_connect(m_root.get(), "motion-notify-event", G_CALLBACK(onMotion), this);
    g_signal_connect(m_root.get(), "button-release-event", G_CALLBACK(onRelease), this);
    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(m_root.get()), column);
    m_layout = gtk_fixed_new();
    gtk_widget_set_size_request(m_layout, kWidth, kHeight - kToolbarHeight);
    // Runs before the layout draws its children, so the background lies under the labels and
    // fields; the marks are connected to run after them.
    g_signal_connect(m_layout, "draw", G_CALLBACK(onDraw), this);
    g_signal_connect_after(m_layout, "draw", G_CALLBACK(onDrawMarks), this);
    // The layout takes all extra height, while the toolbar, packed without expanding, keeps its
    // own.
    gtk_box_pack_start(GTK_BOX(column), m_layout, TRUE, TRUE, 0);
    constexpr int kFirstRow = 10;
    constexpr int kSecondRow = 46;
    constexpr int kThirdRow = 82;
    // Half the difference between a field's 31 rows and a label's 21, which centres the label on
    // its field.
    constexpr int kRowStep = 5;
    addLabel("HSV", kFirstRow + kRowStep);
    makeField(Field::Hue, 50, kFirstRow, 35);
    makeField(Field::Saturation, 90, kFirstRow, 35);
    makeField(Field::Brightness, 130, kFirstRow, 35);
    addLabel("RGB", kSecondRow + kRowStep);
    makeField(Field::Red, 50, kSecondRow, 35);
    makeField(Field::Green, 90, kSecondRow, 35);
    makeField(Field::Blue, 130, kSecondRow, 35);
    addLabel("Hex", kThirdRow + kRowStep);
    makeField(Field::Hex, 50, kThirdRow, 75);
    gtk_box_pack_start(GTK_BOX(column), makeToolbar(), FALSE, FALSE, 0);
    setColorValues();
    gtk_widget_show_all(m_root.get());
}

void ColorPickerController::addLabel(const char* text, int y)
{
    constexpr int kLabelWidth = 35;
    constexpr int kLabelHeight = 21;
    GtkWidget* label = gtk_label_new(text);
    gtk_label_set_xalign(GTK_LABEL(label), 1);
    gtk_widget_set_size_request(label, kLabelWidth, kLabelHeight);
    gtk_fixed_put(GTK_FIXED(m_layout), label, 10, y);
}

GtkWidget* ColorPickerController::makeField(Field field, int x, int y, int width)
{
    constexpr int kFieldHeight = 31;
    GtkWidget* entry = gtk_entry_new();
    // Indexed by the field's number, as m_fields is, so the order has to follow that of the
    // enumeration.
    static constexpr const char* kNames[] = {"hue", "saturation", "brightness", "red", "green", "blue", "hex"};
    gtk_widget_set_name(entry, kNames[size_t(field)]);
    gtk_entry_set_alignment(GTK_ENTRY(entry), 0.5f);
    // An entry asks by default for room for many characters; one character lets the requested
    // width decide.
    gtk_entry_set_width_chars(GTK_ENTRY(entry), 1);
    gtk_widget_set_size_request(entry, width, kFieldHeight);
    gtk_entry_set_input_purpose(GTK_ENTRY(entry),
                                field == Field::Hex ? GTK_INPUT_PURPOSE_FREE_FORM : GTK_INPUT_PURPOSE_DIGITS);
    if (field == Field::Hex)
        gtk_entry_set_input_hints(GTK_ENTRY(entry), GTK_INPUT_HINT_UPPERCASE_CHARS);
    // GTK sends these two signals before the text changes, which is what lets the handlers refuse
    // an edit.
    g_signal_connect(entry, "insert-text", G_CALLBACK(onInsert), this);
    g_signal_connect(entry, "delete-text", G_CALLBACK(onDelete), this);
    g_signal_connect(entry, "focus-in-event", G_CALLBACK(onFocusIn), this);
    g_signal_connect(entry, "focus-out-event", G_CALLBACK(onFocusOut), this);
    g_signal_connect(entry, "activate", G_CALLBACK(onActivate), this);
    gtk_style_context_add_provider(gtk_widget_get_style_context(entry), GTK_STYLE_PROVIDER(m_style.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    gtk_fixed_put(GTK_FIXED(m_layout), entry, x, y);
    m_fields[size_t(field)] = entry;
    return entry;
}

GtkWidget* ColorPickerController::makeToolbar()
{
    GtkWidget* toolbar = gtk_toolbar_new();
    gtk_widget_set_name(toolbar, "toolbar");
    gtk_widget_set_size_request(toolbar, -1, kToolbarHeight);
    gtk_toolbar_set_style(GTK_TOOLBAR(toolbar), GTK_TOOLBAR_TEXT);
    GtkToolItem* cancel = gtk_tool_button_new(nullptr, "Cancel");
    // The swapped connection passes the picker as the first argument, and the plus turns the
    // lambda into the plain function pointer that the macro can cast. A delegate without this
    // callback is passed over.
    g_signal_connect_swapped(cancel, "clicked", G_CALLBACK(+[](ColorPickerController* picker) {
                                 if (picker->m_delegate.cancelled)
                                     picker->m_delegate.cancelled(*picker);
                             }),
                             this);
    // An invisible space that expands, pushing Save to the right end.
    GtkToolItem* space = gtk_separator_tool_item_new();
    gtk_separator_tool_item_set_draw(GTK_SEPARATOR_TOOL_ITEM(space), FALSE);
    gtk_tool_item_set_expand(space, TRUE);
    GtkToolItem* save = gtk_tool_button_new(nullptr, "Save");
    g_signal_connect_swapped(save, "clicked", G_CALLBACK(+[](ColorPickerController* picker) {
                                 if (picker->m_delegate.saved)
                                     picker->m_delegate.saved(*picker);
                             }),
                             this);
    gtk_toolbar_insert(GTK_TOOLBAR(toolbar), cancel, -1);
    gtk_toolbar_insert(GTK_TOOLBAR(toolbar), space, -1);
    gtk_toolbar_insert(GTK_TOOLBAR(toolbar), save, -1);
    gtk_style_context_add_provider(gtk_widget_get_style_context(toolbar), GTK_STYLE_PROVIDER(m_style.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // A provider added to one widget's style context does not reach its children, so the button
    // inside each tool item needs it as well to get its white text.
    for (GtkToolItem* item : {cancel, save})
        gtk_style_context_add_provider(gtk_widget_get_style_context(gtk_bin_get_child(GTK_BIN(item))),
                                       GTK_STYLE_PROVIDER(m_style.get()), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    return toolbar;
}

// Clicks, drags and finished edits all set the colour through here, which keeps fields, marks and
// swatch together. Before the view is built it only stores the colour, and loadView shows it
// later.
void ColorPickerController::setSelectedColor(const PickerColor& color)
{
    m_selectedColor = color;
    setColorValues();
}

void ColorPickerController::setFieldText(Field field, const std::string& text)
{
    // Setting an entry's text sends the same insert and delete signals as typing. The flag makes
    // onInsert and onDelete let them through unjudged.
    m_setting = true;
    gtk_entry_set_text(GTK_ENTRY(m_fields[size_t(field)]), text.c_str());
    m_setting = false;
}

void ColorPickerController::setColorValues()
{
    if (!m_layout)
        return;
    const PickerRGBColor rgb = rgbColorFromColor(m_selectedColor);
    setFieldText(Field::Red, std::to_string(rgb.redValue));
    setFieldText(Field::Green, std::to_string(rgb.greenValue));
    setFieldText(Field::Blue, std::to_string(rgb.blueValue));
    setFieldText(Field::Hex, hexValueFromRgbColor(rgb));
    // The marks, the field's shade and the next drag all work from this rounded copy, not from
    // m_selectedColor. Red 0.5, green 0.25, blue 0 gives 30 degrees, 100 and 50 percent.
    m_hsvColor = hsvColorFromRgbColor(rgb);
    setFieldText(Field::Hue, std::to_string(m_hsvColor.hueValue));
    setFieldText(Field::Saturation, std::to_string(m_hsvColor.saturationValue));
    setFieldText(Field::Brightness, std::to_string(m_hsvColor.brightnessValue));
    // The same hue and saturation at full brightness, the left end of the bar: for the colour
    // above it is 1, 0.5, 0.
    m_barStart = colorFromHSV(m_hsvColor.hue, m_hsvColor.saturation, 1);
    gtk_widget_queue_draw(m_layout);
}

// The marks are drawn where the colour puts them, so placing them is drawing again.
void ColorPickerController::moveSelectors()
{
    if (m_layout)
        gtk_widget_queue_draw(m_layout);
}

// To be called once the view is in its window: without one there is no title to set and no focus
// to take. The focus goes to the root so that the picker does not open with a field being edited.
void ColorPickerController::viewDidAppear()
{
    if (GtkWidget* top = m_root ? gtk_widget_get_toplevel(m_root.get()) : nullptr; top && GTK_IS_WINDOW(top)) {
        gtk_window_set_title(GTK_WINDOW(top), m_title.c_str());
        gtk_widget_grab_focus(m_root.get());
    }
    moveSelectors();
}

void ColorPickerController::draw(cairo_t* cairo)
{
    cairo_set_source_rgb(cairo, kBackgroundWhite, kBackgroundWhite, kBackgroundWhite);
    cairo_paint(cairo);
    constexpr double kSwatchX = 175;
    constexpr double kSwatchY = 10;
    constexpr double kSwatchHeight = 103;
    // 175 columns to the left and 10 to the right are left free, so the swatch is 175 wide at the
    // opening size.
    roundedRectangle(cairo, kSwatchX, kSwatchY, width() - 185, kSwatchHeight, kSwatchRadius);
    setSource(cairo, m_selectedColor);
    cairo_fill(cairo);
    const Rect field = containerFrame();
    // Black goes underneath so that the fading below darkens the field instead of letting the grey
    // background through.
    cairo_rectangle(cairo, field.x, field.y, field.width, field.height);
    cairo_set_source_rgb(cairo, 0, 0, 0);
    cairo_fill(cairo);
    // The hues and the white over them are first joined in a group and then faded as one picture.
    // Fading each layer by itself would mix them wrongly. At brightness 0.5, pure red over black
    // becomes 0.5, 0, 0.
    cairo_push_group(cairo);
    drawHueSaturation(cairo, field.x, field.y, field.width, field.height);
    cairo_pop_group_to_source(cairo);
    cairo_paint_with_alpha(cairo, m_hsvColor.brightness);
    const Rect bar = barFrame();
    cairo_pattern_t* shades = cairo_pattern_create_linear(bar.x, 0, bar.x + bar.width, 0);
    cairo_pattern_add_color_stop_rgb(shades, 0, m_barStart.red, m_barStart.green, m_barStart.blue);
    cairo_pattern_add_color_stop_rgb(shades, 1, 0, 0, 0);
    cairo_rectangle(cairo, bar.x, bar.y, bar.width, bar.height);
    cairo_set_source(cairo, shades);
    cairo_fill(cairo);
    cairo_pattern_destroy(shades);
}

// The crosshair is clipped to the field it lies in; the slider mark stands over its bar.
void ColorPickerController::drawMarks(cairo_t* cairo)
{
    const Rect field = containerFrame();
    // The clip must end before the slider mark is drawn, as that lies outside the field and would
    // not show.
    cairo_save(cairo);
    cairo_rectangle(cairo, field.x, field.y, field.width, field.height);
    cairo_clip(cairo);
    // The reverse of evaluateTouchForHueSaturation: at the opening size, a hue of 180 degrees lies
    // at 10 + 0.5 * 340 = 180, and full saturation lies on the top edge.
    const double cx = field.x + m_hsvColor.hue * field.width;
    const double cy = field.y + (1 - m_hsvColor.saturation) * field.height;
    cairo_set_line_width(cairo, 2);
    cairo_arc(cairo, cx, cy, kCrosshairRadius, 0, 2 * M_PI);
    cairo_set_source_rgb(cairo, 0, 0, 0);
    cairo_stroke(cairo);
    // A white ring inside the black one keeps the crosshair visible on both light and dark
    // colours.
    cairo_arc(cairo, cx, cy, kCrosshairRadius - 2, 0, 2 * M_PI);
    cairo_set_source_rgb(cairo, 1, 1, 1);
    cairo_stroke(cairo);
    cairo_restore(cairo);
    const Rect bar = barFrame();
    // Full brightness is at the left end, so 75 percent lies at 10 + 0.25 * 340 = 95.
    const double sx = bar.x + (1 - m_hsvColor.brightness) * bar.width;
    const double height = bar.height + 2 * kSliderOverhang;
    cairo_rectangle(cairo, sx - kSliderWidth / 2, bar.y - kSliderOverhang, kSliderWidth, height);
    cairo_set_source_rgb(cairo, 1, 1, 1);
    // Keeps the path, so that the outline below needs no second rectangle.
    cairo_fill_preserve(cairo);
    cairo_set_source_rgb(cairo, 0, 0, 0);
    cairo_set_line_width(cairo, 1);
    cairo_stroke(cairo);
}

// Turns a point into hue and saturation and keeps the brightness. At the opening size, the point
// 95, 288 gives a hue of 85 / 340 = 0.25 and a saturation of 165 / 330 = 0.5. The clamps matter
// for drags that leave the field: the mark then stays on the edge.
void ColorPickerController::evaluateTouchForHueSaturation(double x, double y)
{
    const Rect field = containerFrame();
    const float hue = std::clamp(float((x - field.x) / field.width), 0.0f, 1.0f);
    const float saturation = std::clamp(float((field.height - (y - field.y)) / field.height), 0.0f, 1.0f);
    setSelectedColor(colorFromHSV(hue, saturation, m_hsvColor.brightness));
}

// Only the column counts, so a drag may wander above or below the bar. Column 95 gives 255 / 340 =
// 0.75.
void ColorPickerController::evaluateTouchForBrightness(double x, double)
{
    const Rect bar = barFrame();
    const float brightness = std::clamp(float((bar.width - (x - bar.x)) / bar.width), 0.0f, 1.0f);
    setSelectedColor(colorFromHSV(m_hsvColor.hue, m_hsvColor.saturation, brightness));
}

void ColorPickerController::touchBegan(double x, double y)
{
    // This click only ends the edit: moving the focus makes onFocusOut call didEndEditing, which
    // takes over the typed value. No mark is picked up, so it takes another click to choose a
    // colour.
    if (m_entryField) {
        // A click in the field being edited reaches the field itself; any other ends the editing.
        gtk_widget_grab_focus(m_root.get());
        return;
    }
    if (containerFrame().contains(x, y)) {
        // Remembers which mark is held, so that a drag goes on moving it after the pointer has
        // left its frame.
        m_movingView = Mark::Crosshair;
        evaluateTouchForHueSaturation(x, y);
    } else if (barFrame().contains(x, y)) {
        m_movingView = Mark::Slider;
        evaluateTouchForBrightness(x, y);
    }
    moveSelectors();
}

void ColorPickerController::touchMoved(double x, double y)
{
    if (m_movingView == Mark::Crosshair)
        evaluateTouchForHueSaturation(x, y);
    else if (m_movingView == Mark::Slider)
        evaluateTouchForBrightness(x, y);
    else
        return;
    moveSelectors();
}

void ColorPickerController::touchEnded(double x, double y)
{
    // The place of release counts as a last move, so it must be applied before the mark is let go.
    touchMoved(x, y);
    m_movingView = Mark::None;
}

// Judges the whole text as it would stand after the edit, not just the piece typed. Unfinished
// input has to pass, so a short or empty hexadecimal text is allowed here and settled in
// didEndEditing.
bool ColorPickerController::shouldChange(Field field, const std::string& text) const
{
    if (field == Field::Hex)
        return text.size() <= size_t(kHexLength) && stringIsValid(text, kPickerHexadecimalCharacters);
    // Checked before the conversion, so at most three characters reach atoi and the number cannot
    // overflow.
    if (text.size() > size_t(kNumericLength))
        return false;
    const int value = std::atoi(text.c_str());
    const int most = field == Field::Hue                                        ? kMostDegrees
                     : field == Field::Saturation || field == Field::Brightness ? kMostPercent
                                                                                : kMostChannel;
    // For the hue "360" passes and "361" does not. The digit check also catches what the limit
    // lets by, such as "-5" or letters, which atoi reads as 0.
    return value <= most && stringIsValid(text, kPickerDecimalCharacters);
}

int ColorPickerController::fieldValue(Field field) const
{
    return std::atoi(gtk_entry_get_text(GTK_ENTRY(m_fields[size_t(field)])));
}

// Makes the finished text the colour. Every branch ends in setSelectedColor, which rewrites all
// the fields, so they agree again whatever was typed.
void ColorPickerController::didEndEditing(Field field)
{
    const std::string text = gtk_entry_get_text(GTK_ENTRY(m_fields[size_t(field)]));
    if (text.empty()) {
        // Setting the colour to itself puts the old number back into the emptied field.
        setSelectedColor(m_selectedColor);
    } else if (field == Field::Hex) {
        // Fewer than six digits, such as "FF80", bring back the colour as it was.
        setSelectedColor(isValidHexValue(text) ? colorFromHexValue(text) : m_selectedColor);
        moveSelectors();
    } else if (field == Field::Red || field == Field::Green || field == Field::Blue) {
        // All three fields are read, since the two not edited show the current colour. They hold
        // whole channels, so a channel of 0.5, shown as 127, becomes 127 / 255.
        setSelectedColor({float(fieldValue(Field::Red)) / kMostChannel, float(fieldValue(Field::Green)) / kMostChannel,
                          float(fieldValue(Field::Blue)) / kMostChannel});
        moveSelectors();
    } else {
        setSelectedColor(colorFromHSV(float(fieldValue(Field::Hue)) / kMostDegrees,
                                      float(fieldValue(Field::Saturation)) / kMostPercent,
                                      float(fieldValue(Field::Brightness)) / kMostPercent));
        moveSelectors();
    }
    // From here on a click counts as a touch again, not as the end of an edit.
    m_entryField = nullptr;
}

// The position in m_fields is the field's number. The entry has to be one that makeField stored;
// for another widget the result would name no field.
ColorPickerController::Field ColorPickerController::fieldOf(GtkWidget* entry) const
{
    const auto found = std::find(m_fields.begin(), m_fields.end(), entry);
    return Field(found - m_fields.begin());
}

gboolean ColorPickerController::onDraw(GtkWidget*, cairo_t* cairo, ColorPickerController* picker)
{
    picker->draw(cairo);
    // FALSE lets the emission go on to the layout's own drawing of its children and then to
    // onDrawMarks.
    return FALSE;
}

gboolean ColorPickerController::onDrawMarks(GtkWidget*, cairo_t* cairo, ColorPickerController* picker)
{
    picker->drawMarks(cairo);
    return FALSE;
}

gboolean ColorPickerController::onPress(GtkWidget*, GdkEventButton* event, ColorPickerController* picker)
{
    // A double click also sends an event of its own type after the plain presses; it is ignored,
    // so that it does not begin another touch.
    if (event->type == GDK_BUTTON_PRESS)
        picker->touchBegan(event->x, event->y);
    return TRUE;
}

gboolean ColorPickerController::onMotion(GtkWidget*, GdkEventMotion* event, ColorPickerController* picker)
{
    picker->touchMoved(event->x, event->y);
    return TRUE;
}

gboolean ColorPickerController::onRelease(GtkWidget*, GdkEventButton* event, ColorPickerController* picker)
{
    picker->touchEnded(event->x, event->y);
    return TRUE;
}

// Works out what the entry would hold after the insertion and stops the signal if that is not
// allowed, so the entry never takes the text. With "30" in the hue field, a 6 typed after the 3
// gives "360" and passes; a 7 gives "370" and is refused.
void ColorPickerController::onInsert(GtkEditable* editable, const char* text, int length, int* position,
                                     ColorPickerController* picker)
{
    if (picker->m_setting)
        return;
    std::string after = gtk_entry_get_text(GTK_ENTRY(editable));
    // GTK counts this position in characters and the string counts bytes. They agree because the
    // fields hold only ASCII digits and letters.
    const size_t at = std::min(size_t(std::max(*position, 0)), after.size());
    after.insert(at, text, length < 0 ? std::string::npos : size_t(length));
    if (!picker->shouldChange(picker->fieldOf(GTK_WIDGET(editable)), after))
        g_signal_stop_emission_by_name(editable, "insert-text");
}

void ColorPickerController::onDelete(GtkEditable* editable, int start, int end, ColorPickerController* picker)
{
    if (picker->m_setting)
        return;
    std::string after = gtk_entry_get_text(GTK_ENTRY(editable));
    const size_t from = std::min(size_t(std::max(start, 0)), after.size());
    // A negative end means up to the end of the text.
    const size_t to = end < 0 ? after.size() : std::min(size_t(end), after.size());
    after.erase(from, to > from ? to - from : 0);
    if (!picker->shouldChange(picker->fieldOf(GTK_WIDGET(editable)), after))
        g_signal_stop_emission_by_name(editable, "delete-text");
}

gboolean ColorPickerController::onFocusIn(GtkWidget* entry, GdkEvent*, ColorPickerController* picker)
{
    // Marks the edit as begun, which touchBegan and onFocusOut go by.
    picker->m_entryField = entry;
    return FALSE;
}

gboolean ColorPickerController::onFocusOut(GtkWidget* entry, GdkEvent*, ColorPickerController* picker)
{
    // An edit ends here however the focus is lost: by a click elsewhere, by the Tab key, by Enter
    // through onActivate, or when the window itself loses the focus.
    if (picker->m_entryField == entry)
        picker->didEndEditing(picker->fieldOf(entry));
    return FALSE;
}

void ColorPickerController::onActivate(GtkEntry*, ColorPickerController* picker)
{
    // Enter only moves the focus; the value is taken over by the focus-out that follows, so there
    // is one path for ending an edit.
    gtk_widget_grab_focus(picker->m_root.get());
}
