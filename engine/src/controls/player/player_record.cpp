// The player's record in stack files.
#include "controls/player/player.h"

#include "foundation/string.h"
#include "object/object_stream.h"
#include "support/record_tag.h"
#include "support/stack_io.h"

#include <algorithm>
#include <cmath>

namespace {

// The rate is kept as a fraction of the fastest rate that the record holds.
constexpr double kFastestStoredRate = 10;
// The largest int32_t, so a rate of 10 becomes 2147483647 and a rate of -10 its negative, and both
// fit the signed 32-bit field.
constexpr double kStoredRateUnit = 2147483647;

int32_t storedRate(double rate)
{
    // A rate beyond the fastest would wrap; it is kept at the fastest instead.
    double clamped = std::isnan(rate) ? 0 : std::clamp(rate, -kFastestStoredRate, kFastestStoredRate);
    // Truncation goes toward zero, so forward and backward rates of equal size store equal
    // magnitudes. A rate of 1 gives 214748364.7 and is stored as 214748364.
    return static_cast<int32_t>(std::trunc(clamped / kFastestStoredRate * kStoredRateUnit));
}

} // namespace

ZKIOStatus ZKPlayer::save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version)
{
    ZKTextForm form = ZKTextFormOfVersion(version);
    ZK_IO_TRY(ZKIOWriteRecordTag(ZKRecordTag::Player, stream));
    ZK_IO_TRY(ZKControl::save(stream, part, extended, version));
    ZK_IO_TRY(ZKIOWriteString(m_fileName ? m_fileName.get() : kZKEmptyString, stream, form));
    ZK_IO_TRY(ZKIOWriteUInt32(m_startTime, stream));
    ZK_IO_TRY(ZKIOWriteUInt32(m_endTime, stream));
    // The sign travels in the bit pattern: the cast keeps all 32 bits, and load reads the same
    // field as a signed number.
    ZK_IO_TRY(ZKIOWriteUInt32(static_cast<uint32_t>(storedRate(m_playRate)), stream));
    ZK_IO_TRY(ZKIOWriteString(m_callbacks ? m_callbacks.get() : kZKEmptyString, stream, form));
    return saveCustomPropertySets(stream, version);
}

// Reads the fields in the order in which save writes them, but not the record tag, which must
// already have been consumed when this is called.
ZKIOStatus ZKPlayer::load(ZKIOHandle& stream, uint32_t version)
{
    ZKTextForm form = ZKTextFormOfVersion(version);
    ZK_IO_TRY(ZKControl::load(stream, version));
    ZK_IO_TRY(ZKIOReadString(m_fileName.out(), stream, form));
    ZK_IO_TRY(ZKIOReadUInt32(m_startTime, stream));
    ZK_IO_TRY(ZKIOReadUInt32(m_endTime, stream));
    int32_t rate = 0;
    ZK_IO_TRY(ZKIOReadInt32(rate, stream));
    // The product is a double, so it can't overflow an int32_t. A stored 214748364 comes back as
    // about 0.9999999967, not exactly 1.
    m_playRate = rate * kFastestStoredRate / kStoredRateUnit;
    ZKRef<ZKStringRef> callbacks;
    ZK_IO_TRY(ZKIOReadString(callbacks.out(), stream, form));
    setCallbacks(callbacks.get());
    return loadCustomPropertySets(stream, version);
}
