// The system beep and the sound recorder.
#pragma once

class ZKStack;

#include "foundation/base.h"

#include <cstdint>

class ZKExecutionContext;
class ZKObject;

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

void ZKMultimediaExecPlay(ZKExecutionContext& context);
// A clip of the stack (the default stack when null), or else a sound file of that name, which a clip made for the one
// play reads.
void ZKMultimediaExecPlayAudioClip(ZKExecutionContext& context, ZKStack* stack, ZKPlayLookup lookup, ZKStringRef name,
                                   bool looping);

// The system's media control interface, which this platform does not have: empty, with "not supported" in the
// result.
void ZKMultimediaEvalMCISendString(ZKExecutionContext& context, ZKStringRef command, ZKStringRef& result);
