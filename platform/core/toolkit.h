// What the platform layer needs of a toolkit. The toolkit is a plug-in that is loaded when the desktop opens; it takes
// no symbol from the program, so only plain and standard types cross here. Text is UTF-8.
//
// Listeners are called only from ZKToolkit::dispatchEvent and the calls that run a menu or a drag, never from the
// toolkit's own event sources, so they may wait for further events.
#pragma once

#include "graphics/types.h"
#include "platform/core/pasteboard.h"
#include "platform/core/platform_types.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Premultiplied pixels in rows without padding.
struct ZKToolkitPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;

    ZKGRaster raster(ZKGRasterFormat format = ZKGRasterFormat::Premultiplied)
    {
        return {format, width, height, width * static_cast<uint32_t>(sizeof(uint32_t)), pixels.data()};
    }
};

class ZKToolkitCursor {
public:
    virtual ~ZKToolkitCursor() = default;
};

struct ZKToolkitMenuItem {
    std::string title;
    uint32_t keySymbol = 0;
    ZKPlatformModifiers modifiers = 0;
    ZKPlatformMenuItemCheck check = ZKPlatformMenuItemCheck::Off;
    bool enabled = true;
    bool isSeparator = false;
    std::vector<ZKToolkitMenuItem> submenu;
};

using ZKToolkitMenu = std::vector<ZKToolkitMenuItem>;
// An item's index in each menu on the way to it.
using ZKToolkitMenuPath = std::vector<uint32_t>;

struct ZKToolkitMenubarTitle {
    std::string title;
    bool enabled = true;

    bool operator==(const ZKToolkitMenubarTitle&) const = default;
};

using ZKToolkitMenubar = std::vector<ZKToolkitMenubarTitle>;

// What is fixed when a window is made.
struct ZKToolkitWindowKind {
    ZKPlatformWindowStyle style = ZKPlatformWindowStyle::Document;
    bool hasTitleBar = false;
    bool canClose = false;
    bool canIconify = false;
    bool canZoom = false;
    bool canResize = false;
    bool isTranslucent = false;
};

struct ZKToolkitFrameMargins {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Text from the input method. While `composing`, it replaces the earlier composition and has a caret, counted in
// UTF-16 units.
struct ZKToolkitTextChange {
    std::u16string text;
    uint32_t caret = 0;
    bool composing = false;
};

class ZKToolkitWindow;

class ZKToolkitWindowListener {
public:
    // What the window shows. This and `acceptsInput` can be asked at any time.
    virtual ZKGRaster contentPixels() = 0;
    virtual bool acceptsInput() const = 0;

    virtual void handleCloseRequest() = 0;
    // Another program destroyed the window on the server. The listener lets go of this toolkit window at once, since
    // nothing may use it afterwards, and answers the one that takes its place. This runs no script; the window that
    // takes its place reports `handleNativeReplaced` later.
    virtual ZKToolkitWindow* handleNativeDestroy() = 0;
    virtual void handleNativeReplaced() = 0;
    virtual void handleReshape(const ZKPlatformRectangle& content) = 0;
    virtual void handleScaleChange() = 0;
    virtual void handleIconifyChange(bool iconified) = 0;
    virtual void handleFocusChange(bool focused) = 0;
    // The view that holds the keyboard inside the window; null for the window's own content.
    virtual void handleViewFocus(void* view) = 0;

    virtual void handleMouseCrossing(bool entered, ZKPlatformPoint) = 0;
    virtual void handleMouseMove(ZKPlatformPoint) = 0;
    virtual void handleMouseButton(uint32_t button, bool pressed, ZKPlatformPoint) = 0;
    virtual void handleMouseScroll(int dx, int dy) = 0;

    virtual void handleKeyDown(ZKPlatformKey) = 0;
    virtual void handleKeyUp(ZKPlatformKey) = 0;
    // A key pressed while a view holds the keyboard; true when the menus took it, and the view is not to have it.
    virtual bool handleViewKeyDown(ZKPlatformKey) = 0;
    virtual void handleTextChange(const ZKToolkitTextChange&) = 0;
    virtual void handleTextAction(ZKPlatformTextInputAction) = 0;
    virtual std::u16string textBeforeCaret() = 0;

    virtual ZKPlatformDragOperation handleDragEnter(bool fromOutside) = 0;
    virtual ZKPlatformDragOperation handleDragMove(ZKPlatformPoint) = 0;
    virtual void handleDragLeave() = 0;
    virtual bool handleDragDrop() = 0;

protected:
    ~ZKToolkitWindowListener() = default;
};

class ZKToolkitWindow {
public:
    virtual ~ZKToolkitWindow() = default;

    virtual uint32_t id() = 0;
    // The toolkit's container of the window, for externals that put native controls into it.
    virtual void* container() = 0;
    virtual uint32_t scale() = 0;
    virtual ZKToolkitFrameMargins frameMargins() = 0;

    // With a parent the window stays above it; `modal` tells the window manager that it blocks it.
    struct Showing {
        bool modal = false;
        bool takeFocus = false;
    };
    virtual void show(ZKToolkitWindow* parent, Showing showing) = 0;
    virtual void hide() = 0;
    virtual void focus() = 0;
    virtual void raise() = 0;
    virtual void setIconified(bool) = 0;
    virtual void setKeptAbove(bool) = 0;
    virtual void setKeptBelow(bool) = 0;

    virtual void setContentRect(const ZKPlatformRectangle&) = 0;
    virtual void setSizeLimits(ZKPlatformSize minimum, ZKPlatformSize maximum) = 0;
    virtual void setTitle(const std::string&) = 0;
    virtual void setOpacity(float) = 0;
    // The mask is an 8-bit raster, which is copied; null removes it.
    virtual void setShape(const ZKGRaster* mask, bool ignoresMouse) = 0;
    virtual void setCursor(ZKToolkitCursor*) = 0;
    virtual void setMenubar(const ZKToolkitMenubar&) = 0;

    // Puts these areas of the listener's pixels on the screen now.
    virtual void present(std::span<const ZKPlatformRectangle>) = 0;

    // Views of the toolkit shown over the content, each in a container view (ZKToolkit::createContainerView) or, when
    // that is null, straight over the content: it goes below `above`, one of its siblings, or on top of them when that
    // is null. Rectangles are in content coordinates, wherever the view lies. The window holds a reference to each
    // view from its placing to its removal.
    virtual void placeChildView(void* view, void* container, const ZKPlatformRectangle&, void* above) = 0;
    virtual void removeChildView(void* view) = 0;
    virtual void moveChildView(void* view, const ZKPlatformRectangle&) = 0;
    virtual void showChildView(void* view, bool shown) = 0;
    // Shows a view of the toolkit's in a modal window of its own above this one, which holds a reference to it until
    // ZKToolkit::dismissModalView; false when the view already has a parent.
    virtual bool presentModalView(void* view) = 0;
    // Draws the view into the raster, which has its size; false when it cannot be drawn.
    virtual bool drawChildView(void* view, const ZKGRaster&) = 0;

    virtual void setTextInputActive(bool) = 0;
    virtual void resetTextInput() = 0;
    virtual void setCaretRect(const ZKPlatformRectangle&) = 0;
    // Offers the key event being handled to the input method. Answers the text that came of it, if it took the key.
    virtual std::optional<std::vector<ZKToolkitTextChange>> filterKey() = 0;
};

struct ZKToolkitFileFilter {
    std::string label;
    std::vector<std::string> extensions; // None lets every file through.
};

struct ZKToolkitFilePanelRequest {
    ZKPlatformFileDialogKind kind = ZKPlatformFileDialogKind::Open;
    bool choosesFolder = false;
    ZKToolkitWindow* owner = nullptr;
    std::string title;
    std::string message;
    std::string initialFolder;
    std::string initialName;
    std::vector<ZKToolkitFileFilter> filters;
};

struct ZKToolkitPanelAnswer {
    ZKPlatformDialogResult result = ZKPlatformDialogResult::Running;
    std::vector<std::string> paths;
    size_t filterIndex = 0;
    ZKPlatformColor color;
    ZKPlatformPrintChoices print;
};

// A modal dialog of the toolkit's, on the screen until it is answered or destroyed.
class ZKToolkitPanel {
public:
    virtual ~ZKToolkitPanel() = default;
    virtual const ZKToolkitPanelAnswer& answer() const = 0;
    // Brings the panel to the front, with the keyboard.
    virtual void present() = 0;
};

struct ZKToolkitPointerState {
    ZKPlatformPoint position;
    uint32_t buttons = 0; // Bit n for button n.
    ZKPlatformModifiers modifiers = 0;
};

class ZKToolkitListener {
public:
    virtual void handleActivation(bool active) = 0;
    virtual void handleScreensChange() = 0;
    virtual void handleModifiers(ZKPlatformModifiers) = 0;
    // Answers the items to show under a title of the menu bar.
    virtual ZKToolkitMenu handleMenubarOpen(uint32_t index) = 0;
    virtual void handleMenubarChoice(const ZKToolkitMenuPath&) = 0;

protected:
    ~ZKToolkitListener() = default;
};

// Which of the queued input a toolkit hands on.
enum class ZKToolkitServed : bool {
    All,
    // Only the input of windows that are not the engine's, such as an external's dialog. The input of the engine's
    // windows, and what the toolkit reports to the engine, stay queued.
    OtherWindows,
};

class ZKToolkit {
public:
    virtual ~ZKToolkit() = default;

    // Sleeps until something happens, a descriptor can be read or the time is up. It paints and serves other programs,
    // but only queues the user's input.
    virtual void collectEvents(double duration, std::span<const int> descriptors) = 0;
    virtual bool hasEvent(ZKToolkitServed) const = 0;
    virtual void dispatchEvent(ZKToolkitServed) = 0;
    virtual void flushEvents(ZKPlatformEventKinds) = 0;
    // Removes the first queued click of the button, or of any.
    virtual std::optional<ZKPlatformPoint> takeClick(std::optional<uint32_t> button) = 0;
    virtual bool takeAbortKey() = 0;
    virtual uint32_t eventTime() const = 0;

    virtual ZKToolkitPointerState pointerState() = 0;
    virtual void warpPointer(ZKPlatformPoint) = 0;
    virtual std::vector<uint32_t> keysDown() = 0;

    virtual std::vector<ZKPlatformScreen> screens() = 0;
    virtual ZKPlatformSystemProperties systemProperties() = 0;
    // The name that the display server gives of its maker.
    virtual std::string serverVendor() = 0;
    // The toolkit's own handle of the display, for libraries that draw on it.
    virtual void* nativeDisplay() = 0;
    // The id of the frontmost window, of any program, that the window manager has at a point; 0 for none.
    virtual uint32_t windowIdAt(ZKPlatformPoint) = 0;
    virtual void beep() = 0;
    virtual std::optional<ZKToolkitPicture> captureScreen(const ZKPlatformRectangle&) = 0;
    // Lets the user drag out an area; none when they press Escape.
    virtual std::optional<ZKPlatformRectangle> selectScreenArea() = 0;

    virtual std::unique_ptr<ZKToolkitWindow> createWindow(const ZKToolkitWindowKind&, ZKToolkitWindowListener&) = 0;
    virtual std::unique_ptr<ZKToolkitCursor> createStandardCursor(ZKPlatformStandardCursor) = 0;
    virtual std::unique_ptr<ZKToolkitCursor> createImageCursor(const ZKGRaster&, ZKPlatformPoint hotSpot) = 0;

    virtual std::optional<ZKToolkitMenuPath> runMenu(const ZKToolkitMenu&, ZKToolkitWindow*, ZKPlatformPoint,
                                                     std::optional<uint32_t> currentItem, uint32_t minimumWidth) = 0;

    virtual std::unique_ptr<ZKToolkitPanel> showFilePanel(const ZKToolkitFilePanelRequest&) = 0;
    virtual std::unique_ptr<ZKToolkitPanel> showColorPanel(const std::string& title, ZKPlatformColor) = 0;
    // The owner may be null.
    virtual std::unique_ptr<ZKToolkitPanel> showPrintPanel(ZKPlatformPrintDialogKind, ZKToolkitWindow* owner,
                                                           const ZKPlatformPrintChoices&) = 0;
    virtual std::unique_ptr<ZKToolkitPanel> showMessagePanel(const std::string& title, const std::string& text) = 0;

    virtual std::vector<std::string> pasteboardTypes(ZKPlatformPasteboard) = 0;
    virtual std::optional<std::string> readPasteboard(ZKPlatformPasteboard, const std::string& type) = 0;
    virtual bool writePasteboard(ZKPlatformPasteboard, ZKPlatformPasteboardContents) = 0;
    virtual bool ownsPasteboard(ZKPlatformPasteboard) = 0;
    virtual void flushPasteboard(ZKPlatformPasteboard) = 0;
    virtual ZKPlatformDragOperation runDrag(ZKToolkitWindow&, ZKPlatformDragOperation allowed,
                                            ZKPlatformPasteboardContents, const ZKGRaster* image,
                                            ZKPlatformPoint imageOffset) = 0;
    virtual std::optional<std::string> convertImageToPNG(const std::string& bytes) = 0;

    // Closes the modal window that ZKToolkitWindow::presentModalView made for the view; nothing when there is none.
    virtual void dismissModalView(void* view) = 0;
    virtual bool isModalViewPresented(void* view) = 0;

    // A reference of the caller's own to a view of the toolkit's, which takes over a floating one; each retain is
    // matched by one release.
    virtual void retainView(void* view) = 0;
    virtual void releaseView(void* view) = 0;
    // A new view that holds other child views and clips them to its rectangle, with a floating reference.
    virtual void* createContainerView() = 0;
};

// The plug-in's one export. It answers a toolkit that the caller owns, or null when the display cannot be opened.
using ZKToolkitCreateFunction = ZKToolkit*(ZKToolkitListener&, const char* displayName);
inline constexpr char kZKToolkitCreateName[] = "ZKToolkitCreate";
inline constexpr char kZKToolkitFileName[] = "libvexel-gtk.so";
