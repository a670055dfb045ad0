// The root of the object tree. It owns the open main stacks, ends every message path, hands window events to their
// stacks, runs drag and drop and paste, and loads and saves stack files.
#pragma once

#include "object/drag_state.h"
#include "object/object.h"

#include <functional>
#include <string_view>

// The result of loading a file that is neither a stack nor, when that is tried, a stack of another program.
constexpr std::string_view kZKFileIsNotAStack = "file is not a stack";

// Whether a stack that is destroyed is still in the dispatch's list of stacks, and is taken out of it first.
enum class ZKStackListing : bool { AlreadyOut, TakeOut };
// Whether objects are pasted only while the pointer tool is chosen, as a key does, or whatever the tool, as the paste
// command does.
enum class ZKPasteTool : bool { PointerOnly, Any };

class ZKDispatch final : public ZKObject {
public:
    ZKDispatch();
    ~ZKDispatch() override;

    const ZKPropertyTable* getPropertyTable() const override;
    ZKExecStatus handleMessage(ZKHandlerKind kind, ZKNameRef name, ZKParameter* parameters,
                               ZKObject* passFrom) override;
    bool recomputeFonts(ZKFont* parentFont, ZKFontChange change = ZKFontChange::IfDifferent) override;
    bool isPermitted(bool permitted) const;

    // Main stacks

    // In load order, the home stack first. Copy the list before running scripts during a walk.
    const std::vector<ZKStack*>& stacks() const { return m_stacks; }
    ZKStack* homeStack() const { return m_stacks.empty() ? nullptr : m_stacks.front(); }
    // The owner of a new main stack: the home stack, or the dispatch when there is none.
    ZKObject* ownerForMainStack();
    // Appending takes the stack over; removing hands it back to the caller.
    void appendStack(ZKStack* stack);
    void removeStack(ZKStack* stack);
    // A stack that is still in use is queued for deletion instead.
    void destroyStack(ZKStack* stack, ZKStackListing listing);
    void changeHomeStack(ZKStack* stack);
    bool isMainStack(const ZKStack* stack) const;
    // Whether the list has changed since this was last asked.
    bool takeStacksChanged() { return std::exchange(m_stacksChanged, false); }
    // Main stacks and their substacks, until the function answers false.
    bool forEachStack(const std::function<bool(ZKStack&)>& function);

    // An open stack or substack, else one loaded from a file that is found by that name.
    ZKStack* findStackByName(ZKNameRef name);
    ZKStack* findStackById(uint32_t altId);
    ZKStack* findStackOfWindow(const ZKPlatformWindow* window);
    ZKStack* findStackByWindow(uint32_t windowId);
    ZKObject* findObjectInStacks(ZKObjectType type, uint32_t id);
    // An image of no open stack is also looked for among those loaded from URLs, by the URL, and fetched when a name
    // with a colon is not there yet.
    ZKObject* findObjectByName(ZKObjectType type, ZKNameRef name);

    // Stacks that the engine makes for itself. They are not owned.
    void addMenuStack(ZKStack* stack);
    void removeMenuStack(ZKStack* stack);
    void addInternalStack(ZKStack* stack);
    void removeInternalStack(ZKStack* stack);
    bool isInternalStack(const ZKStack* stack) const;

    void sendStartUp();
    void clearCursorReferences();

    // Externals and libraries

    bool loadExternals(ZKStringRef paths);
    // The text is a name, a colon and a path.
    void addLibraryMapping(ZKStringRef mapping);
    bool mapLibrary(ZKStringRef name, ZKStringRef& path) const;

    // Stack files. The reason for a failure is left in the result.

    // Two folders that are searched for stack files before those of the environment.
    void setSearchFolders(ZKStringRef startFolder, ZKStringRef engineFolder);
    static ZKIOStatus readStackHeader(ZKIOHandle& stream, uint32_t& version);
    // `stack` may come back as a stack of the same name that was open already, or as null if a script removed that.
    ZKIOStatus loadStackFile(ZKStringRef path, ZKStringRef requestedName, ZKIOHandle& stream, ZKStack*& stack);
    // The same for paths that may be null, and without leaving the font table behind.
    ZKIOStatus loadFile(ZKStringRef path, ZKStringRef requestedName, ZKIOHandle& stream, ZKStack*& stack);
    ZKIOStatus findAndLoadStack(ZKStringRef name, ZKStack*& stack);
    // Reads a binary or script-only stack without opening it, even if one of its name is open. The caller owns it, and
    // passes it to adoptLoadedStack or destroyStack.
    ZKStack* readStackFromStream(ZKStringRef path, ZKIOHandle& stream);
    void adoptLoadedStack(ZKStack* stack);
    // An empty path means the stack's own file; no version means the newest that the stack needs.
    ZKIOStatus saveStack(ZKStack& stack, ZKStringRef path, std::optional<uint32_t> version = std::nullopt);
    ZKIOStatus saveStackFile(ZKStack& stack, ZKStringRef path, uint32_t version);
    ZKIOStatus saveScriptOnlyStack(ZKStack& stack, ZKStringRef path);
    // The bytes of a binary stack file.
    static ZKIOStatus writeStackToStream(ZKStack& stack, ZKIOHandle& stream, uint32_t version);

    // Events. While an object shows a popup menu, keys and the mouse go to it instead of the window's stack.

    void setMenuObject(ZKObject* object);
    void clearMenuObject() { m_menuObject.reset(); }
    ZKObject* menuObject() const { return m_menuObject.get(); }
    void closeOpenMenu();

    void handleWindowCloseRequest(ZKPlatformWindow* window);
    void handleWindowFocus(ZKPlatformWindow* window);
    void handleWindowUnfocus(ZKPlatformWindow* window);
    bool handleWindowKeyDown(ZKPlatformWindow* window, ZKStringRef text, uint32_t key);
    void handleWindowKeyUp(ZKPlatformWindow* window, ZKStringRef text, uint32_t key);
    // The point is in window coordinates.
    void handleStackMouseMove(ZKStack* stack, int16_t x, int16_t y);
    void handleStackMouseDown(ZKStack* stack, uint16_t button);
    void handleStackMouseUp(ZKStack* stack, uint16_t button);

    // Drag and drop, and paste. The drag's own state is in drag_state.h.

    // A drag that the engine started is under way.
    bool isDragging() const { return m_isDragging; }
    // A drag from anywhere is over one of the engine's windows.
    bool isDropTarget() const { return m_isDropTarget; }
    void handleWindowDragStart(ZKPlatformWindow* window);
    void handleDragEnter(ZKPlatformWindow* window);
    ZKDragAction handleDragMove(ZKPlatformWindow* window, int16_t x, int16_t y);
    void handleDragLeave(ZKPlatformWindow* window);
    ZKDragAction handleDragEnd(ZKPlatformWindow* window);
    void handleDragDrop(bool atSource);
    // `pasted` receives the last object that was made, if any.
    bool pasteFromClipboard(ZKObject*& pasted, ZKPasteTool tool = ZKPasteTool::PointerOnly);

    // What inherited properties come to when nothing sets them.

    static ZKStringRef getDefaultColorName(ZKColorSlot slot);
    static ZKNamedColor getDefaultNamedColor(ZKColorSlot slot);
    static uint32_t getDefaultPixel(ZKColorSlot slot);

    // Puts a stack that was just read or imported among the open stacks, unless one of its name is open: that one is
    // the answer then, and the new one is destroyed. Null when a handler of "reloadStack" removed it.
    ZKStack* takeLoadedStack(ZKStack* stack);

private:
    ZKObject* eventRecipient(ZKStack* stack) const;
    ZKStack* loadStackByName(ZKStringRef name);
    ZKIOStatus runAsStartupScript(ZKStringRef path, ZKIOHandle& stream, ZKStack*& stack);
    ZKImage* findImageByURL(ZKNameRef name);
    void runDrag(ZKStack& stack);
    bool sendDragEnd();
    void dropWithinField(ZKField& field);
    void dropBetween(ZKField* sourceField, ZKField* dropField);

    std::vector<ZKStack*> m_stacks;
    std::vector<ZKStack*> m_menuStacks;
    std::vector<ZKStack*> m_internalStacks;
    std::vector<std::unique_ptr<ZKImage>> m_urlImages;
    ZKObjectHandle m_menuObject;
    ZKRef<ZKStringRef> m_startFolder;
    ZKRef<ZKStringRef> m_engineFolder;
    ZKRef<ZKArrayRef> m_libraryMapping;
    std::optional<std::pair<ZKPoint, uint16_t>> m_lastDragMove; // With the modifier keys.
    bool m_stacksChanged = false;
    bool m_isDragging = false;
    bool m_isDropTarget = false;
    bool m_dragEndSent = false;
    bool m_redrewForOptionKey = false;
};

// Made when the engine opens and deleted when it closes.
inline ZKDispatch* gZKDispatch = nullptr;
