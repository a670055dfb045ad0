// Enabling, disabling and checking the menu items that are lines of a button's text.
#include "controls/button/button_menu_items.h"

#include "foundation/string.h"
#include "lang/execution_context.h"
#include "lang/property_code.h"
#include "object/object.h"

#include <string>

namespace {

// Each of the four entry points passes its own change to one shared routine, which reads the
// button's whole text property, finds the line holding the chunk's start, edits that line in a
// local copy and writes the whole text back. The state of an item lives only in its characters, so
// no other record is updated here. When the line already has the wanted state, nothing is written.
enum class ItemChange : uint8_t { Enable, Disable, Hilite, Unhilite };

constexpr char16_t kDisabledMark = u'(';
constexpr char16_t kMarkIntroducer = u'!';

// Changes the line in place; answers whether it changed.
bool changeItem(std::u16string& text, size_t start, ItemChange change)
{
    bool disabled = start < text.size() && text[start] == kDisabledMark;
    switch (change) {
    case ItemChange::Disable:
        // Without this test a second disable would add another "(", and one enable would no longer
        // undo it.
        if (disabled)
            return false;
        text.insert(start, 1, kDisabledMark);
        return true;
    case ItemChange::Enable:
        if (!disabled)
            return false;
        text.erase(start, 1);
        return true;
    case ItemChange::Hilite:
    case ItemChange::Unhilite: {
        // Only a mark is changed: the letter after the "!" that opens the item. Any other item is text, left alone.
        size_t mark = start + (disabled ? 1 : 0) + 1;
        // The bounds test must come first: a text of just "!" gives mark 1 and size 1, so there is
        // no letter to read.
        if (mark >= text.size() || text[mark - 1] != kMarkIntroducer)
            return false;
        // The pairs keep the two kinds of mark apart in both directions: hiliting turns "!uLeft"
        // into "!rLeft", and unhiliting restores the "u", never an "n".
        static constexpr std::pair<char16_t, char16_t> kChecks[] = {{u'n', u'c'}, {u'u', u'r'}};
        for (const auto& [unchecked, checked] : kChecks) {
            char16_t from = change == ItemChange::Hilite ? unchecked : checked;
            if (text[mark] == from) {
                text[mark] = change == ItemChange::Hilite ? checked : unchecked;
                return true;
            }
        }
        return false;
    }
    }
    return false;
}

void changeMenuItem(ZKExecutionContext& context, const ZKObjectChunk& chunk, ItemChange change)
{
    ZKRef<ZKStringRef> text;
    if (!chunk.object->getPropertyAs<ZKStringRef>(context, chunk.part, ZKPropertyCode::Text, ZKPropertyForm::Plain,
                                                  text.inOut()))
        return;
    uint32_t length = ZKStringGetLength(text);
    std::u16string units(length, u'\0');
    if (length != 0)
        ZKStringGetChars(text, {0, length}, units.data());
    // The search begins one before the chunk, so a chunk that starts on a line break belongs to
    // the line which that break ends. In "Cut\nCopy", a chunk at 4 searches back from 3, finds the
    // break there, and the line starts at 4.
    size_t start = units.rfind(u'\n', chunk.mark.start == 0 ? 0 : std::min<size_t>(chunk.mark.start, length) - 1);
    start = chunk.mark.start == 0 || start == std::u16string::npos ? 0 : start + 1;
    if (!changeItem(units, start, change))
        return;
    ZKRef<ZKStringRef> changed;
    if (ZKStringCreateWithChars(units.data(), static_cast<uint32_t>(units.size()), changed.out()))
        chunk.object->setPropertyFrom<ZKStringRef>(context, chunk.part, ZKPropertyCode::Text, ZKPropertyForm::Plain,
                                                   changed);
}

} // namespace

void ZKInterfaceExecEnableChunkOfButton(ZKExecutionContext& context, const ZKObjectChunk& chunk)
{
    changeMenuItem(context, chunk, ItemChange::Enable);
}

void ZKInterfaceExecDisableChunkOfButton(ZKExecutionContext& context, const ZKObjectChunk& chunk)
{
    changeMenuItem(context, chunk, ItemChange::Disable);
}

void ZKInterfaceExecHiliteChunkOfButton(ZKExecutionContext& context, const ZKObjectChunk& chunk)
{
    changeMenuItem(context, chunk, ItemChange::Hilite);
}

void ZKInterfaceExecUnhiliteChunkOfButton(ZKExecutionContext& context, const ZKObjectChunk& chunk)
{
    changeMenuItem(context, chunk, ItemChange::Unhilite);
}
