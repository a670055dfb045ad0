// The system beep and the sound recorder.
#pragma once

#include "foundation/base.h"

#include <cstdint>

class ZKExecutionContext;

// Beeps `count` times, half a second apart.
void ZKInterfaceExecBeep(ZKExecutionContext& context, uint32_t count);

// Records into the file, behind the gate of disk access.
void ZKMultimediaExecRecord(ZKExecutionContext& context, ZKStringRef path);

// These act only on a recorder that is running.
void ZKMultimediaExecPauseRecording(ZKExecutionContext& context);
void ZKMultimediaExecResumeRecording(ZKExecutionContext& context);
