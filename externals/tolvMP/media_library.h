// The media library: the sound and video files of the user's music and videos folders, with the tags that GStreamer's
// discoverer reads from them. A query takes the library as it is when the query is made.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The kinds of media, as scripts have always named their bits.
enum MediaType : uint32_t {
    kMediaTypeMusic = 0x1,
    kMediaTypePodcast = 0x2,
    kMediaTypeAudioBook = 0x4,
    kMediaTypeAudioITunesU = 0x8,
    kMediaTypeAnyAudio = 0xFF,
    kMediaTypeMovie = 0x100,
    kMediaTypeTVShow = 0x200,
    kMediaTypeVideoPodcast = 0x400,
    kMediaTypeMusicVideo = 0x800,
    kMediaTypeVideoITunesU = 0x1000,
    kMediaTypeAnyVideo = 0xFF00,
    kMediaTypeAny = 0xFFFFFFFF,
};

struct MediaItem {
    std::string uri;
    std::string title;
    std::string albumTitle;
    std::string artist;
    std::string albumArtist;
    std::string genre;
    std::string composer;
    std::string lyrics;
    std::string comments;
    std::string userGrouping;
    // Seconds.
    double playbackDuration = 0;
    int32_t albumTrackNumber = 0;
    int32_t albumTrackCount = 0;
    int32_t discNumber = 0;
    int32_t discCount = 0;
    int32_t beatsPerMinute = 0;
    // Seconds since 1970.
    std::optional<double> releaseDate;
    uint32_t mediaType = kMediaTypeMusic;
    // The encoded picture of the first image tag.
    std::string artwork;
};

// The persistent id of a text: the same text always gives the same id, another text almost never.
int64_t MediaPersistentID(const std::string& text);

// Reads the library from the folders; an item that cannot be read is left out. Blocks while the files are read; a file
// read before is read again only once it has changed.
std::vector<std::shared_ptr<const MediaItem>> MediaLibraryRead();
// Lets go of what was read of the files.
void MediaLibraryForget();
