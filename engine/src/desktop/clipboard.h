// The engine's clipboard: text, styled text, images, objects and file lists, converted to and from what other programs
// understand. While it is locked the desktop is read once, at the first lock, and written once, at the last unlock.
//
// The first thing added after another program's contents were read replaces them; later additions accumulate. Each
// "copy" answers null when the clipboard has nothing of the kind.
#pragma once

#include "desktop/raw_clipboard.h"
#include "foundation/string.h"

#include <memory>

// Whether the first lock reads what the desktop holds, or leaves it unread because it is about to be replaced.
enum class ZKClipboardPull : bool { Read, Skipped };

class ZKClipboard {
public:
    static std::unique_ptr<ZKClipboard> createGeneral();
    static std::unique_ptr<ZKClipboard> createSelection();
    // It is always locked: the drag code decides when it is read and written.
    static std::unique_ptr<ZKClipboard> createDrag();

    explicit ZKClipboard(ZKRawClipboard raw) : m_raw(std::move(raw)) {}

    ZKRawClipboard& getRawClipboard() { return m_raw; }
    void rebind(ZKRawClipboard raw) { m_raw = std::move(raw); }
    void flush() { m_raw.flush(); }

    bool lock(ZKClipboardPull pull = ZKClipboardPull::Read);
    bool unlock();
    bool isLocked() const { return m_lockCount != 0; }
    void pull() { m_raw.pull(); }
    bool pushUpdates(bool force = false);
    bool isInSync() const { return m_raw.isInSync(); }

    void clearForNewContents();
    void clearIfPulled();
    bool isEmpty();

    // Private data never leaves the engine.
    bool setPrivateData(ZKDataRef data);
    bool hasPrivateData() const { return m_privateData != nullptr; }
    ZKRef<ZKDataRef> getPrivateData() const { return m_privateData; }

    bool addRepresentation(std::string_view type, ZKDataRef data);
    // RTF and HTML given as they are, which later styled text leaves in place of its own renderings.
    bool addRTF(ZKDataRef data);
    bool addHTML(ZKDataRef data);
    bool addPNG(ZKDataRef data) { return add(ZKClipboardType::PNG, data); }
    bool addGIF(ZKDataRef data) { return add(ZKClipboardType::GIF, data); }
    bool addJPEG(ZKDataRef data) { return add(ZKClipboardType::JPEG, data); }
    bool addObjects(ZKDataRef pickle) { return add(ZKClipboardType::Objects, pickle); }
    // False for anything but PNG, GIF and JPEG.
    bool addImageData(ZKDataRef data);
    // Plain text and nothing else.
    bool addText(ZKStringRef text);
    // One path to a line.
    bool addFileList(ZKStringRef paths);

    // These add the styled text, and with it RTF, HTML and plain text.
    bool addStyledText(ZKDataRef pickle);
    bool addStyledTextFromText(ZKStringRef text);
    bool addStyledTextArray(ZKValueRef array);
    bool addHTMLText(ZKDataRef html);
    bool addRTFText(ZKDataRef rtf);

    bool hasObjects() { return has(ZKClipboardType::Objects); }
    bool hasStyledText() { return has(ZKClipboardType::StyledText); }
    bool hasRTF() { return has(ZKClipboardType::RTF); }
    bool hasHTML() { return has(ZKClipboardType::HTML); }
    bool hasGIF() { return has(ZKClipboardType::GIF); }
    bool hasJPEG() { return has(ZKClipboardType::JPEG); }
    bool hasPNG() { return has(ZKClipboardType::PNG) || has(ZKClipboardType::TIFF); }
    bool hasImage() { return hasPNG() || hasGIF() || hasJPEG(); }
    bool hasPlainText() { return has(ZKClipboardType::Text); }
    bool hasConvertibleStyledText() { return hasStyledText() || hasRTF() || hasHTML(); }
    bool hasFileList() { return has(ZKClipboardType::FileList); }
    bool hasText() { return hasPlainText() || hasConvertibleStyledText() || hasFileList(); }

    ZKRef<ZKDataRef> copyRepresentation(ZKClipboardType type);
    ZKRef<ZKDataRef> copyAsObjects() { return copyRepresentation(ZKClipboardType::Objects); }
    ZKRef<ZKDataRef> copyRTF() { return copyRepresentation(ZKClipboardType::RTF); }
    ZKRef<ZKDataRef> copyHTML() { return copyRepresentation(ZKClipboardType::HTML); }
    ZKRef<ZKDataRef> copyGIF() { return copyRepresentation(ZKClipboardType::GIF); }
    ZKRef<ZKDataRef> copyJPEG() { return copyRepresentation(ZKClipboardType::JPEG); }
    ZKRef<ZKDataRef> copyAsPNG();
    ZKRef<ZKDataRef> copyAsImage();
    // A file list counts as text.
    ZKRef<ZKStringRef> copyAsText();
    ZKRef<ZKStringRef> copyAsFileList();

    // A pickle, made if need be from RTF, HTML or plain text; the others are renderings of that.
    ZKRef<ZKDataRef> copyAsStyledText();
    ZKRef<ZKArrayRef> copyAsStyledTextArray();
    ZKRef<ZKDataRef> copyAsRTFText();
    ZKRef<ZKDataRef> copyAsHTMLText();

private:
    bool add(ZKClipboardType type, ZKDataRef data) { return addRepresentation(ZKClipboardTypeName(type), data); }
    bool has(ZKClipboardType type);
    void dropPulledContents();
    void addRendering(ZKClipboardType type, ZKDataRef data, bool given);

    ZKRawClipboard m_raw;
    ZKRef<ZKDataRef> m_privateData;
    uint32_t m_lockCount = 0;
    bool m_dirty = false;
    bool m_givenRTF = false;
    bool m_givenHTML = false;
};

class ZKScopedClipboardLock {
public:
    explicit ZKScopedClipboardLock(ZKClipboard& clipboard, ZKClipboardPull pull = ZKClipboardPull::Read)
        : m_clipboard(clipboard)
    {
        clipboard.lock(pull);
    }

    ~ZKScopedClipboardLock() { m_clipboard.unlock(); }
    ZKScopedClipboardLock(const ZKScopedClipboardLock&) = delete;
    ZKScopedClipboardLock& operator=(const ZKScopedClipboardLock&) = delete;

private:
    ZKClipboard& m_clipboard;
};

// Makes the three clipboards of clipboard_globals.h, and flushes and deletes them.
void ZKClipboardsInitialize();
void ZKClipboardsFinalize();
