// The list of open stacks in window order, which decides the top stack, and the keys that reach buttons.
#include "stack/stack_list.h"

#include "controls/button/button.h"
#include "lang/execution_context.h"
#include "object/dispatch.h"
#include "object/message_state.h"
#include "render/redraw.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "runloop/runloop_globals.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/line_list.h"
#include "support/names.h"

#include <algorithm>

namespace {

constexpr uint32_t kLastKeyCharacter = 126;
constexpr uint32_t kUnicodeKeyTag = 0x01000000;
constexpr uint32_t kKeyTagMask = 0xFF000000;
constexpr uint16_t kAllModifiers = 0xF;
constexpr uint16_t kAllButShift = 0xE;

// A shifted punctuation key gives its own character, so shift is compared only for letters and keys of no character.
uint16_t modifierMaskForKey(uint32_t key)
{
    std::optional<uint32_t> character;
    if (key <= kLastKeyCharacter)
        character = key;
    else if ((key & kKeyTagMask) == kUnicodeKeyTag)
        character = key & ~kKeyTagMask;
    bool isLowerLetter = character && *character >= 'a' && *character <= 'z';
    return !character || isLowerLetter ? kAllModifiers : kAllButShift;
}

// Adding 32 leaves the Unicode tag in place: 'A' (0x41) becomes 0x61 and 0x01000041 becomes
// 0x01000061. Letters outside A to Z are left as they are.
uint32_t lowerKey(uint32_t key)
{
    uint32_t character = (key & kKeyTagMask) == kUnicodeKeyTag ? key & ~kKeyTagMask : key;
    bool isUpperLetter = character >= 'A' && character <= 'Z' && (key <= kLastKeyCharacter || key > character);
    return isUpperLetter ? key + ('a' - 'A') : key;
}

// A stack that a button shows as its menu is owned by the button.
bool isListedStack(const ZKStack* stack)
{
    return !(stack->owner() && stack->owner()->is(ZKObjectType::Button)) &&
           !(gZKDispatch && gZKDispatch->isInternalStack(stack));
}

} // namespace

bool ZKStackList::isListed(const ZKStack* stack)
{
    return isListedStack(stack);
}

bool ZKStackList::contains(const ZKStack* stack) const
{
    return std::find(m_stacks.begin(), m_stacks.end(), stack) != m_stacks.end();
}

void ZKStackList::add(ZKStack* stack)
{
    if (contains(stack))
        return;
    m_stacks.push_back(stack);
    // Only the list of open stacks is kept in window order. Moving the new stack to the front also
    // recomputes the top stack.
    if (this == &gZKOpenStacks)
        moveToFront(stack);
}

void ZKStackList::moveToFront(ZKStack* stack)
{
    auto found = std::find(m_stacks.begin(), m_stacks.end(), stack);
    // The rotation lifts one stack to the front and keeps the order of the others: moving C in A B
    // C D gives C A B D.
    if (found != m_stacks.end())
        std::rotate(m_stacks.begin(), found, found + 1);
    if (this == &gZKOpenStacks)
        recomputeTopStack();
}

void ZKStackList::remove(ZKStack* stack)
{
    auto found = std::find(m_stacks.begin(), m_stacks.end(), stack);
    if (found == m_stacks.end())
        return;
    m_stacks.erase(found);
    if (this == &gZKOpenStacks)
        recomputeTopStack();
}

// The lowest window mode wins. As the comparison is strict, the frontmost of several stacks with
// the same mode is kept. Modes from OwnStyle upwards cannot win, so the top stack may end up null.
void ZKStackList::recomputeTopStack()
{
    gZKStacks.topStack = nullptr;
    ZKWindowMode best = ZKWindowMode::OwnStyle;
    for (ZKStack* stack : m_stacks) {
        ZKWindowMode mode = stack->getMode();
        if (mode != ZKWindowMode::Closed && mode < best) {
            best = mode;
            gZKStacks.topStack = stack;
        }
    }
}

void ZKStackList::closeAll()
{
    // Closing may change the list, so the loop takes the front entry afresh each time instead of
    // iterating. The later removal only compares pointers and does nothing if the stack has
    // already gone from the list.
    while (!m_stacks.empty()) {
        ZKStack* first = m_stacks.front();
        first->close();
        // A stack that its close did not take off the list would be closed for ever.
        remove(first);
    }
}

void ZKStackList::destroyAll()
{
    ZKScopedMessageLock quiet;
    while (!m_stacks.empty()) {
        ZKStack* first = m_stacks.front();
        // The entry is taken off before the stack is destroyed, so the list does not hold a
        // pointer to a destroyed stack and the loop is sure to end.
        m_stacks.erase(m_stacks.begin());
        gZKDispatch->destroyStack(first, ZKStackListing::TakeOut);
    }
}

ZKStack* ZKStackList::getStackByNumber(uint32_t number) const
{
    // Both 0 and 1 mean the front stack. A number past the end gives null, as does a position held
    // by a stack that is not listed.
    size_t index = number == 0 ? 0 : number - 1;
    if (index >= m_stacks.size() || !isListedStack(m_stacks[index]))
        return nullptr;
    return m_stacks[index];
}

bool ZKStackList::listNames(ZKNameForm form, ZKStringRef& names) const
{
    ZKLineList lines;
    for (ZKStack* stack : m_stacks) {
        if (isListedStack(stack))
            lines.add(stack->formatName(form));
    }
    return lines.finish(names);
}

// Accelerators

void ZKStackList::addAccelerator(ZKButton* button, ZKStack* stack, uint32_t key, uint16_t modifiers)
{
    // Duplicates are not checked for, so a button added twice for a stack has two entries. The key
    // has to be in lower case, because handleAcceleratorKey lowers the pressed key before
    // comparing.
    m_accelerators.push_back({key, modifiers, button, stack});
}

void ZKStackList::changeAccelerator(ZKButton* button, uint32_t key, uint16_t modifiers)
{
    auto found = std::find_if(m_accelerators.begin(), m_accelerators.end(),
                              [&](const Accelerator& entry) { return entry.button == button; });
    // A button without an entry gets one under its own stack. Otherwise the first entry found is
    // rewritten in place and keeps its stack.
    if (found == m_accelerators.end())
        return addAccelerator(button, button->getStack(), key, modifiers);
    found->key = key;
    found->modifiers = modifiers;
}

void ZKStackList::removeAccelerators(const ZKButton* button, const ZKStack* stack)
{
    if (!stack) {
        std::erase_if(m_accelerators, [&](const Accelerator& entry) { return entry.button == button; });
        return;
    }
    // With a stack given, one call removes one entry, the first for that pair.
    auto found = std::find_if(m_accelerators.begin(), m_accelerators.end(),
                              [&](const Accelerator& entry) { return entry.button == button && entry.stack == stack; });
    if (found != m_accelerators.end())
        m_accelerators.erase(found);
}

ZKButton* ZKStackList::findMenuBarAccelerator(const ZKGroup* menuBar, uint32_t key, uint16_t mask) const
{
    for (const Accelerator& entry : m_accelerators) {
        // The exclusive or leaves the modifiers that differ, and the mask drops those that don't
        // matter. With 0x2 wanted and 0x3 down, the difference is 0x1: mask 0xE lets it match,
        // mask 0xF does not.
        if (entry.key == key && ((entry.modifiers ^ gZKInput.modifiers) & mask) == 0 &&
            entry.button->owner() == menuBar)
            return entry.button;
    }
    return nullptr;
}

// The menu bar's scripts may change its menus when it is told of the press.
ZKButton* ZKStackList::prepareMenuBarAccelerator(uint32_t key, uint16_t mask)
{
    ZKGroup* menuBar = gZKStacks.menuBar ? gZKStacks.menuBar : gZKStacks.defaultMenuBar;
    // The search comes first so that the menu bar is told of a press only when one of its buttons
    // has the key.
    if (!menuBar || !findMenuBarAccelerator(menuBar, key, mask))
        return nullptr;
    ZKObjectHandle handle(menuBar);
    menuBar->sendMessageWithArgument(kZKNameMouseDown, kZKEmptyString);
    // The message may have deleted the menu bar or the button found before, so the handle is
    // tested and the search repeated rather than the first result reused.
    return handle ? findMenuBarAccelerator(handle.getAs<ZKGroup>(), key, mask) : nullptr;
}

ZKButton* ZKStackList::findStackAccelerator(uint32_t key, uint16_t mask) const
{
    for (const Accelerator& entry : m_accelerators) {
        // The test that the stack is still in this list must come before isActive, because
        // contains only compares the pointer while isActive uses the stack itself.
        if (entry.key == key && ((entry.modifiers ^ gZKInput.modifiers) & mask) == 0 && contains(entry.stack) &&
            entry.stack->isActive())
            return entry.button;
    }
    return nullptr;
}

// Menu bar buttons go before those of active stacks. The key is lowered before the mask is chosen,
// as the mask depends on the lowered letter.
bool ZKStackList::handleAcceleratorKey(uint32_t key)
{
    if (m_stacks.empty())
        return false;
    key = lowerKey(key);
    uint16_t mask = modifierMaskForKey(key);

    ZKButton* button;
    {
        // The screen stays locked while the menu bar handles its message, and is released before
        // the button is activated.
        ZKScopedScreenLock locked;
        button = prepareMenuBarAccelerator(key, mask);
    }
    if (!button)
        button = findStackAccelerator(key, mask);
    if (!button)
        return false;
    // A shift that served only to type the character is cleared here, so the activated button
    // doesn't see it as a modifier.
    gZKInput.modifiers &= mask;
    button->activate(key);
    return true;
}

// Menu keys

void ZKStackList::addMenu(ZKButton* button, uint32_t key)
{
    m_menuKeys.push_back({key, button});
}

void ZKStackList::removeMenu(const ZKButton* button)
{
    auto found = std::find_if(m_menuKeys.begin(), m_menuKeys.end(),
                              [&](const MenuKey& entry) { return entry.button == button; });
    if (found != m_menuKeys.end())
        m_menuKeys.erase(found);
}

ZKButton* ZKStackList::findMenuByKey(uint32_t key) const
{
    // The stacks form the outer loop, so when several menus share a key, the one in the frontmost
    // stack wins. The key is compared exactly, without lowering.
    for (ZKStack* stack : m_stacks) {
        for (const MenuKey& entry : m_menuKeys) {
            if (entry.key == key && entry.button->getStack() == stack)
                return entry.button;
        }
    }
    return nullptr;
}

// Walks over every stack

void ZKStackList::rescheduleIdle()
{
    for (ZKStack* stack : std::vector(m_stacks)) {
        // The pending idle message is cancelled before a new one is added, so that changing the
        // rate does not leave two running for the same object.
        gZKDisplay->cancelMessages(stack, kZKNameIdle);
        gZKDisplay->addTimer(stack, kZKNameIdle, gZKRunLoop.idleRate);
        if (ZKCard* card = stack->currentCard()) {
            gZKDisplay->cancelMessages(card, kZKNameIdle);
            gZKDisplay->addTimer(card, kZKNameIdle, gZKRunLoop.idleRate);
        }
    }
}

void ZKStackList::recomputeFontsAll()
{
    // The walk goes over handles, so a stack that disappears while an earlier one is being redrawn
    // is skipped.
    for (const ZKObjectHandle& stack : ZKHandlesOf(m_stacks)) {
        if (stack)
            stack.getAs<ZKStack>()->recomputeFontsAndRedraw();
    }
}

void ZKStackList::recreateOpenWindows()
{
    if (m_stacks.empty())
        return;
    // The rearmost stack goes first and the others follow from the front: A B C is handled as C A
    // B. Both back() and end() - 1 need a list that isn't empty, hence the test above.
    std::vector<ZKStack*> order{m_stacks.back()};
    order.insert(order.end(), m_stacks.begin(), m_stacks.end() - 1);
    for (const ZKObjectHandle& handle : ZKHandlesOf(order)) {
        ZKStack* stack = handle.getAs<ZKStack>();
        if (stack && stack->isOpen() && stack->hasWindow())
            stack->recreateWindow();
    }
}

void ZKStackList::applyPaletteHiding()
{
    for (ZKStack* stack : std::vector(m_stacks))
        stack->applyPaletteHiding();
}
