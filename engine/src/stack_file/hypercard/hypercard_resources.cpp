// The reader of a HyperCard stack file: the icons, cursors and sounds of the resource fork.
#include "stack_file/hypercard/hypercard_stack.h"
#include "support/byte_order_view.h"

#include <cmath>
#include <cstdio>

namespace {

// The fork's header, and its map.
constexpr size_t kDataOffset = 0;
constexpr size_t kDataLength = 8;
constexpr size_t kNameListOffset = 26;
constexpr size_t kTypeCountOffset = 28;
constexpr size_t kTypeList = 30;
constexpr size_t kTypeEntrySize = 8;
constexpr size_t kTypeCount = 4;
// A reference holds the id in bytes 0 and 1, the name's offset in 2 and 3, one byte that is not
// read here, then a three-byte data offset from 5.
constexpr size_t kReferenceSize = 12;
constexpr size_t kReferenceName = 2;
constexpr size_t kReferenceData = 5;
constexpr uint16_t kNoName = 0xFFFF;
constexpr size_t kDataLengthWord = 4;

// Icons are 32 pixels square and cursors 16, laid out in rows of this width.
constexpr int16_t kIconSide = 32;
constexpr int16_t kCursorSide = 16;
constexpr int16_t kLayoutWidth = 512;
constexpr size_t kIconBytes = 128;
constexpr size_t kCursorRowBytes = 2;
constexpr size_t kCursorImageBytes = 32;
constexpr size_t kCursorHotSpot = 64;

// A sound: format 1 keeps its header at a fixed place, others say where it is.
constexpr uint16_t kFirstSoundFormat = 1;
constexpr size_t kFormatOneHeader = 16;
constexpr size_t kOtherFormatHeader = 10;
constexpr size_t kSampleCount = 4;
constexpr size_t kSampleRate = 8;
constexpr size_t kEncoding = 20;
constexpr size_t kBaseNote = 21;
constexpr size_t kSamples = 22;
// For format 1 the fields are where a header at 20 has them.
constexpr size_t kFormatOneFields = 20;
constexpr int kMiddleC = 60;
constexpr double kSemitone = 1.05946309434;
constexpr int kSampleOffset = 128;

// Lays pictures out from left to right in rows 512 pixels wide. With a step of 32 the sixteenth
// icon sits at x 480; the next step reaches 512, so the seventeenth starts at x 0, 32 pixels
// lower. Both picture sides divide 512 evenly, so none crosses the edge.
void advance(ZKPoint& position, int16_t step)
{
    position.x = int16_t(position.x + step);
    if (position.x >= kLayoutWidth) {
        position.x = 0;
        position.y = int16_t(position.y + step);
    }
}

ZKHyperCardBitmap makeIcon(uint32_t id, std::string name, ZKPoint& position, std::string_view data)
{
    ZKHyperCardBitmap icon;
    icon.id = id;
    icon.name = std::move(name);
    icon.rect = {position.x, position.y, kIconSide, kIconSide};
    // There is no length check here: the caller must have made sure of 128 bytes. A row of 32
    // pixels is already one whole word, so icons need no widening.
    icon.image.assign(data.begin(), data.begin() + ptrdiff_t(kIconBytes));
    advance(position, kIconSide);
    return icon;
}

// Rows of two bytes, widened to whole words.
std::vector<uint8_t> widenCursorRows(std::string_view rows)
{
    // A row of 16 pixels takes 4 bytes, so the result has 64, zeroed by the vector. The two bytes
    // from the file go to the front of the row, where the leftmost pixels belong.
    std::vector<uint8_t> widened(ZKHyperCardRowBytes(kCursorSide) * kCursorSide);
    for (size_t row = 0; row < size_t(kCursorSide); ++row) {
        widened[row * ZKHyperCardRowBytes(kCursorSide)] = uint8_t(rows[row * kCursorRowBytes]);
        widened[row * ZKHyperCardRowBytes(kCursorSide) + 1] = uint8_t(rows[row * kCursorRowBytes + 1]);
    }
    return widened;
}

ZKHyperCardBitmap makeCursor(uint32_t id, std::string name, ZKPoint& position, ZKBigEndianView& view)
{
    ZKHyperCardBitmap cursor;
    cursor.id = id;
    cursor.name = std::move(name);
    cursor.rect = cursor.maskRect = {position.x, position.y, kCursorSide, kCursorSide};
    cursor.image = widenCursorRows(view.bytes(0, kCursorImageBytes));
    cursor.mask = widenCursorRows(view.bytes(kCursorImageBytes, kCursorImageBytes));
    // The vertical coordinate comes first in the resource, at 64, and the horizontal one at 66,
    // hence the swapped reads.
    cursor.hotSpot = {view.s16(kCursorHotSpot + 2), view.s16(kCursorHotSpot)};
    advance(position, kCursorSide);
    return cursor;
}

// Null for a sound of an encoded format, and for one that its resource cuts short.
std::optional<ZKHyperCardSound> makeSound(uint32_t id, std::string name, ZKBigEndianView& view)
{
    bool fixed = view.u16(0) == kFirstSoundFormat;
    size_t header = view.u32(fixed ? kFormatOneHeader : kOtherFormatHeader);
    // In format 1 the offset read from byte 16 still places the samples, while the other fields
    // come from fixed places counted from byte 20. Otherwise the offset at byte 10 places both.
    size_t fields = fixed ? kFormatOneFields : header;
    if (view.u8(fields + kEncoding) != 0)
        return std::nullopt;
    uint32_t rate = view.u16(fields + kSampleRate);
    int baseNote = view.u8(fields + kBaseNote);
    uint32_t count = view.u32(fields + kSampleCount);
    std::string_view samples = view.bytes(header + kSamples, count);
    if (view.failed())
        return std::nullopt;
    ZKHyperCardSound sound;
    sound.id = id;
    sound.name = std::move(name);
    // The rate is divided by one semitone ratio for each note that the base note lies above 60. A
    // base note of 72 gives about half the stored rate, and 48 about twice. The clamp matters for
    // low notes: 40000 at 48 would come to about 80000, too much for 16 bits.
    double scaled = std::trunc(rate / std::pow(kSemitone, baseNote - kMiddleC));
    sound.rate = uint16_t(std::clamp(scaled, 0.0, double(UINT16_MAX)));
    sound.samples.reserve(samples.size());
    // Unsigned samples become signed: 0 gives -128, 128 gives 0 and 255 gives 127. The cast comes
    // first because plain char may be signed.
    for (char sample : samples)
        sound.samples.push_back(int8_t(static_cast<unsigned char>(sample) - kSampleOffset));
    return sound;
}

} // namespace

// Walks the type list and, beside it, one running reference position: the reference lists are
// taken to follow the type list in its order and without gaps. Damage is logged and does not make
// the reading of the stack fail.
void ZKHyperCardStack::readResourceFork(std::string_view fork)
{
    m_nextIcon = m_nextCursor = {};
    ZKBigEndianView header(fork);
    uint64_t dataArea = header.u32(kDataOffset);
    // The sum is 64 bits wide because two 32-bit numbers from the file can exceed 32 bits. The map
    // is taken to start where the data area ends.
    uint64_t map = dataArea + header.u32(kDataLength);
    if (header.failed() || map > fork.size()) {
        addLog("Error: the resource fork is damaged");
        return;
    }
    ZKBigEndianView view(fork.substr(size_t(map)));
    size_t names = view.u16(kNameListOffset);
    // Counts are stored less one, here and for the references of a type, so a stored 0 means one.
    uint32_t typeCount = uint32_t(view.u16(kTypeCountOffset)) + 1;
    size_t reference = kTypeList + size_t(typeCount) * kTypeEntrySize;
    bool damaged = false;
    for (uint32_t type = 0; type < typeCount && !view.failed(); ++type) {
        size_t entry = kTypeList + size_t(type) * kTypeEntrySize;
        std::string_view typeName = view.bytes(entry, kTypeCount);
        uint32_t count = uint32_t(view.u16(entry + kTypeCount)) + 1;
        for (uint32_t index = 0; index < count && !view.failed(); ++index, reference += kReferenceSize) {
            uint32_t id = view.u16(reference);
            uint16_t nameOffset = view.u16(reference + kReferenceName);
            uint64_t data = dataArea + view.u24(reference + kReferenceData);
            std::string name;
            if (nameOffset != kNoName) {
                size_t at = names + nameOffset;
                name = view.bytes(at + 1, view.u8(at));
            }
            // substr throws when it starts past the end, so a wild offset is cut to the fork's
            // end, where reading the length fails.
            ZKBigEndianView lengthView(fork.substr(std::min<uint64_t>(data, fork.size())));
            // Once this read has succeeded, data + 4 lies within the fork, so the subtraction in
            // the test below cannot wrap.
            uint32_t length = lengthView.u32(0);
            // A resource that runs past the fork is left out; the references after it are read as they stand.
            if (view.failed() || lengthView.failed() || length > fork.size() - data - kDataLengthWord) {
                damaged = true;
                continue;
            }
            readResource(typeName, id, std::move(name), fork.substr(size_t(data) + kDataLengthWord, length));
        }
    }
    if (view.failed() || damaged)
        addLog("Error: the resource fork is damaged");
}

void ZKHyperCardStack::readResource(std::string_view type, uint32_t id, std::string name, std::string_view data)
{
    ZKBigEndianView view(data);
    // This comes before the type is looked at, so the ids of resources that are not converted
    // count too.
    raiseIdCounter(id);
    if (type == "ICON" && view.has(0, kIconBytes)) {
        m_icons.push_back(makeIcon(id, std::move(name), m_nextIcon, data));
        return;
    }
    if (type == "CURS" && view.has(0, kCursorHotSpot + 4)) {
        m_cursors.push_back(makeCursor(id, std::move(name), m_nextCursor, view));
        return;
    }
    if (type == "snd ") {
        if (std::optional<ZKHyperCardSound> sound = makeSound(id, std::move(name), view))
            m_sounds.push_back(std::move(*sound));
        return;
    }
    // A name can have 255 bytes; snprintf cuts the line to fit.
    char line[128];
    std::snprintf(line, sizeof line, "Not converting %4.4s id %5d \"%s\"", std::string(type).c_str(), int(id),
                  name.c_str());
    addLog(line);
}
