// Queueing visual effects, and the commands that play one over an object or at the unlocking of the screen.
#pragma once

#include "stack/visual_effect.h"
#include "support/geometry.h"

#include <optional>
#include <string>

class ZKExecutionContext;
class ZKStatement;
struct ZKObjectReference;

// An argument given by id names an object by its number: "id 1003".
ZKEffectArgument ZKInterfaceEvalVisualEffectArgument(ZKStringRef value, const std::string& name, bool isId);
// Appends the effect to those that the next change of card or unlocking of the screen plays.
void ZKInterfaceExecVisualEffect(ZKExecutionContext& context, ZKQueuedEffect effect);

// The effect is a visual statement, which queues its effect when it runs.
void ZKInterfaceExecHideObjectWithEffect(ZKExecutionContext& context, ZKObjectReference object, ZKStatement& effect);
void ZKInterfaceExecShowObjectWithEffect(ZKExecutionContext& context, ZKObjectReference object,
                                         std::optional<ZKPoint> at, ZKStatement& effect);
