#include "lang/variable.h"

ZKContainer& ZKContainer::operator=(const ZKContainer& other)
{
    if (this == &other)
        return *this;
    reset(other.m_variable);
    for (const ZKNameRef key : other.path())
        appendKey(ZKRetain(key));
    return *this;
}

void ZKContainer::appendKey(ZKRef<ZKNameRef> key)
{
    if (m_moreKeys) {
        m_moreKeys->push_back(key.release());
    } else if (m_keyCount < kInlineKeys) {
        m_firstKeys[m_keyCount] = key.release();
    } else {
        m_moreKeys = std::make_unique<std::vector<ZKNameRef>>(m_firstKeys, m_firstKeys + kInlineKeys);
        m_moreKeys->push_back(key.release());
    }
    ++m_keyCount;
}

void ZKContainer::releaseKeys()
{
    for (const ZKNameRef key : path())
        ZKValueRelease(key);
    m_moreKeys.reset();
    m_keyCount = 0;
}
