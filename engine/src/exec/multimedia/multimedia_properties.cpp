// The global settings of sound recording and video.
#include "controls/audio_clip/audio_clip.h"
#include "controls/control_factory.h"
#include "exec/multimedia/media_globals.h"
#include "exec/multimedia/sound.h"
#include "foundation/string.h"
#include "lang/global_properties.h"
#include "lang/property_table.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr ZKEnumTypeElement kRecordFormats[] = {{"aiff", ZKRecordFormat::AIFF},
                                                {"wave", ZKRecordFormat::Wave},
                                                {"ulaw", ZKRecordFormat::ULaw},
                                                {"movie", ZKRecordFormat::Movie}};

} // namespace

ZK_DEFINE_ENUM_TYPE(ZKRecordFormat, "Multimedia.RecordFormat", kRecordFormats)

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

// A rate is snapped to the nearest of the standard rates, in kHz; each bound lies between two of them.
struct StandardRate {
    double upTo;
    double rate;
};
constexpr StandardRate kStandardRates[] = {{9.5125, 8},   {11.076, 11.025}, {16.5885, 12}, {22.1525, 22.05},
                                           {27.1275, 24}, {38.05, 32},      {46.05, 44.1}};
constexpr double kFastestRate = 48;

void ZKMultimediaSetRecordRate(double rate)
{
    const auto* found = std::ranges::find_if(kStandardRates, [rate](StandardRate entry) { return rate <= entry.upTo; });
    gZKMedia.recordRateKHz = found == std::end(kStandardRates) ? kFastestRate : found->rate;
}

// A four-character code: the first four bytes of the text, padded with zero bytes.
void setCode(std::array<char, 4>& code, ZKStringRef text)
{
    const std::string native = ZKStringToStdNative(text);
    code.fill('\0');
    std::copy_n(native.begin(), std::min(native.size(), code.size()), code.begin());
}

void getCode(const std::array<char, 4>& code, ZKStringRef& result)
{
    ZKStringCreateWithNativeChars(reinterpret_cast<const ZKNativeChar*>(code.data()), code.size(), result);
}

void ZKMultimediaGetRecordCompression(ZKStringRef& result)
{
    getCode(gZKMedia.recordCompression, result);
}

void ZKMultimediaSetRecordCompression(ZKStringRef text)
{
    setCode(gZKMedia.recordCompression, text);
}

void ZKMultimediaGetRecordInput(ZKStringRef& result)
{
    getCode(gZKMedia.recordInput, result);
}

void ZKMultimediaSetRecordInput(ZKStringRef text)
{
    setCode(gZKMedia.recordInput, text);
}

// Recording stops when the setting is turned off; it starts only by the record command.
void ZKMultimediaSetRecording(ZKExecutionContext& context, bool recording)
{
    if (!recording)
        ZKMultimediaExecStopRecording(context);
}

// The loudness is the system's, and new clips take it; the destination is the template audio clip's.
uint16_t ZKMultimediaGetPlayLoudness()
{
    return ZKAudioClipGetSystemLoudness();
}

// The value is taken as unsigned, so that a negative one is as loud as can be.
void ZKMultimediaSetPlayLoudness(int32_t value)
{
    uint16_t loudness = value < 0 ? kZKFullLoudness : uint16_t(std::min<int32_t>(value, kZKFullLoudness));
    ZKAudioClipSetSystemLoudness(loudness);
    ZKAudioClipTemplate().setPlayLoudness(loudness);
}

ZKPlayDestination ZKMultimediaGetPlayDestination()
{
    return ZKAudioClipTemplate().playDestination();
}

void ZKMultimediaSetPlayDestination(ZKPlayDestination destination)
{
    ZKAudioClipTemplate().setPlayDestination(destination);
}

void ZKMultimediaSetQtIdleRate(uint16_t rate)
{
    gZKMedia.qtIdleRate = std::max<uint32_t>(rate, kFastestIdleRate);
}

constexpr ZKPropertyEntry kRows[] = {
    setting<gZKMedia, &Media::recordFormat>(RecordFormat),
    readWrite<ZKMultimediaGetRecordCompression, ZKMultimediaSetRecordCompression>(RecordCompression),
    readWrite<ZKMultimediaGetRecordInput, ZKMultimediaSetRecordInput>(RecordInput),
    setting<gZKMedia, &Media::recordRateKHz, ZKMultimediaSetRecordRate>(RecordRate),
    setting<gZKMedia, &Media::recording, ZKMultimediaSetRecording>(Recording),
    setting<gZKMedia, &Media::dontUseQT>(DontUseQt),
    readWrite<ZKMultimediaGetPlayLoudness, ZKMultimediaSetPlayLoudness>(PlayLoudness),
    readWrite<ZKMultimediaGetPlayDestination, ZKMultimediaSetPlayDestination>(PlayDestination),
    setting<gZKMedia, &Media::recordSampleSize, ZKMultimediaSetRecordSampleSize>(RecordSampleSize),
    setting<gZKMedia, &Media::recordChannels, ZKMultimediaSetRecordChannels>(RecordChannels),
    setting<gZKMedia, &Media::qtIdleRate, ZKMultimediaSetQtIdleRate>(QtIdleRate),
    setting<gZKMedia, &Media::dontUseQTEffects>(DontUseQtEffects),
};

} // namespace

constinit const ZKPropertyTable kZKMultimediaProperties = {nullptr, kRows};
