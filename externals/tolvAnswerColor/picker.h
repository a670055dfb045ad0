// The colour picker's view: a hue and saturation field with a crosshair, a brightness bar with a slider mark, fields
// for hue, saturation and brightness, red, green and blue, and six hexadecimal digits, a swatch, and a bar with
// Cancel and Save, which it reports to its delegate. It never takes itself down.
#pragma once

#include "externals/support/vx_gobject.h"
#include "externals/tolvAnswerColor/colour_values.h"

#include <gtk/gtk.h>

#include <array>
#include <functional>
#include <string>

class ColorPickerController {
public:
    struct Delegate {
        std::function<void(ColorPickerController&)> saved;
        std::function<void(ColorPickerController&)> cancelled;
    };

    ColorPickerController(const PickerColor& color, const std::string& title);
    ~ColorPickerController();
    ColorPickerController(const ColorPickerController&) = delete;
    ColorPickerController& operator=(const ColorPickerController&) = delete;

    // The root view, made on first asking; the controller holds a reference to it.
    GtkWidget* view();
    const PickerColor& selectedColor() const { return m_selectedColor; }
    void setSelectedColor(const PickerColor&);
    void setDelegate(Delegate delegate) { m_delegate = std::move(delegate); }
    // Once the view is shown: nothing is being edited at first, and the marks find their places.
    void viewDidAppear();

private:
    enum class Field { Hue, Saturation, Brightness, Red, Green, Blue, Hex, Count };
    enum class Mark { None, Crosshair, Slider };
    struct Rect {
        double x, y, width, height;
        bool contains(double px, double py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    };

    void loadView();
    GtkWidget* makeField(Field, int x, int y, int width);
    void addLabel(const char* text, int y);
    GtkWidget* makeToolbar();
    void setColorValues();
    void moveSelectors();
    // The root view's size in points, as its window now has it.
    double width() const;
    double height() const;
    Rect containerFrame() const;
    Rect barFrame() const;
    void evaluateTouchForHueSaturation(double x, double y);
    void evaluateTouchForBrightness(double x, double y);
    void touchBegan(double x, double y);
    void touchMoved(double x, double y);
    void touchEnded(double x, double y);
    bool shouldChange(Field, const std::string& text) const;
    void didEndEditing(Field);
    int fieldValue(Field) const;
    void setFieldText(Field, const std::string&);
    void draw(cairo_t*);
    void drawMarks(cairo_t*);

    static gboolean onDraw(GtkWidget*, cairo_t*, ColorPickerController*);
    static gboolean onDrawMarks(GtkWidget*, cairo_t*, ColorPickerController*);
    static gboolean onPress(GtkWidget*, GdkEventButton*, ColorPickerController*);
    static gboolean onMotion(GtkWidget*, GdkEventMotion*, ColorPickerController*);
    static gboolean onRelease(GtkWidget*, GdkEventButton*, ColorPickerController*);
    static void onInsert(GtkEditable*, const char*, int, int*, ColorPickerController*);
    static void onDelete(GtkEditable*, int, int, ColorPickerController*);
    static gboolean onFocusIn(GtkWidget*, GdkEvent*, ColorPickerController*);
    static gboolean onFocusOut(GtkWidget*, GdkEvent*, ColorPickerController*);
    static void onActivate(GtkEntry*, ColorPickerController*);
    Field fieldOf(GtkWidget*) const;

    PickerColor m_selectedColor;
    std::string m_title;
    PickerHSVColor m_hsvColor;
    VXGObject<GtkCssProvider> m_style;
    VXGObject<GtkWidget> m_root;
    GtkWidget* m_layout = nullptr;
    std::array<GtkWidget*, size_t(Field::Count)> m_fields{};
    GtkWidget* m_entryField = nullptr;
    Mark m_movingView = Mark::None;
    PickerColor m_barStart;
    bool m_setting = false;
    Delegate m_delegate;
};
