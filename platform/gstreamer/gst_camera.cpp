// The camera on GStreamer: the first video capture device (v4l2src), or a test pattern where the environment asks for
// one, converted to BGRA frames that an appsink keeps the newest of; while recording, a second branch of the same
// pipeline encodes the frames, with the sound of the machine's input where it has one, into a QuickTime movie file.
#include "platform/gstreamer/gst_support.h"

#include <gst/app/gstappsink.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string_view>

namespace {

// Runs one GStreamer pipeline at a time and tears it down and rebuilds it whenever capture starts
// or stops or a recording begins or ends. Frames arrive on a GStreamer streaming thread, which
// stores the newest sample under a lock, wakes waiting callers and then calls the listener;
// callers copy pixels out of that sample when they ask. Whether capture is wanted is kept apart
// from whether a movie is being recorded, so that the end of a recording can bring the plain
// pipeline back.
constexpr GstClockTime kStateTimeout = 5 * GST_SECOND;
constexpr uint32_t kBytesPerPixel = 4;

// Capture devices appear as /dev/video0, /dev/video1 and so on.
std::string firstCaptureDevice()
{
    std::error_code error;
    // With the error code, a /dev that cannot be opened gives an empty loop rather than an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
        const std::string name = entry.path().filename().string();
        // The size test guards name[5]: "video0" passes, while a bare "video" or "videodev" does
        // not.
        if (name.starts_with("video") && name.size() > 5 && std::isdigit(static_cast<unsigned char>(name[5])))
            return entry.path().string();
    }
    return {};
}

bool usesTestPattern()
{
    const char* source = std::getenv(kZKCameraSourceVariable);
    return source && std::string_view(source) == "test";
}

class GstCamera final : public ZKPlatformCamera {
public:
    // The device is looked up once, here; one that appears later is not seen by this object.
    GstCamera() : m_device(usesTestPattern() ? std::string() : firstCaptureDevice()) {}
    ~GstCamera() override { teardown(); }

    uint32_t devices() override
    {
        return usesTestPattern() || !m_device.empty() ? uint32_t(ZKPlatformCameraDevice::Default) : 0;
    }

    bool setRunning(bool running) override
    {
        if (running == m_running)
            return true;
        // Only a start needs a device; a stop goes through without one.
        if (running && devices() == 0)
            return false;
        m_running = running;
        // The recording pipeline feeds the same appsink, so only the wish is noted here;
        // stopRecording() acts on it when it decides whether to rebuild.
        if (m_recording)
            return true;
        teardown();
        return !running || build(nullptr);
    }

    bool isRunning() override { return m_running; }

    bool waitForFrame(uint32_t milliseconds) override
    {
        std::unique_lock lock(m_frameLock);
        // Returns at once when a frame is already held, and false when the time runs out.
        // teardown() drops the frame, so after a restart this waits for a new one.
        return m_frameReady.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                     [this] { return m_frame != nullptr; });
    }

    bool copyCurrentFrame(std::vector<uint32_t>& pixels, uint32_t& width, uint32_t& height) override
    {
        GstSamplePtr sample;
        {
            std::lock_guard lock(m_frameLock);
            if (!m_frame)
                return false;
            // The extra reference keeps the sample alive once the lock is released, even if
            // newSample() replaces m_frame, so the streaming thread need not wait for the pixel
            // copy.
            sample.reset(gst_sample_ref(m_frame.get()));
        }
        return copySample(sample.get(), pixels, width, height);
    }

    bool startRecording(const std::string& path, std::string& failure) override
    {
        if (m_recording || devices() == 0) {
            failure = m_recording ? "already recording" : "no camera";
            return false;
        }
        // The running pipeline has to let go of the capture device before the recording one opens
        // it.
        teardown();
        m_recording = build(&path) && waitForPlaying(failure);
        if (!m_recording) {
            teardown();
            // A failed recording puts plain capture back if it was running before.
            if (m_running)
                build(nullptr);
        }
        return m_recording;
    }

    void stopRecording() override
    {
        if (!m_recording)
            return;
        // The end of the stream has the muxer write its index, so that the movie can be played.
        gst_element_send_event(m_pipeline.get(), gst_event_new_eos());
        GstPtr<GstBus> bus(gst_element_get_bus(m_pipeline.get()));
        // The pipeline posts the end of the stream only after every sink has received it, so the
        // file is finished before teardown. An error ends the wait early, and a pipeline that
        // never answers holds the caller for five seconds at most.
        GstMessagePtr done(
            gst_bus_timed_pop_filtered(bus.get(), kStateTimeout, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
        m_recording = false;
        teardown();
        if (m_running)
            build(nullptr);
    }

    bool isRecording() override { return m_recording; }

    void setFrameListener(std::function<void()> listener) override
    {
        // newSample() copies the listener under this lock, so a call already under way may still
        // reach the previous one.
        std::lock_guard lock(m_frameLock);
        m_listener = std::move(listener);
    }

private:
    std::string sourceDescription() const
    {
        if (usesTestPattern())
            return "videotestsrc is-live=true pattern=smpte ! video/x-raw,width=320,height=240,framerate=30/1";
        return "v4l2src name=device";
    }

    // The machine's sound input, which recordings take their sound from; a tone stands in for it beside the test
    // pattern. Empty where there is none, and the movie then has no sound.
    static std::string microphoneDescription()
    {
        if (usesTestPattern())
            return "audiotestsrc is-live=true";
        for (const char* source : {"pulsesrc", "alsasrc"}) {
            // The factory gives null when the plugin for that source is not installed, and the
            // next one is tried.
            const GstPtr<GstElement> element(gst_element_factory_make(source, nullptr));
            if (!element)
                continue;
            // Going to PAUSED makes the source open its input. A live source answers NO_PREROLL
            // here, which counts as success; only FAILURE rules it out.
            const bool opens = gst_element_set_state(element.get(), GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
            // An element must be back in NULL before its last reference goes, and this also frees
            // the input for the pipeline.
            gst_element_set_state(element.get(), GST_STATE_NULL);
            if (opens)
                return source;
        }
        return {};
    }

    // The file's path is set as a property, never written into the description, so that no name can change what the
    // pipeline does.
    bool build(const std::string* recordTo)
    {
        // Each branch of the tee needs its own queue, which gives it a thread, so that slow
        // encoding does not hold up the frames. The appsink keeps one buffer, drops the older and
        // does not wait for the clock.
        std::string description = sourceDescription() +
                                  " ! videoconvert ! video/x-raw,format=BGRA ! tee name=split split. ! queue ! "
                                  "appsink name=frames max-buffers=1 drop=true sync=false";
        if (recordTo) {
            description += " split. ! queue ! videoconvert ! jpegenc ! movie. qtmux name=movie ! filesink name=file";
            if (std::string microphone = microphoneDescription(); !microphone.empty())
                description += " " + microphone + " ! queue ! audioconvert ! audioresample ! avenc_aac ! movie.";
        }
        GError* error = nullptr;
        GstPtr<GstElement> made(gst_parse_launch(description.c_str(), &error));
        // The parser can return an element along with an error; `made` releases it, and m_pipeline
        // is left alone.
        if (error) {
            g_clear_error(&error);
            return false;
        }
        m_pipeline = std::move(made);
        GstElement* pipeline = m_pipeline.get();
        // Only the v4l2src description names an element "device"; with the test pattern the lookup
        // gives null and nothing is set.
        if (GstPtr<GstElement> device(gst_bin_get_by_name(GST_BIN(pipeline), "device")); device)
            g_object_set(device.get(), "device", m_device.c_str(), nullptr);
        if (recordTo) {
            GstPtr<GstElement> file(gst_bin_get_by_name(GST_BIN(pipeline), "file"));
            g_object_set(file.get(), "location", recordTo->c_str(), nullptr);
        }
        GstPtr<GstElement> frames(gst_bin_get_by_name(GST_BIN(pipeline), "frames"));
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = &GstCamera::newSample;
        // Set before the pipeline plays, so that the first frame is not missed. The sink copies
        // the callbacks but keeps `this` as a plain pointer, which holds because the destructor
        // tears the pipeline down.
        gst_app_sink_set_callbacks(GST_APP_SINK(frames.get()), &callbacks, this, nullptr);
        // The change may still be in progress on return, so success means only that the start was
        // not refused; waitForPlaying() waits for the outcome.
        return gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
    }

    bool waitForPlaying(std::string& failure)
    {
        GstState state = GST_STATE_NULL;
        // A timeout answers ASYNC rather than FAILURE, so the state reached has to be checked too.
        if (gst_element_get_state(m_pipeline.get(), &state, nullptr, kStateTimeout) == GST_STATE_CHANGE_FAILURE ||
            state != GST_STATE_PLAYING) {
            failure = "the camera did not start";
            return false;
        }
        GstPtr<GstBus> bus(gst_element_get_bus(m_pipeline.get()));
        // This does not block: it takes an error already posted, which an element can do even
        // though the pipeline reached PLAYING.
        GstMessagePtr error(gst_bus_pop_filtered(bus.get(), GST_MESSAGE_ERROR));
        if (error)
            failure = "the movie could not be written";
        return !error;
    }

    // Stopping the pipeline joins its threads, so that no frame arrives after this.
    void teardown()
    {
        // The state changes before the lock is taken: newSample() needs m_frameLock, and stopping
        // while holding it would deadlock with a frame being delivered.
        if (m_pipeline)
            gst_element_set_state(m_pipeline.get(), GST_STATE_NULL);
        m_pipeline.reset();
        std::lock_guard lock(m_frameLock);
        m_frame.reset();
    }

    static GstFlowReturn newSample(GstAppSink* sink, gpointer data)
    {
        auto* camera = static_cast<GstCamera*>(data);
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (!sample)
            return GST_FLOW_OK;
        std::function<void()> listener;
        {
            std::lock_guard lock(camera->m_frameLock);
            // The pulled sample is owned here; m_frame takes it over and releases the one before.
            camera->m_frame.reset(sample);
            listener = camera->m_listener;
        }
        camera->m_frameReady.notify_all();
        // Called on the streaming thread with the lock released, so that the listener can itself
        // call copyCurrentFrame().
        if (listener)
            listener();
        return GST_FLOW_OK;
    }

    static bool copySample(GstSample* sample, std::vector<uint32_t>& pixels, uint32_t& width, uint32_t& height)
    {
        uint32_t w = 0;
        uint32_t h = 0;
        if (!ZKGstSampleSize(sample, w, h))
            return false;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ))
            return false;
        // Widened before multiplying, so that the product is not cut to 32 bits. A 320 by 240
        // frame needs 307200 bytes and fills 76800 pixels; four-byte pixels leave no padding
        // between rows in the default layout.
        size_t bytes = size_t(w) * size_t(h) * kBytesPerPixel;
        // A buffer too short for its stated size is refused, and the caller's pixels and
        // dimensions stay untouched.
        bool whole = map.size >= bytes;
        if (whole) {
            width = w;
            height = h;
            pixels.resize(size_t(w) * size_t(h));
            std::memcpy(pixels.data(), map.data, bytes);
        }
        gst_buffer_unmap(buffer, &map);
        return whole;
    }

    const std::string m_device;
    // Null before the first build and after each teardown; a build whose start is refused leaves
    // it set until the next teardown.
    GstPtr<GstElement> m_pipeline;
    bool m_running = false;
    bool m_recording = false;
    std::mutex m_frameLock;
    std::condition_variable m_frameReady;
    GstSamplePtr m_frame; // Guarded by m_frameLock, as is the listener.
    std::function<void()> m_listener;
};

} // namespace

std::unique_ptr<ZKPlatformCamera> ZKGstCreateCamera()
{
    // A camera is returned even when no device was found; devices() then answers 0 and starts are
    // refused.
    return std::make_unique<GstCamera>();
}
