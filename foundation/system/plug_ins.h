// Plug-ins: libraries that lie beside the running program and are opened the first time they are needed, so that a
// run that needs none of them never maps what they link.
#pragma once

#include <string>
#include <type_traits>

// When the plug-in's own references to the libraries it links are bound.
enum class ZKSPlugInBinding {
    // All at opening, so that a missing symbol fails the opening rather than a later call.
    AtOpen,
    // Each at its first call, for a plug-in that links far more than one run calls.
    AtFirstCall,
};

// The address of the plug-in's export, or null with the reason in `failure`. The plug-in is looked for beside the
// program alone, and opened with its symbols kept to itself. Once its export is found it is never closed: what it made
// may outlive any caller.
void* ZKSPlugInOpen(const char* fileName, const char* exportName, std::string& failure,
                    ZKSPlugInBinding binding = ZKSPlugInBinding::AtOpen);

// A plug-in's export as the type that its interface declares, or what it made, or null with the reason in `failure`.
template <typename Export>
struct ZKSPlugInExport {
    Export* address = nullptr;
    std::string failure;
};

template <typename Export>
ZKSPlugInExport<Export> ZKSPlugInFind(const char* fileName, const char* exportName)
{
    ZKSPlugInExport<Export> found;
    found.address = reinterpret_cast<Export*>(ZKSPlugInOpen(fileName, exportName, found.failure));
    return found;
}

// What a plug-in's export `Create`, called with no arguments, made; or null with the reason in `failure`, which is
// `notStarted` when the plug-in opened but made nothing.
template <typename Create>
ZKSPlugInExport<std::remove_pointer_t<std::invoke_result_t<Create*>>>
ZKSPlugInMake(const char* fileName, const char* exportName, const char* notStarted)
{
    const auto create = ZKSPlugInFind<Create>(fileName, exportName);
    if (!create.address)
        return {nullptr, create.failure};
    auto* made = create.address();
    return {made, made ? std::string() : std::string(notStarted)};
}
