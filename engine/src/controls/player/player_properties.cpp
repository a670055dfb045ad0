// The properties of players, as scripts read and set them. Without a loaded movie the times, tracks and panorama
// values answer 0 or empty, and the settings are only kept.
#include "controls/player/player.h"

#include "foundation/string.h"
#include "lang/property_table.h"
#include "object/object_properties.h"
#include "platform/core/media_backend.h"
#include "support/result.h"

#include <algorithm>
#include <string>

namespace {

using Code = ZKPropertyCode;

// getStatus answers only the last three of these.
constexpr ZKEnumTypeElement kStatuses[] = {
    {"", ZKPlayerStatus::None, true},
    {"loading", ZKPlayerStatus::Loading, true},
    {"playing", ZKPlayerStatus::Playing, true},
    {"paused", ZKPlayerStatus::Paused, true},
};

// Bit numbers; "sprite" and "flash" name one kind of track.
constexpr ZKEnumTypeElement kMediaTypes[] = {
    {"video", 0u}, {"audio", 1u}, {"text", 2u}, {"qtvr", 3u}, {"sprite", 4u}, {"flash", 4u},
};
// getMediaTypes wraps the movie's own word of bits without translating it, so the backend must
// number its bits as above: a value of 3 means video and audio, and 16 is reported by the bit that
// "sprite" and "flash" share.
constexpr ZKSetTypeInfo kMediaTypeSet = {"Interface.MediaTypes", kMediaTypes};
using MediaTypes = ZKPropertySet<kMediaTypeSet>;

std::optional<uint32_t> timeOrNone(uint32_t time)
{
    // Keeps the marker for an unset time inside the player; scripts get no value instead of a
    // number that looks like a time.
    return time == kZKNoPlayerTime ? std::nullopt : std::optional(time);
}

} // namespace

ZK_DEFINE_ENUM_TYPE(ZKPlayerStatus, "Interface.PlayerStatus", kStatuses)

void ZKCustomFormat(ZKExecutionContext&, const ZKPlayerConstraints& constraints, ZKRef<ZKStringRef>& text)
{
    // Three lines of two numbers each. If the text cannot be formatted, the result is the empty
    // string, so the caller still receives a valid one.
    const std::array<float, 6>& l = constraints.limits;
    if (!ZKStringFormat(text.out(), "%f,%f\n%f,%f\n%f,%f", double(l[0]), double(l[1]), double(l[2]), double(l[3]),
                        double(l[4]), double(l[5])))
        text = ZKRetain(kZKEmptyString);
}

// Holds no state: kRows at the end of the file ties these static functions to property codes.
// Simple settings read or write a field of the player, and those with consequences go through the
// player's own methods so that the movie, the selection and the screen follow.
class ZKPlayerProperties {
public:
    static std::optional<ZKRef<ZKStringRef>> getFileName(ZKPlayer& player)
    {
        // A name never set and an empty name read alike, as no value.
        if (!player.m_fileName || ZKStringIsEmpty(player.m_fileName.get()))
            return std::nullopt;
        return player.m_fileName;
    }
    static void setFileName(ZKPlayer& player, std::optional<ZKRef<ZKStringRef>> name)
    {
        ZKStringRef given = name ? name->get() : kZKEmptyString;
        ZKRef<ZKStringRef> resolved;
        bool found = player.resolveFilePath(given, resolved);
        // Refuses just one case: naming again the file the player already has when it can no
        // longer be found. The result is set and the current movie, selection and name stay
        // untouched. A different name that is not found is still stored and prepared, and the same
        // name, if found, loads the movie afresh.
        if (player.m_fileName && !ZKStringIsEmpty(given) && !found &&
            ZKStringIsEqualTo(given, player.m_fileName.get(), kZKStringOptionCompareExact))
            return ZKResultSetText("could not create movie reference");
        // The old movie is stopped before its name and selection are replaced. prepare() takes no
        // name, so m_fileName has to be set before it is called. The name is stored as given, not
        // as resolved.
        player.stop();
        player.m_startTime = player.m_endTime = kZKNoPlayerTime;
        player.m_fileName = ZKRetain(given);
        player.prepare();
        player.redrawIfVisible();
    }

    template <ZKPlayerFlag Flag>
    static bool getFlag(ZKPlayer& player)
    {
        return player.hasFlag(Flag);
    }
    // A change redraws the player.
    template <ZKPlayerFlag Flag>
    static void setFlag(ZKPlayer& player, bool on)
    {
        // Setting a flag to the value it has does nothing, which spares a redraw and, for
        // PlaySelection, a second applyPlaySelection.
        if (player.hasFlag(Flag) == on)
            return;
        player.setFlag(Flag, on);
        // Decided at compile time for each flag. It comes after the flag is stored because
        // applyPlaySelection is given no value and has to find the new one on the player.
        if constexpr (Flag == ZKPlayerFlag::PlaySelection)
            player.applyPlaySelection();
        player.redrawIfVisible();
    }
    static void setShowBadge(ZKPlayer& player, bool on)
    {
        // While AlwaysBuffer is on, the new value is dropped, not kept for later; reading the
        // property goes on giving the old one.
        if (!player.hasFlag(ZKPlayerFlag::AlwaysBuffer))
            setFlag<ZKPlayerFlag::ShowBadge>(player, on);
    }

    static uint32_t getCurrentTime(ZKPlayer& player) { return player.currentTime(); }
    static void setCurrentTime(ZKPlayer& player, uint32_t time) { player.setCurrentTime(time); }
    static uint32_t getDuration(ZKPlayer& player) { return player.duration(); }
    static uint32_t getLoadedTime(ZKPlayer& player) { return player.loadedTime(); }
    static uint32_t getTimeScale(ZKPlayer& player) { return player.timeScale(); }

    static bool getPaused(ZKPlayer& player) { return player.isPaused(); }
    // Only a loaded movie plays or pauses.
    static void setPaused(ZKPlayer& player, bool pause) { player.setPaused(pause); }

    static double getPlayRate(ZKPlayer& player) { return player.m_playRate; }
    static void setPlayRate(ZKPlayer& player, double rate) { player.setPlayRate(rate); }

    static std::optional<uint32_t> getStartTime(ZKPlayer& player) { return timeOrNone(player.m_startTime); }
    static void setStartTime(ZKPlayer& player, std::optional<uint32_t> time)
    {
        // Start and end are set or unset together. Giving no value for either clears both, so a
        // selection never has just one end after these setters.
        if (!time) {
            player.m_startTime = player.m_endTime = kZKNoPlayerTime;
            return player.applySelection(ZKPlayer::SelectionMessage::Withheld);
        }
        player.m_startTime = *time;
        // A selection that had no end runs to the end of the movie.
        if (player.m_endTime == kZKNoPlayerTime)
            player.m_endTime = player.duration();
        // The unset marker is replaced above first, since this comparison would take it for a real
        // time. With a duration of 1000 and no selection, a start of 400 selects 400 to 1000. With
        // 400 to 600 selected, a start of 800 pushes the end along to 800. If duration() is 0, a
        // start of 400 ends as 400 to 400.
        if (player.m_endTime < *time)
            player.m_endTime = *time;
        player.applySelection(ZKPlayer::SelectionMessage::Withheld);
    }
    static std::optional<uint32_t> getEndTime(ZKPlayer& player) { return timeOrNone(player.m_endTime); }
    static void setEndTime(ZKPlayer& player, std::optional<uint32_t> time)
    {
        if (!time) {
            player.m_startTime = player.m_endTime = kZKNoPlayerTime;
            return player.applySelection(ZKPlayer::SelectionMessage::Withheld);
        }
        player.m_endTime = *time;
        // A selection that had no start begins at 0, so an end of 300 selects 0 to 300.
        if (player.m_startTime == kZKNoPlayerTime)
            player.m_startTime = 0;
        // The start gives way to the new end: with 400 to 1000 selected, an end of 300 leaves 300
        // to 300. The end itself is not held to the movie's duration here.
        if (player.m_startTime > *time)
            player.m_startTime = *time;
        player.applySelection(ZKPlayer::SelectionMessage::Withheld);
    }

    static void getCallbacks(ZKPlayer& player, ZKStringRef& text)
    {
        // release() hands the retained reference to the caller, who then owns it; the player's own
        // string keeps its reference. Callbacks that were never set read as the empty string.
        text = ZKRetain(player.m_callbacks ? player.m_callbacks.get() : kZKEmptyString).release();
    }
    static void setCallbacks(ZKPlayer& player, ZKStringRef text) { player.setCallbacks(text); }

    // Kept so that scripts can still name the property: it reads as 0 and a value written to it is
    // ignored. The same goes for the current node and the angles below.
    static int32_t getMovieControllerId(ZKPlayer&) { return 0; }
    static void setMovieControllerId(ZKPlayer&, int32_t) {}
    static std::vector<ZKPlatformTrack> movieTracks(ZKPlayer& player)
    {
        // Answers an empty list when there is no movie, so the functions that read tracks need no
        // test of their own.
        return player.hasMovie() ? player.m_movie->tracks() : std::vector<ZKPlatformTrack>{};
    }
    static MediaTypes getMediaTypes(ZKPlayer& player)
    {
        return MediaTypes{player.m_movie ? player.m_movie->mediaTypes() : 0};
    }
    static uint16_t getCurrentNode(ZKPlayer&) { return 0; }
    static void setCurrentNode(ZKPlayer&, uint16_t) {}
    // One pair serves pan, tilt and zoom alike in the table.
    static double getAngle(ZKPlayer&) { return 0; }
    static void setAngle(ZKPlayer&, double) {}
    static void getEmpty(ZKPlayer&, ZKStringRef& text) { text = ZKRetain(kZKEmptyString).release(); }
    static ZKPlayerConstraints getConstraints(ZKPlayer&) { return {}; }
    // One line a track: its id, media type, offset and duration.
    static void getTracks(ZKPlayer& player, ZKStringRef& text)
    {
        std::string lines;
        for (const ZKPlatformTrack& track : movieTracks(player)) {
            // The newline goes before each track but the first, so the text has none at its end. A
            // video track with id 1, offset 0 and duration 600 gives 1,video,0,600.
            if (!lines.empty())
                lines += '\n';
            lines += std::to_string(track.id) + ',' + track.mediaType + ',' + std::to_string(track.offset) + ',' +
                     std::to_string(track.duration);
        }
        ZKRef<ZKStringRef> made;
        // If the string cannot be made, the caller still gets a retained string, the empty one.
        if (!ZKStringCreateWithUTF8(lines, made.out()))
            made = ZKRetain(kZKEmptyString);
        text = made.release();
    }
    static uint32_t getTrackCount(ZKPlayer& player) { return uint32_t(movieTracks(player).size()); }
    static ZKLines<uint32_t> getEnabledTracks(ZKPlayer& player)
    {
        ZKLines<uint32_t> ids;
        // The ids come in the movie's track order, whatever order they were enabled in.
        for (const ZKPlatformTrack& track : movieTracks(player)) {
            if (track.enabled)
                ids.push_back(track.id);
        }
        return ids;
    }
    // Only the tracks listed play. The list is read for as many entries as the movie has tracks, a 0 is skipped, and
    // an id that names no track ends it there.
    static void setEnabledTracks(ZKPlayer& player, const ZKLines<uint32_t>& ids)
    {
        // Without a movie the list is dropped; nothing is kept for one loaded later.
        if (!player.hasMovie())
            return;
        std::vector<ZKPlatformTrack> tracks = movieTracks(player);
        std::vector<uint32_t> enabled;
        // A skipped 0 still uses up one of the entries read. For tracks 1, 2 and 3, the list 2, 0,
        // 3, 1 enables 2 and 3, because the fourth entry is not reached. The list 1, 9, 2 enables
        // only 1, because 9 names no track. An empty list enables none.
        for (size_t index = 0; index < ids.size() && index < tracks.size(); ++index) {
            uint32_t id = ids[index];
            if (id == 0)
                continue;
            if (std::none_of(tracks.begin(), tracks.end(), [id](const auto& track) { return track.id == id; }))
                break;
            enabled.push_back(id);
        }
        player.m_movie->setEnabledTracks(enabled);
        // The size is worked out again because the tracks that now play may give the movie another
        // one; the redraw follows so that it shows the result.
        player.applyNaturalSize();
        player.redrawIfVisible();
    }

    static uint16_t getLoudness(ZKPlayer& player) { return player.m_playLoudness; }
    static void setLoudness(ZKPlayer& player, uint16_t loudness) { player.setPlayLoudness(loudness); }

    // A loaded movie's size, with room for the controller when it shows.
    static int32_t getFormattedWidth(ZKPlayer& player) { return player.m_naturalWidth; }
    static int32_t getFormattedHeight(ZKPlayer& player)
    {
        // Both conditions are needed: a player that is not yet prepared reports the bare movie
        // height even with its controller flag on. The width takes nothing for the bar.
        bool bar = player.hasState(ZKPlayerState::Prepared) && player.hasFlag(ZKPlayerFlag::ShowController);
        return player.m_naturalHeight + (bar ? kZKPlayerControllerHeight : 0);
    }
    // With a movie loaded the player grows or shrinks by the bar's height, keeping its top. It follows the flag alone,
    // so that turning the bar on and off again leaves a hidden player as it was.
    static void setShowController(ZKPlayer& player, bool on)
    {
        // Without this test, setting the same value twice would add or take away the bar's height
        // twice.
        if (player.hasFlag(ZKPlayerFlag::ShowController) == on)
            return;
        player.setFlag(ZKPlayerFlag::ShowController, on);
        if (player.m_movie) {
            ZKRectangle rect = player.rect();
            // Worked out in signed 32 bits because the rectangle's height is an unsigned 16-bit
            // number: taking the bar from a player lower than the bar would wrap round to a huge
            // height. The clamp turns that into 0 and stops growth at 65535.
            int32_t height = int32_t(rect.height) + (on ? 1 : -1) * kZKPlayerControllerHeight;
            rect.height = uint16_t(std::clamp(height, 0, int32_t(UINT16_MAX)));
            player.setRectWithRedraw(rect, ZKContentChange::Changed);
        }
        player.redrawIfVisible();
    }
    // Only remembered: nothing among these properties acts on it.
    static bool getDontUseQT(ZKPlayer& player) { return player.m_dontUseQT; }
    static void setDontUseQT(ZKPlayer& player, bool on) { player.m_dontUseQT = on; }

    // A movie that is still arriving is loading, whether it plays or not.
    static ZKPlayerStatus getStatus(ZKPlayer& player)
    {
        // Has to be tested before isPaused(), which would otherwise decide the answer for a movie
        // that is still arriving.
        if (player.isArriving())
            return ZKPlayerStatus::Loading;
        return player.isPaused() ? ZKPlayerStatus::Paused : ZKPlayerStatus::Playing;
    }
};

namespace {

using Player = ZKPlayerProperties;
using enum ZKPlayerFlag;

// Flags with nothing more to do than a redraw use getFlag and setFlag directly. ShowBadge and
// ShowController read the plain flag but write through their own setters, and a plain setFlag
// there would lose the AlwaysBuffer test and the change of height. Rows made with readOnly name no
// setter.
constexpr ZKPropertyEntry kRows[] = {
    readWrite<Player::getFileName, Player::setFileName>(Code::FileName),
    readWrite<Player::getFlag<DontRefresh>, Player::setFlag<DontRefresh>>(Code::DontRefresh),
    readWrite<Player::getCurrentTime, Player::setCurrentTime>(Code::CurrentTime),
    readOnly<Player::getLoadedTime>(Code::LoadedTime),
    readOnly<Player::getDuration>(Code::Duration),
    readWrite<Player::getFlag<Looping>, Player::setFlag<Looping>>(Code::Looping),
    readWrite<Player::getPaused, Player::setPaused>(Code::Paused),
    readWrite<Player::getFlag<AlwaysBuffer>, Player::setFlag<AlwaysBuffer>>(Code::AlwaysBuffer),
    readWrite<Player::getPlayRate, Player::setPlayRate>(Code::PlayRate),
    readWrite<Player::getStartTime, Player::setStartTime>(Code::StartTime),
    readWrite<Player::getEndTime, Player::setEndTime>(Code::EndTime),
    readWrite<Player::getFlag<ShowBadge>, Player::setShowBadge>(Code::ShowBadge),
    readWrite<Player::getFlag<ShowController>, Player::setShowController>(Code::ShowController),
    readWrite<Player::getFlag<PlaySelection>, Player::setFlag<PlaySelection>>(Code::PlaySelection),
    readWrite<Player::getFlag<ShowSelection>, Player::setFlag<ShowSelection>>(Code::ShowSelection),
    readWrite<Player::getCallbacks, Player::setCallbacks>(Code::Callbacks),
    readWrite<Player::getMovieControllerId, Player::setMovieControllerId>(Code::MovieControllerId),
    readOnly<Player::getMediaTypes>(Code::MediaTypes),
    readWrite<Player::getCurrentNode, Player::setCurrentNode>(Code::CurrentNode),
    readWrite<Player::getAngle, Player::setAngle>(Code::Pan),
    readWrite<Player::getAngle, Player::setAngle>(Code::Tilt),
    readWrite<Player::getAngle, Player::setAngle>(Code::Zoom),
    readOnly<Player::getTracks>(Code::Tracks),
    readOnly<Player::getTrackCount>(Code::TrackCount),
    readOnly<Player::getEmpty>(Code::Nodes),
    readOnly<Player::getEmpty>(Code::HotSpots),
    readOnly<Player::getConstraints>(Code::Constraints),
    readWrite<Player::getEnabledTracks, Player::setEnabledTracks>(Code::EnabledTracks),
    readWrite<Player::getLoudness, Player::setLoudness>(Code::PlayLoudness),
    readOnly<Player::getTimeScale>(Code::TimeScale),
    readOnly<Player::getFormattedHeight>(Code::FormattedHeight),
    readOnly<Player::getFormattedWidth>(Code::FormattedWidth),
    readWrite<Player::getDontUseQT, Player::setDontUseQT>(Code::DontUseQt),
    readOnly<Player::getStatus>(Code::Status),
    readWrite<Player::getFlag<Mirrored>, Player::setFlag<Mirrored>>(Code::Mirrored),
};

} // namespace

// Linked to the table that controls share, with the player's own rows beside it. constinit makes
// the compiler insist on a constant initialiser, so the table is ready before any start-up code
// that runs in other units.
constinit const ZKPropertyTable kZKPlayerPropertyTable = {&kZKControlPropertyTable, kRows};

const ZKPropertyTable* ZKPlayer::getPropertyTable() const
{
    return &kZKPlayerPropertyTable;
}
