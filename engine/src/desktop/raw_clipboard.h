// A clipboard's contents as other programs see them: representations of one item, each a MIME type and its data. They
// are cached between a pull from the desktop and a push to it, and data is fetched only when it is asked for.
#pragma once

#include "foundation/data.h"
#include "foundation/ref.h"
#include "platform/core/pasteboard.h"

#include <optional>
#include <string>
#include <vector>

enum class ZKClipboardType : uint8_t {
    Text = 0,
    RTF = 5,
    HTML,
    PNG,
    GIF,
    JPEG,
    TIFF,
    Objects = 15,
    StyledText,
    FileList = 18,
};

const char* ZKClipboardTypeName(ZKClipboardType type);

class ZKRawClipboard {
public:
    // Without a pasteboard, or without a desktop, the contents live only here.
    explicit ZKRawClipboard(std::optional<ZKPlatformPasteboard> pasteboard = std::nullopt) : m_pasteboard(pasteboard) {}

    bool isEmpty() const { return m_representations.empty(); }
    // In the order in which they were offered.
    std::vector<std::string> types() const;
    bool hasRepresentation(std::string_view type) const;
    // Null when there is no such representation; empty when its owner does not supply the data.
    ZKRef<ZKDataRef> copyRepresentation(std::string_view type);
    // Replaces the representation of that type, if there is one.
    void addRepresentation(std::string_view type, ZKDataRef data);
    void clear();
    ZKPlatformPasteboardContents contents();

    // Whether the desktop still holds what was pushed last.
    bool isInSync() const;
    // Whether the contents came from another program.
    bool wasPulled() const { return m_pulled; }
    void pull();
    bool push();
    void flush();

    // Between paths, one to a line, and the data of ZKClipboardType::FileList.
    static std::string encodeFileList(std::string_view paths);
    static std::string decodeFileList(std::string_view uris);

private:
    struct Representation {
        std::string type;
        ZKRef<ZKDataRef> data; // Null until it has been fetched.
    };

    bool isShared() const;

    std::optional<ZKPlatformPasteboard> m_pasteboard;
    std::vector<Representation> m_representations;
    bool m_modified = false;
    bool m_pulled = false;
};
