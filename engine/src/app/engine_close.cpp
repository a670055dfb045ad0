// Closing the engine: its stacks, its channels, its objects and its display, in that order.
#include "app/engine_lifecycle.h"
#include "controls/audio_clip/audio_clip.h"
#include "desktop/camera_controls.h"

#include "controls/control_factory.h"
#include "controls/image/image_patterns.h"
#include "controls/image/paint_tool_images.h"
#include "crypto/security_library.h"
#include "desktop/clipboard.h"
#include "desktop/screen_images.h"
#include "desktop/tooltip.h"
#include "exec/multimedia/media_globals.h"
#include "externals/externals_globals.h"
#include "foundation/text/locale.h"
#include "graphics/library.h"
#include "image/paint_globals.h"
#include "lang/mode_hooks.h"
#include "lang/script_state.h"
#include "net/socket_host.h"
#include "net/socket_list.h"
#include "object/deletion_pool.h"
#include "object/dispatch.h"
#include "object/message_state.h"
#include "object/parent_script.h"
#include "object/selection_list.h"
#include "object/undo_list.h"
#include "render/font.h"
#include "render/font_list.h"
#include "render/theme.h"
#include "runloop/display_connection.h"
#include "runloop/event_queue.h"
#include "stack/cursor_globals.h"
#include "stack/stack_globals.h"
#include "stack/stack_list.h"
#include "support/names.h"
#include "system/registries.h"
#include "system/services.h"
#include "system/system_globals.h"
#include "system/system_services.h"

namespace {

// The last moment at which scripts run.
void closeStacks()
{
    gZKDisplay->disableBackdrop();
    gZKOpenStacks.closeAll();
    gZKSelection.clearSilently();
    ZKAudioClipStop();
    ZKCameraControlsRemoveAll();
    // Locked last, so that the stacks closed above can still send their messages, while the steps
    // that follow delete objects without waking a handler.
    gZKMessages.lockMessages = true;
}

void closeChannels()
{
    ZKServicesKillAllProcesses();
    gZKOpenFiles.clear();
    ZKSocketsFinalize();
    ZKSocketSetHost(nullptr);
    ZKSecurityLibraryFinalize();
    ZKEventQueueFinalize();
    ZKClipboardsFinalize();
}

void deleteObjects()
{
    gZKUndo.clear();
    ZKDeletionPoolDrain();
    ZKPatternCacheRelease(gZKPaint.penPattern);
    ZKPatternCacheRelease(gZKPaint.brushPattern);
    ZKImageReleasePaintToolImages();
    ZKImageReleaseCursorImages();
    // The tooltip is taken out while both it and the dispatch still exist; the stacks are
    // finalized next and the dispatch is deleted further down.
    gZKDispatch->removeInternalStack(gZKStacks.tooltip);
    ZKStacksFinalize();
    ZKControlTemplatesFinalize();
    gZKDispatch->close();
    delete gZKDispatch;
    // Other code, such as ZKModuleLoadWithPath, tests this pointer for null, so it must not keep
    // the address of the deleted dispatch.
    gZKDispatch = nullptr;
    ZKDeletionPoolFinalize();
    ZKParentScriptFinalize();
    ZKModeFinalize();
    // Replaces the whole state, including the lock that closeStacks set.
    gZKMessages = {};
}

void closeDisplay()
{
    // The exchange empties the global before the theme unloads, so nothing can reach a
    // half-dismantled theme through it. The unique_ptr deletes the theme when the if statement
    // ends.
    if (std::unique_ptr<ZKTheme> theme{std::exchange(gZKAppearance.theme, nullptr)})
        theme->unload();
    // Cursors are freed through the display, so this comes before the display closes. The loop
    // variable is a reference to the pointer, which lets the exchange clear the array's own slot;
    // empty slots are skipped.
    for (ZKPlatformCursor*& cursor : gZKCursors.standard) {
        if (cursor)
            gZKDisplay->freeCursor(std::exchange(cursor, nullptr));
    }
    gZKDisplay->close(true);
    delete gZKDisplay;
    gZKDisplay = nullptr;
    ZKPatternCacheClear();
    ZKFontFinalize();
    ZKGFinalize();
}

} // namespace

// Each stage relies on what later ones remove: closing stacks still uses the display and the
// dispatch, and deleting objects still has the display. Moving a stage up would leave an earlier
// one with null globals.
int32_t ZKEngineClose()
{
    closeStacks();
    closeChannels();
    deleteObjects();
    closeDisplay();
    ZKExternalsFinalize();
    ZKLanguageFinalize();
    ZKServicesFinalize();
    // Both locales are released while gZKSystem still holds them; the reset below replaces that
    // struct.
    ZKLocaleRelease(gZKSystem.basicLocale);
    ZKLocaleRelease(gZKSystem.systemLocale);
    ZKFinalizeNames();

    // The settings give up what they hold.
    int32_t exitCode = gZKRunLoop.exitCode;
    // The exit code was copied out first because this call replaces gZKRunLoop, where it is kept.
    ZKEngineResetGlobals();
    return exitCode;
}
