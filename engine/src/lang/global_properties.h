// The properties that need no object. Each area of the execution library keeps its rows beside its operations.
#pragma once

#include "lang/property_entry.h"

extern const ZKPropertyTable kZKDateTimeProperties;
extern const ZKPropertyTable kZKDebuggingProperties;
extern const ZKPropertyTable kZKDialogProperties;
extern const ZKPropertyTable kZKEngineProperties;
extern const ZKPropertyTable kZKExtensionProperties;
extern const ZKPropertyTable kZKFilesProperties;
extern const ZKPropertyTable kZKInterfaceProperties;
extern const ZKPropertyTable kZKInterfaceEffectProperties;
extern const ZKPropertyTable kZKPaintToolProperties;
extern const ZKPropertyTable kZKLegacyProperties;
extern const ZKPropertyTable kZKMathProperties;
extern const ZKPropertyTable kZKMultimediaProperties;
extern const ZKPropertyTable kZKNetworkProperties;
extern const ZKPropertyTable kZKPasteboardProperties;
extern const ZKPropertyTable kZKPasteboardDragProperties;
extern const ZKPropertyTable kZKPrintingProperties;
extern const ZKPropertyTable kZKSecurityProperties;
extern const ZKPropertyTable kZKServerProperties;
extern const ZKPropertyTable kZKTextProperties;

// The rows of all areas, and of their parent tables.
class ZKGlobalPropertyTable {
public:
    static const ZKPropertyEntry* find(const ZKPropertyRequest& request);
    // The first table of each area; each leads on to its parents.
    static std::span<const ZKPropertyTable* const> areas();

    // A null or empty key means the plain form. A property that is missing, or cannot be set, fails the context.
    static bool fetch(ZKExecutionContext&, ZKPropertyCode, bool effective, ZKNameRef key, ZKExecValue& result);
    static bool store(ZKExecutionContext&, ZKPropertyCode, bool effective, ZKNameRef key, const ZKExecValue& value);
};
