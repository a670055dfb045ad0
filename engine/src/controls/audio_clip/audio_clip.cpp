// An audio clip's samples and settings: importing a sound file into it, copying it, and its record in stack files.
#include "controls/audio_clip/audio_clip.h"

#include "foundation/string.h"
#include "object/object_stream.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/record_tag.h"
#include "support/stack_io.h"
#include "support/text_bridge.h"
#include "system/io_handle.h"

#include <algorithm>

namespace {

// The record keeps the rate in 16 bits; a faster rate is kept whole in the clip's extended data as well.
constexpr uint32_t kSectionFullRate = 1;
constexpr uint32_t kFullRateLength = 4;

// Caps the rate and does not wrap it: 44100 stays as it is, 96000 becomes 65535, the value that
// tells load() to look at the full rate.
uint16_t recordedRate(uint32_t rate)
{
    return static_cast<uint16_t>(std::min<uint32_t>(rate, UINT16_MAX));
}

} // namespace

// For "/a/b.wav" the last slash is at 2 and the length is 8, so 5 characters from 3 are taken:
// "b.wav". A path without a slash is the name itself, and one that ends in a slash gives an empty
// name.
ZKRef<ZKNameRef> ZKClipNameForPath(ZKStringRef path)
{
    uint32_t slash = 0;
    uint32_t length = ZKStringGetLength(path);
    if (!ZKStringLastIndexOfChar(path, '/', length, kZKStringOptionCompareExact, slash))
        return ZKNameFromString(path);
    ZKRef<ZKStringRef> leaf;
    if (!ZKStringCopySubstring(path, ZKRangeMake(slash + 1, length - slash - 1), leaf.out()))
        return ZKNameFromString(path);
    return ZKNameFromString(leaf.get());
}

uint16_t ZKAudioClipGetSystemLoudness()
{
    // Adding 0.5 rounds to the nearest. A loudness of 29 is held as 0.29, and 0.29 * 100 falls
    // just under 29, which the cast alone would cut to 28.
    return static_cast<uint16_t>(gZKAudioClips.systemVolume * kZKFullLoudness + 0.5);
}

void ZKAudioClipSetSystemLoudness(uint16_t loudness)
{
    gZKAudioClips.systemVolume = std::min(loudness, kZKFullLoudness) / double(kZKFullLoudness);
}

ZKAudioClip::ZKAudioClip(const ZKAudioClip& other)
    : ZKObject(other), m_samples(other.m_samples), m_format(other.m_format), m_playLoudness(other.m_playLoudness)
{}

ZKAudioClip::~ZKAudioClip()
{
    // Without this the global would point at a destroyed clip. stopSound() drops the sound only
    // while this clip is the playing one, so the pointer is cleared after it. No playStopped is
    // sent on this path.
    if (gZKAudioClips.playing == this) {
        stopSound();
        gZKAudioClips.playing = nullptr;
    }
}

void ZKAudioClip::setPlayLoudness(int32_t loudness)
{
    // Clamped before it is narrowed, so -5 becomes 0 and does not wrap to a large unsigned value.
    m_playLoudness = static_cast<uint16_t>(std::clamp<int32_t>(loudness, 0, kZKFullLoudness));
    setFlag(ZKAudioClipFlag::LoudnessSet, m_playLoudness != kZKFullLoudness);
}

ZKPlayDestination ZKAudioClip::playDestination() const
{
    return hasFlag(ZKAudioClipFlag::ExternalDestination) ? ZKPlayDestination::External : ZKPlayDestination::Internal;
}

void ZKAudioClip::setPlayDestination(ZKPlayDestination destination)
{
    setFlag(ZKAudioClipFlag::ExternalDestination, destination == ZKPlayDestination::External);
}

bool ZKAudioClip::performDelete()
{
    // The clip leaves its stack's list before the base class deletes it.
    if (ZKStack* stack = getStack())
        stack->removeAudioClip(this);
    return ZKObject::performDelete();
}

void ZKAudioClip::paste()
{
    if (gZKStacks.defaultStack)
        gZKStacks.defaultStack->addAudioClip(this);
}

// Import

bool ZKAudioClip::importSound(ZKStringRef path, ZKIOHandle& stream)
{
    std::vector<uint8_t> bytes(stream.getFileSize());
    if (bytes.empty() || ZKIOReadBytes(bytes.data(), bytes.size(), stream) != ZKIOStatus::Normal)
        return false;
    // Works on a copy of the format, so a damaged file leaves the clip's own untouched.
    ZKSoundFileContents contents{.format = m_format};
    if (ZKSoundFileRead(bytes, contents) == ZKSoundFileResult::Damaged)
        return false;
    // The tail is cut before the head, because erasing the head would shift the offsets. With 100
    // bytes, offset 44 and length 50, bytes 94 to 99 go first, then the first 44, leaving 50.
    bytes.erase(bytes.begin() + ptrdiff_t(contents.offset + contents.length), bytes.end());
    bytes.erase(bytes.begin(), bytes.begin() + ptrdiff_t(contents.offset));
    m_samples = std::move(bytes);
    m_format = contents.format;

    storeName(ZKClipNameForPath(path).get());
    return true;
}

std::vector<uint8_t> ZKAudioClip::makeSoundData()
{
    ZKSoundSamplesToBigEndian(m_format, m_samples);
    return ZKSoundFileMakeSnd(m_format, m_samples);
}

// The record

ZKIOStatus ZKAudioClip::save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version)
{
    // load() reads the fields in this same order, so a change here needs its match there. The tag
    // is the exception: load() does not read it.
    ZK_IO_TRY(ZKIOWriteRecordTag(ZKRecordTag::AudioClip, stream));
    ZK_IO_TRY(ZKObject::save(stream, part, ZKExtendedDataAlwaysIf(extended, m_format.rate > UINT16_MAX), version));
    ZK_IO_TRY(ZKIOWriteUInt32(size(), stream));
    ZK_IO_TRY(ZKIOWriteBytes(m_samples.data(), m_samples.size(), stream));
    for (uint16_t value :
         {uint16_t(m_format.encoding), m_format.channels, m_format.sampleSize, recordedRate(m_format.rate)})
        ZK_IO_TRY(ZKIOWriteUInt16(value, stream));
    if (hasFlag(ZKAudioClipFlag::LoudnessSet))
        ZK_IO_TRY(ZKIOWriteUInt16(m_playLoudness, stream));
    return saveCustomPropertySets(stream, version);
}

ZKIOStatus ZKAudioClip::load(ZKIOHandle& stream, uint32_t version)
{
    // Cleared so that a rate above 65535 after the base class has loaded can only have come from
    // this record's extended data, not from what the clip held before.
    m_format.rate = 0;
    ZK_IO_TRY(ZKObject::load(stream, version));
    uint32_t fullRate = m_format.rate;
    uint32_t count = 0;
    ZK_IO_TRY(ZKIOReadUInt32(count, stream));
    // The count is checked against what the stream can supply before memory is taken for it.
    if (!ZKIOCanSupply(stream, count))
        return ZKIOStatus::Error;
    m_samples.resize(count);
    ZK_IO_TRY(ZKIOReadBytes(m_samples.data(), count, stream));
    uint16_t encoding = 0, rate = 0;
    ZK_IO_TRY(ZKIOReadUInt16(encoding, stream));
    ZK_IO_TRY(ZKIOReadUInt16(m_format.channels, stream));
    ZK_IO_TRY(ZKIOReadUInt16(m_format.sampleSize, stream));
    ZK_IO_TRY(ZKIOReadUInt16(rate, stream));
    m_format.encoding = ZKSoundEncoding(encoding);
    // The whole rate stands in the extended data only while the record's own is the most that it holds.
    m_format.rate = fullRate > UINT16_MAX && rate == UINT16_MAX ? fullRate : rate;
    // The loudness is in the record only when the flag is set, just as save() writes it; reading
    // it otherwise would take the bytes that follow.
    if (hasFlag(ZKAudioClipFlag::LoudnessSet))
        ZK_IO_TRY(ZKIOReadUInt16(m_playLoudness, stream));
    m_playLoudness = std::min(m_playLoudness, kZKFullLoudness);
    return loadCustomPropertySets(stream, version);
}

ZKIOStatus ZKAudioClip::saveExtendedData(ZKObjectWriter& writer, uint32_t part, uint32_t version)
{
    if (m_format.rate <= UINT16_MAX)
        return saveRemainder(writer, part, version);
    ZK_IO_TRY(writer.writeTag(kSectionFullRate, kFullRateLength));
    ZK_IO_TRY(writer.writeUInt32(m_format.rate));
    return ZKObject::saveExtendedData(writer, part, version);
}

ZKIOStatus ZKAudioClip::loadExtendedData(ZKObjectReader& reader, uint32_t version, uint32_t length)
{
    if (length == 0)
        return ZKIOStatus::Normal;
    uint32_t tag, sectionLength, headerSize;
    ZK_IO_TRY(reader.readTag(tag, sectionLength, headerSize));
    // Added in 64 bits: a section length of 0xFFFFFFFF with a header of 4 would wrap to 3 in 32
    // bits and pass. The check also keeps the subtraction at the end from going below zero.
    if (uint64_t(sectionLength) + headerSize > length)
        return ZKIOStatus::Error;
    // A section longer than the rate is accepted: of 10 bytes, 4 are read as the rate and 6 are
    // skipped. A section with another tag is skipped whole.
    uint32_t skipped = sectionLength;
    if ((tag & kSectionFullRate) && sectionLength >= kFullRateLength) {
        ZK_IO_TRY(reader.readUInt32(m_format.rate));
        skipped -= kFullRateLength;
    }
    ZK_IO_TRY(reader.readBytes(nullptr, skipped));
    return ZKObject::loadExtendedData(reader, version, length - headerSize - sectionLength);
}
