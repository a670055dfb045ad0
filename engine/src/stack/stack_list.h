// Ordered lists of stacks. The list of open stacks also decides the top stack, and knows the accelerator keys.
#pragma once

#include "foundation/base.h"
#include "support/global.h"

#include <cstdint>
#include <vector>

class ZKButton;
class ZKExecutionContext;
class ZKGroup;
class ZKPlatformWindow;
class ZKStack;
enum class ZKNameForm : uint8_t;

class ZKStackList {
public:
    // Frontmost first. Copy the list before running scripts during a walk.
    const std::vector<ZKStack*>& stacks() const { return m_stacks; }
    bool isEmpty() const { return m_stacks.empty(); }
    bool contains(const ZKStack* stack) const;

    // A stack joins the open stacks at the front and any other list at the end. No stack is listed twice.
    void add(ZKStack* stack);
    void moveToFront(ZKStack* stack);
    void remove(ZKStack* stack);
    void recomputeTopStack();

    void closeAll();
    void destroyAll();

    // Counts from 1. Menus and the engine's own stacks are not answered or listed.
    ZKStack* getStackByNumber(uint32_t number) const;
    bool listNames(ZKNameForm form, ZKStringRef& names) const;
    // Menus and the engine's own stacks are left out of what scripts see.
    static bool isListed(const ZKStack* stack);

    void addAccelerator(ZKButton* button, ZKStack* stack, uint32_t key, uint16_t modifiers);
    void changeAccelerator(ZKButton* button, uint32_t key, uint16_t modifiers);
    // A null stack removes the button's entries for every stack.
    void removeAccelerators(const ZKButton* button, const ZKStack* stack = nullptr);
    // Answers whether a button was activated.
    bool handleAcceleratorKey(uint32_t key);

    // Menu buttons that a mnemonic key opens.
    void addMenu(ZKButton* button, uint32_t key);
    void removeMenu(const ZKButton* button);
    ZKButton* findMenuByKey(uint32_t key) const;

    void rescheduleIdle();
    void recomputeFontsAll();
    void recreateOpenWindows();
    // After a change of the hidePalettes property.
    void applyPaletteHiding();

private:
    struct Accelerator {
        uint32_t key;
        uint16_t modifiers;
        ZKButton* button;
        ZKStack* stack;
    };

    struct MenuKey {
        uint32_t key;
        ZKButton* button;
    };

    ZKButton* findMenuBarAccelerator(const ZKGroup* menuBar, uint32_t key, uint16_t mask) const;
    ZKButton* prepareMenuBarAccelerator(uint32_t key, uint16_t mask);
    ZKButton* findStackAccelerator(uint32_t key, uint16_t mask) const;

    std::vector<ZKStack*> m_stacks;
    std::vector<Accelerator> m_accelerators;
    std::vector<MenuKey> m_menuKeys;
};

ZK_GLOBAL ZKStackList gZKOpenStacks;
// Closed stacks with destroyStack set, which the main loop destroys.
ZK_GLOBAL ZKStackList gZKStacksToDelete;
