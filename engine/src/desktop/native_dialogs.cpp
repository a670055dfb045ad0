// The desktop's folder, file, colour and print panels.
#include "desktop/native_dialogs.h"

#include "platform/core/desktop_panels.h"
#include "platform/core/window.h"
#include "runloop/display_connection.h"
#include "stack/stack.h"
#include "support/text_bridge.h"

namespace {

// In seconds. It limits a single wait inside awaitPanel, not the time that a panel may stay open.
constexpr double kWaitTime = 10;
constexpr size_t kTypeCodeLength = 4;

// Picks the window that the panel is attached to, trying the default stack before the top one. A
// stack that is null, has no window or has a hidden one is passed over. Null means that the panel
// belongs to no window.
ZKPlatformWindow* sheetParent(const ZKFileDialogRequest& request)
{
    for (ZKStack* stack : {gZKStacks.defaultStack, gZKStacks.topStack}) {
        ZKPlatformWindow* window = stack ? stack->getWindow() : nullptr;
        if (request.asSheet && window && ZKPlatformIsWindowVisible(window))
            return window;
    }
    return nullptr;
}

// Answers whether the panel was confirmed.
template <typename End>
bool awaitPanel(End end)
{
    ZKPlatformDialogResult result;
    // Each `end` call both asks whether the panel is still up and, once it is not, collects its
    // answer. The wait returns at any event, so the question is asked again soon after the user
    // acts, not after the full ten seconds.
    while ((result = end()) == ZKPlatformDialogResult::Running) {
        // The wait answers true when the engine is quitting or the abort key was taken. The loop
        // still goes on after the cancel, until the platform stops reporting the panel as running.
        if (gZKDisplay->wait(kWaitTime, {.dispatch = true, .anyEvent = true}))
            ZKPlatformCancelDialog();
    }
    return result == ZKPlatformDialogResult::Confirmed;
}

} // namespace

std::vector<ZKRef<ZKStringRef>> ZKFileFiltersFromTypeCodes(ZKStringRef codes)
{
    const std::string text = codes ? ZKStringToStdNative(codes) : std::string();
    if (text.size() < kTypeCodeLength)
        return {};
    // The label and the extensions are left empty, so the codes come after the second bar.
    // "TEXTPICTab" gives "||TEXT,PICT": two whole codes, with the two characters left over
    // dropped.
    std::string filter = "||";
    for (size_t start = 0; start + kTypeCodeLength <= text.size(); start += kTypeCodeLength)
        filter += (start > 0 ? "," : "") + text.substr(start, kTypeCodeLength);
    return {ZKStringFromNative(filter)};
}

ZKRef<ZKStringRef> ZKRunFolderDialog(const ZKFileDialogRequest& request)
{
    ZKRef<ZKStringRef> path;
    ZKPlatformBeginFolderDialog(sheetParent(request), request.title, request.prompt, request.initialPath);
    awaitPanel([&] { return ZKPlatformEndFolderDialog(path.out()); });
    return path;
}

ZKFileDialogAnswer ZKRunFileDialog(ZKPlatformFileDialogKind kind, const ZKFileDialogRequest& request)
{
    // These are plain pointers into `request.filters`, which keeps the references, so the request
    // has to outlive the panel.
    const std::vector<ZKStringRef> filters(request.filters.begin(), request.filters.end());
    ZKFileDialogAnswer answer;
    ZKPlatformBeginFileDialog(kind, sheetParent(request), request.title, request.prompt, filters, request.initialPath);
    awaitPanel([&] { return ZKPlatformEndFileDialog(answer.paths.out(), answer.type.out()); });
    return answer;
}

std::optional<ZKColor> ZKRunColorDialog(ZKStringRef title, ZKColor initialColor)
{
    // Starts as the initial colour and is overwritten through the reference that the lambda
    // captures. A cancelled panel returns before it is read.
    ZKPlatformColor color = {initialColor.red, initialColor.green, initialColor.blue};
    ZKPlatformBeginColorDialog(title, color);
    if (!awaitPanel([&] { return ZKPlatformEndColorDialog(color); }))
        return std::nullopt;
    return ZKColor{color.red, color.green, color.blue};
}

std::optional<ZKPlatformPrintChoices> ZKRunPrintDialog(ZKPlatformPrintDialogKind kind, ZKPlatformWindow* owner,
                                                       const ZKPlatformPrintChoices& choices)
{
    ZKPlatformPrintChoices chosen = choices;
    ZKPlatformBeginPrintDialog(kind, owner, choices);
    if (!awaitPanel([&] { return ZKPlatformEndPrintDialog(chosen); }))
        return std::nullopt;
    return chosen;
}

std::vector<ZKColor> ZKGetCustomColors()
{
    return {};
}

void ZKSetCustomColors(std::span<const ZKColor>)
{
    // The desktop's colour panel has no list of custom colours to put them in.
}
