// Keys that the platform reports for a window: each press is held until the input method has decided whether it types
// text, and every key that went down is released by the next release.
#include "desktop/key_handlers.h"

#include "desktop/event_handlers.h"
#include "foundation/string.h"
#include "foundation/text/native.h"
#include "object/dispatch.h"
#include "runloop/key_codes.h"

namespace {

// The keypad's keys keep their own codes, although some of them type digits.
constexpr uint32_t kLastAscii = 127;
constexpr uint32_t kLastUnit = 0xFFFF;

// The pending list holds presses waiting for the input method; the down list holds keys whose
// release has not been sent yet.
struct KeyLists {
    std::vector<ZKKeyRecord> pending;
    std::vector<ZKKeyRecord> down;
};
ZK_GLOBAL KeyLists gKeys;

ZKKeyRecord recordOf(ZKPlatformKey key)
{
    return {key.symbol, key.character, key.baseCharacter, true};
}

ZKRef<ZKStringRef> textOfNative(ZKNativeChar native)
{
    ZKRef<ZKStringRef> text;
    ZKStringCreateWithNativeChars(&native, 1, text.out());
    return text;
}

} // namespace

ZKKeyMessage ZKKeyMessageOf(const ZKKeyRecord& record)
{
    if (!record.fromKey)
        return {textOfNative(static_cast<ZKNativeChar>(record.character)), record.code};
    const uint32_t character = record.character;
    // Such a character would need two UTF-16 units, so the message carries the code without text.
    if (character > kLastUnit)
        return {ZKRetain(kZKEmptyString), record.code};
    if (character <= kLastAscii) {
        // An "a" gives the text "a" and the code 97, whatever its key symbol was; a keypad digit
        // gives its text with the keypad code.
        const bool isKeypad = record.code >= kZKKeyFirstKeypad && record.code <= kZKKeyLastKeypad;
        return {textOfNative(static_cast<ZKNativeChar>(character)), isKeypad ? record.code : character};
    }
    ZKNativeChar native;
    // The native character set is preferred; only what it lacks becomes a Unicode string.
    if (ZKUnicodeMapToNative(character, native))
        return {textOfNative(native), record.code};
    ZKRef<ZKStringRef> text;
    const auto unit = static_cast<ZKUniChar>(character);
    ZKStringCreateWithChars(&unit, 1, text.out());
    return {text, record.code};
}

std::vector<ZKKeyRecord>& ZKPendingKeys()
{
    return gKeys.pending;
}

void ZKDeliverKeyPress(ZKPlatformWindow* window, const ZKKeyRecord& record)
{
    const ZKKeyMessage message = ZKKeyMessageOf(record);
    // Noted before the dispatch, so a release that arrives during the handling finds it.
    gKeys.down.push_back(record);
    gZKDispatch->handleWindowKeyDown(window, message.text, message.code);
}

void ZKNoteKeyDown(const ZKKeyRecord& record)
{
    gKeys.down.push_back(record);
}

void ZKHandleKeyDown(ZKPlatformWindow*, ZKPlatformKey key)
{
    // During a composition the presses pile up; otherwise only the latest one is pending.
    if (!ZKActiveFieldIsComposing())
        gKeys.pending.clear();
    gKeys.pending.push_back(recordOf(key));
}

void ZKHandleRawKeyDown(ZKPlatformWindow* window, ZKPlatformKey key)
{
    if (!gZKDispatch->findStackOfWindow(window))
        return;
    ZKDeliverKeyPress(window, recordOf(key));
}

void ZKHandleRawKeyUp(ZKPlatformWindow* window, ZKPlatformKey)
{
    // The list is emptied before any message goes out, and even if the window has no stack. With A
    // and B held, releasing A sends both, in the order pressed, and releasing B then sends none.
    const std::vector<ZKKeyRecord> released = std::exchange(gKeys.down, {});
    if (!gZKDispatch->findStackOfWindow(window))
        return;
    for (const ZKKeyRecord& record : released) {
        const ZKKeyMessage message = ZKKeyMessageOf(record);
        gZKDispatch->handleWindowKeyUp(window, message.text, message.code);
    }
}
