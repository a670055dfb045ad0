// The clipboardData, dragData, fullClipboardData and fullDragData properties, keyed by format names; the
// rawClipboardData and rawDragData, keyed by the desktop's own types; and lock clipboard.
#include "exec/pasteboard/clipboard_data.h"

#include "desktop/clipboard.h"
#include "desktop/clipboard_globals.h"
#include "exec/interface/locks.h"
#include "lang/exec_value.h"
#include "lang/execution_context.h"
#include "lang/global_properties.h"
#include "lang/property_code.h"
#include "support/exec_errors.h"
#include "support/text_bridge.h"

#include <array>
#include <string>

namespace {

// The format names of the legacy form, by code; a name that is not here has none. The legacy form serves no PNG, GIF
// or JPEG of its own, but takes a value given under one of those names as text.
enum class Format : uint8_t {
    // Serves two purposes: formatOf gives it for a name that is not in the table, and
    // primaryFormat for a board that holds nothing known. The function serves refuses it in either
    // role.
    Unknown,
    Text,
    // Unicode to HTML must stay together in this order, because serves tests them as a range. A
    // code inserted between them would at once be offered by every board that holds text.
    Unicode,
    Styles,
    StyledText,
    RTF,
    HTML,
    Image,
    Files,
    Private,
    Objects,
    // This and the two codes below stand outside the range that serves tests, so reading them ends
    // in "format not available".
    PNG,
    GIF,
    JPEG
};

struct FormatName {
    const char* name;
    Format format;
};

// Two spellings may share a code: "rtf" and "rtftext" both give RTF, and "html" and "htmltext"
// both give HTML. The full form below keeps these pairs apart, so the two tables can't be merged.
constexpr std::array kFormatNames = {
    FormatName{"text", Format::Text},       FormatName{"unicode", Format::Unicode},
    FormatName{"styles", Format::Styles},   FormatName{"styledtext", Format::StyledText},
    FormatName{"rtftext", Format::RTF},     FormatName{"rtf", Format::RTF},
    FormatName{"htmltext", Format::HTML},   FormatName{"html", Format::HTML},
    FormatName{"image", Format::Image},     FormatName{"files", Format::Files},
    FormatName{"private", Format::Private}, FormatName{"objects", Format::Objects},
    FormatName{"png", Format::PNG},         FormatName{"gif", Format::GIF},
    FormatName{"jpeg", Format::JPEG},
};

// Walks the table and compares without regard to case, so "RTFText" gives Format::RTF. A null key
// matches no entry and gives Unknown.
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
    // The order of these tests is the rule. A board with both text and an image counts as Text, so
    // the legacy form does not serve its image; one with both files and text counts as Files.
    // Moving a test changes which keys scripts can read.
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

// The list that scripts see, one key to a line, and empty for a board with nothing known on it. It
// is written out by hand and is not derived from serves, so a change to what is served needs a
// look here too.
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

// One word for the whole board, used by ZKPasteboardEvalClipboard. Unlike keysOf, it names the
// case where nothing is found: "empty".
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

// Tells whether a board of the given kind can answer for a format, without touching the board.
// Files with Text is true and Files with HTML false; Text with RTF is true, as RTF lies between
// Unicode and HTML; Image with PNG is false.
bool serves(Format primary, Format format)
{
    if (format == Format::Unknown || primary == Format::Unknown)
        return false;
    if (format == primary)
        return true;
    // A file list can also be read as text, but in none of the styled forms.
    if (primary == Format::Files)
        return format == Format::Text;
    return primary == Format::Text && format >= Format::Unicode && format <= Format::HTML;
}

ZKRef<ZKDataRef> unicodeData(ZKStringRef text)
{
    // A null text is treated as an empty one, so the conversion is not called on null.
    const std::u16string units = text ? ZKStringToStdUTF16(text) : std::u16string();
    ZKRef<ZKDataRef> data;
    // The length is in bytes, not units: "ab" is two units and gives four bytes. They are in the
    // machine's own byte order, which addFormat expects when it reads such data back.
    ZKDataCreateWithBytes(units.data(), static_cast<uint32_t>(units.size() * sizeof(char16_t)), data.out());
    return data;
}

// Answers whether the board had it.
template <typename Handle>
bool put(ZKRef<Handle> value, ZKExecValue& result)
{
    // A null handle leaves the result untouched, so the caller can still set a fallback or raise
    // an error.
    if (!value)
        return false;
    result.set(std::move(value));
    return true;
}

// Fetches one format in the type that scripts get for it: strings for text and file lists, an
// array for styledtext, data for unicode. It does not check the kind of board, so getData asks
// serves first.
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
    case Format::PNG:
    case Format::GIF:
    case Format::JPEG:
    case Format::Unknown:
        // No copy is made for these, so the caller reports them as not available.
        return false;
    }
    return false;
}

void getData(ZKExecutionContext& context, ZKClipboard& board, ZKStringRef key, ZKExecValue& result)
{
    // Held over both the choice of the primary format and the copy, which have to agree about the
    // same contents.
    ZKScopedClipboardLock lock(board);
    const Format format = formatOf(key);
    // A format that the board does not serve and a copy that came back null are treated alike, and
    // both fall through to the lines below.
    if (serves(primaryFormat(board), format) && copyFormat(board, format, result))
        return;
    // A miss is mild in the legacy form: the value is empty, the result explains it, and the
    // script goes on. getFull raises an error instead.
    result.set(kZKEmptyString);
    context.setTheResultToCString("format not available");
}

// Goes in as styled text made from plain text. A failed conversion and a refused add both come
// back as false, which setData turns into an error status.
bool addText(ZKExecutionContext& context, ZKClipboard& board, const ZKExecValue& value)
{
    ZKRef<ZKStringRef> text;
    return context.convert(value, text) && board.addStyledTextFromText(text.get());
}

// Converts the value to the type its format needs and adds it. It neither locks nor clears the
// board; setData has done both before calling. False means that the conversion or the add failed.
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
        // Counts whole UTF-16 units, so an odd last byte is dropped: seven bytes give three units.
        const uint32_t count = ZKDataGetLength(data.get()) / sizeof(char16_t);
        return ZKStringCreateWithChars(units, count, text.out()) && board.addStyledTextFromText(text.get());
    }
    case Format::Styles:
        return context.convert(value, data) && board.addStyledText(data.get());
    case Format::StyledText:
        // What is not an array is an empty one, which leaves the clipboard empty.
        if (!context.convert(value, array) || ZKArrayGetCount(array.get()) == 0)
            return true;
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
    case Format::PNG:
    case Format::GIF:
    case Format::JPEG:
        return addText(context, board, value);
    case Format::Unknown:
        // A name that is not known counts as success. As setData has already cleared the board,
        // setting such a key empties it and raises no error.
        return true;
    }
    return false;
}

// Replaces the whole contents, so after setting two keys in turn just the second is there.
// storeFull is the way to build up several formats.
void setData(ZKExecutionContext& context, ZKClipboard& board, ZKStringRef key, const ZKExecValue& value)
{
    ZKScopedClipboardLock lock(board);
    // Comes before the value is converted, so a value that can't be converted still costs the
    // board its old contents.
    board.clearForNewContents();
    if (!addFormat(context, board, formatOf(key), value))
        context.setStatus(ZKExecStatus::Error);
}

// The full form: one key for each representation, the raw ones included.
enum class FullFormat : uint8_t {
    // What fullFormatOf gives for a null key or a name not in its table. copyFull and addFull
    // answer false for it, and their callers raise an error, where the legacy setter accepts an
    // unknown name.
    Unknown,
    Text,
    Unicode,
    Styles,
    StyledText,
    // RTFText and HTMLText go through the engine's styled text and are converted on the way. RTF
    // and HTML further down stand for the representation itself, as it is on the board.
    RTFText,
    HTMLText,
    Image,
    Files,
    Private,
    Objects,
    RTF,
    HTML,
    PNG,
    GIF,
    JPEG
};

struct FullFormatName {
    const char* name;
    FullFormat format;
};

// Each name has a code of its own here, so "rtf" and "rtftext" can be answered from different
// sources on the same board.
constexpr std::array kFullFormatNames = {
    FullFormatName{"text", FullFormat::Text},       FullFormatName{"unicode", FullFormat::Unicode},
    FullFormatName{"styles", FullFormat::Styles},   FullFormatName{"styledtext", FullFormat::StyledText},
    FullFormatName{"rtftext", FullFormat::RTFText}, FullFormatName{"htmltext", FullFormat::HTMLText},
    FullFormatName{"image", FullFormat::Image},     FullFormatName{"files", FullFormat::Files},
    FullFormatName{"private", FullFormat::Private}, FullFormatName{"objects", FullFormat::Objects},
    FullFormatName{"rtf", FullFormat::RTF},         FullFormatName{"html", FullFormat::HTML},
    FullFormatName{"png", FullFormat::PNG},         FullFormatName{"gif", FullFormat::GIF},
    FullFormatName{"jpeg", FullFormat::JPEG},
};

// Compares without regard to case, as formatOf does, and gives Unknown for a null key.
FullFormat fullFormatOf(ZKStringRef key)
{
    for (const FullFormatName& entry : kFullFormatNames) {
        if (key && ZKStringIsEqualToCharSpan(key, entry.name, kZKStringOptionCompareCaseless))
            return entry.format;
    }
    return FullFormat::Unknown;
}

bool hasFull(ZKClipboard& board, FullFormat format)
{
    switch (format) {
    case FullFormat::Text:
        // A file list alone is enough, since it can be read as text; fullKeys applies the same
        // test.
        return board.hasText() || board.hasFileList();
    case FullFormat::Files:
        return board.hasFileList();
    case FullFormat::Styles:
    case FullFormat::StyledText:
    case FullFormat::RTFText:
    case FullFormat::HTMLText:
        // One test answers for four keys, because each of them can be made from styled text.
        return board.hasConvertibleStyledText();
    case FullFormat::Image:
        return board.hasImage();
    case FullFormat::RTF:
        return board.hasRTF();
    case FullFormat::HTML:
        return board.hasHTML();
    case FullFormat::PNG:
        return board.hasPNG();
    case FullFormat::GIF:
        return board.hasGIF();
    case FullFormat::JPEG:
        return board.hasJPEG();
    default:
        return false;
    }
}

// Asks for the representation directly, with no primary format in between. A board that has both
// text and an image can give both here, while getData would give just the text.
bool copyFull(ZKClipboard& board, FullFormat format, ZKExecValue& result)
{
    switch (format) {
    case FullFormat::Text:
        return put(board.copyAsText(), result);
    case FullFormat::Styles:
        return put(board.copyAsStyledText(), result);
    case FullFormat::StyledText:
        return put(board.copyAsStyledTextArray(), result);
    case FullFormat::RTFText:
        return put(board.copyAsRTFText(), result);
    case FullFormat::HTMLText:
        return put(board.copyAsHTMLText(), result);
    case FullFormat::Image:
        return put(board.copyAsImage(), result);
    case FullFormat::Files:
        return put(board.copyAsFileList(), result);
    case FullFormat::Private:
        return put(board.getPrivateData(), result);
    case FullFormat::Objects:
        return put(board.copyAsObjects(), result);
    case FullFormat::RTF:
        return put(board.copyRTF(), result);
    case FullFormat::HTML:
        return put(board.copyHTML(), result);
    case FullFormat::PNG:
        return put(board.copyAsPNG(), result);
    case FullFormat::GIF:
        return put(board.copyGIF(), result);
    case FullFormat::JPEG:
        return put(board.copyJPEG(), result);
    default:
        return false;
    }
}

// Adds to what is there and clears nothing, which lets several formats gather on one board. The
// caller holds the lock and decides whether old contents go first.
bool addFull(ZKExecutionContext& context, ZKClipboard& board, FullFormat format, const ZKExecValue& value)
{
    ZKRef<ZKDataRef> data;
    ZKRef<ZKStringRef> text;
    ZKRef<ZKArrayRef> array;
    switch (format) {
    case FullFormat::Text:
        return context.convert(value, text) && board.addStyledTextFromText(text.get());
    case FullFormat::Styles:
        return context.convert(value, data) && board.addStyledText(data.get());
    case FullFormat::StyledText:
        // Stricter than the legacy form: a value that can't be converted to an array is a failure
        // here, not an empty clipboard.
        return context.convert(value, array) && board.addStyledTextArray(array.get());
    case FullFormat::RTFText:
        // Reads RTF into styled text, whereas the RTF case below stores the data under its own
        // representation.
        return context.convert(value, data) && board.addRTFText(data.get());
    case FullFormat::HTMLText:
        return context.convert(value, data) && board.addHTMLText(data.get());
    case FullFormat::Image:
        return context.convert(value, data) && board.addImageData(data.get());
    case FullFormat::Files:
        return context.convert(value, text) && board.addFileList(text.get());
    case FullFormat::Private:
        return context.convert(value, data) && board.setPrivateData(data.get());
    case FullFormat::Objects:
        return context.convert(value, data) && board.addObjects(data.get());
    case FullFormat::RTF:
        return context.convert(value, data) && board.addRTF(data.get());
    case FullFormat::HTML:
        return context.convert(value, data) && board.addHTML(data.get());
    case FullFormat::PNG:
        return context.convert(value, data) && board.addPNG(data.get());
    case FullFormat::GIF:
        return context.convert(value, data) && board.addGIF(data.get());
    case FullFormat::JPEG:
        return context.convert(value, data) && board.addJPEG(data.get());
    default:
        return false;
    }
}

// Several keys set one after another build one clipboard; what another program had put there goes first.
bool storeFull(ZKExecutionContext& context, ZKClipboard& board, ZKStringRef key, const ZKExecValue& value)
{
    // setFullArray already holds a lock when it calls this, so these locks have to nest.
    ZKScopedClipboardLock lock(board);
    // Contents that were pulled from the desktop are cleared; contents that the script has put
    // there stay. Setting "text" and then "png" on a pulled board clears it at the first key, and
    // the second joins the text.
    if (board.getRawClipboard().wasPulled())
        board.clearForNewContents();
    if (addFull(context, board, fullFormatOf(key), value))
        return true;
    // Raised here, once for each failed key, so callers just need the answer to know whether to
    // stop.
    context.raiseError(ZKExecError::ClipboardBadItemTypeOrData);
    return false;
}

void getFull(ZKExecutionContext& context, ZKClipboard& board, ZKStringRef key, ZKExecValue& result)
{
    ZKScopedClipboardLock lock(board);
    // Covers both an unknown key and a known one that the board lacks. The result is left unset,
    // as the error takes its place.
    if (!copyFull(board, fullFormatOf(key), result))
        context.raiseError(ZKExecError::ClipboardBadItemTypeOrData);
}

// Every key of the array, in its order; a failure leaves the board empty.
void setFullArray(ZKExecutionContext& context, ZKClipboard& board, const ZKExecValue& value)
{
    ZKRef<ZKArrayRef> array;
    // Tested before anything is cleared, so a value that is no array leaves the board as it was.
    if (!context.convert(value, array))
        return context.raiseError(ZKExecError::ClipboardBadItemTypeOrData);
    // Keeps the board locked across the whole loop. With just the locks inside storeFull, it could
    // be released between two keys and show a half-built set.
    ZKScopedClipboardLock lock(board);
    // An empty array stops here in effect: the loop finds no entry and the board stays cleared.
    board.clearForNewContents();
    uintptr_t iterator = 0;
    ZKNameRef key = nullptr;
    ZKValueRef item = nullptr;
    while (ZKArrayIterate(array.get(), iterator, key, item)) {
        // All or nothing. If "text" is stored and the next key is unknown, storeFull raises the
        // error and the text is cleared away again.
        if (!storeFull(context, board, ZKNameGetString(key), ZKExecValue(item)))
            return board.clearForNewContents();
    }
}

// Builds the list by asking the board about each representation, so it can name several kinds at
// once, where keysOf follows the primary format alone.
ZKRef<ZKStringRef> fullKeys(ZKClipboard& board)
{
    ZKScopedClipboardLock lock(board);
    std::string keys;
    // Puts a line break before every key but the first. A board with just a file list gives
    // "text", a line break and "files", with no break at the end.
    auto list = [&](const char* key, bool present) {
        if (present)
            keys += keys.empty() ? key : std::string("\n") + key;
    };
    list("text", board.hasText() || board.hasFileList());
    // Asked once and used for the four keys that styled text can supply.
    const bool styled = board.hasConvertibleStyledText();
    for (const char* key : {"rtftext", "htmltext", "styles", "styledtext"})
        list(key, styled);
    list("image", board.hasImage());
    list("png", board.hasPNG());
    list("gif", board.hasGIF());
    list("jpeg", board.hasJPEG());
    list("rtf", board.hasRTF());
    list("html", board.hasHTML());
    list("objects", board.hasObjects());
    list("files", board.hasFileList());
    list("private", board.hasPrivateData());
    return ZKStringFromNative(keys);
}

// The raw form names each representation by the desktop's own type, and works only on a board held by lock clipboard.
bool checkRawAccess(ZKExecutionContext& context, ZKClipboard& board)
{
    // The raw functions take no scoped lock themselves. One taken before this test would make the
    // board look locked, and the script's own lock would no longer be needed.
    if (board.isLocked())
        return true;
    context.raiseError(ZKExecError::ClipboardClipboardNotLocked);
    return false;
}

void getRaw(ZKExecutionContext& context, ZKClipboard& board, ZKStringRef key, ZKExecValue& result)
{
    if (!checkRawAccess(context, board))
        return;
    // The key is passed on as the desktop's type name and is not looked up in a table. A null key
    // gives no data and so ends in the error below.
    ZKRef<ZKDataRef> data = key ? board.getRawClipboard().copyRepresentation(ZKStringToStdUTF8(key)) : nullptr;
    if (!put(std::move(data), result))
        context.raiseError(ZKExecError::ClipboardBadItemTypeOrData);
}

// What another program put there is not added to: the script empties the board first.
bool storeRaw(ZKExecutionContext& context, ZKClipboard& board, ZKStringRef key, const ZKExecValue& value)
{
    if (!checkRawAccess(context, board))
        return false;
    // storeFull clears pulled contents itself; here the script has to do so, and the board is left
    // alone until then.
    if (board.getRawClipboard().wasPulled()) {
        context.raiseError(ZKExecError::ClipboardNeedsToBeCleared);
        return false;
    }
    ZKRef<ZKDataRef> data;
    // The key is tested before the value is converted, so a null or empty type name never reaches
    // addRepresentation. A bad key, a bad value and a refused add all give the same error.
    if (key && !ZKStringIsEmpty(key) && context.convert(value, data) &&
        board.addRepresentation(ZKStringToStdUTF8(key), data.get()))
        return true;
    context.raiseError(ZKExecError::ClipboardBadItemTypeOrData);
    return false;
}

// Only an array, or empty, is a whole raw board: any other value is refused rather than read as no types.
bool rawArrayOf(const ZKExecutionContext& context, const ZKExecValue& value, ZKRef<ZKArrayRef>& array)
{
    // A result may already hold a value reference, which is used as it stands. Any other kind is
    // first turned into a value by copyValue, and the local reference keeps that alive during the
    // conversion.
    if (value.holdsValue())
        return context.convertToArray(value.value(), array, ZKExecutionContext::ArrayConversion::Strict);
    const ZKRef<ZKValueRef> copy = value.copyValue();
    return copy && context.convertToArray(copy.get(), array, ZKExecutionContext::ArrayConversion::Strict);
}

void setRawArray(ZKExecutionContext& context, ZKClipboard& board, const ZKExecValue& value)
{
    ZKRef<ZKArrayRef> array;
    // Access comes first, then the value, then the clearing. A board that is not locked or a value
    // that is not an array therefore changes nothing.
    if (!checkRawAccess(context, board))
        return;
    if (!rawArrayOf(context, value, array))
        return context.raiseError(ZKExecError::ClipboardBadItemTypeOrData);
    // Also needed for the loop: storeRaw refuses a board whose contents were pulled, and would
    // fail at the first key without this.
    board.clearForNewContents();
    uintptr_t iterator = 0;
    ZKNameRef key = nullptr;
    ZKValueRef item = nullptr;
    while (ZKArrayIterate(array.get(), iterator, key, item)) {
        // A key that fails undoes the ones before it. storeRaw has already raised the error.
        if (!storeRaw(context, board, ZKNameGetString(key), ZKExecValue(item)))
            return board.clearForNewContents();
    }
}

ZKRef<ZKStringRef> rawKeys(ZKExecutionContext& context, ZKClipboard& board)
{
    // Null means that access was refused and an error raised. A locked board with no types gives
    // an empty string instead.
    if (!checkRawAccess(context, board))
        return nullptr;
    std::string keys;
    for (const std::string& type : board.getRawClipboard().types())
        keys += keys.empty() ? type : "\n" + type;
    return ZKStringFromUTF8(keys);
}

// Null when the target has no key. The lookups and the raw functions each accept that and treat it
// as a key that is not known.
ZKStringRef keyString(const ZKPropertyTarget& target)
{
    return target.key ? ZKNameGetString(target.key) : nullptr;
}

// Reading or setting the legacy property without a key means its "text" key, and this supplies
// that key.
ZKRef<ZKStringRef> textKey()
{
    return ZKStringFromNative("text");
}

// The board is a template argument, so each use is a plain function that fits a table row. Board()
// runs at each call, so the table can be built before any clipboard exists.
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
    // Works as reading the "text" key does: a board of files gives its list as text, and one with
    // just an image gives empty and sets the result. The temporary key lives until the call has
    // returned.
    getData(context, Board(), textKey().get(), result);
}

template <ZKClipboard& (*Board)()>
void setWhole(ZKExecutionContext& context, const ZKPropertyTarget&, const ZKExecValue& value)
{
    setData(context, Board(), textKey().get(), value);
}

template <ZKClipboard& (*Board)()>
void getFullKeyed(ZKExecutionContext& context, const ZKPropertyTarget& target, ZKExecValue& result)
{
    getFull(context, Board(), keyString(target), result);
}

template <ZKClipboard& (*Board)()>
void setFullKeyed(ZKExecutionContext& context, const ZKPropertyTarget& target, const ZKExecValue& value)
{
    // The answer is dropped, because storeFull has already raised the error for a failure.
    storeFull(context, Board(), keyString(target), value);
}

template <ZKClipboard& (*Board)()>
void setFullWhole(ZKExecutionContext& context, const ZKPropertyTarget&, const ZKExecValue& value)
{
    setFullArray(context, Board(), value);
}

// The whole of the full form is only ever set, as an array.
void refuseWhole(ZKExecutionContext& context, const ZKPropertyTarget&, ZKExecValue&)
{
    context.raiseError(ZKExecError::ClipboardBadItemTypeOrData);
}

template <ZKClipboard& (*Board)()>
void getRawKeyed(ZKExecutionContext& context, const ZKPropertyTarget& target, ZKExecValue& result)
{
    getRaw(context, Board(), keyString(target), result);
}

template <ZKClipboard& (*Board)()>
void setRawKeyed(ZKExecutionContext& context, const ZKPropertyTarget& target, const ZKExecValue& value)
{
    storeRaw(context, Board(), keyString(target), value);
}

template <ZKClipboard& (*Board)()>
void refuseRawWhole(ZKExecutionContext& context, const ZKPropertyTarget&, ZKExecValue&)
{
    // Exactly one error is raised: on an unlocked board the missing lock is reported, and the
    // refusal of the whole is reported just when the lock is there.
    if (checkRawAccess(context, Board()))
        context.raiseError(ZKExecError::ClipboardBadItemTypeOrData);
}

template <ZKClipboard& (*Board)()>
void setRawWhole(ZKExecutionContext& context, const ZKPropertyTarget&, const ZKExecValue& value)
{
    setRawArray(context, Board(), value);
}

void evalKeys(ZKExecutionContext& context, ZKClipboard& board, ZKRef<ZKStringRef>& result)
{
    ZKScopedClipboardLock lock(board);
    // An empty board gives an empty list, which is not a failure. The message below is for a
    // string that could not be made.
    result = ZKStringFromNative(keysOf(primaryFormat(board)));
    if (!result)
        context.setTheResultToCString("unable to query clipboard");
}

using Code = ZKPropertyCode;
// Every property has two rows with the same code: one marked true, whose functions use the
// target's key, and one marked false for the property as a whole. A new property needs both rows
// if scripts may use it either way.
constexpr ZKPropertyEntry kRows[] = {
    {Code::ClipboardData, getKeyed<ZKPasteboardClipboardBoard>, setKeyed<ZKPasteboardClipboardBoard>, true},
    {Code::ClipboardData, getWhole<ZKPasteboardClipboardBoard>, setWhole<ZKPasteboardClipboardBoard>, false},
    {Code::DragData, getKeyed<ZKPasteboardDragBoard>, setKeyed<ZKPasteboardDragBoard>, true},
    {Code::DragData, getWhole<ZKPasteboardDragBoard>, setWhole<ZKPasteboardDragBoard>, false},
    {Code::FullClipboardData, getFullKeyed<ZKPasteboardClipboardBoard>, setFullKeyed<ZKPasteboardClipboardBoard>, true},
    {Code::FullClipboardData, refuseWhole, setFullWhole<ZKPasteboardClipboardBoard>, false},
    {Code::FullDragData, getFullKeyed<ZKPasteboardDragBoard>, setFullKeyed<ZKPasteboardDragBoard>, true},
    {Code::FullDragData, refuseWhole, setFullWhole<ZKPasteboardDragBoard>, false},
    {Code::RawClipboardData, getRawKeyed<ZKPasteboardClipboardBoard>, setRawKeyed<ZKPasteboardClipboardBoard>, true},
    {Code::RawClipboardData, refuseRawWhole<ZKPasteboardClipboardBoard>, setRawWhole<ZKPasteboardClipboardBoard>,
     false},
    {Code::RawDragData, getRawKeyed<ZKPasteboardDragBoard>, setRawKeyed<ZKPasteboardDragBoard>, true},
    {Code::RawDragData, refuseRawWhole<ZKPasteboardDragBoard>, setRawWhole<ZKPasteboardDragBoard>, false},
};

} // namespace

// Built at compile time, so it does not depend on the order in which other static objects are set
// up. The first member links to the table of drag properties.
constinit const ZKPropertyTable kZKPasteboardProperties = {&kZKPasteboardDragProperties, kRows};

ZKClipboard& ZKPasteboardClipboardBoard()
{
    // The general clipboard must exist before this is called, as the pointer is not tested. The
    // same goes for the drag board below.
    return *gZKClipboards.general;
}

ZKClipboard& ZKPasteboardDragBoard()
{
    return *gZKClipboards.drag;
}

bool ZKPasteboardIsAmongTheKeysOfData(ZKClipboard& board, ZKStringRef key)
{
    ZKScopedClipboardLock lock(board);
    // Judges by the kind of board and copies nothing, so it costs less than reading the data. An
    // unknown or null key gives false.
    return serves(primaryFormat(board), formatOf(key));
}

void ZKPasteboardEvalClipboard(ZKExecutionContext&, ZKStringRef& result)
{
    ZKClipboard& board = ZKPasteboardClipboardBoard();
    ZKScopedClipboardLock lock(board);
    const Format primary = primaryFormat(board);
    // release hands the string to the caller, who then owns it, since the result is a bare
    // reference here.
    result = ZKStringFromNative(kindOf(primary)).release();
}

void ZKPasteboardEvalKeysOfFullClipboardData(ZKExecutionContext&, ZKRef<ZKStringRef>& result)
{
    result = fullKeys(ZKPasteboardClipboardBoard());
}

void ZKPasteboardEvalKeysOfFullDragData(ZKExecutionContext&, ZKRef<ZKStringRef>& result)
{
    result = fullKeys(ZKPasteboardDragBoard());
}

bool ZKPasteboardIsAmongTheKeysOfFullData(ZKClipboard& board, ZKStringRef key)
{
    ZKScopedClipboardLock lock(board);
    return hasFull(board, fullFormatOf(key));
}

void ZKPasteboardEvalKeysOfRawClipboardData(ZKExecutionContext& context, ZKRef<ZKStringRef>& result)
{
    result = rawKeys(context, ZKPasteboardClipboardBoard());
}

void ZKPasteboardEvalKeysOfRawDragData(ZKExecutionContext& context, ZKRef<ZKStringRef>& result)
{
    result = rawKeys(context, ZKPasteboardDragBoard());
}

bool ZKPasteboardIsAmongTheKeysOfRawData(ZKExecutionContext& context, ZKClipboard& board, ZKStringRef key)
{
    // The access test runs first, so an unlocked board raises an error whatever the key is. On a
    // locked board a null key is simply not among the keys.
    return checkRawAccess(context, board) && key && board.getRawClipboard().hasRepresentation(ZKStringToStdUTF8(key));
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
    // Counts the locks that scripts have taken, apart from those the engine takes for its own
    // work. Locks add up: two need two unlocks before the script's hold ends.
    ++gZKClipboards.scriptLockCount;
}

void ZKPasteboardExecUnlockClipboard(ZKExecutionContext&)
{
    // An unlock without a matching lock is ignored. Without this test the count, being zero, could
    // not go down properly, and the call could release a lock that the script never took.
    if (gZKClipboards.scriptLockCount == 0)
        return;
    --gZKClipboards.scriptLockCount;
    ZKPasteboardClipboardBoard().unlock();
}
