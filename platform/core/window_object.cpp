// Making, showing, placing and drawing a window.
#include "platform/core/window_object.h"

#include "foundation/scope_guard.h"
#include "graphics/geometry/region.h"
#include "platform/core/cursor_object.h"
#include "platform/core/desktop_panels.h"
#include "platform/core/modal_stack.h"
#include "platform/core/pointer.h"
#include "platform/core/session.h"
#include "platform/core/surface.h"
#include "platform/core/wait.h"

#include <algorithm>

namespace {

using Callbacks = ZKPlatformCallbacks;
using Property = ZKPlatformWindowProperty;
using Style = ZKPlatformWindowStyle;

// The side that applySizeLimits offers to the engine to learn the largest size that it would
// allow.
constexpr uint32_t kLargestSide = 32767;
// Pixels are kept only for this much of a window, in points, however large a script makes it.
constexpr uint32_t kLargestDrawnSide = 8192;

// The pointers in here own nothing: the constructor adds a window and the destructor takes it out
// again, so an entry lasts exactly as long as its window.
struct Windows {
    std::vector<ZKPlatformWindow*> all;
    // Hiding a window does not clear this, so a reader has to check that the window is still
    // visible.
    ZKPlatformWindow* lastFocused = nullptr;
    // A window that is shown in answer to a change of focus must not take the focus in its turn.
    bool reportingFocus = false;
};

// Never destroyed, since windows that other statics hold may outlast it.
Windows& gWindows = *new Windows;

// With two visible windows that both have HidesOnSuspend, neither finds another that stays, so
// followActivation hides neither of them.
bool anotherWindowStaysOnSuspend(const ZKPlatformWindow* window)
{
    return std::any_of(gWindows.all.begin(), gWindows.all.end(), [&](const ZKPlatformWindow* other) {
        return other != window && other->isVisible() && !other->has(Property::HidesOnSuspend);
    });
}

// A dialog shown before any window has reported the focus stays with the window that was made last.
ZKPlatformWindow* newestOtherWindow(const ZKPlatformWindow* window)
{
    // The constructor appends, so walking from the back meets the newest window first.
    for (auto other = gWindows.all.rbegin(); other != gWindows.all.rend(); ++other) {
        if (*other != window && (*other)->isVisible() && (*other)->style() != ZKPlatformWindowStyle::PopUp &&
            (*other)->style() != ZKPlatformWindowStyle::ToolTip)
            return *other;
    }
    return nullptr;
}

} // namespace

ZKPlatformWindow::ZKPlatformWindow()
{
    m_options.set(static_cast<size_t>(Property::IsOpaque));
    ZKGRegionCreate(m_dirty.out());
    gWindows.all.push_back(this);
}

// A sheet retains its parent, so a parent cannot be destroyed while it carries one. The parent's
// pointer back to its sheet is not counted, and detachSheet has to clear it here.
ZKPlatformWindow::~ZKPlatformWindow()
{
    detachSheet();
    std::erase(gWindows.all, this);
    if (gWindows.lastFocused == this)
        gWindows.lastFocused = nullptr;
}

// The list is a copy whose entries are retained, so callers can run engine callbacks that make or
// release windows while they walk it.
std::vector<ZKPlatformOwnedWindow> ZKPlatformWindow::all()
{
    std::vector<ZKPlatformOwnedWindow> windows;
    for (ZKPlatformWindow* window : gWindows.all)
        windows.push_back(ZKPlatformOwnedWindow::retain(window));
    return windows;
}

// Read only when realize makes the toolkit's window. A style or widget property that changes later
// does not reach a window that exists already.
ZKToolkitWindowKind ZKPlatformWindow::kind() const
{
    return {
        .style = m_style,
        .hasTitleBar = has(Property::HasTitleWidget),
        .canClose = has(Property::HasCloseWidget),
        .canIconify = has(Property::HasCollapseWidget),
        .canZoom = has(Property::HasZoomWidget),
        .canResize = has(Property::HasSizeWidget),
        .isTranslucent = isTranslucent(),
    };
}

// May be called repeatedly. The setters for opacity, title, shape, cursor and content only store
// their value while there is no toolkit window, so what they stored is handed over here.
bool ZKPlatformWindow::realize()
{
    if (m_native)
        return true;
    ZKToolkit* toolkit = ZKPlatformGetToolkit();
    if (!toolkit)
        return false;

    m_native = toolkit->createWindow(kind(), *this);
    m_native->setOpacity(m_opacity);
    m_native->setTextInputActive(m_textInputActive);
    m_native->setContentRect(m_content);
    followMenubar();
    applyTitle();
    applyShape();
    applyCursor();
    return true;
}

void ZKPlatformWindow::unrealize()
{
    detachSheet();
    // A visible window must have a toolkit window: raise, focus and others test m_visible alone
    // before they use m_native.
    m_visible = false;
    m_native.reset();
}

void ZKPlatformWindow::show()
{
    if (m_visible || !realize())
        return;
    if (m_style != Style::Dialog)
        return showNative(nullptr, Modality::Modeless);

    ZKPlatformModalStack& dialogs = ZKPlatformGetModalStack();
    // Chosen before this dialog begins, so that top() still means the dialog that was in front
    // until now.
    ZKPlatformWindow* parent = dialogs.top() ? dialogs.top() : gWindows.lastFocused;
    // The last focused window may be hidden by now, or may be this very dialog from an earlier
    // showing. Neither is visible at this point, so both give way to the newest other window.
    if (!parent || !parent->m_visible)
        parent = newestOtherWindow(this);
    dialogs.begin(*this);
    showNative(parent != this && parent && parent->m_visible ? parent : nullptr, Modality::Modal);
    ZKPlatformGetPointer().releaseMouseWindow();
}

bool ZKPlatformWindow::canCarrySheet() const
{
    return m_visible && m_style != Style::None && canTakeFocus();
}

bool ZKPlatformWindow::canTakeFocus() const
{
    return m_style != Style::PopUp && m_style != Style::ToolTip;
}

// Falls back to an ordinary show when the parent cannot carry a sheet. Otherwise the sheet is
// linked to its parent, placed below the top of its frame and shown as modal, without entering the
// modal stack.
void ZKPlatformWindow::showAsSheet(ZKPlatformWindow* parent)
{
    if (!parent || !parent->canCarrySheet())
        return show();
    if (m_visible || !realize())
        return;
    // A parent carries one sheet at a time. A second one is not shown, and the engine is told to
    // close it instead.
    if (parent->m_sheet)
        return ZKPlatformCallbackSend<&Callbacks::windowClose>(this);

    m_sheetParent = ZKPlatformOwnedWindow::retain(parent);
    parent->m_sheet = this;
    // The widths are unsigned, so they are converted before the subtraction. A sheet 600 wide on a
    // parent 400 wide gets (400 - 600) / 2 = -100 and hangs over equally on both sides.
    const auto centringOffset = (int32_t(parent->m_content.width) - int32_t(m_content.width)) / 2;
    setContentRect({parent->m_content.x + centringOffset, parent->m_content.y + parent->frameMargins().top,
                    m_content.width, m_content.height});
    showNative(parent, Modality::Modal);
    ZKPlatformGetPointer().releaseMouseWindow();
    // setContentRect moves the window without a callback, so the engine hears of the new place
    // here.
    ZKPlatformCallbackSend<&Callbacks::windowReshape>(this);
}

void ZKPlatformWindow::showNative(ZKPlatformWindow* parent, Modality modality)
{
    const bool modal = modality == Modality::Modal;
    // Set before the calls below, since expose marks no area and applySizeLimits does nothing
    // while the window is not visible.
    m_visible = true;
    m_hiddenBySuspend = false;
    expose();
    applySizeLimits();
    m_native->setKeptAbove(m_style == Style::Utility || (m_style == Style::Palette && ZKPlatformIsApplicationActive()));
    // A modeless window shown from within a windowFocus or windowUnfocus callback does not take
    // the focus, while a modal one does. Pop-ups and tooltips never do.
    m_native->show(parent ? parent->native() : nullptr,
                   {.modal = modal, .takeFocus = canTakeFocus() && (modal || !gWindows.reportingFocus)});
}

void ZKPlatformWindow::detachSheet()
{
    // The exchange empties m_sheetParent first, and its temporary result keeps the parent alive
    // until the parent's pointer has been cleared.
    if (m_sheetParent)
        std::exchange(m_sheetParent, {})->m_sheet = nullptr;
}

void ZKPlatformWindow::hide()
{
    if (!std::exchange(m_visible, false))
        return;
    ZKPlatformHoldWindow(this);
    m_iconified = false;
    m_focused = false;
    // Only a dialog that show() put on the modal stack is ended there; one shown as a sheet is
    // hidden directly. The test reads m_sheetParent, so detachSheet has to come after it.
    if (m_style == Style::Dialog && !m_sheetParent)
        ZKPlatformGetModalStack().end(*this);
    else
        m_native->hide();
    detachSheet();
    ZKPlatformGetPointer().windowWasHidden(*this);
}

void ZKPlatformWindow::focus()
{
    if (!m_visible || m_focused)
        return;
    if (canTakeFocus() && !gWindows.reportingFocus)
        m_native->focus();
}

void ZKPlatformWindow::raise()
{
    if (m_visible && !m_isBackdrop)
        m_native->raise();
}

void ZKPlatformWindow::setIconified(bool iconified)
{
    if (m_visible && std::exchange(m_iconified, iconified) != iconified)
        m_native->setIconified(iconified);
}

void ZKPlatformWindow::setIsBackdrop(bool isBackdrop)
{
    if (std::exchange(m_isBackdrop, isBackdrop) != isBackdrop && m_native)
        m_native->setKeptBelow(isBackdrop);
}

void ZKPlatformWindow::followActivation()
{
    if (!m_visible)
        return;
    const bool active = ZKPlatformIsApplicationActive();
    if (m_style == Style::Palette)
        m_native->setKeptAbove(active);

    // The last window stays, or there would be nothing to click on to come back.
    const bool hidden = !active && has(Property::HidesOnSuspend) && anotherWindowStaysOnSuspend(this);
    // The toolkit is called only when the state changes. m_visible stays true throughout, so a
    // window hidden this way still counts as shown, and it comes back without taking the focus.
    if (std::exchange(m_hiddenBySuspend, hidden) != hidden)
        hidden ? m_native->hide() : m_native->show(nullptr, {.modal = false, .takeFocus = false});

    if (!active && m_style == Style::PopUp)
        ZKPlatformCallbackSend<&Callbacks::windowCancel>(this);
}

void ZKPlatformWindow::followMenubar()
{
    if (m_native && m_style == Style::Document && has(Property::HasTitleWidget))
        m_native->setMenubar(ZKPlatformGetMenubarTitles());
}

// Only these three properties act at once. Others are read when they are needed, such as
// HidesOnSuspend in followActivation and HasSizeWidget in applySizeLimits.
void ZKPlatformWindow::set(Property property, bool value)
{
    if (has(property) == value)
        return;
    m_options[static_cast<size_t>(property)] = value;
    if (property == Property::HasModifiedMark)
        applyTitle();
    else if (property == Property::IgnoresMouseEvents)
        applyShape();
    else if (property == Property::IsOpaque)
        expose();
}

void ZKPlatformWindow::setTitle(ZKStringRef title)
{
    m_title.assign(title);
    applyTitle();
}

void ZKPlatformWindow::applyTitle()
{
    // A title "Notes" becomes "*Notes" while the window has the modified mark. With no title set,
    // the result is "*" or an empty string.
    if (m_native)
        m_native->setTitle((has(Property::HasModifiedMark) ? "*" : "") + (m_title ? ZKStringToStdUTF8(m_title) : ""));
}

void ZKPlatformWindow::setOpacity(float opacity)
{
    m_opacity = opacity;
    if (m_native)
        m_native->setOpacity(opacity);
}

void ZKPlatformWindow::setMask(ZKPlatformWindowMask* mask)
{
    m_mask = ZKPlatformOwnedWindowMask::retain(mask);
    applyShape();
    // Gaining or losing a mask can change whether the window is translucent, and with it the pixel
    // format, so the whole content is drawn again.
    expose();
}

void ZKPlatformWindow::applyShape()
{
    if (m_native)
        m_native->setShape(m_mask ? &m_mask->raster() : nullptr,
                           has(Property::IgnoresMouseEvents) || m_style == Style::ToolTip);
}

void ZKPlatformWindow::setCursor(ZKPlatformCursor* cursor)
{
    if (cursor == m_cursor.get())
        return;
    m_cursor = ZKPlatformOwnedCursor::retain(cursor);
    applyCursor();
}

void ZKPlatformWindow::setCursorHidden(bool hidden)
{
    m_cursorHidden = hidden;
    applyCursor();
}

void ZKPlatformWindow::applyCursor()
{
    if (!m_native)
        return;
    if (m_cursorHidden)
        m_native->setCursor(ZKPlatformGetToolkit()->createStandardCursor(ZKPlatformStandardCursor::None).get());
    else
        m_native->setCursor(m_cursor ? m_cursor->native() : nullptr);
}

bool ZKPlatformWindow::contains(ZKPlatformPoint screenPoint) const
{
    const ZKPlatformPoint point = mapFromScreen(screenPoint);
    // The signs are tested before the casts, which would turn a negative coordinate into a huge
    // one. The far edges lie outside: a width of 100 holds x from 0 to 99.
    return point.x >= 0 && point.y >= 0 && uint32_t(point.x) < m_content.width && uint32_t(point.y) < m_content.height;
}

// The engine's way to move or resize a window; it sends no windowReshape. The rectangle is stored
// before the toolkit is called, so if the toolkit reports the same one back, handleReshape finds
// no change. A mere move draws nothing again.
void ZKPlatformWindow::setContentRect(const ZKPlatformRectangle& content)
{
    const ZKPlatformRectangle old = std::exchange(m_content, content);
    if (old == content || !m_native)
        return;
    applySizeLimits();
    m_native->setContentRect(content);
    if (old.width != content.width || old.height != content.height)
        expose();
}

void ZKPlatformWindow::applySizeLimits()
{
    if (!m_visible || !has(Property::HasSizeWidget))
        return;
    // The engine has no fixed limits to read, so it is asked what it would make of a tiny size and
    // of a huge one.
    auto minimum = ZKPlatformCallbackSend<&Callbacks::windowConstrain>(this, ZKPlatformSize{1, 1});
    auto maximum =
        ZKPlatformCallbackSend<&Callbacks::windowConstrain>(this, ZKPlatformSize{kLargestSide, kLargestSide});
    // The limits are stretched to include the present size, which the engine may have set outside
    // its own rule. With a minimum width of 200 and a content width of 150, the toolkit is told
    // 150.
    minimum = {std::min(minimum.width, m_content.width), std::min(minimum.height, m_content.height)};
    maximum = {std::max(maximum.width, m_content.width), std::max(maximum.height, m_content.height)};
    m_native->setSizeLimits(minimum, maximum);
}

// The flag is set even on a hidden window, where invalidate does nothing; showNative calls this
// again once the window is visible.
void ZKPlatformWindow::expose()
{
    m_exposed = true;
    invalidate(nullptr);
}

void ZKPlatformWindow::updateExposedWindows()
{
    // Spares the retained copy of the list when there is nothing to draw.
    if (std::none_of(gWindows.all.begin(), gWindows.all.end(),
                     [](const ZKPlatformWindow* window) { return window->m_exposed && window->m_visible; }))
        return;
    for (const ZKPlatformOwnedWindow& window : all()) {
        if (window->m_exposed)
            window->update();
    }
}

// The region is in points relative to the content, and null stands for the whole content.
void ZKPlatformWindow::invalidate(ZKGRegionRef region)
{
    if (!m_visible)
        return;
    if (region)
        ZKGRegionAddRegion(m_dirty.get(), region);
    else
        ZKGRegionSetRect(m_dirty.get(), bounds());
}

void ZKPlatformWindow::fitPixelsToContent()
{
    // At scale 2, content of 10000 by 500 points gets 16384 by 1000 pixels, since the width is
    // first cut to 8192.
    const uint32_t width = std::min(m_content.width, kLargestDrawnSide) * scale();
    const uint32_t height = std::min(m_content.height, kLargestDrawnSide) * scale();
    if (width == m_pixels.width && height == m_pixels.height)
        return;
    m_pixels.width = width;
    m_pixels.height = height;
    // A new size discards the old picture, so the whole content has to be marked for drawing.
    m_pixels.pixels.assign(size_t(width) * height, 0);
    invalidate(nullptr);
}

void ZKPlatformWindow::update()
{
    // A redraw callback that asks for another update of the same window returns here instead of
    // drawing within the drawing.
    if (!m_visible || m_drawing)
        return;
    m_exposed = false;
    fitPixelsToContent();

    ZKGOwnedRegion region;
    ZKGRegionCreate(region.out());
    // The dirty area is taken away before the engine draws, so whatever it invalidates meanwhile
    // gathers in the fresh region and waits for the next update.
    std::swap(region, m_dirty);
    // Content beyond the largest drawn side has no pixels, so that part of the area is dropped.
    ZKGRegionIntersectRect(region.get(), {0, 0, m_pixels.width / scale(), m_pixels.height / scale()});
    if (ZKGRegionIsEmpty(region.get()))
        return;

    ZKScopedValue drawing(m_drawing, true);
    ZKPlatformScopedWaitSuspension noWaits;
    ZKPlatformSurface surface(contentPixels(), scale(), region.get());
    ZKPlatformCallbackSend<&Callbacks::windowRedraw>(this, &surface, region.get());

    std::vector<ZKPlatformRectangle> areas;
    ZKGRegionForEachRect(region.get(), [&](const ZKGIntegerRectangle& area) {
        areas.push_back(area);
        return true;
    });
    m_native->present(areas);
}

ZKGRaster ZKPlatformWindow::contentPixels()
{
    return m_pixels.raster(isTranslucent() ? ZKGRasterFormat::Premultiplied : ZKGRasterFormat::Opaque);
}

bool ZKPlatformWindow::acceptsInput() const
{
    // A window that carries a sheet is blocked by it, whether or not a dialog is open.
    if (!m_visible || m_sheet || ZKPlatformCarriesPanel(*this))
        return false;
    const ZKPlatformWindow* dialog = ZKPlatformGetModalStack().top();
    if (!dialog || !canTakeFocus())
        return true;
    // The top dialog lets through itself and any sheet whose chain of parents leads to it. Pop-ups
    // and tooltips have passed already.
    for (const ZKPlatformWindow* window = this; window; window = window->m_sheetParent.get()) {
        if (window == dialog)
            return true;
    }
    return false;
}

void ZKPlatformWindow::handleCloseRequest()
{
    if (acceptsInput())
        ZKPlatformCallbackSend<&Callbacks::windowCloseRequest>(this);
}

// The window goes on in a new toolkit window, hidden until the stack has been asked to close as by its close box.
ZKToolkitWindow* ZKPlatformWindow::handleNativeDestroy()
{
    // Emptied first, because realize returns at once while there is a toolkit window. m_visible is
    // left as it was, so that handleNativeReplaced can tell whether to show the window again.
    m_native.reset();
    if (!realize())
        unrealize();
    return m_native.get();
}

void ZKPlatformWindow::handleNativeReplaced()
{
    // The callbacks below may drop the engine's last reference to the window, and m_visible is
    // still read after them.
    const ZKPlatformOwnedWindow self = ZKPlatformOwnedWindow::retain(this);
    ZKPlatformGetPointer().windowWasHidden(*this);
    handleFocusChange(false);
    handleCloseRequest();
    if (m_visible)
        showAgain();
}

// show() would return at once, as m_visible is still true, so the parent and modality are worked
// out anew here. A dialog is not begun on the modal stack a second time.
void ZKPlatformWindow::showAgain()
{
    ZKPlatformWindow* parent = m_sheetParent ? m_sheetParent.get() : nullptr;
    if (!parent && m_style == Style::Dialog)
        parent = newestOtherWindow(this);
    showNative(parent, parent || m_style == Style::Dialog ? Modality::Modal : Modality::Modeless);
}

// The toolkit's report of a move or resize. Unlike setContentRect, it tells the engine, and a
// report that changes nothing stops early.
void ZKPlatformWindow::handleReshape(const ZKPlatformRectangle& content)
{
    const ZKPlatformRectangle old = std::exchange(m_content, content);
    if (old == content)
        return;
    if (old.width != content.width || old.height != content.height)
        expose();
    ZKPlatformScopedWaitSuspension noWaits;
    ZKPlatformCallbackSend<&Callbacks::windowReshape>(this);
}

void ZKPlatformWindow::handleIconifyChange(bool iconified)
{
    if (!m_visible)
        return;
    m_iconified = iconified;
    iconified ? ZKPlatformCallbackSend<&Callbacks::windowIconify>(this)
              : ZKPlatformCallbackSend<&Callbacks::windowUniconify>(this);
}

void ZKPlatformWindow::handleFocusChange(bool focused)
{
    if (!m_visible)
        return;
    if (focused && ZKPlatformPresentPanelBefore(*this))
        return;
    if (focused && !acceptsInput()) {
        // The focus is passed on to the window that blocks this one, its own sheet before the top
        // dialog, and the engine hears nothing of the attempt.
        ZKPlatformWindow* blocker = m_sheet ? m_sheet : ZKPlatformGetModalStack().top();
        return blocker->m_native->focus();
    }
    if (std::exchange(m_focused, focused) == focused)
        return;
    // The backdrop is not remembered, so a dialog shown later does not take it for its parent on
    // account of the focus.
    if (focused && !m_isBackdrop)
        gWindows.lastFocused = this;

    // While the callback runs, showNative and focus() read this flag and hold back the focus.
    ZKScopedValue reporting(gWindows.reportingFocus, true);
    focused ? ZKPlatformCallbackSend<&Callbacks::windowFocus>(this)
            : ZKPlatformCallbackSend<&Callbacks::windowUnfocus>(this);
}

void ZKPlatformWindow::handleViewFocus(void* view)
{
    if (m_visible)
        ZKPlatformCallbackSend<&Callbacks::viewFocusSwitched>(this, view);
}
