// The properties of stacks, as scripts read and set them.
#include "foundation/data.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "lang/property_table.h"
#include "object/dispatch.h"
#include "object/object_properties.h"
#include "render/appearance_globals.h"
#include "render/redraw.h"
#include "runloop/display_connection.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/recent_cards.h"
#include "stack/stack.h"
#include "stack/stack_list.h"
#include "stack/stack_view.h"
#include "support/exec_errors.h"
#include "support/names.h"
#include "support/numbers.h"
#include "support/text_bridge.h"
#include "system/services.h"

namespace {

using Code = ZKPropertyCode;

// The window's style as scripts name it. "drawer" can only be read.
enum class StyleWord : uint32_t { TopLevel = 1, Modeless = 3, Palette = 4, Modal = 5, Sheet = 6, Drawer = 13 };

constexpr ZKEnumTypeElement kStyleWords[] = {
    {"toplevel", StyleWord::TopLevel}, {"modeless", StyleWord::Modeless},
    {"palette", StyleWord::Palette},   {"shadow", StyleWord::Palette},
    {"roundrect", StyleWord::Palette}, {"modal", StyleWord::Modal},
    {"dialog", StyleWord::Modal},      {"movable", StyleWord::Modal},
    {"sheet", StyleWord::Sheet},       {"drawer", StyleWord::Drawer, kZKReadOnlyTag},
};

constexpr ZKEnumTypeElement kCharsets[] = {
    {"ISO", ZKStackCharset::ISO, kZKReadOnlyTag},
    {"MacOS", ZKStackCharset::MacOS, kZKReadOnlyTag},
};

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

constexpr uint16_t kFirstCustomDecorations = 31;
constexpr uint16_t kFixedStackSize = 10000;
constexpr ZKBits kImpliesTitle{ZKDecoration::Menu, ZKDecoration::Minimize, ZKDecoration::Maximize, ZKDecoration::Close};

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

const ZKEnumTypeInfo& ZKEnumTypeOf(StyleWord)
{
    static constexpr ZKEnumTypeInfo kInfo = {"Interface.StackStyle", kStyleWords};
    return kInfo;
}

} // namespace

const ZKEnumTypeInfo& ZKEnumTypeOf(ZKStackCharset)
{
    static constexpr ZKEnumTypeInfo kInfo = {"Interface.Charset", kCharsets};
    return kInfo;
}

const ZKEnumTypeInfo& ZKEnumTypeOf(ZKCompositorType)
{
    static constexpr ZKEnumTypeInfo kInfo = {"Interface.CompositorType", kCompositorTypes};
    return kInfo;
}

const ZKEnumTypeInfo& ZKEnumTypeOf(ZKFullscreenMode)
{
    static constexpr ZKEnumTypeInfo kInfo = {"Interface.StackFullscreenMode", kFullscreenModes};
    return kInfo;
}

bool ZKCustomParse(ZKExecutionContext& context, ZKStringRef text, ZKDecorations& decorations)
{
    decorations = {};
    if (ZKStringIsEqualToCString(text, "default", kZKStringOptionCompareCaseless))
        return true;
    decorations.isCustom = true;
    uint16_t number;
    if (ZKStringToUInt16(text, number)) {
        decorations.bits = static_cast<uint16_t>(number | static_cast<uint16_t>(ZKDecoration::Numeric));
        return true;
    }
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
        ZKStringFormat(text.out(), "%d", decorations.bits & ~kNumeric);
        return;
    }
    std::string names;
    for (auto [name, bit] : kDecorationNames) {
        if (decorations.bits & static_cast<uint16_t>(bit))
            names.append(names.empty() ? "" : ",").append(name);
    }
    text = ZKStringFromNative(names);
}

// The accessors, which need the stack's own fields.
class ZKStackProperties {
public:
    static bool getFullscreen(ZKStack& stack) { return stack.hasStackState(ZKStackExtraState::Fullscreen); }
    static void setFullscreen(ZKStack& stack, bool on)
    {
        if (on == getFullscreen(stack))
            return;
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
        if (factor <= 0)
            return context.raiseError(ZKExecError::ScaleFactorNotValidScaleValue);
        stack.setScaleFactor(static_cast<float>(factor));
    }

    static uint16_t getNumber(ZKStack& stack)
    {
        return stack.isSubstack() ? static_cast<uint16_t>(stack.mainStack()->countChildren(ZKObjectType::Stack, &stack))
                                  : 0;
    }
    static int16_t getLayer(ZKStack&) { return 0; }

    static void getFileName(ZKStack& stack, ZKStringRef& name) { name = ZKValueRetain(stack.m_fileName.get()); }
    static void getEffectiveFileName(ZKStack& stack, ZKStringRef& name)
    {
        name = ZKValueRetain(stack.mainStack()->m_fileName.get());
    }
    static void setFileName(ZKStack& stack, ZKExecutionContext& context, ZKStringRef name)
    {
        if (stack.isSubstack())
            return context.raiseError(ZKExecError::StackStackNotMainStack);
        if (!ZKStringIsEqualTo(name, stack.m_fileName, kZKStringOptionCompareExact))
            stack.m_fileName = ZKRetain(name);
    }
    static bool getAlwaysTrue(ZKStack&) { return true; }
    static void ignoreBool(ZKStack&, bool) {}

    static StyleWord getStyle(ZKStack& stack)
    {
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
        ZKStackStyle style = ZKStackStyle::TopLevel;
        if (word == StyleWord::Modal || word == StyleWord::Sheet)
            style = ZKStackStyle::Modal;
        else if (word == StyleWord::Modeless)
            style = ZKStackStyle::Modeless;
        else if (word == StyleWord::Palette)
            style = ZKStackStyle::Palette;
        else if (word == StyleWord::Drawer)
            return context.raiseError(ZKExecError::PropertyInvalidEnumerationValue);
        stack.m_flags = (stack.m_flags & ~ZKBits(ZKStackFlag::Style).mask) | static_cast<uint32_t>(style);
        if (stack.isOpen()) {
            stack.m_mode = ZKWindowMode::TopLevel;
            stack.recreateWindow();
        }
    }

    static void setCantModify(ZKStack& stack, ZKExecutionContext& context, bool on)
    {
        if (!stack.changeFlag(on, ZKStackFlag::CantModify) || !stack.isOpen())
            return;
        if (!stack.isScriptReadable()) {
            stack.setFlag(!on, ZKStackFlag::CantModify);
            return context.raiseError(ZKExecError::StackStackPasswordProtected);
        }
        if (ZKWindowModeIsTopLevel(stack.m_mode))
            stack.m_mode = on ? ZKWindowMode::TopLevelLocked : ZKWindowMode::TopLevel;
        stack.stopEditingGroup();
        stack.invalidateTitle();
        stack.getToolCursor(false);
        gZKOpenStacks.moveToFront(&stack);
    }

    static void getLabel(ZKStack& stack, ZKStringRef& label) { label = ZKValueRetain(stack.m_title.get()); }
    static void setLabel(ZKStack& stack, ZKStringRef label)
    {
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
        if (context.check(ZKStringDecode(data, kZKStringEncodingUTF16, label.out())))
            setLabel(stack, label);
    }

    // The boxes read false, and shadow true, until the stack has decorations of its own.
    template <ZKDecoration bit, bool inverted = false>
    static bool getDecoration(ZKStack& stack)
    {
        if (!stack.hasFlag(ZKStackFlag::HasDecorations))
            return inverted;
        return ((stack.m_decorations & static_cast<uint16_t>(bit)) != 0) != inverted;
    }
    template <ZKDecoration bit, bool inverted = false>
    static void setDecoration(ZKStack& stack, bool on)
    {
        makeDecorationsCustom(stack);
        bool set = on != inverted;
        stack.m_decorations = static_cast<uint16_t>(set ? stack.m_decorations | static_cast<uint16_t>(bit)
                                                        : stack.m_decorations & ~static_cast<uint16_t>(bit));
        recreateIfOpen(stack);
    }
    static void setDraggable(ZKStack& stack, bool on) { setDecoration<ZKDecoration::Title>(stack, on); }
    static void makeDecorationsCustom(ZKStack& stack)
    {
        if (stack.changeFlag(true, ZKStackFlag::HasDecorations))
            stack.m_decorations = kFirstCustomDecorations;
    }
    static void recreateIfOpen(ZKStack& stack)
    {
        if (stack.isOpen())
            stack.recreateWindow();
    }
    static void setResizable(ZKStack& stack, bool on)
    {
        if (stack.changeFlag(on, ZKStackFlag::Resizable))
            recreateIfOpen(stack);
    }

    static uint16_t getMinWidth(ZKStack& stack) { return stack.m_minWidth; }
    static uint16_t getMaxWidth(ZKStack& stack) { return stack.m_maxWidth; }
    static uint16_t getMinHeight(ZKStack& stack) { return stack.m_minHeight; }
    static uint16_t getMaxHeight(ZKStack& stack) { return stack.m_maxHeight; }
    static void setMinWidth(ZKStack& stack, uint16_t width)
    {
        stack.m_minWidth = width;
        stack.m_maxWidth = std::max(stack.m_maxWidth, width);
        limitsChanged(stack);
    }
    static void setMaxWidth(ZKStack& stack, uint16_t width)
    {
        stack.m_maxWidth = width;
        stack.m_minWidth = std::min(stack.m_minWidth, width);
        limitsChanged(stack);
    }
    static void setMinHeight(ZKStack& stack, uint16_t height)
    {
        stack.m_minHeight = height;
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
        if (stack.isOpen())
            stack.updateMenubarScroll();
    }

    template <ZKNameForm form>
    static void getRecent(ZKStack& stack, ZKExecutionContext& context, ZKStringRef& list)
    {
        if (!gZKRecentCards.getList(&stack, form, list))
            context.fail();
    }

    static bool getIconic(ZKStack& stack) { return stack.isIconic(); }
    static void setIconic(ZKStack& stack, bool on)
    {
        if (on == stack.isIconic())
            return;
        stack.setIconic(on);
        if (stack.isOpen() && stack.m_window)
            on ? gZKDisplay->iconifyWindow(stack.m_window) : gZKDisplay->uniconifyWindow(stack.m_window);
    }
    static uint16_t getIcon(ZKStack& stack) { return static_cast<uint16_t>(stack.m_icon); }
    static void setIcon(ZKStack& stack, uint16_t icon)
    {
        if (stack.isOpen())
            stack.m_icon = icon;
    }

    static void getMainStack(ZKStack& stack, ZKStringRef& name)
    {
        name = ZKValueRetain(ZKNameGetString(stack.mainStack()->name()));
    }
    static void setMainStack(ZKStack& stack, ZKExecutionContext& context, ZKStringRef name);

    static ZKLines<ZKRef<ZKStringRef>> getSubstacks(ZKStack& stack)
    {
        ZKLines<ZKRef<ZKStringRef>> names;
        for (ZKStack* substack : stack.m_substacks)
            names.push_back(ZKRetain(ZKNameGetString(substack->name())));
        return names;
    }
    static void setSubstacks(ZKStack& stack, ZKExecutionContext& context, ZKStringRef names)
    {
        if (stack.isSubstack())
            return context.raiseError(ZKExecError::StackStackNotMainStack);
        stack.setSubstacks(context, names);
    }

    template <bool sharedOnly>
    static std::vector<ZKGroup*> groupsOf(ZKStack& stack)
    {
        std::vector<ZKGroup*> groups;
        for (ZKControl* control : stack.permanentControls()) {
            ZKGroup* group = ZKAsGroup(control);
            if (group && (sharedOnly ? group->isShared() : group->isBackground()))
                groups.push_back(group);
        }
        return groups;
    }
    template <bool sharedOnly>
    static ZKLines<ZKRef<ZKStringRef>> getGroupNames(ZKStack& stack)
    {
        ZKLines<ZKRef<ZKStringRef>> names;
        for (ZKGroup* group : groupsOf<sharedOnly>(stack))
            names.push_back(ZKRetain(ZKNameGetString(group->name())));
        return names;
    }
    template <bool sharedOnly>
    static ZKLines<uint32_t> getGroupIds(ZKStack& stack)
    {
        ZKLines<uint32_t> ids;
        for (ZKGroup* group : groupsOf<sharedOnly>(stack))
            ids.push_back(group->id());
        return ids;
    }
    static ZKLines<uint32_t> getCardIds(ZKStack& stack)
    {
        ZKLines<uint32_t> ids;
        for (ZKCard* card : stack.permanentCards())
            ids.push_back(card->id());
        return ids;
    }
    static ZKLines<ZKRef<ZKStringRef>> getCardNames(ZKStack& stack)
    {
        ZKLines<ZKRef<ZKStringRef>> names;
        for (ZKCard* card : stack.permanentCards())
            names.push_back(card->formatName(ZKNameForm::ShortName));
        return names;
    }

    static bool getEditBackground(ZKStack& stack) { return stack.isEditingGroup(); }
    static void setEditBackground(ZKStack& stack, ZKExecutionContext& context, bool on)
    {
        if (!stack.isOpen()) {
            context.fail();
            return;
        }
        if (!on) {
            stack.stopEditingGroup();
        } else {
            ZKGroup* group = stack.resolveGroup(ZKOrdinal::This);
            if (!group)
                group = stack.findGroupByNumber(1);
            if (group)
                stack.startEditingGroup(group);
        }
        stack.invalidateTitle();
    }

    static void getExternals(ZKStack& stack, ZKStringRef& text) { text = ZKValueRetain(stack.m_externals.get()); }
    static void setExternals(ZKStack& stack, ZKStringRef text)
    {
        if (!ZKStringIsEqualTo(text, stack.m_externals, kZKStringOptionCompareExact))
            stack.m_externals = ZKRetain(text);
    }
    // No external is loaded for a stack until externals are built.
    static void getNoExternals(ZKStack&, ZKStringRef& text) { text = ZKValueRetain(kZKEmptyString); }

    static int16_t getMode(ZKStack& stack) { return static_cast<int16_t>(stack.getMode()); }
    // The desktop's numbers for windows take all 32 bits.
    static uint32_t getWindowId(ZKStack& stack) { return stack.m_window ? gZKDisplay->getWindowId(stack.m_window) : 0; }
    static uint16_t getZero(ZKStack&) { return 0; }
    static uint16_t getSize(ZKStack&) { return kFixedStackSize; }

    static bool getLockScreen(ZKStack&) { return ZKRedrawIsScreenLocked(); }
    static void setLockScreen(ZKStack&, bool on) { on ? ZKRedrawLockScreen() : ZKRedrawUnlockScreenWithEffect(); }

    static void getStackFiles(ZKStack& stack, ZKExecutionContext& context, ZKStringRef& text)
    {
        if (!stack.formatStackFiles(text))
            context.fail();
    }
    static void setStackFiles(ZKStack& stack, ZKStringRef text) { stack.setStackFiles(text); }

    static void getMenubar(ZKStack& stack, ZKStringRef& name)
    {
        name = ZKValueRetain(ZKNameGetString(stack.m_menubar));
    }
    static void setMenubar(ZKStack& stack, ZKStringRef text)
    {
        ZKRef<ZKNameRef> name = ZKNameFromString(text);
        if (ZKNameIsEqualToCaseless(name, stack.m_menubar))
            return;
        stack.m_menubar = name;
        stack.setFlag(!ZKNameIsEmpty(name), ZKStackFlag::HasMenubar);
        if (stack.isOpen()) {
            stack.updateMenubarScroll();
            stack.updateMenubar();
            stack.dirtyAll();
        }
    }
    static bool getEditMenus(ZKStack& stack) { return stack.hasState(ZKStackState::EditMenus); }
    static void setEditMenus(ZKStack& stack, bool on)
    {
        if (stack.changeState(on, ZKStackState::EditMenus) && stack.isOpen()) {
            stack.updateMenubarScroll();
            stack.updateMenubar();
        }
    }
    static int32_t getScroll(ZKStack& stack) { return stack.getScroll(); }
    static ZKStackCharset getCharset(ZKStack& stack)
    {
        return stack.hasState(ZKStackState::IsoCharset) ? ZKStackCharset::ISO : ZKStackCharset::MacOS;
    }

    template <ZKLinkColor which>
    static ZKNamedColor getLinkColor(ZKStack& stack)
    {
        return stack.m_linkAttributes ? (*stack.m_linkAttributes)[which] : ZKNamedColorMakeEmpty();
    }
    template <ZKLinkColor which>
    static ZKNamedColor getEffectiveLinkColor(ZKStack& stack)
    {
        if (stack.m_linkAttributes)
            return (*stack.m_linkAttributes)[which];
        return engineLinkAttributes()[which];
    }
    // A colour set to empty hands all four link settings back to the engine.
    template <ZKLinkColor which>
    static void setLinkColor(ZKStack& stack, const ZKNamedColor& color)
    {
        if (ZKNamedColorIsEmpty(color))
            stack.m_linkAttributes.reset();
        else
            ownLinkAttributes(stack)[which] = color;
        stack.dirtyAll();
    }
    static std::optional<bool> getUnderlineLinks(ZKStack& stack)
    {
        return stack.m_linkAttributes ? std::optional(stack.m_linkAttributes->underline) : std::nullopt;
    }
    static bool getEffectiveUnderlineLinks(ZKStack& stack)
    {
        return stack.m_linkAttributes ? stack.m_linkAttributes->underline : gZKAppearance.underlineLinks;
    }
    static void setUnderlineLinks(ZKStack& stack, std::optional<bool> on)
    {
        if (!on)
            stack.m_linkAttributes.reset();
        else
            ownLinkAttributes(stack).underline = *on;
        stack.dirtyAll();
    }
    static ZKLinkAttributes engineLinkAttributes()
    {
        ZKLinkAttributes attributes;
        attributes[ZKLinkColor::Normal] = gZKAppearance.linkColor;
        attributes[ZKLinkColor::Hilite] = gZKAppearance.linkHiliteColor;
        attributes[ZKLinkColor::Visited] = gZKAppearance.linkVisitedColor;
        attributes.underline = gZKAppearance.underlineLinks;
        return attributes;
    }
    static ZKLinkAttributes& ownLinkAttributes(ZKStack& stack)
    {
        if (!stack.m_linkAttributes)
            stack.m_linkAttributes = std::make_unique<ZKLinkAttributes>(engineLinkAttributes());
        return *stack.m_linkAttributes;
    }

    static uint32_t getWindowShape(ZKStack& stack) { return stack.m_windowShape; }
    static void setWindowShape(ZKStack& stack, uint32_t id)
    {
        constexpr uint16_t kShape = static_cast<uint16_t>(ZKDecoration::Shape);
        constexpr uint16_t kNoShadow = static_cast<uint16_t>(ZKDecoration::NoShadow);
        stack.m_windowShape = id;
        if (id != 0) {
            stack.m_decorations = static_cast<uint16_t>(kShape | (stack.m_decorations & kNoShadow));
            stack.setFlag(true, ZKStackFlag::HasDecorations);
            if (stack.m_window && stack.resolveImageById(id)) {
                stack.applyWindowShape();
                return;
            }
        } else {
            stack.m_decorations = static_cast<uint16_t>(stack.m_decorations & ~kShape);
            stack.setFlag(false, ZKStackFlag::HasDecorations);
        }
        recreateIfOpen(stack);
        if (stack.m_window)
            stack.dirtyAll();
    }
    static int16_t getScreen(ZKStack& stack)
    {
        const ZKDisplayInfo* display = gZKDisplay->getDisplayForRect(stack.m_rect);
        return display ? static_cast<int16_t>(display->index + 1) : 0;
    }

    static void getCurrentCard(ZKStack& stack, ZKStringRef& name)
    {
        ZKCard* card = stack.currentCard();
        name = card ? card->formatName(ZKNameForm::ShortName).release() : ZKValueRetain(kZKEmptyString);
    }
    static void setCurrentCard(ZKStack& stack, ZKStringRef text)
    {
        if (ZKCard* card = stack.resolveCard(ZKOrdinal::Expression, text))
            stack.gotoCard(card, false, false);
    }

    template <ZKStackExtraState bit>
    static bool getExtraState(ZKStack& stack)
    {
        return stack.hasStackState(bit);
    }
    template <ZKStackExtraState bit>
    static void setExtraState(ZKStack& stack, bool on)
    {
        if (!stack.changeStackState(on, bit))
            return;
        if constexpr (bit == ZKStackExtraState::ModifiedMark)
            stack.setPlatformModifiedMark();
        else if constexpr (bit == ZKStackExtraState::IgnoreMouseEvents)
            stack.setPlatformIgnoreMouse();
    }

    static bool getAcceleratedRendering(ZKStack& stack) { return stack.hasTileCache(); }
    static void setAcceleratedRendering(ZKStack& stack, bool on) { stack.setAcceleratedRendering(on); }
    static ZKCompositorType getCompositorType(ZKStack& stack)
    {
        return stack.hasTileCache() ? stack.getCompositorType() : ZKCompositorType::None;
    }
    static void setCompositorType(ZKStack& stack, ZKExecutionContext& context, ZKCompositorType type)
    {
        if (type == ZKCompositorType::OpenGL)
            type = ZKCompositorType::StaticOpenGL;
        bool isSupported = type == ZKCompositorType::None || type == ZKCompositorType::Software ||
                           type == ZKCompositorType::CoreGraphics;
        if (!isSupported)
            return context.raiseError(ZKExecError::TileCompositorNotSupportedOnThisPlatform);
        stack.setCompositorType(type);
        stack.dirtyAll();
    }
    static std::optional<uint32_t> getCacheLimit(ZKStack& stack)
    {
        return stack.hasTileCache() ? std::optional(stack.getCompositorCacheLimit()) : std::nullopt;
    }
    static void setCacheLimit(ZKStack& stack, ZKExecutionContext& context, std::optional<uint32_t> limit)
    {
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
        if (!ZKStack::isValidTileSize(*size))
            return context.raiseError(ZKExecError::TileSizeMustBePowerOfTwoBetween16);
        stack.setCompositorTileSize(*size);
        stack.dirtyAll();
    }
    static bool getDeferScreenUpdates(ZKStack& stack) { return stack.m_defersScreenUpdates; }
    static bool getEffectiveDeferScreenUpdates(ZKStack& stack)
    {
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
        if (old.isCustom == decorations.isCustom && old.bits == decorations.bits)
            return;
        stack.setFlag(decorations.isCustom, ZKStackFlag::HasDecorations);
        stack.m_decorations = decorations.bits;
        if (stack.isOpen()) {
            stack.recreateWindow();
        } else if (stack.m_window) {
            stack.destroyWindow();
        }
    }

    static bool getScriptOnly(ZKStack& stack) { return stack.m_isScriptOnly; }
    static void setScriptOnly(ZKStack& stack, bool on) { stack.m_isScriptOnly = on; }
    static void getDocumentFileName(ZKStack& stack, ZKStringRef& name)
    {
        name = ZKValueRetain(stack.m_documentFileName.get());
    }
    static void setDocumentFileName(ZKStack& stack, ZKExecutionContext& context, ZKStringRef name)
    {
        ZKRef<ZKStringRef> resolved = ZKRetain(name);
        if (!ZKStringIsEmpty(name) && !ZKServicesResolvePath(name, resolved.out()))
            return context.raiseError(ZKExecError::DocumentFilenameBadFilename);
        stack.m_documentFileName = resolved;
        stack.setPlatformDocumentFilename();
    }
    static std::optional<bool> getShowInvisibles(ZKStack& stack)
    {
        switch (stack.getShowInvisiblesSetting()) {
        case ZKShowInvisibles::On:
            return true;
        case ZKShowInvisibles::Off:
            return false;
        default:
            return std::nullopt;
        }
    }
    static bool getEffectiveShowInvisibles(ZKStack& stack) { return stack.getEffectiveShowInvisibles(); }
    static void setShowInvisibles(ZKStack& stack, std::optional<bool> on)
    {
        stack.setShowInvisiblesSetting(!on   ? ZKShowInvisibles::Inherit
                                       : *on ? ZKShowInvisibles::On
                                             : ZKShowInvisibles::Off);
    }
};

void ZKStackProperties::setMainStack(ZKStack& stack, ZKExecutionContext& context, ZKStringRef text)
{
    ZKRef<ZKNameRef> name = ZKNameFromString(text);
    ZKStack* target = gZKDispatch ? gZKDispatch->findStackByName(name) : nullptr;
    if (!target)
        return context.raiseError(ZKExecError::StackCantFindMainStack);
    if (target != &stack && target->isSubstack())
        return context.raiseError(ZKExecError::StackStackNotMainStack);
    bool isFirstMain = gZKDispatch->homeStack() == &stack;
    if (!stack.owner() || isFirstMain || (!stack.m_substacks.empty() && target != &stack))
        return context.raiseError(ZKExecError::StackCantSetMainStack);

    ZKRef<ZKNameRef> previous = ZKRetain(stack.mainStack()->name());
    stack.detachFromOwner();
    if (target == &stack) {
        stack.setOwner(gZKDispatch->homeStack());
        gZKDispatch->appendStack(&stack);
    } else {
        target->addSubstack(&stack);
    }
    stack.dirtyAll();
    stack.sendMessageWithArguments(kZKNameMainStackChanged, {previous.get(), target->name()});
}

namespace {

using P = ZKStackProperties;

constexpr auto kRows = joinRows(
    // clang-format off
    readWrite<P::getFullscreen, P::setFullscreen>(Code::Fullscreen),
    readWrite<P::getFullscreenMode, P::setFullscreenMode>(Code::FullscreenMode),
    readWrite<P::getScaleFactor, P::setScaleFactor>(Code::ScaleFactor),
    readOnly<P::getNumber>(Code::Number),
    readOnly<P::getLayer>(Code::Layer),
    readWrite<P::getFileName, P::setFileName>(Code::FileName).plain(),
    readOnly<P::getEffectiveFileName>(Code::FileName).effective(),
    readWrite<P::getAlwaysTrue, P::ignoreBool>(Code::SaveCompressed),
    readWrite<&ZKObject::getFlagProperty<ZKStackFlag::CantAbort>,
        &ZKObject::setFlagProperty<ZKStackFlag::CantAbort>>(Code::CantAbort),
    readWrite<&ZKObject::getFlagProperty<ZKStackFlag::CantDelete>,
        &ZKObject::setFlagProperty<ZKStackFlag::CantDelete>>(Code::CantDelete),
    readWrite<P::getStyle, P::setStyle>(Code::Style),
    readWrite<&ZKObject::getFlagProperty<ZKStackFlag::CantModify>, P::setCantModify>(Code::CantModify),
    readWrite<&ZKObject::getFlagProperty<ZKStackFlag::DestroyStack>,
        &ZKObject::setFlagProperty<ZKStackFlag::DestroyStack>>(Code::DestroyStack),
    readWrite<&ZKObject::getFlagProperty<ZKStackFlag::DestroyWindow>,
        &ZKObject::setFlagProperty<ZKStackFlag::DestroyWindow>>(Code::DestroyWindow),
    readWrite<&ZKObject::getFlagProperty<ZKStackFlag::DynamicPaths>,
        &ZKObject::setFlagProperty<ZKStackFlag::DynamicPaths>>(Code::DynamicPaths),
    readWrite<&ZKObject::getFlagProperty<ZKStackFlag::AlwaysBuffer>,
        &ZKObject::setFlagProperty<ZKStackFlag::AlwaysBuffer>>(Code::AlwaysBuffer),
    readWrite<P::getLabel, P::setLabel>(Code::Label),
    readWrite<P::getUnicodeLabel, P::setUnicodeLabel>(Code::UnicodeLabel),
    readWrite<P::getDecoration<ZKDecoration::Close>, P::setDecoration<ZKDecoration::Close>>(Code::CloseBox),
    readWrite<P::getDecoration<ZKDecoration::Maximize>, P::setDecoration<ZKDecoration::Maximize>>(Code::ZoomBox),
    readWrite<P::getDecoration<ZKDecoration::Maximize>, P::setDecoration<ZKDecoration::Maximize>>(Code::MaximizeBox),
    readWrite<P::getDecoration<ZKDecoration::Minimize>, P::setDecoration<ZKDecoration::Minimize>>(Code::CollapseBox),
    readWrite<P::getDecoration<ZKDecoration::Minimize>, P::setDecoration<ZKDecoration::Minimize>>(Code::MinimizeBox),
    readWrite<P::getDecoration<ZKDecoration::Title>, P::setDraggable>(Code::Draggable),
    readWrite<P::getDecoration<ZKDecoration::LiveResizing>,
        P::setDecoration<ZKDecoration::LiveResizing>>(Code::LiveResizing),
    readWrite<P::getDecoration<ZKDecoration::System>, P::setDecoration<ZKDecoration::System>>(Code::SystemWindow),
    readWrite<P::getDecoration<ZKDecoration::Metal>, P::setDecoration<ZKDecoration::Metal>>(Code::Metal),
    readWrite<P::getDecoration<ZKDecoration::NoShadow, true>,
        P::setDecoration<ZKDecoration::NoShadow, true>>(Code::Shadow),
    readWrite<&ZKObject::getFlagProperty<ZKStackFlag::Resizable>, P::setResizable>(Code::Resizable),
    readWrite<P::getMinWidth, P::setMinWidth>(Code::MinWidth),
    readWrite<P::getMaxWidth, P::setMaxWidth>(Code::MaxWidth),
    readWrite<P::getMinHeight, P::setMinHeight>(Code::MinHeight),
    readWrite<P::getMaxHeight, P::setMaxHeight>(Code::MaxHeight),
    readOnly<P::getRecent<ZKNameForm::ShortName>>(Code::RecentNames),
    readOnly<P::getRecent<ZKNameForm::LongId>>(Code::RecentCards),
    readWrite<P::getIconic, P::setIconic>(Code::Iconic),
    readWrite<&ZKObject::getFlagProperty<ZKStackFlag::StartUpIconic>,
        &ZKObject::setFlagProperty<ZKStackFlag::StartUpIconic>>(Code::StartupIconic),
    readWrite<P::getIcon, P::setIcon>(Code::Icon),
    readWrite<P::getMainStack, P::setMainStack>(Code::MainStack),
    readWrite<P::getSubstacks, P::setSubstacks>(Code::Substacks),
    readOnly<P::getGroupNames<false>>(Code::BackgroundNames),
    readOnly<P::getGroupIds<false>>(Code::BackgroundIds),
    readOnly<P::getGroupNames<true>>(Code::SharedGroupNames),
    readOnly<P::getGroupIds<true>>(Code::SharedGroupIds),
    readOnly<P::getCardIds>(Code::CardIds),
    readOnly<P::getCardNames>(Code::CardNames),
    readWrite<P::getEditBackground, P::setEditBackground>(Code::EditBackground),
    readWrite<P::getExternals, P::setExternals>(Code::Externals),
    readOnly<P::getNoExternals>(Code::ExternalCommands),
    readOnly<P::getNoExternals>(Code::ExternalFunctions),
    readOnly<P::getNoExternals>(Code::ExternalPackages),
    readOnly<P::getMode>(Code::Mode),
    readWrite<&ZKObject::getFlagProperty<ZKStackFlag::WindowManagerPlace>,
        &ZKObject::setFlagProperty<ZKStackFlag::WindowManagerPlace>>(Code::WindowManagerPlace),
    readOnly<P::getWindowId>(Code::WindowId),
    readOnly<P::getZero>(Code::PixmapId),
    readWrite<&ZKObject::getFlagProperty<ZKStackFlag::HcAddressing>,
        &ZKObject::setFlagProperty<ZKStackFlag::HcAddressing>>(Code::HcAddressing),
    readOnly<&ZKObject::getFlagProperty<ZKStackFlag::HcStack>>(Code::HcStack),
    readOnly<P::getSize>(Code::Size),
    readOnly<P::getZero>(Code::FreeSize),
    readWrite<P::getLockScreen, P::setLockScreen>(Code::LockScreen),
    readWrite<P::getStackFiles, P::setStackFiles>(Code::StackFiles),
    readWrite<P::getMenubar, P::setMenubar>(Code::Menubar),
    readWrite<P::getEditMenus, P::setEditMenus>(Code::EditMenus),
    readOnly<P::getScroll>(Code::VScroll),
    readOnly<P::getCharset>(Code::Charset),
    readWrite<&ZKObject::getFlagProperty<ZKStackFlag::FormatForPrinting>,
        &ZKObject::setFlagProperty<ZKStackFlag::FormatForPrinting>>(Code::FormatForPrinting),
    readWrite<P::getLinkColor<ZKLinkColor::Normal>, P::setLinkColor<ZKLinkColor::Normal>>(Code::LinkColor).plain(),
    readOnly<P::getEffectiveLinkColor<ZKLinkColor::Normal>>(Code::LinkColor).effective(),
    readWrite<P::getLinkColor<ZKLinkColor::Hilite>,
        P::setLinkColor<ZKLinkColor::Hilite>>(Code::LinkHiliteColor).plain(),
    readOnly<P::getEffectiveLinkColor<ZKLinkColor::Hilite>>(Code::LinkHiliteColor).effective(),
    readWrite<P::getLinkColor<ZKLinkColor::Visited>,
        P::setLinkColor<ZKLinkColor::Visited>>(Code::LinkVisitedColor).plain(),
    readOnly<P::getEffectiveLinkColor<ZKLinkColor::Visited>>(Code::LinkVisitedColor).effective(),
    readWrite<P::getUnderlineLinks, P::setUnderlineLinks>(Code::UnderlineLinks).plain(),
    readOnly<P::getEffectiveUnderlineLinks>(Code::UnderlineLinks).effective(),
    readWrite<P::getWindowShape, P::setWindowShape>(Code::WindowShape),
    readOnly<P::getScreen>(Code::Screen),
    readWrite<P::getCurrentCard, P::setCurrentCard>(Code::CurrentCard),
    readWrite<P::getExtraState<ZKStackExtraState::ModifiedMark>,
        P::setExtraState<ZKStackExtraState::ModifiedMark>>(Code::ModifiedMark),
    readWrite<P::getAcceleratedRendering, P::setAcceleratedRendering>(Code::AcceleratedRendering),
    readWrite<P::getCompositorType, P::setCompositorType>(Code::CompositorType),
    readWrite<P::getCacheLimit, P::setCacheLimit>(Code::CompositorCacheLimit),
    readWrite<P::getTileSize, P::setTileSize>(Code::CompositorTileSize),
    readWrite<P::getDeferScreenUpdates, P::setDeferScreenUpdates>(Code::DeferScreenUpdates).plain(),
    readOnly<P::getEffectiveDeferScreenUpdates>(Code::DeferScreenUpdates).effective(),
    readWrite<P::getExtraState<ZKStackExtraState::IgnoreMouseEvents>,
        P::setExtraState<ZKStackExtraState::IgnoreMouseEvents>>(Code::IgnoreMouseEvents),
    readWrite<P::getDecorations, P::setDecorations>(Code::Decorations),
    readWrite<P::getScriptOnly, P::setScriptOnly>(Code::ScriptOnly),
    readWrite<P::getDocumentFileName, P::setDocumentFileName>(Code::DocumentFilename),
    readWrite<P::getShowInvisibles, P::setShowInvisibles>(Code::ShowInvisibles).plain(),
    readOnly<P::getEffectiveShowInvisibles>(Code::ShowInvisibles).effective(),
    withheld(Code::ShowBorder),
    withheld(Code::BorderWidth),
    withheld(Code::Enabled),
    withheld(Code::Disabled),
    withheld(Code::ThreeD),
    withheld(Code::LockLoc),
    withheld(Code::Tooltip),
    withheld(Code::UnicodeTooltip)
    // clang-format on
);

} // namespace

constinit const ZKPropertyTable kZKStackPropertyTable = {&kZKObjectPropertyTable, kRows};

const ZKPropertyTable* ZKStack::getPropertyTable() const
{
    return &kZKStackPropertyTable;
}

const ZKPropertyTable* ZKStack::getModePropertyTable() const
{
    return ZKObject::getModePropertyTable();
}
