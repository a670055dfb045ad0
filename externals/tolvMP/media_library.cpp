// Finding the media files in the user's music and videos folders and reading their tags.
#include "externals/tolvMP/media_library.h"

#include "externals/support/vx_gobject.h"

#include <glib.h>
#include <gst/pbutils/pbutils.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

namespace {

// How long one file may take to be read before it is left out.
constexpr GstClockTime kDiscoverTimeout = 5 * GST_SECOND;

constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// The tag list hands out a copy, which the owner frees on return, after the result has been built
// from it. A missing list or tag gives an empty string.
std::string tagText(const GstTagList* tags, const char* tag)
{
    gchar* value = nullptr;
    if (!tags || !gst_tag_list_get_string(tags, tag, &value))
        return {};
    const VXGText owned(value);
    return value ? value : "";
}

// Zero stands for a missing tag as well as for a tag that says zero.
int32_t tagNumber(const GstTagList* tags, const char* tag)
{
    guint value = 0;
    return tags && gst_tag_list_get_uint(tags, tag, &value) ? int32_t(value) : 0;
}

std::optional<double> tagDate(const GstTagList* tags)
{
    GstDateTime* when = nullptr;
    if (!tags || !gst_tag_list_get_date_time(tags, GST_TAG_DATE_TIME, &when))
        return std::nullopt;
    // The conversion gives null for a date that is not complete, such as a year alone, and the
    // item then has no release date.
    GDateTime* date = gst_date_time_to_g_date_time(when);
    gst_date_time_unref(when);
    if (!date)
        return std::nullopt;
    const double seconds = double(g_date_time_to_unix(date));
    g_date_time_unref(date);
    return seconds;
}

std::string tagImage(const GstTagList* tags)
{
    GstSample* sample = nullptr;
    if (!tags || !gst_tag_list_get_sample(tags, GST_TAG_IMAGE, &sample))
        return {};
    std::string bytes;
    GstMapInfo map;
    // The buffer belongs to the sample, so its bytes are copied out before the sample is let go.
    // They stay encoded as they were in the file.
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        bytes.assign(reinterpret_cast<const char*>(map.data), map.size);
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    return bytes;
}

// Tags may be null: each helper checks for that, and every field then ends up empty or zero.
void readTags(const GstTagList* tags, MediaItem& item)
{
    item.title = tagText(tags, GST_TAG_TITLE);
    item.albumTitle = tagText(tags, GST_TAG_ALBUM);
    item.artist = tagText(tags, GST_TAG_ARTIST);
    item.albumArtist = tagText(tags, GST_TAG_ALBUM_ARTIST);
    item.genre = tagText(tags, GST_TAG_GENRE);
    item.composer = tagText(tags, GST_TAG_COMPOSER);
    item.lyrics = tagText(tags, GST_TAG_LYRICS);
    item.comments = tagText(tags, GST_TAG_COMMENT);
    item.userGrouping = tagText(tags, GST_TAG_GROUPING);
    item.albumTrackNumber = tagNumber(tags, GST_TAG_TRACK_NUMBER);
    item.albumTrackCount = tagNumber(tags, GST_TAG_TRACK_COUNT);
    item.discNumber = tagNumber(tags, GST_TAG_ALBUM_VOLUME_NUMBER);
    item.discCount = tagNumber(tags, GST_TAG_ALBUM_VOLUME_COUNT);
    gdouble beats = 0;
    if (tags && gst_tag_list_get_double(tags, GST_TAG_BEATS_PER_MINUTE, &beats))
        item.beatsPerMinute = int32_t(beats);
    item.releaseDate = tagDate(tags);
    item.artwork = tagImage(tags);
}

// A file of the music folder is music, and one of the videos folder with a picture a movie.
std::optional<MediaItem> discover(GstDiscoverer* discoverer, const std::filesystem::path& file, bool videos)
{
    const VXGText uri(g_filename_to_uri(file.c_str(), nullptr, nullptr));
    if (!uri)
        return std::nullopt;
    MediaItem item;
    item.uri = uri.get();
    // This blocks until the file has been read or the timeout has passed. A result other than OK,
    // a timeout included, leaves the file out.
    VXGObject<GstDiscovererInfo> info(gst_discoverer_discover_uri(discoverer, item.uri.c_str(), nullptr));
    if (!info || gst_discoverer_info_get_result(info.get()) != GST_DISCOVERER_OK)
        return std::nullopt;
    GList* audio = gst_discoverer_info_get_audio_streams(info.get());
    GList* video = gst_discoverer_info_get_video_streams(info.get());
    const bool hasAudio = audio != nullptr;
    // Cover art can show up as a video stream, so a still image does not count as a picture that
    // moves. Without this a song with a cover in the videos folder would become a movie.
    const bool hasVideo =
        video && !gst_discoverer_video_info_is_image(static_cast<GstDiscovererVideoInfo*>(video->data));
    // The lists hold references to the streams and must be freed on every path, which is why both
    // answers are taken first and the return comes after.
    gst_discoverer_stream_info_list_free(audio);
    gst_discoverer_stream_info_list_free(video);
    if (!hasAudio && !hasVideo)
        return std::nullopt;
    item.mediaType = videos && hasVideo ? kMediaTypeMovie : kMediaTypeMusic;
    // GStreamer counts in nanoseconds: 215500000000 becomes 215.5 seconds.
    item.playbackDuration = double(gst_discoverer_info_get_duration(info.get())) / double(GST_SECOND);
    // The tags belong to info, which has to live until they have been read.
    readTags(gst_discoverer_info_get_tags(info.get()), item);
    // An untitled "01 Song.flac" is shown as "01 Song".
    if (item.title.empty())
        item.title = file.stem().string();
    return item;
}

// What a file held when it was last read; none when it was no media. A file is read again once its size or time of
// change differ, so that a new query sees the library as it is without reading every file again.
struct ReadFile {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type changed;
    // The kind of folder is part of the comparison because it decides the media type: the same
    // unchanged file can be a movie in one and music in the other.
    bool videos = false;
    std::shared_ptr<const MediaItem> item;
    // The last reading of the library that found the file.
    uint64_t reading = 0;
};

// Shared by all readings and guarded by no lock, so calls to MediaLibraryRead and
// MediaLibraryForget must not overlap.
std::map<std::filesystem::path, ReadFile> gReadFiles;
// Goes up by one with each reading; an entry that still bears an older number at the end was not
// found this time.
uint64_t gReading = 0;

std::shared_ptr<const MediaItem> itemOf(GstDiscoverer* discoverer, const std::filesystem::path& file, bool videos)
{
    std::error_code sizeError;
    std::error_code timeError;
    // Size and time are taken before the file is read. If it changes during the reading, the
    // stored values are the old ones, and the next reading notices the difference.
    const std::uintmax_t size = std::filesystem::file_size(file, sizeError);
    const std::filesystem::file_time_type changed = std::filesystem::last_write_time(file, timeError);
    // Leaving before the entry is touched keeps its old reading number, so the entry is dropped at
    // the end of this reading.
    if (sizeError || timeError)
        return nullptr;
    const auto [entry, added] = gReadFiles.try_emplace(file);
    ReadFile& read = entry->second;
    // Marked even when the stored item is reused, or the clean-up in MediaLibraryRead would drop a
    // file that is still there.
    read.reading = gReading;
    // A file that was no media stays none until it changes.
    if (!added && read.size == size && read.changed == changed && read.videos == videos)
        return read.item;
    std::optional<MediaItem> item = discover(discoverer, file, videos);
    // The whole entry is replaced, reading number included. Items are const and shared, so lists
    // handed out earlier keep the old item unchanged.
    read = {size, changed, videos, item ? std::make_shared<const MediaItem>(std::move(*item)) : nullptr, gReading};
    return read.item;
}

enum class FolderKind : bool { Music, Videos };

void readFolder(GstDiscoverer* discoverer, const char* folder, FolderKind kind,
                std::vector<std::shared_ptr<const MediaItem>>& items)
{
    const bool videos = kind == FolderKind::Videos;
    // A folder that the user has turned off stands for the home folder, which is no library.
    if (!folder || strcmp(folder, g_get_home_dir()) == 0)
        return;
    std::error_code error;
    std::vector<std::filesystem::path> files;
    const auto options = std::filesystem::directory_options::skip_permission_denied;
    // An unreadable subfolder is skipped and linked folders are not followed, so links cannot make
    // the walk go round in circles. If the walk breaks off with an error, the files found so far
    // are still used.
    for (auto entry = std::filesystem::recursive_directory_iterator(folder, options, error);
         entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
        if (error)
            break;
        if (entry->is_regular_file(error))
            files.push_back(entry->path());
    }
    // Directory order is unspecified, so sorting gives the same order on each reading. It compares
    // text, not numbers: "10.mp3" comes before "2.mp3".
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        if (std::shared_ptr<const MediaItem> item = itemOf(discoverer, file, videos))
            items.push_back(std::move(item));
    }
}

} // namespace

// This is 64-bit FNV-1a, so the same text gives the same number in every run. The unsigned byte
// matters, since a sign-extended one would change the result for text beyond ASCII. Hashes from
// 2^63 up come out negative.
int64_t MediaPersistentID(const std::string& text)
{
    uint64_t hash = kFnvOffset;
    for (const unsigned char byte : text)
        hash = (hash ^ byte) * kFnvPrime;
    return int64_t(hash);
}

std::vector<std::shared_ptr<const MediaItem>> MediaLibraryRead()
{
    std::vector<std::shared_ptr<const MediaItem>> items;
    // When GStreamer cannot start, the list is empty and the entries of earlier readings are left
    // alone.
    if (!gst_init_check(nullptr, nullptr, nullptr))
        return items;
    VXGObject<GstDiscoverer> discoverer(gst_discoverer_new(kDiscoverTimeout, nullptr));
    if (!discoverer)
        return items;
    ++gReading;
    const char* music = g_get_user_special_dir(G_USER_DIRECTORY_MUSIC);
    const char* videos = g_get_user_special_dir(G_USER_DIRECTORY_VIDEOS);
    readFolder(discoverer.get(), music, FolderKind::Music, items);
    // Both settings may name one folder. It is then read once, as music, so that no file is listed
    // twice. A null folder is turned away in readFolder.
    if (!videos || !music || strcmp(videos, music) != 0)
        readFolder(discoverer.get(), videos, FolderKind::Videos, items);
    // Files that have gone are forgotten.
    std::erase_if(gReadFiles, [](const auto& read) { return read.second.reading != gReading; });
    return items;
}

// The next reading has to discover every file anew. Items already handed out live on through their
// shared pointers.
void MediaLibraryForget()
{
    gReadFiles.clear();
}
