#include "exec/pasteboard/clipboard_data.h"

#include "desktop/clipboard.h"
#include "desktop/clipboard_globals.h"
#include "exec/interface/locks.h"
#include "lang/exec_value.h"
#include "lang/execution_context.h"
#include "lang/global_properties.h"
#include "lang/property_code.h"
#include "support/text_bridge.h"

#include <array>
#include <string>

namespace {

// The format names of the legacy form, by code; a name that is not here has none.
enum class Format : uint8_t { Unknown, Text, Unicode, Styles, StyledText, RTF, HTML, Image, Files, Private, Objects };

struct FormatName {
    const char* name;
    Format format;
};

constexpr std::array kFormatNames = {
    FormatName{"text", Format::Text},       FormatName{"unicode", Format::Unicode},
    FormatName{"styles", Format::Styles},   FormatName{"styledtext", Format::StyledText},
    FormatName{"rtftext", Format::RTF},     FormatName{"rtf", Format::RTF},
    FormatName{"htmltext", Format::HTML},   FormatName{"html", Format::HTML},
    FormatName{"image", Format::Image},     FormatName{"files", Format::Files},
    FormatName{"private", Format::Private}, FormatName{"objects", Format::Objects},
};

Format formatOf(ZKStringRef key)
{
    for (const FormatName& entry : kFormatNames) {
        if (key && ZKStringIsEqualToCharSpan(key, entry.name, kZKStringOptionCompareCaseless))
            return entry.format;
    }
    return Format::Unknown;
}

// What the board holds first decides which formats it serves.
Format primaryFormat(ZKClipboard& board)
{
    if (board.hasObjects())
        return Format::Objects;
    if (board.hasFileList())
        return Format::Files;
    if (board.hasText())
        return Format::Text;
    if (board.hasImage())
        return Format::Image;
    if (board.hasPrivateData())
        return Format::Private;
    return Format::Unknown;
}

const char* keysOf(Format primary)
{
    switch (primary) {
    case Format::Objects:
        return "objects";
    case Format::Files:
        return "files\ntext";
    case Format::Text:
        return "text\nunicode\nstyles\nrtf\nhtml";
    case Format::Image:
        return "image";
    case Format::Private:
        return "private";
    default:
        return "";
    }
}

const char* kindOf(Format primary)
{
    switch (primary) {
    case Format::Objects:
        return "objects";
    case Format::Files:
        return "files";
    case Format::Text:
        return "text";
    case Format::Image:
        return "image";
    case Format::Private:
        return "private";
    default:
        return "empty";
    }
}

bool serves(Format primary, Format format)
{
    if (format == Format::Unknown || primary == Format::Unknown)
        return false;
    if (format == primary)
        return true;
    if (primary == Format::Files)
        return format == Format::Text;
    return primary == Format::Text && format >= Format::Unicode && format <= Format::HTML;
}

ZKRef<ZKDataRef> unicodeData(ZKStringRef text)
{
    const std::u16string units = text ? ZKStringToStdUTF16(text) : std::u16string();
    ZKRef<ZKDataRef> data;
    ZKDataCreateWithBytes(units.data(), static_cast<uint32_t>(units.size() * sizeof(char16_t)), data.out());
    return data;
}

// Answers whether the board had it.
template <typename Handle>
bool put(ZKRef<Handle> value, ZKExecValue& result)
{
    if (!value)
        return false;
    result.set(std::move(value));
    return true;
}

bool copyFormat(ZKClipboard& board, Format format, ZKExecValue& result)
{
    switch (format) {
    case Format::Text:
        return put(board.copyAsText(), result);
    case Format::Files:
        return put(board.copyAsFileList(), result);
    case Format::Unicode:
        return put(unicodeData(board.copyAsText().get()), result);
    case Format::Styles:
        return put(board.copyAsStyledText(), result);
    case Format::StyledText:
        return put(board.copyAsStyledTextArray(), result);
    case Format::RTF:
        return put(board.copyAsRTFText(), result);
    case Format::HTML:
        return put(board.copyAsHTMLText(), result);
    case Format::Image:
        return put(board.copyAsImage(), result);
    case Format::Private:
        return put(board.getPrivateData(), result);
    case Format::Objects:
        return put(board.copyAsObjects(), result);
    case Format::Unknown:
        return false;
    }
    return false;
}

void getData(ZKExecutionContext& context, ZKClipboard& board, ZKStringRef key, ZKExecValue& result)
{
    ZKScopedClipboardLock lock(board);
    const Format format = formatOf(key);
    if (serves(primaryFormat(board), format) && copyFormat(board, format, result))
        return;
    result.set(kZKEmptyString);
    context.setTheResultToCString("format not available");
}

bool addText(ZKExecutionContext& context, ZKClipboard& board, const ZKExecValue& value)
{
    ZKRef<ZKStringRef> text;
    return context.convert(value, text) && board.addStyledTextFromText(text.get());
}

bool addFormat(ZKExecutionContext& context, ZKClipboard& board, Format format, const ZKExecValue& value)
{
    ZKRef<ZKDataRef> data;
    ZKRef<ZKStringRef> text;
    ZKRef<ZKArrayRef> array;
    switch (format) {
    case Format::Unicode: {
        if (!context.convert(value, data))
            return false;
        const auto* units = reinterpret_cast<const char16_t*>(ZKDataGetBytePtr(data.get()));
        const uint32_t count = ZKDataGetLength(data.get()) / sizeof(char16_t);
        return ZKStringCreateWithChars(units, count, text.out()) && board.addStyledTextFromText(text.get());
    }
    case Format::Styles:
        return context.convert(value, data) && board.addStyledText(data.get());
    case Format::StyledText:
        if (!context.convert(value, array))
            ZKArrayCreateMutable(array.out());
        return board.addStyledTextArray(array.get());
    case Format::RTF:
        return context.convert(value, data) && board.addRTFText(data.get());
    case Format::HTML:
        return context.convert(value, data) && board.addHTML(data.get());
    case Format::Image:
        return context.convert(value, data) && board.addImageData(data.get());
    case Format::Files:
        return context.convert(value, text) && board.addFileList(text.get());
    case Format::Private:
        return context.convert(value, data) && board.setPrivateData(data.get());
    case Format::Objects:
        return context.convert(value, data) && board.addObjects(data.get());
    case Format::Text:
        return addText(context, board, value);
    case Format::Unknown:
        return true;
    }
    return false;
}

void setData(ZKExecutionContext& context, ZKClipboard& board, ZKStringRef key, const ZKExecValue& value)
{
    ZKScopedClipboardLock lock(board);
    board.clearForNewContents();
    if (!addFormat(context, board, formatOf(key), value))
        context.setStatus(ZKExecStatus::Error);
}

ZKStringRef keyString(const ZKPropertyTarget& target)
{
    return target.key ? ZKNameGetString(target.key) : nullptr;
}

ZKRef<ZKStringRef> textKey()
{
    return ZKStringFromNative("text");
}

template <ZKClipboard& (*Board)()>
void getKeyed(ZKExecutionContext& context, const ZKPropertyTarget& target, ZKExecValue& result)
{
    getData(context, Board(), keyString(target), result);
}

template <ZKClipboard& (*Board)()>
void setKeyed(ZKExecutionContext& context, const ZKPropertyTarget& target, const ZKExecValue& value)
{
    setData(context, Board(), keyString(target), value);
}

template <ZKClipboard& (*Board)()>
void getWhole(ZKExecutionContext& context, const ZKPropertyTarget&, ZKExecValue& result)
{
    getData(context, Board(), textKey().get(), result);
}

template <ZKClipboard& (*Board)()>
void setWhole(ZKExecutionContext& context, const ZKPropertyTarget&, const ZKExecValue& value)
{
    setData(context, Board(), textKey().get(), value);
}

void evalKeys(ZKExecutionContext& context, ZKClipboard& board, ZKRef<ZKStringRef>& result)
{
    ZKScopedClipboardLock lock(board);
    result = ZKStringFromNative(keysOf(primaryFormat(board)));
    if (!result)
        context.setTheResultToCString("unable to query clipboard");
}

using Code = ZKPropertyCode;
constexpr ZKPropertyEntry kRows[] = {
    {Code::ClipboardData, getKeyed<ZKPasteboardClipboardBoard>, setKeyed<ZKPasteboardClipboardBoard>, true},
    {Code::ClipboardData, getWhole<ZKPasteboardClipboardBoard>, setWhole<ZKPasteboardClipboardBoard>, false},
    {Code::DragData, getKeyed<ZKPasteboardDragBoard>, setKeyed<ZKPasteboardDragBoard>, true},
    {Code::DragData, getWhole<ZKPasteboardDragBoard>, setWhole<ZKPasteboardDragBoard>, false},
};

} // namespace

constinit const ZKPropertyTable kZKPasteboardProperties = {nullptr, kRows};

ZKClipboard& ZKPasteboardClipboardBoard()
{
    return *gZKClipboards.general;
}

ZKClipboard& ZKPasteboardDragBoard()
{
    return *gZKClipboards.drag;
}

bool ZKPasteboardIsAmongTheKeysOfData(ZKClipboard& board, ZKStringRef key)
{
    ZKScopedClipboardLock lock(board);
    return serves(primaryFormat(board), formatOf(key));
}

void ZKPasteboardEvalClipboard(ZKExecutionContext&, ZKStringRef& result)
{
    ZKClipboard& board = ZKPasteboardClipboardBoard();
    ZKScopedClipboardLock lock(board);
    const Format primary = primaryFormat(board);
    result = ZKStringFromNative(kindOf(primary)).release();
}

void ZKPasteboardEvalKeysOfClipboardData(ZKExecutionContext& context, ZKRef<ZKStringRef>& result)
{
    evalKeys(context, ZKPasteboardClipboardBoard(), result);
}

void ZKPasteboardEvalKeysOfDragData(ZKExecutionContext& context, ZKRef<ZKStringRef>& result)
{
    evalKeys(context, ZKPasteboardDragBoard(), result);
}

void ZKPasteboardExecLockClipboard(ZKExecutionContext&)
{
    ZKPasteboardClipboardBoard().lock();
    ++gZKClipboards.scriptLockCount;
}

void ZKPasteboardExecUnlockClipboard(ZKExecutionContext&)
{
    if (gZKClipboards.scriptLockCount == 0)
        return;
    --gZKClipboards.scriptLockCount;
    ZKPasteboardClipboardBoard().unlock();
}
