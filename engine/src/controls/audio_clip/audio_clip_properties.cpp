// The properties of audio clips, as scripts read and set them.
#include "controls/audio_clip/audio_clip.h"

#include "lang/property_table.h"
#include "object/object_properties.h"

namespace {

// Ties the properties that scripts use on an audio clip to the clip's own accessors. Each row of
// the table pairs a property code with static functions that forward to the clip, and the enum
// elements below supply the words for the destination. getPropertyTable hands out the same
// constant table for every clip.
constexpr ZKEnumTypeElement kDestinations[] = {
    {"external", ZKPlayDestination::External},
    {"internal", ZKPlayDestination::Internal},
};

} // namespace

ZK_DEFINE_ENUM_TYPE(ZKPlayDestination, "Interface.PlayDestination", kDestinations)

class ZKAudioClipProperties {
public:
    // The whole size: a clip of 64 KB or more does not wrap.
    static uint32_t getSize(ZKAudioClip& clip) { return clip.size(); }
    static ZKPlayDestination getDestination(ZKAudioClip& clip) { return clip.playDestination(); }
    static void setDestination(ZKAudioClip& clip, ZKPlayDestination destination)
    {
        clip.setPlayDestination(destination);
    }
    // Narrowed to the 16-bit type that setLoudness takes, so that the pair agrees on one type in
    // its readWrite row.
    static int16_t getLoudness(ZKAudioClip& clip) { return int16_t(clip.playLoudness()); }
    static void setLoudness(ZKAudioClip& clip, int16_t loudness) { clip.setPlayLoudness(loudness); }
};

namespace {

using Clip = ZKAudioClipProperties;
using Code = ZKPropertyCode;

constexpr ZKPropertyEntry kRows[] = {
    readOnly<Clip::getSize>(Code::Size),
    readWrite<Clip::getDestination, Clip::setDestination>(Code::PlayDestination),
    readWrite<Clip::getLoudness, Clip::setLoudness>(Code::PlayLoudness),
};

} // namespace

constinit const ZKPropertyTable kZKAudioClipPropertyTable = {&kZKObjectPropertyTable, kRows};

const ZKPropertyTable* ZKAudioClip::getPropertyTable() const
{
    return &kZKAudioClipPropertyTable;
}
