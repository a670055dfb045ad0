// The system beep and the sound recorder.
#pragma once

class ZKStack;

#include "foundation/base.h"
#include "support/geometry.h"

#include <cstdint>
#include <optional>

class ZKExecutionContext;
class ZKObject;
class ZKPlayer;

// Beeps `count` times, half a second apart.
void ZKInterfaceExecBeep(ZKExecutionContext& context, uint32_t count);

// Records into the file, behind the gate of audio and camera access.
void ZKMultimediaExecRecord(ZKExecutionContext& context, ZKStringRef path);

// The recorder needs the movie library, which this system does not have: this says so in the result and answers
// false.
bool ZKMultimediaCreateRecorder(ZKExecutionContext& context);

// The recorder's settings dialog; nothing is shown without a recorder.
void ZKMultimediaExecAnswerRecord(ZKExecutionContext& context);
// There is no chooser of visual effects: the result and it are emptied.
void ZKMultimediaExecAnswerEffect(ZKExecutionContext& context);

// Loads the player's movie and plays it.
void ZKMultimediaExecStartPlayer(ZKExecutionContext& context, ZKPlayer& player);
// Stops the audio clip that is playing; given a player, stops or pauses it instead.
void ZKMultimediaExecStopPlaying(ZKExecutionContext& context);
void ZKMultimediaExecStopPlayingObject(ZKExecutionContext& context, ZKObject& object);

// These act only on a recorder that is running.
void ZKMultimediaExecStopRecording(ZKExecutionContext& context);
void ZKMultimediaExecPauseRecording(ZKExecutionContext& context);
void ZKMultimediaExecResumeRecording(ZKExecutionContext& context);

// Playing audio and video clips and players, and preparing clips and images. The lookup form tells a clip given by
// id from one given by name.
enum class ZKPlayAction : uint8_t { Play = 0, StepBack = 2, StepForward = 3, Pause = 6, Resume = 8, Stop = 10 };
enum class ZKPlayLookup : uint8_t { ById = 27, ByName = 28 };

// A clip of the stack (the default stack when null), or else a sound file of that name, which a clip made for the one
// play reads.
void ZKMultimediaExecPlayAudioClip(ZKExecutionContext& context, ZKStack* stack, ZKPlayLookup lookup, ZKStringRef name,
                                   bool looping);

// The system's media control interface, which this platform does not have: empty, with "not supported" in the
// result.
void ZKMultimediaEvalMCISendString(ZKExecutionContext& context, ZKStringRef command, ZKStringRef& result);

// A video clip of the stack (the default stack when null), a movie file, or the bytes or URL of a movie, played in a
// player of its own on the current card at the location (its middle when none), or only loaded there, hidden. A
// player of that name or id that plays already resumes instead.
struct ZKVideoPlayRequest {
    ZKStack* stack = nullptr;
    ZKPlayLookup lookup = ZKPlayLookup::ByName;
    ZKStringRef name = nullptr;
    bool looping = false;
    std::optional<ZKPoint> location;
    bool prepareOnly = false;
};
void ZKMultimediaExecPlayVideoClip(ZKExecutionContext& context, const ZKVideoPlayRequest& request);

// The operations of play on a player: a player made for one play stops, and goes; any other pauses.
void ZKMultimediaApplyPlayOperation(ZKPlayer& player, ZKPlayAction action);
// On a player of a card (null when none was found), on the newest player of that name or id, and on the newest of
// all. Without one the result says "videoClip is not playing".
void ZKMultimediaExecPlayPlayerOperation(ZKExecutionContext& context, ZKPlayer* player, ZKPlayAction action);
void ZKMultimediaExecPlayVideoOperation(ZKExecutionContext& context, ZKPlayLookup lookup, ZKStringRef name,
                                        ZKPlayAction action);
void ZKMultimediaExecPlayLastVideoOperation(ZKExecutionContext& context, ZKPlayAction action);
// Loads the movie of a player of the card, without playing it.
void ZKMultimediaExecPreparePlayer(ZKExecutionContext& context, ZKPlayer* player);
