// The display connection's life, what it derives from the displays, and its defaults for a run without a screen.

#include "runloop/display_connection.h"

#include "controls/button/button.h"
#include "controls/image/image_patterns.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "image/bitmap.h"
#include "image/color_transform.h"
#include "image/paint_globals.h"
#include "object/dispatch.h"
#include "render/appearance_globals.h"
#include "runloop/input_globals.h"
#include "runloop/notifications.h"
#include "runloop/object_moves.h"
#include "runloop/pending_messages.h"
#include "runloop/script_environment.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/char_span.h"

#include <algorithm>

namespace {

// Gives the display connection its behaviour for a run without a screen, and the shared logic that
// a screen device builds on. The base answers are neutral: empty names, no input, a fixed window
// rectangle. Display lookups go through one cached list, filled by the overridable fetch, and
// pixel reading goes through the overridable snapshot. Clicks, picked colours and the menu bar are
// recorded in the engine's global state, not in the connection.
constexpr ZKColor kDefaultHiliteColor = ZKColorFromBytes(0, 0, 128);
constexpr ZKRectangle kHeadlessWindowRect = {0, 0, 8192, 8192};

// Larger is better: any overlap beats none, and without one the nearer centre wins.
int64_t affinity(ZKRectangle rect, ZKRectangle area)
{
    // An overlap scores at least 1 and a miss at most 0, so the two scales never mix. With a rect
    // of {0, 0, 100, 100}, an area {50, 0, 200, 200} shares 50 by 100 and scores 5000, while {200,
    // 0, 100, 100} has its centre 200 away and scores -40000. The 64-bit operands keep the
    // products from overflowing int.
    ZKRectangle shared = ZKRectangleIntersect(rect, area);
    if (!shared.isEmpty())
        return int64_t{shared.width} * shared.height;
    int64_t dx = (rect.x + rect.width / 2) - (area.x + area.width / 2);
    int64_t dy = (rect.y + rect.height / 2) - (area.y + area.height / 2);
    return -(dx * dx + dy * dy);
}

ZKPoint toCard(const ZKStack* stack, ZKPoint point)
{
    return stack ? stack->windowToCardPoint(point) : point;
}

void pickUpPaintColor(ZKColor color)
{
    bool isBrush = gZKInput.modifiers & kZKModifierCommand;
    // The pattern is released together with the colour change, so that none made for the old
    // colour stays in use.
    ZKPatternCacheRelease(isBrush ? gZKPaint.brushPattern : gZKPaint.penPattern);
    (isBrush ? gZKPaint.brushColor : gZKPaint.penColor) = {color};
}

} // namespace

ZKDisplayConnection::ZKDisplayConnection()
    : m_messages(std::make_unique<ZKPendingMessageQueue>()), m_moves(std::make_unique<ZKObjectMoves>())
{
    ZKNotifyInitialize();
    gZKPaint.penColor = gZKAppearance.selectionHandleColor = {kZKColorBlack};
    gZKPaint.brushColor = {kZKColorWhite};
    gZKAppearance.hiliteColor = gZKAppearance.accentColor = {kDefaultHiliteColor};
}

ZKDisplayConnection::~ZKDisplayConnection()
{
    // This body runs before the members are destroyed, so the message queue and the moves still
    // exist while notifications shut down.
    ZKNotifyFinalize();
}

uint16_t ZKDisplayConnection::queryModifiers()
{
    return areModifiersLocked() ? gZKInput.modifiers : 0;
}

ZKNameRef ZKDisplayConnection::getDisplayName()
{
    return kZKEmptyName;
}

ZKNameRef ZKDisplayConnection::getSystemName()
{
    return kZKEmptyName;
}

ZKNameRef ZKDisplayConnection::getVendor()
{
    return kZKEmptyName;
}

bool ZKDisplayConnection::abortKey()
{
    // There is no key to ask about, but a long script still polls here, and this is how a
    // termination request reaches it.
    ZKDeliverTerminationRequest();
    return false;
}

std::span<const ZKDisplayInfo> ZKDisplayConnection::getDisplays(bool effective)
{
    // The base class answers false to displaysCacheable(), so there every call fetches again and
    // replaces what earlier spans pointed into.
    if (m_displays.empty() || effective != m_displaysAreEffective || !displaysCacheable())
        m_displays = fetchDisplays(effective);
    m_displaysAreEffective = effective;
    return m_displays;
}

bool ZKDisplayConnection::displaysChanged()
{
    // The fetch finishes before the old list is moved out. The comparison covers order and every
    // field, so two displays that swap places count as a change, and so does any display found
    // after the cache was cleared.
    std::vector<ZKDisplayInfo> previous = std::exchange(m_displays, fetchDisplays(m_displaysAreEffective));
    return previous != m_displays;
}

const ZKDisplayInfo* ZKDisplayConnection::getDisplayForRect(ZKRectangle rect)
{
    const ZKDisplayInfo* best = nullptr;
    // The strict comparison keeps the earlier display on a tie, which favours the main one. The
    // answer is null when there are no displays, and otherwise points into the cached list.
    for (const ZKDisplayInfo& display : getDisplays()) {
        if (!best || affinity(rect, display.workArea) > affinity(rect, best->workArea))
            best = &display;
    }
    return best;
}

bool ZKDisplayConnection::getWindowGeometry(ZKPlatformWindow*, ZKRectangle& rect)
{
    rect = kHeadlessWindowRect;
    return true;
}

bool ZKDisplayConnection::getMouse(uint16_t, bool& aborted)
{
    return aborted = false;
}

bool ZKDisplayConnection::getMouseClick(uint16_t, bool& aborted)
{
    return aborted = false;
}

bool ZKDisplayConnection::getKeysDown(ZKStringRef& keys)
{
    return ZKStringCopy(kZKEmptyString, keys);
}

void ZKDisplayConnection::setClickLocation(ZKStack* stack, ZKPoint point)
{
    gZKStacks.clickStack = stack;
    gZKInput.click = toCard(stack, point);
}

void ZKDisplayConnection::updateMenuBar(bool)
{
    // The first menu bar seen here is kept as the default and goes on being prepared when no
    // current one is set.
    if (!gZKStacks.defaultMenuBar)
        gZKStacks.defaultMenuBar = gZKStacks.menuBar;
    ZKGroup* bar = gZKStacks.menuBar ? gZKStacks.menuBar : gZKStacks.defaultMenuBar;
    if (!bar)
        return;
    // Menus are numbered from 1, and the first number without a menu ends the loop.
    for (uint32_t number = 1; ZKControl* menu = bar->findControlByNumber(number, ZKObjectType::Menu); ++number)
        static_cast<ZKButton*>(menu)->prepareMenu();
}

bool ZKDisplayConnection::setBeepSound(ZKStringRef sound)
{
    ZKCharSpan name(sound);
    // An unknown name is refused before anything changes, so the earlier choice stays.
    if (!name.equalCaseless("internal") && !name.equalCaseless("system"))
        return false;
    m_beepsInternally = name.equalCaseless("internal");
    return true;
}

bool ZKDisplayConnection::getBeepSound(ZKStringRef& sound)
{
    return ZKStringCopy(m_beepsInternally ? ZKSTR("internal") : ZKSTR("system"), sound);
}

bool ZKDisplayConnection::parseColorWithName(ZKStringRef text, ZKColor& color, ZKRef<ZKStringRef>& name)
{
    bool isName = false;
    bool isColor = ZKColorParse(text, color, &isName);
    name.assign(isColor && isName ? text : nullptr);
    return isColor;
}

void ZKDisplayConnection::getColorAtPoint(ZKPlatformWindow* window, ZKPoint point, ZKColor* color)
{
    ZKRectangle pixel = {point.x, point.y, 1, 1};
    // Adding the stack's origin turns a window point into a screen point: (10, 20) in a stack at
    // (100, 50) reads the pixel at (110, 70). A window without a stack is read as if the point
    // were already on the screen.
    if (ZKStack* stack = window ? gZKDispatch->findStackOfWindow(window) : nullptr)
        pixel = ZKRectangleOffset(pixel, stack->rect().x, stack->rect().y);

    // Black stands when no snapshot can be had, and is then also what the pen or brush receives.
    ZKColor found = black();
    if (std::unique_ptr<ZKImageBitmap> bitmap{snapshot(&pixel, 0, nullptr, nullptr)}) {
        uint32_t argb = bitmap->row(0)[0];
        // The alpha byte is dropped: 0xFF204060 gives 32, 64 and 96.
        found = ZKColorFromBytes(argb >> 16 & UINT8_MAX, argb >> 8 & UINT8_MAX, argb & UINT8_MAX);
    }
    if (color)
        *color = found;
    else
        pickUpPaintColor(found);
}

ZKColorTransform* ZKDisplayConnection::createColorTransform(const ZKColorSpaceInfo& info)
{
    return ZKColorTransformCreate(info).release();
}

void ZKDisplayConnection::destroyColorTransform(ZKColorTransform* transform)
{
    // The temporary takes back the ownership that createColorTransform() released, and destroys
    // the transform at the end of the statement.
    ZKColorTransformPtr{transform};
}

bool ZKDisplayConnection::transformImageColors(ZKColorTransform* transform, ZKImageBitmap* bitmap)
{
    return transform && bitmap && ZKColorTransformApply(*transform, *bitmap);
}

ZKScriptEnvironment* ZKDisplayConnection::createScriptEnvironment(ZKStringRef)
{
    return ZKScriptEnvironmentCreateJavaScript();
}
