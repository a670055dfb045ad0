// The media back end on GStreamer: a sound is a ".snd" file pushed through appsrc, parsed, converted, set to its
// volume and played by the audio device, or, where there is none, by a fake sink that keeps to the clock.
#include "engine/src/support/byte_order_view.h"
#include "platform/core/media_backend.h"
#include "platform/gstreamer/gst_support.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <cstring>
#include <vector>

namespace {

// The size check against this in createSound comes before anything is read, so the four bytes of
// the rate, at 16 to 19, always lie inside the file.
constexpr size_t kSndHeaderSize = 24;
constexpr size_t kSndRateOffset = 16;

// A pipeline serves one pass through the sound: start() builds a new one and stop() throws it
// away, while the bytes and the frame count outlive it.
class GstSound final : public ZKPlatformSound {
public:
    GstSound(std::vector<uint8_t> bytes, uint32_t rate) : m_bytes(std::move(bytes)), m_rate(rate) {}
    ~GstSound() override { stop(); }

    bool play(double volume, bool looping) override
    {
        m_volume = volume;
        m_looping = looping;
        return start();
    }

    void stop() override
    {
        if (!m_pipeline)
            return;
        // The count is taken while the pipeline can still answer for its position. framesPlayed()
        // already adds the earlier frames, so its answer replaces the old count rather than being
        // added to it.
        m_framesBefore = framesPlayed();
        gst_element_set_state(m_pipeline.get(), GST_STATE_NULL);
        m_pipeline.reset();
    }

    bool isPlaying() override
    {
        if (!m_pipeline)
            return false;
        // Nothing else reads this bus, so a looping sound begins its next pass only when someone
        // asks whether it is playing. An error ends the sound even when it loops.
        GstPtr<GstBus> bus(gst_element_get_bus(m_pipeline.get()));
        if (const GstMessagePtr message(
                gst_bus_pop_filtered(bus.get(), GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
            message) {
            const bool ended = GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_EOS;
            stop();
            return ended && m_looping && start();
        }
        return true;
    }

    uint64_t framesPlayed() override
    {
        if (!m_pipeline)
            return m_framesBefore;
        gint64 position = 0;
        if (!gst_element_query_position(m_pipeline.get(), GST_FORMAT_TIME, &position) || position < 0)
            return m_framesBefore;
        // The position is within this pass, and the frames of earlier passes and plays are added
        // to it. At 22050 frames a second, a position of 1.5 seconds adds 33075.
        return m_framesBefore + uint64_t(gst_util_uint64_scale(uint64_t(position), m_rate, GST_SECOND));
    }

private:
    bool start()
    {
        stop();
        GstElement* pipeline = gst_pipeline_new(nullptr);
        GstElement* source = gst_element_factory_make("appsrc", nullptr);
        GstElement* parse = gst_element_factory_make("auparse", nullptr);
        GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
        GstElement* resample = gst_element_factory_make("audioresample", nullptr);
        GstElement* volume = gst_element_factory_make("volume", nullptr);
        GstElement* sink = ZKGstMakeAudioSink();
        m_pipeline.reset(pipeline);
        if (!pipeline || !source || !parse || !convert || !resample || !volume || !sink)
            return false;
        // The pipeline owns the elements from here on, so letting go of m_pipeline lets go of them
        // too.
        gst_bin_add_many(GST_BIN(pipeline), source, parse, convert, resample, volume, sink, nullptr);
        if (!gst_element_link_many(source, parse, convert, resample, volume, sink, nullptr))
            return false;
        g_object_set(volume, "volume", m_volume, nullptr);
        // The buffer gets a copy, as m_bytes is needed again for the next pass; the push then
        // takes over the buffer. The header goes along with the samples, for auparse to read the
        // format from.
        GstBuffer* buffer = gst_buffer_new_memdup(m_bytes.data(), m_bytes.size());
        gst_app_src_push_buffer(GST_APP_SRC(source), buffer);
        // Without this the pipeline would wait for more data, and isPlaying() would never see the
        // end that stops or repeats the sound.
        gst_app_src_end_of_stream(GST_APP_SRC(source));
        return gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
    }

    std::vector<uint8_t> m_bytes;
    uint32_t m_rate;
    double m_volume = 1;
    bool m_looping = false;
    uint64_t m_framesBefore = 0;
    GstPtr<GstElement> m_pipeline;
};

class GstBackend final : public ZKMediaBackend {
public:
    std::unique_ptr<ZKPlatformSound> createSound(std::span<const uint8_t> sndFile, std::string& failure) override
    {
        if (sndFile.size() < kSndHeaderSize || std::memcmp(sndFile.data(), ".snd", 4) != 0) {
            failure = "not a sound";
            return nullptr;
        }
        const uint32_t rate = ZKBigEndianView(sndFile).u32(kSndRateOffset);
        if (rate == 0) {
            failure = "a sound of no rate";
            return nullptr;
        }
        // The sound keeps its own copy, so the caller's bytes need not outlive this call.
        return std::make_unique<GstSound>(std::vector<uint8_t>(sndFile.begin(), sndFile.end()), rate);
    }

    std::unique_ptr<ZKPlatformPlayer> createPlayer() override { return ZKGstCreatePlayer(); }
    std::unique_ptr<ZKPlatformCamera> createCamera() override { return ZKGstCreateCamera(); }
};

} // namespace

extern "C" __attribute__((visibility("default"))) ZKMediaBackend* ZKMediaBackendCreate()
{
    GError* error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error)) {
        g_clear_error(&error);
        return nullptr;
    }
    // Made on the first successful call and shared by all later ones. It is never destroyed, so
    // the pointer stays good until the process ends, and the caller must not delete it.
    [[clang::no_destroy]] static GstBackend backend;
    return &backend;
}
