// The answer and ask dialogs: message boxes, questions, passwords, and the file, folder and colour choosers. Each runs
// either a native panel or a dialog stack of the home stack, and leaves the choice in "it" with an empty result, or
// empties "it" and sets the result to "Cancel".
#pragma once

#include "foundation/ref.h"
#include "support/color.h"

#include <optional>
#include <vector>

class ZKExecutionContext;

using ZKDialogArguments = std::vector<ZKStringRef>;

// Runs a dialog stack of the home stack for an answer of that type, without arguments. The reply is null when there
// is no such stack; false, with the status set to error, when it does not open.
bool ZKDialogRunAnswerStack(ZKExecutionContext& context, const char* stackName, const char* typeWord, bool asSheet,
                            ZKRef<ZKStringRef>& reply);

// The colour panel's custom colours, one to a line as "red,green,blue", an all-black one as an empty line.
ZKRef<ZKStringRef> ZKDialogGetColorDialogColors();
// The colours of a list, read in order: an empty line is white, and reading stops at the first line that is not a
// colour or after kZKMostDialogColors.
constexpr size_t kZKMostDialogColors = 16;
std::vector<ZKColor> ZKDialogParseColorList(ZKStringRef list);
// Hands the colours of the list to the colour panel.
void ZKDialogSetColorDialogColors(ZKStringRef list);

// `type` is the dialog word's code. Any string may be null.
void ZKDialogExecAnswerNotify(ZKExecutionContext& context, uint32_t type, ZKStringRef prompt,
                              const ZKDialogArguments& buttons, ZKStringRef title, bool asSheet);
void ZKDialogExecAnswerColor(ZKExecutionContext& context, std::optional<ZKColor> initial, ZKStringRef title,
                             bool asSheet);
// Whether a file dialog lets the user choose one file or folder, or several.
enum class ZKDialogChoice : bool { One, Several };

void ZKDialogExecAnswerFile(ZKExecutionContext& context, ZKDialogChoice choice, ZKStringRef prompt,
                            ZKStringRef initialPath, ZKStringRef title, bool asSheet);
void ZKDialogExecAnswerFileWithFilter(ZKExecutionContext& context, ZKDialogChoice choice, ZKStringRef prompt,
                                      ZKStringRef initialPath, ZKStringRef filter, ZKStringRef title, bool asSheet);
void ZKDialogExecAnswerFileWithTypes(ZKExecutionContext& context, ZKDialogChoice choice, ZKStringRef prompt,
                                     ZKStringRef initialPath, const ZKDialogArguments& types, ZKStringRef title,
                                     bool asSheet);
void ZKDialogExecAnswerFolder(ZKExecutionContext& context, ZKDialogChoice choice, ZKStringRef prompt,
                              ZKStringRef initialPath, ZKStringRef title, bool asSheet);
void ZKDialogExecAskQuestion(ZKExecutionContext& context, uint32_t type, ZKStringRef question, ZKStringRef reply,
                             bool hint, ZKStringRef title, bool asSheet);
void ZKDialogExecAskPassword(ZKExecutionContext& context, bool clear, ZKStringRef question, ZKStringRef reply,
                             bool hint, ZKStringRef title, bool asSheet);
void ZKDialogExecAskFile(ZKExecutionContext& context, ZKStringRef prompt, ZKStringRef defaultPath, ZKStringRef title,
                         bool asSheet);
void ZKDialogExecAskFileWithFilter(ZKExecutionContext& context, ZKStringRef prompt, ZKStringRef defaultPath,
                                   ZKStringRef filter, ZKStringRef title, bool asSheet);
void ZKDialogExecAskFileWithTypes(ZKExecutionContext& context, ZKStringRef prompt, ZKStringRef defaultPath,
                                  const ZKDialogArguments& types, ZKStringRef title, bool asSheet);
