// Exchanging data with other programs: the clipboard, the primary selection, and drag and drop. Data is named by MIME
// type. With no desktop every pasteboard is empty and writing to one does nothing.
#pragma once

#include "graphics/types.h"
#include "platform/core/platform_types.h"

#include <optional>
#include <string>
#include <vector>

inline constexpr char kZKPlatformTypeText[] = "text/plain;charset=utf-8";
inline constexpr char kZKPlatformTypePNG[] = "image/png";
// What a drag with no data of its own carries.
inline constexpr char kZKPlatformTypePrivate[] = "application/x-com.pelmat.vexel.private";

struct ZKPlatformPasteboardEntry {
    std::string type;
    std::string bytes;
};

using ZKPlatformPasteboardContents = std::vector<ZKPlatformPasteboardEntry>;

// Text under any of X11's names is listed, read and offered as kZKPlatformTypeText.
std::vector<std::string> ZKPlatformGetPasteboardTypes(ZKPlatformPasteboard);
std::optional<std::string> ZKPlatformReadPasteboard(ZKPlatformPasteboard, const std::string& type);
bool ZKPlatformWritePasteboard(ZKPlatformPasteboard, ZKPlatformPasteboardContents);
// Whether it still holds what this program wrote last.
bool ZKPlatformOwnsPasteboard(ZKPlatformPasteboard);
// Hands the contents to the desktop's clipboard manager, so that they outlive the program.
void ZKPlatformFlushPasteboard(ZKPlatformPasteboard);

// Runs a drag from the window and answers what the receiver did. The image is optional, and `imageOffset` is the
// point of it that lies under the mouse.
ZKPlatformDragOperation ZKPlatformDoDragDrop(ZKPlatformWindow*, ZKPlatformDragOperation allowed,
                                             ZKPlatformPasteboardContents, const ZKGRaster* image,
                                             ZKPlatformPoint imageOffset);

// PNG data is answered as it is, and other pictures are converted by the toolkit; what it can't read as a picture
// comes back empty. Without a toolkit there is no answer.
std::optional<std::string> ZKPlatformConvertImageToPNG(const std::string& bytes);
