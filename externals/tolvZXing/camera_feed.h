// The camera's frames through GStreamer: a video capture device, or a video file played in its place where the
// environment variable TOLV_ZXING_CAMERA names one, decoded to RGBA pictures that are handed to a listener on the
// streaming thread as they come. The listener is slower than the camera at times; frames that come meanwhile are
// dropped, so that it always sees a recent one.
#pragma once

#include "externals/tolvZXing/barcode_reading.h"

#include <gst/gst.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The cameras that a script can ask for. A desktop's cameras do not say which way they face, so each of them is the
// first capture device that may be opened.
enum class CameraDevice : int32_t { Default = 0, Rear = 1, Front = 2 };

struct CameraSource {
    enum class Kind { Device, File };
    Kind kind = Kind::Device;
    std::string path;
};

// The source of the device, or none when there is no camera that this process may open.
std::optional<CameraSource> CameraSourceFor(CameraDevice device);

class CameraFeed {
public:
    // Called on a streaming thread with a new picture of the frame, which the listener owns.
    using Listener = std::function<void(PixbufPtr frame)>;

    CameraFeed() = default;
    ~CameraFeed() { stop(); }
    CameraFeed(const CameraFeed&) = delete;
    CameraFeed& operator=(const CameraFeed&) = delete;

    // False when the capture cannot start. Starting a running feed starts it again from the source given.
    bool start(const CameraSource& source, Listener listener);
    // Returns once no listener call is running or will come.
    void stop();
    bool running() const { return m_pipeline != nullptr; }

private:
    // Setting the pipeline to the null state on the way joins its streaming threads.
    struct PipelineRelease {
        void operator()(GstElement* pipeline) const;
    };

    GstElement* sourceOf(const CameraSource& source);
    static GstFlowReturn onSample(GstElement* sink, CameraFeed* feed);

    std::unique_ptr<GstElement, PipelineRelease> m_pipeline;
    Listener m_listener;
};
