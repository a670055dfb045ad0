// The text of the "files" and "folders" functions.

#include "system/services.h"

#include "foundation/list.h"
#include "support/c_strings.h"
#include "support/text_bridge.h"
#include "system/system_services.h"

#include <cinttypes>

namespace {

// Native characters, so that urlDecode gives the name back.
std::string urlEncodedName(ZKStringRef name)
{
    ZKRef<ZKStringRef> composed;
    ZKStringNormalizedCopyNFC(name, composed.out());
    std::string encoded;
    for (char c : ZKStringToStdNative(composed.getOr(name))) {
        if (ZKCharIsLetter(c) || ZKCharIsDigit(c) || c == '*' || c == '-' || c == '.' || c == '_')
            encoded += c;
        else if (c == ' ')
            encoded += '+';
        else
            ZKCStringAppendFormat(encoded, c == '\n' ? "%%0D%%%02X" : "%%%02X", static_cast<uint8_t>(c));
    }
    return encoded;
}

std::string detailedLine(const ZKFolderEntryInfo& entry)
{
    return ZKFormatCStringAlloc("%s,%" PRIu64 ",%" PRIu64 ",%u,%u,%u,%u,%d,%d,%03o,%.8s",
                                urlEncodedName(entry.name).c_str(), entry.dataSize, entry.resourceSize,
                                entry.creationTime, entry.modificationTime, entry.accessTime, entry.backupTime,
                                entry.userId, entry.groupId, entry.permissions, entry.fileType);
}

} // namespace

bool ZKServicesListFolder(ZKFolderEntries entries, ZKListingDetail detail, ZKStringRef& listing)
{
    const bool files = entries == ZKFolderEntries::Files;
    ZKRef<ZKListRef> list;
    if (!ZKListCreateMutableWithCharDelimiter('\n', list.out()) || (!files && !ZKListAppendCString(list, "..")))
        return false;
    auto append = [&](const ZKFolderEntryInfo& entry) {
        if (entry.isFolder == files)
            return true;
        return detail == ZKListingDetail::Detailed ? ZKListAppendCharSpan(list, detailedLine(entry))
                                                   : ZKListAppend(list, entry.name);
    };
    return gZKServices->listFolderEntries(nullptr, append) && ZKListCopyAsString(list, listing);
}
