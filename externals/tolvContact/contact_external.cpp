// The contact external: the picture of a contact of the address book, in full or as a thumbnail. The address book is
// a folder of vCard files (vcard.h).
#include "externals/support/vx_glue.h"
#include "externals/tolvContact/thumbnail.h"
#include "externals/tolvContact/vcard.h"

namespace {

enum ImageType : int32_t { kImageTypeThumbnail = 0, kImageTypeOriginal = 2 };

constexpr VXEnumWord kImageTypeWords[] = {{"thumbnail", kImageTypeThumbnail}, {"original", kImageTypeOriginal}};

// A contact that does not exist or has no picture answers no data, which the script sees as empty.
VXData tolvContactImage(int32_t pContactID, VXEnum<kImageTypeWords> pImageType)
{
    const std::optional<std::string> picture = VCardPicture(VCardFolder(), pContactID);
    if (!picture)
        return {};
    return vx_values::dataOf(pImageType.value == kImageTypeOriginal ? *picture : ThumbnailOf(*picture));
}

constexpr VXParameter kImageParameters[] = {{"pContactID"}, VXOptional("pImageType", "thumbnail")};

constexpr ZKExternalHandler kZKExternalHandlers[] = {
    VXFunction<tolvContactImage, kImageParameters>("tolvContactImage"),
    VXHandlersEnd(),
};

} // namespace

VX_EXTERNAL("tolvContact", kZKExternalHandlers, nullptr, nullptr)
