// Variables, and containers: the places, a variable or an element of one, that scripts write to.
#pragma once

#include "lang/exec_value.h"

#include <cassert>
#include <memory>
#include <span>
#include <utility>
#include <vector>

class ZKExecutionContext;

enum class ZKPutMode : uint8_t { Into = 0, After = 1, Before = 2 };

// Keys that lead to an element, each in the array that the one before it found. No keys: the whole variable.
using ZKKeyPath = std::span<const ZKNameRef>;

class ZKVariable {
public:
    // The name is kept, and may be null.
    explicit ZKVariable(ZKNameRef name = nullptr);
    ~ZKVariable()
    {
        if (!has(Flag::BorrowedName))
            ZKValueRelease(m_name);
    }
    ZKVariable(const ZKVariable&) = delete;
    ZKVariable& operator=(const ZKVariable&) = delete;

    static std::unique_ptr<ZKVariable> create(ZKNameRef name) { return std::make_unique<ZKVariable>(name); }
    static std::unique_ptr<ZKVariable> createUnnamed() { return create(nullptr); }

    // Globals last until the engine closes. One whose name begins with "$" mirrors the environment.
    static ZKVariable& ensureGlobal(ZKNameRef name);
    static ZKVariable* findGlobal(ZKNameRef name);
    // Oldest first.
    static std::span<ZKVariable* const> globals();
    static void deleteGlobals();

    ZKNameRef name() const { return m_name; }
    bool isUnset() const { return m_value.isNone(); }
    bool isArray() const { return m_value.is(ZKExecValueType::Array); }
    // The empty name or string. An unset variable is not empty by this test.
    bool isEmpty() const;
    bool isGlobal() const { return has(Flag::Global); }
    // Changes to this variable are shown in the message box.
    void markAsMessageBox() { m_flags |= Flag::Message; }

    // A variable that was never declared or set reads as its own name, until the first store.
    bool isOwnName() const { return has(Flag::OwnName); }
    void setToOwnName();
    void clearOwnName();

    // Reading. What is borrowed may be a value that the variable goes on to change in place.

    const ZKExecValue& value() const { return m_value; }
    ZKValueRef getValueRef() { return m_value.box(); }
    ZKRef<ZKValueRef> copyValue() const { return m_value.copyValue(); }
    // Borrowed; the empty string when there is no such element.
    ZKValueRef fetchOnPath(ZKKeyPath path, bool caseSensitive);
    ZKValueRef fetchAtIndex(int32_t index);
    ZKValueRef fetchWithText(ZKStringRef key, bool caseSensitive);
    ZKExecValue evalOnPath(const ZKExecutionContext& context, ZKKeyPath path);

    // Plain stores, which nobody is told of.

    void store(ZKExecValue&& value)
    {
        m_value = std::move(value);
        m_flags &= ~Flag::OwnName;
    }
    // The same with a copy of the value, made where it goes.
    void storeCopy(const ZKExecValue& value)
    {
        m_value = value;
        m_flags &= ~Flag::OwnName;
    }
    void clear() { store({}); }
    void setValue(ZKValueRef value) { store(ZKExecValue(value)); }
    void setDouble(double value) { store(ZKExecValue(value)); }
    bool setNativeChars(std::string_view chars);
    bool storeOnPath(ZKKeyPath path, bool caseSensitive, ZKValueRef value);
    bool storeAtIndex(int32_t index, ZKValueRef value);
    bool storeWithText(ZKStringRef key, bool caseSensitive, ZKValueRef value);
    // Of the whole variable, this also unsets its environment variable.
    bool remove(const ZKExecutionContext& context, ZKKeyPath path = {});
    bool removeAtIndex(int32_t index);

    // A script's stores, which reach the environment, the message box and the debugger. They raise no errors.

    void assign(ZKExecutionContext& context, ZKExecValue&& value)
    {
        store(std::move(value));
        notifyWatchers(context);
    }
    // The same for a number, which is set where the value lies rather than moved in: the counters and sums of loops.
    void assignNumber(ZKExecutionContext& context, double value)
    {
        m_value.set(value);
        m_flags &= ~Flag::OwnName;
        notifyWatchers(context);
    }
    // A put into the element at the index, as a put into its container does it.
    bool putAtIndex(ZKExecutionContext& context, int32_t index, const ZKExecValue& value);
    bool set(ZKExecutionContext& context, ZKValueRef value, ZKPutMode mode = ZKPutMode::Into, ZKKeyPath path = {});
    bool setExecValue(ZKExecutionContext& context, ZKExecValue&& value, ZKPutMode mode = ZKPutMode::Into,
                      ZKKeyPath path = {});
    // Ranges count the code units of text, or the bytes of data when both sides are or can be data.
    bool replaceRange(ZKExecutionContext& context, ZKValueRef value, ZKRange range, ZKKeyPath path = {});
    bool deleteRange(ZKExecutionContext& context, ZKRange range, ZKKeyPath path = {});

    // Whether data can be put next to the present value without either becoming text.
    bool acceptsData(const ZKExecutionContext& context, ZKKeyPath path = {});
    // The value as text or data that may be changed in place; call notifyWatchers afterwards. Null on failure.
    ZKStringRef ensureMutableString(const ZKExecutionContext& context, ZKKeyPath path = {})
    {
        // A text being built up is already the variable's own, pass after pass.
        if (path.empty() && m_value.is(ZKExecValueType::String) && ZKStringIsMutable(m_value.string()) &&
            ZKValueGetRetainCount(m_value.string()) == 1) [[likely]] {
            m_flags &= ~Flag::OwnName;
            return m_value.string();
        }
        return makeMutableString(context, path);
    }
    ZKDataRef ensureMutableData(const ZKExecutionContext& context, ZKKeyPath path = {});
    // The value as an array that may be changed in place: a copy of one that is shared, or a new one in the place of
    // any other value. Null when memory runs out.
    ZKArrayRef ensureMutableArray();
    // The place of an element, which starts as the empty string. Null on failure.
    ZKValueRef* ensureElement(ZKKeyPath path, bool caseSensitive);
    // The place of an element that is there, as ZKContainer::findPlace gives it.
    ZKValueRef* findElement(ZKNameRef key, bool caseSensitive);
    ZKValueRef* findElementAtIndex(int32_t index);
    ZKValueRef* findElementWithText(ZKStringRef key, bool caseSensitive);

    void notifyWatchers(ZKExecutionContext& context)
    {
        if (has(Flag::Message | Flag::Environment) || s_anyWatched) [[unlikely]]
            announceChange(context);
    }

    // The debugger says whether it watches any variable.
    static void setAnyWatched(bool watched) { s_anyWatched = watched; }

private:
    friend class ZKArgumentSlots;
    friend class ZKFrame;

    // The way of ensureMutableArray() when the variable holds no mutable array of its own: out of line, so that a store
    // into one that it holds tells so where it stands.
    [[gnu::noinline]] ZKArrayRef makeMutableArray();

    ZKStringRef makeMutableString(const ZKExecutionContext& context, ZKKeyPath path);

    struct Flag {
        static constexpr uint8_t Message = 1 << 0;
        static constexpr uint8_t Environment = 1 << 1;
        static constexpr uint8_t Global = 1 << 2;
        static constexpr uint8_t OwnName = 1 << 4;
        // The name belongs to the handler, which outlives its frames.
        static constexpr uint8_t BorrowedName = 1 << 5;
    };

    ZKVariable(ZKNameRef name, uint8_t flags) : m_name(name), m_flags(flags) {}
    ZKVariable(ZKNameRef name, uint8_t flags, const ZKExecValue& value) : m_value(value), m_name(name), m_flags(flags)
    {}
    ZKVariable(ZKNameRef name, uint8_t flags, ZKExecValue&& value)
        : m_value(std::move(value)), m_name(name), m_flags(flags)
    {}

    bool has(uint8_t flags) const { return (m_flags & flags) != 0; }
    bool setWithPreposition(ZKExecutionContext& context, const ZKExecValue& value, ZKPutMode mode, ZKKeyPath path);
    // "$1" to "$9" and "$#" are the arguments of the command line, and the environment knows nothing of them.
    bool mirrorsEnvironment() const;
    void unsetEnvironment();
    [[gnu::cold]] void announceChange(ZKExecutionContext& context);

    static inline bool s_anyWatched = false;

    ZKExecValue m_value;
    ZKNameRef m_name;
    uint8_t m_flags = 0;
};

// A variable with the keys of one of its elements, which it keeps. It is good while the variable lasts.
class ZKContainer {
public:
    ZKContainer() = default;
    explicit ZKContainer(ZKVariable& variable) : m_variable(&variable) {}
    ZKContainer(const ZKContainer& other) { *this = other; }
    ZKContainer& operator=(const ZKContainer& other);
    ~ZKContainer() { reset(); }

    explicit operator bool() const { return m_variable != nullptr; }
    ZKVariable& variable() const { return *m_variable; }
    // Whether the container is the variable itself, with no key.
    bool isWhole() const { return m_keyCount == 0 && !m_byIndex && !m_text; }
    // The keys, when none of them is held as an index or as text.
    ZKKeyPath path() const
    {
        assert(!m_byIndex && !m_text);
        return {m_moreKeys ? m_moreKeys->data() : m_firstKeys, m_keyCount};
    }

    // Drops the keys.
    void reset(ZKVariable* variable = nullptr)
    {
        if (m_keyCount != 0)
            releaseKeys();
        ZKValueRelease(std::exchange(m_text, nullptr));
        m_byIndex = false;
        m_variable = variable;
    }
    // False when memory runs out.
    bool appendKey(ZKRef<ZKNameRef> key);
    // The key that a whole number stands for. A lone one is kept as its integer, and is named only when an operation
    // needs names; the array finds it without a name.
    bool appendIndex(int32_t index);
    // The variable's element at the index, with no key before: what appendIndex makes of a lone whole number.
    void resetToIndex(ZKVariable& variable, int32_t index)
    {
        reset(&variable);
        m_byIndex = true;
        m_index = index;
    }
    // The key that a text stands for, which is not to change. A lone one is kept as the text, and is named only when
    // an operation needs names, or when the array takes it as a new key: the array finds it by its spelling.
    bool appendText(ZKRef<ZKStringRef> text);
    // The variable's element at the key that the text, which spells no index and is not to change, stands for: what
    // appendText makes of a lone text.
    void resetToText(ZKVariable& variable, ZKStringRef text)
    {
        reset(&variable);
        m_text = ZKValueRetain(text);
    }

    ZKExecValue evalExecValue(const ZKExecutionContext& context) const;
    ZKRef<ZKValueRef> eval(const ZKExecutionContext& context) const { return evalExecValue(context).copyValue(); }

    bool set(ZKExecutionContext& context, ZKValueRef value, ZKPutMode mode = ZKPutMode::Into) const;
    bool setExecValue(ZKExecutionContext& context, ZKExecValue&& value, ZKPutMode mode = ZKPutMode::Into) const;
    bool replaceRange(ZKExecutionContext& context, ZKValueRef value, ZKRange range) const;
    bool deleteRange(ZKExecutionContext& context, ZKRange range) const;
    bool remove(const ZKExecutionContext& context) const;

    // A borrowed read and a plain store.
    ZKValueRef fetch(bool caseSensitive = false) const;
    bool store(ZKValueRef value, bool caseSensitive = false) const;

    // The place of an element of one key that is there, for reading it and putting another value that is not mutable
    // in its place with one lookup; call notifyWatchers afterwards. The variable's array becomes its own. Null when
    // the element is missing, the path is longer, or the variable holds no array; the operations above still serve.
    ZKValueRef* findPlace(bool caseSensitive) const;
    // Puts the number in such a place, and tells whoever watches the variable.
    bool putNumberAt(ZKExecutionContext& context, ZKValueRef* place, double number) const;

private:
    static constexpr uint32_t kInlineKeys = 2;

    void releaseKeys();
    bool nameIndexKey();
    bool nameTextKey();
    // Calls the operation with the keys as names, an index key named for the while.
    template <typename Operation>
    bool onNamedPath(Operation operation) const;

    ZKVariable* m_variable = nullptr;
    uint32_t m_keyCount = 0;
    // The path is the one key m_index, which has no name.
    bool m_byIndex = false;
    int32_t m_index = 0;
    // Else, when not null, the path is the one key that this text spells, which has no name.
    ZKStringRef m_text = nullptr;
    ZKNameRef m_firstKeys[kInlineKeys];
    // Holds all the keys of a longer path.
    std::unique_ptr<std::vector<ZKNameRef>> m_moreKeys;
};
