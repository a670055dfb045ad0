// The two lists in which script errors gather, innermost cause first.
#include "support/error_list.h"

#include "foundation/string.h"
#include "object/message_state.h"
#include "support/text_bridge.h"
#include "support/value_queries.h"

namespace {

// Gathers errors as text, one entry to a line, each "code,line,column" with an optional hint after
// it. The add methods all end in addWithValue, which drops the error while errors are locked or
// the list is frozen, and otherwise passes it to addLine. That notes the first location, limits
// the number of entries and appends through appendText.
constexpr uint16_t kMaxLines = 1025;

} // namespace

void ZKErrorList::addWithValue(Code code, uint16_t line, uint16_t column, ZKValueRef hint)
{
    if (gZKErrorLockCount > 0 || m_isFrozen)
        return;
    ZKRef<ZKStringRef> text;
    if (hint)
        ZKValueToString(hint, text.out());
    addLine(code, line, column, text);
}

void ZKErrorList::addWithCString(Code code, uint16_t line, uint16_t column, const char* hint)
{
    addWithValue(code, line, column, ZKStringFromNative(hint ? hint : "").get());
}

void ZKErrorList::addWithUnsigned(Code code, uint16_t line, uint16_t column, uint32_t hint)
{
    addWithCString(code, line, column, std::to_string(hint).c_str());
}

void ZKErrorList::addLine(Code code, uint16_t line, uint16_t column, ZKStringRef hint)
{
    if (line != 0 && m_firstLine == 0) {
        m_firstLine = line;
        m_firstColumn = column;
    }
    ZKRef<ZKStringRef> entry;
    if (m_count >= kMaxLines || !ZKStringFormat(entry.out(), "%d,%d,%d", code.number, line, column))
        return;
    appendText(entry);
    ++m_count;
    if (m_text && !ZKStringIsEmpty(hint)) {
        // The hint is cut at its first line break, because a break separates entries. Starting
        // from the full length keeps a hint without one whole.
        uint32_t length = ZKStringGetLength(hint);
        ZKStringFirstIndexOfChar(hint, '\n', 0, kZKStringOptionCompareExact, length);
        ZKStringAppendChar(m_text, ',');
        ZKStringAppendSubstring(m_text, hint, {0, length});
    }
}

void ZKErrorList::appendText(ZKStringRef lines)
{
    // The first entry gets a fresh mutable string and no line break before it.
    if (isEmpty())
        ZKStringMutableCopy(lines, m_text.out());
    else if (ZKStringAppendChar(m_text, '\n'))
        ZKStringAppend(m_text, lines);
}

bool ZKErrorList::isEmpty() const
{
    return ZKStringIsEmpty(m_text);
}

ZKRef<ZKStringRef> ZKErrorList::text() const
{
    ZKRef<ZKStringRef> copy;
    return copyText(copy.out()) ? copy : ZKRetain(kZKEmptyString);
}

bool ZKErrorList::copyText(ZKStringRef& result) const
{
    return ZKStringCopy(m_text.getOr(kZKEmptyString), result);
}

void ZKErrorList::setText(ZKStringRef text)
{
    ZKStringMutableCopy(text, m_text.out());
    m_isFrozen = false;
}

// Later errors are dropped until setText() or clear() lifts the freeze.
void ZKErrorList::setFrozenText(ZKStringRef text)
{
    ZKStringMutableCopy(text, m_text.out());
    m_isFrozen = true;
}

void ZKErrorList::clear()
{
    *this = {};
    if (this == &gZKExecErrors) {
        gZKMessages.errorObject.reset();
        gZKMessages.errorScriptObject.reset();
    }
}

ZKErrorList ZKErrorList::saved() const
{
    // The plain copy shares the mutable string, so it needs one of its own, or later errors would
    // show up in the saved list.
    ZKErrorList copy = *this;
    if (m_text)
        ZKStringMutableCopy(m_text, copy.m_text.out());
    return copy;
}

void ZKErrorList::getFirstLocation(uint16_t& line, uint16_t& column) const
{
    line = m_firstLine;
    column = m_firstColumn;
}

void ZKErrorList::noteFirstLocation(uint16_t line, uint16_t column)
{
    if (m_firstLine != 0 || line == 0)
        return;
    m_firstLine = line;
    m_firstColumn = column;
}
