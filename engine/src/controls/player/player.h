// The player: the control that shows a movie or a sound from a file or URL in its rectangle. It keeps every setting
// of its own, so that they are saved and read back whether or not a movie is loaded.
#pragma once

#include "object/control.h"
#include "support/global.h"

#include <array>
#include <memory>
#include <vector>

struct ZKEnumTypeInfo;
class ZKPlatformPlayer;

enum class ZKPlayerFlag : uint32_t {
    AlwaysBuffer = 1u << 15,
    DontRefresh = 1u << 16,
    ShowController = 1u << 17,
    ShowBadge = 1u << 18,
    Looping = 1u << 19,
    PlaySelection = 1u << 20,
    ShowSelection = 1u << 21,
    Mirrored = 1u << 23,
};

enum class ZKPlayerState : uint32_t {
    Prepared = 1u << 13,
    Paused = 1u << 15,
    TimeChangePending = 1u << 18, // A "currentTimeChanged" waits to be delivered.
};

// The parts of the controller bar, as its hit test answers them.
enum class ZKPlayerPart : uint32_t {
    None = 0,
    VolumeButton = 1,
    VolumeArea = 2,
    VolumeTrack = 3,
    VolumeKnob = 4,
    PlayPause = 8,
    StepBackward = 9,
    StepForward = 10,
    Thumb = 11,
    Well = 12,
    SelectionStart = 13,
    SelectionEnd = 14,
};

enum class ZKPlayerStatus : uint32_t { None = 0, Loading = 1, Playing = 2, Paused = 3 };
const ZKEnumTypeInfo& ZKEnumTypeOf(ZKPlayerStatus);

// A message sent to the player when the movie reaches a time.
struct ZKPlayerCallback {
    uint32_t time = 0;
    ZKRef<ZKNameRef> message;
    ZKRef<ZKStringRef> parameter; // The time's own text when the line gives none.
};

// The pan, tilt and zoom limits of a panorama, as minimum and maximum of each.
struct ZKPlayerConstraints {
    std::array<float, 6> limits{};
};
void ZKCustomFormat(ZKExecutionContext& context, const ZKPlayerConstraints& constraints, ZKRef<ZKStringRef>& text);

// Fills a rounded rectangle whose corners are no rounder than half its shorter side, so that the thin bands of the
// controller and its popups end round rather than pointed.
void ZKPlayerFillBand(ZKGraphicsContext& context, const ZKRectangle& rect, uint16_t radius);
// Fills an oval the way the controller's knobs are: grey at the top and bottom of the `depth` pixels from `top`
// down, white halfway between.
void ZKPlayerFillKnob(ZKGraphicsContext& context, const ZKRectangle& oval, int32_t top, int32_t depth);

constexpr uint32_t kZKNoPlayerTime = UINT32_MAX;
constexpr uint16_t kZKPlayerControllerHeight = 26;

class ZKPlayer : public ZKControl {
public:
    ZKPlayer();
    ZKPlayer(const ZKPlayer& other);
    ~ZKPlayer() override;

    ZKObjectType getType() const override { return ZKObjectType::Player; }
    const char* getTypeName() const override { return "player"; }
    const ZKPropertyTable* getPropertyTable() const override;
    ZKControl* clone(ZKCloneOwner ownedBy, ZKPlacement placement = ZKPlacement::None,
                     ZKAttachVisibility visibility = ZKAttachVisibility::Kept) override;

    ZKIOStatus save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version) override;
    ZKIOStatus load(ZKIOHandle& stream, uint32_t version) override;

    void open() override;
    void close() override;
    void draw(ZKGraphicsContext& context, const ZKRectangle& dirty, ZKControlDrawing how) override;
    void setShowBorder(ZKExecutionContext& context, bool on) override;
    void setBorderWidth(ZKExecutionContext& context, uint16_t width) override;
    void setVisible(ZKExecutionContext& context, uint32_t part, bool on) override;

    // The content rectangle less the border, and its bottom 26 pixels, where the controller bar stands.
    ZKRectangle contentRect() const;
    ZKRectangle controllerRect() const;
    // In card coordinates; empty for a part that the bar's width leaves out.
    ZKRectangle partRect(ZKPlayerPart part) const;
    ZKPlayerPart hitTestController(int16_t x, int16_t y) const;
    // The player's colour for the bar and its popups: white for an unset background, a dark blue for the hilite and
    // black for the rest.
    ZKColor barColor(ZKColorSlot slot) const;

    // Loads the movie, when the player is open; false when it is not ready to play.
    bool prepare();
    // Loads the movie and plays it; false when there is none to play.
    bool playStart();
    // Back to not prepared; answers whether anything was stopped.
    bool stop();
    bool isPaused() const;
    // Plays from the current time (pause false), or pauses there, sending "playStarted" or "playPaused" on a change;
    // false without a loaded movie.
    bool setPaused(bool pause);
    // Plays at the play rate, or pauses at 0.
    void applyPlayRate();
    // One frame forward or back; a playing movie pauses there.
    void stepForward();
    void stepBackward();
    // The player plays the file once and is deleted when it stops, and the file with it when asked.
    void setupTemporary(ZKStringRef file, bool deleteFileWhenDone);
    bool isTemporary() const { return m_temporary; }
    // A player made for one play that has stopped is gone for scripts at once, although it is deleted only when the
    // message that does so comes; one whose deletion has been scheduled is gone too.
    bool isGone() const { return m_stoppedForGood || isDoomed(); }
    bool isKeptInFiles() const override { return !m_temporary; }
    // Takes the player off its card, deletes its temporary file, and hands it to the deletion pool.
    void dispose();
    // Gives the platform player the selection to keep to when playSelection is set, else the whole movie.
    void applyPlaySelection();
    void handleTimerMessage(ZKNameRef name, ZKParameter* parameters) override;
    bool handleMouseDown(uint16_t button) override;
    bool handleMouseUp(uint16_t button, ZKButtonRelease release) override;
    bool handleMouseMove(int16_t x, int16_t y) override;
    bool handleDoubleDown(uint16_t button) override;
    bool handleDoubleUp(uint16_t button) override;
    bool handleKeyDown(ZKStringRef text, uint32_t key) override;
    // A player acts on a key as it goes down; its release is nobody's message.
    bool handleKeyUp(ZKStringRef, uint32_t) override { return false; }

    uint16_t playLoudness() const { return m_playLoudness; }
    // Kept from 0 to 100, and given to a loaded movie.
    void setPlayLoudness(uint16_t loudness);
    double playRate() const { return m_playRate; }
    void setPlayRate(double rate);
    void setVolumeOpen(bool open);
    // A popup of the bar took the mouse: the press that opened it is over for the player, which will not hear its
    // release.
    void yieldPress();
    void redrawIfVisible();

    ZKStringRef fileName() const { return m_fileName.get(); }
    const std::vector<ZKPlayerCallback>& callbackEntries() const { return m_callbackEntries; }
    // Stores the text and reads its lines of a time, a comma, a message and a parameter.
    void setCallbacks(ZKStringRef text);

    // The next player of the list of every player, newest first.
    ZKPlayer* next() const { return m_next; }

private:
    friend class ZKPlayerProperties;

    // A file name that names a file here, or is a URL, as it is to be opened; false when no such file exists.
    bool resolveFilePath(ZKStringRef name, ZKRef<ZKStringRef>& resolved) const;
    bool mayOpen(ZKStringRef name) const;
    bool hasMovie() const;
    uint32_t duration() const;
    // How far a movie that comes over a network has arrived; 0 for a file, and without a movie.
    uint32_t loadedTime() const;
    // Whether some of the movie has arrived, but not all of it.
    bool isArriving() const;
    uint32_t currentTime() const;
    uint32_t timeScale() const;
    // Seeks a loaded movie, else only keeps the time for the next load.
    void setCurrentTime(uint32_t time);
    // A seek that the user asked for with the controller, which follows it and tells the script.
    void seekByController(uint32_t time);
    // The movie's time moved: the controller follows, and one "currentTimeChanged" is queued at a time.
    void handleCurrentTimeChanged();
    void deleteTemporaryFile();
    void stepBy(int32_t frames);
    // A temporary player leaves its card and goes to the deletion pool once the message that stopped it is done.
    void disposeWhenStopped();
    // A new platform player with the resolved file loaded; false, with the script's result set, when it fails.
    bool loadMovie(std::unique_ptr<ZKPlatformPlayer>& movie);
    void applyNaturalSize();
    void startTicking();
    // While the movie plays: its frames, its time, the markers that it reports and its end.
    void tick();
    // Gives the movie the callbacks' times as its markers; none when a line without a comma ended their reading.
    void applyMarkers();
    // Sends the callbacks of the marker that the movie reports, if it reports one now; true when it did.
    bool observeMarkers();
    // The movie reached the marker of this time: each callback of that time, in the order of its lines.
    void handleCallback(uint32_t time);
    void handlePlayStopped();
    // Where playing starts again: the start of the selection that is played, else of the movie, or their ends
    // when playing backwards.
    uint32_t restartTime() const;
    // Where playing at the current rate ends.
    uint32_t endTime() const;
    // Whether a selection is set and playSelection keeps playing to it.
    bool playsSelection() const;
    void drawFrame(ZKGraphicsContext& context);
    // The offset across the well of a time of the movie, 0 for a movie of no duration.
    int32_t wellOffset(uint32_t time) const;
    // The controller bar, drawn in the order of these steps, each over what the one before drew.
    void drawController(ZKGraphicsContext& context);
    void drawVolumeButton(ZKGraphicsContext& context, const ZKColor& back, const ZKColor& hilite);
    void drawPlayButton(ZKGraphicsContext& context, const ZKColor& back);
    void drawGroove(ZKGraphicsContext& context, const ZKRectangle& well);
    void drawStepButtons(ZKGraphicsContext& context, const ZKColor& back, const ZKColor& hilite);
    void drawPlayedBand(ZKGraphicsContext& context, const ZKRectangle& well, const ZKColor& color);
    void drawSelectionHandles(ZKGraphicsContext& context, const ZKColor& back);
    void drawThumb(ZKGraphicsContext& context);
    void redrawController();

    // The controller's answers to the mouse and the keys.
    void clickController();
    void shiftClickController();
    void dragController(int16_t x, int16_t y);
    void endControllerPress();
    // While a step button is held: scanning at twice the normal speed, or not at all once the mouse has left it.
    void scanStep();
    void pressStepButton(ZKPlayerPart part);
    void clickWell();
    void shiftClickSelection(ZKPlayerPart part);
    void startSelectionRecording();
    void growRecordedSelection();
    // The movie time under a point of the well, from its left end.
    uint32_t timeAtWell(int16_t x) const;
    void setLoudnessFromBar(int16_t y);
    // Whether applying a changed selection sends selectionChanged: the controller's gestures send it; a script that
    // sets the times, and a movie as it loads, do not.
    enum class SelectionMessage : bool { Withheld, Sent };
    // The selection as it stands, given to the platform player and shown.
    void applySelection(SelectionMessage message);
    void link();
    void unlink();

    ZKRef<ZKStringRef> m_fileName;
    ZKRef<ZKStringRef> m_resolvedPath;
    ZKRef<ZKStringRef> m_callbacks;
    std::vector<ZKPlayerCallback> m_callbackEntries;
    // False when the callbacks text has a line without a comma: then the movie has no markers.
    bool m_callbacksArmed = true;
    double m_playRate = 1.0;
    uint32_t m_startTime = kZKNoPlayerTime;
    uint32_t m_endTime = kZKNoPlayerTime;
    uint32_t m_savedCurrentTime = 0;
    uint16_t m_naturalWidth = 0;
    uint16_t m_naturalHeight = 0;
    uint16_t m_playLoudness = 100;
    bool m_dontUseQT = true;
    bool m_temporary = false;
    bool m_stoppedForGood = false;
    bool m_deleteFileWhenDone = false;
    std::unique_ptr<ZKPlatformPlayer> m_movie;
    // The part held since the press, and whether the mouse is still inside it.
    ZKPlayerPart m_pressedPart = ZKPlayerPart::None;
    bool m_inPressedPart = false;
    // The paused state before a step button was pressed, which its release restores.
    bool m_pausedBeforeStep = false;
    bool m_volumeOpen = false;
    // A shift-play records a selection while the movie plays.
    bool m_recordingSelection = false;
    // The selection as it was last applied, to tell when it changed.
    uint32_t m_appliedStart = kZKNoPlayerTime;
    uint32_t m_appliedEnd = kZKNoPlayerTime;
    // The movie time at the last tick, to tell when it moved.
    uint32_t m_tickedTime = 0;
    ZKPlayer* m_next = nullptr;
};

struct ZKPlayerGlobals {
    ZKPlayer* first = nullptr;
};
ZK_GLOBAL ZKPlayerGlobals gZKPlayers;
