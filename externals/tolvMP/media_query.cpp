// Matching the media library's items against a query's predicates and grouping them into collections.
#include "externals/tolvMP/media_query.h"
#include "externals/support/vx_gobject.h"

#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

// Works out which library items meet a query and how they stand in collections, and turns an
// item's properties into text. Adding a predicate or setting the grouping only records it and
// drops the kept collections; the next call of collections() filters the items, sorts them, groups
// them and keeps the result. The small readers persistentID, plainText and wholeNumber each answer
// nullopt for a property that is not theirs, so that callers can try one after another. One table
// of media type words serves both directions, from bits to words and from words to bits.
struct MediaTypeWord {
    const char* word;
    uint32_t bits;
};

// In the order that an item's words are listed.
constexpr MediaTypeWord kMediaTypeWords[] = {
    {"music", kMediaTypeMusic},
    {"podcast", kMediaTypePodcast},
    {"audio book", kMediaTypeAudioBook},
    {"any audio", kMediaTypeAnyAudio},
    {"audio iTunesU", kMediaTypeAudioITunesU},
    {"tv show", kMediaTypeTVShow},
    {"video podcast", kMediaTypeVideoPodcast},
    {"music video", kMediaTypeMusicVideo},
    {"video iTunesU", kMediaTypeVideoITunesU},
    {"any video", kMediaTypeAnyVideo},
};

// The format must fit the type of the one value passed. Text longer than 63 characters is cut off.
std::string formatted(const char* format, auto value)
{
    char text[64];
    snprintf(text, sizeof text, format, value);
    return text;
}

// A missing value has no id.
int64_t idOf(const std::string& text)
{
    return text.empty() ? 0 : MediaPersistentID(text);
}

// Nullopt means that the property is not an id at all, while 0 means an id property without a
// value. Callers test the optional and not the number, so a missing album still reads as "0".
std::optional<int64_t> persistentID(const MediaItem& item, MediaProperty property)
{
    switch (property) {
    case MediaProperty::PersistentID:
        return idOf(item.uri);
    case MediaProperty::AlbumPersistentID:
        return idOf(item.albumTitle);
    case MediaProperty::ArtistPersistentID:
        return idOf(item.artist);
    case MediaProperty::AlbumArtistPersistentID:
        return idOf(item.albumArtist);
    case MediaProperty::GenrePersistentID:
        return idOf(item.genre);
    case MediaProperty::ComposerPersistentID:
        return idOf(item.composer);
    case MediaProperty::PodcastPersistentID:
        return 0;
    default:
        return std::nullopt;
    }
}

std::optional<std::string> plainText(const MediaItem& item, MediaProperty property)
{
    switch (property) {
    case MediaProperty::Title:
        return item.title;
    case MediaProperty::AlbumTitle:
        return item.albumTitle;
    case MediaProperty::Artist:
        return item.artist;
    case MediaProperty::AlbumArtist:
        return item.albumArtist;
    case MediaProperty::Genre:
        return item.genre;
    case MediaProperty::Composer:
        return item.composer;
    case MediaProperty::Lyrics:
        return item.lyrics;
    case MediaProperty::Comments:
        return item.comments;
    case MediaProperty::UserGrouping:
        return item.userGrouping;
    case MediaProperty::AssetURL:
        return item.uri;
    case MediaProperty::PodcastTitle:
        return std::string();
    default:
        return std::nullopt;
    }
}

std::optional<int32_t> wholeNumber(const MediaItem& item, MediaProperty property)
{
    switch (property) {
    case MediaProperty::AlbumTrackNumber:
        return item.albumTrackNumber;
    case MediaProperty::AlbumTrackCount:
        return item.albumTrackCount;
    case MediaProperty::DiscNumber:
        return item.discNumber;
    case MediaProperty::DiscCount:
        return item.discCount;
    case MediaProperty::BeatsPerMinute:
        return item.beatsPerMinute;
    // The library keeps no plays, skips or ratings.
    case MediaProperty::PlayCount:
    case MediaProperty::SkipCount:
    case MediaProperty::Rating:
        return 0;
    default:
        return std::nullopt;
    }
}

// Lists a word only when all of its bits are set, so 0x1 gives "music" alone, while 0xFF gives the
// four single audio words and "any audio". A movie, 0x100, has no word in the table and gives an
// empty text.
std::string mediaTypeWords(uint32_t bits)
{
    std::string words;
    for (const MediaTypeWord& word : kMediaTypeWords) {
        if ((bits & word.bits) == word.bits)
            words += (words.empty() ? "" : "\n") + std::string(word.word);
    }
    if (bits == kMediaTypeAny)
        words += (words.empty() ? "" : "\n") + std::string("any");
    return words;
}

// Folding the case first makes "abba" and "ABBA" equal; the collation then orders by the rules of
// the current locale rather than by bytes. Negative, zero and positive answers mean before, equal
// and after.
int compareTitles(const std::string& one, const std::string& other)
{
    const VXGText first(g_utf8_casefold(one.c_str(), -1));
    const VXGText second(g_utf8_casefold(other.c_str(), -1));
    return g_utf8_collate(first.get(), second.get());
}

} // namespace

// The three readers cover separate properties, so at most one of them answers. What is left is
// formatted here, and the yes-or-no properties end in the default as "false".
std::string MediaItemText(const MediaItem& item, MediaProperty property)
{
    if (std::optional<int64_t> id = persistentID(item, property))
        return formatted("%lld", static_cast<long long>(*id));
    if (std::optional<std::string> text = plainText(item, property))
        return *text;
    if (std::optional<int32_t> number = wholeNumber(item, property))
        return formatted("%d", *number);
    switch (property) {
    case MediaProperty::MediaTypes:
        return mediaTypeWords(item.mediaType);
    case MediaProperty::PlaybackDuration:
        // The duration is narrowed to a float before it is printed, which shows in the digits:
        // 200.1 seconds reads "200.100006", not "200.100000".
        return formatted("%f", double(float(item.playbackDuration)));
    case MediaProperty::ReleaseDate:
        // An item without a release date reads "0.000000", the same as one dated at the very start
        // of 1970.
        return formatted("%f", item.releaseDate.value_or(0));
    case MediaProperty::LastPlayed:
        return formatted("%f", 0.0);
    default:
        return "false";
    }
}

// Words must match the table exactly, case included. "music\npodcast" gives 0x1 | 0x2 = 0x3.
uint32_t MediaTypesOf(const std::string& words)
{
    uint32_t bits = 0;
    size_t start = 0;
    // A start equal to the size is still a valid, empty last line. The step past the end then
    // makes start larger than the size, which ends the loop even when no line feed was found.
    while (start <= words.size()) {
        const size_t end = std::min(words.find('\n', start), words.size());
        const std::string word = words.substr(start, end - start);
        for (const MediaTypeWord& known : kMediaTypeWords) {
            if (word == known.word)
                bits |= known.bits;
        }
        start = end + 1;
    }
    return bits;
}

// Predicates add up and none replaces an earlier one: two different artists asked for in turn
// match no item. Dropping the collections ends the life of any reference that collections() gave
// out before.
void MediaQuery::addPredicate(MediaProperty property, std::string value)
{
    m_predicates.push_back({property, std::move(value)});
    m_collections.reset();
}

void MediaQuery::setGrouping(MediaGrouping grouping)
{
    m_grouping = grouping;
    m_collections.reset();
}

// A query without predicates matches every item, as all_of is true for an empty list. Ids are
// compared as numbers, and a value that is no number reads as 0, which matches the items that lack
// that tag.
bool MediaQuery::matches(const MediaItem& item) const
{
    return std::all_of(m_predicates.begin(), m_predicates.end(), [&](const Predicate& predicate) {
        if (std::optional<int64_t> id = persistentID(item, predicate.property))
            return *id == strtoll(predicate.value.c_str(), nullptr, 10);
        // One shared bit is enough here, unlike in mediaTypeWords: "any video" is 0xFF00 and so
        // finds a movie, 0x100.
        if (predicate.property == MediaProperty::MediaTypes)
            return (item.mediaType & MediaTypesOf(predicate.value)) != 0;
        // Nothing here is a compilation or kept in a cloud.
        if (predicate.property == MediaProperty::IsCompilation || predicate.property == MediaProperty::IsInCloud)
            return predicate.value != "true";
        // Text must be equal byte for byte, case included. A property that has no plain text
        // compares as an empty one.
        return plainText(item, predicate.property).value_or(std::string()) == predicate.value;
    });
}

// The text that decides an item's collection and also serves as the collection's title. Groupings
// without a case of their own fall back to the item's title.
std::string MediaQuery::groupKey(const MediaItem& item) const
{
    switch (m_grouping) {
    case MediaGrouping::Album:
        return item.albumTitle;
    case MediaGrouping::Artist:
        return item.artist;
    case MediaGrouping::AlbumArtist:
        return item.albumArtist;
    case MediaGrouping::Composer:
        return item.composer;
    case MediaGrouping::Genre:
        return item.genre;
    default:
        return item.title;
    }
}

// The reference points into the kept result and holds until the next addPredicate or setGrouping.
// The collections share the library's items and do not copy them.
const std::vector<MediaCollection>& MediaQuery::collections()
{
    if (m_collections)
        return *m_collections;
    std::vector<MediaItemRef> chosen;
    // The library keeps no playlists and no podcasts.
    if (m_grouping != MediaGrouping::Playlist && m_grouping != MediaGrouping::PodcastTitle) {
        std::copy_if(m_library.begin(), m_library.end(), std::back_inserter(chosen),
                     [&](const MediaItemRef& item) { return matches(*item); });
    }
    // An album plays in the order of its discs and tracks; anything else goes by title.
    std::stable_sort(chosen.begin(), chosen.end(), [&](const MediaItemRef& one, const MediaItemRef& other) {
        if (m_grouping == MediaGrouping::Album && (one->discNumber != other->discNumber))
            return one->discNumber < other->discNumber;
        if (m_grouping == MediaGrouping::Album && (one->albumTrackNumber != other->albumTrackNumber))
            return one->albumTrackNumber < other->albumTrackNumber;
        return compareTitles(one->title, other->title) < 0;
    });
    std::vector<MediaCollection> collections;
    // Grouped by title, each item is a collection of its own, even when two items have the same
    // title.
    if (m_grouping == MediaGrouping::Title) {
        for (const MediaItemRef& item : chosen)
            collections.push_back({{item}});
    } else {
        std::map<std::string, size_t> indexOfKey;
        for (const MediaItemRef& item : chosen) {
            // The size is the index that a new collection would get, and emplace ignores it when
            // the key is known. Albums B, A, B give B index 0 and A index 1, and the third item
            // finds index 0 again. Items with an empty key share one collection.
            auto [entry, added] = indexOfKey.emplace(groupKey(*item), collections.size());
            if (added)
                collections.emplace_back();
            collections[entry->second].items.push_back(item);
        }
        // The map's indexes no longer fit after this sort, so it must come after the grouping.
        // Taking the first item is valid because a collection gets its item as soon as it is made.
        std::stable_sort(collections.begin(), collections.end(), [&](const auto& one, const auto& other) {
            return compareTitles(groupKey(*one.items.front()), groupKey(*other.items.front())) < 0;
        });
    }
    m_collections = std::move(collections);
    return *m_collections;
}

// Follows the grouping set now, so a collection taken before a change of grouping would be titled
// by the new one.
std::string MediaQuery::title(const MediaCollection& collection) const
{
    if (collection.items.empty() || m_grouping == MediaGrouping::Playlist)
        return {};
    return groupKey(*collection.items.front());
}
