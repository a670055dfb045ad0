// The two lists in which script errors gather, innermost cause first. A line is "code,line,column" or
// "code,line,column,hint".
#pragma once

#include "foundation/ref.h"
#include "support/exec_errors.h"
#include "support/global.h"
#include "support/parse_errors.h"

#include <cstdint>

// While this is above 0, neither list takes a line.
inline int32_t gZKErrorLockCount = 0;

// Keeps the errors of an attempt that may fail out of the lists.
class [[nodiscard]] ZKScopedErrorLock {
public:
    ZKScopedErrorLock() { ++gZKErrorLockCount; }
    // The count is reset after a message, which can happen inside the scope.
    ~ZKScopedErrorLock() { gZKErrorLockCount = m_previous; }
    ZKScopedErrorLock(const ZKScopedErrorLock&) = delete;
    ZKScopedErrorLock& operator=(const ZKScopedErrorLock&) = delete;

private:
    int32_t m_previous = gZKErrorLockCount;
};

class ZKErrorList {
public:
    struct Code {
        Code(ZKExecError code) : number(static_cast<uint16_t>(code)) {}
        Code(ZKParseError code) : number(static_cast<uint16_t>(code)) {}
        uint16_t number;
    };

    // Only the first line of a hint is kept, and it may be null.
    void addWithValue(Code code, uint16_t line, uint16_t column, ZKValueRef hint);
    void addWithoutText(Code code, uint16_t line, uint16_t column) { addWithValue(code, line, column, nullptr); }
    void addWithCString(Code code, uint16_t line, uint16_t column, const char* hint);
    void addWithUnsigned(Code code, uint16_t line, uint16_t column, uint32_t hint);

    bool isEmpty() const;
    ZKRef<ZKStringRef> text() const;
    bool copyText(ZKStringRef& result) const;
    // The list takes further lines after the text; a frozen one takes none until it is cleared.
    void setText(ZKStringRef text);
    void setFrozenText(ZKStringRef text);
    // Clearing the execution errors also forgets the error object.
    void clear();
    // A copy that later lines added to this list leave alone, to put back after an attempt that must leave no trace.
    ZKErrorList saved() const;

    // Of the first error that had a line.
    void getFirstLocation(uint16_t& line, uint16_t& column) const;
    // Gives a list that has no first location this one: a thrown text has no line of its own to carry it.
    void noteFirstLocation(uint16_t line, uint16_t column);

private:
    void addLine(Code code, uint16_t line, uint16_t column, ZKStringRef hint);
    void appendText(ZKStringRef lines);

    // Null while the list is empty.
    ZKRef<ZKStringRef> m_text;
    uint16_t m_firstLine = 0;
    uint16_t m_firstColumn = 0;
    uint16_t m_count = 0;
    bool m_isFrozen = false;
};

ZK_GLOBAL ZKErrorList gZKExecErrors;
ZK_GLOBAL ZKErrorList gZKParseErrors;
