// Exchanging data with other programs: the clipboard, the primary selection, and drag and drop.
#include "platform/core/pasteboard.h"

#include "platform/core/pointer.h"
#include "platform/core/session.h"
#include "platform/core/window_object.h"

// Passes clipboard, selection and drag requests to the toolkit, and answers with an empty or false
// result when there is none. A drag also has to bring the pointer's state back in step, because
// the toolkit runs it to its end within the call.
std::vector<std::string> ZKPlatformGetPasteboardTypes(ZKPlatformPasteboard pasteboard)
{
    ZKToolkit* toolkit = ZKPlatformGetToolkit();
    return toolkit ? toolkit->pasteboardTypes(pasteboard) : std::vector<std::string>{};
}

std::optional<std::string> ZKPlatformReadPasteboard(ZKPlatformPasteboard pasteboard, const std::string& type)
{
    ZKToolkit* toolkit = ZKPlatformGetToolkit();
    return toolkit ? toolkit->readPasteboard(pasteboard, type) : std::nullopt;
}

bool ZKPlatformWritePasteboard(ZKPlatformPasteboard pasteboard, ZKPlatformPasteboardContents contents)
{
    ZKToolkit* toolkit = ZKPlatformGetToolkit();
    return toolkit && toolkit->writePasteboard(pasteboard, std::move(contents));
}

bool ZKPlatformOwnsPasteboard(ZKPlatformPasteboard pasteboard)
{
    ZKToolkit* toolkit = ZKPlatformGetToolkit();
    return toolkit && toolkit->ownsPasteboard(pasteboard);
}

void ZKPlatformFlushPasteboard(ZKPlatformPasteboard pasteboard)
{
    if (ZKToolkit* toolkit = ZKPlatformGetToolkit())
        toolkit->flushPasteboard(pasteboard);
}

ZKPlatformDragOperation ZKPlatformDoDragDrop(ZKPlatformWindow* window, ZKPlatformDragOperation allowed,
                                             ZKPlatformPasteboardContents contents, const ZKGRaster* image,
                                             ZKPlatformPoint imageOffset)
{
    ZKPlatformPointer& pointer = ZKPlatformGetPointer();
    // A drag needs a mouse button held down; without one, nothing is touched and no operation is
    // reported.
    if (!window || !window->native() || !pointer.isAnyButtonHeld())
        return kZKPlatformDragNone;

    ZKPlatformHoldWindow(window);
    pointer.releaseMouseWindow();
    // A drag without data still gets one entry, of the private type and with no bytes.
    if (contents.empty())
        contents.push_back({kZKPlatformTypePrivate, ""});
    const auto done =
        ZKPlatformGetToolkit()->runDrag(*window->native(), allowed, std::move(contents), image, imageOffset);
    // Done as soon as the drag returns, whereas a pop-up menu leaves it to a scheduled callback.
    pointer.resynchronize();
    return done;
}

std::optional<std::string> ZKPlatformConvertImageToPNG(const std::string& bytes)
{
    // Only the first four bytes are compared, and this comes before the toolkit is asked for, so
    // PNG data is answered even with no desktop.
    if (bytes.starts_with("\x89PNG"))
        return bytes;
    ZKToolkit* toolkit = ZKPlatformGetToolkit();
    if (!toolkit)
        return std::nullopt;
    // Bytes that hold no picture the toolkit can read are answered as no bytes: the picture is there, and empty.
    return toolkit->convertImageToPNG(bytes).value_or(std::string());
}
