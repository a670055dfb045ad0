// The answer and ask dialogs: message boxes, questions, passwords, and the file, folder and colour choosers.
#include "exec/dialog/dialogs.h"

#include "desktop/native_dialogs.h"
#include "exec/objects/stack_windows.h"
#include "foundation/text/bidi.h"
#include "lang/debugger.h"
#include "lang/execution_context.h"
#include "lang/script_state.h"
#include "lang/variable.h"
#include "runloop/display_connection.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack/window_mode.h"
#include "stack/window_settings.h"
#include "support/exec_errors.h"
#include "support/result.h"
#include "support/secure_mode.h"
#include "support/text_bridge.h"

#include <cstdio>
#include <string>

namespace {

constexpr char16_t kArgumentSeparator = u'\0';
// The length is given because the one character is a NUL, at which a plain literal would end and
// leave an empty view. That would make an empty answer look like a cancel.
constexpr std::u16string_view kCancelledReply(u"\0", 1);
constexpr int kTopByteShift = 8;

// The words of the message and question forms, by dialog word code.
constexpr const char* kTypeWords[] = {"plain",   "clear",    "color",       "effect",   "error",
                                      "file",    "folder",   "information", "password", "printer",
                                      "program", "question", "record",      "titled",   "warning"};

// Codes index the table from 0, so 11 gives "question". A code of 15 or more falls back to "plain"
// rather than reading past the end.
const char* typeWord(uint32_t type)
{
    return type < std::size(kTypeWords) ? kTypeWords[type] : kTypeWords[0];
}

// Builds the verb and word, then a NUL before each argument. For "answer", "file" and the
// arguments title, prompt, null and path, the text is "answer file", NUL, title, NUL, prompt, NUL,
// NUL, path. Gives null if the string cannot be created.
ZKRef<ZKStringRef> makeRequest(const char* verb, const char* word, const ZKDialogArguments& arguments)
{
    std::u16string request = ZKStringToStdUTF16(ZKStringFromNative(std::string(verb) + " " + word).get());
    for (ZKStringRef argument : arguments) {
        // The separator is added even for a null argument, because the dialog stack knows the
        // arguments by their place.
        request += kArgumentSeparator;
        if (argument)
            request += ZKStringToStdUTF16(argument);
    }
    ZKRef<ZKStringRef> text;
    if (!ZKStringCreateWithChars(request.data(), static_cast<uint32_t>(request.size()), text.out()))
        return nullptr;
    return text;
}

// The search starts from the stack of the running object, or from the default stack when the
// context has no object. Null means that there is nowhere to search from or no stack of that name.
ZKStack* findDialogStack(ZKExecutionContext& context, const char* name)
{
    ZKObject* object = context.object();
    ZKStack* from = object ? object->getStack() : gZKStacks.defaultStack;
    return from ? from->findStackByNameString(ZKStringFromNative(name).get()) : nullptr;
}

// Answers false when the stack would not open. A missing stack leaves the reply empty.
bool runDialogStack(ZKExecutionContext& context, const char* stackName, const char* verb, const char* word,
                    bool asSheet, const ZKDialogArguments& arguments, ZKRef<ZKStringRef>& reply)
{
    // Cleared first, so that a missing stack or an early failure cannot leave the caller with an
    // old reply.
    reply = nullptr;
    ZKRef<ZKStringRef> request = makeRequest(verb, word, arguments);
    if (!request)
        return false;
    // The request must be in place before the stack opens, since that is where its scripts look
    // for it. The variable is shared by all dialogs and is overwritten by each run.
    gZKScript.dialogData->setValue(request.get());
    ZKStack* stack = findDialogStack(context, stackName);
    if (!stack)
        return true;
    // While the dialog runs its scripts are not traced, and the debugger can reach the caller's context.
    ZKScopedTraceOff noTrace;
    // Both scoped objects last until the function returns, so they also cover the reading of the
    // reply.
    ZKScopedContextPush caller(context);
    if (asSheet)
        ZKInterfaceExecSheetStack(context, *stack, nullptr, ZKAttachedParent::ThisStack);
    else
        ZKInterfaceExecOpenStack(context, *stack, ZKWindowMode::Modal);
    // The open calls' outcome is read from the context's status. The dialog data still holds the
    // request if the stack failed to open, so it is not read then.
    if (context.status() == ZKExecStatus::Error)
        return false;
    // Scripts may leave any kind of value in the variable, so it is converted to a string before
    // it is compared with the request.
    ZKRef<ZKValueRef> value = gZKScript.dialogData->copyValue();
    if (!context.convertToString(value.get(), reply))
        return false;
    // A stack that closed without replying, or that was open already, would hand the request back as the answer.
    if (ZKStringToStdUTF16(reply.get()) == ZKStringToStdUTF16(request.get()))
        reply = nullptr;
    return true;
}

// Gives the reading direction as the text a dialog stack receives, judged by the first strongly
// directional character of the prompt. A null prompt counts as left to right.
const char* rightToLeftFlag(ZKStringRef prompt)
{
    return prompt && ZKBidiFirstStrongIsRightToLeft(prompt, 0) ? "true" : "false";
}

// Turns a reply into "it" and the result for the answer forms. Here an empty reply means the same
// as none, a cancel, unlike in runAsk, where the user may answer with empty text.
void answerReply(ZKExecutionContext& context, ZKStringRef reply)
{
    if (!reply || ZKStringIsEmpty(reply)) {
        context.setItToEmpty();
        context.setTheResultToCString("Cancel");
        return;
    }
    context.setIt(reply);
    context.clearTheResult();
}

// A dialog stack gets its request in the dialog data variable: "answer " or "ask " and the type word, then each
// argument after a NUL character. It puts its reply in the same variable and closes. A missing dialog stack replies
// as if the user had cancelled. The answer runner sets the status to error when the stack does not open.
bool ZKDialogRunAnswerDialog(ZKExecutionContext& context, const char* stackName, const char* typeWord, bool asSheet,
                             const ZKDialogArguments& arguments, ZKRef<ZKStringRef>& reply)
{
    if (runDialogStack(context, stackName, "answer", typeWord, asSheet, arguments, reply))
        return true;
    context.setStatus(ZKExecStatus::Error);
    return false;
}

// When the stack does not open, "it" and the result keep their values and only the error status
// tells of the failure.
void runAnswer(ZKExecutionContext& context, const char* stackName, const char* word, bool asSheet,
               const ZKDialogArguments& arguments)
{
    ZKRef<ZKStringRef> reply;
    if (ZKDialogRunAnswerDialog(context, stackName, word, asSheet, arguments, reply))
        answerReply(context, reply.get());
}

bool ZKDialogRunAskDialog(ZKExecutionContext& context, const char* stackName, const char* typeWord, bool asSheet,
                          const ZKDialogArguments& arguments, ZKRef<ZKStringRef>& reply, bool& cancelled)
{
    // Set before the dialog runs, so a false return never leaves it undefined. A caller should
    // read it only after a true return, since failure and cancel are told apart by the two values.
    cancelled = false;
    if (!runDialogStack(context, stackName, "ask", typeWord, asSheet, arguments, reply))
        return false;
    // A missing dialog stack counts as a cancel, so that the request never comes back as the answer.
    cancelled = !reply || ZKStringToStdUTF16(reply.get()) == kCancelledReply;
    return true;
}

void runAsk(ZKExecutionContext& context, const char* word, bool asSheet, const ZKDialogArguments& arguments)
{
    ZKRef<ZKStringRef> reply;
    bool cancelled = false;
    if (!ZKDialogRunAskDialog(context, "Ask Dialog", word, asSheet, arguments, reply, cancelled))
        return;
    if (cancelled) {
        context.setItToEmpty();
        context.setTheResultToCString("Cancel");
        return;
    }
    // An empty answer leaves "it" empty just as a cancel does; scripts can tell them apart by the
    // result, which is cleared here and "Cancel" above.
    context.setIt(reply ? reply.get() : kZKEmptyString);
    context.clearTheResult();
}

// Raises the error itself, so callers only have to return when this is false. They ask before any
// panel or dialog stack is shown.
bool diskAllowed(ZKExecutionContext& context)
{
    if (ZKSecureModeCanAccessDisk())
        return true;
    context.raiseError(ZKExecError::SecurityDiskAccessNotAllowed);
    return false;
}

// The display may be null, so it is tested before its features are asked for. If any of the three
// conditions fails, the "File Selector" stack is used instead.
bool usesNativeFilePanels()
{
    return gZKWindowSettings.systemFileSelector && gZKDisplay && gZKDisplay->hasFeature(ZKDisplayFeature::FileDialogs);
}

// Reports chosen paths and, when one is given, the file type chosen with them.
void answerPaths(ZKExecutionContext& context, ZKStringRef paths, ZKStringRef type = nullptr)
{
    answerReply(context, paths);
    // This must follow answerReply, which clears the result on success. With no paths the type is
    // dropped, so the result stays "Cancel".
    if (type && paths && !ZKStringIsEmpty(paths))
        context.setTheResult(type);
}

// One argument may itself hold several lines, so each is split: "a\nb" and "c" give the three
// filters "a", "b" and "c".
std::vector<ZKRef<ZKStringRef>> typeFilters(const ZKDialogArguments& types)
{
    std::vector<ZKRef<ZKStringRef>> filters;
    for (ZKStringRef type : types)
        for (ZKRef<ZKStringRef>& piece : ZKStringPieces(type, '\n'))
            filters.push_back(std::move(piece));
    return filters;
}

// Packs a list into one newline-separated string, so that it can travel as a single argument of a
// request.
ZKRef<ZKStringRef> joinLines(const ZKDialogArguments& lines)
{
    std::u16string joined;
    for (ZKStringRef line : lines) {
        if (!joined.empty())
            joined += u'\n';
        if (line)
            joined += ZKStringToStdUTF16(line);
    }
    ZKRef<ZKStringRef> text;
    ZKStringCreateWithChars(joined.data(), static_cast<uint32_t>(joined.size()), text.out());
    return text;
}

// The filters reach the two kinds of dialog by different ways: the native panel takes them from
// the request, the dialog stack as the text in filterArgument. Callers must keep both in step.
void runFileDialog(ZKExecutionContext& context, ZKPlatformFileDialogKind kind, const char* word,
                   ZKFileDialogRequest request, ZKStringRef filterArgument)
{
    if (usesNativeFilePanels()) {
        // The answer is held in a local because answerPaths receives bare references to its
        // strings.
        ZKFileDialogAnswer answer = ZKRunFileDialog(kind, request);
        return answerPaths(context, answer.paths.get(), answer.type.get());
    }
    // The filter stands third and the initial path fourth; the folder form keeps the same order.
    runAnswer(context, "File Selector", word, request.asSheet,
              {request.title, request.prompt, filterArgument, request.initialPath});
}

void answerFile(ZKExecutionContext& context, bool multiple, ZKFileDialogRequest request, ZKStringRef filterArgument)
{
    if (!diskAllowed(context))
        return;
    const auto kind = multiple ? ZKPlatformFileDialogKind::OpenMultiple : ZKPlatformFileDialogKind::Open;
    runFileDialog(context, kind, multiple ? "files" : "file", std::move(request), filterArgument);
}

void askFile(ZKExecutionContext& context, ZKFileDialogRequest request, ZKStringRef filterArgument)
{
    if (diskAllowed(context))
        runFileDialog(context, ZKPlatformFileDialogKind::Save, "file", std::move(request), filterArgument);
}

// Keeps the top byte of each component, so 65535 becomes 255 and 32768 becomes 128. The longest
// text for such components, "255,255,255", takes 12 characters with its terminator and fits the
// buffer.
ZKRef<ZKStringRef> colorText(ZKColor color)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d,%d,%d", color.red >> kTopByteShift, color.green >> kTopByteShift,
                  color.blue >> kTopByteShift);
    return ZKStringFromNative(text);
}

} // namespace

// Opens the answer runner, which is private to this code, to callers that need the raw reply.
// Unlike the other answer forms it leaves "it" and the result alone, so the caller must handle a
// null or empty reply.
bool ZKDialogRunAnswerStack(ZKExecutionContext& context, const char* stackName, const char* typeWord, bool asSheet,
                            ZKRef<ZKStringRef>& reply)
{
    return ZKDialogRunAnswerDialog(context, stackName, typeWord, asSheet, {}, reply);
}

ZKRef<ZKStringRef> ZKDialogGetColorDialogColors()
{
    std::vector<ZKRef<ZKStringRef>> lines;
    for (ZKColor color : ZKGetCustomColors())
        lines.push_back(color == kZKColorBlack ? ZKRef<ZKStringRef>() : colorText(color));
    // The argument list holds bare references; the strings stay alive through the refs in "lines"
    // until the text is joined.
    return joinLines(ZKDialogArguments(lines.begin(), lines.end()));
}

std::vector<ZKColor> ZKDialogParseColorList(ZKStringRef list)
{
    std::vector<ZKColor> colors;
    for (const ZKRef<ZKStringRef>& line : ZKStringPieces(list, '\n')) {
        // Starts as white on every turn, so an empty line, which skips the parser, yields white
        // and not the colour of the line before.
        ZKColor color = kZKColorWhite;
        // The count is tested first, so a seventeenth line is not even parsed. A list of
        // "255,0,0", an empty line, an unreadable line and "0,0,255" gives just red and white.
        if (colors.size() == kZKMostDialogColors ||
            (!ZKStringIsEmpty(line.get()) && !ZKDisplayConnection::parseColor(line.get(), color)))
            break;
        colors.push_back(color);
    }
    return colors;
}

void ZKDialogSetColorDialogColors(ZKStringRef list)
{
    ZKSetCustomColors(ZKDialogParseColorList(list));
}

void ZKDialogExecAnswerNotify(ZKExecutionContext& context, uint32_t type, ZKStringRef prompt,
                              const ZKDialogArguments& buttons, ZKStringRef title, bool asSheet)
{
    // The buttons become one argument, so the direction flag stays fourth however many there are.
    // The refs are kept in locals because the argument list does not own its strings.
    ZKRef<ZKStringRef> list = joinLines(buttons);
    ZKRef<ZKStringRef> direction = ZKStringFromNative(rightToLeftFlag(prompt));
    runAnswer(context, "Answer Dialog", typeWord(type), asSheet, {title, prompt, list.get(), direction.get()});
}

// Both ways report through answerReply, so a cancel looks the same whether the native panel or the
// "Color Chooser" stack was used.
void ZKDialogExecAnswerColor(ZKExecutionContext& context, std::optional<ZKColor> initial, ZKStringRef title,
                             bool asSheet)
{
    if (gZKWindowSettings.systemColorSelector && gZKDisplay && gZKDisplay->hasFeature(ZKDisplayFeature::ColorDialogs)) {
        std::optional<ZKColor> chosen = ZKRunColorDialog(title, initial.value_or(ZKColor{}));
        // The temporary colour text lives until the end of this whole statement, so the bare
        // reference is valid throughout the call.
        return answerReply(context, chosen ? colorText(*chosen).get() : nullptr);
    }
    // Without an initial colour the stack gets an empty argument, while the native panel above
    // starts from a default-made colour.
    ZKRef<ZKStringRef> start = initial ? colorText(*initial) : ZKRef<ZKStringRef>();
    runAnswer(context, "Color Chooser", "color", asSheet, {title, start.get()});
}

void ZKDialogExecAnswerFile(ZKExecutionContext& context, ZKDialogChoice choice, ZKStringRef prompt,
                            ZKStringRef initialPath, ZKStringRef title, bool asSheet)
{
    answerFile(context, choice == ZKDialogChoice::Several, {title, prompt, initialPath, {}, asSheet}, nullptr);
}

void ZKDialogExecAnswerFileWithFilter(ZKExecutionContext& context, ZKDialogChoice choice, ZKStringRef prompt,
                                      ZKStringRef initialPath, ZKStringRef filter, ZKStringRef title, bool asSheet)
{
    // The type codes are turned into filters for the native panel, while the dialog stack gets the
    // filter text as it was given.
    answerFile(context, choice == ZKDialogChoice::Several,
               {title, prompt, initialPath, ZKFileFiltersFromTypeCodes(filter), asSheet}, filter);
}

void ZKDialogExecAnswerFileWithTypes(ZKExecutionContext& context, ZKDialogChoice choice, ZKStringRef prompt,
                                     ZKStringRef initialPath, const ZKDialogArguments& types, ZKStringRef title,
                                     bool asSheet)
{
    std::vector<ZKRef<ZKStringRef>> filters = typeFilters(types);
    // The joined text must be made before the filters are moved into the request on the next
    // statement, which leaves the vector without them.
    ZKRef<ZKStringRef> list = joinLines({filters.begin(), filters.end()});
    answerFile(context, choice == ZKDialogChoice::Several, {title, prompt, initialPath, std::move(filters), asSheet},
               list.get());
}

void ZKDialogExecAnswerFolder(ZKExecutionContext& context, ZKDialogChoice choice, ZKStringRef prompt,
                              ZKStringRef initialPath, ZKStringRef title, bool asSheet)
{
    if (!diskAllowed(context))
        return;
    if (usesNativeFilePanels())
        return answerPaths(context, ZKRunFolderDialog({title, prompt, initialPath, {}, asSheet}).get());
    // The null holds the place of the filter, so that the initial path stays the fourth argument,
    // as for files.
    runAnswer(context, "File Selector", choice == ZKDialogChoice::Several ? "folders" : "folder", asSheet,
              {title, prompt, nullptr, initialPath});
}

void ZKDialogExecAskQuestion(ZKExecutionContext& context, uint32_t type, ZKStringRef question, ZKStringRef reply,
                             bool /*hint*/, ZKStringRef title, bool asSheet)
{
    ZKRef<ZKStringRef> direction = ZKStringFromNative(rightToLeftFlag(question));
    runAsk(context, typeWord(type), asSheet, {title, question, reply, direction.get()});
}

void ZKDialogExecAskPassword(ZKExecutionContext& context, bool clear, ZKStringRef question, ZKStringRef reply,
                             bool /*hint*/, ZKStringRef title, bool asSheet)
{
    // The word alone tells the stack whether the typing may be shown: "clear" or "password". No
    // direction flag is sent, so this request has three arguments where a question has four.
    runAsk(context, clear ? "clear" : "password", asSheet, {title, question, reply});
}

void ZKDialogExecAskFile(ZKExecutionContext& context, ZKStringRef prompt, ZKStringRef defaultPath, ZKStringRef title,
                         bool asSheet)
{
    askFile(context, {title, prompt, defaultPath, {}, asSheet}, nullptr);
}

void ZKDialogExecAskFileWithFilter(ZKExecutionContext& context, ZKStringRef prompt, ZKStringRef defaultPath,
                                   ZKStringRef filter, ZKStringRef title, bool asSheet)
{
    askFile(context, {title, prompt, defaultPath, ZKFileFiltersFromTypeCodes(filter), asSheet}, filter);
}

void ZKDialogExecAskFileWithTypes(ZKExecutionContext& context, ZKStringRef prompt, ZKStringRef defaultPath,
                                  const ZKDialogArguments& types, ZKStringRef title, bool asSheet)
{
    std::vector<ZKRef<ZKStringRef>> filters = typeFilters(types);
    // As in the answer form, the text for the dialog stack is joined while the filters are still
    // here, and "list" keeps it alive through the call.
    ZKRef<ZKStringRef> list = joinLines({filters.begin(), filters.end()});
    askFile(context, {title, prompt, defaultPath, std::move(filters), asSheet}, list.get());
}
