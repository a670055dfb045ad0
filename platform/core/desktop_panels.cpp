// The desktop's file, folder, colour and print panels.
#include "platform/core/desktop_panels.h"

#include "foundation/string.h"
#include "platform/core/file_filter.h"
#include "platform/core/pointer.h"
#include "platform/core/session.h"
#include "platform/core/window_object.h"

#include <algorithm>

namespace {

// Keeps the panels that have been begun as a stack, gPanels. Each Begin pushes one entry, even
// when no panel can be shown, and End polls the last entry through pollPanel, which pops it once
// the answer is no longer Running. Begins and Ends must therefore pair up, inner pairs first, and
// End and cancel both need an entry to be there. The window functions towards the end search the
// same stack to learn which panel holds a window back.
struct RunningPanel {
    std::unique_ptr<ZKToolkitPanel> panel; // Null with no desktop, which counts as cancelled.
    // Holds a reference, so the window's address stays good for comparison as long as the entry
    // lasts.
    ZKPlatformOwnedWindow owner;
    // Kept because the answer names the chosen filter only by its index in this list.
    std::vector<ZKToolkitFileFilter> filters;
    // Also set on the entry of a refused print dialog, which has no owner and so does not count as
    // carried by a window.
    bool printing = false;
};

struct FinishedPanel {
    ZKToolkitPanelAnswer answer;
    std::vector<ZKToolkitFileFilter> filters;
};

std::vector<RunningPanel> gPanels;

std::string toUTF8(ZKStringRef string)
{
    return string ? ZKStringToStdUTF8(string) : std::string();
}

void beginFilePanel(ZKToolkitFilePanelRequest request, ZKPlatformWindow* owner, ZKStringRef title, ZKStringRef prompt,
                    ZKStringRef initialPath)
{
    request.owner = owner ? owner->native() : nullptr;
    // Set before the prompt is placed, because the next line tests it: with no title the prompt
    // becomes the title, and otherwise the message.
    request.title = toUTF8(title);
    (request.title.empty() ? request.title : request.message) = toUTF8(prompt);
    ZKPlatformResolveInitialPath(toUTF8(initialPath), request);

    ZKPlatformGetPointer().releaseMouseWindow();
    ZKToolkit* toolkit = ZKPlatformGetToolkit();
    // Braces evaluate from left to right, so the panel is shown with its filters before they are
    // moved into the entry.
    gPanels.push_back({toolkit ? toolkit->showFilePanel(request) : nullptr, ZKPlatformOwnedWindow::retain(owner),
                       std::move(request.filters)});
}

// The latest panel goes away once it has been answered.
FinishedPanel pollPanel()
{
    RunningPanel& running = gPanels.back();
    // An entry without a panel keeps this answer, and so is popped as Cancelled by its first End.
    FinishedPanel finished = {{ZKPlatformDialogResult::Cancelled}};
    if (running.panel)
        finished.answer = running.panel->answer();
    if (finished.answer.result != ZKPlatformDialogResult::Running) {
        // Taken out before pop_back, which destroys the entry that `running` refers to.
        finished.filters = std::move(running.filters);
        gPanels.pop_back();
    }
    return finished;
}

} // namespace

void ZKPlatformBeginFolderDialog(ZKPlatformWindow* owner, ZKStringRef title, ZKStringRef prompt,
                                 ZKStringRef initialFolder)
{
    beginFilePanel({.choosesFolder = true}, owner, title, prompt, initialFolder);
}

ZKPlatformDialogResult ZKPlatformEndFolderDialog(ZKStringRef& path)
{
    // A folder panel is begun without filters, so no type comes back; this only fills the
    // parameter.
    ZKRef<ZKStringRef> noType;
    return ZKPlatformEndFileDialog(path, noType.out());
}

void ZKPlatformBeginFileDialog(ZKPlatformFileDialogKind kind, ZKPlatformWindow* owner, ZKStringRef title,
                               ZKStringRef prompt, std::span<const ZKStringRef> types, ZKStringRef initialPath)
{
    ZKToolkitFilePanelRequest request = {.kind = kind};
    for (ZKStringRef type : types)
        request.filters.push_back(ZKPlatformParseFileFilter(toUTF8(type)));
    beginFilePanel(std::move(request), owner, title, prompt, initialPath);
}

ZKPlatformDialogResult ZKPlatformEndFileDialog(ZKStringRef& paths, ZKStringRef& type)
{
    // Cleared first, so the return for Running or Cancelled leaves both null.
    paths = nullptr;
    type = nullptr;
    const auto [answer, filters] = pollPanel();
    if (answer.result != ZKPlatformDialogResult::Confirmed)
        return answer.result;

    std::string lines;
    for (const std::string& path : answer.paths)
        lines += (lines.empty() ? "" : "\n") + path;
    // The panel has already been popped here, so paths that cannot be made into a string end the
    // dialog as cancelled.
    if (!ZKStringCreateWithUTF8(lines, paths))
        return ZKPlatformDialogResult::Cancelled;
    // A chosen filter with an empty label also leaves the type null.
    if (filters.size() > 1 && !filters[answer.filterIndex].label.empty())
        ZKStringCreateWithUTF8(filters[answer.filterIndex].label, type);
    return answer.result;
}

void ZKPlatformBeginColorDialog(ZKStringRef title, ZKPlatformColor initialColor)
{
    ZKPlatformGetPointer().releaseMouseWindow();
    ZKToolkit* toolkit = ZKPlatformGetToolkit();
    gPanels.push_back({toolkit ? toolkit->showColorPanel(toUTF8(title), initialColor) : nullptr});
}

ZKPlatformDialogResult ZKPlatformEndColorDialog(ZKPlatformColor& color)
{
    const ZKToolkitPanelAnswer answer = pollPanel().answer;
    // Without a confirmation the caller's colour stays as it was.
    if (answer.result == ZKPlatformDialogResult::Confirmed)
        color = answer.color;
    return answer.result;
}

// A window carries one print dialog at a time.
bool carriesPrintDialog(const ZKPlatformWindow* owner)
{
    return std::any_of(gPanels.begin(), gPanels.end(), [owner](const RunningPanel& running) {
        return running.printing && running.owner.get() == owner;
    });
}

void ZKPlatformBeginPrintDialog(ZKPlatformPrintDialogKind kind, ZKPlatformWindow* owner,
                                const ZKPlatformPrintChoices& choices)
{
    // Another dialog asked for on a window that carries one is not shown, and counts as cancelled at once.
    if (owner && carriesPrintDialog(owner))
        return void(gPanels.push_back({.printing = true}));
    ZKPlatformGetPointer().releaseMouseWindow();
    ZKToolkit* toolkit = ZKPlatformGetToolkit();
    gPanels.push_back(
        {.panel = toolkit ? toolkit->showPrintPanel(kind, owner ? owner->native() : nullptr, choices) : nullptr,
         .owner = ZKPlatformOwnedWindow::retain(owner),
         .printing = true});
}

ZKPlatformDialogResult ZKPlatformEndPrintDialog(ZKPlatformPrintChoices& choices)
{
    const ZKToolkitPanelAnswer answer = pollPanel().answer;
    if (answer.result == ZKPlatformDialogResult::Confirmed)
        choices = answer.print;
    return answer.result;
}

namespace {

// A panel that has been answered waits only for its End, and is no longer on the screen.
bool isUp(const RunningPanel& running)
{
    return running.panel && running.panel->answer().result == ZKPlatformDialogResult::Running;
}

} // namespace

bool ZKPlatformPresentPanelBefore(const ZKPlatformWindow& window)
{
    // Searches from the latest panel back, so the innermost one that blocks comes forward. With a
    // colour panel opened over a window's sheet, that window brings up the colour panel and not
    // its sheet.
    const auto blocker = std::find_if(gPanels.rbegin(), gPanels.rend(), [&](const RunningPanel& running) {
        return isUp(running) && (!running.owner || running.owner.get() == &window);
    });
    if (blocker == gPanels.rend())
        return false;
    blocker->panel->present();
    return true;
}

bool ZKPlatformCarriesPanel(const ZKPlatformWindow& window)
{
    // Unlike the search above, a panel with no owner does not count here.
    return std::any_of(gPanels.begin(), gPanels.end(),
                       [&](const RunningPanel& running) { return isUp(running) && running.owner.get() == &window; });
}

void ZKPlatformCancelDialog()
{
    // Only the panel goes. The entry stays, with its hold on the owner, so that the matching End
    // still has something to pop.
    gPanels.back().panel.reset();
}
