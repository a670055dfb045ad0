// The dispatch root as the holder of the open stacks and the end of the message path.
#include "object/dispatch.h"

#include "controls/control_factory.h"
#include "controls/image/image.h"
#include "externals/external_handler_list.h"
#include "externals/externals_globals.h"
#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "lang/property_code.h"
#include "lang/script_state.h"
#include "lang/url_containers.h"
#include "object/message_state.h"
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "stack/card.h"
#include "stack/cursor_globals.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/error_list.h"
#include "support/line_list.h"
#include "support/names.h"
#include "support/result.h"
#include "support/secure_mode.h"
#include "support/text_bridge.h"
#include "support/unavailable.h"
#include "system/system_globals.h"

#include <algorithm>

namespace {

enum class DispatchFlag : uint32_t { PermitsAll = 1u << 14 };

bool contains(const std::vector<ZKStack*>& stacks, const ZKStack* stack)
{
    return std::find(stacks.begin(), stacks.end(), stack) != stacks.end();
}

// The first answer that is not null. Asking may load or delete stacks, so the list is walked by index.
template <typename Ask>
auto findInStacks(const std::vector<ZKStack*>& stacks, Ask ask) -> decltype(ask(*stacks.front()))
{
    for (size_t i = 0; i < stacks.size(); ++i) {
        if (auto* found = ask(*stacks[i]))
            return found;
    }
    return nullptr;
}

ZKExecStatus offerToLibraries(ZKHandlerKind kind, ZKNameRef name, ZKParameter* parameters)
{
    const std::vector<ZKStack*>& inUse = gZKMessages.stacksInUse;
    ZKExecStatus status = ZKMessageOffer({inUse.rbegin(), inUse.rend()}, kind, name, parameters);
    if (!ZKMessageGoesOn(status))
        return status;
    return ZKMessageCombine(
        status, ZKMessageOffer(ZKInsertedScriptsGetObjects(gZKMessages.backScripts), kind, name, parameters));
}

bool isStandardCursor(const ZKPlatformCursor* cursor)
{
    return std::count(gZKCursors.standard.begin(), gZKCursors.standard.end(), cursor) != 0;
}

// Text comes as its native characters or, where it has others, as its code units.
ZKRef<ZKDataRef> bytesOfContents(ZKExecutionContext& context, ZKValueRef contents)
{
    ZKRef<ZKDataRef> bytes;
    if (ZKValueIs<ZKStringRef>(contents) && !ZKStringIsNative(ZKValueCast<ZKStringRef>(contents)))
        ZKStringEncode(ZKValueCast<ZKStringRef>(contents), kZKStringEncodingUTF16, bytes.out());
    else
        context.convertToData(contents, bytes);
    return bytes;
}

} // namespace

ZKDispatch::ZKDispatch()
{
    m_flags = 0;
    storeNameFromString("dispatch");
    ZKArrayCreateMutable(m_libraryMapping.out());
}

ZKDispatch::~ZKDispatch()
{
    // The home stack owns the others, so it goes last.
    while (!m_stacks.empty())
        destroyStack(m_stacks.back(), ZKStackListing::TakeOut);
    ZKDeletionPoolDrain();
}

bool ZKDispatch::isPermitted(bool permitted) const
{
    return permitted || gZKSystem.noUserInterface || hasFlag(DispatchFlag::PermitsAll);
}

ZKExecStatus ZKDispatch::handleMessage(ZKHandlerKind kind, ZKNameRef name, ZKParameter* parameters, ZKObject*)
{
    if (ZKRecursionLimitIsReached()) {
        gZKExecErrors.addWithoutText(ZKExecError::RecursionLimitRecursionLimitReached, 0, 0);
        gZKMessages.errorObject = homeStack();
        return ZKExecStatus::Error;
    }

    // The engine's own externals come before the builder-language libraries, and hear of a message that a library
    // stack or a back script passed. What they answer is answered at once.
    ZKExecStatus status = offerToLibraries(kind, name, parameters);
    if (!ZKMessageGoesOn(status))
        return status;
    if (gZKExternals.engine) {
        status = ZKMessageCombine(status, gZKExternals.engine->handleMessage(*this, kind, name, parameters));
        if (!ZKMessageGoesOn(status))
            return status;
    }
    if (gZKMessages.callLibraryHandler)
        status = ZKMessageCombine(status, gZKMessages.callLibraryHandler(name, parameters));
    // What no script took is reported as not handled by the target, although a library may have answered it; a
    // passed message was reported as handled where it was passed.
    if (status != ZKExecStatus::Pass && gZKMessages.watchMessages && gZKMessages.target)
        gZKMessages.target->traceMessage(kZKNameMessageNotHandled, kind, name);
    return status;
}

bool ZKDispatch::recomputeFonts(ZKFont* parentFont, ZKFontChange change)
{
    ZKObject::recomputeFonts(parentFont, change);
    for (ZKStack* stack : m_stacks)
        stack->recomputeFonts(m_font, change);
    return true;
}

ZKObject* ZKDispatch::ownerForMainStack()
{
    return m_stacks.empty() ? static_cast<ZKObject*>(this) : homeStack();
}

void ZKDispatch::appendStack(ZKStack* stack)
{
    m_stacks.push_back(stack);
    m_stacksChanged = true;
}

void ZKDispatch::removeStack(ZKStack* stack)
{
    bool wasHome = stack == homeStack();
    std::erase(m_stacks, stack);
    m_stacksChanged = true;
    if (wasHome && !m_stacks.empty())
        changeHomeStack(m_stacks.front());
}

void ZKDispatch::destroyStack(ZKStack* stack, ZKStackListing listing)
{
    if (listing == ZKStackListing::TakeOut)
        removeStack(stack);
    if (gZKStacks.topStack == stack)
        gZKStacks.topStack = homeStack();
    for (ZKStack** role : {&gZKStacks.defaultStack, &gZKStacks.restingDefaultStack}) {
        if (*role == stack)
            *role = gZKStacks.topStack ? gZKStacks.topStack : homeStack();
    }

    ZKScopedMessageLock quiet;
    if (ZKObjectPin::holdsBack(*stack))
        stack->scheduleDeletion();
    else
        delete stack;
}

void ZKDispatch::changeHomeStack(ZKStack* stack)
{
    std::erase(m_stacks, stack);
    for (ZKStack* other : m_stacks)
        other->setOwner(stack);
    stack->setOwner(this);
    m_stacks.insert(m_stacks.begin(), stack);
    m_stacksChanged = true;
}

bool ZKDispatch::isMainStack(const ZKStack* stack) const
{
    return contains(m_stacks, stack);
}

bool ZKDispatch::forEachStack(const std::function<bool(ZKStack&)>& function)
{
    for (const ZKObjectHandle& stack : ZKHandlesOf(m_stacks)) {
        if (stack && !stack.getAs<ZKStack>()->forEachStack(function))
            return false;
    }
    return true;
}

ZKStack* ZKDispatch::findStackByName(ZKNameRef name)
{
    if (ZKNameIsEmpty(name))
        return nullptr;
    if (ZKStack* open = findInStacks(m_stacks, [&](ZKStack& stack) { return stack.findSubstackByName(name); }))
        return open;
    // What is not open is looked for on the disk, which secure mode may withhold.
    if (!ZKSecureModeCanAccessDisk())
        return nullptr;
    if (ZKStack* listed = findInStacks(m_stacks, [&](ZKStack& stack) { return stack.findSubstackInFile(name); }))
        return listed;
    return loadStackByName(ZKNameGetString(name));
}

ZKStack* ZKDispatch::findStackById(uint32_t altId)
{
    if (altId == 0)
        return nullptr;
    return findInStacks(m_stacks, [&](ZKStack& stack) { return stack.findSubstackByAltId(altId); });
}

ZKStack* ZKDispatch::findStackOfWindow(const ZKPlatformWindow* window)
{
    if (!window)
        return nullptr;
    for (const auto* stacks : {&m_stacks, &m_menuStacks, &m_internalStacks}) {
        if (ZKStack* found = findInStacks(*stacks, [&](ZKStack& stack) { return stack.findStackOfWindow(window); }))
            return found;
    }
    return nullptr;
}

ZKStack* ZKDispatch::findStackByWindow(uint32_t windowId)
{
    return findStackOfWindow(gZKDisplay->windowFromId(windowId));
}

ZKObject* ZKDispatch::findObjectInStacks(ZKObjectType type, uint32_t id)
{
    return findInStacks(m_stacks, [&](ZKStack& stack) { return stack.findObjectOfTypeById(type, id); });
}

ZKObject* ZKDispatch::findObjectByName(ZKObjectType type, ZKNameRef name)
{
    if (ZKObject* found =
            findInStacks(m_stacks, [&](ZKStack& stack) { return stack.findObjectOfTypeByName(type, name); }))
        return found;
    // An image that no stack has may be named by the URL it comes from.
    return type == ZKObjectType::Image ? findImageByURL(name) : nullptr;
}

ZKImage* ZKDispatch::findImageByURL(ZKNameRef name)
{
    // An image that nothing has open is no longer in use.
    std::erase_if(m_urlImages, [&](const auto& image) { return !image->isOpen() && !image->isNamed(name); });
    for (const auto& image : m_urlImages) {
        if (image->isNamed(name))
            return image.get();
    }
    if (!ZKStringContains(ZKNameGetString(name), ZKSTR(":"), kZKStringOptionCompareExact))
        return nullptr;

    std::unique_ptr<ZKControl> made = ZKControlCreate(ZKObjectType::Image);
    if (!made)
        return nullptr;
    std::unique_ptr<ZKImage> image(static_cast<ZKImage*>(made.release()));

    ZKExecutionContext context(gZKStacks.defaultStack);
    ZKRef<ZKValueRef> contents;
    ZKResultClear();
    ZKURLGetContents(context, ZKNameGetString(name), contents.out());
    if (context.hasFailed() || !ZKResultIsEmpty())
        return nullptr;

    image->storeName(name);
    image->setPropertyFrom<ZKDataRef>(context, 0, ZKPropertyCode::Text, ZKPropertyForm::Plain,
                                      bytesOfContents(context, contents));
    return m_urlImages.emplace_back(std::move(image)).get();
}

void ZKDispatch::addMenuStack(ZKStack* stack)
{
    m_menuStacks.push_back(stack);
}

void ZKDispatch::removeMenuStack(ZKStack* stack)
{
    std::erase(m_menuStacks, stack);
}

void ZKDispatch::addInternalStack(ZKStack* stack)
{
    m_internalStacks.push_back(stack);
}

void ZKDispatch::removeInternalStack(ZKStack* stack)
{
    std::erase(m_internalStacks, stack);
}

bool ZKDispatch::isInternalStack(const ZKStack* stack) const
{
    return contains(m_internalStacks, stack);
}

void ZKDispatch::sendStartUp()
{
    ZKStack* stack = gZKStacks.defaultStack;
    ZKObjectPin pin(stack);
    stack->changeStackState(ZKStackExtraState::StartingUp, true);
    stack->ensureCard()->sendMessage(kZKNameStartUp);
    stack->changeStackState(ZKStackExtraState::StartingUp, false);
}

void ZKDispatch::clearCursorReferences()
{
    for (ZKPlatformCursor** cursor : {&gZKCursors.cursor, &gZKCursors.defaultCursor}) {
        if (isStandardCursor(*cursor))
            *cursor = nullptr;
    }
    forEachStack([](ZKStack& stack) {
        if (isStandardCursor(stack.windowCursor()))
            stack.forgetCursor();
        return true;
    });
}

bool ZKDispatch::loadExternals(ZKStringRef paths)
{
    if (!ZKSecureModeCanLoadExternals())
        return false;
    if (!gZKExternals.engine)
        gZKExternals.engine = std::make_unique<ZKExternalHandlerList>();
    gZKExternals.engine->loadLines(paths);
    if (gZKExternals.engine->isEmpty())
        gZKExternals.engine.reset();
    return gZKExternals.engine != nullptr;
}

void ZKDispatch::addLibraryMapping(ZKStringRef mapping)
{
    ZKRef<ZKStringRef> name, path;
    if (ZKStringDivideAtChar(mapping, ':', kZKStringOptionCompareExact, name.out(), path.out()))
        ZKArrayStoreValue(m_libraryMapping, ZKKeyCase::Insensitive, ZKNameFromString(name), path);
}

bool ZKDispatch::mapLibrary(ZKStringRef name, ZKStringRef& path) const
{
    ZKValueRef stored;
    if (!ZKArrayFetchValue(m_libraryMapping, ZKKeyCase::Insensitive, ZKNameFromString(name), stored) ||
        ZKStringIsEmpty(ZKValueCast<ZKStringRef>(stored)))
        return false;
    path = ZKValueRetain(ZKValueCast<ZKStringRef>(stored));
    return true;
}
