// The global settings of sound recording and video.
#include "exec/multimedia/media_globals.h"
#include "lang/global_properties.h"
#include "lang/property_table.h"

namespace {

using enum ZKPropertyCode;
using Media = ZKMediaGlobals;

constexpr uint16_t kNarrowSampleSize = 8;
constexpr uint16_t kWideSampleSize = 16;
constexpr uint16_t kMono = 1;
constexpr uint16_t kStereo = 2;
constexpr uint32_t kFastestIdleRate = 1;

// Only the two sizes and the two channel counts that recording supports are kept.
void ZKMultimediaSetRecordSampleSize(uint16_t size)
{
    gZKMedia.recordSampleSize = size <= kNarrowSampleSize ? kNarrowSampleSize : kWideSampleSize;
}

void ZKMultimediaSetRecordChannels(uint16_t channels)
{
    gZKMedia.recordChannels = channels < kStereo ? kMono : kStereo;
}

void ZKMultimediaSetQtIdleRate(uint16_t rate)
{
    gZKMedia.qtIdleRate = std::max<uint32_t>(rate, kFastestIdleRate);
}

constexpr ZKPropertyEntry kRows[] = {
    setting<gZKMedia, &Media::recordSampleSize, ZKMultimediaSetRecordSampleSize>(RecordSampleSize),
    setting<gZKMedia, &Media::recordChannels, ZKMultimediaSetRecordChannels>(RecordChannels),
    setting<gZKMedia, &Media::qtIdleRate, ZKMultimediaSetQtIdleRate>(QtIdleRate),
    setting<gZKMedia, &Media::dontUseQTEffects>(DontUseQtEffects),
};

} // namespace

constinit const ZKPropertyTable kZKMultimediaProperties = {nullptr, kRows};
