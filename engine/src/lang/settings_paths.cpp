// The elements of settings arrays that name files, as full paths.
#include "lang/execution_context.h"

#include "system/services.h"

namespace {

// The resolved path lands in a local reference first, so `result` is written only after the
// services have succeeded; a hand-over that fails makes the call fail too.
bool resolvePath(ZKStringRef text, ZKOut<ZKStringRef> result)
{
    ZKRef<ZKStringRef> path;
    return ZKServicesResolvePath(text, path.out()) && result.put(std::move(path));
}

// Each line becomes a full path at the line's own index.
bool resolvePathList(ZKArrayRef lines, ZKOut<ZKArrayRef> result)
{
    ZKRef<ZKArrayRef> paths;
    if (!ZKArrayCreateMutable(paths.out()))
        return false;
    // Storing under the element's own index keeps the lines matched whatever order the elements
    // come in. One element that is not a string, or does not resolve, fails the whole list, and
    // the partial array goes with `paths`. An empty array gives an empty array.
    for (const auto& [index, line] : ZKArrayElements(lines)) {
        ZKRef<ZKStringRef> path;
        if (!ZKValueIs<ZKStringRef>(line) || !resolvePath(ZKValueCast<ZKStringRef>(line), path) ||
            !ZKArrayStoreValue(paths, false, index, path))
            return false;
    }
    return result.put(std::move(paths));
}

} // namespace

bool ZKExecutionContext::fetchArrayElementAsPath(ZKArrayRef array, bool caseSensitive, ZKNameRef key,
                                                 ZKOut<ZKStringRef> result) const
{
    ZKRef<ZKStringRef> text;
    return fetchArrayElementAsString(array, caseSensitive, key, text) && resolvePath(text, result);
}

bool ZKExecutionContext::fetchArrayElementAsPathList(ZKArrayRef array, bool caseSensitive, ZKNameRef key,
                                                     ZKOut<ZKArrayRef> result) const
{
    ZKRef<ZKArrayRef> lines;
    return fetchArrayElementAsLines(array, caseSensitive, key, lines) && resolvePathList(lines, result);
}
