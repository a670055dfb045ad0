// An object's life: construction, opening and closing, deletion, and its place in the tree.
#include "object/object.h"

#include "foundation/name.h"
#include "foundation/string.h"
#include "graphics/blend/ink.h"
#include "lang/debugger.h"
#include "lang/handler_list.h"
#include "lang/mode_hooks.h"
#include "net/socket_list.h"
#include "object/custom_property_set.h"
#include "object/drag_state.h"
#include "object/message_state.h"
#include "object/native_layer.h"
#include "object/object_defaults.h"
#include "object/parent_script.h"
#include "object/selection_list.h"
#include "object/undo_list.h"
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"

#include <cstdio>

namespace {

constexpr ZKBits kDefaultFlags{ZKObjectFlag::ShowBorder, ZKObjectFlag::Opaque, ZKObjectFlag::ThreeD,
                               ZKObjectFlag::Visible};
// Starts at -32768 and extends 65535, so it reaches 32767 on both axes. It serves a native layer
// whose object is in no group.
constexpr ZKRectangle kUnboundedViewport{INT16_MIN, INT16_MIN, UINT16_MAX, UINT16_MAX};

void reportUnsupported(const char* action, ZKNameRef name)
{
    std::fprintf(stderr, "Object: ERROR tried to %s %s\n", action, ZKStringToStdUTF8(ZKNameGetString(name)).c_str());
}

} // namespace

ZKObject::ZKObject()
    : m_flags(kDefaultFlags.mask), m_borderWidth(kZKDefaultBorderWidth), m_shadowOffset(kZKDefaultShadowOffset),
      m_ink(ZKInk::SrcCopy), m_opacity(kZKFullOpacity), m_tooltip(ZKRetain(kZKEmptyString)),
      m_name(ZKRetain(kZKEmptyName)), m_script(ZKRetain(kZKEmptyString))
{}

// Members missing from this list start at their defaults: id 0, open count 0, no font, no native
// layer, no parsed handlers. The script text is shared, but the copy has to parse it for itself.
ZKObject::ZKObject(const ZKObject& other)
    : m_flags(other.m_flags), m_state(other.m_state), m_rect(other.m_rect), m_textHeight(other.m_textHeight),
      m_altId(other.m_altId), m_borderWidth(other.m_borderWidth), m_shadowOffset(other.m_shadowOffset),
      m_ink(other.m_ink), m_opacity(other.m_opacity), m_theme(other.m_theme), m_themeClass(other.m_themeClass),
      m_tooltip(other.m_tooltip), m_owner(other.m_owner ? other.m_owner : gZKStacks.defaultStack), m_name(other.m_name),
      m_script(other.m_script), m_textFont(other.m_textFont), m_textSize(other.m_textSize),
      m_textStyle(other.m_textStyle), m_extraFlags(other.m_extraFlags), m_fontFlags(other.m_fontFlags),
      m_isScriptScrambled(other.m_isScriptScrambled)
{
    // The state word was copied whole, yet the copy is neither in the selection list nor showing a
    // menu.
    setState({ZKObjectState::Selected, ZKObjectState::MenuMode}, false);
    if (other.m_parentScript)
        m_parentScript = other.m_parentScript->clone();
    for (const auto& set : other.m_propertySets)
        m_propertySets.push_back(set->clone());
    if (other.m_paints) {
        m_paints = std::make_unique<PaintSlots>(*other.m_paints);
        // These pointers belong to the source's hold on its patterns. The copy keeps only the
        // pattern ids and takes its own hold when it opens.
        for (PaintSlot& slot : *m_paints)
            slot.pattern = nullptr;
    }
}

ZKObject::~ZKObject()
{
    ZKDebuggerClearBreakpoints(this);
    // Set before closing, so that close() takes a selected object out of the selection silently.
    m_isDoomed = true;
    // Each call undoes one open: with a count of 3 the first two only count down and the third
    // releases what is held.
    while (isOpen())
        ZKObject::close();
    holdPatterns(false);
    releaseFont();
    invalidateHandles();

    if (isSelected())
        gZKSelection.remove(this, ZKSelectionNotice::Silent);
    if (gZKDisplay)
        gZKDisplay->cancelMessages(this);
    ZKSocketsCloseForObject(this);
    // The script lists hold plain pointers, so the entries have to be marked before the object's
    // memory goes; marked ones are skipped until they are purged.
    ZKInsertedScriptsRemove(gZKMessages.frontScripts, this);
    ZKInsertedScriptsRemove(gZKMessages.backScripts, this);
    gZKUndo.removeObject(this);
    ZKModeObjectDestroyed(this);

    if (m_isBehavior)
        ZKParentScriptForgetObject(*this);
    ZKParentScriptUse::release(std::move(m_parentScript));
    dropHandlers();
    // Voids cached lookups, which could still lead to the handlers dropped above.
    ZKMessagePathChanged();
}

void ZKObject::setOwner(ZKObject* owner)
{
    // A new epoch voids every cached lookup, so setting the same owner again leaves it alone.
    if (std::exchange(m_owner, owner) != owner)
        ZKMessagePathChanged();
}

ZKStack* ZKObject::getStack() const
{
    return m_owner ? m_owner->getStack() : gZKStacks.defaultStack;
}

ZKCard* ZKObject::getCard(uint32_t id) const
{
    ZKStack* stack = getStack();
    if (!stack)
        return nullptr;
    return id == 0 ? stack->currentCard() : stack->findCardByIdCached(id);
}

ZKPlatformWindow* ZKObject::getWindow() const
{
    ZKStack* stack = getStack();
    return stack ? stack->getWindow() : nullptr;
}

ZKTool ZKObject::currentTool() const
{
    ZKStack* stack = getStack();
    return stack ? stack->getCurrentTool(this) : ZKTool::Browse;
}

bool ZKObject::isOwnedBy(const ZKObject* other) const
{
    // The type test is on this object: anything but a group skips the climb and matches only
    // itself. For a group, a field in an inner group climbs through that group to this one; a null
    // `other` gives false.
    while (other && other != this && is(ZKObjectType::Group))
        other = other->m_owner;
    return other == this;
}

bool ZKObject::isVisible(bool effective) const
{
    if (!hasFlag(ZKObjectFlag::Visible))
        return false;
    // The climb goes on only while the owner is a group, so the visible flag of a card or stack is
    // not consulted.
    return !effective || !ZKAsGroup(m_owner) || m_owner->isVisible(true);
}

bool ZKObject::getShowInvisibles() const
{
    ZKStack* stack = getStack();
    return stack && stack->getEffectiveShowInvisibles();
}

bool ZKObject::isSelectable(bool ownOnly) const
{
    if (hasExtraFlag(ZKObjectExtraFlag::CantSelect))
        return false;
    // Depends on the order of ZKObjectType: an owner whose type comes at or before VideoClip ends
    // the climb as selectable, while a later one is asked in turn.
    return ownOnly || !m_owner || m_owner->getType() <= ZKObjectType::VideoClip || m_owner->isSelectable(false);
}

void ZKObject::open()
{
    if (m_openCount++ != 0)
        return;
    // A copy, for instance, arrives here with id 0. An object without an owner keeps 0, although
    // getStack() would give it the default stack.
    if (m_id == 0 && m_owner && getStack())
        m_id = getStack()->allocateId();
    recomputeFontsIfNeeded();
    holdPatterns(true);
    attachNativeLayer();
    // A script read before the object opened, as a card's is by preOpenCard on its way in, found it closed and left
    // "idle" unasked; it starts now.
    if (handles(ZKHandledMessage::Idle) && gZKDisplay)
        scheduleIdleMessage();
}

void ZKObject::close()
{
    // The test for 0 comes first because the count is unsigned and would wrap. From 2 the count
    // drops to 1 and nothing is released.
    if (m_openCount == 0 || --m_openCount != 0)
        return;

    // Closing the menu and leaving the selection call into other code, so the pin keeps the object
    // alive until the last step here.
    ZKObjectPin pin(this);
    detachNativeLayer();
    if (hasState(ZKObjectState::MenuMode))
        closeMenu();
    holdPatterns(false);
    releaseFont();
    if (isSelected())
        gZKSelection.remove(this, m_isDoomed ? ZKSelectionNotice::Silent : ZKSelectionNotice::Announced);
    // A drag must not go on naming a closed object as its source or target.
    for (ZKObjectHandle* reference : {&gZKDrag.target, &gZKDrag.source}) {
        if (reference->get() == this)
            reference->reset();
    }

    // Script locals have to keep their values; anything else can be parsed again.
    if (m_handlers && !isRunningHandler() && m_handlers->getLocalCount() == 0)
        dropHandlers();
}

// Handles are voided here and not left to the destructor, because the object may live on for undo.
// The base never refuses.
bool ZKObject::performDelete()
{
    if (m_isBehavior)
        ZKParentScriptForgetObject(*this);
    invalidateHandles();
    return true;
}

void ZKObject::scheduleDeletion(bool withOwner)
{
    // Only the first call counts, so the object cannot enter a pool twice.
    if (std::exchange(m_isDoomed, true))
        return;
    invalidateHandles();
    // An object that goes with its owner is destroyed by that owner; queuing it as well would
    // destroy it twice. Otherwise it goes to the pool that was current at its construction.
    if (!withOwner)
        ZKDeletionPoolEnqueue(this, m_birthPool);
}

bool ZKObject::isDoomed() const
{
    // Climbs the owners, because dooming a group or card does not set the flag on what lies inside
    // it.
    for (const ZKObject* object = this; object; object = object->m_owner) {
        if (object->m_isDoomed)
            return true;
    }
    return false;
}

// The base only reports to standard error and changes nothing; a class that can be pasted
// overrides this.
void ZKObject::paste()
{
    reportUnsupported("paste", m_name);
}

void ZKObject::undo(ZKUndoRecord&)
{
    reportUnsupported("undo", m_name);
}

void ZKObject::markForListeners(ZKListenerEvent event)
{
    if (!m_isListenedTo)
        return;
    // Events gather as bits until takeListenerEvents() clears them, so the same event marked twice
    // is delivered as one.
    assignBits(m_listenerEvents, event, true);
    gZKMessages.listenersPending = true;
}

void ZKObject::setNativeLayer(std::unique_ptr<ZKNativeLayer> layer)
{
    m_nativeLayer = std::move(layer);
    if (!m_nativeLayer)
        return;

    // For a closed object attaching waits until open() calls attachNativeLayer().
    if (isOpen())
        m_nativeLayer->attach();
    ZKGroup* group = ZKAsGroup(m_owner);
    // A new layer has missed all earlier notifications, so it is given the current geometry,
    // viewport, tool and visibility now, even when the object is closed.
    m_nativeLayer->geometryChanged(m_rect);
    m_nativeLayer->viewportChanged(group ? group->getVisibleRect() : kUnboundedViewport);
    m_nativeLayer->toolChanged(currentTool());
    m_nativeLayer->visibilityChanged(isVisible(true));
}

void* ZKObject::exportNativeLayer() const
{
    return m_nativeLayer ? m_nativeLayer->platformView() : nullptr;
}

// This and the notifications below do nothing but inform the native layer, if there is one. An
// override has to call the base, or the layer misses the change.
void ZKObject::toolChanged(ZKTool tool)
{
    if (m_nativeLayer)
        m_nativeLayer->toolChanged(tool);
}

void ZKObject::layerChanged()
{
    if (m_nativeLayer)
        m_nativeLayer->layerChanged();
}

void ZKObject::visibilityChanged(bool visible)
{
    if (m_nativeLayer)
        m_nativeLayer->visibilityChanged(visible);
}

void ZKObject::geometryChanged(const ZKRectangle& rect)
{
    if (m_nativeLayer)
        m_nativeLayer->geometryChanged(rect);
}

void ZKObject::viewportChanged(const ZKRectangle& viewport)
{
    if (m_nativeLayer)
        m_nativeLayer->viewportChanged(viewport);
}

void ZKObject::attachNativeLayer()
{
    if (m_nativeLayer)
        m_nativeLayer->attach();
}

// Detaching keeps the layer owned by the object, so the next open() can attach the same one again.
void ZKObject::detachNativeLayer()
{
    if (m_nativeLayer)
        m_nativeLayer->detach();
}
