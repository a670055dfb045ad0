// One recording from the default sound input into a file, through GStreamer: the input, converted to the rate and
// channels asked for, measured, encoded and written.
#pragma once

#include <gst/gst.h>

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

enum class AudioFormat : int32_t { LinearPCM = 0, AppleLossless = 1, MP4AAC = 2, MP3 = 3, ILBC = 4 };

struct RecorderSettings {
    int32_t channels = 2;
    double sampleRate = 44100.0;
    AudioFormat format = AudioFormat::LinearPCM;
    // Bits per second.
    int32_t bitRate = 65536;
    int32_t quality = 96;
};

// The level of a channel that is silent, or that the input does not have, in decibels.
constexpr float kSilence = -160.0f;

class Recorder {
public:
    ~Recorder();

    // Whether the sound server answers, which gives an input.
    static bool inputIsAvailable();

    // Builds the recording, not yet started. False when it cannot be built: no encoder for the format, or elements
    // that do not fit together.
    bool create(const RecorderSettings& settings, const std::string& file);
    // Starts the recording that `create` built. False when it cannot start: no input, or a file that cannot be
    // written.
    bool record();
    // Ends the recording, waiting until the file is complete: for as long as the sound server does not answer, so
    // not on a thread that runs scripts (RecorderStop). False when the recording failed on the way, or fails to end.
    bool stop();
    // Why the recording could not start or failed, and the code of that reason; empty while nothing went wrong.
    std::string errorText();
    int errorCode();
    // The last levels measured, in decibels.
    float averagePower(int32_t channel);
    float peakPower(int32_t channel);

private:
    static GstBusSyncReply onMessage(GstBus*, GstMessage* message, gpointer self);
    void keepError(GstMessage* message);
    void measure(const GstStructure* levels);
    float level(const std::array<float, 2>& levels, int32_t channel);

    GstElement* m_pipeline = nullptr;
    // Written on the streaming threads, read on the main thread.
    std::mutex m_mutex;
    std::array<float, 2> m_average{kSilence, kSilence};
    std::array<float, 2> m_peak{kSilence, kSilence};
    bool m_failed = false;
    std::string m_errorText;
    int m_errorCode = 0;
    bool m_ended = false;
    std::condition_variable m_endCame;
};
