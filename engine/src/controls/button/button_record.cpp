// The button's record in a stack file: its own fields after the object's, and one hilite record for each card.
#include "controls/button/button.h"

#include "foundation/name.h"
#include "foundation/string.h"
#include "object/object_stream.h"
#include "render/appearance_globals.h"
#include "runloop/key_codes.h"
#include "support/charsets.h"
#include "support/legacy_translation.h"
#include "support/record_tag.h"
#include "support/stack_io.h"
#include "support/text_bridge.h"
#include "system/io_handle.h"

namespace {

// The section of the extended data that holds the icon gravity.
constexpr uint32_t kSectionIconGravity = 1;
// The gravity goes out as one 32-bit value. saveExtendedData announces this size in the section's
// tag, and loadExtendedData reads a gravity only from a section at least this long.
constexpr uint32_t kGravitySize = sizeof(uint32_t);
// Files up to this version had one icon and one hilited icon.
constexpr uint32_t kTwoIconsVersion = 2300;
// Files up to this version drew a default button's ring inside its rectangle, and had no menu styles.
constexpr uint32_t kOldButtonsVersion = 2000;
constexpr int16_t kOldDefaultRing = 4;
// Menu modes above this are stored less one.
constexpr uint8_t kLastUnshiftedMenuMode = 5;
// Family and menu mouse button share a byte.
constexpr uint8_t kNibbleBits = 4;
// With a family of 3 and a menu mouse button of 1 the byte is 0x31. Only four bits of each
// survive, so a family of 18 would come back as 2.
constexpr uint8_t kNibbleMask = 0xF;

// This is the order of the icon ids in the stream, shared by saveFields and loadIcons, so
// reordering or adding a slot changes the format. Hover is absent because it travels in the
// extended data instead.
constexpr ZKButtonIconSlot kStoredIcons[] = {ZKButtonIconSlot::Armed, ZKButtonIconSlot::Disabled,
                                             ZKButtonIconSlot::Hilited, ZKButtonIconSlot::Normal,
                                             ZKButtonIconSlot::Visited};

// Both saveFields and loadFields ask this to decide whether a history field is in the stream.
// Adding a mode here makes the reader expect two more bytes in records already written without
// them.
bool hasStoredMenuHistory(ZKMenuMode mode)
{
    return mode == ZKMenuMode::Tabbed || mode == ZKMenuMode::Option;
}

// Turns a menu mode into its byte in the record: 5 stays 5, while 7 is written as 6.
// loadedMenuMode reverses this, so the two must change together.
uint8_t storedMenuMode(ZKMenuMode mode)
{
    auto value = static_cast<uint8_t>(mode);
    return value > kLastUnshiftedMenuMode ? static_cast<uint8_t>(value - 1) : value;
}

// Adds back what storedMenuMode took off: a stored 6 becomes 7 and a stored 5 stays 5. No stored
// byte loads as mode 6.
ZKMenuMode loadedMenuMode(uint8_t value)
{
    return static_cast<ZKMenuMode>(value > kLastUnshiftedMenuMode ? value + 1 : value);
}

} // namespace

// Holds the button's own part of saving and loading, between the calls that ZKButton::save and
// ZKButton::load make for the base control and the custom properties. The record has no field
// markers: the flags and the version alone say which fields are present, so each write in
// saveFields needs a matching read at the same place in loadFields.
class ZKButtonRecord {
public:
    // Before the Unicode file version the encoding depends on the button's UnicodeText flag, so
    // that flag must not change between the strings of one record. readString makes the same
    // choice.
    static ZKIOStatus writeString(ZKButton& button, ZKStringRef text, ZKIOHandle& stream, uint32_t version)
    {
        if (version >= kZKFileVersionUnicode)
            return ZKIOWriteString(text, stream, ZKTextForm::UTF8);
        return ZKIOWriteLegacyString(text, stream, ZKLegacyTextOf(button.hasFontFlag(ZKFontFlag::UnicodeText)));
    }

    // The UnicodeText flag has to be loaded already when an older file is read, since it selects
    // the decoding. That is one reason why loadFields runs after ZKControl::load.
    static ZKIOStatus readString(ZKButton& button, ZKRef<ZKStringRef>& text, ZKIOHandle& stream, uint32_t version)
    {
        if (version >= kZKFileVersionUnicode)
            return ZKIOReadString(text.out(), stream, ZKTextForm::UTF8);
        return ZKIOReadLegacyString(text.out(), stream, ZKLegacyTextOf(button.hasFontFlag(ZKFontFlag::UnicodeText)));
    }

    // Brings the flags into line with the fields before anything is written. saveFields leaves out
    // whatever its flag says is absent, and the reader trusts the same flags, so a stale one would
    // lose a field or shift all those after it. HasIcons follows the existence of the icon block,
    // so a button with only a hover icon still writes the five stored ids.
    static void prepareFlags(ZKButton& button)
    {
        button.refreshLabelFromEntryField();
        bool standard = button.m_margins == ZKMargins{};
        button.setFlag(ZKButtonFlag::StandardMargins, standard);
        button.setFlag(ZKButtonFlag::HasIcons, button.m_icons != nullptr);
    }

    static ZKIOStatus saveFields(ZKButton& button, ZKIOHandle& stream, uint32_t version)
    {
        if (button.hasFlag(ZKButtonFlag::HasIcons)) {
            for (ZKButtonIconSlot slot : kStoredIcons)
                ZK_IO_TRY(ZKIOWriteUInt32(button.iconId(slot), stream));
        }
        if (button.hasFlag(ZKButtonFlag::HasLabel))
            ZK_IO_TRY(writeString(button, button.m_label, stream, version));
        if (button.hasFlag(ZKButtonFlag::HasLabelWidth))
            ZK_IO_TRY(ZKIOWriteUInt16(button.m_labelWidth, stream));
        // Margins are written only when they differ from the default ones, in the order left,
        // right, top, bottom. The reader uses the same order.
        if (!button.hasFlag(ZKButtonFlag::StandardMargins)) {
            const ZKMargins& margins = button.m_margins;
            for (int16_t margin : {margins.left, margins.right, margins.top, margins.bottom})
                ZK_IO_TRY(ZKIOWriteInt16(margin, stream));
        }
        ZK_IO_TRY(writeString(button, ZKNameGetString(button.menuName()), stream, version));
        if (button.hasFlag(ZKButtonFlag::HasMenuText))
            ZK_IO_TRY(writeString(button, button.m_text, stream, version));
        auto shared = static_cast<uint8_t>(((button.m_family & kNibbleMask) << kNibbleBits) |
                                           (button.m_menuMouseButton & kNibbleMask));
        ZK_IO_TRY(ZKIOWriteUInt8(shared, stream));
        ZK_IO_TRY(ZKIOWriteUInt8(storedMenuMode(button.m_menuMode), stream));
        // The history is written only for a tabbed or option menu that has a menu name or menu
        // text. loadFields repeats this test on the values it has just read, which is why the name
        // and the mode precede the history in the stream.
        bool hasText = !ZKNameIsEmpty(button.menuName()) || button.hasFlag(ZKButtonFlag::HasMenuText);
        if (hasStoredMenuHistory(button.m_menuMode) && hasText)
            ZK_IO_TRY(ZKIOWriteUInt16(button.m_menuHistory, stream));
        if (button.hasFlag(ZKButtonFlag::HasMenuLines))
            ZK_IO_TRY(ZKIOWriteUInt16(button.m_menuLines, stream));
        ZK_IO_TRY(writeString(button, button.m_acceleratorText, stream, version));
        ZK_IO_TRY(ZKIOWriteUInt16(button.m_acceleratorKey, stream));
        ZK_IO_TRY(ZKIOWriteUInt8(button.m_acceleratorModifiers, stream));
        return ZKIOWriteUInt8(button.m_mnemonic, stream);
    }

    // One card's part carries that card's hilite; a shared hilite is every card's, so it goes with any part, or a
    // copied and pasted button would come back unhilited.
    static ZKIOStatus saveCardHilites(ZKButton& button, ZKIOHandle& stream, uint32_t part)
    {
        // For a whole save, part is 0 and every hilite record is written with its own card id. For
        // part 12 only card 12's record goes out, or the record with id 0 if the hilite is shared.
        const uint32_t partCard = part != 0 && button.hasFlag(ZKButtonFlag::SharedHilite) ? 0 : part;
        for (const std::unique_ptr<ZKButtonData>& data : button.m_cardHilites) {
            if (part != 0 && data->cardId() != partCard)
                continue;
            ZK_IO_TRY(ZKIOWriteRecordTag(ZKRecordTag::ButtonData, stream));
            // A record saved with a single card loses its card id and is stored under 0, so it
            // isn't tied to the number that the card had here.
            ZK_IO_TRY(ZKIOWriteUInt32(part != 0 ? 0 : data->cardId(), stream));
            ZK_IO_TRY(ZKIOWriteUInt8(static_cast<uint8_t>(data->hilite()), stream));
        }
        return ZKIOStatus::Normal;
    }

    // Newer files hold either all the stored icons or none, as HasIcons says. Files up to the
    // two-icon version always hold the normal icon, and HasIcons there tells only whether a
    // hilited icon follows.
    static ZKIOStatus loadIcons(ZKButton& button, ZKIOHandle& stream, uint32_t version)
    {
        if (version > kTwoIconsVersion) {
            if (!button.hasFlag(ZKButtonFlag::HasIcons))
                return ZKIOStatus::Normal;
            // The block may exist already, made by loadExtendedData for a hover icon. Replacing it
            // here would drop that icon.
            if (!button.m_icons)
                button.m_icons = std::make_unique<ZKButtonIcons>();
            for (ZKButtonIconSlot slot : kStoredIcons)
                ZK_IO_TRY(ZKIOReadUInt32(button.m_icons->ids[static_cast<size_t>(slot)], stream));
            return ZKIOStatus::Normal;
        }
        uint32_t icon = 0, hilited = 0;
        ZK_IO_TRY(ZKIOReadUInt32(icon, stream));
        if (button.hasFlag(ZKButtonFlag::HasIcons))
            ZK_IO_TRY(ZKIOReadUInt32(hilited, stream));
        bool hasIcons = icon != 0 || hilited != 0;
        // In an old file the flag spoke of the hilited icon alone, so it is set afresh from the
        // ids: a normal icon of 1004 with no hilited one turns it on, and two zeros turn it off.
        button.setFlag(ZKButtonFlag::HasIcons, hasIcons);
        if (hasIcons) {
            button.m_icons = std::make_unique<ZKButtonIcons>();
            button.m_icons->ids[static_cast<size_t>(ZKButtonIconSlot::Normal)] = icon;
            button.m_icons->ids[static_cast<size_t>(ZKButtonIconSlot::Hilited)] = hilited;
        }
        return ZKIOStatus::Normal;
    }

    // Reads the fields in the order saveFields writes them. The button's flags must be in place
    // first, since they decide which fields to expect. A failed read returns at once and leaves
    // the fields read so far in the button.
    static ZKIOStatus loadFields(ZKButton& button, ZKIOHandle& stream, uint32_t version)
    {
        ZK_IO_TRY(loadIcons(button, stream, version));
        if (button.hasFlag(ZKButtonFlag::HasLabel))
            ZK_IO_TRY(readString(button, button.m_label, stream, version));
        if (button.hasFlag(ZKButtonFlag::HasLabelWidth))
            ZK_IO_TRY(ZKIOReadUInt16(button.m_labelWidth, stream));
        if (!button.hasFlag(ZKButtonFlag::StandardMargins)) {
            ZKMargins& margins = button.m_margins;
            for (int16_t* margin : {&margins.left, &margins.right, &margins.top, &margins.bottom})
                ZK_IO_TRY(ZKIOReadInt16(*margin, stream));
            // The flag is worked out again from the values read, so margins that were stored but
            // equal the default ones count as standard from here on.
            button.setFlag(ZKButtonFlag::StandardMargins, margins == ZKMargins{});
        }
        ZKRef<ZKStringRef> menuName;
        ZK_IO_TRY(readString(button, menuName, stream, version));
        button.m_menuName = ZKNameFromString(menuName);
        if (button.hasFlag(ZKButtonFlag::HasMenuText))
            ZK_IO_TRY(readString(button, button.m_text, stream, version));
        uint8_t shared = 0, mode = 0;
        ZK_IO_TRY(ZKIOReadUInt8(shared, stream));
        button.m_family = shared >> kNibbleBits;
        button.m_menuMouseButton = shared & kNibbleMask;
        ZK_IO_TRY(ZKIOReadUInt8(mode, stream));
        button.m_menuMode = loadedMenuMode(mode);
        bool hasText = !ZKNameIsEmpty(button.menuName()) || button.hasFlag(ZKButtonFlag::HasMenuText);
        if (hasStoredMenuHistory(button.m_menuMode) && hasText)
            ZK_IO_TRY(ZKIOReadUInt16(button.m_menuHistory, stream));
        if (button.hasFlag(ZKButtonFlag::HasMenuLines))
            ZK_IO_TRY(ZKIOReadUInt16(button.m_menuLines, stream));
        ZK_IO_TRY(readString(button, button.m_acceleratorText, stream, version));
        ZK_IO_TRY(ZKIOReadUInt16(button.m_acceleratorKey, stream));
        if (button.m_acceleratorKey != 0 && button.m_acceleratorKey <= kZKKeyLastCharacter) {
            char key = static_cast<char>(button.m_acceleratorKey);
            if (ZKScopedLegacyTranslation::isActive())
                ZKConvertLatin1ToNative(&key, 1);
            // Going through an unsigned byte keeps the key within 8 bits. Where char is signed,
            // 0xE9 would otherwise widen to 0xFFE9 and no longer be the same character.
            button.m_acceleratorKey = static_cast<uint8_t>(key);
        }
        ZK_IO_TRY(ZKIOReadUInt8(button.m_acceleratorModifiers, stream));
        return ZKIOReadUInt8(button.m_mnemonic, stream);
    }

    // Adjusts a button from an old file to the present meaning of its rectangle and flags. It
    // needs the menu name and menu mode, so it runs after loadFields. The insets come first
    // because they test AutoArm as the file had it, and the menu step below may clear that flag.
    static void upgradeOldButton(ZKButton& button, uint32_t version)
    {
        if (version > kOldButtonsVersion)
            return;
        if (button.hasFlag(ZKButtonFlag::Default))
            button.m_rect = ZKRectangleInset(button.m_rect, kOldDefaultRing);
        else if (button.hasFlag(ZKObjectFlag::TraversalOn) && !button.hasFlag(ZKButtonFlag::AutoArm))
            button.m_rect = ZKRectangleInset(button.m_rect, gZKAppearance.focusBorderWidth);
        if (!ZKNameIsEmpty(button.menuName())) {
            // The style is a field of several bits, so the old style is cleared before the menu
            // bits go in; otherwise the two would mix.
            button.setFlag(ZKButtonFlag::StyleField, false);
            button.setFlag(ZKBits(static_cast<uint32_t>(ZKButtonKind::Menu)) | ZKObjectFlag::Opaque, true);
            if (button.m_menuMode != ZKMenuMode::Cascade)
                button.setFlag(ZKButtonFlag::AutoArm, false);
        }
        // This tests AutoArm after the menu step, so among buttons with a menu name only cascade
        // ones can still have it and gain TraversalOn here.
        if (button.hasFlag(ZKButtonFlag::AutoArm))
            button.setFlag(ZKBits(ZKObjectFlag::TraversalOn, ZKObjectFlag::Opaque), true);
    }

    // Reads hilite records until another kind of tag or the end of the file. The number of records
    // isn't stored, so the tag that ends the list is put back for whoever reads next. An end of
    // file inside a record is still passed on as a failure; only one in place of a tag is a normal
    // end.
    static ZKIOStatus loadCardHilites(ZKButton& button, ZKIOHandle& stream)
    {
        for (;;) {
            ZKRecordTag tag;
            ZKIOStatus status = ZKIOReadRecordTag(tag, stream);
            // A button may be the last thing in a file.
            if (status != ZKIOStatus::Normal)
                return status == ZKIOStatus::EndOfFile ? ZKIOStatus::Normal : status;
            if (tag != ZKRecordTag::ButtonData)
                return ZKIOUnreadRecordTag(stream);
            uint32_t cardId = 0;
            uint8_t hilite = 0;
            ZK_IO_TRY(ZKIOReadUInt32(cardId, stream));
            ZK_IO_TRY(ZKIOReadUInt8(hilite, stream));
            // Any value but the three kinds reads as checked, as a non-zero hilite always did.
            auto kind = hilite <= static_cast<uint8_t>(ZKHilite::Mixed) ? static_cast<ZKHilite>(hilite) : ZKHilite::On;
            button.m_cardHilites.push_back(std::make_unique<ZKButtonData>(cardId, kind));
        }
    }
};

ZKIOStatus ZKButton::save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version)
{
    // Flags first: everything written after this depends on them.
    ZKButtonRecord::prepareFlags(*this);
    // The hover icon and the icon gravity have no place among the ordinary fields, so a button
    // with either one asks for extended data whatever the caller passed.
    extended =
        ZKExtendedDataAlwaysIf(extended, iconGravity() != ZKIconGravity::None || iconId(ZKButtonIconSlot::Hover) != 0);
    ZK_IO_TRY(ZKIOWriteRecordTag(ZKRecordTag::Button, stream));
    ZK_IO_TRY(ZKControl::save(stream, part, extended, version));
    ZK_IO_TRY(ZKButtonRecord::saveFields(*this, stream, version));
    ZK_IO_TRY(saveCustomPropertySets(stream, version));
    return ZKButtonRecord::saveCardHilites(*this, stream, part);
}

// Writes the hover id, then one tagged section, then the base control's data. The hover id is
// written even when it is 0, because loadExtendedData takes the first four bytes as that id
// without any marker.
ZKIOStatus ZKButton::saveExtendedData(ZKObjectWriter& writer, uint32_t part, uint32_t version)
{
    ZK_IO_TRY(writer.writeUInt32(iconId(ZKButtonIconSlot::Hover)));
    if (iconGravity() != ZKIconGravity::None) {
        ZK_IO_TRY(writer.writeTag(kSectionIconGravity, kGravitySize));
        ZK_IO_TRY(writer.writeUInt32(static_cast<uint32_t>(iconGravity())));
    } else {
        // An empty section stands in when there is no gravity. The reader expects a tag before the
        // base control's data and would otherwise take the first bytes of that data for one.
        ZK_IO_TRY(writer.writeTag(0, 0));
    }
    return ZKControl::saveExtendedData(writer, part, version);
}

// Takes the button's part off the front and hands the rest to the base control with the length
// that remains. Of 40 bytes, 4 go to the hover id; with an 8-byte tag header and a 4-byte section,
// 24 would be left. Data too short for a hover id goes to the base control untouched.
ZKIOStatus ZKButton::loadExtendedData(ZKObjectReader& reader, uint32_t version, uint32_t length)
{
    if (length < sizeof(uint32_t))
        return ZKControl::loadExtendedData(reader, version, length);
    uint32_t hover = 0;
    ZK_IO_TRY(reader.readUInt32(hover));
    length -= sizeof(uint32_t);
    if (hover != 0) {
        m_icons = std::make_unique<ZKButtonIcons>();
        m_icons->ids[static_cast<size_t>(ZKButtonIconSlot::Hover)] = hover;
    }
    if (length == 0)
        return ZKControl::loadExtendedData(reader, version, 0);
    uint32_t tag, sectionLength, headerSize;
    ZK_IO_TRY(reader.readTag(tag, sectionLength, headerSize));
    // The sum is made in 64 bits, since a damaged section length of 0xFFFFFFFF plus the header
    // would wrap to a small number in 32. Passing this test also keeps the subtraction at the end
    // from going below zero.
    if (uint64_t(sectionLength) + headerSize > length)
        return ZKIOStatus::Error;
    reader.beginSection();
    if ((tag & kSectionIconGravity) != 0 && sectionLength >= kGravitySize) {
        uint32_t gravity = 0;
        ZK_IO_TRY(reader.readUInt32(gravity));
        setIconGravity(static_cast<ZKIconGravity>(gravity & kGravityMask));
    }
    // Moves past whatever is left of the section, so a longer section or one without a gravity bit
    // doesn't disturb the data after it.
    ZK_IO_TRY(reader.skipToSectionEnd(sectionLength));
    return ZKControl::loadExtendedData(reader, version, length - headerSize - sectionLength);
}

// Follows the order of ZKButton::save, less the button's tag, which the caller must have read
// already. The control's part comes first because it brings the flags that loadFields depends on.
ZKIOStatus ZKButton::load(ZKIOHandle& stream, uint32_t version)
{
    ZK_IO_TRY(ZKControl::load(stream, version));
    ZK_IO_TRY(ZKButtonRecord::loadFields(*this, stream, version));
    ZKButtonRecord::upgradeOldButton(*this, version);
    ZK_IO_TRY(loadCustomPropertySets(stream, version));
    return ZKButtonRecord::loadCardHilites(*this, stream);
}
