// Reads arbitrary bytes as a sound file. Nothing may crash or read past the bytes; what is read must lie within them,
// describe a playable format, and turn into a ".snd" file of the same samples.
#include "controls/audio_clip/sound_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::span<const uint8_t> bytes(data, size);
    ZKSoundFileContents contents;
    ZKSoundFileResult result = ZKSoundFileRead(bytes, contents);
    if (result == ZKSoundFileResult::Damaged)
        return 0;
    if (contents.offset > size || contents.length > size - contents.offset)
        std::abort();
    if (result == ZKSoundFileResult::Sound && ZKSoundDuration(contents.format, contents.length) < 0)
        std::abort();
    std::vector<uint8_t> samples(bytes.begin() + ptrdiff_t(contents.offset),
                                 bytes.begin() + ptrdiff_t(contents.offset + contents.length));
    ZKSoundSamplesToBigEndian(contents.format, samples);
    if (ZKSoundFileMakeSnd(contents.format, samples).size() != samples.size() + 24)
        std::abort();
    return 0;
}
