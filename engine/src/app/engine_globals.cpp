// Putting the engine's globals back as they are before it first opens.
#include "app/engine_lifecycle.h"

#include "crypto/security_library.h"
#include "exec/legacy/legacy_globals.h"
#include "exec/multimedia/media_globals.h"
#include "foundation/string.h"
#include "image/paint_globals.h"
#include "lang/hooks.h"
#include "net/network_globals.h"
#include "object/current_tool.h"
#include "object/editing_settings.h"
#include "render/appearance_globals.h"
#include "runloop/input_globals.h"
#include "runloop/runloop_globals.h"
#include "stack/cursor_globals.h"
#include "stack/window_settings.h"
#include "stack_file/hypercard/hypercard_import.h"
#include "support/geometry.h"
#include "support/regex.h"
#include "support/secure_mode.h"
#include "system/launch_globals.h"
#include "system/system_globals.h"

void ZKEngineResetGlobals()
{
    // Assigning an empty value returns every field of a struct to its default, so a field added to
    // one of these structs with a default initializer needs no line of its own here.
    gZKAppearance = {};
    gZKCursors = {};
    gZKEditing = {};
    gZKGrid = {};
    gZKInput = {};
    gZKInputSettings = {};
    gZKLaunch = {};
    gZKLegacy = {};
    gZKMedia = {};
    gZKNetwork = {};
    gZKPaint = {};
    gZKRunLoop = {};
    gZKSystem = {};
    gZKTool = {};
    gZKTooltipSettings = {};
    gZKWindowSettings = {};
    // Only these two fields of gZKAttention are put back; its other fields, if it has more, keep
    // their values.
    gZKAttention.deferredWork = 0;
    gZKAttention.exitToTop = false;
    ZKSecureModeReset();
    ZKHookUnregisterAll();
    ZKRegexCacheClear();
    ZKSecurityLibraryReset();

    // Has to follow the assignments above, which would replace these texts again. The log is a
    // special case: gZKHyperCardImport isn't reset as a whole, so this loop alone clears it.
    for (ZKRef<ZKStringRef>* text :
         {&gZKSystem.programPath, &gZKSystem.shellCommand, &gZKSystem.serialControlString, &gZKSystem.fileType,
          &gZKSystem.stackFileType, &gZKLaunch.commandName, &gZKLegacy.scriptTextFont, &gZKLegacy.videoClipPlayer,
          &gZKLegacy.lzwKey, &gZKHyperCardImport.log, &gZKNetwork.ftpProxyHost, &gZKNetwork.httpProxy,
          &gZKNetwork.httpHeaders, &gZKNetwork.sslCertificates, &gZKNetwork.defaultInterface})
        text->assign(kZKEmptyString);
    // These two settings start with real values and not with empty text, and they too must come
    // after gZKTooltipSettings is reset.
    gZKTooltipSettings.color.assign(ZKSTR("255,255,207"));
    gZKTooltipSettings.font.assign(ZKSTR("Helvetica"));
}
