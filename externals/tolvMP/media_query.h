// A query of the media library: predicates that items must all meet, and a grouping of the items that meet them into
// collections. The collections are worked out once and kept until the query changes.
#pragma once

#include "externals/tolvMP/media_library.h"

#include <functional>

// The properties that scripts ask about and filter on, by the numbers that they have always had.
enum class MediaProperty : int32_t {
    PersistentID = 1,
    AlbumPersistentID = 2,
    ArtistPersistentID = 3,
    AlbumArtistPersistentID = 4,
    GenrePersistentID = 5,
    ComposerPersistentID = 6,
    PodcastPersistentID = 7,
    MediaTypes = 8,
    Title = 9,
    AlbumTitle = 10,
    Artist = 11,
    AlbumArtist = 12,
    Genre = 13,
    Composer = 14,
    PlaybackDuration = 15,
    AlbumTrackNumber = 16,
    AlbumTrackCount = 17,
    DiscNumber = 18,
    DiscCount = 19,
    Lyrics = 21,
    IsCompilation = 22,
    ReleaseDate = 23,
    BeatsPerMinute = 24,
    Comments = 25,
    AssetURL = 26,
    PlayCount = 27,
    SkipCount = 28,
    Rating = 29,
    LastPlayed = 30,
    UserGrouping = 31,
    IsInCloud = 32,
    PodcastTitle = 33,
};

enum class MediaGrouping : int32_t {
    Title = 0,
    Album = 1,
    Artist = 2,
    AlbumArtist = 3,
    Composer = 4,
    Genre = 5,
    Playlist = 6,
    PodcastTitle = 7,
};

using MediaItemRef = std::shared_ptr<const MediaItem>;

struct MediaCollection {
    std::vector<MediaItemRef> items;
};

// The property's text as scripts read it; "media types" lists its words one a line.
std::string MediaItemText(const MediaItem& item, MediaProperty property);

// The bits of the words of a text, one a line; unknown words add nothing.
uint32_t MediaTypesOf(const std::string& words);

class MediaQuery {
public:
    explicit MediaQuery(std::vector<MediaItemRef> library) : m_library(std::move(library)) {}

    void addPredicate(MediaProperty property, std::string value);
    void setGrouping(MediaGrouping grouping);
    MediaGrouping grouping() const { return m_grouping; }
    const std::vector<MediaCollection>& collections();
    // The title of a collection: its grouping's property of its first item; playlists have none here.
    std::string title(const MediaCollection& collection) const;

private:
    struct Predicate {
        MediaProperty property;
        std::string value;
    };
    bool matches(const MediaItem& item) const;
    std::string groupKey(const MediaItem& item) const;

    std::vector<MediaItemRef> m_library;
    std::vector<Predicate> m_predicates;
    MediaGrouping m_grouping = MediaGrouping::Title;
    std::optional<std::vector<MediaCollection>> m_collections;
};
