// The header of an MP4 or QuickTime movie: its time scale and its tracks, read from the file's boxes. Boxes are
// walked within their parents' bounds; anything else, or a damaged file, answers the default.
#pragma once

#include "platform/core/media_backend.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// Stacks store movie times in units of 1/600 s when the container says nothing else.
inline constexpr uint32_t kZKGstDefaultTimeScale = 600;

class ZKGstMovieHeader {
public:
    explicit ZKGstMovieHeader(const std::string& path) : m_file(path, std::ios::binary) {}

    uint32_t timeScale();
    // Each track's id and duration from its header, and its media type from its handler.
    std::vector<ZKPlatformTrack> tracks();

private:
    // Where a field of a full box lies in one version of the box: its offset in the payload and its width in bytes.
    struct Place {
        uint64_t offset;
        size_t width;
    };

    bool findMovie();
    bool readField(uint64_t box, uint64_t boxEnd, uint64_t offset0, uint64_t offset1, uint32_t& value);
    bool readDuration(uint64_t box, uint64_t boxEnd, uint32_t& value);
    // The field, of either width, at its place for the box's version.
    bool readField(uint64_t box, uint64_t boxEnd, Place inVersion0, Place inVersion1, uint64_t& value);
    bool fileSize(uint64_t& size);
    bool readAt(uint64_t offset, uint8_t* bytes, size_t count);
    bool findBox(uint64_t start, uint64_t end, const char* type, uint64_t& payload, uint64_t& payloadEnd);

    std::ifstream m_file;
    uint64_t m_moov = 0;
    uint64_t m_moovEnd = 0;
};
