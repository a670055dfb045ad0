// The global properties of the interface whose setting does more than store a value: the cursors, the tool, the
// colours of links and selections, the menu bar, the icons, the beep, and the pointer itself.
#include "controls/image/image.h"
#include "controls/image/image_rep.h"
#include "controls/image/paint_tool_images.h"
#include "desktop/screen_images.h"
#include "exec/interface/object_descriptions.h"
#include "exec/objects/stack_saving.h"
#include "image/paint_globals.h"
#include "image/paint_shapes.h"
#include "lang/chunk.h"
#include "lang/execution_context.h"
#include "lang/global_properties.h"
#include "lang/property_table.h"
#include "object/current_tool.h"
#include "object/dispatch.h"
#include "object/editing_settings.h"
#include "render/appearance_globals.h"
#include "render/redraw.h"
#include "runloop/display_connection.h"
#include "stack/cursor_globals.h"
#include "stack/group.h"
#include "stack/recent_cards.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack/stack_list.h"
#include "stack/tool.h"
#include "stack/window_settings.h"
#include "support/exec_errors.h"

#include <algorithm>

namespace {

using enum ZKPropertyCode;

// The words on the left are those a script reads and writes; the macros below bind this table and
// the next two to their enums.
constexpr ZKEnumTypeElement kSelectionModes[] = {{"surround", ZKSelectionMode::Surround},
                                                 {"intersect", ZKSelectionMode::Intersect}};
constexpr ZKEnumTypeElement kCompressions[] = {{"png", ZKPaintCompression::PNG},
                                               {"jpeg", ZKPaintCompression::JPEG},
                                               {"gif", ZKPaintCompression::GIF},
                                               {"rle", ZKPaintCompression::RLE}};

} // namespace

// Foreground is the one value that getProcessType answers, and setProcessType ignores the value it
// is given, so Background serves only as a word that scripts may pass.
enum class ZKProcessType : uint32_t { Background = 0, Foreground = 1 };

namespace {

constexpr ZKEnumTypeElement kProcessTypes[] = {{"background", ZKProcessType::Background},
                                               {"foreground", ZKProcessType::Foreground}};

} // namespace

// Each use gives an enum its type name and its table of words. The rows of kRows for the process
// type, the selection mode and the paint compression carry these enums.
ZK_DEFINE_ENUM_TYPE(ZKProcessType, "Interface.ProcessType", kProcessTypes)
ZK_DEFINE_ENUM_TYPE(ZKSelectionMode, "Interface.SelectionMode", kSelectionModes)
ZK_DEFINE_ENUM_TYPE(ZKPaintCompression, "Interface.PaintCompression", kCompressions)

namespace {

// Stored ids of the paint tools' images are the script's plus this, up to the largest built-in one.
constexpr uint32_t kBuiltInImageOffset = 100;
// Compared with script ids when a tool image is set and with stored ids when one is read, so a
// change here affects both directions.
constexpr uint32_t kLargestBuiltInImage = 135;
// A request for id 6 is answered with one of the eight table entries from 16 to 23, so the
// standard cursor table must reach at least to entry 23.
constexpr uint32_t kBusyCursorId = 6;
constexpr uint32_t kFirstBusyCursor = 16;
constexpr uint32_t kBusyCursorCount = 8;
constexpr uint32_t kArrowCursorId = 1;
// The only id that does not raise an error when neither the table nor an image answers to it:
// findCursor then shows the arrow.
constexpr uint32_t kImageCursorWithFallback = 29;
// Dashes are stored as bytes, so a longer one would be cut by the cast in setDashes.
constexpr uint8_t kLongestDash = 255;

// May answer null when there is neither a stack under the mouse nor a default one; refreshCursor
// accepts that.
ZKStack* cursorStack()
{
    return gZKStacks.mouseStack ? gZKStacks.mouseStack : gZKStacks.defaultStack;
}

// The cursor that getToolCursor returns is dropped; the call is made for its effect on the stack.
void refreshCursor(ZKStack* stack)
{
    if (stack)
        stack->getToolCursor(true);
}

// Null when the context runs without an object, as well as when the object has no stack.
ZKStack* executingStack(ZKExecutionContext& context)
{
    ZKObject* object = context.object();
    return object ? object->getStack() : nullptr;
}

// The stack-file version

ZKRef<ZKStringRef> getStackFileVersion()
{
    return ZKInterfaceFormatStackFileVersion(gZKEditing.stackFileVersion);
}

void setStackFileVersion(ZKExecutionContext& context, ZKStringRef text)
{
    // Text that does not parse yields no version, and the setting keeps its former value.
    if (const std::optional<uint32_t> version = ZKInterfaceParseStackFileVersion(context, text))
        gZKEditing.stackFileVersion = *version;
}

// Colours

template <ZKColorSetting ZKAppearanceGlobals::*Field>
void setRedrawnColor(const ZKColorSetting& value)
{
    // The member is a template argument, so one body serves the three link colours. The colour is
    // stored first so that the redraw already uses it. The rows for the hilite and accent colours
    // name no setter and so cause no redraw.
    gZKAppearance.*Field = value;
    ZKRedrawAllStacks();
}

void setSelectionHandleColor(const ZKColorSetting& value)
{
    gZKAppearance.selectionHandleColor = value;
    ZKRedrawAllStacks();
}

// The paint tools' images

uint32_t scriptImageId(uint32_t stored)
{
    // With the offset of 100, a stored 108 reads as 8, while a stored 1000 reads as 1000.
    // setToolImage stores nothing below 100, because even id 0 becomes 100, so the subtraction
    // does not wrap for the ids it leaves.
    return stored > kLargestBuiltInImage ? stored : stored - kBuiltInImageOffset;
}

template <uint32_t ZKPaintGlobals::*Field>
uint32_t getToolImage()
{
    return scriptImageId(gZKPaint.*Field);
}

// Shared by the brush, the eraser and the spray. The image is looked up before anything is stored,
// so an id that cannot be found leaves both the setting and the tool as they were.
template <uint32_t ZKPaintGlobals::*Field, ZKTool Tool>
void setToolImage(ZKExecutionContext& context, uint32_t id)
{
    const uint32_t stored = id <= kLargestBuiltInImage ? id + kBuiltInImageOffset : id;
    // The lookup uses the stored form of the id, so a script's 8 looks for an image with id 108.
    // It starts from the executing object; without one, only the engine's own tips can satisfy the
    // request.
    ZKObject* object = context.object();
    ZKImage* image = object ? object->resolveImageById(stored) : nullptr;
    if (!image && !ZKPaintTipExists(stored))
        return context.raiseError(ZKExecError::BrushCantFindImage);
    // Stored ahead of the load below, which is told only the tool and not the id.
    gZKPaint.*Field = stored;
    // The tool takes the image's picture, or else the engine's own tip of that id when it is next used.
    if (image)
        ZKImageSetPaintToolImage(Tool, *image);
    else
        ZKImageLoadPaintToolImage(Tool);
    refreshCursor(executingStack(context));
}

// Cursors

// The cursor of a table entry, or of an image found from the executing object, to be the cursor or the default
// cursor as `slot` says. Asked for again, the busy cursor shows its next frame, but not as the default. Answers false
// after an error.
bool findCursor(ZKExecutionContext& context, uint32_t id, ZKImageCursorSlot slot, ZKPlatformCursor*& cursor,
                uint32_t& kept)
{
    // The frame counter is static, so it runs on across scripts and stacks. Successive requests
    // for id 6 give entries 16, 17 and so on to 23, and the ninth gives 16 again. A request for
    // the default cursor leaves the counter alone and takes entry 6 itself.
    const bool cycleBusy = slot == ZKImageCursorSlot::Cursor;
    static uint32_t busyIndex = 0;
    kept = id;
    // The table is asked first, so an image whose id is below the table's count cannot be chosen
    // as a cursor.
    if (id < kZKStandardCursorCount) {
        if (cycleBusy && id == kBusyCursorId) {
            // The caller stores the frame's id, not the 6 that was asked for, so the cursor
            // property then reads as 16 to 23. A script that sets such an id directly stays on
            // that frame, since only id 6 advances the counter.
            kept = kFirstBusyCursor + busyIndex;
            busyIndex = (busyIndex + 1) % kBusyCursorCount;
        }
        // A true answer does not promise a cursor: the pointer may still be null, and both callers
        // test for it.
        cursor = gZKCursors.standard[kept];
        return true;
    }
    ZKObject* object = context.object();
    if (ZKImage* image = object ? object->resolveImageById(id) : nullptr) {
        // The slot is handed on so that the image knows whether it serves as the cursor or as the
        // default cursor.
        cursor = ZKImageSetCursorImage(*image, slot);
        return true;
    }
    // Tried after the image lookup, so an image with this id wins over the arrow. The kept id
    // stays 29, and that is what the property reads even while the arrow shows.
    if (id == kImageCursorWithFallback) {
        cursor = gZKCursors.standard[kArrowCursorId];
        return true;
    }
    context.raiseError(ZKExecError::CursorCantFindImage);
    return false;
}

ZKRef<ZKStringRef> getCursor()
{
    // The pointer decides, not the id, because id 0 is itself a valid table entry.
    if (!gZKCursors.cursor)
        return ZKRetain(kZKEmptyString);
    ZKRef<ZKStringRef> text;
    ZKStringFormat(text.inOut(), "%u", gZKCursors.cursorId);
    return text;
}

void setCursor(ZKExecutionContext& context, ZKStringRef text)
{
    uint32_t id = 0;
    // Empty text skips the conversion and is looked up as id 0. Any other text must convert to an
    // unsigned integer.
    if (!ZKStringIsEmpty(text) && !context.convertToUnsignedInteger(text, id))
        return context.raiseError(ZKExecError::PropertyValueNotNumber);
    ZKPlatformCursor* cursor = nullptr;
    uint32_t kept = 0;
    // After a false answer the error has already been raised. A null cursor ends the call quietly,
    // with the former cursor and id both kept.
    if (!findCursor(context, id, ZKImageCursorSlot::Cursor, cursor, kept) || !cursor)
        return;
    // The cursor and its id are replaced together so that the property describes what is shown.
    // The id is the kept one, which differs from the requested one for the busy cursor.
    gZKCursors.cursor = cursor;
    gZKCursors.cursorId = kept;
    refreshCursor(cursorStack());
}

uint32_t getDefaultCursor()
{
    return gZKCursors.defaultCursorId;
}

void setDefaultCursor(ZKExecutionContext& context, uint32_t id)
{
    ZKPlatformCursor* cursor = nullptr;
    uint32_t kept = 0;
    // Same checks as in setCursor, but the slot stops the busy cursor from cycling: id 6 is kept
    // as 6.
    if (!findCursor(context, id, ZKImageCursorSlot::DefaultCursor, cursor, kept) || !cursor)
        return;
    gZKCursors.defaultCursor = cursor;
    gZKCursors.defaultCursorId = kept;
    refreshCursor(cursorStack());
}

void setLockCursor(ZKExecutionContext& context, bool lock)
{
    // Locking only records the flag. Unlocking also refreshes the executing stack's cursor, and
    // the flag must already be clear when that happens.
    gZKCursors.locked = lock;
    if (!lock)
        refreshCursor(executingStack(context));
}

// The tool, the menu bar and the cards

ZKRef<ZKStringRef> getTool()
{
    ZKRef<ZKStringRef> text;
    ZKStringFormat(text.inOut(), "%s tool", ZKToolGetName(gZKTool.current));
    return text;
}

void setTool(ZKExecutionContext& context, ZKStringRef name)
{
    ZKChooseTool(context, name);
}

ZKRef<ZKStringRef> getDefaultMenuBar()
{
    if (!gZKStacks.defaultMenuBar)
        return ZKRetain(kZKEmptyString);
    return gZKStacks.defaultMenuBar->formatName(ZKNameForm::LongName);
}

// Tries the text first as the id or name of a group in the default stack, then as a full object
// reference. Answers null without a default stack, even for a full reference, and also when the
// object found is not a group.
ZKGroup* findMenuBarGroup(ZKExecutionContext& context, ZKStringRef text)
{
    ZKStack* stack = gZKStacks.defaultStack;
    if (!stack)
        return nullptr;
    ZKRef<ZKNameRef> name;
    ZKObject* found = nullptr;
    if (ZKNameCreate(text, name.out()))
        found = stack->findChildById(ZKObjectType::Group, name);
    // Reached too when no name could be made from the text, since that leaves the first search
    // undone.
    if (!found) {
        ZKObjectReference reference;
        if (ZKInterfaceResolveObjectFromText(context, text, reference))
            found = reference.object;
    }
    return found && found->is(ZKObjectType::Group) ? static_cast<ZKGroup*>(found) : nullptr;
}

// Empty, which is what it reads without one, leaves the engine without a default menu bar.
void setDefaultMenuBar(ZKExecutionContext& context, ZKStringRef text)
{
    // A null group has two meanings here: wanted when the text is empty, an error otherwise. In
    // the error case the former menu bar stays.
    ZKGroup* group = ZKStringIsEmpty(text) ? nullptr : findMenuBarGroup(context, text);
    if (!group && !ZKStringIsEmpty(text))
        return context.raiseError(ZKExecError::DefaultMenuBarCantFindGroup);
    // Stored before the update, which is not told the group.
    gZKStacks.defaultMenuBar = group;
    gZKDisplay->updateMenuBar(true);
}

void getEditBackground(ZKExecutionContext& context, ZKExecValue& result)
{
    // The value belongs to the default stack, not to the engine. Without such a stack the result
    // is left untouched and no error is raised.
    if (gZKStacks.defaultStack)
        gZKStacks.defaultStack->getProperty(context, 0, EditBackground, nullptr, ZKPropertyForm::Plain, result);
}

void setEditBackground(ZKExecutionContext& context, const ZKExecValue& value)
{
    // The incoming value is const, so setProperty works on a copy. Without a default stack the
    // setting is dropped without an error.
    ZKExecValue copy = value;
    if (gZKStacks.defaultStack)
        gZKStacks.defaultStack->setProperty(context, 0, EditBackground, nullptr, ZKPropertyForm::Plain, copy);
}

// The form is what tells the two properties apart: long ids for the recent cards, short names for
// the recent names. A list that cannot be built fails the context without an error code of its
// own.
template <ZKNameForm Form>
void getRecentCards(ZKExecutionContext& context, ZKStringRef& result)
{
    if (!gZKRecentCards.getList(nullptr, Form, result))
        context.fail();
}

// The pointer, the windows and the palettes

ZKPoint getScreenMouseLoc()
{
    return gZKDisplay->queryMouse();
}

void setScreenMouseLoc(ZKPoint point)
{
    gZKDisplay->setMouse(point);
}

void setRaiseWindows(bool raise)
{
    // The display call takes no argument, so the setting has to be in place before it. The same
    // holds for hiding the palettes below.
    gZKWindowSettings.raiseWindows = raise;
    gZKDisplay->enactRaiseWindows();
}

void setHidePalettes(bool hide)
{
    gZKWindowSettings.hidePalettes = hide;
    gZKOpenStacks.applyPaletteHiding();
}

// The desktop's own theme draws its scrollbars' thumbs as it will.
void setProportionalThumbs(bool proportional)
{
    // Under a theme the new value is not even stored, so the property goes on reading its former
    // value, and the script sees no error.
    if (gZKAppearance.theme)
        return;
    gZKAppearance.proportionalThumbs = proportional;
    ZKRedrawAllStacks();
}

// Dash lengths of the paint tools; all zeros is no dashes.
ZKItems<uint32_t> getDashes()
{
    return ZKItems<uint32_t>(gZKPaint.dashes.begin(), gZKPaint.dashes.end());
}

void setDashes(ZKExecutionContext& context, const ZKItems<uint32_t>& values)
{
    // Built apart from the live list, so a value above 255 anywhere in the input leaves the
    // current dashes whole.
    std::vector<uint8_t> dashes;
    for (uint32_t value : values) {
        if (value > kLongestDash)
            return context.raiseError(ZKExecError::GraphicNotInteger);
        dashes.push_back(static_cast<uint8_t>(value));
    }
    // True for an empty list as well, so both "no values" and 0,0 end as an empty list, while 4,0
    // is kept as it is.
    if (std::all_of(dashes.begin(), dashes.end(), [](uint8_t dash) { return dash == 0; }))
        dashes.clear();
    gZKPaint.dashes = std::move(dashes);
}

// Icons and the beep

struct ZKIconSettings {
    // The strings start as the empty string rather than null, because the setters compare new text
    // with them before anything has been set.
    uint32_t icon = 0;
    uint32_t statusIcon = 0;
    ZKRef<ZKStringRef> iconMenu = ZKRetain(kZKEmptyString);
    ZKRef<ZKStringRef> statusIconMenu = ZKRetain(kZKEmptyString);
    ZKRef<ZKStringRef> statusIconTooltip = ZKRetain(kZKEmptyString);
};
// The rows read the icon properties from here, and the setters below pass these values on to the
// display.
ZKIconSettings gIcons;

// The display takes the icon, its menu and its tooltip in one call, so a change to any of them
// sends all three.
void configureStatusIcon()
{
    gZKDisplay->configureStatusIcon(gIcons.statusIcon, gIcons.statusIconMenu, gIcons.statusIconTooltip);
}

void setIcon(uint32_t id)
{
    // Sent to the display on every set, even when the id is the same; the status icon below is
    // sent only on a change.
    gIcons.icon = id;
    gZKDisplay->setApplicationIcon(id);
}

void setIconMenu(ZKStringRef menu)
{
    // An equal menu keeps the string already held, but the display is given the menu either way.
    // The comparison is exact, so a change of case alone counts as a change.
    if (!ZKStringIsEqualTo(menu, gIcons.iconMenu, kZKStringOptionCompareExact))
        gIcons.iconMenu = ZKRetain(menu);
    gZKDisplay->setApplicationIconMenu(gIcons.iconMenu);
}

void setStatusIcon(uint32_t id)
{
    // The exchange stores the new id and answers the old one. Setting 5 twice therefore configures
    // the display once.
    if (std::exchange(gIcons.statusIcon, id) != id)
        configureStatusIcon();
}

// One body for the menu and the tooltip of the status icon; text that is exactly equal costs no
// call to the display.
template <ZKRef<ZKStringRef> ZKIconSettings::*Field>
void setStatusIconText(ZKStringRef text)
{
    if (ZKStringIsEqualTo(text, gIcons.*Field, kZKStringOptionCompareExact))
        return;
    gIcons.*Field = ZKRetain(text);
    configureStatusIcon();
}

template <ZKBeepProperty Which>
int16_t getBeepProperty()
{
    // The display holds the value; nothing is cached here, and the answer is cast to the 16 bits
    // of the property.
    return static_cast<int16_t>(gZKDisplay->getBeepProperty(Which));
}

template <ZKBeepProperty Which>
void setBeepProperty(int16_t value)
{
    gZKDisplay->setBeepProperty(Which, value);
}

ZKRef<ZKStringRef> getBeepSound()
{
    ZKRef<ZKStringRef> sound;
    // A failure to read gives empty text without an error, whereas a failure to set fails the
    // context.
    if (!gZKDisplay->getBeepSound(sound.out()))
        return ZKRetain(kZKEmptyString);
    return sound;
}

void setBeepSound(ZKExecutionContext& context, ZKStringRef sound)
{
    if (!gZKDisplay->setBeepSound(sound))
        context.fail();
}

// Images are decoded when they are drawn and are not kept apart from their controls.
// A program on this desktop cannot change between a background and a foreground process: it stays as it started.
ZKProcessType getProcessType()
{
    return ZKProcessType::Foreground;
}

void setProcessType(ZKExecutionContext& context, ZKProcessType)
{
    // The refusal goes into the result, so the script carries on instead of stopping with an
    // error.
    context.setTheResultToCString("not supported");
}

uint32_t getImageCacheUsage()
{
    // The minimum is taken in 64 bits before the cast, so a large cache reads as the highest
    // 32-bit value: 5000000000 bytes give 4294967295 and not the wrapped 705032704.
    return uint32_t(std::min<uint64_t>(ZKImageRepGetCacheUsage(), UINT32_MAX));
}

// A row made with `setting` reads the member directly and, with no third argument, writes it
// directly too. A setter given as third argument replaces that write, so it must store the value
// itself, as setLockCursor does, or decline to, as setProportionalThumbs may. Use `readWrite`
// where the value is computed or held elsewhere.
constexpr ZKPropertyEntry kRows[] = {
    setting<gZKEditing, &ZKEditingSettings::selectionMode>(SelectionMode),
    setting<gZKPaint, &ZKPaintGlobals::compression>(PaintCompression),
    readWrite<getStackFileVersion, setStackFileVersion>(StackFileVersion),
    setting<gZKPaint, &ZKPaintGlobals::imageCacheLimit>(ImageCacheLimit),
    readOnly<getImageCacheUsage>(ImageCacheUsage),
    setting<gZKCursors, &ZKCursorGlobals::locked, setLockCursor>(LockCursor),
    setting<gZKAppearance, &ZKAppearanceGlobals::linkColor, setRedrawnColor<&ZKAppearanceGlobals::linkColor>>(
        LinkColor),
    setting<gZKAppearance, &ZKAppearanceGlobals::linkHiliteColor,
            setRedrawnColor<&ZKAppearanceGlobals::linkHiliteColor>>(LinkHiliteColor),
    setting<gZKAppearance, &ZKAppearanceGlobals::linkVisitedColor,
            setRedrawnColor<&ZKAppearanceGlobals::linkVisitedColor>>(LinkVisitedColor),
    setting<gZKAppearance, &ZKAppearanceGlobals::hiliteColor>(HiliteColor),
    setting<gZKAppearance, &ZKAppearanceGlobals::accentColor>(AccentColor),
    setting<gZKAppearance, &ZKAppearanceGlobals::selectionHandleColor, setSelectionHandleColor>(SelectionHandleColor),
    readWrite<getToolImage<&ZKPaintGlobals::brush>, setToolImage<&ZKPaintGlobals::brush, ZKTool::Brush>>(Brush),
    readWrite<getToolImage<&ZKPaintGlobals::eraser>, setToolImage<&ZKPaintGlobals::eraser, ZKTool::Eraser>>(Eraser),
    readWrite<getToolImage<&ZKPaintGlobals::spray>, setToolImage<&ZKPaintGlobals::spray, ZKTool::Spray>>(Spray),
    readWrite<getCursor, setCursor>(Cursor),
    readWrite<getDefaultCursor, setDefaultCursor>(DefaultCursor),
    readWrite<getTool, setTool>(Tool),
    readWrite<getDefaultMenuBar, setDefaultMenuBar>(DefaultMenuBar),
    readWrite<getEditBackground, setEditBackground>(EditBackground),
    readOnly<getRecentCards<ZKNameForm::LongId>>(RecentCards),
    readOnly<getRecentCards<ZKNameForm::ShortName>>(RecentNames),
    readWrite<getScreenMouseLoc, setScreenMouseLoc>(ScreenMouseLoc),
    setting<gZKWindowSettings, &ZKWindowSettings::raiseWindows, setRaiseWindows>(RaiseWindows),
    setting<gZKWindowSettings, &ZKWindowSettings::hidePalettes, setHidePalettes>(HidePalettes),
    setting<gZKAppearance, &ZKAppearanceGlobals::proportionalThumbs, setProportionalThumbs>(ProportionalThumbs),
    readWrite<getDashes, setDashes>(Dashes),
    setting<gIcons, &ZKIconSettings::icon, setIcon>(Icon),
    setting<gIcons, &ZKIconSettings::iconMenu, setIconMenu>(IconMenu),
    setting<gIcons, &ZKIconSettings::statusIcon, setStatusIcon>(StatusIcon),
    setting<gIcons, &ZKIconSettings::statusIconMenu, setStatusIconText<&ZKIconSettings::statusIconMenu>>(
        StatusIconMenu),
    setting<gIcons, &ZKIconSettings::statusIconTooltip, setStatusIconText<&ZKIconSettings::statusIconTooltip>>(
        StatusIconTooltip),
    readWrite<getBeepProperty<ZKBeepProperty::Loudness>, setBeepProperty<ZKBeepProperty::Loudness>>(BeepLoudness),
    readWrite<getBeepProperty<ZKBeepProperty::Pitch>, setBeepProperty<ZKBeepProperty::Pitch>>(BeepPitch),
    readWrite<getBeepProperty<ZKBeepProperty::Duration>, setBeepProperty<ZKBeepProperty::Duration>>(BeepDuration),
    readWrite<getBeepSound, setBeepSound>(BeepSound),
    readWrite<getProcessType, setProcessType>(ProcessType),
};

} // namespace

// The null first member ends the chain: kZKInterfaceProperties points to this table, and this one
// to no other. Constant initialization means that the link does not depend on the order in which
// files are initialized.
constinit const ZKPropertyTable kZKInterfaceEffectProperties = {nullptr, kRows};
