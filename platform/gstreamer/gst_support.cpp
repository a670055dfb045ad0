// What the GStreamer back end's sounds, players and cameras share: the audio sink and the size of a video sample.
#include "platform/gstreamer/gst_support.h"

#include <cstdlib>
#include <string_view>

GstElement* ZKGstMakeAudioSink()
{
    // Only the exact value "fake" skips the device; with any other value, or none, the device is
    // tried first.
    const char* wanted = std::getenv(kZKAudioSinkVariable);
    if (!wanted || std::string_view(wanted) != "fake") {
        if (GstPtr<GstElement> device(gst_element_factory_make("autoaudiosink", nullptr)); device) {
            // Going to the ready state makes the sink open its device, so a missing one shows
            // here, while the fake sink can still take its place. It is then closed again for the
            // caller's pipeline to open.
            if (gst_element_set_state(device.get(), GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) {
                gst_element_set_state(device.get(), GST_STATE_NULL);
                return device.release();
            }
        }
    }
    GstElement* fake = gst_element_factory_make("fakesink", nullptr);
    if (fake)
        g_object_set(fake, "sync", TRUE, nullptr);
    return fake;
}

bool ZKGstSampleSize(GstSample* sample, uint32_t& width, uint32_t& height)
{
    GstCaps* caps = gst_sample_get_caps(sample);
    GstStructure* structure = caps && gst_caps_get_size(caps) > 0 ? gst_caps_get_structure(caps, 0) : nullptr;
    // Read into locals first, so that the caller's width and height stay untouched when the answer
    // is false.
    gint w = 0;
    gint h = 0;
    if (!structure || !gst_structure_get_int(structure, "width", &w) ||
        !gst_structure_get_int(structure, "height", &h) || w <= 0 || h <= 0)
        return false;
    width = uint32_t(w);
    height = uint32_t(h);
    return true;
}
