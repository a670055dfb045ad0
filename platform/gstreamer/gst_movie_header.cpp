// The boxes of an MP4 or QuickTime movie that give its time scale and its tracks.
#include "platform/gstreamer/gst_movie_header.h"
#include "engine/src/support/byte_order_view.h"

#include <algorithm>
#include <array>
#include <limits>
#include <span>
#include <string_view>

namespace {

// A box starts with its size and its type; a size of 1 says that a 64-bit size follows the type, and a size of 0
// that the box runs to the end of its parent.
constexpr uint64_t kBoxHeader = 8;
constexpr uint64_t kLargeBoxHeader = 16;
constexpr size_t kBoxTypeOffset = 4;
constexpr size_t kBoxTypeLength = 4;
constexpr uint64_t kLargeSizeMark = 1;
constexpr uint64_t kToParentsEnd = 0;

// A version 0 movie header has 32-bit creation and modification times, a version 1 header 64-bit ones.
constexpr uint64_t kTimeScaleOffset0 = 12;
constexpr uint64_t kTimeScaleOffset1 = 20;
// Track headers put the id after the two times, then four reserved bytes, then the duration, which is as wide as the
// times.
constexpr uint64_t kIdOffset0 = 12;
constexpr uint64_t kIdOffset1 = 20;
constexpr uint64_t kDurationOffset0 = 20;
constexpr uint64_t kDurationOffset1 = 28;
// A handler has its version, flags and a reserved word before its type.
constexpr uint64_t kHandlerTypeOffset = 8;
constexpr size_t kMostTracks = 1024;

constexpr uint8_t kLongTimesVersion = 1;
constexpr size_t kShortField = sizeof(uint32_t);
constexpr size_t kLongField = sizeof(uint64_t);

} // namespace

uint32_t ZKGstMovieHeader::timeScale()
{
    uint64_t mvhd = 0;
    uint64_t mvhdEnd = 0;
    if (!findMovie() || !findBox(m_moov, m_moovEnd, "mvhd", mvhd, mvhdEnd))
        return kZKGstDefaultTimeScale;
    uint32_t scale = 0;
    if (!readField(mvhd, mvhdEnd, kTimeScaleOffset0, kTimeScaleOffset1, scale) || scale == 0)
        return kZKGstDefaultTimeScale;
    return scale;
}

std::vector<ZKPlatformTrack> ZKGstMovieHeader::tracks()
{
    std::vector<ZKPlatformTrack> found;
    if (!findMovie())
        return found;
    uint64_t trak = 0;
    uint64_t trakEnd = 0;
    for (uint64_t at = m_moov; found.size() < kMostTracks && findBox(at, m_moovEnd, "trak", trak, trakEnd);
         at = trakEnd) {
        ZKPlatformTrack track;
        uint64_t tkhd = 0, tkhdEnd = 0, mdia = 0, mdiaEnd = 0, hdlr = 0, hdlrEnd = 0;
        if (!findBox(trak, trakEnd, "tkhd", tkhd, tkhdEnd) ||
            !readField(tkhd, tkhdEnd, kIdOffset0, kIdOffset1, track.id) || !readDuration(tkhd, tkhdEnd, track.duration))
            continue;
        std::array<uint8_t, kBoxTypeLength> type;
        if (findBox(trak, trakEnd, "mdia", mdia, mdiaEnd) && findBox(mdia, mdiaEnd, "hdlr", hdlr, hdlrEnd) &&
            hdlr + kHandlerTypeOffset + type.size() <= hdlrEnd &&
            readAt(hdlr + kHandlerTypeOffset, type.data(), type.size()))
            track.mediaType.assign(reinterpret_cast<const char*>(type.data()), type.size());
        found.push_back(std::move(track));
    }
    return found;
}

bool ZKGstMovieHeader::findMovie()
{
    if (m_moovEnd != 0)
        return true;
    uint64_t end = 0;
    return m_file && fileSize(end) && findBox(0, end, "moov", m_moov, m_moovEnd);
}

// A 32-bit field of a full box, at the offset for its version; false when the box is too short for it.
bool ZKGstMovieHeader::readField(uint64_t box, uint64_t boxEnd, uint64_t offset0, uint64_t offset1, uint32_t& value)
{
    uint64_t wide = 0;
    if (!readField(box, boxEnd, {offset0, kShortField}, {offset1, kShortField}, wide))
        return false;
    value = uint32_t(wide);
    return true;
}

// A track's duration is 64 bits wide in a version 1 header, but every time a track reports is 32 bits: a longer one
// stays at the largest that fits, rather than wrapping to a short time.
bool ZKGstMovieHeader::readDuration(uint64_t box, uint64_t boxEnd, uint32_t& value)
{
    uint64_t wide = 0;
    if (!readField(box, boxEnd, {kDurationOffset0, kShortField}, {kDurationOffset1, kLongField}, wide))
        return false;
    value = uint32_t(std::min<uint64_t>(wide, std::numeric_limits<uint32_t>::max()));
    return true;
}

bool ZKGstMovieHeader::readField(uint64_t box, uint64_t boxEnd, Place inVersion0, Place inVersion1, uint64_t& value)
{
    uint8_t version = 0;
    if (box >= boxEnd || !readAt(box, &version, 1))
        return false;
    const Place place = version == kLongTimesVersion ? inVersion1 : inVersion0;
    const uint64_t at = box + place.offset;
    std::array<uint8_t, kLongField> bytes;
    if (at + place.width > boxEnd || !readAt(at, bytes.data(), place.width))
        return false;
    ZKBigEndianView fields{std::span<const uint8_t>(bytes.data(), place.width)};
    value = fields.u32(0);
    if (place.width == kLongField)
        value = value << 32 | fields.u32(kShortField);
    return true;
}

bool ZKGstMovieHeader::fileSize(uint64_t& size)
{
    m_file.seekg(0, std::ios::end);
    const std::streamoff end = m_file.tellg();
    if (end < 0)
        return false;
    size = uint64_t(end);
    return true;
}

bool ZKGstMovieHeader::readAt(uint64_t offset, uint8_t* bytes, size_t count)
{
    m_file.clear();
    m_file.seekg(std::streamoff(offset));
    m_file.read(reinterpret_cast<char*>(bytes), std::streamsize(count));
    return size_t(m_file.gcount()) == count;
}

// The payload of the first box of that type among the boxes from `start` to `end`.
bool ZKGstMovieHeader::findBox(uint64_t start, uint64_t end, const char* type, uint64_t& payload, uint64_t& payloadEnd)
{
    for (uint64_t at = start; at + kBoxHeader <= end;) {
        std::array<uint8_t, kLargeBoxHeader> header;
        ZKBigEndianView fields{std::span<const uint8_t>(header)};
        if (!readAt(at, header.data(), kBoxHeader))
            return false;
        uint64_t size = fields.u32(0);
        uint64_t headerSize = kBoxHeader;
        if (size == kLargeSizeMark) {
            if (at + kLargeBoxHeader > end || !readAt(at, header.data(), kLargeBoxHeader))
                return false;
            size = uint64_t(fields.u32(kBoxHeader)) << 32 | fields.u32(kBoxHeader + sizeof(uint32_t));
            headerSize = kLargeBoxHeader;
        } else if (size == kToParentsEnd) {
            size = end - at;
        }
        if (size < headerSize || size > end - at)
            return false;
        if (fields.bytes(kBoxTypeOffset, kBoxTypeLength) == std::string_view(type, kBoxTypeLength)) {
            payload = at + headerSize;
            payloadEnd = at + size;
            return true;
        }
        at += size;
    }
    return false;
}
