// Where text that is put into the message box goes, and where it last came from.
#include "ide/message_box.h"

#include "foundation/name.h"
#include "lang/debugger.h"
#include "lang/execution_context.h"
#include "lang/handler.h"
#include "lang/mode_hooks.h"
#include "lang/property_code.h"
#include "lang/script_state.h"
#include "object/dispatch.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/window_mode.h"
#include "support/names.h"
#include "support/text_bridge.h"
#include "system/io_handle.h"
#include "system/system_globals.h"

namespace {

// Only among the loaded stacks: a put is not to search the disk each time.
ZKObject* messageBoxStack()
{
    if (!gZKMessageBox.stack) {
        gZKDispatch->forEachStack([](ZKStack& stack) {
            if (stack.isNamed(kZKNameMessageBox))
                gZKMessageBox.stack = &stack;
            return !gZKMessageBox.stack;
        });
    }
    return gZKMessageBox.stack.get();
}

void rememberSender(const ZKExecutionContext& context, const ZKObject* target)
{
    ZKObject* sender = context.object();
    if (!sender || (target && (sender == target || sender->isOwnedBy(target))))
        return;
    gZKMessageBox.lastSender = sender;
    gZKMessageBox.lastHandler.assign(context.handler() ? context.handler()->name() : kZKEmptyName);
    gZKMessageBox.lastLine = context.line();
}

// A top-level stack is shown modeless, so that it does not become the top stack.
ZKWindowMode modeForShowing(ZKStackStyle style)
{
    const ZKWindowMode mode = ZKWindowModeOfStyle(style);
    return mode == ZKWindowMode::TopLevel ? ZKWindowMode::Modeless : mode;
}

void showInField(ZKExecutionContext& context, ZKObjectHandle field, ZKStringRef text)
{
    ZKStack* stack = field->getStack();
    ZKWindowMode mode = modeForShowing(stack->getStyle());
    if (stack->getMode() == mode)
        stack->raiseWindow();
    else
        stack->openInMode(stack->rect(), mode);
    if (field)
        field->setPropertyFrom<ZKStringRef>(context, 0, ZKPropertyCode::Text, ZKPropertyForm::Plain, text);
}

// Without a user interface the message box is standard output, one line for each change.
void writeToStandardOutput(ZKStringRef text)
{
    if (!gZKSystem.standardOutput)
        return;
    std::string line =
        gZKSystem.standardTextEncoding == ZKFileEncoding::UTF8 ? ZKStringToStdUTF8(text) : ZKStringToStdNative(text);
    if (!line.ends_with('\n'))
        line.push_back('\n');
    ZKServicesWriteHandle(line.data(), line.size(), *gZKSystem.standardOutput);
}

} // namespace

void ZKMessageBoxShow(ZKExecutionContext& context, ZKStringRef text)
{
    if (gZKSystem.noUserInterface)
        return writeToStandardOutput(text);
    if (ZKModePutToMessageBox(context, text) || !messageBoxStack())
        return;
    // The text goes into the first field of the card that the stack shows.
    ZKStack* stack = static_cast<ZKStack*>(messageBoxStack());
    ZKCard* card = stack->currentCard();
    if (ZKControl* field = card ? card->findControlByNumber(1, ZKObjectType::Field, ZKObjectType::Card) : nullptr)
        showInField(context, field, text);
}

bool ZKModePutToMessageBox(ZKExecutionContext& context, ZKStringRef value)
{
    ZKObject* redirect = gZKMessageBox.redirect.get();
    rememberSender(context, redirect ? redirect : messageBoxStack());
    if (!redirect)
        return false;
    if (redirect->is(ZKObjectType::Field)) {
        showInField(context, redirect, value);
    } else {
        std::optional<ZKScopedContextPush> interrupted;
        if (context.object())
            interrupted.emplace(context);
        redirect->sendMessage(kZKNameMsgChanged);
    }
    return true;
}

void ZKModeFinalize()
{
    gZKMessageBox = {};
}
