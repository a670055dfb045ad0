// Opening stacks in window modes, as dialogs, palettes, menus, sheets and drawers; showing and hiding objects and
// parts of the interface; and the cards that push keeps for pop.
#pragma once

#include "foundation/base.h"
#include "lang/chunk_targets.h"
#include "support/geometry.h"

#include <optional>

class ZKButton;
class ZKCard;
class ZKExecutionContext;
class ZKStack;
enum class ZKWindowMode : uint8_t;
enum class ZKWindowPosition : uint8_t;
enum class ZKPlacement : uint8_t;

// The by-name forms set the result to "can't find stack" when there is no such stack, and raise no error.

// TopLevel, Modeless, Palette and Modal, placed against the default stack.
void ZKInterfaceExecOpenStack(ZKExecutionContext& context, ZKStack& stack, ZKWindowMode mode);
void ZKInterfaceExecOpenStackByName(ZKExecutionContext& context, ZKStringRef name, ZKWindowMode mode);
// Pulldown, Popup and Option: the stack as the menu of the object that the running message was sent to.
void ZKInterfaceExecPopupStack(ZKExecutionContext& context, ZKStack& stack, std::optional<ZKPoint> at,
                               ZKWindowMode mode);
void ZKInterfaceExecPopupStackByName(ZKExecutionContext& context, ZKStringRef name, std::optional<ZKPoint> at,
                                     ZKWindowMode mode);
// A sheet or drawer is attached to the named stack, or to the default stack when it is "in this stack" or has no name.
enum class ZKAttachedParent : bool { Named, ThisStack };

void ZKInterfaceExecSheetStack(ZKExecutionContext& context, ZKStack& stack, ZKStringRef parent,
                               ZKAttachedParent attached);
void ZKInterfaceExecSheetStackByName(ZKExecutionContext& context, ZKStringRef name, ZKStringRef parent,
                                     ZKAttachedParent attached);
void ZKInterfaceExecDrawerStack(ZKExecutionContext& context, ZKStack& stack, ZKStringRef parent,
                                ZKAttachedParent attached, ZKWindowPosition edge, ZKPlacement alignment);
void ZKInterfaceExecDrawerStackByName(ZKExecutionContext& context, ZKStringRef name, ZKStringRef parent,
                                      ZKAttachedParent attached, ZKWindowPosition edge, ZKPlacement alignment);
void ZKInterfaceExecPopupButton(ZKExecutionContext& context, ZKButton& button, std::optional<ZKPoint> at);

// Closes the stack, and destroys it when it asks for that and nothing else of it is open.
void ZKInterfaceExecCloseStack(ZKExecutionContext& context, ZKStack& stack);
void ZKInterfaceExecCloseDefaultStack(ZKExecutionContext& context);

void ZKInterfaceExecHideObject(ZKExecutionContext& context, ZKObjectReference object);
// Moves the object first when a location is given, and stays hidden when that fails.
void ZKInterfaceExecShowObject(ZKExecutionContext& context, ZKObjectReference object, std::optional<ZKPoint> at);
// Grouped text is underlined while groups are shown.
void ZKInterfaceExecHideGroups(ZKExecutionContext& context);
void ZKInterfaceExecShowGroups(ZKExecutionContext& context);
void ZKInterfaceExecHideMenuBar(ZKExecutionContext& context);
void ZKInterfaceExecShowMenuBar(ZKExecutionContext& context);
void ZKInterfaceExecHideTaskBar(ZKExecutionContext& context);
void ZKInterfaceExecShowTaskBar(ZKExecutionContext& context);
// The stack named "Message Box", found from the running script's stack; nothing when there is none.
void ZKIdeExecHideMessageBox(ZKExecutionContext& context);
void ZKIdeExecShowMessageBox(ZKExecutionContext& context);
// Shows cards of the default stack in turn, as a flip book.
void ZKInterfaceExecShowAllCards(ZKExecutionContext& context);
void ZKInterfaceExecShowMarkedCards(ZKExecutionContext& context);
void ZKInterfaceExecShowCards(ZKExecutionContext& context, uint32_t count);

void ZKInterfaceExecPushCard(ZKExecutionContext& context, ZKCard& card);
void ZKInterfaceExecPushCurrentCard(ZKExecutionContext& context);
void ZKInterfaceExecPushRecentCard(ZKExecutionContext& context);
// Goes to the card pushed last, or to the home stack's current card when none is left.
void ZKInterfaceExecPopToLast(ZKExecutionContext& context);
// Takes the card pushed last without going there, and answers its long id.
void ZKInterfaceExecPop(ZKExecutionContext& context, ZKRef<ZKStringRef>& longId);

// Compacts the stack, its cards and its substacks.
void ZKLegacyExecCompactStack(ZKExecutionContext& context, ZKStack& stack);
