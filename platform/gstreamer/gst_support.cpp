// The audio sink that the GStreamer back end's sounds and players share.
#include "platform/gstreamer/gst_support.h"

#include <cstdlib>
#include <string_view>

GstElement* ZKGstMakeAudioSink()
{
    const char* wanted = std::getenv(kZKAudioSinkVariable);
    if (!wanted || std::string_view(wanted) != "fake") {
        if (GstElement* device = gst_element_factory_make("autoaudiosink", nullptr)) {
            if (gst_element_set_state(device, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) {
                gst_element_set_state(device, GST_STATE_NULL);
                return device;
            }
            gst_object_unref(device);
        }
    }
    GstElement* fake = gst_element_factory_make("fakesink", nullptr);
    if (fake)
        g_object_set(fake, "sync", TRUE, nullptr);
    return fake;
}
