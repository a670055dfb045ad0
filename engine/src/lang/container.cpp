// Containers: what a put, a get or a chunk expression reads and writes, such as a variable and its keys.
#include "lang/execution_context.h"
#include "lang/variable.h"

ZKContainer& ZKContainer::operator=(const ZKContainer& other)
{
    // Without this test, reset would drop the very keys that are about to be copied.
    if (this == &other)
        return *this;
    reset(other.m_variable);
    if (other.m_byIndex) {
        m_byIndex = true;
        m_index = other.m_index;
        return *this;
    }
    if (other.m_text) {
        // Both containers release their text separately, so the copy needs a reference of its own.
        // The same goes for the keys below.
        m_text = ZKValueRetain(other.m_text);
        return *this;
    }
    for (const ZKNameRef key : other.path())
        appendKey(ZKRetain(key));
    return *this;
}

bool ZKContainer::appendKey(ZKRef<ZKNameRef> key)
{
    // A lone index or text is first turned into the name in slot 0, so that the new key lands
    // behind it. If that fails, the container is unchanged and the key is released by its holder.
    if ((m_byIndex && !nameIndexKey()) || (m_text && !nameTextKey()))
        return false;
    if (m_moreKeys) {
        m_moreKeys->push_back(key.release());
    } else if (m_keyCount < kInlineKeys) {
        m_firstKeys[m_keyCount] = key.release();
    } else {
        // The first key that does not fit inline moves the whole path to the vector. The pointers
        // are copied without a retain, so ownership passes to the vector and the inline slots no
        // longer count.
        m_moreKeys = std::make_unique<std::vector<ZKNameRef>>(m_firstKeys, m_firstKeys + kInlineKeys);
        m_moreKeys->push_back(key.release());
    }
    ++m_keyCount;
    return true;
}

bool ZKContainer::appendIndex(int32_t index)
{
    // A first step by number is kept as a number, and m_keyCount stays 0. Appending index 3 and
    // then the key "x" first stores only the 3; the second call makes a name of it and leaves two
    // keys.
    if (isWhole()) {
        m_byIndex = true;
        m_index = index;
        return true;
    }
    ZKRef<ZKNameRef> name;
    return ZKNameCreateWithIndex(index, name.out()) && appendKey(std::move(name));
}

bool ZKContainer::appendText(ZKRef<ZKStringRef> text)
{
    if (isWhole()) {
        // The container now owns this reference, until nameTextKey or a reset gives it up.
        m_text = text.release();
        return true;
    }
    ZKRef<ZKNameRef> name;
    return ZKNameCreate(text, name.out()) && appendKey(std::move(name));
}

// A key after an index makes a path that only names can spell.
bool ZKContainer::nameIndexKey()
{
    ZKRef<ZKNameRef> name;
    // The name is made before any field changes, so a failure leaves the container still addressed
    // by index.
    if (!ZKNameCreateWithIndex(m_index, name.out()))
        return false;
    m_byIndex = false;
    m_firstKeys[0] = name.release();
    m_keyCount = 1;
    return true;
}

bool ZKContainer::nameTextKey()
{
    ZKRef<ZKNameRef> name;
    if (!ZKNameCreate(m_text, name.out()))
        return false;
    // The exchange clears the field as the text is released, so it cannot be released twice and
    // the path no longer counts as text.
    ZKValueRelease(std::exchange(m_text, nullptr));
    m_firstKeys[0] = name.release();
    m_keyCount = 1;
    return true;
}

void ZKContainer::releaseKeys()
{
    // The keys must be released before the vector goes, since the path may lie in it. An index or
    // a text is not touched here.
    for (const ZKNameRef key : path())
        ZKValueRelease(key);
    m_moreKeys.reset();
    m_keyCount = 0;
}

// Lets operations that know only paths of names work on a lone index or text as well. The name is
// made for the one call, and the container keeps its short form.
template <typename Operation>
bool ZKContainer::onNamedPath(Operation operation) const
{
    if (!m_byIndex && !m_text)
        return operation(path());
    ZKRef<ZKNameRef> name;
    if (!(m_byIndex ? ZKNameCreateWithIndex(m_index, name.out()) : ZKNameCreate(m_text, name.out())))
        return false;
    // The path points at this local variable, so the operation must not hold on to it after
    // returning.
    const ZKNameRef key = name.get();
    return operation(ZKKeyPath(&key, 1));
}

ZKExecValue ZKContainer::evalExecValue(const ZKExecutionContext& context) const
{
    if (m_byIndex)
        return ZKExecValue(m_variable->fetchAtIndex(m_index));
    if (m_text)
        return ZKExecValue(m_variable->fetchWithText(m_text, context.caseSensitive()));
    return m_variable->evalOnPath(context, path());
}

bool ZKContainer::set(ZKExecutionContext& context, ZKValueRef value, ZKPutMode mode) const
{
    // Only a plain Into can overwrite the element directly. Before and After need the old value,
    // and go by name through the variable. Watchers are told only once the store has succeeded.
    if ((m_byIndex || m_text) && mode == ZKPutMode::Into) {
        if (!store(value, context.caseSensitive()))
            return false;
        m_variable->notifyWatchers(context);
        return true;
    }
    return onNamedPath([&](ZKKeyPath keys) { return m_variable->set(context, value, mode, keys); });
}

bool ZKContainer::setExecValue(ZKExecutionContext& context, ZKExecValue&& value, ZKPutMode mode) const
{
    if ((m_byIndex || m_text) && mode == ZKPutMode::Into) {
        // The direct store needs a boxed value. If boxing yields null, the put fails before
        // anything is written.
        const ZKRef<ZKValueRef> boxed = value.copyValue();
        return boxed && set(context, boxed, mode);
    }
    // Moving inside the lambda is sound because onNamedPath calls the operation at most once.
    return onNamedPath([&](ZKKeyPath keys) { return m_variable->setExecValue(context, std::move(value), mode, keys); });
}

bool ZKContainer::replaceRange(ZKExecutionContext& context, ZKValueRef value, ZKRange range) const
{
    return onNamedPath([&](ZKKeyPath keys) { return m_variable->replaceRange(context, value, range, keys); });
}

bool ZKContainer::deleteRange(ZKExecutionContext& context, ZKRange range) const
{
    return onNamedPath([&](ZKKeyPath keys) { return m_variable->deleteRange(context, range, keys); });
}

bool ZKContainer::remove(const ZKExecutionContext& context) const
{
    // Only an index has a direct removal; a lone text is turned into a name like any other key.
    if (m_byIndex)
        return m_variable->removeAtIndex(m_index);
    return onNamedPath([&](ZKKeyPath keys) { return m_variable->remove(context, keys); });
}

ZKValueRef ZKContainer::fetch(bool caseSensitive) const
{
    if (m_byIndex)
        return m_variable->fetchAtIndex(m_index);
    return m_text ? m_variable->fetchWithText(m_text, caseSensitive) : m_variable->fetchOnPath(path(), caseSensitive);
}

bool ZKContainer::store(ZKValueRef value, bool caseSensitive) const
{
    if (m_byIndex)
        return m_variable->storeAtIndex(m_index, value);
    return m_text ? m_variable->storeWithText(m_text, caseSensitive, value)
                  : m_variable->storeOnPath(path(), caseSensitive, value);
}

ZKValueRef* ZKContainer::findPlace(bool caseSensitive) const
{
    if (m_byIndex)
        return m_variable->findElementAtIndex(m_index);
    if (m_text)
        return m_variable->findElementWithText(m_text, caseSensitive);
    // A place is found only for a single step. The whole variable and paths of two or more keys
    // give null, so callers need another way to write those.
    return m_keyCount == 1 ? m_variable->findElement(path().front(), caseSensitive) : nullptr;
}

bool ZKContainer::putNumberAt(ZKExecutionContext& context, ZKValueRef* place, double number) const
{
    // The number is written straight into the element, so the place must not be null, and the
    // watchers have to be told here.
    if (!ZKNumberStoreReal(*place, number))
        return false;
    m_variable->notifyWatchers(context);
    return true;
}
