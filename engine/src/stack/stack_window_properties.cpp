// The properties of a stack's window: its style, decorations, size limits, label, icon, full-screen view and the
// compositor that draws it.
#include "foundation/data.h"
#include "foundation/string.h"
#include "lang/enum_type.h"
#include "lang/execution_context.h"
#include "lang/property_table.h"
#include "object/object_properties.h"
#include "runloop/display_connection.h"
#include "stack/stack.h"
#include "stack/stack_properties.h"
#include "stack/stack_view.h"
#include "support/exec_errors.h"
#include "support/numbers.h"
#include "support/text_bridge.h"

namespace {

using Code = ZKPropertyCode;

// The window's style as scripts name it. "drawer" can only be read.
enum class StyleWord : uint32_t { TopLevel = 1, Modeless = 3, Palette = 4, Modal = 5, Sheet = 6, Drawer = 13 };

// Several words may share one value, so the word that a script used is not kept: "dialog" and
// "movable" both store Modal, just as "shadow" and "roundrect" both store Palette.
constexpr ZKEnumTypeElement kStyleWords[] = {
    {"toplevel", StyleWord::TopLevel}, {"modeless", StyleWord::Modeless},
    {"palette", StyleWord::Palette},   {"shadow", StyleWord::Palette},
    {"roundrect", StyleWord::Palette}, {"modal", StyleWord::Modal},
    {"dialog", StyleWord::Modal},      {"movable", StyleWord::Modal},
    {"sheet", StyleWord::Sheet},       {"drawer", StyleWord::Drawer, kZKReadOnlyTag},
};

// "opengl" has a value of its own here, and setCompositorType turns it into StaticOpenGL before it
// checks what is supported.
constexpr ZKEnumTypeElement kCompositorTypes[] = {
    {"", ZKCompositorType::None},
    {"none", ZKCompositorType::None, kZKReadOnlyTag},
    {"Software", ZKCompositorType::Software},
    {"CoreGraphics", ZKCompositorType::CoreGraphics},
    {"opengl", ZKCompositorType::OpenGL},
    {"Static OpenGL", ZKCompositorType::StaticOpenGL},
    {"Dynamic OpenGL", ZKCompositorType::DynamicOpenGL},
};

constexpr ZKEnumTypeElement kFullscreenModes[] = {
    {"", ZKFullscreenMode::Resize},
    {"exactfit", ZKFullscreenMode::ExactFit},
    {"letterbox", ZKFullscreenMode::Letterbox},
    {"noborder", ZKFullscreenMode::NoBorder},
    {"noscale", ZKFullscreenMode::NoScale},
    {"showAll", ZKFullscreenMode::ShowAll},
    {"", ZKFullscreenMode::Windowed, kZKReadOnlyTag},
};

// The decorations in the order in which they are listed.
constexpr std::pair<const char*, ZKDecoration> kDecorationNames[] = {
    {"title", ZKDecoration::Title},
    {"menu", ZKDecoration::Menu},
    {"minimize", ZKDecoration::Minimize},
    {"maximize", ZKDecoration::Maximize},
    {"close", ZKDecoration::Close},
    {"metal", ZKDecoration::Metal},
    {"system", ZKDecoration::System},
    {"noshadow", ZKDecoration::NoShadow},
    {"forcetaskbar", ZKDecoration::ForceTaskbar},
};

// The bits a stack starts from when a script changes a single box while the stack has no
// decorations of its own. See makeDecorationsCustom.
constexpr uint16_t kFirstCustomDecorations = 31;
// These words bring the title bar with them when decorations are given as text, so "close" alone
// is stored as Title and Close and reads back as "title,close". The single box properties go
// through setDecoration, which does not add the title.
constexpr ZKBits kImpliesTitle{ZKDecoration::Menu, ZKDecoration::Minimize, ZKDecoration::Maximize, ZKDecoration::Close};

// Lets a list be written with blanks after its commas: "title, close" splits into "title" and "
// close", and the second becomes "close". Blanks at the end of a word stay. A piece made of
// nothing but blanks comes back empty, which the caller skips.
ZKRef<ZKStringRef> withoutLeadingSpace(ZKStringRef text)
{
    uint32_t length = ZKStringGetLength(text), start = 0;
    while (start < length &&
           (ZKStringGetCharAtIndex(text, start) == ' ' || ZKStringGetCharAtIndex(text, start) == '\t'))
        ++start;
    ZKRef<ZKStringRef> rest;
    ZKStringCopySubstring(text, {start, length - start}, rest.out());
    return rest;
}

// Adds the word's bits to those already gathered, so a repeated word changes nothing. An unknown
// word returns false and leaves the bits as they were.
bool parseDecorationWord(ZKStringRef word, uint16_t& bits)
{
    for (auto [name, bit] : kDecorationNames) {
        if (ZKStringIsEqualToCString(word, name, kZKStringOptionCompareCaseless)) {
            bits |= static_cast<uint16_t>(bit);
            if (kImpliesTitle.contains(bit))
                bits |= static_cast<uint16_t>(ZKDecoration::Title);
            return true;
        }
    }
    return false;
}

ZK_DEFINE_ENUM_TYPE(StyleWord, "Interface.StackStyle", kStyleWords)

} // namespace

ZK_DEFINE_ENUM_TYPE(ZKCompositorType, "Interface.CompositorType", kCompositorTypes)
ZK_DEFINE_ENUM_TYPE(ZKFullscreenMode, "Interface.StackFullscreenMode", kFullscreenModes)

bool ZKCustomParse(ZKExecutionContext& context, ZKStringRef text, ZKDecorations& decorations)
{
    decorations = {};
    if (ZKStringIsEqualToCString(text, "default", kZKStringOptionCompareCaseless))
        return true;
    // From here on the decorations are the stack's own, even if no bit gets set: a custom value
    // with no bits means a window without decorations, which is not the same as "default".
    decorations.isCustom = true;
    uint16_t number;
    // A number is tried before the words and is taken as the raw bits. The Numeric bit marks it,
    // so that it is written out as a number again: "6" is stored as 6 with Numeric and reads back
    // as "6".
    if (ZKStringToUInt16(text, number)) {
        decorations.bits = static_cast<uint16_t>(number | static_cast<uint16_t>(ZKDecoration::Numeric));
        return true;
    }
    // Empty pieces are skipped, so "title,,close" is accepted. When a word is unknown, the words
    // before it have already left their bits in the result, so a caller must go by the return
    // value and not use the decorations after a failure.
    for (const ZKRef<ZKStringRef>& piece : ZKStringPieces(text, ',')) {
        ZKRef<ZKStringRef> word = withoutLeadingSpace(piece);
        if (!ZKStringIsEmpty(word) && !parseDecorationWord(word, decorations.bits))
            return context.fail(ZKExecError::StackBadDecoration);
    }
    return true;
}

void ZKCustomFormat(ZKExecutionContext&, const ZKDecorations& decorations, ZKRef<ZKStringRef>& text)
{
    if (!decorations.isCustom) {
        text = ZKRetain(ZKSTR("default"));
        return;
    }
    constexpr uint16_t kNumeric = static_cast<uint16_t>(ZKDecoration::Numeric);
    if (decorations.bits & kNumeric) {
        // The marker bit is taken out first, or the script would read a larger number than the one
        // it set.
        ZKStringFormat(text.out(), "%d", decorations.bits & ~kNumeric);
        return;
    }
    // The names come out in the order of the table, not in the order they were given:
    // "close,title" reads back as "title,close". Bits without a name in the table, such as Shape
    // and LiveResizing, do not appear, so setting the text that was read does not bring them back.
    std::string names;
    for (auto [name, bit] : kDecorationNames) {
        if (decorations.bits & static_cast<uint16_t>(bit))
            names.append(names.empty() ? "" : ",").append(name);
    }
    text = ZKStringFromNative(names);
}

// The accessors, which need the stack's own fields.
class ZKStackWindowProperties {
public:
    static bool getFullscreen(ZKStack& stack) { return stack.hasStackState(ZKStackExtraState::Fullscreen); }
    static void setFullscreen(ZKStack& stack, bool on)
    {
        // Also protects the rectangle: without this return, setting false on a stack that is not
        // in full screen would replace its current rectangle with m_savedRect.
        if (on == getFullscreen(stack))
            return;
        // The saved rectangle has to be back in m_rect before setFullscreen runs, so that the
        // stack leaves full screen with its windowed size and place.
        if (!on)
            stack.m_rect = stack.m_savedRect;
        stack.setFullscreen(on);
    }
    static ZKFullscreenMode getFullscreenMode(ZKStack& stack) { return stack.getFullscreenMode(); }
    static void setFullscreenMode(ZKStack& stack, ZKFullscreenMode mode)
    {
        if (mode != stack.getFullscreenMode())
            stack.setFullscreenMode(mode);
    }
    static double getScaleFactor(ZKStack& stack) { return stack.getScaleFactor(); }
    static void setScaleFactor(ZKStack& stack, ZKExecutionContext& context, double factor)
    {
        // Zero and negative factors raise an error and leave the present factor alone.
        if (factor <= 0)
            return context.raiseError(ZKExecError::ScaleFactorNotValidScaleValue);
        stack.setScaleFactor(static_cast<float>(factor));
    }

    static StyleWord getStyle(ZKStack& stack)
    {
        // Styles without a case of their own read as "toplevel".
        switch (stack.getStyle()) {
        case ZKStackStyle::Modeless:
            return StyleWord::Modeless;
        case ZKStackStyle::Palette:
            return StyleWord::Palette;
        case ZKStackStyle::Modal:
            return StyleWord::Modal;
        case ZKStackStyle::Sheet:
            return StyleWord::Sheet;
        default:
            return StyleWord::TopLevel;
        }
    }
    // A sheet is stored as a modal dialog.
    static void setStyle(ZKStack& stack, ZKExecutionContext& context, StyleWord word)
    {
        // TopLevel has no branch below, as it is the starting value. Drawer leaves with an error
        // before m_flags is touched, so a refused style changes nothing.
        ZKStackStyle style = ZKStackStyle::TopLevel;
        if (word == StyleWord::Modal || word == StyleWord::Sheet)
            style = ZKStackStyle::Modal;
        else if (word == StyleWord::Modeless)
            style = ZKStackStyle::Modeless;
        else if (word == StyleWord::Palette)
            style = ZKStackStyle::Palette;
        else if (word == StyleWord::Drawer)
            return context.raiseError(ZKExecError::PropertyInvalidEnumerationValue);
        // The style occupies a few bits inside m_flags. They are cleared before the new value is
        // put in, since an OR alone would mix the old style with the new one. The values of
        // ZKStackStyle already sit at the field's position, so no shift is needed.
        stack.m_flags = (stack.m_flags & ~ZKBits(ZKStackFlag::Style).mask) | static_cast<uint32_t>(style);
        if (stack.isOpen()) {
            // The mode is set to TopLevel whichever style was chosen, and before the window is
            // rebuilt, so that recreateWindow does not run with the mode of the old style.
            stack.m_mode = ZKWindowMode::TopLevel;
            stack.recreateWindow();
        }
    }

    // The caller receives a reference of its own and has to release it.
    static void getLabel(ZKStack& stack, ZKStringRef& label) { label = ZKValueRetain(stack.m_title.get()); }
    static void setLabel(ZKStack& stack, ZKStringRef label)
    {
        // The comparison is exact, so a change from "Notes" to "notes" counts as a new label. An
        // equal label returns here and does not invalidate the title.
        if (ZKStringIsEqualTo(label, stack.m_title, kZKStringOptionCompareExact))
            return;
        stack.m_title = ZKRetain(label);
        stack.invalidateTitle();
    }
    static void getUnicodeLabel(ZKStack& stack, ZKDataRef& data)
    {
        ZKStringEncode(stack.m_title, kZKStringEncodingUTF16, data);
    }
    static void setUnicodeLabel(ZKStack& stack, ZKExecutionContext& context, ZKDataRef data)
    {
        ZKRef<ZKStringRef> label;
        // Data that cannot be decoded raises an error through check, and the old label stays. Good
        // data takes the same path as a plain label, including the test for an equal one.
        if (context.check(ZKStringDecode(data, kZKStringEncodingUTF16, label.out())))
            setLabel(stack, label);
    }

    // The boxes read false, and shadow true, until the stack has decorations of its own.
    template <ZKDecoration bit, bool inverted = false>
    static bool getDecoration(ZKStack& stack)
    {
        if (!stack.hasFlag(ZKStackFlag::HasDecorations))
            return inverted;
        // The last comparison flips the answer for a bit that means the opposite of its property.
        // For shadow, a set NoShadow bit gives true != true, which is false: the window has no
        // shadow.
        return ((stack.m_decorations & static_cast<uint16_t>(bit)) != 0) != inverted;
    }
    template <ZKDecoration bit, bool inverted = false>
    static void setDecoration(ZKStack& stack, bool on)
    {
        // This must come before the bit is changed. On a stack without its own decorations it
        // overwrites m_decorations with the starting bits, which would wipe out a change made
        // earlier.
        makeDecorationsCustom(stack);
        // For an inverted property the bit is set when the property is turned off: shadow false
        // gives false != true, so NoShadow is added.
        bool set = on != inverted;
        stack.m_decorations = static_cast<uint16_t>(set ? stack.m_decorations | static_cast<uint16_t>(bit)
                                                        : stack.m_decorations & ~static_cast<uint16_t>(bit));
        // There is no test for an unchanged bit, so setting a box to the value it already has
        // still rebuilds the window of an open stack.
        recreateIfOpen(stack);
    }
    static void makeDecorationsCustom(ZKStack& stack)
    {
        // The starting bits are filled in just when the flag goes from off to on. Later calls
        // leave m_decorations alone, so the boxes that a script has already set are kept.
        if (stack.changeFlag(ZKStackFlag::HasDecorations, true))
            stack.m_decorations = kFirstCustomDecorations;
    }
    static void recreateIfOpen(ZKStack& stack)
    {
        if (stack.isOpen())
            stack.recreateWindow();
    }
    static void setResizable(ZKStack& stack, bool on)
    {
        // The window is rebuilt only if the flag really changed.
        if (stack.changeFlag(ZKStackFlag::Resizable, on))
            recreateIfOpen(stack);
    }

    static uint16_t getMinWidth(ZKStack& stack) { return stack.m_minWidth; }
    static uint16_t getMaxWidth(ZKStack& stack) { return stack.m_maxWidth; }
    static uint16_t getMinHeight(ZKStack& stack) { return stack.m_minHeight; }
    static uint16_t getMaxHeight(ZKStack& stack) { return stack.m_maxHeight; }
    static void setMinWidth(ZKStack& stack, uint16_t width)
    {
        stack.m_minWidth = width;
        // The limits are kept so that the minimum never passes the maximum, and the one set last
        // wins. With a maximum of 400, a new minimum of 500 raises the maximum to 500 as well.
        stack.m_maxWidth = std::max(stack.m_maxWidth, width);
        limitsChanged(stack);
    }
    static void setMaxWidth(ZKStack& stack, uint16_t width)
    {
        stack.m_maxWidth = width;
        // The same rule from the other side: with a minimum of 300, a new maximum of 200 lowers
        // the minimum to 200.
        stack.m_minWidth = std::min(stack.m_minWidth, width);
        limitsChanged(stack);
    }
    static void setMinHeight(ZKStack& stack, uint16_t height)
    {
        stack.m_minHeight = height;
        // Height follows the rule for width, and the two directions do not affect each other.
        stack.m_maxHeight = std::max(stack.m_maxHeight, height);
        limitsChanged(stack);
    }
    static void setMaxHeight(ZKStack& stack, uint16_t height)
    {
        stack.m_maxHeight = height;
        stack.m_minHeight = std::min(stack.m_minHeight, height);
        limitsChanged(stack);
    }
    static void limitsChanged(ZKStack& stack)
    {
        // Done for closed stacks too, before the return below. The rest concerns a window on the
        // screen, so it is left out while the stack is closed.
        stack.forgetViewCheck();
        if (!stack.isOpen())
            return;
        stack.macWindowOptionsChanged();
        stack.updateMenubarScroll();
    }

    static bool getIconic(ZKStack& stack) { return stack.isIconic(); }
    static void setIconic(ZKStack& stack, bool on)
    {
        if (on == stack.isIconic())
            return;
        // The state is recorded even when there is no window to act on. The display is asked to
        // change a window only if the stack is open and has one.
        stack.setIconic(on);
        if (stack.isOpen() && stack.m_window)
            on ? gZKDisplay->iconifyWindow(stack.m_window) : gZKDisplay->uniconifyWindow(stack.m_window);
    }
    static uint16_t getIcon(ZKStack& stack) { return static_cast<uint16_t>(stack.m_icon); }
    static void setIcon(ZKStack& stack, uint16_t icon)
    {
        // On a closed stack the new icon is dropped without an error, and the property keeps its
        // old value.
        if (stack.isOpen())
            stack.m_icon = icon;
    }

    static uint32_t getWindowShape(ZKStack& stack) { return stack.m_windowShape; }
    static void setWindowShape(ZKStack& stack, uint32_t id)
    {
        constexpr uint16_t kShape = static_cast<uint16_t>(ZKDecoration::Shape);
        constexpr uint16_t kNoShadow = static_cast<uint16_t>(ZKDecoration::NoShadow);
        // The id is stored before anything else, so that both applyWindowShape and a rebuilt
        // window find the new shape.
        stack.m_windowShape = id;
        if (id != 0) {
            // A window that was shaped before only changes its shape; one that had a frame is made anew without it.
            const bool wasShaped = stack.hasFlag(ZKStackFlag::HasDecorations) && (stack.m_decorations & kShape);
            // A shaped window gives up its title, boxes and other decorations; of the old bits
            // NoShadow alone survives. That is why wasShaped is worked out first: after this line
            // and the next, the test would be true for any stack.
            stack.m_decorations = static_cast<uint16_t>(kShape | (stack.m_decorations & kNoShadow));
            stack.setFlag(ZKStackFlag::HasDecorations, true);
            // If the image cannot be found, or there is no window yet, control falls through to
            // the rebuild below instead of changing the shape in place.
            if (wasShaped && stack.m_window && stack.resolveImageById(id)) {
                stack.applyWindowShape();
                return;
            }
        } else {
            // An id of zero takes the stack back to the default decorations. Other bits may stay
            // behind in m_decorations, but with the flag off getDecoration ignores them, and
            // makeDecorationsCustom overwrites them when a box is next set.
            stack.m_decorations = static_cast<uint16_t>(stack.m_decorations & ~kShape);
            stack.setFlag(ZKStackFlag::HasDecorations, false);
        }
        recreateIfOpen(stack);
        // Asked separately from isOpen, because a stack can hold a window while it is closed.
        if (stack.m_window)
            stack.dirtyAll();
    }
    static int16_t getScreen(ZKStack& stack)
    {
        const ZKDisplayInfo* display = gZKDisplay->getDisplayForRect(stack.m_rect);
        // Scripts count screens from 1, so the display with index 0 is screen 1. Zero means that
        // no display was found for the stack's rectangle.
        return display ? static_cast<int16_t>(display->index + 1) : 0;
    }

    static bool getAcceleratedRendering(ZKStack& stack) { return stack.hasTileCache(); }
    static void setAcceleratedRendering(ZKStack& stack, bool on) { stack.setAcceleratedRendering(on); }
    static ZKCompositorType getCompositorType(ZKStack& stack)
    {
        // The type counts only while there is a tile cache; without one the answer is None,
        // whatever type the stack holds.
        return stack.hasTileCache() ? stack.getCompositorType() : ZKCompositorType::None;
    }
    static void setCompositorType(ZKStack& stack, ZKExecutionContext& context, ZKCompositorType type)
    {
        // "opengl" is treated as the static kind, which is not in the list of supported types
        // below. All three OpenGL words therefore end in the error, and the present compositor
        // stays.
        if (type == ZKCompositorType::OpenGL)
            type = ZKCompositorType::StaticOpenGL;
        bool isSupported = type == ZKCompositorType::None || type == ZKCompositorType::Software ||
                           type == ZKCompositorType::CoreGraphics;
        if (!isSupported)
            return context.raiseError(ZKExecError::TileCompositorNotSupportedOnThisPlatform);
        stack.setCompositorType(type);
        // The whole stack is marked for redrawing, since what is on the screen was drawn with the
        // previous settings.
        stack.dirtyAll();
    }
    static std::optional<uint32_t> getCacheLimit(ZKStack& stack)
    {
        // Without a tile cache there is no limit to report, so the value is empty rather than
        // zero.
        return stack.hasTileCache() ? std::optional(stack.getCompositorCacheLimit()) : std::nullopt;
    }
    static void setCacheLimit(ZKStack& stack, ZKExecutionContext& context, std::optional<uint32_t> limit)
    {
        // Empty is a possible answer when reading but not a value that can be set. A script that
        // saves the limit while there is no tile cache cannot put that value back.
        if (!limit)
            return context.raiseError(ZKExecError::ObjectPropertyNotInteger);
        stack.setCompositorCacheLimit(*limit);
        stack.dirtyAll();
    }
    static std::optional<uint32_t> getTileSize(ZKStack& stack)
    {
        return stack.hasTileCache() ? std::optional(stack.getCompositorTileSize()) : std::nullopt;
    }
    static void setTileSize(ZKStack& stack, ZKExecutionContext& context, std::optional<uint32_t> size)
    {
        if (!size)
            return context.raiseError(ZKExecError::ObjectPropertyNotInteger);
        // The size is checked before it is stored, so a bad one raises an error and the old size
        // remains in use.
        if (!ZKStack::isValidTileSize(*size))
            return context.raiseError(ZKExecError::TileSizeMustBePowerOfTwoBetween16);
        stack.setCompositorTileSize(*size);
        stack.dirtyAll();
    }
    static bool getDeferScreenUpdates(ZKStack& stack) { return stack.m_defersScreenUpdates; }
    static bool getEffectiveDeferScreenUpdates(ZKStack& stack)
    {
        // The setting is remembered with or without a tile cache, but it has an effect only with
        // one. A script can thus read true for the plain property and false for the effective one.
        return stack.m_defersScreenUpdates && stack.hasTileCache();
    }
    static void setDeferScreenUpdates(ZKStack& stack, bool on) { stack.m_defersScreenUpdates = on; }

    static ZKDecorations getDecorations(ZKStack& stack)
    {
        return {stack.hasFlag(ZKStackFlag::HasDecorations), stack.m_decorations};
    }
    static void setDecorations(ZKStack& stack, const ZKDecorations& decorations)
    {
        ZKDecorations old = getDecorations(stack);
        // Both parts are compared. Bits left over while the flag is off still count as a
        // difference, so setting "default" then goes on to clear them.
        if (old.isCustom == decorations.isCustom && old.bits == decorations.bits)
            return;
        stack.setFlag(ZKStackFlag::HasDecorations, decorations.isCustom);
        stack.m_decorations = decorations.bits;
        if (stack.isOpen()) {
            stack.recreateWindow();
        } else if (stack.m_window) {
            // A closed stack may still hold a window that was made with the old decorations. It is
            // destroyed here, so it cannot be shown again with the wrong frame.
            stack.destroyWindow();
        }
    }
};

namespace {

using Window = ZKStackWindowProperties;

// Some properties are two names for one bit: ZoomBox and MaximizeBox share Maximize, CollapseBox
// and MinimizeBox share Minimize, so setting one changes the other. Draggable is the Title bit.
// Shadow must pass true to both its getter and its setter, or it would read back the opposite of
// what was set. DeferScreenUpdates has two rows, one for the plain value and a read-only one for
// the effective value.
constexpr auto kRows = joinRows(
    // clang-format off
    readWrite<Window::getFullscreen, Window::setFullscreen>(Code::Fullscreen),
    readWrite<Window::getFullscreenMode, Window::setFullscreenMode>(Code::FullscreenMode),
    readWrite<Window::getScaleFactor, Window::setScaleFactor>(Code::ScaleFactor),
    readWrite<Window::getStyle, Window::setStyle>(Code::Style),
    readWrite<Window::getLabel, Window::setLabel>(Code::Label),
    readWrite<Window::getUnicodeLabel, Window::setUnicodeLabel>(Code::UnicodeLabel),
    readWrite<Window::getDecoration<ZKDecoration::Close>, Window::setDecoration<ZKDecoration::Close>>(Code::CloseBox),
    readWrite<Window::getDecoration<ZKDecoration::Maximize>, Window::setDecoration<ZKDecoration::Maximize>>(Code::ZoomBox),
    readWrite<Window::getDecoration<ZKDecoration::Maximize>, Window::setDecoration<ZKDecoration::Maximize>>(Code::MaximizeBox),
    readWrite<Window::getDecoration<ZKDecoration::Minimize>, Window::setDecoration<ZKDecoration::Minimize>>(Code::CollapseBox),
    readWrite<Window::getDecoration<ZKDecoration::Minimize>, Window::setDecoration<ZKDecoration::Minimize>>(Code::MinimizeBox),
    readWrite<Window::getDecoration<ZKDecoration::Title>, Window::setDecoration<ZKDecoration::Title>>(Code::Draggable),
    readWrite<Window::getDecoration<ZKDecoration::LiveResizing>,
        Window::setDecoration<ZKDecoration::LiveResizing>>(Code::LiveResizing),
    readWrite<Window::getDecoration<ZKDecoration::System>, Window::setDecoration<ZKDecoration::System>>(Code::SystemWindow),
    readWrite<Window::getDecoration<ZKDecoration::Metal>, Window::setDecoration<ZKDecoration::Metal>>(Code::Metal),
    readWrite<Window::getDecoration<ZKDecoration::NoShadow, true>,
        Window::setDecoration<ZKDecoration::NoShadow, true>>(Code::Shadow),
    readWrite<&ZKObject::getFlagProperty<ZKStackFlag::Resizable>, Window::setResizable>(Code::Resizable),
    readWrite<Window::getMinWidth, Window::setMinWidth>(Code::MinWidth),
    readWrite<Window::getMaxWidth, Window::setMaxWidth>(Code::MaxWidth),
    readWrite<Window::getMinHeight, Window::setMinHeight>(Code::MinHeight),
    readWrite<Window::getMaxHeight, Window::setMaxHeight>(Code::MaxHeight),
    readWrite<Window::getIconic, Window::setIconic>(Code::Iconic),
    readWrite<Window::getIcon, Window::setIcon>(Code::Icon),
    readWrite<Window::getWindowShape, Window::setWindowShape>(Code::WindowShape),
    readOnly<Window::getScreen>(Code::Screen),
    readWrite<Window::getAcceleratedRendering, Window::setAcceleratedRendering>(Code::AcceleratedRendering),
    readWrite<Window::getCompositorType, Window::setCompositorType>(Code::CompositorType),
    readWrite<Window::getCacheLimit, Window::setCacheLimit>(Code::CompositorCacheLimit),
    readWrite<Window::getTileSize, Window::setTileSize>(Code::CompositorTileSize),
    readWrite<Window::getDeferScreenUpdates, Window::setDeferScreenUpdates>(Code::DeferScreenUpdates).plain(),
    readOnly<Window::getEffectiveDeferScreenUpdates>(Code::DeferScreenUpdates).effective(),
    readWrite<Window::getDecorations, Window::setDecorations>(Code::Decorations)
    // clang-format on
);

} // namespace

// constinit makes the build fail if the table would need code to run at startup, so it can be used
// during the setup of other globals.
constinit const ZKPropertyTable kZKStackWindowPropertyTable = {&kZKObjectPropertyTable, kRows};
