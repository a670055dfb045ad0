// The global properties of the interface that are stored settings: timing of the event loop and of input, window and
// palette behaviour, locks, and the settings of the paint tools.
#include "controls/field/field.h"
#include "exec/dialog/dialogs.h"
#include "exec/interface/display_properties.h"
#include "exec/legacy/legacy_globals.h"
#include "image/paint_globals.h"
#include "lang/execution_context.h"
#include "lang/global_properties.h"
#include "lang/property_table.h"
#include "lang/script_state.h"
#include "lang/variable.h"
#include "object/editing_settings.h"
#include "object/message_state.h"
#include "object/named_color.h"
#include "object/object_handle.h"
#include "render/appearance_globals.h"
#include "render/look_and_feel.h"
#include "render/redraw.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "runloop/runloop_globals.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack/window_settings.h"
#include "support/exec_errors.h"
#include "support/geometry.h"
#include "system/system_globals.h"

#include <algorithm>

namespace {

using enum ZKPropertyCode;
using Input = ZKInputSettings;
using Windows = ZKWindowSettings;
using Paint = ZKPaintGlobals;

// The idle rate is held in milliseconds, and the next constant gives the ticks in which scripts
// may also state it.
constexpr uint32_t kMillisecondsPerSecond = 1000;
constexpr uint32_t kTicksPerSecond = 60;
constexpr uint16_t kHighestJpegQuality = 100;
constexpr uint16_t kFewestSlices = 2;
constexpr uint16_t kStartAngleModulus = 360;
// One more than a full turn, so that an arc of 360 degrees survives the remainder; with 360 it
// would become 0.
constexpr uint16_t kArcAngleModulus = 361;

// Rates of 0 would spin, so they are at least 1.
uint16_t atLeastOne(uint16_t value)
{
    // The setters that use this correct a 0 without telling the script, which then reads back 1.
    return std::max<uint16_t>(value, 1);
}

void setIdleRate(uint16_t rate)
{
    gZKRunLoop.idleRate = atLeastOne(rate);
}

uint16_t getIdleTicks()
{
    // A rate of 200 milliseconds reads as 200 * 60 / 1000 = 12 ticks. The division drops the
    // fraction, so rates below 17 milliseconds read as 0 ticks.
    return static_cast<uint16_t>(gZKRunLoop.idleRate * kTicksPerSecond / kMillisecondsPerSecond);
}

void setIdleTicks(uint16_t ticks)
{
    // Writes the same setting as setIdleRate, in another unit: 12 ticks become 200 milliseconds, 1
    // tick becomes 16. The floor is applied after the division, so 0 ticks are stored as 1
    // millisecond.
    gZKRunLoop.idleRate = std::max<uint32_t>(ticks * kMillisecondsPerSecond / kTicksPerSecond, 1);
}

void setBlinkRate(uint16_t rate)
{
    gZKInputSettings.blinkRate = atLeastOne(rate);
}

void setRepeatRate(uint16_t rate)
{
    gZKInputSettings.repeatRate = atLeastOne(rate);
}

void setSyncRate(uint16_t rate)
{
    gZKRunLoop.syncRate = atLeastOne(rate);
}

void setJpegQuality(uint16_t quality)
{
    // Only the top is limited: 250 is stored as 100, and 0 is accepted. No error is raised.
    gZKPaint.jpegQuality = std::min(quality, kHighestJpegQuality);
}

void setGridSize(uint16_t size)
{
    // The grid has the same floor as the rates: a size of 0 is stored as 1.
    gZKGrid.size = atLeastOne(size);
}

void setSlices(uint16_t slices)
{
    // 0 and 1 are both raised to 2 without an error.
    gZKPaint.slices = std::max(slices, kFewestSlices);
}

// A polygon has at least three sides, and no more than the display draws in one go. A display without windows
// answers a limit of one, which is none of its own.
void setPolySides(uint16_t sides)
{
    constexpr uint16_t kFewestSides = 3;
    constexpr uint16_t kWindowlessLimit = 1;
    // A missing display counts as one without windows, so the property can be set before there is
    // a display.
    const uint16_t limit = gZKDisplay ? gZKDisplay->getMaxPoints() : kWindowlessLimit;
    // With a limit of 1 the cap is skipped; applying it would bring every polygon down to the
    // minimum of three sides.
    if (limit > kWindowlessLimit)
        sides = std::min(sides, limit);
    // The floor comes after the cap and so has the last word: even a display limit of 2 would
    // leave three sides.
    gZKPaint.polySides = std::max(sides, kFewestSides);
}

void setStartAngle(uint16_t angle)
{
    // 360 is stored as 0 and 450 as 90, since a start angle names a direction and a full turn adds
    // nothing to it.
    gZKPaint.startAngle = angle % kStartAngleModulus;
}

void setArcAngle(uint16_t angle)
{
    // 360 stays 360, while 361 becomes 0 and 450 becomes 89. Angles beyond a full turn thus do not
    // wrap as start angles do.
    gZKPaint.arcAngle = angle % kArcAngleModulus;
}

ZKRef<ZKStringRef> getDefaultStack()
{
    // Answers null, not an empty string, when there is no default stack.
    return gZKStacks.defaultStack ? gZKStacks.defaultStack->formatName(ZKNameForm::Name) : nullptr;
}

// The stack also stays the default after each event.
void setDefaultStack(ZKExecutionContext& context, ZKStringRef name)
{
    // The search starts from the current default stack, so without one every name ends in the
    // error below.
    ZKStack* stack = gZKStacks.defaultStack ? gZKStacks.defaultStack->findStackByNameString(name) : nullptr;
    if (!stack)
        return context.raiseError(ZKExecError::DefaultStackCantFindStack, name);
    // Both are changed together, and only once the stack is found; a failed search leaves the two
    // as they were.
    gZKStacks.defaultStack = gZKStacks.restingDefaultStack = stack;
}

// Each set locks or unlocks once, as the commands do.
void setLockScreen(bool lock)
{
    // The present state is not checked first, so setting true twice makes two lock calls. The
    // property is read through ZKRedrawIsScreenLocked and has no flag of its own here.
    lock ? ZKRedrawLockScreen() : ZKRedrawUnlockScreenWithEffect();
}

// The object that locks the error dialogs is the one that gets them.
void setLockErrorDialogs(ZKExecutionContext& context, bool lock)
{
    gZKScript.lockErrorDialogs = lock;
    // Taken on every set, whether it locks or unlocks, and null when the context has no object.
    gZKMessages.errorDialogRecipient = context.object();
}

void setLockMenus(bool lock)
{
    // Stored before the menu bar is updated, because the update is not told the new value.
    gZKWindowSettings.lockMenus = lock;
    gZKDisplay->updateMenuBar(true);
}

bool getLockMoves()
{
    // The display holds this state, which is why the row pairs two functions instead of naming a
    // member.
    return gZKDisplay->getMovesSuspended();
}

void setLockMoves(bool lock)
{
    gZKDisplay->setMovesSuspended(lock);
}

// Both change how every open stack looks.
void setShowInvisibles(bool show)
{
    // Stored before the redraw so that the stacks are drawn with the new value; the same order
    // holds for underlined links below.
    gZKAppearance.showInvisibles = show;
    ZKRedrawAllStacks();
}

void setUnderlineLinks(bool underline)
{
    gZKAppearance.underlineLinks = underline;
    ZKRedrawAllStacks();
}

// The dialog data is the global variable of that name.
ZKRef<ZKValueRef> getDialogData()
{
    // No copy is kept here: scripts that use the variable and scripts that use the property see
    // the same value. The variable must exist before either accessor is called, as neither tests
    // for it.
    return gZKScript.dialogData->copyValue();
}

void setDialogData(ZKValueRef value)
{
    gZKScript.dialogData->setValue(value);
}

// The field being typed into gives up its focus while the look changes, and takes it back drawn in the new one.
void setLookAndFeel(ZKLookAndFeel look)
{
    // A handle is kept instead of a pointer because script or layout work during the change may
    // remove the field. The active field is also noted before it loses its focus, since it could
    // not be relied on to be found in the input state afterwards.
    ZKObjectHandle field(gZKInput.activeField);
    if (ZKField* active = field.getAs<ZKField>())
        active->loseKeyboardFocus();
    ZKAppearanceSetLookAndFeel(look);
    // Asked of the handle again rather than reusing the earlier pointer: a field that is gone
    // gives null, and nothing takes the focus. The same test covers the case of no active field at
    // all.
    if (ZKField* active = field.getAs<ZKField>())
        active->gainKeyboardFocus();
}

// Rows without a setter store what they are given, with no range check of their own and no redraw,
// so a setting that needs either must name a setter. Both IdleRate and IdleTicks act on one
// member, and a change through one shows in the other.
constexpr ZKPropertyEntry kRows[] = {
    readWrite<ZKAppearanceGetLookAndFeel, setLookAndFeel>(LookAndFeel),
    setting<gZKScript, &ZKScriptState::lockErrorDialogs, setLockErrorDialogs>(LockErrorDialogs),
    setting<gZKWindowSettings, &Windows::lockMenus, setLockMenus>(LockMenus),
    readWrite<getLockMoves, setLockMoves>(LockMoves),
    setting<gZKAppearance, &ZKAppearanceGlobals::showInvisibles, setShowInvisibles>(ShowInvisibles),
    setting<gZKAppearance, &ZKAppearanceGlobals::underlineLinks, setUnderlineLinks>(UnderlineLinks),
    readWrite<ZKInterfaceGetPixelScale, ZKInterfaceSetPixelScale>(PixelScale),
    readWrite<ZKInterfaceGetUsePixelScaling, ZKInterfaceSetUsePixelScaling>(UsePixelScaling),
    readOnly<ZKInterfaceGetScreenPixelScale>(ScreenPixelScale),
    readOnly<ZKInterfaceGetScreenPixelScales>(ScreenPixelScales),
    readOnly<ZKInterfaceGetSystemPixelScale>(SystemPixelScale),
    readWrite<ZKInterfaceGetBackdrop, ZKInterfaceSetBackdrop>(Backdrop),
    readWrite<getDialogData, setDialogData>(DialogData),
    readWrite<ZKRedrawIsScreenLocked, setLockScreen>(LockScreen),
    readWrite<getDefaultStack, setDefaultStack>(DefaultStack),
    setting<gZKInputSettings, &Input::allowInlineInput>(AllowInlineInput),
    setting<gZKInputSettings, &Input::dragDelta>(DragDelta),
    setting<gZKEditing, &ZKEditingSettings::selectGroupedControls>(SelectGroupedControls),
    setting<gZKEditing, &ZKEditingSettings::relayerGroupedControls>(RelayerGroupedControls),
    setting<gZKMessages, &ZKMessageState::lockMessages>(LockMessages),
    setting<gZKStacks, &ZKStackGlobals::lockRecent>(LockRecent),
    setting<gZKRunLoop, &ZKRunLoopGlobals::idleRate, setIdleRate>(IdleRate),
    readWrite<getIdleTicks, setIdleTicks>(IdleTicks),
    setting<gZKInputSettings, &Input::blinkRate, setBlinkRate>(BlinkRate),
    setting<gZKInputSettings, &Input::repeatRate, setRepeatRate>(RepeatRate),
    setting<gZKInputSettings, &Input::repeatDelay>(RepeatDelay),
    setting<gZKInputSettings, &Input::typingRate>(TypingRate),
    setting<gZKRunLoop, &ZKRunLoopGlobals::syncRate, setSyncRate>(SyncRate),
    setting<gZKRunLoop, &ZKRunLoopGlobals::effectRate>(EffectRate),
    setting<gZKInputSettings, &Input::doubleClickDelta>(DoubleClickDelta),
    setting<gZKInputSettings, &Input::doubleClickInterval>(DoubleClickInterval),
    setting<gZKTooltipSettings, &ZKTooltipSettings::delay>(TooltipDelay),
    setting<gZKInputSettings, &Input::navigationArrows>(NavigationArrows),
    setting<gZKInputSettings, &Input::extendKey>(ExtendKey),
    setting<gZKInputSettings, &Input::pointerFocus>(PointerFocus),
    setting<gZKInputSettings, &Input::emacsKeyBindings>(EmacsKeyBindings),
    setting<gZKWindowSettings, &Windows::raiseMenus>(RaiseMenus),
    setting<gZKWindowSettings, &Windows::activatePalettes>(ActivatePalettes),
    setting<gZKWindowSettings, &Windows::raisePalettes>(RaisePalettes),
    setting<gZKWindowSettings, &Windows::hideBackdrop>(HideBackdrop),
    setting<gZKLegacy, &ZKLegacyGlobals::dontUseNS>(DontUseNs),
    setting<gZKLegacy, &ZKLegacyGlobals::screenSharedMemory>(ScreenSharedMemory),
    setting<gZKAppearance, &ZKAppearanceGlobals::screenGamma>(ScreenGamma),
    setting<gZKWindowSettings, &Windows::boundingRect>(WindowBoundingRect),
    setting<gZKPaint, &Paint::jpegQuality, setJpegQuality>(JpegQuality),
    setting<gZKPaint, &Paint::bufferHiddenImages>(BufferHiddenImages),
    setting<gZKWindowSettings, &Windows::systemFileSelector>(SystemFileSelector),
    setting<gZKWindowSettings, &Windows::systemColorSelector>(SystemColorSelector),
    readWrite<ZKDialogGetColorDialogColors, ZKDialogSetColorDialogColors>(ColorDialogColors),
    setting<gZKWindowSettings, &Windows::systemPrintSelector>(SystemPrintSelector),
    setting<gZKSystem, &ZKSystemGlobals::stackFileType>(StackFileType),
    setting<gZKInputSettings, &Input::dragSpeed>(DragSpeed),
    setting<gZKRunLoop, &ZKRunLoopGlobals::moveSpeed>(MoveSpeed),
    setting<gZKPaint, &Paint::centered>(Centered),
    setting<gZKGrid, &ZKGridSettings::enabled>(Grid),
    setting<gZKGrid, &ZKGridSettings::size, setGridSize>(GridSize),
    setting<gZKPaint, &Paint::slices, setSlices>(Slices),
    setting<gZKPaint, &Paint::filled>(Filled),
    // One setting answers for all three.
    setting<gZKPaint, &Paint::lineSize>(LineSize),
    setting<gZKPaint, &Paint::lineSize>(PenWidth),
    setting<gZKPaint, &Paint::lineSize>(PenHeight),
    setting<gZKPaint, &Paint::roundRadius>(RoundRadius),
    setting<gZKPaint, &Paint::startAngle, setStartAngle>(StartAngle),
    setting<gZKPaint, &Paint::arcAngle, setArcAngle>(ArcAngle),
    setting<gZKPaint, &Paint::roundEnds>(RoundEnds),
    setting<gZKPaint, &Paint::polySides, setPolySides>(PolySides),
};

} // namespace

// The first member links to the table of properties whose setting has wider effects, so both
// tables are reached from this one.
constinit const ZKPropertyTable kZKInterfaceProperties = {&kZKInterfaceEffectProperties, kRows};
