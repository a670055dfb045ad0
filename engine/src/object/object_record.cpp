// The record that every object begins with in a stack file or a pickle, and the object's part of its extended data.
#include "foundation/name.h"
#include "foundation/string.h"
#include "graphics/blend/ink.h"
#include "object/control.h"
#include "object/custom_property_record.h"
#include "object/custom_property_set.h"
#include "object/logical_font_table.h"
#include "object/object_defaults.h"
#include "object/object_properties.h"
#include "object/object_stream.h"
#include "object/parent_script.h"
#include "object/script_access.h"
#include "render/bitmap_effects.h"
#include "stack_file/stack_protection.h"
#include "support/text_bridge.h"
#include "system/io_handle.h"

#include <bit>

namespace {

// The word after the colours counts the patterns and says which optional fields follow.
constexpr uint16_t kPatternCountMask = 0xF;
// The flags start above the low four bits, because savePaints ORs the number of patterns into the
// same word. A flag placed lower would be read back as part of that count.
constexpr uint16_t kHasExtendedData = 1 << 4;
constexpr uint16_t kHasOpacity = 1 << 5;
constexpr uint16_t kHidesFocusBorder = 1 << 6;
constexpr uint16_t kHasScriptOutside = 1 << 8;
constexpr uint16_t kCantSelect = 1 << 9;
constexpr uint16_t kHasInk = 1 << 10;
constexpr uint16_t kHasAltId = 1 << 11;
constexpr uint16_t kHasTooltip = 1 << 12;
constexpr uint16_t kHasShadowOffset = 1 << 13;
constexpr uint16_t kHasBorderWidth = 1 << 14;
constexpr uint16_t kHasCustomProperties = 1 << 15;

// The tag of the object's section of the extended data says which parts it holds.
constexpr uint32_t kSectionCustomProperties = 1 << 0;
constexpr uint32_t kSectionBehavior = 1 << 1;
constexpr uint32_t kSectionEffects = 1 << 2;
constexpr uint32_t kSectionLayerMode = 1 << 3;
constexpr uint32_t kSectionTextFlags = 1 << 4;
constexpr uint32_t kSectionTheme = 1 << 5;

// A behaviour is stored as a list of one reference of one kind.
constexpr uint8_t kBehaviorPrefix[] = {1, 128};

// 65534. An older file keeps a script of that length beside the flags; one of 65535 goes behind
// the optional fields with a long prefix.
constexpr uint32_t kLongestLegacyString = UINT16_MAX - 1;
constexpr ZKInk kLastLegacyInk = ZKInk::SubOver;

// The mask of the paint table keeps the colours in its low bits, so slot 2 gives 4.
constexpr uint16_t colorBit(unsigned slot)
{
    return 1 << slot;
}

// The patterns' bits follow the colours' in the same mask. loadPatterns shifts by the same slot
// count to get them back.
constexpr uint16_t patternBit(unsigned slot)
{
    return 1 << (kZKColorSlotCount + slot);
}

// No reader looks at it, but the format has the byte.
uint8_t checkByte(uint32_t id, uint32_t flags)
{
    // The complement is shifted before the exclusive ors, the product wraps at 32 bits, and its
    // top byte is the result. With id 0 and flags 0, 0xFFFF0000 times the mixer leaves 0x864F0000,
    // which gives 0x86.
    constexpr uint32_t kMixer = 0x9E3779B1;
    return ((id ^ ~id << 16 ^ flags) * kMixer) >> 24;
}

// The theme and the theme class are stored as the words that scripts use. Null for a value without one.
template <typename Enumeration>
const char* tagOf(Enumeration value)
{
    for (const ZKEnumTypeElement& element : ZKEnumTypeOf(value).elements) {
        if (element.value == static_cast<uint32_t>(value))
            return element.tag;
    }
    // saveSection turns a null word into an error, so a value that is missing from the table fails
    // the save instead of storing an empty word.
    return nullptr;
}

template <typename Enumeration>
Enumeration valueOf(ZKStringRef tag)
{
    // The comparison ignores case. A word that the table lacks ends in the enumeration's zero
    // value and is not an error, so the load goes on.
    for (const ZKEnumTypeElement& element : ZKEnumTypeOf(Enumeration{}).elements) {
        if (ZKStringIsEqualToCString(tag, element.tag, kZKStringOptionCompareCaseless))
            return static_cast<Enumeration>(element.value);
    }
    return {};
}

} // namespace

// Reads or writes one object in one version.
class ZKObjectRecord {
public:
    // m_control stays null for an object that is no control, and the code for effects and layer
    // modes tests it before use. m_utf8 is fixed here from the version and decides the text form
    // and where the script and the custom properties go.
    ZKObjectRecord(ZKObject& object, uint32_t version)
        : m_object(object), m_control(object.isControl() ? static_cast<ZKControl*>(&object) : nullptr),
          m_version(version), m_utf8(version >= kZKFileVersionUnicode)
    {}

    ZKIOStatus save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended);
    ZKIOStatus load(ZKIOHandle& stream);
    // These two run on a second ZKObjectRecord, which ZKObject::saveExtendedData and
    // loadExtendedData create while the first one is busy with its block. In that second one
    // m_fields is zero, so the section code may rely on the object and the version but not on
    // has().
    ZKIOStatus saveSection(ZKObjectWriter& writer);
    ZKIOStatus loadSection(ZKObjectReader& reader);

private:
    bool has(uint16_t field) const { return (m_fields & field) != 0; }
    bool needsExtendedData(ZKExtendedData asked) const;
    void chooseFields(ZKExtendedData extended);
    ZKIOStatus saveFlagsAndScript(ZKIOHandle& stream);
    ZKIOStatus saveScript(ZKIOHandle& stream, ZKLengthPrefix prefix);
    ZKIOStatus savePaints(ZKIOHandle& stream);
    ZKIOStatus saveImagePalette(ZKIOHandle& stream);
    ZKIOStatus saveRect(ZKIOHandle& stream);
    ZKIOStatus saveOptionalFields(ZKIOHandle& stream);
    ZKIOStatus saveBlock(ZKIOHandle& stream, uint32_t part);

    ZKIOStatus loadFont(ZKIOHandle& stream);
    ZKIOStatus loadScript(ZKIOHandle& stream, ZKLengthPrefix prefix);
    ZKIOStatus loadColors(ZKIOHandle& stream, uint16_t mask);
    ZKIOStatus loadImagePalette(ZKIOHandle& stream, uint16_t count);
    ZKIOStatus loadPatterns(ZKIOHandle& stream, uint16_t mask);
    ZKIOStatus loadRect(ZKIOHandle& stream);
    ZKIOStatus loadOptionalFields(ZKIOHandle& stream);
    ZKIOStatus loadBlock(ZKIOHandle& stream);
    void takeScript(ZKStringRef script);
    void applyFontIndex();

    uint32_t chooseSectionParts() const;
    ZKIOStatus saveBehavior(ZKObjectWriter& writer);
    ZKIOStatus loadBehavior(ZKObjectReader& reader);
    ZKIOStatus loadControlParts(ZKObjectReader& reader, uint32_t parts);
    ZKIOStatus loadTheme(ZKObjectReader& reader);
    ZKTextForm textForm() const { return ZKTextFormOfVersion(m_version); }

    ZKObject& m_object;
    ZKControl* m_control;
    uint32_t m_version;
    bool m_utf8;
    // When saving, chooseFields fills this with flags alone. When loading, it is the word from the
    // file, so its low bits also hold the pattern count.
    uint16_t m_fields = 0;
    // Set by loadFont in versions that have a font table, and kept until applyFontIndex, because
    // the extended data in between can still change which font members the object owns.
    std::optional<uint16_t> m_fontIndex;
};

// Decides whether the counted block is written. An older version also moves the script into that
// block, so the answer affects saveFlagsAndScript as well.
bool ZKObjectRecord::needsExtendedData(ZKExtendedData asked) const
{
    // A request for a block at any price counts only from the binary header version on; an older
    // file gets one only when there is something that needs it.
    if (asked == ZKExtendedData::Always && m_version >= kZKFileVersionBinaryHeader)
        return true;
    // The default custom property field of an older record is not enough for nested arrays, so
    // their presence alone calls for the block.
    if (!m_utf8 && ZKCustomPropertiesHaveNestedArrays(m_object.m_propertySets))
        return true;
    // The custom property part is masked out: properties without nested arrays do not call for a
    // block, though saveSection includes them once there is one for another reason.
    return (chooseSectionParts() & ~kSectionCustomProperties) != 0;
}

void ZKObjectRecord::chooseFields(ZKExtendedData extended)
{
    // Bits are only ever added, so this relies on m_fields being zero at the start, as it is in a
    // new record.
    auto choose = [&](uint16_t field, bool present) { m_fields |= present ? field : 0; };
    choose(kHasExtendedData, needsExtendedData(extended));
    // The version is tested here so that save can go by the bit alone when it writes the opacity.
    choose(kHasOpacity, m_version >= kZKFileVersionBinaryHeader && m_object.m_opacity != kZKFullOpacity);
    choose(kHidesFocusBorder, m_object.hasExtraFlag(ZKObjectExtraFlag::NoFocusBorder));
    choose(kCantSelect, m_object.hasExtraFlag(ZKObjectExtraFlag::CantSelect));
    // A value equal to its default is left out. For ink, shadow offset and border width,
    // loadOptionalFields puts back the same constants, so changing one on one side only would
    // alter objects on their way through a file.
    choose(kHasInk, m_object.m_ink != ZKInk::SrcCopy);
    choose(kHasAltId, m_object.m_altId != 0);
    choose(kHasTooltip, !ZKStringIsEmpty(m_object.m_tooltip));
    choose(kHasShadowOffset, m_object.m_shadowOffset != kZKDefaultShadowOffset);
    choose(kHasBorderWidth, m_object.m_borderWidth != kZKDefaultBorderWidth);
    // From the Unicode version on the bit is still set, but neither the optional fields nor the
    // object's section then carry the properties.
    choose(kHasCustomProperties, !m_object.m_propertySets.empty());
    if (!m_utf8) {
        ZKScriptAccess access(m_object);
        // This must follow the choice of kHasExtendedData, which it reads. In an older version the
        // script leaves its place beside the flags either because a block exists and begins with
        // it, or because it is too long.
        choose(kHasScriptOutside, has(kHasExtendedData) || ZKStringGetLength(m_object.script()) > kLongestLegacyString);
    }
}

// Nothing in the record marks where a field begins, so the order here and in load must stay the
// same, step for step. The first write that fails ends the save with its status.
ZKIOStatus ZKObjectRecord::save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended)
{
    // The fields are chosen before the first byte, since the flag word already depends on whether
    // the script goes outside.
    chooseFields(extended);
    // Only part 0 carries the object's id; another part is written with id 0, and the check byte
    // is computed from the id as written.
    uint32_t id = part == 0 ? m_object.m_id : 0;
    ZK_IO_TRY(ZKIOWriteUInt32(id, stream));
    ZK_IO_TRY(ZKIOWriteName(m_object.name(), stream, textForm()));
    ZK_IO_TRY(saveFlagsAndScript(stream));
    ZK_IO_TRY(savePaints(stream));
    ZK_IO_TRY(saveRect(stream));
    ZK_IO_TRY(saveOptionalFields(stream));

    // The two cases exclude each other: when there is a block, saveBlock puts an older version's
    // script at its head, so it must not be written again after the fields.
    if (has(kHasExtendedData))
        ZK_IO_TRY(ZKIOWriteCountedBlock(stream, [&] { return saveBlock(stream, part); }));
    else if (has(kHasScriptOutside))
        ZK_IO_TRY(saveScript(stream, ZKLengthPrefix::Long));

    if (has(kHasOpacity))
        ZK_IO_TRY(ZKIOWriteUInt8(m_object.m_opacity, stream));
    if (m_version >= kZKFileVersionBinaryHeader)
        ZK_IO_TRY(ZKIOWriteUInt8(checkByte(id, m_object.m_flags), stream));
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKObjectRecord::saveFlagsAndScript(ZKIOHandle& stream)
{
    bool hasFont = m_object.needsFontRecord();
    bool hasScript = !ZKStringIsEmpty(m_object.script());
    bool hasScriptInside = hasScript && !has(kHasScriptOutside);
    // The object's own flag says whether it has a script at all, wherever that is stored. The copy
    // below says only whether one follows the flags directly.
    m_object.setFlag(ZKObjectFlag::StoredScript, hasScript);

    // The storage bits are changed in a copy, so that StoredFont and the inside-only meaning of
    // StoredScript do not stay on the live object.
    uint32_t flags = m_object.m_flags;
    ZKObject::assignBits(flags, ZKObjectFlag::StoredFont, hasFont);
    // With a script outside, this bit must be clear, or load would take the paint table for a
    // script. takeScript sets the flag again once the script is read.
    ZKObject::assignBits(flags, ZKObjectFlag::StoredScript, hasScriptInside);
    ZK_IO_TRY(ZKIOWriteUInt32(flags, stream));
    if (hasFont) {
        ZK_IO_TRY(ZKIOWriteUInt16(m_object.getLogicalFontIndex(), stream));
        ZK_IO_TRY(ZKIOWriteUInt16(m_object.m_textHeight, stream));
    }
    return hasScriptInside ? saveScript(stream, ZKLengthPrefix::Word) : ZKIOStatus::Normal;
}

ZKIOStatus ZKObjectRecord::saveScript(ZKIOHandle& stream, ZKLengthPrefix prefix)
{
    // Access is held until the string has been written, since the script's text is used throughout
    // the call.
    ZKScriptAccess access(m_object);
    return ZKIOWriteString(m_object.script(), stream, textForm(), prefix);
}

// The palette of an image's run-length data, as the image lends it while its record is written. Its mask has a bit
// for each colour up to the seventh, whatever their number; the names are empty and there are no patterns.
ZKIOStatus ZKObjectRecord::saveImagePalette(ZKIOHandle& stream)
{
    constexpr size_t kMaskedColors = 7;
    const std::vector<ZKColor>& palette = gZKRecords.imagePalette;
    // Three colours give the mask 7; seven or more give 127. The reader therefore takes the number
    // of colours from the count that follows and not from the mask.
    ZK_IO_TRY(ZKIOWriteUInt16(uint16_t((1u << std::min(palette.size(), kMaskedColors)) - 1), stream));
    ZK_IO_TRY(ZKIOWriteUInt16(uint16_t(palette.size()), stream));
    for (const ZKColor& color : palette) {
        ZK_IO_TRY(ZKIOWriteColor(color, stream));
        ZK_IO_TRY(ZKIOWriteString(kZKEmptyString, stream, textForm()));
    }
    // The fields go out without a pattern count, so the low four bits are zero and no pattern ids
    // follow.
    return ZKIOWriteUInt16(m_fields, stream);
}

ZKIOStatus ZKObjectRecord::savePaints(ZKIOHandle& stream)
{
    if (m_object.is(ZKObjectType::Image) && !gZKRecords.imagePalette.empty())
        return saveImagePalette(stream);
    uint16_t mask = 0;
    std::vector<const ZKNamedColor*> colors;
    std::vector<uint32_t> patterns;
    // The mask and the count come before the values, so everything is collected first. Going up
    // through the slots puts the values in the order of the mask's bits, which is how the loader
    // assigns them: colours in slots 0 and 2 give mask 5 and count 2.
    for (unsigned slot = 0; slot < kZKColorSlotCount; ++slot) {
        if (const ZKNamedColor* color = m_object.ownColor(ZKColorSlot(slot))) {
            mask |= colorBit(slot);
            colors.push_back(color);
        }
        if (std::optional<uint32_t> pattern = m_object.ownPatternId(ZKColorSlot(slot))) {
            mask |= patternBit(slot);
            patterns.push_back(*pattern);
        }
    }

    ZK_IO_TRY(ZKIOWriteUInt16(mask, stream));
    ZK_IO_TRY(ZKIOWriteUInt16(colors.size(), stream));
    for (const ZKNamedColor* color : colors) {
        ZK_IO_TRY(ZKIOWriteColor(color->color, stream));
        ZK_IO_TRY(ZKIOWriteString(color->name.getOr(kZKEmptyString), stream, textForm()));
    }
    // Two patterns and an extended block make this word 0x12: 2 in the low bits and bit 4 for the
    // block.
    ZK_IO_TRY(ZKIOWriteUInt16(m_fields | patterns.size(), stream));
    for (uint32_t pattern : patterns)
        ZK_IO_TRY(ZKIOWriteUInt32(pattern, stream));
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKObjectRecord::saveRect(ZKIOHandle& stream)
{
    // The offset is applied to a copy, so the object does not move. loadRect takes the stored
    // position as it is and subtracts nothing.
    ZKRectangle rect = ZKRectangleOffset(m_object.m_rect, gZKRecords.saveOffset.x, gZKRecords.saveOffset.y);
    ZK_IO_TRY(ZKIOWriteInt16(rect.x, stream));
    ZK_IO_TRY(ZKIOWriteInt16(rect.y, stream));
    ZK_IO_TRY(ZKIOWriteUInt16(rect.width, stream));
    return ZKIOWriteUInt16(rect.height, stream);
}

// Writes the fields in the fixed order that loadOptionalFields expects. They carry no tags or
// lengths of their own, so one field out of place would shift the rest of the record.
ZKIOStatus ZKObjectRecord::saveOptionalFields(ZKIOHandle& stream)
{
    if (has(kHasCustomProperties) && !m_utf8)
        ZK_IO_TRY(ZKSaveDefaultCustomProperties(m_object.m_propertySets, stream));
    if (has(kHasBorderWidth))
        ZK_IO_TRY(ZKIOWriteUInt8(m_object.m_borderWidth, stream));
    if (has(kHasShadowOffset))
        ZK_IO_TRY(ZKIOWriteInt8(m_object.m_shadowOffset, stream));
    if (has(kHasTooltip)) {
        // Versions from UTF8Labels up to, but not including, the Unicode version store the tooltip
        // as a UTF-8 C string. Those before and after use the form that textForm gives.
        bool isCounted = m_version >= kZKFileVersionUTF8Labels && !m_utf8;
        ZK_IO_TRY(isCounted ? ZKIOWriteUTF8CString(m_object.m_tooltip, stream)
                            : ZKIOWriteString(m_object.m_tooltip, stream, textForm()));
    }
    if (has(kHasAltId))
        ZK_IO_TRY(ZKIOWriteUInt16(m_object.m_altId, stream));
    if (has(kHasInk)) {
        // An older version gets an ink only up to SubOver, or one with the blend level bit. For
        // another ink the byte is still written, as SrcCopy, because the field's bit is already in
        // the stream.
        bool isKnown = m_version >= kZKFileVersionBinaryHeader || m_object.m_ink <= kLastLegacyInk ||
                       (static_cast<uint8_t>(m_object.m_ink) & kZKLegacyBlendLevelInk) != 0;
        ZK_IO_TRY(ZKIOWriteUInt8(static_cast<uint8_t>(isKnown ? m_object.m_ink : ZKInk::SrcCopy), stream));
    }
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKObjectRecord::saveBlock(ZKIOHandle& stream, uint32_t part)
{
    std::unique_ptr<ZKObjectWriter> writer = ZKStackProtectionCreateWriter(stream);
    if (!m_utf8) {
        ZKScriptAccess access(m_object);
        ZK_IO_TRY(writer->writeStringValue(m_object.script(), ZKTextForm::Native));
    }
    // The call goes through the object and from there back to saveSection on a record of its own.
    // The writer is shared, so the section follows straight after an older version's script.
    ZK_IO_TRY(m_object.saveExtendedData(*writer, part, m_version));
    if (!m_utf8)
        ZK_IO_TRY(writer->writeUInt8(0));
    return writer->flush(true);
}

// Reads straight into the object, so a failure part of the way leaves it with the fields read so
// far. The flags and the field word steer the later reads and have to come first.
ZKIOStatus ZKObjectRecord::load(ZKIOHandle& stream)
{
    ZKRef<ZKNameRef> name;
    ZK_IO_TRY(ZKIOReadUInt32(m_object.m_id, stream));
    ZK_IO_TRY(ZKIOReadName(name.out(), stream, textForm()));
    m_object.storeName(name);
    ZK_IO_TRY(ZKIOReadUInt32(m_object.m_flags, stream));
    ZK_IO_TRY(loadFont(stream));
    // The flag as stored means a script at this very place. One kept outside is found through the
    // field word further down.
    if (m_object.hasFlag(ZKObjectFlag::StoredScript))
        ZK_IO_TRY(loadScript(stream, ZKLengthPrefix::Word));

    uint16_t mask;
    ZK_IO_TRY(ZKIOReadUInt16(mask, stream));
    ZK_IO_TRY(loadColors(stream, mask));
    // The field word stands between the colours and the patterns, and loadPatterns needs the count
    // in it.
    ZK_IO_TRY(ZKIOReadUInt16(m_fields, stream));
    ZK_IO_TRY(loadPatterns(stream, mask));
    ZK_IO_TRY(loadRect(stream));
    ZK_IO_TRY(loadOptionalFields(stream));

    if (has(kHasExtendedData))
        ZK_IO_TRY(loadBlock(stream));
    else if (has(kHasScriptOutside))
        ZK_IO_TRY(loadScript(stream, ZKLengthPrefix::Long));

    if (m_version >= kZKFileVersionBinaryHeader) {
        uint8_t check;
        if (has(kHasOpacity))
            ZK_IO_TRY(ZKIOReadUInt8(m_object.m_opacity, stream));
        // The limit is applied whether or not the byte was present. Without the field, the opacity
        // that the object already had remains.
        m_object.m_opacity = std::min(m_object.m_opacity, kZKFullOpacity);
        // The byte is read only to move past it; its value is compared with nothing.
        ZK_IO_TRY(ZKIOReadUInt8(check, stream));
    }
    // This comes after the block because applyLogicalFont keeps the font members that the
    // section's text flags have left as the object's own.
    applyFontIndex();
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKObjectRecord::loadFont(ZKIOHandle& stream)
{
    // An object without a font record takes over the Unicode font flag of its owner, if it has
    // one. needsFontRecord writes a record when the owner has Unicode text, so such a difference
    // is not left to this rule.
    if (!m_object.hasFlag(ZKObjectFlag::StoredFont)) {
        if (m_object.owner() && m_object.owner()->hasFontFlag(ZKFontFlag::UnicodeFont))
            m_object.setFontFlag(ZKFontFlag::UnicodeFont, true);
        return ZKIOStatus::Normal;
    }

    // Unless the extended data says otherwise, the object sets all three members.
    m_object.setFontAttributes(kZKOwnFontFlags, ZKDefaultTextFont(), kZKDefaultTextSize, kZKTextStylePlain);
    if (m_version >= kZKFileVersionFontTable) {
        // emplace makes the optional hold a value and hands its storage to the read. If the read
        // fails, load returns before the index is used.
        ZK_IO_TRY(ZKIOReadUInt16(m_fontIndex.emplace(), stream));
        return ZKIOReadUInt16(m_object.m_textHeight, stream);
    }

    ZKRef<ZKNameRef> name;
    uint16_t size, style;
    // Before the font table, the record holds the font itself: name, text height, size and style,
    // in that order. The name is always in native form here, as these versions are read without
    // textForm.
    ZK_IO_TRY(ZKIOReadName(name.out(), stream, ZKTextForm::Native));
    ZK_IO_TRY(ZKIOReadUInt16(m_object.m_textHeight, stream));
    ZK_IO_TRY(ZKIOReadUInt16(size, stream));
    ZK_IO_TRY(ZKIOReadUInt16(style, stream));
    m_object.setFontAttributes(kZKOwnFontFlags, name, size, style);
    return ZKIOStatus::Normal;
}

void ZKObjectRecord::applyFontIndex()
{
    // A stack's font table comes after this record, so the stack applies the index and clears the flag itself.
    if (m_fontIndex && m_object.is(ZKObjectType::Stack)) {
        // The index is left in the shared record state, and StoredFont stays set on the stack
        // until the stack has its table.
        gZKRecords.pendingFontIndex = *m_fontIndex;
        return;
    }
    // The flag describes the file and not the object, so it is cleared even when there is no index
    // to apply. A record from before the font table already had its font set in loadFont.
    m_object.setFlag(ZKObjectFlag::StoredFont, false);
    if (m_fontIndex)
        m_object.applyLogicalFont(*m_fontIndex);
}

ZKIOStatus ZKObjectRecord::loadScript(ZKIOHandle& stream, ZKLengthPrefix prefix)
{
    ZKRef<ZKStringRef> script;
    ZK_IO_TRY(ZKIOReadString(script.out(), stream, textForm(), prefix));
    takeScript(script);
    return ZKIOStatus::Normal;
}

void ZKObjectRecord::takeScript(ZKStringRef script)
{
    ZKScriptAccess access(m_object);
    m_object.setScriptText(script);
    // The flag follows the text that was read and not the bit in the file. A script from the block
    // or from behind the fields arrives with that bit clear, and an empty one must not leave it
    // set.
    m_object.setFlag(ZKObjectFlag::StoredScript, !ZKStringIsEmpty(script));
}

// The values stand in the order of the mask's bits. One without a bit is dropped, and so is a bit without a value.
ZKIOStatus ZKObjectRecord::loadColors(ZKIOHandle& stream, uint16_t mask)
{
    uint16_t count;
    ZK_IO_TRY(ZKIOReadUInt16(count, stream));
    if (m_object.is(ZKObjectType::Image))
        return loadImagePalette(stream, count);
    // Each colour has its bit in the mask: a count that says otherwise was damaged.
    if (count != std::popcount(uint8_t(mask)))
        return ZKIOStatus::Error;
    // Each turn takes the lowest set bit and then clears it. Mask 5 gives slot 0, becomes 4, gives
    // slot 2 and becomes 0.
    for (uint8_t slots = static_cast<uint8_t>(mask); count > 0; --count, slots &= slots - 1) {
        ZKNamedColor color;
        ZK_IO_TRY(ZKIOReadColor(color.color, stream));
        ZK_IO_TRY(ZKIOReadString(color.name.out(), stream, textForm()));
        // An empty name stands for a colour without one. savePaints writes an absent name as the
        // empty string, so this restores the null.
        if (ZKStringIsEmpty(color.name))
            color.name.reset();
        if (slots != 0)
            m_object.paintSlot(ZKColorSlot(std::countr_zero(slots))).color = std::move(color);
    }
    return ZKIOStatus::Normal;
}

// An image's colour table is the palette of its run-length data, of any number of colours; its own colours are in
// its extended data.
ZKIOStatus ZKObjectRecord::loadImagePalette(ZKIOHandle& stream, uint16_t count)
{
    std::vector<ZKColor>& palette = gZKRecords.imagePalette;
    // The palette is shared by all records, so the colours of the image loaded before must go
    // first, even when this count is zero.
    palette.clear();
    for (; count > 0; --count) {
        ZKColor color;
        ZKRef<ZKStringRef> name;
        ZK_IO_TRY(ZKIOReadColor(color, stream));
        // The name is read to reach the next colour and then dropped, since the palette holds
        // colours alone.
        ZK_IO_TRY(ZKIOReadString(name.out(), stream, textForm()));
        palette.push_back(color);
    }
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKObjectRecord::loadPatterns(ZKIOHandle& stream, uint16_t mask)
{
    unsigned count = m_fields & kPatternCountMask;
    // The count in the field word and the mask's upper bits say the same thing twice. If they
    // differ, the length of the pattern list is unknown and all that follows would be misread.
    if (count != unsigned(std::popcount(uint8_t(mask >> kZKColorSlotCount))))
        return ZKIOStatus::Error;
    for (uint8_t slots = mask >> kZKColorSlotCount; count > 0; --count, slots &= slots - 1) {
        uint32_t id;
        ZK_IO_TRY(ZKIOReadUInt32(id, stream));
        if (slots != 0)
            m_object.paintSlot(ZKColorSlot(std::countr_zero(slots))).patternId = id;
    }
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKObjectRecord::loadRect(ZKIOHandle& stream)
{
    ZKRectangle& rect = m_object.m_rect;
    ZK_IO_TRY(ZKIOReadInt16(rect.x, stream));
    ZK_IO_TRY(ZKIOReadInt16(rect.y, stream));
    ZK_IO_TRY(ZKIOReadUInt16(rect.width, stream));
    return ZKIOReadUInt16(rect.height, stream);
}

ZKIOStatus ZKObjectRecord::loadOptionalFields(ZKIOHandle& stream)
{
    // Both flags are set from the word in either direction, so a clear bit also removes what a
    // constructor may have set.
    m_object.setExtraFlag(ZKObjectExtraFlag::CantSelect, has(kCantSelect));
    m_object.setExtraFlag(ZKObjectExtraFlag::NoFocusBorder, has(kHidesFocusBorder));
    if (has(kHasCustomProperties) && !m_utf8)
        ZK_IO_TRY(ZKLoadDefaultCustomProperties(m_object.m_propertySets, stream));

    // An absent field has the base default, whatever the class's constructor chose.
    m_object.m_borderWidth = kZKDefaultBorderWidth;
    m_object.m_shadowOffset = kZKDefaultShadowOffset;
    // The ink is read as a plain byte and converted at the end, so an absent field and a stored
    // one take the same path.
    auto ink = static_cast<uint8_t>(ZKInk::SrcCopy);
    if (has(kHasBorderWidth))
        ZK_IO_TRY(ZKIOReadUInt8(m_object.m_borderWidth, stream));
    if (has(kHasShadowOffset))
        ZK_IO_TRY(ZKIOReadInt8(m_object.m_shadowOffset, stream));
    if (has(kHasTooltip)) {
        bool isCounted = m_version >= kZKFileVersionUTF8Labels && !m_utf8;
        ZKRef<ZKStringRef> tooltip;
        ZK_IO_TRY(isCounted ? ZKIOReadUTF8CString(tooltip.out(), stream)
                            : ZKIOReadString(tooltip.out(), stream, textForm()));
        m_object.m_tooltip = std::move(tooltip);
    }
    if (has(kHasAltId))
        ZK_IO_TRY(ZKIOReadUInt16(m_object.m_altId, stream));
    if (has(kHasInk))
        ZK_IO_TRY(ZKIOReadUInt8(ink, stream));
    m_object.m_ink = static_cast<ZKInk>(ink);
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKObjectRecord::loadBlock(ZKIOHandle& stream)
{
    uint32_t length;
    ZK_IO_TRY(ZKIOReadUInt32(length, stream));
    // The length is compared with what the stream can supply before a reader is made for it, so a
    // damaged length fails here and not somewhere in the middle of the block.
    if (!ZKIOCanSupply(stream, length))
        return ZKIOStatus::Error;

    // The older block begins with the script and ends with a zero byte.
    std::unique_ptr<ZKObjectReader> reader = ZKStackProtectionCreateReader(stream, length);
    size_t trailerSize = m_utf8 ? 0 : 1;
    if (!m_utf8) {
        ZKRef<ZKStringRef> script;
        ZK_IO_TRY(reader->readTranslatedString(script.out()));
        takeScript(script);
    }
    // The trailer is held back from the length that the object gets: with 40 bytes left, an older
    // block passes on 39. The test also keeps the subtraction from going below zero, and a block
    // without sections skips the call.
    if (reader->remaining() > trailerSize)
        ZK_IO_TRY(m_object.loadExtendedData(*reader, m_version, reader->remaining() - trailerSize));
    if (!m_utf8) {
        uint8_t trailer;
        if (reader->readUInt8(trailer) != ZKIOStatus::Normal || trailer != 0)
            return ZKIOStatus::Error;
    }
    // Each section says how long it is, and what a later version adds goes inside one: bytes beyond the last section
    // mean that the block's length was damaged.
    return ZKIOStatusFromSuccess(reader->remaining() == 0);
}

// needsExtendedData and saveSection both ask here, so the decision to write a block and the
// contents of the section agree. The result is the tag that loadSection reads.
uint32_t ZKObjectRecord::chooseSectionParts() const
{
    uint32_t parts = 0;
    auto choose = [&](uint32_t part, bool present) { parts |= present ? part : 0; };
    // Only an older version keeps custom properties in this section.
    choose(kSectionCustomProperties, !m_utf8 && ZKCustomPropertiesHaveContent(m_object.m_propertySets));
    choose(kSectionBehavior, m_object.getParentScriptUse());
    choose(kSectionEffects, m_control && m_control->getBitmapEffects());
    // Static is the default and is not stored, and neither are the other members of the layer
    // state.
    choose(kSectionLayerMode, m_control && m_control->layerState().requestedMode != ZKLayerMode::Static);
    choose(kSectionTextFlags, m_object.needsTextFlags());
    choose(kSectionTheme, m_object.m_theme != ZKObjectTheme::Inherit || m_object.m_themeClass != ZKThemeControlType{});
    return parts;
}

ZKIOStatus ZKObjectRecord::saveSection(ZKObjectWriter& writer)
{
    uint32_t parts = chooseSectionParts();
    // Without parts not even a tag is written. The reader then gets length 0, which
    // ZKObject::loadExtendedData accepts as an object with nothing to add.
    if (parts == 0)
        return ZKIOStatus::Normal;

    // The length comes first, so the parts are gathered in memory.
    ZKIOHandlePtr memory = ZKServicesCreateMemoryHandle();
    ZKObjectWriter section(*memory);
    // The parts follow each other from the lowest bit to the highest with no lengths between them.
    // A new part must take a higher bit and come last here and in loadSection, or earlier parts
    // would be read from the wrong place.
    if (parts & kSectionCustomProperties)
        ZK_IO_TRY(ZKSaveCustomPropertySection(m_object.m_propertySets, section));
    if (parts & kSectionBehavior)
        ZK_IO_TRY(saveBehavior(section));
    if (parts & kSectionEffects)
        ZK_IO_TRY(ZKBitmapEffectsWrite(*m_control->getBitmapEffects(), section));
    if (parts & kSectionLayerMode)
        ZK_IO_TRY(section.writeUInt8(static_cast<uint8_t>(m_control->layerState().requestedMode)));
    if (parts & kSectionTextFlags)
        ZK_IO_TRY(section.writeUInt8(m_object.m_fontFlags & kZKOwnFontFlags.mask));
    if (parts & kSectionTheme) {
        for (const char* word : {tagOf(m_object.m_theme), tagOf(m_object.m_themeClass)})
            ZK_IO_TRY(word ? section.writeStringValue(ZKStringFromNative(word), textForm()) : ZKIOStatus::Error);
    }

    std::string bytes;
    // The section is flushed before the buffer is taken, so that the byte count in the tag covers
    // everything written to it.
    ZK_IO_TRY(section.flush());
    ZK_IO_TRY(ZKServicesTakeHandleBuffer(memory, bytes));
    ZK_IO_TRY(writer.writeTag(parts, bytes.size()));
    return writer.writeBytes(bytes.data(), bytes.size());
}

// May be called only when the object has a parent script use, which the behaviour bit guarantees.
// The empty string at the end has no meaning to loadBehavior, but it is read there and so has to
// be written.
ZKIOStatus ZKObjectRecord::saveBehavior(ZKObjectWriter& writer)
{
    const ZKParentScript& behavior = *m_object.getParentScriptUse()->getParentScript();
    ZK_IO_TRY(writer.writeBytes(kBehaviorPrefix, sizeof kBehaviorPrefix));
    ZK_IO_TRY(writer.writeUInt32(behavior.getObjectId()));
    ZK_IO_TRY(writer.writeNameValue(behavior.getStackName(), textForm()));
    return writer.writeStringValue(kZKEmptyString, textForm());
}

ZKIOStatus ZKObjectRecord::loadSection(ZKObjectReader& reader)
{
    uint32_t parts, length, headerSize;
    ZK_IO_TRY(reader.readTag(parts, length, headerSize));
    // The section's length is counted from after the tag, so the start is marked here for
    // skipToSectionEnd.
    reader.beginSection();
    if (parts & kSectionCustomProperties)
        ZK_IO_TRY(ZKLoadCustomPropertySection(m_object.m_propertySets, reader));
    if (parts & kSectionBehavior)
        ZK_IO_TRY(loadBehavior(reader));
    if (parts & (kSectionEffects | kSectionLayerMode))
        ZK_IO_TRY(loadControlParts(reader, parts));
    if (parts & kSectionTextFlags) {
        uint8_t flags;
        ZK_IO_TRY(reader.readUInt8(flags));
        // One of the object's own font bits survives only if it is set both in the byte and in the
        // object. loadFont has set all of them when there was a font record, so the byte can take
        // ownership away but not grant it. The remaining bits come from the byte.
        m_object.m_fontFlags = flags & (m_object.m_fontFlags | ~kZKOwnFontFlags.mask);
    }
    if (parts & kSectionTheme)
        ZK_IO_TRY(loadTheme(reader));
    // Whatever a later version has added behind the known parts is passed over by the section's
    // length.
    return reader.skipToSectionEnd(length);
}

ZKIOStatus ZKObjectRecord::loadBehavior(ZKObjectReader& reader)
{
    uint32_t id;
    ZKRef<ZKNameRef> stackName;
    ZKRef<ZKStringRef> unused;
    ZK_IO_TRY(reader.readBytes(nullptr, sizeof kBehaviorPrefix));
    ZK_IO_TRY(reader.readUInt32(id));
    ZK_IO_TRY(reader.readNameValue(stackName.out(), textForm()));
    ZK_IO_TRY(reader.readStringValue(unused.out(), textForm()));
    m_object.m_parentScript = ZKParentScriptUseCreate(id, stackName);
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKObjectRecord::loadControlParts(ZKObjectReader& reader, uint32_t parts)
{
    // Effects and layer modes belong to controls. Their presence on another object means a damaged
    // tag, and without this test the code below would use a null control.
    if (!m_control)
        return ZKIOStatus::Error;

    if (parts & kSectionEffects) {
        std::unique_ptr<ZKBitmapEffects> effects;
        ZK_IO_TRY(ZKBitmapEffectsRead(effects, reader));
        m_control->setBitmapEffects(std::move(effects));
    }
    if (parts & kSectionLayerMode) {
        uint8_t mode;
        ZK_IO_TRY(reader.readUInt8(mode));
        // A mode beyond Container becomes Container. The whole state is replaced, so the members
        // other than the requested mode return to their initial values.
        m_control->layerState() = {.requestedMode = std::min(ZKLayerMode(mode), ZKLayerMode::Container)};
    }
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKObjectRecord::loadTheme(ZKObjectReader& reader)
{
    ZKRef<ZKStringRef> theme, themeClass;
    ZK_IO_TRY(reader.readStringValue(theme.out(), textForm()));
    ZK_IO_TRY(reader.readStringValue(themeClass.out(), textForm()));
    m_object.m_theme = valueOf<ZKObjectTheme>(theme);
    m_object.m_themeClass = valueOf<ZKThemeControlType>(themeClass);
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKObject::save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version)
{
    return ZKObjectRecord(*this, version).save(stream, part, extended);
}

ZKIOStatus ZKObject::load(ZKIOHandle& stream, uint32_t version)
{
    return ZKObjectRecord(*this, version).load(stream);
}

// The part number is ignored, so the base writes the same section for whichever part is being
// saved.
ZKIOStatus ZKObject::saveExtendedData(ZKObjectWriter& writer, uint32_t, uint32_t version)
{
    return ZKObjectRecord(*this, version).saveSection(writer);
}

ZKIOStatus ZKObject::loadExtendedData(ZKObjectReader& reader, uint32_t version, uint32_t length)
{
    // The length matters only as zero or not, since the section carries its own in its tag.
    return length == 0 ? ZKIOStatus::Normal : ZKObjectRecord(*this, version).loadSection(reader);
}

// Writes an empty section in front of the object's own one: no flags and length 0. The qualified
// name selects the base function, even when the object's class has one of its own.
ZKIOStatus ZKObject::saveRemainder(ZKObjectWriter& writer, uint32_t part, uint32_t version)
{
    ZK_IO_TRY(writer.writeTag(0, 0));
    return ZKObject::saveExtendedData(writer, part, version);
}

ZKIOStatus ZKObject::loadRemainder(ZKObjectReader& reader, uint32_t version, uint32_t length)
{
    if (length == 0)
        return ZKIOStatus::Normal;

    uint32_t tag, sectionLength, headerSize;
    ZK_IO_TRY(reader.readTag(tag, sectionLength, headerSize));
    // The sum is made in 64 bits because it could wrap in 32: a length of 0xFFFFFFFC with a header
    // of 8 would come out as 4 and pass. The test also keeps the subtraction below from going
    // under zero.
    if (uint64_t(sectionLength) + headerSize > length)
        return ZKIOStatus::Error;
    // The first section is skipped whatever it holds, not only when it is empty. Of 100 bytes with
    // a header of 4 and a section of 30, 66 are left for the object's section.
    ZK_IO_TRY(reader.readBytes(nullptr, sectionLength));
    return ZKObject::loadExtendedData(reader, version, length - headerSize - sectionLength);
}

// A text height or Unicode text needs the record even when no font member is set, and so does
// Unicode text in the owner, since the font index also carries the encoding.
bool ZKObject::needsFontRecord() const
{
    return hasFontAttributes() || m_textHeight != 0 || hasFontFlag(ZKFontFlag::UnicodeText) ||
           (m_owner && m_owner->hasFontFlag(ZKFontFlag::UnicodeText));
}

bool ZKObject::needsTextFlags() const
{
    // loadFont makes all the font members the object's own, so the flags are needed exactly when a
    // record is written and at least one of them is not.
    return needsFontRecord() && (m_fontFlags & kZKOwnFontFlags.mask) != kZKOwnFontFlags.mask;
}

uint16_t ZKObject::getLogicalFontIndex() const
{
    ZKFontAttributes font = getFontAttributes();
    return ZKLogicalFontTableLookup(font.name, font.style, font.size,
                                    ZKFontTextEncodingOf(hasFontFlag(ZKFontFlag::UnicodeText)));
}

void ZKObject::applyLogicalFont(uint16_t index)
{
    ZKLogicalFont font = ZKLogicalFontTableGetEntry(index);
    // The table's entry has a name, a size and a style whichever of them the object owns. Passing
    // the present bits keeps the others from becoming the object's own.
    setFontAttributes(ZKBits(m_fontFlags & kZKOwnFontFlags.mask), font.name, font.size, font.style);
    // The flag is only ever set here, so an entry without Unicode leaves it as it was.
    if (font.unicode)
        setFontFlag(ZKFontFlag::UnicodeFont, true);
}
