#include "exec/multimedia/media_globals.h"

#include "support/unavailable.h"

void ZKAudioClipCheckFinished()
{
    if (gZKMedia.playingClip)
        ZKUnavailable("sound");
}

void ZKAudioClipStop()
{
    if (gZKMedia.playingClip)
        ZKUnavailable("sound");
}
