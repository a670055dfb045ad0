// The camera's frames through GStreamer: finding the capture device, building the chain and handing the frames on.
#include "externals/tolvZXing/camera_feed.h"
#include "externals/support/vx_owned.h"

#include <gst/app/gstappsink.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace {

// Names a video file to play in place of a camera.
constexpr char kCameraFileVariable[] = "TOLV_ZXING_CAMERA";
constexpr int kBytesPerPixel = 4;
constexpr int kBitsPerSample = 8;

// A node that captures video: cameras also have nodes for their metadata, which give no pictures.
bool capturesVideo(const std::string& path)
{
    // Opening for reading and writing tests the access that capturing needs, so a node that this
    // process may not use is passed over.
    const VXDescriptor descriptor(open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (!descriptor)
        return false;
    v4l2_capability capability{};
    const bool queried = ioctl(descriptor.get(), VIDIOC_QUERYCAP, &capability) == 0;
    // The capabilities field describes the whole device, with all its nodes. Where the driver
    // fills device_caps, that field speaks for this node alone and tells a camera's picture node
    // from its metadata node.
    const uint32_t caps =
        (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps : capability.capabilities;
    return queried && (caps & V4L2_CAP_VIDEO_CAPTURE);
}

// Capture devices appear as /dev/video0, /dev/video1 and so on; the first that this process may open is the camera.
std::optional<std::string> firstCaptureDevice()
{
    std::vector<std::string> nodes;
    std::error_code error;
    // With the error code given, a directory that cannot be opened yields no entries instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("video"))
            nodes.push_back(entry.path().string());
    }
    // The directory has no order of its own, so sorting makes the choice repeatable. The order is
    // that of text: video10 comes before video2.
    std::sort(nodes.begin(), nodes.end());
    for (const std::string& node : nodes) {
        if (capturesVideo(node))
            return node;
    }
    return std::nullopt;
}

// Null when the element's plugin is not installed. The new element has a floating reference, which
// the pipeline takes over when it is added.
GstElement* make(const char* factory)
{
    return gst_element_factory_make(factory, nullptr);
}

// A file's streams come out of the decoder as it finds them; its video goes on to the conversion.
void onDecodedPad(GstElement*, GstPad* pad, GstElement* convert)
{
    // This call returns a reference of its own, released at the end.
    GstPad* input = gst_element_get_static_pad(convert, "sink");
    GstCaps* caps = gst_pad_query_caps(pad, nullptr);
    const bool video = caps && !gst_caps_is_empty(caps) &&
                       g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "video/");
    // Only the first video stream is linked. Sound and further video streams find no partner here.
    if (video && !gst_pad_is_linked(input))
        gst_pad_link(pad, input);
    if (caps)
        gst_caps_unref(caps);
    gst_object_unref(input);
}

// Frees the copy made in pictureOf() when the last reference to its picture goes.
void releasePixels(guchar* pixels, gpointer)
{
    g_free(pixels);
}

// Copies a frame into a picture that no longer depends on the sample. Null when the size is
// missing, the buffer cannot be mapped or it holds too little data.
PixbufPtr pictureOf(GstSample* sample)
{
    const GstStructure* format = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
    int width = 0;
    int height = 0;
    if (!gst_structure_get_int(format, "width", &width) || !gst_structure_get_int(format, "height", &height) ||
        width <= 0 || height <= 0)
        return nullptr;
    GstMapInfo map;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return nullptr;
    // A frame of 640 by 480 needs 1228800 bytes. The factors are widened first, so that the
    // product is not computed in int.
    const gsize size = gsize(width) * gsize(height) * kBytesPerPixel;
    PixbufPtr picture;
    if (map.size >= size) {
        // The mapped memory may be used only until the unmap, while the picture lives on with the
        // listener.
        auto* pixels = static_cast<guchar*>(g_memdup2(map.data, size));
        picture.reset(gdk_pixbuf_new_from_data(pixels, GDK_COLORSPACE_RGB, TRUE, kBitsPerSample, width, height,
                                               width * kBytesPerPixel, releasePixels, nullptr));
    }
    gst_buffer_unmap(buffer, &map);
    return picture;
}

} // namespace

std::optional<CameraSource> CameraSourceFor(CameraDevice)
{
    if (const char* file = std::getenv(kCameraFileVariable); file && *file) {
        // A named file that cannot be read gives no source at all; there is no falling back to a
        // device.
        if (access(file, R_OK) != 0)
            return std::nullopt;
        return CameraSource{CameraSource::Kind::File, file};
    }
    std::optional<std::string> device = firstCaptureDevice();
    if (!device)
        return std::nullopt;
    return CameraSource{CameraSource::Kind::Device, *device};
}

// Gives the pipeline's first element, not yet owned by anything, or null when it cannot be made.
GstElement* CameraFeed::sourceOf(const CameraSource& source)
{
    if (source.kind == CameraSource::Kind::Device) {
        GstElement* camera = make("v4l2src");
        if (camera)
            g_object_set(camera, "device", source.path.c_str(), nullptr);
        return camera;
    }
    // The path goes to the element as it is, never through a pipeline description.
    GstElement* file = make("filesrc");
    if (file)
        g_object_set(file, "location", source.path.c_str(), nullptr);
    return file;
}

bool CameraFeed::start(const CameraSource& source, Listener listener)
{
    // A running feed is ended first, so that no old streaming thread calls the listener while it
    // is replaced.
    stop();
    if (!gst_init_check(nullptr, nullptr, nullptr))
        return false;
    // The listener has to be in place before the pipeline plays, because frames may arrive before
    // this method returns.
    m_listener = std::move(listener);
    m_pipeline.reset(GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new("barcode-camera"))));
    // A camera may give its frames as JPEG pictures, and a file in any container: the decoder finds out.
    GstElement* input = sourceOf(source);
    GstElement* decoder = make("decodebin");
    GstElement* convert = make("videoconvert");
    GstElement* filter = make("capsfilter");
    GstElement* sink = make("appsink");
    if (!input || !decoder || !convert || !filter || !sink) {
        // These elements are not in the pipeline yet, so stop() would not free them. Sinking the
        // floating reference and then dropping it does.
        for (GstElement* made : {input, decoder, convert, filter, sink}) {
            if (made)
                gst_object_unref(gst_object_ref_sink(made));
        }
        stop();
        return false;
    }
    GstCaps* rgba = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "RGBA", nullptr);
    g_object_set(filter, "caps", rgba, nullptr);
    gst_caps_unref(rgba);
    // The sink emits no signals unless told to. One buffer with dropping keeps only the newest
    // frame while the listener is busy.
    g_object_set(sink, "emit-signals", TRUE, "max-buffers", 1, "drop", TRUE, nullptr);
    // The signal carries a bare pointer to this feed, which therefore cannot be copied and stops
    // its pipeline in the destructor.
    g_signal_connect(sink, "new-sample", G_CALLBACK(onSample), this);
    g_signal_connect(decoder, "pad-added", G_CALLBACK(onDecodedPad), convert);
    // From here the pipeline owns the elements, and stop() releases them with it.
    gst_bin_add_many(GST_BIN(m_pipeline.get()), input, decoder, convert, filter, sink, nullptr);
    // The decoder and the conversion are not linked here: the decoder has no output pads until it
    // has seen the data, and onDecodedPad() links them then.
    if (!gst_element_link(input, decoder) || !gst_element_link_many(convert, filter, sink, nullptr) ||
        gst_element_set_state(m_pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        stop();
        return false;
    }
    // The state change may still be under way, so true does not mean that a frame has come.
    return true;
}

void CameraFeed::PipelineRelease::operator()(GstElement* pipeline) const
{
    // An element must be in the null state before its last reference goes.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
}

// The listener goes after the pipeline, whose threads call it.
void CameraFeed::stop()
{
    // This waits for the streaming threads, so it must not be called from the listener, which runs
    // on one of them.
    m_pipeline.reset();
    m_listener = nullptr;
}

// Runs on a streaming thread for each new sample. A frame that gives no picture is skipped, and
// the stream goes on.
GstFlowReturn CameraFeed::onSample(GstElement* sink, CameraFeed* feed)
{
    // The sample pulled belongs to this method, and it can go as soon as pictureOf() has copied
    // its pixels.
    GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink));
    if (!sample)
        return GST_FLOW_OK;
    PixbufPtr picture = pictureOf(sample);
    gst_sample_unref(sample);
    if (picture)
        feed->m_listener(std::move(picture));
    return GST_FLOW_OK;
}
