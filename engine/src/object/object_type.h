// The kinds of object, and the codes and bits that every object carries.
#pragma once

#include <cstdint>
#include <type_traits>

// These are also the codes of the script's object chunks.
enum class ZKObjectType : uint8_t {
    Undefined = 0,
    Stack = 41,
    AudioClip,
    VideoClip,
    Background,
    Card,
    MarkedCard,
    Group,
    AnyControl,
    Button,
    Menu,
    Scrollbar,
    Player,
    Image,
    Graphic,
    EPS,
    Magnifier,
    ColorPalette,
    Widget,
    Field,
};

constexpr bool ZKObjectTypeIsControl(ZKObjectType type)
{
    return type >= ZKObjectType::Group;
}

// One or more named bits. Each class names its own bits of the flag and state words in an enumeration of its own, so
// `hasFlag(ZKButtonFlag::ShowIcon)` and `hasFlag({ZKObjectFlag::Opaque, ZKGroupFlag::ShowName})` both work.
struct ZKBits {
    template <typename... Names>
    requires(sizeof...(Names) > 0 && (std::is_enum_v<Names> && ...)) constexpr ZKBits(Names... names)
        : mask((static_cast<uint32_t>(names) | ...))
    {}

    explicit constexpr ZKBits(uint32_t bits) : mask(bits) {}

    constexpr ZKBits operator|(ZKBits other) const { return ZKBits(mask | other.mask); }

    // Whether any of the other's bits is among these.
    constexpr bool contains(ZKBits other) const { return (mask & other.mask) != 0; }

    uint32_t mask;
};

// Bits of the flag word, which stack files store. The other bits belong to the subclasses.
enum class ZKObjectFlag : uint32_t {
    StoredFont = 1u << 3, // Only ever set in a record.
    StoredScript = 1u << 4,
    ShowBorder = 1u << 5,
    Opaque = 1u << 6,
    Shadow = 1u << 7,
    ThreeD = 1u << 8,
    Alignment = 3u << 9, // Holds a ZKTextAlign.
    Visible = 1u << 11,
    Disabled = 1u << 12,
    TraversalOn = 1u << 13,
    HScrollbar = 1u << 22, // Fields and groups.
    VScrollbar = 1u << 23,
    LockLocation = 1u << 27,
};

// Bits of the run-time state word. The other bits belong to the subclasses.
enum class ZKObjectState : uint32_t {
    NoMessages = 1u << 0,
    Selected = 1u << 3,
    Focused = 1u << 4,
    MouseDown = 1u << 5, // The button went down inside the object, or inside its popup menu, and is still down.
    MenuMode = 1u << 31,
};

enum class ZKObjectExtraFlag : uint8_t {
    CantSelect = 1u << 0,
    NoFocusBorder = 1u << 2,
};

// Which font attributes the object sets itself, and how its text is encoded in older files.
enum class ZKFontFlag : uint8_t {
    OwnName = 1u << 0,
    OwnStyle = 1u << 1,
    OwnSize = 1u << 2,
    UnicodeText = 1u << 6,
    UnicodeFont = 1u << 7,
};

inline constexpr ZKBits kZKOwnFontFlags{ZKFontFlag::OwnName, ZKFontFlag::OwnStyle, ZKFontFlag::OwnSize};

// The frequent messages that a script handles, so that they are not sent when nobody listens.
enum class ZKHandledMessage : uint8_t {
    Idle = 1u << 0,
    MouseWithin = 1u << 1,
    MouseStillDown = 1u << 2,
    ParseFailed = 1u << 3,
    OpenControl = 1u << 4,
    PreOpenControl = 1u << 5,
    ResizeControl = 1u << 6,
    CloseControl = 1u << 7,
};

// Changes of an object that a development tool may listen for.
enum class ZKListenerEvent : uint8_t {
    PropertyChanged = 1u << 1,
    ResizeStarted = 1u << 2,
    ResizeEnded = 1u << 3,
    GradientEditStarted = 1u << 4,
    GradientEditEnded = 1u << 5,
};

// The eight colour and pattern slots, then the drawing purposes that read one of them but ask the theme differently.
enum class ZKColorSlot : uint8_t {
    Foreground,
    Background,
    Hilite,
    Border,
    Top,
    Bottom,
    Shadow,
    Focus,
    Text,
    TextBackground,
    SelectedText,
    SelectedTextBackground,
    Selection,
    ButtonText,
    ButtonBackground,
};

inline constexpr unsigned kZKColorSlotCount = 8;

enum class ZKObjectTheme : uint32_t { Inherit, Native, Legacy };

enum class ZKNameForm : uint8_t { Name, ShortName, AbbreviatedName, LongName, Id, ShortId, AbbreviatedId, LongId };

// Where an object goes against a rectangle.
enum class ZKPlacement : uint8_t {
    None,
    BeforeLeft,
    AlignLeft,
    CenterHorizontally,
    AlignRight,
    AfterRight,
    AboveTop,
    AlignTop,
    CenterVertically,
    AlignBottom,
    BelowBottom,
    Offset, // Moved right and down, as a clone is.
};

enum class ZKBorderStyle : uint8_t { Raised, RaisedSmall, Sunken, SunkenButton };
