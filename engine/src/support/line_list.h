// Builds a text of lines or items. A failure is remembered, so that only the end needs checking.
#pragma once

#include "foundation/list.h"
#include "foundation/ref.h"
#include "foundation/string.h"

class ZKLineList {
public:
    explicit ZKLineList(char delimiter = '\n') : m_sound(ZKListCreateMutableWithCharDelimiter(delimiter, m_list.out()))
    {}

    // A null value is a failure.
    void add(ZKValueRef value) { m_sound = m_sound && value && ZKListAppend(m_list, value); }
    void addNative(std::string_view text) { m_sound = m_sound && ZKListAppendNativeChars(m_list, text); }
    void addInteger(int32_t number) { m_sound = m_sound && ZKListAppendFormat(m_list, "%d", number); }

    bool finish(ZKStringRef& result) const { return m_sound && ZKListCopyAsString(m_list, result); }

    // Null after a failure.
    ZKRef<ZKStringRef> text() const
    {
        ZKRef<ZKStringRef> result;
        finish(result.out());
        return result;
    }

private:
    ZKRef<ZKListRef> m_list;
    bool m_sound;
};
