// The process-wide state of the message path: the target, the locks, and the scripts inserted before and after it.
#pragma once

#include "foundation/base.h"
#include "lang/exec_status.h"
#include "object/deletion_pool.h"
#include "object/object_handle.h"
#include "support/global.h"

#include <cstdint>
#include <vector>

class ZKParameter;
class ZKStack;
enum class ZKHandlerKind : uint8_t;

// An entry is only marked when its script is removed, because a message may be walking the list.
struct ZKInsertedScript {
    ZKObject* object = nullptr;
    bool removed = false;
};

struct ZKMessageState {
    // Set through ZKScopedTarget, which keeps the object from being destroyed.
    ZKObject* target = nullptr;
    uint32_t targetPart = 0;

    bool lockMessages = false;
    bool watchMessages = false;
    // Set when a handler ends with "pass".
    bool handlerPassed = false;

    // A card that a handler went to, which gets the messages that reach its stack while `dynamicPath` is set.
    ZKObjectHandle dynamicPathCard;
    bool dynamicPath = false;

    // Where the last error surfaced, and the object that locked the error dialogs to receive them itself.
    ZKObjectHandle errorObject;
    ZKObjectHandle errorDialogRecipient;
    // The object whose script holds the statement where the first error of the list happened.
    ZKObjectHandle errorScriptObject;

    // Both are in the order in which they get a message.
    std::vector<ZKInsertedScript> frontScripts;
    std::vector<ZKInsertedScript> backScripts;
    // The library stacks, in the order in which they were started; the last gets a message first.
    std::vector<ZKStack*> stacksInUse;

    // The last station of the path: the handlers of builder-language libraries. Null until one is loaded.
    ZKExecStatus (*callLibraryHandler)(ZKNameRef name, ZKParameter* parameters) = nullptr;

    // Rises whenever a message could reach another handler than before, which voids every cached lookup.
    uint64_t pathEpoch = 1;
    // An object that is listened to has had an event marked.
    bool listenersPending = false;
};

ZK_GLOBAL ZKMessageState gZKMessages;

// To be called when a script, a behaviour, an owner, a library or an inserted script changes.
inline void ZKMessagePathChanged()
{
    ++gZKMessages.pathEpoch;
}

// Whether a message goes on along its path after this answer.
constexpr bool ZKMessageGoesOn(ZKExecStatus status)
{
    return status == ZKExecStatus::Pass || status == ZKExecStatus::NotHandled;
}

// The answer of two stations together: a message that was passed stays passed if nobody else takes it.
constexpr ZKExecStatus ZKMessageCombine(ZKExecStatus earlier, ZKExecStatus later)
{
    return earlier == ZKExecStatus::Pass && later == ZKExecStatus::NotHandled ? earlier : later;
}

// Makes the object the error object if none is recorded yet.
[[gnu::cold]] void ZKMessageNoteErrorObject(ZKObject& object);

// Makes the object the error object if the status is an error and none is recorded yet. Answers the status.
inline ZKExecStatus ZKMessageNoteError(ZKExecStatus status, ZKObject& object)
{
    if (status == ZKExecStatus::Error) [[unlikely]]
        ZKMessageNoteErrorObject(object);
    return status;
}

// Offers a message to each object in turn, for itself alone, until one takes it.
ZKExecStatus ZKMessageOffer(const std::vector<ZKObjectHandle>& objects, ZKHandlerKind kind, ZKNameRef name,
                            ZKParameter* parameters);
// The objects of the entries that are not marked.
std::vector<ZKObjectHandle> ZKInsertedScriptsGetObjects(const std::vector<ZKInsertedScript>& scripts);
// Offers a message to the front scripts.
ZKExecStatus ZKInsertedScriptsHandle(ZKHandlerKind kind, ZKNameRef name, ZKParameter* parameters);
// Marks the object's entry in the list, if it has one.
void ZKInsertedScriptsRemove(std::vector<ZKInsertedScript>& scripts, const ZKObject* object);
// Drops the marked entries of both lists.
void ZKInsertedScriptsPurge();

// Makes an object the target for a scope.
class ZKScopedTarget {
public:
    explicit ZKScopedTarget(ZKObject* target, uint32_t part = 0)
        : m_pin(target), m_previous(std::exchange(gZKMessages.target, target)),
          m_previousPart(std::exchange(gZKMessages.targetPart, part))
    {}

    ~ZKScopedTarget()
    {
        gZKMessages.target = m_previous;
        gZKMessages.targetPart = m_previousPart;
    }

private:
    ZKObjectPin m_pin;
    ZKObject* m_previous;
    uint32_t m_previousPart;
};

// Holds messages back for a scope, or lets them through although a caller holds them back.
template <bool Locked>
class ZKScopedMessageState {
public:
    ZKScopedMessageState() : m_wasLocked(std::exchange(gZKMessages.lockMessages, Locked)) {}

    ~ZKScopedMessageState() { gZKMessages.lockMessages = m_wasLocked; }
    ZKScopedMessageState(const ZKScopedMessageState&) = delete;
    ZKScopedMessageState& operator=(const ZKScopedMessageState&) = delete;

private:
    bool m_wasLocked;
};

using ZKScopedMessageLock = ZKScopedMessageState<true>;
using ZKScopedMessageUnlock = ZKScopedMessageState<false>;
