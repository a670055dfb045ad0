// What is playing, and the settings of sound recording and video.
#include "exec/multimedia/media_globals.h"

#include "controls/audio_clip/audio_clip.h"

#include "support/unavailable.h"

void ZKAudioClipCheckFinished()
{
    if (gZKAudioClips.playing)
        ZKUnavailable("sound");
}

void ZKAudioClipStop()
{
    if (gZKAudioClips.playing)
        ZKUnavailable("sound");
}
