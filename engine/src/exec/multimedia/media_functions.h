// What scripts can ask about the sound and the movies that play, the movie library and the sound recorder.
#pragma once

#include "foundation/base.h"

#include <cstdint>

class ZKExecutionContext;

// The temporary players that play made, newest first, one to a line; "done" when there are none.
void ZKMultimediaEvalMovie(ZKExecutionContext& context, ZKStringRef& result);
// The audio clip that is playing; "done" when there is none.
void ZKMultimediaEvalSound(ZKExecutionContext& context, ZKStringRef& result);

// There is no movie library here: its version is "0.0" and it offers no effects.
void ZKMultimediaEvalQTVersion(ZKExecutionContext& context, ZKStringRef& result);
void ZKMultimediaEvalQTEffects(ZKExecutionContext& context, ZKStringRef& result);

// The recorder's compressors, "name,code" one to a line; without a recorder, empty, and the result says why.
void ZKMultimediaEvalRecordCompressionTypes(ZKExecutionContext& context, ZKStringRef& result);
// The recorder's input level; 0 without a recorder.
void ZKMultimediaEvalRecordLoudness(ZKExecutionContext& context, int32_t& result);
