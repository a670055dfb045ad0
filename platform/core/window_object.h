// The record behind a window: its properties and state, the pixels that it shows, and the toolkit's window once there
// is one. The engine draws into the pixels, so the toolkit can repaint at any moment without running a script.
#pragma once

#include "foundation/ref.h"
#include "foundation/string.h"
#include "platform/core/counted.h"
#include "platform/core/cursor.h"
#include "platform/core/toolkit.h"
#include "platform/core/window.h"

#include <bitset>

class ZKPlatformWindowMask final : public ZKPlatformCounted {
public:
    ZKPlatformWindowMask(uint32_t width, uint32_t height, uint32_t stride, std::vector<uint8_t> coverage)
        : m_coverage(std::move(coverage)), m_raster{ZKGRasterFormat::Alpha, width, height, stride, m_coverage.data()}
    {}

    const ZKGRaster& raster() const { return m_raster; }

private:
    std::vector<uint8_t> m_coverage;
    ZKGRaster m_raster;
};

class ZKPlatformWindow final : public ZKPlatformCounted, public ZKToolkitWindowListener {
public:
    ZKPlatformWindow();

    // In the order in which they were made.
    static std::vector<ZKPlatformOwnedWindow> all();
    // Draws the windows that have been shown or resized since they were last drawn.
    static void updateExposedWindows();

    ZKToolkitWindow* native() const { return m_native.get(); }
    bool realize();
    void unrealize();

    bool isVisible() const { return m_visible; }
    void show();
    void showAsSheet(ZKPlatformWindow* parent);
    void hide();
    void focus();
    void raise();
    void setIconified(bool);
    void setIsBackdrop(bool);
    void followActivation();
    void followMenubar();

    ZKPlatformWindowStyle style() const { return m_style; }
    void setStyle(ZKPlatformWindowStyle style) { m_style = style; }
    bool has(ZKPlatformWindowProperty property) const { return m_options[static_cast<size_t>(property)]; }
    void set(ZKPlatformWindowProperty, bool);
    void setTitle(ZKStringRef);
    void setDocumentFilename(ZKStringRef filename) { m_documentFilename.assign(filename); }
    void setOpacity(float);
    void setMask(ZKPlatformWindowMask*);
    void setCursor(ZKPlatformCursor*);
    void setCursorHidden(bool);
    // The window manager resizes a window without asking, so it is told beforehand what the engine would allow: at
    // each show and move, and whenever the engine's limits change.
    void applySizeLimits();

    const ZKPlatformRectangle& contentRect() const { return m_content; }
    void setContentRect(const ZKPlatformRectangle&);
    ZKToolkitFrameMargins frameMargins() const { return m_native ? m_native->frameMargins() : ZKToolkitFrameMargins{}; }
    ZKPlatformRectangle bounds() const { return {0, 0, m_content.width, m_content.height}; }
    ZKPlatformPoint mapToScreen(ZKPlatformPoint point) const { return {point.x + m_content.x, point.y + m_content.y}; }
    ZKPlatformPoint mapFromScreen(ZKPlatformPoint point) const
    {
        return {point.x - m_content.x, point.y - m_content.y};
    }
    bool contains(ZKPlatformPoint screenPoint) const;
    uint32_t scale() const { return m_native ? m_native->scale() : 1; }

    void invalidate(ZKGRegionRef);
    void update();

    void configureTextInput(bool active);
    void resetTextInput();

    ZKGRaster contentPixels() override;
    bool acceptsInput() const override;

private:
    ~ZKPlatformWindow() override;

    ZKToolkitWindowKind kind() const;
    bool isTranslucent() const { return !has(ZKPlatformWindowProperty::IsOpaque) || m_mask; }
    bool canCarrySheet() const;
    bool canTakeFocus() const;
    // A modal window or a sheet is shown to the toolkit as modal, and takes the focus even while focus changes are
    // being reported.
    enum class Modality : bool { Modeless, Modal };
    void showNative(ZKPlatformWindow* parent, Modality modality);
    void showAgain();
    void detachSheet();
    void applyTitle();
    void applyShape();
    void applyCursor();
    void expose();
    void fitPixelsToContent();

    bool cancelsPopUps(ZKPlatformPoint screenPoint);
    bool offerKeyToInputMethod();
    void placeInputMethod();
    ZKPlatformTextRange rangeBeingEdited();

    void handleCloseRequest() override;
    ZKToolkitWindow* handleNativeDestroy() override;
    void handleNativeReplaced() override;
    void handleReshape(const ZKPlatformRectangle&) override;
    void handleScaleChange() override { expose(); }
    void handleIconifyChange(bool) override;
    void handleFocusChange(bool) override;
    void handleViewFocus(void* view) override;
    void handleMouseCrossing(bool entered, ZKPlatformPoint) override;
    void handleMouseMove(ZKPlatformPoint) override;
    void handleMouseButton(uint32_t button, bool pressed, ZKPlatformPoint) override;
    void handleMouseScroll(int dx, int dy) override;
    void handleKeyDown(ZKPlatformKey) override;
    void handleKeyUp(ZKPlatformKey) override;
    bool handleViewKeyDown(ZKPlatformKey) override;
    void handleTextChange(const ZKToolkitTextChange&) override;
    void handleTextAction(ZKPlatformTextInputAction) override;
    std::u16string textBeforeCaret() override;
    ZKPlatformDragOperation handleDragEnter(bool fromOutside) override;
    ZKPlatformDragOperation handleDragMove(ZKPlatformPoint) override;
    void handleDragLeave() override;
    bool handleDragDrop() override;

    std::unique_ptr<ZKToolkitWindow> m_native;

    ZKPlatformWindowStyle m_style = ZKPlatformWindowStyle::None;
    std::bitset<static_cast<size_t>(ZKPlatformWindowProperty::IgnoresMouseEvents) + 1> m_options;
    ZKRef<ZKStringRef> m_title;
    ZKRef<ZKStringRef> m_documentFilename;
    float m_opacity = 1;
    ZKPlatformOwnedWindowMask m_mask;
    ZKPlatformOwnedCursor m_cursor;
    ZKPlatformRectangle m_content;

    ZKToolkitPicture m_pixels;
    ZKGOwnedRegion m_dirty;
    bool m_exposed = false;
    bool m_drawing = false;

    ZKPlatformOwnedWindow m_sheetParent;
    ZKPlatformWindow* m_sheet = nullptr;
    bool m_visible = false;
    bool m_focused = false;
    bool m_iconified = false;
    bool m_isBackdrop = false;
    bool m_hiddenBySuspend = false;
    bool m_cursorHidden = false;
    bool m_textInputActive = false;
};
