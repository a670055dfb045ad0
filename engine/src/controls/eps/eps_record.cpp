// The EPS control's record in stack files: the object's record, the PostScript text, the prolog, the scales, the
// box, the preview image when it is kept, the pages, and the custom property sets.
#include "controls/eps/eps.h"

#include "controls/image/image.h"
#include "foundation/string.h"
#include "object/object_stream.h"
#include "support/record_tag.h"
#include "support/stack_io.h"

#include <cmath>
#include <limits>

namespace {

// Scales are stored as fixed values of this many steps to one.
constexpr double kScaleUnit = 65535;

uint32_t storedScale(double scale)
{
    // Limiting to this range on both sides keeps the conversion to int32_t defined; a scale that
    // is not finite is stored as 0.
    constexpr double kLargest = std::numeric_limits<int32_t>::max();
    // Truncation loses a little: 0.5 becomes 32767, which reads back as about 0.49999.
    double fixed = std::isfinite(scale) ? std::trunc(scale * kScaleUnit) : 0;
    return uint32_t(int32_t(std::clamp(fixed, -kLargest, kLargest)));
}

ZKIOStatus readScale(double& scale, ZKIOHandle& stream)
{
    int32_t fixed;
    // Read as signed, so a negative scale survives the unsigned form in which it was written.
    ZK_IO_TRY(ZKIOReadInt32(fixed, stream));
    scale = fixed / kScaleUnit;
    return ZKIOStatus::Normal;
}

} // namespace

ZKIOStatus ZKEPS::save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version)
{
    ZKTextForm form = ZKTextFormOfVersion(version);
    ZK_IO_TRY(ZKIOWriteRecordTag(ZKRecordTag::EPS, stream));
    // A control that says it keeps a preview but has none would write a record that no reader can end, so the
    // record says that it keeps none.
    bool retained = hasFlag(ZKEPSFlag::RetainImage);
    // The flag is changed only while the base class writes its part of the record.
    if (!m_preview)
        setFlag(ZKEPSFlag::RetainImage, false);
    // The status is held back until the flag is restored, so a failed write does not leave the
    // control changed.
    ZKIOStatus status = ZKControl::save(stream, part, extended, version);
    setFlag(ZKEPSFlag::RetainImage, retained);
    ZK_IO_TRY(status);
    ZK_IO_TRY(ZKIOWriteUInt32(uint32_t(m_postScript.size()), stream));
    ZK_IO_TRY(ZKIOWriteBytes(m_postScript.data(), m_postScript.size(), stream));
    // The string is written even without a prolog, because load expects one at this place.
    ZK_IO_TRY(ZKIOWriteString(m_prolog ? m_prolog.get() : kZKEmptyString, stream, form));
    ZK_IO_TRY(ZKIOWriteUInt32(storedScale(m_xScale), stream));
    // The second scale is present only with this flag, and load tests the same flag to know
    // whether to read it.
    if (hasFlag(ZKEPSFlag::ScaleIndependently))
        ZK_IO_TRY(ZKIOWriteUInt32(storedScale(m_yScale), stream));
    ZK_IO_TRY(ZKIOWriteInt16(m_angle, stream));
    ZK_IO_TRY(ZKIOWriteInt16(m_box.x, stream));
    ZK_IO_TRY(ZKIOWriteInt16(m_box.y, stream));
    ZK_IO_TRY(ZKIOWriteUInt16(m_box.width, stream));
    ZK_IO_TRY(ZKIOWriteUInt16(m_box.height, stream));
    // Uses the saved value of the flag, and agrees with the flag as written: both are off when
    // there is no preview.
    if (retained && m_preview)
        ZK_IO_TRY(m_preview->save(stream, part, extended, version));
    ZK_IO_TRY(ZKIOWriteUInt16(m_currentPage, stream));
    // The count fits in 16 bits because findPages stops at 65535 and loadPages reads a 16-bit
    // count.
    ZK_IO_TRY(ZKIOWriteUInt16(uint16_t(m_pageOffsets.size()), stream));
    for (uint32_t offset : m_pageOffsets)
        ZK_IO_TRY(ZKIOWriteUInt32(offset, stream));
    return saveCustomPropertySets(stream, version);
}

ZKIOStatus ZKEPS::load(ZKIOHandle& stream, uint32_t version)
{
    ZKTextForm form = ZKTextFormOfVersion(version);
    // Has to come first, because the flags it restores decide which of the later fields are
    // present.
    ZK_IO_TRY(ZKControl::load(stream, version));
    uint32_t length;
    ZK_IO_TRY(ZKIOReadUInt32(length, stream));
    // Checked before the allocation, so a damaged length is refused instead of reserving up to 4
    // GB.
    if (!ZKIOCanSupply(stream, length))
        return ZKIOStatus::Error;
    std::string text(length, '\0');
    ZK_IO_TRY(ZKIOReadBytes(text.data(), length, stream));
    // The text ends at its first zero byte, as it did when it was imported.
    text.resize(std::min(text.size(), text.find('\0')));
    m_postScript = std::move(text);
    ZK_IO_TRY(ZKIOReadString(m_prolog.out(), stream, form));
    ZK_IO_TRY(readScale(m_xScale, stream));
    // With a single stored scale both directions share it; otherwise the next read replaces this
    // value.
    m_yScale = m_xScale;
    if (hasFlag(ZKEPSFlag::ScaleIndependently))
        ZK_IO_TRY(readScale(m_yScale, stream));
    ZK_IO_TRY(ZKIOReadInt16(m_angle, stream));
    ZK_IO_TRY(ZKIOReadInt16(m_box.x, stream));
    ZK_IO_TRY(ZKIOReadInt16(m_box.y, stream));
    ZK_IO_TRY(ZKIOReadUInt16(m_box.width, stream));
    ZK_IO_TRY(ZKIOReadUInt16(m_box.height, stream));
    if (hasFlag(ZKEPSFlag::RetainImage))
        ZK_IO_TRY(loadPreview(stream, version));
    if (version >= kZKFileVersionFontTable)
        ZK_IO_TRY(loadPages(stream));
    return loadCustomPropertySets(stream, version);
}

ZKIOStatus ZKEPS::loadPreview(ZKIOHandle& stream, uint32_t version)
{
    ZKRecordTag tag;
    // The image's record begins with its own tag, which ZKImage::load is not asked to read, so it
    // is consumed and checked here.
    ZK_IO_TRY(ZKIOReadRecordTag(tag, stream));
    if (tag != ZKRecordTag::Image)
        return ZKIOStatus::Error;
    auto preview = std::make_unique<ZKImage>();
    // The owner is set before loading, so the image already belongs to the control while its
    // record is read.
    preview->setOwner(this);
    ZK_IO_TRY(preview->load(stream, version));
    // Assigned only after a complete load; on failure the unfinished image is destroyed and the
    // previous preview stays.
    m_preview = std::move(preview);
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKEPS::loadPages(ZKIOHandle& stream)
{
    uint16_t count;
    ZK_IO_TRY(ZKIOReadUInt16(m_currentPage, stream));
    ZK_IO_TRY(ZKIOReadUInt16(count, stream));
    // The product is formed in 64 bits: at most 65535 * 4 = 262140 bytes have to be available
    // before the vector is allocated.
    if (!ZKIOCanSupply(stream, uint64_t(count) * sizeof(uint32_t)))
        return ZKIOStatus::Error;
    std::vector<uint32_t> offsets(count);
    for (uint32_t& offset : offsets)
        ZK_IO_TRY(ZKIOReadUInt32(offset, stream));
    // The offsets are replaced only once all have been read, whereas m_currentPage has already
    // changed by then.
    m_pageOffsets = std::move(offsets);
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKEPS::saveExtendedData(ZKObjectWriter& writer, uint32_t part, uint32_t version)
{
    // The control adds no extended data of its own in either direction and passes on the writer or
    // reader as it came.
    return saveRemainder(writer, part, version);
}

ZKIOStatus ZKEPS::loadExtendedData(ZKObjectReader& reader, uint32_t version, uint32_t length)
{
    return loadRemainder(reader, version, length);
}
