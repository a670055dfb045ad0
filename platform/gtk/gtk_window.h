// A GTK window: the menu bar, and under it the content area, which shows the platform window's pixels.
#pragma once

#include "platform/gtk/input_queue.h"
#include "platform/gtk/menus.h"
#include "platform/gtk/pasteboards.h"
#include "platform/gtk/text_input.h"

class ZKGtkCursor final : public ZKToolkitCursor {
public:
    explicit ZKGtkCursor(GdkCursor* adopted) : m_cursor(adopted) {}
    GdkCursor* get() const { return m_cursor.get(); }

private:
    ZKGtkPtr<GdkCursor> m_cursor;
};

class ZKGtkWindow final : public ZKToolkitWindow {
public:
    ZKGtkWindow(ZKGtkEventQueue&, ZKToolkitListener&, const ZKToolkitWindowKind&, ZKToolkitWindowListener&);
    ~ZKGtkWindow() override;

    GtkWindow* toplevel() const { return GTK_WINDOW(m_toplevel.get()); }
    GtkWidget* contentArea() const { return m_area; }

    uint32_t id() override;
    void* container() override { return m_toplevel.get(); }
    uint32_t scale() override { return gtk_widget_get_scale_factor(m_toplevel.get()); }
    ZKToolkitFrameMargins frameMargins() override;

    void show(ZKToolkitWindow* parent, Showing showing) override;
    void hide() override;
    void focus() override;
    void raise() override;
    void setIconified(bool) override;
    void setKeptAbove(bool above) override;
    void setKeptBelow(bool) override;

    void setContentRect(const ZKPlatformRectangle&) override;
    void setSizeLimits(ZKPlatformSize minimum, ZKPlatformSize maximum) override;
    void setTitle(const std::string& title) override { gtk_window_set_title(toplevel(), title.c_str()); }
    void setOpacity(float) override;
    void setShape(const ZKGRaster* mask, bool ignoresMouse) override;
    void setCursor(ZKToolkitCursor*) override;
    void setMenubar(const ZKToolkitMenubar&) override;
    void present(std::span<const ZKPlatformRectangle>) override;

    void placeChildView(void* view, void* container, const ZKPlatformRectangle&, void* above) override;
    void removeChildView(void* view) override;
    void moveChildView(void* view, const ZKPlatformRectangle&) override;
    void showChildView(void* view, bool shown) override;
    bool drawChildView(void* view, const ZKGRaster&) override;
    bool presentModalView(void* view) override;

    void setTextInputActive(bool active) override { m_textInput->setActive(active); }
    void resetTextInput() override { m_textInput->reset(); }
    void setCaretRect(const ZKPlatformRectangle& caret) override { m_textInput->setCaretRect(caret); }
    std::optional<std::vector<ZKToolkitTextChange>> filterKey() override;

private:
    GdkWindow* gdkWindow() const { return gtk_widget_get_window(m_toplevel.get()); }
    bool isManaged() const;
    // Whether the view lies in this window's holder of views or in a container.
    bool holdsView(GtkWidget* view) const;
    // The child view that holds the keyboard, or one of whose widgets does; null when the content has it.
    GtkWidget* focusedView() const;
    void followViewFocus();
    void describeKind();
    void connectWindowSignals();
    void connectInputSignals();

    void watchFrame();
    static GdkFilterReturn followFrameMoves(GdkXEvent*, GdkEvent*, gpointer self);
    void applyGeometry();
    void applySizeHints();
    void reportGeometrySoon();
    void reportGeometry();
    void followFocus();
    void paint(cairo_t*);
    void redrawChildViewsIn(std::span<const ZKPlatformRectangle> areas);
    ZKCairoRegion shapeRegion(cairo_surface_t* mask);

    bool takesInput() const { return !m_queue.isHoldingTasks() && gtk_widget_get_visible(m_toplevel.get()); }
    void handleCrossing(const GdkEventCrossing&);
    void handleScroll(const GdkEventScroll&);
    bool handleKey(GdkEventKey*);

    ZKGtkEventQueue& m_queue;
    ZKToolkitWindowListener& m_listener;
    const ZKToolkitWindowKind m_kind;

    ZKGtkMenubar m_menubar;
    ZKGtkToplevel m_toplevel;
    GtkWidget* m_area;
    // Above the content area: the child views, which the mouse reaches only where they are.
    GtkWidget* m_views;
    std::optional<ZKGtkTextInput> m_textInput;
    std::optional<ZKGtkDropTarget> m_dropTarget;
    ZKCairoSurface m_mask;
    GdkEventKey* m_currentKey = nullptr;
    // The view last reported to hold the keyboard; only compared.
    const GtkWidget* m_reportedFocusView = nullptr;
    bool m_hasAlpha = false;
    bool m_keptAbove = false;

    // The rectangle last asked for, until the window manager has had time to answer; then the one last reported.
    ZKPlatformRectangle m_content;
    ZKGtkTimer m_settling;
    bool m_geometryReportIsPosted = false;
    // The window manager's frame around this window, or 0 when it has none.
    unsigned long m_frame = 0;
    ZKPlatformSize m_minimumSize;
    ZKPlatformSize m_maximumSize;
};
