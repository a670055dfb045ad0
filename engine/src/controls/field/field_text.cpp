// Replacing the text of a field, or of a range of it, on any of its cards.
#include "controls/field/field.h"

#include "foundation/string.h"
#include "support/names.h"
#include "support/unavailable.h"
#include "text/formats/text_import.h"

namespace {

// Formatted text puts an empty line between paragraphs, and wraps lines that are one paragraph.
ZKRef<ZKStringRef> unformat(ZKStringRef text)
{
    ZKRef<ZKStringRef> plain;
    if (!ZKStringCreateMutable(0, plain.out()))
        return nullptr;
    const uint32_t length = ZKStringGetLength(text);
    for (uint32_t index = 0; index < length; index++) {
        const ZKUniChar unit = ZKStringGetCharAtIndex(text, index);
        if (unit != '\n') {
            ZKStringAppendChar(plain, unit);
            continue;
        }
        uint32_t run = 1;
        while (index + run < length && ZKStringGetCharAtIndex(text, index + run) == '\n')
            run++;
        if (run == 1) {
            ZKStringAppendChar(plain, ' ');
            continue;
        }
        for (uint32_t each = 1; each < run; each++)
            ZKStringAppendChar(plain, '\n');
        index += run - 1;
    }
    return plain;
}

} // namespace

void ZKField::replaceText(uint32_t part, ZKParagraphList paragraphs, ZKTextRange range)
{
    ZKParagraphList& text = getParagraphsOfPart(part);
    const bool whole = range.start <= 0 && range.end >= text.length();
    const bool shown = isShowingPart(part);
    if (whole) {
        if (paragraphs.empty())
            paragraphs.append(std::make_unique<ZKParagraph>());
        text.assign(std::move(paragraphs));
    } else {
        text.replaceRange(range, std::move(paragraphs), false);
    }
    if (shown) {
        if (whole)
            reflow();
        textChangedLayout();
    }
}

void ZKField::setParagraphs(uint32_t part, ZKParagraphList paragraphs, int32_t start, int32_t end)
{
    replaceText(part, std::move(paragraphs), {start, end});
}

bool ZKField::setRangeText(uint32_t part, int32_t start, int32_t end, ZKStringRef text, bool)
{
    ZKParagraphList& paragraphs = getParagraphsOfPart(part);
    const int32_t length = paragraphs.length();
    start = std::clamp(start, 0, length);
    end = std::clamp(end, start, length);
    if (start == 0 && end == length) {
        replaceText(part, ZKTextToParagraphs(text), {start, end});
        return true;
    }
    paragraphs.replaceRange({start, end}, text, ZKDeletionMode::LeaveNothing);
    if (isShowingPart(part))
        textChangedLayout();
    return true;
}

void ZKField::setPlainText(uint32_t part, ZKStringRef text, bool formatted)
{
    ZKRef<ZKStringRef> plain = formatted ? unformat(text) : ZKRef<ZKStringRef>::retain(text);
    replaceText(part, ZKTextToParagraphs(plain ? plain.get() : kZKEmptyString), kZKWholeText);
}

void ZKField::sendTextChanged()
{
    if (hasState(ZKFieldState::SendingTextChanged))
        return;
    markForListeners();
    setState(true, ZKFieldState::SendingTextChanged);
    sendMessage(kZKNameTextChanged);
    setState(false, ZKFieldState::SendingTextChanged);
}

// Editing by keyboard and mouse is not built yet.

void ZKField::deleteRange(int32_t, int32_t)
{
    ZKUnavailable("field editing");
}

void ZKField::insertText(ZKStringRef)
{
    ZKUnavailable("field editing");
}
