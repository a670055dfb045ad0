// The microphone external: scripts record from the default sound input into a file, choose the recording's format
// before it starts, and read the input's level while it runs. There is at most one recording in the process.
#include "externals/support/vx_glue.h"
#include "externals/tolvMicrophone/recorder_stop.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

enum RecordingStatus : int32_t {
    kRecordingSucceeded = 0,
    kRecordingAlreadyRecording = 1,
    kRecordingNotRecording = 2,
    kRecordingFailed = 3,
};

constexpr VXEnumWord kChannelWords[] = {{"Mono", 1}, {"Stereo", 2}};
constexpr VXEnumWord kFormatWords[] = {
    {"Linear PCM", 0}, {"Apple Lossless", 1}, {"MP4-AAC", 2}, {"MP3", 3}, {"iLBC", 4}};
constexpr VXEnumWord kQualityWords[] = {{"Min", 0}, {"Low", 32}, {"Medium", 64}, {"High", 96}, {"Max", 255}};
constexpr VXEnumWord kStatusWords[] = {{"", kRecordingSucceeded},
                                       {"already recording", kRecordingAlreadyRecording},
                                       {"not recording", kRecordingNotRecording},
                                       {"recording failed", kRecordingFailed}};

using Status = VXEnum<kStatusWords>;

// How long a script waits for a recording to end. Ending one takes a moment; a sound server that does not answer in
// this time is taken for one that may never answer, and the recording has failed.
constexpr auto kStopLimit = std::chrono::seconds(5);

// A recorder that could not be made, or a recording that failed on the way, is written to the log, as it always has
// been.
template <typename Failure>
Status failed(Failure& failure)
{
    fprintf(stderr, "AVAudioRecorder Error: %s (%d)\n", failure.errorText().c_str(), failure.errorCode());
    return {kRecordingFailed};
}

struct Microphone {
    RecorderSettings settings;
    // Exactly while recording.
    std::unique_ptr<Recorder> recorder;
    // Recordings still being taken down after their stop, while a frozen sound server holds them up. They go before
    // the recording, which goes the same way.
    std::vector<std::unique_ptr<RecorderStop>> stopping;

    ~Microphone()
    {
        if (recorder)
            stopping.push_back(std::make_unique<RecorderStop>(std::move(recorder)));
    }
};

std::unique_ptr<Microphone> gMicrophone;

bool tolvMicrophoneStartup()
{
    gMicrophone = std::make_unique<Microphone>();
    return gst_init_check(nullptr, nullptr, nullptr);
}

// Finalisation leaves a recording in progress alone: it goes on until a stop, a new load (whose start-up takes it
// down, as it is then out of every script's reach) or the end of the process.
void tolvMicrophoneShutdown() {}

bool tolvMicrophoneIsAvailable()
{
    return Recorder::inputIsAvailable();
}

void tolvMicrophoneSetNumberOfChannels(VXEnum<kChannelWords> channelCount)
{
    gMicrophone->settings.channels = channelCount.value;
}

VXEnum<kChannelWords> tolvMicrophoneGetNumberOfChannels()
{
    return {gMicrophone->settings.channels};
}

void tolvMicrophoneSetSampleRate(double sampleRate)
{
    if (!(sampleRate > 0)) {
        VXExceptionRaise("sample rate must be a positive number");
        return;
    }
    gMicrophone->settings.sampleRate = sampleRate;
}

double tolvMicrophoneGetSampleRate()
{
    return gMicrophone->settings.sampleRate;
}

void tolvMicrophoneSetAudioFormat(VXEnum<kFormatWords> formatName)
{
    gMicrophone->settings.format = AudioFormat(formatName.value);
}

VXEnum<kFormatWords> tolvMicrophoneGetAudioFormat()
{
    return {int32_t(gMicrophone->settings.format)};
}

void tolvMicrophoneSetTargetBitRate(int32_t bitRate)
{
    if (bitRate <= 0) {
        VXExceptionRaise("target bit rate must be a positive number");
        return;
    }
    gMicrophone->settings.bitRate = bitRate;
}

int32_t tolvMicrophoneGetTargetBitRate()
{
    return gMicrophone->settings.bitRate;
}

void tolvMicrophoneSetAudioQuality(VXEnum<kQualityWords> audioQuality)
{
    gMicrophone->settings.quality = audioQuality.value;
}

VXEnum<kQualityWords> tolvMicrophoneGetAudioQuality()
{
    return {gMicrophone->settings.quality};
}

Status tolvMicrophoneStartRecording(VXString filename)
{
    if (gMicrophone->recorder)
        return {kRecordingAlreadyRecording};
    auto recorder = std::make_unique<Recorder>();
    if (!recorder->create(gMicrophone->settings, vx_values::textOf(filename)))
        return failed(*recorder);
    // A recorder that was made but does not start is no error of the recorder's own, and is not written to the log.
    if (!recorder->record())
        return {kRecordingFailed};
    gMicrophone->recorder = std::move(recorder);
    return {kRecordingSucceeded};
}

// The external is idle after any stop that found a recording, also when the sound server held the stop up.
Status tolvMicrophoneStopRecording()
{
    std::unique_ptr<Recorder> recorder = std::move(gMicrophone->recorder);
    if (!recorder)
        return {kRecordingNotRecording};
    std::erase_if(gMicrophone->stopping, [](const std::unique_ptr<RecorderStop>& stop) { return stop->finished(); });
    RecorderStop& stop = *gMicrophone->stopping.emplace_back(std::make_unique<RecorderStop>(std::move(recorder)));
    const std::optional<bool> succeeded = stop.wait(kStopLimit);
    return succeeded.value_or(false) ? Status{kRecordingSucceeded} : failed(stop);
}

bool tolvMicrophoneIsRecording()
{
    return gMicrophone->recorder != nullptr;
}

int32_t power(float (Recorder::*level)(int32_t), int32_t channel)
{
    if (!gMicrophone->recorder)
        return VXExceptionRaise("recording not yet started");
    return static_cast<int32_t>(((*gMicrophone->recorder).*level)(channel));
}

int32_t tolvMicrophoneAveragePower(int32_t pChannel)
{
    return power(&Recorder::averagePower, pChannel);
}

int32_t tolvMicrophonePeakPower(int32_t pChannel)
{
    return power(&Recorder::peakPower, pChannel);
}

constexpr VXParameter kChannelsParameters[] = {{"channelCount"}};
constexpr VXParameter kRateParameters[] = {{"sampleRate"}};
constexpr VXParameter kFormatParameters[] = {{"formatName"}};
constexpr VXParameter kBitRateParameters[] = {{"bitRate"}};
constexpr VXParameter kQualityParameters[] = {{"audioQuality"}};
constexpr VXParameter kStartParameters[] = {{"filename"}};
constexpr VXParameter kPowerParameters[] = {VXOptional("pChannel", "0")};

constexpr ZKExternalHandler kZKExternalHandlers[] = {
    VXFunction<tolvMicrophoneIsAvailable, kVXNoParameters, VXThread::System>("tolvMicrophoneIsAvailable"),
    VXCommand<tolvMicrophoneSetNumberOfChannels, kChannelsParameters>("tolvMicrophoneSetNumberOfChannels"),
    VXFunction<tolvMicrophoneGetNumberOfChannels, kVXNoParameters>("tolvMicrophoneGetNumberOfChannels"),
    VXCommand<tolvMicrophoneSetSampleRate, kRateParameters>("tolvMicrophoneSetSampleRate"),
    VXFunction<tolvMicrophoneGetSampleRate, kVXNoParameters>("tolvMicrophoneGetSampleRate"),
    VXCommand<tolvMicrophoneSetAudioFormat, kFormatParameters>("tolvMicrophoneSetAudioFormat"),
    VXFunction<tolvMicrophoneGetAudioFormat, kVXNoParameters>("tolvMicrophoneGetAudioFormat"),
    VXCommand<tolvMicrophoneSetTargetBitRate, kBitRateParameters>("tolvMicrophoneSetTargetBitRate"),
    VXFunction<tolvMicrophoneGetTargetBitRate, kVXNoParameters>("tolvMicrophoneGetTargetBitRate"),
    VXCommand<tolvMicrophoneSetAudioQuality, kQualityParameters>("tolvMicrophoneSetAudioQuality"),
    VXFunction<tolvMicrophoneGetAudioQuality, kVXNoParameters>("tolvMicrophoneGetAudioQuality"),
    VXCommand<tolvMicrophoneStartRecording, kStartParameters>("tolvMicrophoneStartRecording"),
    VXCommand<tolvMicrophoneStopRecording, kVXNoParameters>("tolvMicrophoneStopRecording"),
    VXFunction<tolvMicrophoneIsRecording, kVXNoParameters>("tolvMicrophoneIsRecording"),
    VXFunction<tolvMicrophoneAveragePower, kPowerParameters, VXThread::System>("tolvMicrophoneAveragePower"),
    VXFunction<tolvMicrophonePeakPower, kPowerParameters, VXThread::System>("tolvMicrophonePeakPower"),
    VXHandlersEnd(),
};

} // namespace

VX_EXTERNAL("tolvMicrophone", kZKExternalHandlers, tolvMicrophoneStartup, tolvMicrophoneShutdown)
