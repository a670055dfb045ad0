// The sound files that audio clips are imported from (Sun/NeXT ".snd", AIFF and WAVE) and the ".snd" file that a
// clip hands to the platform to play. These know nothing of objects: they read and write bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// How the sample bytes are laid out. The values are stored in stack files.
enum class ZKSoundEncoding : uint16_t {
    LinearBigEndian = 0,    // Signed.
    MuLaw = 1,              // 8-bit.
    LinearLittleEndian = 2, // Signed, except that 8-bit samples are unsigned.
};

struct ZKSoundFormat {
    ZKSoundEncoding encoding = ZKSoundEncoding::LinearBigEndian;
    uint16_t channels = 1;
    uint16_t sampleSize = 1; // Bytes per sample of one channel.
    uint32_t rate = 8000;    // Samples per second.
};

// Where the samples of a sound file lie within its bytes, and their format.
struct ZKSoundFileContents {
    ZKSoundFormat format;
    size_t offset = 0;
    size_t length = 0;
};

enum class ZKSoundFileResult : uint8_t {
    Sound,   // A ".snd", AIFF or WAVE file.
    RawData, // Neither: the bytes are the samples, at the raw rate.
    Damaged, // A header, chunk or length that does not fit the file, or a format with no channels, rate or size.
};

constexpr uint32_t kZKRawSoundRate = 11000;

// `format` is the format that a file which is no sound file keeps, apart from its rate.
ZKSoundFileResult ZKSoundFileRead(std::span<const uint8_t> bytes, ZKSoundFileContents& contents);

// Brings little-endian samples into the big-endian signed form that the ".snd" file carries.
void ZKSoundSamplesToBigEndian(ZKSoundFormat& format, std::span<uint8_t> samples);

// A ".snd" file of big-endian or mu-law samples.
std::vector<uint8_t> ZKSoundFileMakeSnd(const ZKSoundFormat& format, std::span<const uint8_t> samples);

// Seconds that the samples take to play; 0 for a format without channels, rate or size.
double ZKSoundDuration(const ZKSoundFormat& format, size_t length);
