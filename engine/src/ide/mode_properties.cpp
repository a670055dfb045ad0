// The properties that only the development environment reads and sets, such as the handlers a script offers.
#include "lang/mode_property_tables.h"

#include "exec/interface/object_descriptions.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "ide/message_box.h"
#include "ide/message_path.h"
#include "ide/property_listeners.h"
#include "lang/chunk_targets.h"
#include "lang/handler_list.h"
#include "lang/property_table.h"
#include "object/message_state.h"
#include "object/parent_script.h"
#include "stack/stack.h"
#include "support/line_list.h"

#include <algorithm>

namespace {

using enum ZKPropertyCode;
using Lines = ZKLines<ZKRef<ZKStringRef>>;

// A password-protected stack shows nothing of its scripts until it is unlocked.
bool isScriptReadable(const ZKObject& object)
{
    const ZKStack* stack = object.getStack();
    return !stack || stack->isScriptReadable();
}

// The object's handlers, one line each, the first ending with its long id; nothing when it has no script.
void appendHandlers(ZKExecutionContext& context, ZKObject& object, Lines& lines)
{
    if (!isScriptReadable(object))
        return;
    object.parseScript(false);
    if (const ZKHandlerList* handlers = object.handlerList())
        handlers->listHandlers(context, ZKHandlerListing::WithObjectId, lines);
}

void getAvailableHandlers(ZKExecutionContext& context, ZKObject& object, Lines& lines)
{
    appendHandlers(context, object, lines);
}

void getEffectiveAvailableHandlers(ZKExecutionContext& context, ZKObject& object, Lines& lines)
{
    for (ZKObject* station : ZKIdeMessagePathOf(object))
        appendHandlers(context, *station, lines);
}

// The script's own locals, then the globals it declares; empty while the script has not been parsed.
ZKRef<ZKStringRef> getAvailableVariables(ZKObject& object)
{
    const ZKHandlerList* handlers = object.handlerList();
    if (!handlers || !isScriptReadable(object))
        return ZKRetain(kZKEmptyString);
    ZKLineList lines;
    lines.add(handlers->listLocalNames());
    lines.add(handlers->listGlobalNames());
    return lines.text();
}

ZKHandlerKind kindOfLetter(ZKUniChar letter)
{
    switch (letter) {
    case 'A':
        return ZKHandlerKind::After;
    case 'B':
        return ZKHandlerKind::Before;
    case 'F':
        return ZKHandlerKind::Function;
    case 'G':
        return ZKHandlerKind::GetProp;
    case 'S':
        return ZKHandlerKind::SetProp;
    default:
        return ZKHandlerKind::Message;
    }
}

// The key is a handler's line of the handler listing, cut at a comma after which its name follows: "F,total".
ZKRef<ZKStringRef> getHandlerVariables(ZKObject& object, ZKNameRef key)
{
    const ZKStringRef text = ZKNameGetString(key);
    uint32_t comma = 0;
    const ZKHandlerList* handlers = object.handlerList();
    if (!handlers || !isScriptReadable(object) ||
        !ZKStringFirstIndexOfChar(text, ',', 0, kZKStringOptionCompareExact, comma))
        return ZKRetain(kZKEmptyString);
    ZKRef<ZKStringRef> nameText;
    ZKRef<ZKNameRef> name;
    const uint32_t length = ZKStringGetLength(text);
    if (!ZKStringCopySubstring(text, {comma + 1, length - comma - 1}, nameText.out()) ||
        !ZKNameCreate(nameText.get(), name.out()))
        return ZKRetain(kZKEmptyString);
    const ZKHandler* handler = handlers->findHandler(kindOfLetter(ZKStringGetCharAtIndex(text, 0)), name.get());
    return handler ? handler->listVariableNames(true) : ZKRetain(kZKEmptyString);
}

// Object rows.

constexpr auto kObjectRows = joinRows(readOnly<getAvailableHandlers>(KivAvailableHandlers).plain(),
                                      readOnly<getEffectiveAvailableHandlers>(KivAvailableHandlers).effective(),
                                      readOnly<getHandlerVariables>(KivAvailableVariables),
                                      readOnly<getAvailableVariables>(KivAvailableVariables));

// Global rows.

struct ModeSettings {
    // Kept, although nothing writes a crash report.
    bool crashReportVerbose = false;
    ZKRef<ZKStringRef> crashReportFile;
} gModeSettings;

// It reads as empty whatever was set.
ZKRef<ZKArrayRef> getCrashReportSettings()
{
    ZKRef<ZKArrayRef> settings;
    ZKArrayCreateMutable(settings.out());
    return settings;
}

void setCrashReportSettings(ZKExecutionContext& context, ZKArrayRef settings)
{
    ZKValueRef value = nullptr;
    const bool caseSensitive = context.caseSensitive();
    if (ZKArrayFetchValue(settings, ZKKeyCaseOf(caseSensitive), ZKNAME("verbose"), value)) {
        bool verbose = false;
        gModeSettings.crashReportVerbose = context.convertToBool(value, verbose) && verbose;
    }
    if (!ZKArrayFetchValue(settings, ZKKeyCaseOf(caseSensitive), ZKNAME("filename"), value))
        return;
    ZKRef<ZKStringRef> file;
    if (context.convertToString(value, file.out()) && !ZKStringIsEmpty(file.get()))
        gModeSettings.crashReportFile = std::move(file);
    else
        gModeSettings.crashReportFile = nullptr;
}

// "sender long id,handler,line", and the long id of the sender's behaviour when it has one.
ZKRef<ZKStringRef> getMessageBoxLastObject()
{
    ZKObject* sender = gZKMessageBox.lastSender.get();
    if (!sender)
        return ZKRetain(kZKEmptyString);
    ZKLineList items(',');
    items.add(sender->formatName(ZKNameForm::LongId));
    items.add(gZKMessageBox.lastHandler ? gZKMessageBox.lastHandler.get() : kZKEmptyName);
    items.addInteger(gZKMessageBox.lastLine);
    if (const ZKParentScriptUse* use = sender->getParentScriptUse(); use && use->behavior())
        items.add(use->behavior()->formatName(ZKNameForm::LongId));
    return items.text();
}

ZKRef<ZKStringRef> getMessageBoxRedirect()
{
    ZKObject* redirect = gZKMessageBox.redirect.get();
    return redirect ? redirect->formatName(ZKNameForm::LongId) : ZKRetain(kZKEmptyString);
}

// Text that names no object, such as empty, sends the message box's text to the message box again.
void setMessageBoxRedirect(ZKExecutionContext& context, ZKStringRef text)
{
    ZKObjectReference reference;
    if (!ZKStringIsEmpty(text) && ZKInterfaceResolveObjectFromText(context, text, reference) && reference.object)
        gZKMessageBox.redirect = reference.object;
    else
        gZKMessageBox.redirect.reset();
}

// The objects that the running object listens to.
void getObjectListeners(ZKExecutionContext& context, Lines& lines)
{
    if (const ZKObject* listener = context.object())
        lines = Lines(ZKPropertyListenersGetListened(*listener));
}

constexpr ZKPropertyEntry kGlobalRows[] = {
    readWrite<getCrashReportSettings, setCrashReportSettings>(KivCrashReportSettings),
    readOnly<getMessageBoxLastObject>(KivMessageBoxLastObject),
    readWrite<getMessageBoxRedirect, setMessageBoxRedirect>(KivMessageBoxRedirect),
    readOnly<getObjectListeners>(KivObjectListeners),
    readWrite<ZKPropertyListenersGetThrottle, ZKPropertyListenersSetThrottle>(KivPropertyListenerThrottle),
};

} // namespace

constinit const ZKPropertyTable kZKModeObjectPropertyTable = {nullptr, kObjectRows};
constinit const ZKPropertyTable kZKModeGlobalProperties = {nullptr, kGlobalRows};
