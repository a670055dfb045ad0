// Where controls sit in the object tree: making and dissolving groups, showing a background group on more cards or
// fewer, and moving a control in the layer order of its card, or into another owner on that card.
#pragma once

#include "lang/chunk_targets.h"

#include <cstdint>
#include <vector>

class ZKCard;
class ZKExecutionContext;
class ZKGroup;

enum class ZKRelayerRelation : uint8_t { None, Before, After, ToFront, ToBack };

void ZKInterfaceExecGroupControls(ZKExecutionContext& context, const std::vector<ZKObjectReference>& controls);
void ZKInterfaceExecGroupSelection(ZKExecutionContext& context);
// The controls go onto the current card of the group's stack, selected.
void ZKInterfaceExecUngroupObject(ZKExecutionContext& context, ZKGroup& group);
void ZKInterfaceExecUngroupSelection(ZKExecutionContext& context);

// The group becomes a shared background, on top of the card's controls.
void ZKInterfaceExecPlaceGroupOnCard(ZKExecutionContext& context, ZKGroup& group, ZKCard& card);
// The group stays in the stack, ready to be placed again.
void ZKInterfaceExecRemoveGroupFromCard(ZKExecutionContext& context, ZKObjectReference group, ZKCard& card);

// The target is the control at that layer of the source's card, counting from 1.
void ZKInterfaceExecRelayer(ZKExecutionContext& context, ZKRelayerRelation relation, ZKObjectReference source,
                            uint32_t layer);
void ZKInterfaceExecRelayerRelativeToControl(ZKExecutionContext& context, ZKRelayerRelation relation,
                                             ZKObjectReference source, ZKObjectReference target);
void ZKInterfaceExecRelayerRelativeToOwner(ZKExecutionContext& context, ZKRelayerRelation relation,
                                           ZKObjectReference source);
