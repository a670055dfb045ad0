// Commands that scripts of older systems use.
#include "exec/legacy/legacy_commands.h"

#include "foundation/ref.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "object/object.h"

#include <iterator>
#include <string>
#include <string_view>

namespace {

struct MenuItem {
    const char* item;
    const char* script;
};

constexpr MenuItem kMenuItems[] = {
    {"new stack...", "create stack\nset the mainStack of the topStack to \"Home\"\nmodal \"Stack Properties\""},
    {"open stack...",
     "answer file \"Choose a stack to open...\"\nif it is not empty then\nset the cursor to watch\ntopLevel it\n"
     "end if"},
    {"close stack", "close this stack"},
    // The classic script said "compact stack", which names no stack here.
    {"compact stack", "compact this stack"},
    {"print card", "print this card"},
    {"print stack...", "print this stack"},
    {"quit hypercard", "quit"},
    {"quit", "quit"},
    {"undo", "undo"},
    {"cut", "cut"},
    {"copy", "copy"},
    {"paste", "paste"},
    {"new card", "create card"},
    {"delete card", "delete this card"},
    {"cut card", "cut this card"},
    {"copy card", "copy this card"},
    // Nor does "edit background" read as a command here: the item starts editing the background.
    {"background", "set the editBackground to true"},
    {"back", "go back"},
    {"home", "go home"},
    {"help", "help"},
    {"recent", "go recent"},
    {"first", "go to first card"},
    {"prev", "go to prev card"},
    {"next", "go to next card"},
    {"last", "go to last card"},
    {"find...", "modeless \"Find\""},
    {"message", "modeless \"Message Box\""},
    {"bring closer", "set the layer of the selobj to the layer of the selobj+1"},
    {"send farther", "set the layer of the selobj to the layer of the selobj-1"},
    {"new button", "create button"},
    {"new field", "create field"},
    {"new background", "create background"},
};

// Each line after the first is indented as it was in the menus' own scripts.
std::string indented(std::string_view script)
{
    constexpr std::string_view kIndent = "                                ";
    std::string text;
    for (const char c : script) {
        text += c;
        if (c == '\n')
            text += kIndent;
    }
    return text;
}

// Items match in any case and either form, the last row first.
const MenuItem* findItem(ZKStringRef item)
{
    for (auto row = std::rbegin(kMenuItems); row != std::rend(kMenuItems); ++row) {
        if (ZKStringIsEqualToCString(item, row->item, kZKStringOptionCompareFolded))
            return &*row;
    }
    return nullptr;
}

} // namespace

void ZKLegacyExecDoMenu(ZKExecutionContext& context, ZKStringRef item)
{
    if (const MenuItem* row = findItem(item)) {
        ZKRef<ZKStringRef> script;
        if (context.check(ZKStringCreateWithCString(indented(row->script).c_str(), script.out())) && context.object())
            context.object()->executeStatements(script);
        return;
    }
    ZKRef<ZKStringRef> text;
    if (context.check(ZKStringFormat(text.out(), "doMenu \"%@\" not implemented", item)))
        context.setTheResult(text);
}
