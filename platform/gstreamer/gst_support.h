// What the sounds, the players and the cameras of the GStreamer back end share: owning pointers, the audio sink
// and the size of a video sample.
#pragma once

#include "platform/core/media_backend.h"

#include <gst/gst.h>

#include <memory>

// Lets go of one reference with GStreamer's function for the kind of object.
template <auto Unref>
struct ZKGstUnref {
    template <typename T>
    void operator()(T* object) const
    {
        Unref(object);
    }
};
template <typename T>
using GstPtr = std::unique_ptr<T, ZKGstUnref<gst_object_unref>>;
using GstMessagePtr = std::unique_ptr<GstMessage, ZKGstUnref<gst_message_unref>>;
using GstSamplePtr = std::unique_ptr<GstSample, ZKGstUnref<gst_sample_unref>>;
using GstQueryPtr = std::unique_ptr<GstQuery, ZKGstUnref<gst_query_unref>>;
using GstCapsPtr = std::unique_ptr<GstCaps, ZKGstUnref<gst_caps_unref>>;
using GstText = std::unique_ptr<gchar, ZKGstUnref<g_free>>;

// A device sink when one opens; else a fake one that plays by the clock, so that time still passes as it would.
// Null only when GStreamer lacks even the fake sink.
GstElement* ZKGstMakeAudioSink();

// The size in pixels of a video sample, from its caps; false when they give none.
bool ZKGstSampleSize(GstSample* sample, uint32_t& width, uint32_t& height);

std::unique_ptr<ZKPlatformPlayer> ZKGstCreatePlayer();
std::unique_ptr<ZKPlatformCamera> ZKGstCreateCamera();
