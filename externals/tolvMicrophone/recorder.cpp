// Putting a recording's GStreamer chain together, running it and measuring its levels.
#include "externals/tolvMicrophone/recorder.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

// What a recording that cannot be put together says.
constexpr const char* kNoEncoder = "there is no encoder for the format";
constexpr const char* kNotMade = "the recording could not be put together";

// How long the input and the file may take to open.
constexpr GstClockTime kStartTimeout = 5 * GST_SECOND;
// How often the levels are measured.
constexpr guint64 kLevelInterval = 50 * GST_MSECOND;
constexpr int kBitsPerSecondPerKilobit = 1000;
// Where the level element stands in the chain: after the input and its conversions.
constexpr size_t kMeterIndex = 4;

GstElement* make(const char* factory)
{
    return gst_element_factory_make(factory, nullptr);
}

// The encoder and container of each format, from the raw sound to the file's bytes; none for a format that has no
// encoder here.
std::vector<GstElement*> encoderOf(const RecorderSettings& settings)
{
    switch (settings.format) {
    case AudioFormat::LinearPCM:
        return {make("wavenc")};
    case AudioFormat::AppleLossless:
        return {make("avenc_alac"), make("mp4mux")};
    case AudioFormat::MP4AAC: {
        GstElement* encoder = make("avenc_aac");
        if (encoder)
            g_object_set(encoder, "bitrate", gint(settings.bitRate), nullptr);
        return {encoder, make("mp4mux")};
    }
    case AudioFormat::MP3: {
        GstElement* encoder = make("lamemp3enc");
        if (encoder)
            g_object_set(encoder, "target", 1, "bitrate", gint(settings.bitRate / kBitsPerSecondPerKilobit), "cbr",
                         true, nullptr);
        return {encoder};
    }
    case AudioFormat::ILBC:
        break;
    }
    return {};
}

GstElement* rawFormatOf(const RecorderSettings& settings)
{
    GstElement* filter = make("capsfilter");
    GstCaps* caps = gst_caps_new_simple("audio/x-raw", "rate", G_TYPE_INT, gint(std::lround(settings.sampleRate)),
                                        "channels", G_TYPE_INT, gint(settings.channels), nullptr);
    // Linear PCM is written as 16-bit little-endian integers.
    if (settings.format == AudioFormat::LinearPCM)
        gst_caps_set_simple(caps, "format", G_TYPE_STRING, "S16LE", nullptr);
    g_object_set(filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
    return filter;
}

} // namespace

Recorder::~Recorder()
{
    if (!m_pipeline)
        return;
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    gst_bus_set_sync_handler(GST_ELEMENT_BUS(m_pipeline), nullptr, nullptr, nullptr);
    gst_object_unref(m_pipeline);
}

// The input opens its connection to the sound server as it gets ready, and fails to when there is none.
bool Recorder::inputIsAvailable()
{
    GstElement* input = make("pulsesrc");
    if (!input)
        return false;
    gst_object_ref_sink(input);
    const bool available = gst_element_set_state(input, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
    gst_element_set_state(input, GST_STATE_NULL);
    gst_object_unref(input);
    return available;
}

bool Recorder::create(const RecorderSettings& settings, const std::string& file)
{
    std::vector<GstElement*> elements = {make("pulsesrc"), make("audioconvert"), make("audioresample"),
                                         rawFormatOf(settings), make("level")};
    const std::vector<GstElement*> encoder = encoderOf(settings);
    elements.insert(elements.end(), encoder.begin(), encoder.end());
    GstElement* sink = make("filesink");
    elements.push_back(sink);
    m_pipeline = gst_pipeline_new("microphone");
    bool complete = !encoder.empty();
    for (GstElement* element : elements) {
        complete = complete && element;
        if (element)
            gst_bin_add(GST_BIN(m_pipeline), element);
    }
    if (!complete) {
        m_errorText = encoder.empty() ? kNoEncoder : kNotMade;
        return false;
    }
    GstElement* meter = elements[kMeterIndex];
    g_object_set(meter, "post-messages", true, "interval", kLevelInterval, nullptr);
    // The file name goes to the sink as it is, never through a pipeline description.
    g_object_set(sink, "location", file.c_str(), nullptr);
    for (size_t i = 1; i < elements.size(); ++i) {
        if (!gst_element_link(elements[i - 1], elements[i])) {
            m_errorText = kNotMade;
            return false;
        }
    }
    gst_bus_set_sync_handler(GST_ELEMENT_BUS(m_pipeline), onMessage, this, nullptr);
    return true;
}

bool Recorder::record()
{
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        return false;
    GstState state = GST_STATE_NULL;
    return gst_element_get_state(m_pipeline, &state, nullptr, kStartTimeout) != GST_STATE_CHANGE_FAILURE &&
           state == GST_STATE_PLAYING && !m_failed;
}

bool Recorder::stop()
{
    gst_element_send_event(m_pipeline, gst_event_new_eos());
    {
        // An end that came before this wait has been kept, and ends it at once.
        std::unique_lock lock(m_mutex);
        m_endCame.wait(lock, [this] { return m_ended; });
    }
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    std::lock_guard lock(m_mutex);
    return !m_failed;
}

GstBusSyncReply Recorder::onMessage(GstBus*, GstMessage* message, gpointer self)
{
    auto* recorder = static_cast<Recorder*>(self);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ELEMENT:
        if (gst_message_has_name(message, "level"))
            recorder->measure(gst_message_get_structure(message));
        break;
    case GST_MESSAGE_ERROR:
        recorder->keepError(message);
        [[fallthrough]];
    case GST_MESSAGE_EOS: {
        {
            std::lock_guard lock(recorder->m_mutex);
            recorder->m_failed = recorder->m_failed || GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR;
            recorder->m_ended = true;
        }
        recorder->m_endCame.notify_all();
        break;
    }
    default:
        break;
    }
    gst_message_unref(message);
    return GST_BUS_DROP;
}

// The first error is the reason; what follows from it says less.
void Recorder::keepError(GstMessage* message)
{
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    std::lock_guard lock(m_mutex);
    if (error && m_errorText.empty()) {
        m_errorText = error->message;
        m_errorCode = error->code;
    }
    g_clear_error(&error);
}

std::string Recorder::errorText()
{
    std::lock_guard lock(m_mutex);
    return m_errorText.empty() && m_failed ? kNotMade : m_errorText;
}

int Recorder::errorCode()
{
    std::lock_guard lock(m_mutex);
    return m_errorCode;
}

void Recorder::measure(const GstStructure* levels)
{
    const GValue* rms = gst_structure_get_value(levels, "rms");
    const GValue* peak = gst_structure_get_value(levels, "peak");
    if (!rms || !peak)
        return;
    // The level element still hands its values over as value arrays, whose type macro warns even here: the type is
    // asked for by its function.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (!G_VALUE_HOLDS(rms, g_value_array_get_type()) || !G_VALUE_HOLDS(peak, g_value_array_get_type()))
        return;
    auto* averages = static_cast<GValueArray*>(g_value_get_boxed(rms));
    auto* peaks = static_cast<GValueArray*>(g_value_get_boxed(peak));
    std::lock_guard lock(m_mutex);
    for (guint channel = 0; channel < m_average.size(); ++channel) {
        const bool present = averages && peaks && channel < averages->n_values && channel < peaks->n_values;
        m_average[channel] = present ? float(g_value_get_double(g_value_array_get_nth(averages, channel))) : kSilence;
        m_peak[channel] = present ? float(g_value_get_double(g_value_array_get_nth(peaks, channel))) : kSilence;
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
}

float Recorder::level(const std::array<float, 2>& levels, int32_t channel)
{
    std::lock_guard lock(m_mutex);
    if (channel < 0 || size_t(channel) >= levels.size())
        return kSilence;
    // The level of silence is minus infinity in decibels.
    return std::isfinite(levels[size_t(channel)]) ? std::max(levels[size_t(channel)], kSilence) : kSilence;
}

float Recorder::averagePower(int32_t channel)
{
    return level(m_average, channel);
}

float Recorder::peakPower(int32_t channel)
{
    return level(m_peak, channel);
}
