// The engine's clipboard: text, styled text, images, objects and file lists, converted to and from what other programs
// understand.
#include "desktop/clipboard.h"

#include "desktop/clipboard_globals.h"
#include "desktop/styled_text_pickles.h"
#include "support/charsets.h"
#include "support/text_bridge.h"

namespace {

using Type = ZKClipboardType;

struct ImageSignature {
    std::string_view prefix;
    Type type;
};

constexpr ImageSignature kImageSignatures[] = {{"\x89PNG", Type::PNG}, {"GIF8", Type::GIF}, {"\xFF\xD8", Type::JPEG}};

ZKRef<ZKDataRef> dataOf(std::string_view bytes)
{
    ZKRef<ZKDataRef> data;
    ZKDataCreateWithBytes(bytes.data(), bytes.size(), data.out());
    return data;
}

} // namespace

std::unique_ptr<ZKClipboard> ZKClipboard::createGeneral()
{
    return std::make_unique<ZKClipboard>(ZKRawClipboard(ZKPlatformPasteboard::General));
}

std::unique_ptr<ZKClipboard> ZKClipboard::createSelection()
{
    return std::make_unique<ZKClipboard>(ZKRawClipboard(ZKPlatformPasteboard::Selection));
}

// Starts out bound to no desktop pasteboard. The lock taken here keeps the count at one or more,
// so the scoped locks inside the other methods neither read nor write the desktop: that takes an
// explicit pull() or pushUpdates().
std::unique_ptr<ZKClipboard> ZKClipboard::createDrag()
{
    auto clipboard = std::make_unique<ZKClipboard>(ZKRawClipboard());
    clipboard->lock();
    return clipboard;
}

// Only the step from zero to one can read the desktop. A first lock with Skipped still counts, so
// a Read lock nested in it does not read either.
bool ZKClipboard::lock(ZKClipboardPull pull)
{
    if (m_lockCount++ > 0 || pull == ZKClipboardPull::Skipped)
        return true;
    m_raw.pull();
    // Private data belongs to the contents it was set with, so it goes once another program's
    // contents have taken their place.
    if (m_raw.wasPulled())
        m_privateData.reset();
    return true;
}

// An unlock without a lock changes nothing and answers true. With a count of 2, the first unlock
// only lowers it to 1; the second reaches 0 and pushes.
bool ZKClipboard::unlock()
{
    return m_lockCount == 0 || --m_lockCount > 0 || pushUpdates();
}

// The dirty mark is cleared before the push. With nothing changed and no force, the answer is true
// and the desktop is not touched.
bool ZKClipboard::pushUpdates(bool force)
{
    return (!std::exchange(m_dirty, false) && !force) || m_raw.push();
}

// Unless the caller holds a lock, the end of this method pushes the emptied clipboard at once. To
// replace contents in a single write, hold a lock around the clearing and the additions.
void ZKClipboard::clearForNewContents()
{
    // What is there is about to go, so its owner is not asked for it.
    ZKScopedClipboardLock lock(*this, ZKClipboardPull::Skipped);
    m_privateData.reset();
    m_raw.clear();
    m_dirty = true;
    m_givenRTF = false;
    m_givenHTML = false;
}

void ZKClipboard::clearIfPulled()
{
    if (m_raw.wasPulled())
        m_raw.clear();
}

void ZKClipboard::dropPulledContents()
{
    if (m_raw.wasPulled())
        clearForNewContents();
}

bool ZKClipboard::isEmpty()
{
    ZKScopedClipboardLock lock(*this);
    return m_raw.isEmpty() && !m_privateData;
}

// Storing private data does not set the dirty mark, because the desktop never receives it.
// Dropping pulled contents does set it, so in that case the unlock still pushes.
bool ZKClipboard::setPrivateData(ZKDataRef data)
{
    ZKScopedClipboardLock lock(*this);
    dropPulledContents();
    return ZKDataCopy(data, m_privateData.out());
}

bool ZKClipboard::addRepresentation(std::string_view type, ZKDataRef data)
{
    // Null is turned away before anything is dropped, so a conversion that failed leaves the
    // clipboard as it was.
    if (!data)
        return false;
    ZKScopedClipboardLock lock(*this);
    dropPulledContents();
    m_raw.addRepresentation(type, data);
    m_dirty = true;
    return true;
}

bool ZKClipboard::addRTF(ZKDataRef data)
{
    ZKScopedClipboardLock lock(*this);
    if (!add(Type::RTF, data))
        return false;
    // Set after the addition, since add() may clear pulled contents and with them this flag.
    m_givenRTF = true;
    return true;
}

bool ZKClipboard::addHTML(ZKDataRef data)
{
    ZKScopedClipboardLock lock(*this);
    if (!add(Type::HTML, data))
        return false;
    m_givenHTML = true;
    return true;
}

// Skips the rendering only when that type was given by the caller and is still there. A null
// rendering is refused by add() and passed over without an error.
void ZKClipboard::addRendering(Type type, ZKDataRef data, bool given)
{
    if (!given || !has(type))
        add(type, data);
}

bool ZKClipboard::addImageData(ZKDataRef data)
{
    for (const ImageSignature& signature : kImageSignatures) {
        if (ZKDataGetChars(data).starts_with(signature.prefix))
            return add(signature.type, data);
    }
    return false;
}

bool ZKClipboard::addText(ZKStringRef text)
{
    return add(Type::Text, dataOf(ZKStringToStdUTF8(text)));
}

bool ZKClipboard::addFileList(ZKStringRef paths)
{
    // The file list goes in first: that drops another program's contents, so the test for plain
    // text sees only text added since. Such text is kept; otherwise the paths serve as the text.
    ZKScopedClipboardLock lock(*this);
    return add(Type::FileList, dataOf(ZKRawClipboard::encodeFileList(ZKStringToStdUTF8(paths)))) &&
           (hasPlainText() || addText(paths));
}

bool ZKClipboard::addStyledText(ZKDataRef pickle)
{
    // One lock over all the additions lets them reach the desktop in one push.
    ZKScopedClipboardLock lock(*this);
    if (!add(Type::StyledText, pickle))
        return false;
    addRendering(Type::RTF, ZKStyledTextPickleToRTF(pickle), m_givenRTF);
    addRendering(Type::HTML, ZKStyledTextPickleToHTML(pickle), m_givenHTML);
    const ZKRef<ZKStringRef> text = ZKStyledTextPickleToText(pickle);
    return !text || addText(text);
}

bool ZKClipboard::addStyledTextFromText(ZKStringRef text)
{
    return addStyledText(ZKStyledTextPickleFromText(text));
}

bool ZKClipboard::addStyledTextArray(ZKValueRef value)
{
    const ZKArrayRef array = ZKValueAs<ZKArrayRef>(value);
    return array && addStyledText(ZKStyledTextPickleFromArray(array));
}

bool ZKClipboard::addHTMLText(ZKDataRef html)
{
    return addStyledText(ZKStyledTextPickleFromHTML(html));
}

bool ZKClipboard::addRTFText(ZKDataRef rtf)
{
    return addStyledText(ZKStyledTextPickleFromRTF(rtf));
}

bool ZKClipboard::has(Type type)
{
    ZKScopedClipboardLock lock(*this);
    return m_raw.hasRepresentation(ZKClipboardTypeName(type));
}

ZKRef<ZKDataRef> ZKClipboard::copyRepresentation(Type type)
{
    ZKScopedClipboardLock lock(*this);
    return m_raw.copyRepresentation(ZKClipboardTypeName(type));
}

// hasPNG() is true for TIFF as well, so TIFF is converted here when there is no PNG; a failed
// conversion gives null.
ZKRef<ZKDataRef> ZKClipboard::copyAsPNG()
{
    ZKScopedClipboardLock lock(*this);
    if (ZKRef<ZKDataRef> png = copyRepresentation(Type::PNG))
        return png;
    const ZKRef<ZKDataRef> tiff = copyRepresentation(Type::TIFF);
    const auto converted = tiff ? ZKPlatformConvertImageToPNG(std::string(ZKDataGetChars(tiff))) : std::nullopt;
    return converted ? dataOf(*converted) : nullptr;
}

ZKRef<ZKDataRef> ZKClipboard::copyAsImage()
{
    ZKScopedClipboardLock lock(*this);
    if (ZKRef<ZKDataRef> png = copyAsPNG())
        return png;
    return hasJPEG() ? copyJPEG() : copyGIF();
}

ZKRef<ZKStringRef> ZKClipboard::copyAsText()
{
    ZKScopedClipboardLock lock(*this);
    const ZKRef<ZKDataRef> data = copyRepresentation(Type::Text);
    // Paths win over styled text when both are offered without plain text.
    if (!data && hasFileList())
        return copyAsFileList();
    // Another program may offer only HTML or RTF, which still counts as text.
    if (!data && hasConvertibleStyledText()) {
        const ZKRef<ZKDataRef> pickle = copyAsStyledText();
        return pickle ? ZKStyledTextPickleToText(pickle.get()) : nullptr;
    }
    if (!data)
        return nullptr;
    ZKRef<ZKStringRef> text = ZKStringFromUTF8(ZKDataGetChars(data));
    if (text)
        ZKStringNormalizeLineEndings(text.get(), text.out());
    return text;
}

ZKRef<ZKStringRef> ZKClipboard::copyAsFileList()
{
    const ZKRef<ZKDataRef> uris = copyRepresentation(Type::FileList);
    return uris ? ZKStringFromUTF8(ZKRawClipboard::decodeFileList(ZKDataGetChars(uris))) : nullptr;
}

ZKRef<ZKDataRef> ZKClipboard::copyAsStyledText()
{
    ZKScopedClipboardLock lock(*this);
    ZKRef<ZKDataRef> pickle = copyRepresentation(Type::StyledText);
    if (!pickle && hasRTF())
        pickle = ZKStyledTextPickleFromRTF(copyRTF());
    // Tested against the pickle and not against hasRTF(), so HTML gets its turn when the RTF could
    // not be converted.
    if (!pickle && hasHTML())
        pickle = ZKStyledTextPickleFromHTML(copyHTML());
    if (const ZKRef<ZKStringRef> text = pickle ? nullptr : copyAsText())
        pickle = ZKStyledTextPickleFromText(text);
    return pickle;
}

ZKRef<ZKArrayRef> ZKClipboard::copyAsStyledTextArray()
{
    const ZKRef<ZKDataRef> pickle = copyAsStyledText();
    return pickle ? ZKStyledTextPickleToArray(pickle) : nullptr;
}

ZKRef<ZKDataRef> ZKClipboard::copyAsRTFText()
{
    const ZKRef<ZKDataRef> pickle = copyAsStyledText();
    return pickle ? ZKStyledTextPickleToRTF(pickle) : nullptr;
}

ZKRef<ZKDataRef> ZKClipboard::copyAsHTMLText()
{
    const ZKRef<ZKDataRef> pickle = copyAsStyledText();
    return pickle ? ZKStyledTextPickleToHTML(pickle) : nullptr;
}

void ZKClipboardsInitialize()
{
    gZKClipboards.general = ZKClipboard::createGeneral().release();
    gZKClipboards.selection = ZKClipboard::createSelection().release();
    gZKClipboards.drag = ZKClipboard::createDrag().release();
}

void ZKClipboardsFinalize()
{
    // The global is emptied before the flush, and the local owner deletes the clipboard after it.
    // An empty place is skipped, so a second call does nothing.
    for (ZKClipboard** place : {&gZKClipboards.general, &gZKClipboards.selection, &gZKClipboards.drag}) {
        if (const std::unique_ptr<ZKClipboard> clipboard{std::exchange(*place, nullptr)})
            clipboard->flush();
    }
}
