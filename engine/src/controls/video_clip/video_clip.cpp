// A video clip's data: importing a movie file, writing it to a temporary file to play, and its record in stack files.
#include "controls/video_clip/video_clip.h"

#include "controls/audio_clip/audio_clip.h"
#include "object/object_stream.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/record_tag.h"
#include "support/stack_io.h"
#include "system/io_handle.h"
#include "system/services.h"

#include <cmath>

namespace {

// The record keeps the scale as a fixed-point number.
constexpr double kStoredScaleUnit = 65535.0;

// Truncates toward zero, so a scale can come back slightly smaller: 1.5 becomes 98302.5, is stored
// as 98302 and loads as about 1.49999. A scale of 1 survives exactly. Clamping comes before the
// cast because converting an out-of-range double to an integer is undefined; the limit is reached
// near 32768.
int32_t storedScale(double scale)
{
    double value = std::trunc(scale * kStoredScaleUnit);
    return static_cast<int32_t>(std::clamp(value, double(INT32_MIN), double(INT32_MAX)));
}

} // namespace

bool ZKVideoClip::performDelete()
{
    // The clip leaves its stack's list before the base class deletes it. A clip without a stack
    // goes straight to the base.
    if (ZKStack* stack = getStack())
        stack->removeVideoClip(this);
    return ZKObject::performDelete();
}

void ZKVideoClip::paste()
{
    // Without a default stack, nothing is added.
    if (gZKStacks.defaultStack)
        gZKStacks.defaultStack->addVideoClip(this);
}

bool ZKVideoClip::importFile(ZKStringRef path, ZKIOHandle& stream)
{
    storeName(ZKClipNameForPath(path).get());
    // The bytes are read into a local buffer and moved into the clip only after a complete read.
    std::vector<uint8_t> bytes(stream.getFileSize());
    if (ZKIOReadBytes(bytes.data(), bytes.size(), stream) != ZKIOStatus::Normal)
        return false;
    m_data = std::move(bytes);
    return true;
}

bool ZKVideoClip::writeTempFile(ZKRef<ZKStringRef>& path) const
{
    return ZKWriteTempMovieFile(m_data, path) == ZKTempMovieWrite::Written;
}

ZKTempMovieWrite ZKWriteTempMovieFile(std::span<const uint8_t> bytes, ZKRef<ZKStringRef>& path)
{
    // Checked before a file is created, so an empty clip leaves nothing on disk.
    if (bytes.empty())
        return ZKTempMovieWrite::CouldNotWrite;
    ZKRef<ZKStringRef> made;
    ZKIOHandlePtr file = ZKServicesCreateTempFile(made.out());
    if (!file)
        return ZKTempMovieWrite::CouldNotOpen;
    bool written = file->write(bytes.data(), bytes.size());
    // The close comes first in the test so that it runs even after a failed write. Its own failure
    // counts too, as buffered bytes may not reach the disk until then.
    if (!file->close() || !written) {
        // The handle is released before the delete, because some platforms refuse to remove an
        // open file.
        file.reset();
        ZKServicesDeleteFile(made.get());
        return ZKTempMovieWrite::CouldNotWrite;
    }
    // The caller's path is assigned only on success.
    path = std::move(made);
    return ZKTempMovieWrite::Written;
}

// The record

ZKIOStatus ZKVideoClip::save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version)
{
    // load does not read this tag, so it must already be consumed when load is called.
    ZK_IO_TRY(ZKIOWriteRecordTag(ZKRecordTag::VideoClip, stream));
    ZK_IO_TRY(ZKObject::save(stream, part, extended, version));
    ZK_IO_TRY(ZKIOWriteUInt32(size(), stream));
    ZK_IO_TRY(ZKIOWriteBytes(m_data.data(), m_data.size(), stream));
    // The optional fields have no marker of their own in the record. Their presence is known from
    // the flags alone, so load has to test the same flags in the same order.
    if (hasFlag(ZKVideoClipFlag::FrameRateSet))
        ZK_IO_TRY(ZKIOWriteUInt16(m_frameRate, stream));
    if (hasFlag(ZKVideoClipFlag::ScaleSet))
        ZK_IO_TRY(ZKIOWriteUInt32(static_cast<uint32_t>(storedScale(m_scale)), stream));
    return saveCustomPropertySets(stream, version);
}

ZKIOStatus ZKVideoClip::load(ZKIOHandle& stream, uint32_t version)
{
    ZK_IO_TRY(ZKObject::load(stream, version));
    uint32_t count = 0;
    ZK_IO_TRY(ZKIOReadUInt32(count, stream));
    // A count larger than the stream can supply is refused before the buffer is sized from it.
    if (!ZKIOCanSupply(stream, count))
        return ZKIOStatus::Error;
    m_data.resize(count);
    ZK_IO_TRY(ZKIOReadBytes(m_data.data(), count, stream));
    if (hasFlag(ZKVideoClipFlag::FrameRateSet))
        ZK_IO_TRY(ZKIOReadUInt16(m_frameRate, stream));
    if (hasFlag(ZKVideoClipFlag::ScaleSet)) {
        int32_t scale = 0;
        ZK_IO_TRY(ZKIOReadInt32(scale, stream));
        m_scale = scale / kStoredScaleUnit;
    }
    return loadCustomPropertySets(stream, version);
}

ZKIOStatus ZKVideoClip::saveExtendedData(ZKObjectWriter& writer, uint32_t part, uint32_t version)
{
    return saveRemainder(writer, part, version);
}

ZKIOStatus ZKVideoClip::loadExtendedData(ZKObjectReader& reader, uint32_t version, uint32_t length)
{
    return loadRemainder(reader, version, length);
}
