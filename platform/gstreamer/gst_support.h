// What the sounds and the players of the GStreamer back end share: owning pointers and the audio sink.
#pragma once

#include "platform/core/media_backend.h"

#include <gst/gst.h>

#include <memory>

struct ZKGstObjectUnref {
    void operator()(gpointer object) const { gst_object_unref(object); }
};
template <typename T>
using GstPtr = std::unique_ptr<T, ZKGstObjectUnref>;

// A device sink when one opens; else a fake one that plays by the clock, so that time still passes as it would.
// Null only when GStreamer lacks even the fake sink.
GstElement* ZKGstMakeAudioSink();

std::unique_ptr<ZKPlatformPlayer> ZKGstCreatePlayer();
std::unique_ptr<ZKPlatformCamera> ZKGstCreateCamera();
