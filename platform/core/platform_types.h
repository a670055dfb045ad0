// The plain values that cross the platform interface. Screen coordinates count from the top-left of the desktop, and
// window coordinates from the top-left of the content area; both are in points, whatever the screen's scale.
#pragma once

#include "graphics/geometry/plane_geometry.h"

#include <cstdint>
#include <string>

class ZKPlatformCursor;
class ZKPlatformMenu;
class ZKPlatformSurface;
class ZKPlatformWindow;
class ZKPlatformWindowMask;

using ZKPlatformRectangle = ZKGIntegerRectangle;
using ZKPlatformPoint = ZKGPointOf<int32_t>;
using ZKPlatformSize = ZKGSizeOf<uint32_t>;

enum class ZKPlatformPrintDialogKind : uint32_t { Print, PageSetup };
enum class ZKPlatformPrintOrientation : uint32_t { Portrait, ReversePortrait, Landscape, ReverseLandscape };
enum class ZKPlatformPrintDuplex : uint32_t { None, ShortEdge, LongEdge };

// What the print and page setup dialogs show, and what the user chose in them; the paper is in points.
struct ZKPlatformPrintChoices {
    std::string printer;
    // The PDF file that the job is written to instead of a printer, or empty.
    std::string outputFile;
    double paperWidth = 612;
    double paperHeight = 792;
    ZKPlatformPrintOrientation orientation = ZKPlatformPrintOrientation::Portrait;
    double scale = 1;
    uint32_t copies = 1;
    bool collate = false;
    ZKPlatformPrintDuplex duplex = ZKPlatformPrintDuplex::None;
    bool color = true;
};

struct ZKPlatformColor {
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
};

enum class ZKPlatformWindowStyle : int32_t { None, Document, Palette, Dialog, Utility, PopUp, ToolTip };

enum class ZKPlatformStandardCursor : uint32_t { None = 1, Arrow, Watch, Cross, IBeam };

// Buttons are counted from 0 in reports; further buttons follow these.
enum ZKPlatformMouseButton : uint32_t { kZKPlatformButtonLeft, kZKPlatformButtonMiddle, kZKPlatformButtonRight };

// Ctrl is Command, Alt is Option and Super is Control.
using ZKPlatformModifiers = uint32_t;
enum : ZKPlatformModifiers {
    kZKPlatformModifierShift = 1 << 0,
    kZKPlatformModifierCommand = 1 << 1,
    kZKPlatformModifierOption = 1 << 2,
    kZKPlatformModifierControl = 1 << 3,
    kZKPlatformModifierCapsLock = 1 << 4,
};

using ZKPlatformEventKinds = uint32_t;
enum : ZKPlatformEventKinds {
    kZKPlatformEventMouseDown = 1 << 0,
    kZKPlatformEventMouseUp = 1 << 1,
    kZKPlatformEventKeyDown = 1 << 2,
    kZKPlatformEventKeyUp = 1 << 3,
};

// One operation, or the set of those that are allowed.
using ZKPlatformDragOperation = uint32_t;
enum : ZKPlatformDragOperation {
    kZKPlatformDragNone = 0,
    kZKPlatformDragCopy = 1 << 0,
    kZKPlatformDragLink = 1 << 1,
    kZKPlatformDragMove = 1 << 2,
};

constexpr uint32_t kZKPlatformNoCharacter = UINT32_MAX;

struct ZKPlatformKey {
    uint32_t symbol = 0;                             // An X11 keysym.
    uint32_t character = kZKPlatformNoCharacter;     // What the key types.
    uint32_t baseCharacter = kZKPlatformNoCharacter; // What it types with no modifier but Shift.
};

// Characters of the text being edited.
struct ZKPlatformTextRange {
    static constexpr uint32_t kNone = UINT32_MAX;

    uint32_t offset = kNone;
    uint32_t length = 0;

    bool exists() const { return offset != kNone; }
};

enum class ZKPlatformTextInputAction : uint32_t {
#define ZK_TEXT_INPUT_ACTION(name) name,
#include "platform/core/text_input_actions.def"
#undef ZK_TEXT_INPUT_ACTION
};

enum class ZKPlatformFileDialogKind : uint32_t { Save, Open, OpenMultiple };
enum class ZKPlatformDialogResult : uint32_t { Running = 0, Confirmed = 2, Cancelled = 3 };
enum class ZKPlatformMenuItemCheck : uint32_t { Off, Checked, Radio, Mixed };

// The user's clipboard, the X11 primary selection, and the data of a drag from another program.
enum class ZKPlatformPasteboard : uint32_t { General, Selection, IncomingDrag };

struct ZKPlatformScreen {
    ZKPlatformRectangle viewport;
    ZKPlatformRectangle workarea; // Without the desktop's panels.
    float backingScale = 1;
};

struct ZKPlatformSystemProperties {
    uint16_t doubleClickInterval = 400; // Milliseconds.
    uint16_t caretBlinkPeriod = 567;    // Milliseconds.
    ZKPlatformColor selectionColor = {0xB3B3, 0xD7D7, 0xFFFF};
    ZKPlatformColor accentColor = {0, 0, 0x8080};
    uint32_t maximumCursorSize = 256;
    uint32_t cursorImageSupport = 3; // Colour with an alpha channel.
};
