// A movie on GStreamer: playbin decodes it, its video goes as BGRA frames into an appsink that the engine reads and
// draws itself, and its sound to the device or to the clocked fake sink. Times are counted in the movie's time scale.
#include "platform/gstreamer/gst_marker_observer.h"
#include "platform/gstreamer/gst_movie_header.h"
#include "platform/gstreamer/gst_support.h"

#include <gst/app/gstappsink.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr GstClockTime kLoadTimeout = 10 * GST_SECOND;
constexpr GstClockTime kSeekTimeout = 5 * GST_SECOND;
constexpr uint32_t kBytesPerPixel = 4;

// How a play came to its end.
enum class PlayEnd { RanOut, Failed };

// The flags of playbin's "flags" property (GstPlayFlags), which no installed header declares.
enum PlayFlag : guint {
    kPlayVideo = 1u << 0,
    kPlayAudio = 1u << 1,
    kPlayText = 1u << 2,
    // A stream from a network goes through a download buffer.
    kPlayDownload = 1u << 7,
};

// The kinds of stream that playbin plays one of each at a time, with its own flag and properties for each, the track
// type that a movie header gives such a track, and the bit that tells a script that the movie has such streams.
struct StreamKind {
    const char* mediaType;
    ZKPlatformMediaType type;
    guint flag;
    const char* current;
    const char* count;
};
constexpr StreamKind kStreamKinds[] = {
    {"vide", ZKPlatformMediaType::Video, kPlayVideo, "current-video", "n-video"},
    {"soun", ZKPlatformMediaType::Audio, kPlayAudio, "current-audio", "n-audio"},
    {"text", ZKPlatformMediaType::Text, kPlayText, "current-text", "n-text"},
};
constexpr size_t kNoKind = std::size(kStreamKinds);

size_t kindOf(const std::string& mediaType)
{
    for (size_t kind = 0; kind < kNoKind; ++kind) {
        if (mediaType == kStreamKinds[kind].mediaType)
            return kind;
    }
    // Subtitles are text too.
    return mediaType == "sbtl" || mediaType == "subt" ? kindOf("text") : kNoKind;
}

uint32_t clampedUnits(uint64_t nanoseconds, uint32_t scale)
{
    // To the nearest unit, so that a frame that starts a hair before a unit reads as that unit.
    uint64_t units = gst_util_uint64_scale_round(nanoseconds, scale, GST_SECOND);
    return uint32_t(std::min<uint64_t>(units, UINT32_MAX));
}

class GstPlayer final : public ZKPlatformPlayer {
public:
    ~GstPlayer() override { unload(); }

    bool load(const std::string& pathOrURL, std::string& failure) override
    {
        unload();
        std::string uri;
        if (!makeURI(pathOrURL, uri, failure) || !makePipeline(uri, failure))
            return false;
        if (!changeState(GST_STATE_PAUSED, kLoadTimeout, failure)) {
            unload();
            return false;
        }
        readMovieFacts(pathOrURL);
        return true;
    }

    uint32_t duration() override { return m_duration; }

    // What the pipeline's download buffer holds of the movie; a file is read where it lies, and has none.
    uint32_t loadedTime() override
    {
        if (!m_playbin || !m_downloads)
            return 0;
        GstQueryPtr query(gst_query_new_buffering(GST_FORMAT_PERCENT));
        if (!gst_element_query(m_playbin.get(), query.get()))
            return 0;
        GstFormat format = GST_FORMAT_UNDEFINED;
        gint64 start = 0, stop = 0;
        gst_query_parse_buffering_range(query.get(), &format, &start, &stop, nullptr);
        if (format != GST_FORMAT_PERCENT || stop <= 0)
            return 0;
        return uint32_t(gst_util_uint64_scale(m_duration, uint64_t(std::min<gint64>(stop, GST_FORMAT_PERCENT_MAX)),
                                              GST_FORMAT_PERCENT_MAX));
    }
    uint32_t timeScale() override { return m_timeScale; }

    uint32_t currentTime() override
    {
        // Playing backwards, the pipeline's position jumps ahead to the chunk it decodes next near the start, and
        // stays there after the end: a play's time moves only its own way, and its end is where it ran out.
        if (m_atEnd)
            return m_lastTime;
        gint64 position = 0;
        if (!m_playbin || !gst_element_query_position(m_playbin.get(), GST_FORMAT_TIME, &position) || position < 0)
            return m_lastTime;
        uint32_t time = std::min(clampedUnits(uint64_t(position), m_timeScale), m_duration);
        if (m_playing)
            time = m_rate < 0 ? std::min(time, m_lastTime) : std::max(time, m_lastTime);
        m_lastTime = time;
        return m_lastTime;
    }

    bool seek(uint32_t time) override
    {
        if (!m_playbin)
            return false;
        m_lastTime = std::min(time, m_duration);
        m_atEnd = false;
        m_observer.noteJump();
        return seekAndWait(m_playing ? m_rate : 1.0, toNanoseconds(m_lastTime));
    }

    uint32_t mediaTypes() override { return m_mediaTypes; }
    std::vector<ZKPlatformTrack> tracks() override
    {
        std::vector<ZKPlatformTrack> answered = m_tracks;
        guint flags = playFlags();
        for (size_t index = 0; index < answered.size(); ++index) {
            size_t kind = kindOf(answered[index].mediaType);
            if (kind == kNoKind || !m_playbin)
                continue;
            gint current = -1;
            g_object_get(m_playbin.get(), kStreamKinds[kind].current, &current, nullptr);
            answered[index].enabled = (flags & kStreamKinds[kind].flag) != 0 && current == indexInKind(index);
        }
        return answered;
    }

    bool setEnabledTracks(const std::vector<uint32_t>& ids) override
    {
        if (!m_playbin)
            return false;
        std::array<gint, kNoKind> chosen;
        chosen.fill(-1);
        for (uint32_t id : ids) {
            auto track =
                std::find_if(m_tracks.begin(), m_tracks.end(), [id](const auto& each) { return each.id == id; });
            if (track == m_tracks.end())
                return false;
            size_t kind = kindOf(track->mediaType);
            if (kind != kNoKind && chosen[kind] < 0)
                chosen[kind] = indexInKind(size_t(track - m_tracks.begin()));
        }
        guint flags = playFlags();
        for (size_t kind = 0; kind < kNoKind; ++kind)
            flags = chosen[kind] >= 0 ? flags | kStreamKinds[kind].flag : flags & ~kStreamKinds[kind].flag;
        return replay(flags, chosen);
    }
    uint32_t naturalWidth() override { return m_width; }
    uint32_t naturalHeight() override { return m_height; }

    bool copyCurrentFrame(std::vector<uint32_t>& pixels, uint32_t& width, uint32_t& height) override
    {
        if (!m_videoSink)
            return false;
        GstSample* last = nullptr;
        g_object_get(m_videoSink, "last-sample", &last, nullptr);
        GstSamplePtr sample(last);
        if (!sample || !ZKGstSampleSize(sample.get(), width, height))
            return false;
        GstBuffer* buffer = gst_sample_get_buffer(sample.get());
        GstMapInfo map;
        if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ))
            return false;
        size_t bytes = size_t(width) * height * kBytesPerPixel;
        bool whole = map.size >= bytes;
        if (whole) {
            pixels.resize(size_t(width) * height);
            std::memcpy(pixels.data(), map.data, bytes);
        }
        gst_buffer_unmap(buffer, &map);
        return whole;
    }

    void setPlayRange(uint32_t start, uint32_t end) override
    {
        m_rangeStart = std::min(start, m_duration);
        m_rangeEnd = std::clamp(end, m_rangeStart, m_duration);
    }

    bool start(double rate) override
    {
        if (!m_playbin || rate == 0)
            return false;
        uint32_t from = currentTime();
        // Outside the range, or at its end, a movie plays again from the range's start, or backwards from its end.
        uint32_t rangeEnd = std::min(m_rangeEnd, m_duration);
        if (rate > 0 && (from >= rangeEnd || from < m_rangeStart))
            from = m_rangeStart;
        if (rate < 0 && (from <= m_rangeStart || from > rangeEnd))
            from = rangeEnd;
        m_rate = rate;
        m_atEnd = false;
        // The seek completes before playing starts, so that the time answered at once is already the new one.
        if (!seekAndWait(rate, toNanoseconds(from)))
            return false;
        m_lastTime = m_startedFrom = from;
        m_observer.add();
        m_playing = gst_element_set_state(m_playbin.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
        return m_playing;
    }

    uint32_t startedFrom() override { return m_startedFrom; }

    void stop() override
    {
        if (!m_playbin || !m_playing)
            return;
        currentTime();
        m_playing = false;
        m_observer.noteJump();
        std::string failure;
        changeState(GST_STATE_PAUSED, kSeekTimeout, failure);
    }

    bool step(int32_t frames) override
    {
        if (!m_playbin || frames == 0)
            return false;
        stop();
        // From the start of the frame shown now, so that the frames are counted by the stream's own clock and not by
        // the time scale's coarser units.
        gint64 position = 0;
        if (m_atEnd || !gst_element_query_position(m_playbin.get(), GST_FORMAT_TIME, &position) || position < 0)
            position = gint64(toNanoseconds(m_lastTime));
        uint64_t frame = frameDuration();
        int64_t shown = position / int64_t(frame);
        int64_t target = std::clamp<int64_t>((shown + frames) * int64_t(frame), 0, int64_t(toNanoseconds(m_duration)));
        m_atEnd = false;
        m_observer.noteJump();
        if (!seekAndWait(1.0, uint64_t(target)))
            return false;
        m_lastTime = clampedUnits(uint64_t(target), m_timeScale);
        return true;
    }

    bool isPlaying() override
    {
        pollBus();
        return m_playing;
    }

    bool takeFinished() override
    {
        pollBus();
        return std::exchange(m_finished, false);
    }

    void setVolume(double volume) override
    {
        m_volume = volume;
        if (m_playbin)
            g_object_set(m_playbin.get(), "volume", volume, nullptr);
    }

    void setMarkers(const std::vector<uint32_t>& times) override { m_observer.setMarkers(times); }

    bool takeMarker(uint32_t& marker) override
    {
        if (!m_playbin || !m_observer.isDue())
            return false;
        return m_observer.look(currentTime(), m_duration, marker);
    }

private:
    static bool makeURI(const std::string& pathOrURL, std::string& uri, std::string& failure)
    {
        if (gst_uri_is_valid(pathOrURL.c_str())) {
            uri = pathOrURL;
            return true;
        }
        GError* error = nullptr;
        const GstText made(gst_filename_to_uri(pathOrURL.c_str(), &error));
        if (!made) {
            failure = error ? error->message : "not a file name";
            g_clear_error(&error);
            return false;
        }
        uri = made.get();
        return true;
    }

    bool makePipeline(const std::string& uri, std::string& failure)
    {
        GstPtr<GstElement> playbin(gst_element_factory_make("playbin", nullptr));
        GstPtr<GstElement> video(gst_element_factory_make("appsink", nullptr));
        GstPtr<GstElement> audio(ZKGstMakeAudioSink());
        if (!playbin || !video || !audio) {
            failure = "GStreamer lacks playbin or appsink";
            return false;
        }
        m_playbin = std::move(playbin);
        const GstCapsPtr caps(gst_caps_from_string("video/x-raw,format=BGRA"));
        // The sink keeps to the clock and holds only the newest frame: the engine takes the last one when it draws, so
        // nothing empties its queue, and the end must not wait for that.
        g_object_set(video.get(), "caps", caps.get(), "sync", TRUE, "max-buffers", 1u, "drop", TRUE, "wait-on-eos",
                     FALSE, nullptr);
        // The playbin takes the sinks' references.
        m_videoSink = video.get();
        g_object_set(m_playbin.get(), "uri", uri.c_str(), "video-sink", video.release(), "audio-sink", audio.release(),
                     "volume", m_volume, nullptr);
        // A movie from a network is downloaded as it plays, so that how much of it has arrived can be told.
        m_downloads = !g_str_has_prefix(uri.c_str(), "file:");
        if (m_downloads)
            g_object_set(m_playbin.get(), "flags", playFlags() | kPlayDownload, nullptr);
        return true;
    }

    // A file named by a file URL is the same movie as by its path, with the same time scale and tracks.
    static std::string localPath(const std::string& pathOrURL)
    {
        if (!gst_uri_is_valid(pathOrURL.c_str()))
            return pathOrURL;
        const GstText path(gst_uri_has_protocol(pathOrURL.c_str(), "file")
                               ? g_filename_from_uri(pathOrURL.c_str(), nullptr, nullptr)
                               : nullptr);
        return path ? std::string(path.get()) : std::string();
    }

    void readMovieFacts(const std::string& pathOrURL)
    {
        if (std::string path = localPath(pathOrURL); !path.empty()) {
            ZKGstMovieHeader header(path);
            m_timeScale = header.timeScale();
            m_tracks = header.tracks();
        }
        gint64 length = 0;
        if (gst_element_query_duration(m_playbin.get(), GST_FORMAT_TIME, &length) && length > 0)
            m_duration = clampedUnits(uint64_t(length), m_timeScale);
        m_mediaTypes = 0;
        for (const StreamKind& kind : kStreamKinds) {
            gint count = 0;
            g_object_get(m_playbin.get(), kind.count, &count, nullptr);
            if (count > 0)
                m_mediaTypes |= uint32_t(kind.type);
        }
        if (m_tracks.empty())
            readStreamTracks();
        std::vector<uint32_t> frame;
        if (!copyCurrentFrame(frame, m_width, m_height))
            m_width = m_height = 0;
    }

    guint playFlags() const
    {
        guint flags = 0;
        if (m_playbin)
            g_object_get(m_playbin.get(), "flags", &flags, nullptr);
        return flags;
    }

    // The place of a track among the tracks of its kind, which is the number of its stream in playbin.
    gint indexInKind(size_t index) const
    {
        size_t kind = kindOf(m_tracks[index].mediaType);
        gint before = 0;
        for (size_t other = 0; other < index; ++other)
            before += kindOf(m_tracks[other].mediaType) == kind ? 1 : 0;
        return before;
    }

    // Playbin takes other kinds of stream only from its ready state: the movie goes back there with the new flags, and
    // returns to where it was, playing again if it played.
    bool replay(guint flags, const std::array<gint, kNoKind>& chosen)
    {
        uint32_t at = currentTime();
        bool wasPlaying = m_playing;
        stop();
        std::string failure;
        gst_element_set_state(m_playbin.get(), GST_STATE_READY);
        g_object_set(m_playbin.get(), "flags", flags, nullptr);
        if (!changeState(GST_STATE_PAUSED, kLoadTimeout, failure))
            return false;
        for (size_t kind = 0; kind < kNoKind; ++kind) {
            if (chosen[kind] >= 0)
                g_object_set(m_playbin.get(), kStreamKinds[kind].current, chosen[kind], nullptr);
        }
        if (!seek(at))
            return false;
        return !wasPlaying || start(m_rate);
    }

    // Without a header of tracks, each stream that the demuxer found is one, by kind.
    void readStreamTracks()
    {
        uint32_t id = 0;
        for (const StreamKind& kind : kStreamKinds) {
            gint count = 0;
            g_object_get(m_playbin.get(), kind.count, &count, nullptr);
            for (gint stream = 0; stream < count; ++stream)
                m_tracks.push_back({.id = ++id, .mediaType = kind.mediaType, .offset = 0, .duration = m_duration});
        }
    }

    // The length of one frame of the video, from the rate that its sink negotiated.
    uint64_t frameDuration() const
    {
        constexpr uint64_t kFramesWithoutVideo = 30;
        uint64_t fallback = GST_SECOND / kFramesWithoutVideo;
        GstPtr<GstPad> pad(m_videoSink ? gst_element_get_static_pad(m_videoSink, "sink") : nullptr);
        const GstCapsPtr caps(pad ? gst_pad_get_current_caps(pad.get()) : nullptr);
        if (!caps)
            return fallback;
        gint numerator = 0;
        gint denominator = 0;
        GstStructure* structure = gst_caps_get_size(caps.get()) > 0 ? gst_caps_get_structure(caps.get(), 0) : nullptr;
        const bool known = structure && gst_structure_get_fraction(structure, "framerate", &numerator, &denominator) &&
                           numerator > 0 && denominator > 0;
        return known ? gst_util_uint64_scale(GST_SECOND, uint64_t(denominator), uint64_t(numerator)) : fallback;
    }

    uint64_t toNanoseconds(uint32_t time) const { return gst_util_uint64_scale(time, GST_SECOND, m_timeScale); }

    // A backward rate plays from the range's start to `at`; a forward one from `at` to the range's end. The whole
    // movie's end is set as "none" rather than left out, which would keep the end of a range played before. A segment
    // cannot end before it starts, so a time past the range's end plays forward to the movie's end, and one before its
    // start plays backward to the movie's start, as they would with no range.
    bool seekWithRate(double rate, uint64_t at)
    {
        auto flags = GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
        const uint64_t rangeStart = toNanoseconds(m_rangeStart);
        const bool pastEnd = m_rangeEnd >= m_duration || at > toNanoseconds(m_rangeEnd);
        gint64 endAt = pastEnd ? gint64(GST_CLOCK_TIME_NONE) : gint64(toNanoseconds(m_rangeEnd));
        if (rate < 0)
            return gst_element_seek(m_playbin.get(), rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET,
                                    at < rangeStart ? 0 : gint64(rangeStart), GST_SEEK_TYPE_SET, gint64(at));
        return gst_element_seek(m_playbin.get(), rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, gint64(at),
                                GST_SEEK_TYPE_SET, endAt);
    }

    // Handles one message; answers whether it is the end of an asynchronous change, or an error.
    bool handle(GstMessage* message, std::string& failure)
    {
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_EOS:
            endReached(PlayEnd::RanOut);
            return false;
        case GST_MESSAGE_ERROR: {
            GError* error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            failure = error ? error->message : "the movie could not be played";
            g_clear_error(&error);
            endReached(PlayEnd::Failed);
            return true;
        }
        case GST_MESSAGE_ASYNC_DONE:
            return GST_MESSAGE_SRC(message) == GST_OBJECT(m_playbin.get());
        default:
            return false;
        }
    }

    void endReached(PlayEnd end)
    {
        if (!m_playing)
            return;
        // A play that ran out ends at the end of its range, its start when it played backwards; one that failed
        // ends where it was.
        if (end == PlayEnd::RanOut)
            m_lastTime = m_rate < 0 ? m_rangeStart : std::min(m_rangeEnd, m_duration);
        else
            currentTime();
        m_playing = false;
        m_finished = true;
        m_atEnd = true;
        m_observer.noteJump();
    }

    // A change of state that completes at once posts no message of its end: only one that goes on in the pipeline's
    // threads is waited for. Waiting on one that was already done would hold the caller for the whole time out, and
    // take a later change's end for its own.
    bool changeState(GstState state, GstClockTime timeout, std::string& failure)
    {
        drainBus();
        switch (gst_element_set_state(m_playbin.get(), state)) {
        case GST_STATE_CHANGE_FAILURE:
            return false;
        case GST_STATE_CHANGE_ASYNC:
            return waitForAsyncDone(timeout, failure);
        case GST_STATE_CHANGE_SUCCESS:
        case GST_STATE_CHANGE_NO_PREROLL:
            break;
        }
        return true;
    }

    // A flushing seek always ends in a message of its own; what the bus held before it is handled first, so that the
    // end of an earlier change is not taken for it.
    bool seekAndWait(double rate, uint64_t at)
    {
        drainBus();
        std::string failure;
        return seekWithRate(rate, at) && waitForAsyncDone(kSeekTimeout, failure);
    }

    void drainBus()
    {
        GstPtr<GstBus> bus(gst_element_get_bus(m_playbin.get()));
        std::string failure;
        while (const GstMessagePtr message{gst_bus_pop(bus.get())})
            handle(message.get(), failure);
    }

    bool waitForAsyncDone(GstClockTime timeout, std::string& failure)
    {
        GstPtr<GstBus> bus(gst_element_get_bus(m_playbin.get()));
        GstClockTime deadline = gst_util_get_timestamp() + timeout;
        for (GstClockTime now = gst_util_get_timestamp(); now < deadline; now = gst_util_get_timestamp()) {
            GstMessagePtr message(gst_bus_timed_pop(bus.get(), deadline - now));
            if (!message)
                break;
            failure.clear();
            if (handle(message.get(), failure))
                return failure.empty();
        }
        failure = "the movie did not load in time";
        return false;
    }

    void pollBus()
    {
        if (!m_playbin)
            return;
        drainBus();
        if (m_atEnd && GST_STATE(m_playbin.get()) == GST_STATE_PLAYING)
            gst_element_set_state(m_playbin.get(), GST_STATE_PAUSED);
    }

    void unload()
    {
        if (m_playbin)
            gst_element_set_state(m_playbin.get(), GST_STATE_NULL);
        m_playbin.reset();
        m_videoSink = nullptr;
        m_timeScale = kZKGstDefaultTimeScale;
        m_duration = m_lastTime = m_startedFrom = m_mediaTypes = m_width = m_height = m_rangeStart = 0;
        m_rangeEnd = UINT32_MAX;
        m_tracks.clear();
        m_playing = m_finished = m_atEnd = m_downloads = false;
        m_observer.remove();
    }

    GstPtr<GstElement> m_playbin;
    GstElement* m_videoSink = nullptr; // Owned by the playbin.
    uint32_t m_timeScale = kZKGstDefaultTimeScale;
    uint32_t m_duration = 0;
    uint32_t m_lastTime = 0;
    uint32_t m_startedFrom = 0;
    uint32_t m_rangeStart = 0;
    uint32_t m_rangeEnd = UINT32_MAX;
    std::vector<ZKPlatformTrack> m_tracks;
    uint32_t m_mediaTypes = 0;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    double m_rate = 1;
    double m_volume = 1;
    bool m_downloads = false;
    bool m_playing = false;
    bool m_finished = false;
    bool m_atEnd = false;
    ZKGstMarkerObserver m_observer;
};

} // namespace

std::unique_ptr<ZKPlatformPlayer> ZKGstCreatePlayer()
{
    return std::make_unique<GstPlayer>();
}
