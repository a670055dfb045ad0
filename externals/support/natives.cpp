// Engine arrays as native lists and dictionaries and back, element by element and nested, and the engine's view.
#include "externals/support/support_internal.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// Holds the native objects that a conversion made, until the list or dictionary made of them has its own references.
using Held = std::vector<VXNativeHolder>;

// The pointers carry no references of their own, so the result is valid only while held lives and
// keeps its elements.
std::vector<VXNativeRef> borrowed(const Held& held)
{
    std::vector<VXNativeRef> objects;
    objects.reserve(held.size());
    for (const VXNativeHolder& object : held)
        objects.push_back(object.get());
    return objects;
}

// Calls back with each key, as a UTF-8 string, and the handle of its element.
template <typename Visit>
VXError forEachElement(ZKVariableRef variable, Visit visit)
{
    const ZKExternalInterface& engine = *VXEngine();
    // Zero starts the iteration. The engine advances it at each step and signals the end with a
    // null key.
    uintptr_t iterator = 0;
    for (;;) {
        char* key = nullptr;
        ZKVariableRef element = nullptr;
        if (VXError error =
                engine.variable_iterate_keys(variable, &iterator, kZKExternalValueKindUTF8CString, &key, &element))
            return error;
        if (!key)
            return kVXErrorNone;
        // The element and the key are let go at the end of each step, also when the visitor fails,
        // so a visitor must convert or copy whatever it wants to keep.
        VXLookedUp releaseElement(element);
        const VXMalloced<char> ownedKey(key);
        const VXError error = visit(key, element);
        if (error != kVXErrorNone)
            return error;
    }
}

// Finds the element for the key and stores the object into it through
// VXValueArrayValueFromObjcValue, which calls back here for lists and dictionaries. That mutual
// recursion is what handles nesting.
VXError storeElement(ZKVariableRef variable, const char* key, VXNativeRef object)
{
    VXLookedUp element;
    if (VXError error =
            VXEngine()->variable_lookup_key(variable, kZKExternalValueKindUTF8CString, &key, true, element.out()))
        return error;
    return VXValueArrayValueFromObjcValue(element.get(), object);
}

} // namespace

// Builds the list by key rather than by order of iteration: elements met as 3, 1, 2 go to slots 2,
// 0 and 1. The variable must be a sequence, and on success the caller owns the list.
VXError VXValueArrayToObjcArray(ZKVariableRef variable, VXNativeRef* list)
{
    bool sequence = false;
    if (VXError error = ZKVariableIsASequence(variable, &sequence))
        return error;
    if (!sequence)
        return kVXErrorNotASequence;
    uint32_t count = 0;
    if (VXError error = VXEngine()->variable_count_keys(variable, &count))
        return error;
    Held slots(count);
    const VXError error = forEachElement(variable, [&](const char* key, ZKVariableRef element) -> VXError {
        const unsigned long index = strtoul(key, nullptr, 10);
        // A key that is not a number reads as 0 and is refused with the rest. With a count of 3,
        // only 1 to 3 pass, which also keeps the write below inside the slots.
        if (index < 1 || index > count)
            return kVXErrorNotASequence;
        VXNativeRef converted = nullptr;
        if (VXError failure = VXValueArrayValueToObjcValue(element, &converted))
            return failure;
        // The conversion answers an owned reference, and the slot takes it over. If a later
        // element fails, the slots release what was made so far.
        slots[index - 1] = VXNativeHolder(converted);
        return kVXErrorNone;
    });
    if (error != kVXErrorNone)
        return error;
    // The slots must outlive the creation of the list, since these are only their bare pointers.
    const std::vector<VXNativeRef> objects = borrowed(slots);
    *list = VXNativeListCreate(objects.data(), objects.size());
    return *list ? kVXErrorNone : kVXErrorOutOfMemory;
}

// Collects keys and values in two parallel lists, where the same index makes a pair. Any failure
// leaves the output untouched and releases both lists.
VXError VXValueArrayToObjcDictionary(ZKVariableRef variable, VXNativeRef* dictionary)
{
    Held keys, values;
    const VXError error = forEachElement(variable, [&](const char* key, ZKVariableRef element) -> VXError {
        // Held from the start, so that the name is released if converting the value fails.
        VXNativeHolder name(VXNativeStringCreateWithCString(key));
        if (!name)
            return kVXErrorOutOfMemory;
        VXNativeRef converted = nullptr;
        if (VXError failure = VXValueArrayValueToObjcValue(element, &converted))
            return failure;
        keys.push_back(std::move(name));
        values.emplace_back(converted);
        return kVXErrorNone;
    });
    if (error != kVXErrorNone)
        return error;
    const std::vector<VXNativeRef> keyObjects = borrowed(keys), valueObjects = borrowed(values);
    *dictionary = VXNativeDictionaryCreate(keyObjects.data(), valueObjects.data(), keyObjects.size());
    return *dictionary ? kVXErrorNone : kVXErrorOutOfMemory;
}

// Chooses the native form by asking in order: an empty variable gives an empty string, a plain
// value a string, a sequence a list, and any other array a dictionary. Numbers and booleans
// therefore arrive as strings. On success the caller owns one reference to the result.
VXError VXValueArrayValueToObjcValue(ZKVariableRef variable, VXNativeRef* object)
{
    bool flag = false;
    if (VXError error = ZKVariableIsEmpty(variable, &flag))
        return error;
    if (flag) {
        *object = VXNativeStringCreate("", 0);
        return *object ? kVXErrorNone : kVXErrorOutOfMemory;
    }
    if (VXError error = ZKVariableIsAnArray(variable, &flag))
        return error;
    if (!flag) {
        VXNativeRef text = nullptr;
        if (VXError error = VXValueFetch(variable, kVXValueKindString, &text))
            return error;
        // The fetch autoreleased it; the caller owns what this answers.
        *object = VXNativeRetain(text);
        return kVXErrorNone;
    }
    if (VXError error = ZKVariableIsASequence(variable, &flag))
        return error;
    return flag ? VXValueArrayToObjcArray(variable, object) : VXValueArrayToObjcDictionary(variable, object);
}

// Stores the elements under the keys "1", "2" and so on, while the native list counts from 0.
// Nothing is cleared first, so an empty list stores nothing. An error stops the loop and leaves
// the earlier elements stored.
VXError VXValueArrayFromObjcArray(ZKVariableRef variable, VXNativeRef list)
{
    for (size_t i = 1; i <= VXNativeCount(list); ++i) {
        // Room enough: the largest 64-bit count has 20 digits, and the terminator makes 21.
        char key[24];
        snprintf(key, sizeof key, "%zu", i);
        if (VXError error = storeElement(variable, key, VXNativeListElement(list, i - 1)))
            return error;
    }
    return kVXErrorNone;
}

// Stops at the first failure and answers it; pairs stored before that stay in the variable.
VXError VXValueArrayFromObjcDictionary(ZKVariableRef variable, VXNativeRef dictionary)
{
    VXNativePool pool;
    VXError first = kVXErrorNone;
    for (size_t i = 0; i < VXNativeCount(dictionary) && first == kVXErrorNone; ++i) {
        VXNativeRef key = VXNativeDictionaryKey(dictionary, i);
        // The engine's arrays are addressed by text here, so a key of another kind is an error
        // instead of being converted.
        if (VXNativeGetKind(key) != kVXNativeKindString) {
            first = kVXErrorKeyNotAString;
            break;
        }
        first = storeElement(variable, VXNativeStringBytes(key, nullptr), VXNativeDictionaryValue(dictionary, i));
    }
    return first;
}

VXError VXValueArrayValueFromObjcValue(ZKVariableRef variable, VXNativeRef object)
{
    // Booleans are recognised by identity, as the two shared objects, and before the switch, which
    // has no case for them.
    if (object == VXNativeTrue() || object == VXNativeFalse()) {
        const bool flag = object == VXNativeTrue();
        return VXValueStore(variable, kVXValueKindBoolean, &flag);
    }
    switch (VXNativeGetKind(object)) {
    case kVXNativeKindNull:
        // Null has no value to store, so it empties the variable.
        return ZKVariableClear(variable);
    case kVXNativeKindNumber:
        return VXValueStore(variable, kVXValueKindNumber, &object);
    case kVXNativeKindString:
        return VXValueStore(variable, kVXValueKindString, &object);
    case kVXNativeKindData:
        return VXValueStore(variable, kVXValueKindData, &object);
    case kVXNativeKindList:
        return VXValueArrayFromObjcArray(variable, object);
    case kVXNativeKindDictionary:
        return VXValueArrayFromObjcDictionary(variable, object);
    default: {
        // Any other kind is stored as its description. The holder owns that copy until the store
        // has returned.
        VXNativeHolder description(VXNativeCopyDescription(object));
        VXNativeRef text = description.get();
        return VXValueStore(variable, kVXValueKindString, &text);
    }
    }
}

VXError VXInterfaceQueryView(ZKExternalView* view)
{
    return VXEngine()->interface_query(kZKExternalInterfaceQueryView, view);
}

VXError VXInterfaceQueryViewScale(double* scale)
{
    return VXEngine()->interface_query(kZKExternalInterfaceQueryViewScale, scale);
}

double VXInterfaceViewScale()
{
    double scale = 1.0;
    // Written as a negation so that a scale that is not a number is caught along with zero and
    // negative ones. Callers can divide by the answer.
    if (VXInterfaceQueryViewScale(&scale) != kVXErrorNone || !(scale > 0))
        scale = 1.0;
    return scale;
}

VXError VXInterfaceQueryViewController(ZKExternalView* controller)
{
    return VXEngine()->interface_query(kZKExternalInterfaceQueryViewController, controller);
}

namespace {

// One of the modal view queries, made on the system thread.
VXError queryModalView(uint32_t query, ZKExternalModalView& modal)
{
    VXError answer = kVXErrorNone;
    // There are two results: whether the hop to the system thread worked, and what the engine
    // answered there. A failed hop is reported first, because answer would then still say that
    // nothing went wrong.
    const VXError hop = VXRunBlockOnSystemThread([&] { answer = VXEngine()->interface_query(query, &modal); });
    return hop != kVXErrorNone ? hop : answer;
}

// Breaks the engine's wait at every tick while it lasts, so that a loop of waits looks again each time.
class WaitTicker {
public:
    WaitTicker()
        : m_thread([](const std::stop_token& stop) {
              // Destroying the jthread requests the stop and joins, so a ticker's end can take
              // about one more tick of sleep.
              while (!stop.stop_requested()) {
                  std::this_thread::sleep_for(kTick);
                  VXEngine()->wait_break(nullptr, 0);
              }
          })
    {}

private:
    // Sets how soon a loop of waits notices a change: about a hundred looks a second.
    static constexpr std::chrono::milliseconds kTick{10};
    std::jthread m_thread;
};

} // namespace

// The toolkit has no animation for a modal window, so the flag is taken and ignored.
VXError VXInterfacePresentModalViewController(void* controller, bool /*animated*/)
{
    ZKExternalView engineController{};
    // The controller itself is not used further; the query makes the presentation fail early when
    // the engine cannot supply one.
    if (VXError error = VXInterfaceQueryViewController(&engineController))
        return error;
    ZKExternalModalView modal{controller, false};
    return queryModalView(kZKExternalInterfacePresentModalView, modal);
}

VXError VXInterfaceDismissModalViewController(void* controller, bool /*animated*/)
{
    ZKExternalModalView modal{controller, false};
    if (VXError error = queryModalView(kZKExternalInterfaceDismissModalView, modal))
        return error;
    // The engine goes on, without script events, until the toolkit has taken the window down.
    const WaitTicker ticker;
    // wait_run returns when the ticker breaks it, then the query refreshes modal.presented. The
    // wait comes first, so the engine runs at least once after the dismissal. An error from either
    // call ends the loop, and leaving the function stops the ticker.
    do {
        if (VXError error = VXEngine()->wait_run(nullptr, 0))
            return error;
        if (VXError error = queryModalView(kZKExternalInterfaceQueryModalView, modal))
            return error;
    } while (modal.presented);
    return kVXErrorNone;
}
