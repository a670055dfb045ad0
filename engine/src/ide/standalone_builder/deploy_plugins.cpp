// Copying the engine's plug-ins beside a standalone engine, checking first that none would overwrite a different file.
#include "ide/standalone_builder/deploy_plugins.h"

#include "foundation/data.h"
#include "foundation/string.h"
#include "graphics/text/text_library.h"
#include "ide/standalone_builder/deploy_errors.h"
#include "ide/standalone_builder/deploy_files.h"
#include "image/codec_plug_ins.h"
#include "platform/core/javascript.h"
#include "platform/core/media_backend.h"
#include "platform/core/toolkit.h"
#include "platform/core/url_transport.h"
#include "platform/core/web_view.h"
#include "printers/interface/printer_device.h"
#include "printers/interface/system_printers.h"
#include "support/text_bridge.h"
#include "system/services.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The engine links the native values library by this name; the others it opens itself.
constexpr const char* kNativeValuesFileName = "libvexel-values.so";

constexpr const char* kPluginFileNames[] = {
    kZKToolkitFileName,
    kZKMediaBackendFileName,
    kZKURLTransportFileName,
    kZKWebViewFileName,
    kZKJavaScriptFileName,
    kZKSystemPrintersFileName,
    kZKPdfPrinterFileName,
    kNativeValuesFileName,
    kZKGTextLibraryFileName,
    kZKPNGLibraryFileName,
    kZKJPEGLibraryFileName,
    kZKGIFLibraryFileName,
    kZKColorManagementLibraryFileName,
};

struct PluginCopy {
    std::filesystem::path source, destination;
};

bool readWhole(const std::filesystem::path& path, ZKRef<ZKDataRef>& data)
{
    return ZKServicesReadBinaryFile(ZKStringFromUTF8(path.string()), data.out());
}

// True when the destination is absent or holds the source's bytes; `needed` tells which.
bool checkDestination(const PluginCopy& copy, bool& needed)
{
    std::error_code error;
    needed = !std::filesystem::exists(copy.destination, error);
    if (needed)
        return !error || ZKDeploySetError(ZKDeployError::ReadFailed);
    ZKRef<ZKDataRef> source, destination;
    if (!readWhole(copy.source, source) || !readWhole(copy.destination, destination))
        return ZKDeploySetError(ZKDeployError::ReadFailed);
    return std::ranges::equal(ZKDataGetBytes(source), ZKDataGetBytes(destination)) ||
           ZKDeploySetError(ZKDeployError::PluginInTheWay);
}

bool copyPlugin(const PluginCopy& copy)
{
    ZKIOHandlePtr source = ZKDeployOpenFile(ZKStringFromUTF8(copy.source.string()), ZKFileMode::Read);
    if (!source)
        return ZKDeploySetError(ZKDeployError::ReadFailed);
    ZKDeployOutput output;
    if (!output.create(ZKStringFromUTF8(copy.destination.string())))
        return ZKDeploySetError(ZKDeployError::CannotOpenOutput);
    return ZKDeployCopyRange(output.file(), 0, *source, 0, ZKDeployFileSize(*source)) &&
           output.commit(ZKDeployFileMode::Executable);
}

// The plug-ins that lie beside the engine and are not yet beside the output, after checking every one of them.
bool pluginsToCopy(const std::filesystem::path& from, const std::filesystem::path& to, std::vector<PluginCopy>& copies)
{
    for (const char* name : kPluginFileNames) {
        PluginCopy copy{from / name, to / name};
        std::error_code error;
        if (!std::filesystem::is_regular_file(copy.source, error))
            continue;
        bool needed = false;
        if (!checkDestination(copy, needed))
            return false;
        if (needed)
            copies.push_back(std::move(copy));
    }
    return true;
}

} // namespace

bool ZKDeployCopyPlugins(const ZKDeployParameters& parameters)
{
    const std::filesystem::path from = std::filesystem::path(ZKStringToStdUTF8(parameters.engine)).parent_path();
    const std::filesystem::path to = std::filesystem::path(ZKStringToStdUTF8(parameters.output)).parent_path();
    std::error_code error;
    if (std::filesystem::equivalent(from, to, error))
        return true;
    std::vector<PluginCopy> copies;
    if (!pluginsToCopy(from, to, copies))
        return false;
    return std::ranges::all_of(copies, copyPlugin);
}
