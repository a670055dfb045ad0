// Stack files and pickles name each font once, in a table; their objects and text blocks refer to it by index. The
// table is filled just before writing or by reading, and emptied afterwards.
#pragma once

#include "foundation/base.h"
#include "foundation/ref.h"
#include "support/stack_io.h"

#include <cstdint>

class ZKObject;

struct ZKLogicalFont {
    ZKRef<ZKNameRef> name;
    uint16_t style = 0;
    uint16_t size = 0;
    bool unicode = false;
};

void ZKLogicalFontTableClear();
// Gathers the fonts of the object and everything in it, as seen on the card `part`.
void ZKLogicalFontTableBuild(ZKObject& object, uint32_t part);
ZKIOStatus ZKLogicalFontTableSave(ZKIOHandle& stream, uint32_t version);
ZKIOStatus ZKLogicalFontTableLoad(ZKIOHandle& stream, uint32_t version);
// Whether the text that a font entry serves is in the native encoding or in Unicode, which the table names apart.
enum class ZKFontTextEncoding : bool { Native, Unicode };

constexpr ZKFontTextEncoding ZKFontTextEncodingOf(bool unicode)
{
    return unicode ? ZKFontTextEncoding::Unicode : ZKFontTextEncoding::Native;
}

// A font that is not in the table gets the last index.
uint16_t ZKLogicalFontTableLookup(ZKNameRef name, uint16_t style, uint16_t size, ZKFontTextEncoding encoding);
// An index beyond the table gives the default font.
ZKLogicalFont ZKLogicalFontTableGetEntry(uint16_t index);
