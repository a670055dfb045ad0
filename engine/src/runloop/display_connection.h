// The engine's way to the screen and the user, and the owner of pending messages, object moves and the wait.
//
// The base class is what runs without a user interface; the screen device overrides what needs a real screen.
// gZKDisplay is the one instance. Everything here belongs to the main thread, except pingWait.
#pragma once

#include "foundation/ref.h"
#include "runloop/runloop_globals.h"
#include "support/color.h"
#include "support/geometry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class ZKExecutionContext;
class ZKImage;
class ZKObject;
class ZKObjectMoves;
class ZKPattern;
class ZKPendingMessageQueue;
class ZKPlatformCursor;
class ZKPlatformWindow;
class ZKScriptEnvironment;
class ZKStack;
struct ZKColorSpaceInfo;
struct ZKColorTransform;
struct ZKImageBitmap;
enum class ZKCharset : uint8_t;
enum class ZKWindowMode : uint8_t;

using ZKMessageArguments = std::vector<ZKRef<ZKValueRef>>;

struct ZKWaitOptions {
    // Script messages and user input are handled; otherwise only internal timers run.
    bool dispatch = false;

    // The wait ends as soon as anything has happened.
    bool anyEvent = false;

    // Without dispatch, the user's input to windows that are not the engine's, such as an external's dialog, is
    // handled all the same; that to the engine's windows stays queued with the script messages.
    bool otherWindowsInput = false;
};

struct ZKDisplayInfo {
    uint32_t index = 0;
    ZKRectangle viewport;

    // The viewport less panels and docks.
    ZKRectangle workArea;
    float pixelScale = 1;

    bool operator==(const ZKDisplayInfo&) const = default;
};

enum class ZKDisplayFeature { WindowTransparency = 0, FileDialogs = 1, ColorDialogs = 2, PrintDialogs = 3 };
enum class ZKBeepProperty { Loudness = 37, Pitch = 38, Duration = 39 };
enum class ZKFlushedEvents { All = 0, MouseDown, MouseUp, KeyDown, KeyUp, AutoKey, Disk, Activate, HighLevel, System };

// Colours of the desktop's own controls.
struct ZKDisplayMetrics {
    ZKColor background;
    ZKColor foreground;
    std::array<ZKColor, 5> accents;
};

// Called on every turn of the wait.
struct ZKRunloopAction {
    void (*callback)(void* context);
    void* context;
    uint32_t useCount;
};

// Called before the debugger stops a script. The caller owns the record.
struct ZKInterruptCallback {
    void (*callback)(void* context) = nullptr;
    void* context = nullptr;
    bool hasRun = false;
};

class ZKDisplayConnection {
public:
    ZKDisplayConnection();
    virtual ~ZKDisplayConnection();
    ZKDisplayConnection(const ZKDisplayConnection&) = delete;
    ZKDisplayConnection& operator=(const ZKDisplayConnection&) = delete;

    // The connection itself.

    virtual bool open() { return true; }
    virtual bool close(bool /*force*/) { return true; }
    virtual bool hasFeature(ZKDisplayFeature) { return false; }
    virtual ZKNameRef getDisplayName();
    virtual ZKNameRef getSystemName();
    // Who made the display; empty where the platform does not say.
    virtual ZKNameRef getVendor();
    virtual void* getNativeDisplay() { return nullptr; }

    // Reads the desktop's settings again and reloads the standard cursors.
    virtual void loadSystemSettings() {}
    virtual const ZKDisplayMetrics* getMetrics() { return nullptr; }

    // The wait.

    // Lets time pass. Answers true when the user aborted it or the engine is quitting.
    virtual bool wait(double seconds, ZKWaitOptions options = {});

    // Makes a running wait come round. Safe from any thread.
    virtual void pingWait();

    // Whether the running script is to be stopped at the user's request.
    virtual bool abortKey();

    // Runs at most one due message, steps the moves and sweeps the sockets. Brings `now` up to date and lowers
    // `wakeUp` to when there will be more to do. Answers whether a message ran. Of the options, only `dispatch` counts.
    bool handlePendingMessages(double& now, double& wakeUp, ZKWaitOptions options);

    // A new action goes to the front, and runs before those added earlier. The same callback and context added twice
    // must be removed twice.
    ZKRunloopAction* addRunloopAction(void (*callback)(void*), void* context);
    ZKRunloopAction* findRunloopAction(void (*callback)(void*), void* context) const;
    void removeRunloopAction(ZKRunloopAction* action);
    bool hasRunloopActions() const { return !m_runloopActions.empty(); }
    void runRunloopActions();

    // These form a stack: removing takes off the newest.
    void addInterruptCallback(ZKInterruptCallback& callback);
    void removeInterruptCallback();
    void runInterruptCallbacks();

    // Pending messages. Times are seconds on the clock of ZKServicesGetCurrentTime. An object must cancel its messages
    // before it is destroyed.

    // Queues a message that scripts can list and cancel, and answers its id.
    uint32_t addMessage(ZKObject* object, ZKNameRef message, double fireTime, ZKMessageArguments arguments = {});

    // Also puts the id into the result. Fails when too many messages are pending. The statement, if there is one, is
    // executed when no handler takes the message.
    bool addMessageWithResult(ZKObject* object, ZKNameRef message, double fireTime, ZKMessageArguments arguments,
                              ZKStringRef statement = nullptr);

    // Queues a message that is due at once.
    void delayMessage(ZKObject* object, ZKNameRef message, ZKValueRef first = nullptr, ZKValueRef second = nullptr);

    // Queue an internal timer in place of the object's earlier ones of that name (and parameter). Timers have no id,
    // and run also in a wait that does not dispatch.
    void addTimer(ZKObject* object, ZKNameRef message, uint32_t milliseconds);
    void addTimerWithParameter(ZKObject* object, ZKValueRef parameter, ZKNameRef message, uint32_t milliseconds);

    // A null message or parameter matches any. The parameter is compared by identity.
    void cancelMessages(const ZKObject* object, ZKNameRef message = nullptr, ZKValueRef parameter = nullptr);
    void cancelMessageById(uint32_t id);
    bool hasPendingMessages() const;
    bool listPendingMessages(ZKExecutionContext& context, ZKStringRef& list);

    // Object moves.

    // Carries the object's centre along the points. A duration of 0 means the moveSpeed, and is replaced by the time
    // that the move will take.
    void addMove(ZKObject* object, std::vector<ZKPoint> points, double& duration, bool withoutMessages);

    // A finished move puts the object at the end of its path; a stopped one leaves it where it is. No message is sent.
    void stopMove(ZKObject* object);
    void finishMove(ZKObject* object);
    void stepMoves(double now, double& wakeUp);

    // Answers the previous state.
    bool setMovesSuspended(bool suspended);
    bool getMovesSuspended() const;
    bool listMovingObjects(ZKStringRef& list);

    // Displays.

    virtual uint16_t getWidth() { return 1; }
    virtual uint16_t getHeight() { return 1; }
    virtual uint16_t getWidthMM() { return 1; }
    virtual uint16_t getHeightMM() { return 1; }
    virtual uint16_t getMaxPoints() { return 1; }
    virtual uint16_t getVisualClass() { return 1; }
    virtual uint16_t getDepth() { return 0; }
    virtual uint16_t getImageDepth() { return 32; }
    virtual ZKPoint logicalToDevicePoint(ZKPoint point) { return point; }
    virtual ZKPoint deviceToLogicalPoint(ZKPoint point) { return point; }
    virtual ZKRectangle logicalToDeviceRect(ZKRectangle rect) { return rect; }
    virtual ZKRectangle deviceToLogicalRect(ZKRectangle rect) { return rect; }
    virtual bool usesPlatformFullscreen() { return false; }
    virtual ZKRectangle getFullscreenRect(const ZKDisplayInfo& display) { return display.viewport; }

    // The main display comes first. What these answer is good until the next of them is called.
    std::span<const ZKDisplayInfo> getDisplays(bool effective = false);
    const ZKDisplayInfo* getDisplayForRect(ZKRectangle rect);
    void clearDisplayCache() { m_displays.clear(); }

    // Fetches the displays again, and answers whether they differ.
    bool displaysChanged();

    // Windows.

    virtual void openWindow(ZKPlatformWindow*, bool /*overrideRedirect*/ = false) {}
    virtual void closeWindow(ZKPlatformWindow*) {}
    virtual void destroyWindow(ZKPlatformWindow*&) {}
    virtual void raiseWindow(ZKPlatformWindow*) {}
    virtual void iconifyWindow(ZKPlatformWindow*) {}
    virtual void uniconifyWindow(ZKPlatformWindow*) {}
    virtual void activateWindow(ZKPlatformWindow*) {}
    virtual void setInputFocus(ZKPlatformWindow*) {}
    virtual void setWindowTitle(ZKPlatformWindow*, ZKStringRef) {}
    virtual void syncWindow(ZKPlatformWindow*) {}
    virtual void forgetWindow(ZKPlatformWindow*) {}
    virtual bool getWindowGeometry(ZKPlatformWindow* window, ZKRectangle& rect);

    // Moves, and when allowed shrinks, a window's rectangle so that it fits the displays.
    virtual void constrainWindowRect(ZKRectangle&, bool /*decorated*/, ZKWindowMode, bool /*mayResize*/) {}
    virtual uint32_t getWindowId(ZKPlatformWindow*) { return 1; }
    virtual ZKPlatformWindow* windowFromId(uint32_t) { return nullptr; }
    virtual void* getNativeView(ZKPlatformWindow*) { return nullptr; }
    virtual void controlGainedFocus(ZKStack*, uint32_t /*controlId*/) {}
    virtual void controlLostFocus(ZKStack*, uint32_t /*controlId*/) {}
    virtual void enactRaiseWindows() {}

    virtual void enableBackdrop() {}
    virtual void disableBackdrop() {}
    virtual void configureBackdrop(ZKColor, ZKPattern*) {}
    virtual void assertBackdrop(ZKPlatformWindow*) {}

    // A new bitmap, or null. An id of 0 means the screen, and a null rectangle all of the window or an area that the
    // user picks; a null size is the natural one.
    virtual ZKImageBitmap* snapshot(const ZKRectangle*, uint32_t /*windowId*/, ZKStringRef /*display*/,
                                    const ZKPoint* /*size*/)
    {
        return nullptr;
    }

    // The mouse and the keyboard. Points are in screen coordinates.

    virtual ZKPoint queryMouse() { return {}; }
    virtual void setMouse(ZKPoint) {}
    virtual ZKStack* getStackAtPoint(ZKPoint) { return nullptr; }
    virtual void grabPointer(ZKPlatformWindow*) {}
    virtual void ungrabPointer() {}

    // Whether the button, or any for 0, is down, and whether it has been clicked.
    virtual bool getMouse(uint16_t button, bool& aborted);
    virtual bool getMouseClick(uint16_t button, bool& aborted);
    virtual bool getMultiClick() { return false; }
    // Without a keyboard no key is held, unless a script plays one.
    virtual uint16_t queryModifiers();

    // Key codes joined by commas.
    virtual bool getKeysDown(ZKStringRef& keys);
    virtual void flushEvents(ZKFlushedEvents) {}

    // While input is simulated, queryModifiers answers the engine's recorded modifiers instead of asking the system.
    void setModifiersLocked(bool locked) { m_modifiersLocked = locked; }
    bool areModifiersLocked() const { return m_modifiersLocked; }

    // The stack last clicked, with the point in the coordinates of its window.
    void setClickLocation(ZKStack* stack, ZKPoint point);

    virtual void activateIME(bool /*activate*/) {}
    virtual void configureIME(ZKPoint) {}
    virtual void clearIME(ZKPlatformWindow*) {}

    // The actions are sets of drag action bits; the answer is the one taken, or 0.
    virtual uint32_t startDrag(ZKPlatformWindow*, uint32_t /*allowedActions*/, ZKImage*, const ZKPoint* /*offset*/)
    {
        return 0;
    }

    // Cursors.

    virtual ZKPlatformCursor* createCursor(ZKImageBitmap*, ZKPoint /*hotSpot*/) { return nullptr; }
    virtual void freeCursor(ZKPlatformCursor*) {}
    virtual void setCursor(ZKPlatformWindow*, ZKPlatformCursor*) {}
    virtual void hideCursorUntilMouseMoves() {}

    // Menus and icons.

    virtual void updateMenuBar(bool force);
    virtual void hideMenuBar() {}
    virtual void showMenuBar() {}
    virtual void hideTaskBar() {}
    virtual void showTaskBar() {}
    virtual void setApplicationIcon(uint32_t /*imageId*/) {}
    virtual void setApplicationIconMenu(ZKStringRef) {}
    virtual void configureStatusIcon(uint32_t /*imageId*/, ZKStringRef /*menu*/, ZKStringRef /*tooltip*/) {}

    // Sound.

    virtual void beep() {}

    // "internal" or "system".
    virtual bool setBeepSound(ZKStringRef sound);
    virtual bool getBeepSound(ZKStringRef& sound);
    virtual int32_t getBeepProperty(ZKBeepProperty) { return 0; }
    virtual void setBeepProperty(ZKBeepProperty, int32_t) {}

    // Colours. support/color.h has the parsing and the palettes, which need no display.

    ZKColor black() const { return kZKColorBlack; }
    ZKColor white() const { return kZKColorWhite; }
    ZKColor gray() const { return m_gray; }
    ZKColor background() const { return m_background; }
    static ZKColor getDefaultPaletteColor(uint32_t index) { return ZKColorFromDefaultPalette(index); }
    static bool parseColor(ZKStringRef text, ZKColor& color) { return ZKColorParse(text, color); }
    static bool lookupColorName(ZKStringRef name, ZKColor& color) { return ZKColorLookupName(name, color); }
    static bool listColorNames(ZKStringRef& names) { return ZKColorListNames(names); }

    // `name` becomes the text when that was a name, and null otherwise.
    static bool parseColorWithName(ZKStringRef text, ZKColor& color, ZKRef<ZKStringRef>& name);

    // The pixel at a point of a window, or of the screen. Without `color` it becomes the pen colour or, while the
    // command key is down, the brush colour.
    void getColorAtPoint(ZKPlatformWindow* window, ZKPoint point, ZKColor* color);

    // To the display's sRGB, through Little CMS. Null when the description makes no colour space; the caller
    // destroys what it gets.
    virtual ZKColorTransform* createColorTransform(const ZKColorSpaceInfo& info);
    virtual void destroyColorTransform(ZKColorTransform* transform);
    virtual bool transformImageColors(ZKColorTransform* transform, ZKImageBitmap* bitmap);

    // Fonts and other script languages. The printers are the printing area's own (exec/printing).

    virtual ZKCharset getFontCharset(ZKStringRef) { return {}; }
    virtual bool loadFont(ZKStringRef /*path*/, bool /*globally*/, void*& /*handle*/) { return false; }
    virtual bool unloadFont(ZKStringRef /*path*/, bool /*globally*/, void* /*handle*/) { return false; }
    // The one language there is, whatever the name, is JavaScript; null when its interpreter cannot be loaded.
    virtual ZKScriptEnvironment* createScriptEnvironment(ZKStringRef language);

protected:
    virtual bool displaysCacheable() { return false; }
    virtual std::vector<ZKDisplayInfo> fetchDisplays(bool /*effective*/) { return {}; }

    ZKColor m_gray = kZKColorGray;
    ZKColor m_background = kZKColorLightGray;

private:
    std::unique_ptr<ZKPendingMessageQueue> m_messages;
    std::unique_ptr<ZKObjectMoves> m_moves;

    // Newest first, the order in which they run.
    std::vector<std::unique_ptr<ZKRunloopAction>> m_runloopActions;
    std::vector<ZKInterruptCallback*> m_interruptCallbacks;

    std::vector<ZKDisplayInfo> m_displays;
    bool m_displaysAreEffective = false;
    bool m_modifiersLocked = false;
    bool m_beepsInternally = false;
};

// While a script plays input, the modifier functions answer its modifiers instead of the keyboard's.
class ZKScopedSimulatedInput {
public:
    ZKScopedSimulatedInput() : m_wasLocked(gZKDisplay->areModifiersLocked()) { gZKDisplay->setModifiersLocked(true); }
    ~ZKScopedSimulatedInput() { gZKDisplay->setModifiersLocked(m_wasLocked); }
    ZKScopedSimulatedInput(const ZKScopedSimulatedInput&) = delete;
    ZKScopedSimulatedInput& operator=(const ZKScopedSimulatedInput&) = delete;

private:
    bool m_wasLocked;
};

// Acts on the signals that have arrived: sends "signal" for each user signal, asks to shut down for a termination
// request, and notes the children that have ended. Every wait calls it on each turn.
void ZKDeliverPendingSignals();

// The part of that which cannot wait for a script to finish.
void ZKDeliverTerminationRequest();
