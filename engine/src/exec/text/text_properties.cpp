// The global properties of fonts.
#include "exec/text/font_files.h"
#include "lang/global_properties.h"
#include "lang/property_table.h"

namespace {

// Gives scripts the paths of the loaded font files as a global property, through a read-only table
// row whose getter wraps them as lines.
ZKLines<ZKRef<ZKStringRef>> getFontFilesInUse()
{
    return ZKLines<ZKRef<ZKStringRef>>(ZKTextGetFontFilesInUse());
}

constexpr ZKPropertyEntry kRows[] = {
    readOnly<getFontFilesInUse>(ZKPropertyCode::FontFilesInUse),
};

} // namespace

constinit const ZKPropertyTable kZKTextProperties = {nullptr, kRows};
