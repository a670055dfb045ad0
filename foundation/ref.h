// ZKRef, the owning handle of a foundation value.
//
//     ZKRef<ZKStringRef> text;
//     if (!ZKStringCopySubstring(source, range, text.out()))   // Receives a new reference.
//         return false;
//     length = ZKStringGetLength(text);                        // Lends it; text.get() says the same.
//     m_label.assign(borrowed);                                // Keeps a borrowed handle.
//     result = text.release();                                 // Hands the reference on.
#pragma once

#include "foundation/value.h"

#include <functional>
#include <type_traits>
#include <utility>

// Owns one reference to a value, or is null. `Handle` is a handle type such as ZKStringRef.
template <typename Handle>
class ZKRef {
    // Keeps the value that out() displaces alive until the call that it was an argument of has returned.
    struct Displaced {
        Handle value;
        Displaced() : value(nullptr) {}
        ~Displaced() { ZKValueRelease(untyped(value)); }
    };

    template <typename Other>
    static constexpr bool kWidens = std::is_same_v<Handle, ZKValueRef> && !std::is_same_v<Other, ZKValueRef>;

public:
    constexpr ZKRef() = default;
    constexpr ZKRef(std::nullptr_t) {}

    // Takes a new reference to a borrowed handle, which may be null.
    [[nodiscard]] static ZKRef retain(Handle value)
    {
        if (value)
            ZKValueRetain(untyped(value));
        return adopt(value);
    }

    // Takes over a reference that the caller owns.
    [[nodiscard]] static ZKRef adopt(Handle value)
    {
        ZKRef result;
        result.m_value = value;
        return result;
    }

    ZKRef(const ZKRef& other) : m_value(retain(other.m_value).release()) {}

    ZKRef(ZKRef&& other) noexcept : m_value(other.release()) {}

    // A reference of any kind becomes a ZKRef<ZKValueRef>.
    template <typename Other, std::enable_if_t<kWidens<Other>, int> = 0>
    ZKRef(ZKRef<Other> other) : m_value(reinterpret_cast<Handle>(other.release()))
    {}

    ~ZKRef() { ZKValueRelease(untyped(m_value)); }

    ZKRef& operator=(ZKRef other) noexcept
    {
        swap(other);
        return *this;
    }

    // The borrowed handle.
    Handle get() const { return m_value; }
    operator Handle() const { return m_value; }

    // The borrowed handle, or `fallback` when this is null.
    Handle getOr(Handle fallback) const { return m_value ? m_value : fallback; }

    // The place for an operation to put a new reference; null if it puts none. The present value lives to the end of
    // the full expression, so an earlier argument of the same call may borrow it.
    Handle& out(Displaced&& displaced = {})
    {
        displaced.value = release();
        return m_value;
    }

    // The place itself, for an operation that releases the present value and puts another there.
    Handle& inOut() { return m_value; }

    // Hands the reference to the caller and becomes null.
    [[nodiscard]] Handle release() { return std::exchange(m_value, nullptr); }

    // A further reference, owned by the caller; null when this is null.
    [[nodiscard]] Handle retained() const { return retain(m_value).release(); }

    // Keeps a borrowed handle, which may be null, in place of the present value.
    void assign(Handle value) { *this = retain(value); }

    void reset() { *this = nullptr; }
    void swap(ZKRef& other) noexcept { std::swap(m_value, other.m_value); }

    // Runs an "AndRelease" operation on the value, which is given up only if the operation succeeds:
    // `return buffer.consume(ZKStringCopyAndRelease, result);`
    template <typename Input, typename Output>
    bool consume(bool (*operation)(Input, Output&), Output& result)
    {
        if (!operation(m_value, result))
            return false;
        m_value = nullptr;
        return true;
    }

    // Replaces the value by the result of an "AndRelease" operation: `text.transform(ZKStringMutableCopyAndRelease)`.
    bool transform(bool (*operation)(Handle, Handle&))
    {
        Handle result = nullptr;
        if (!operation(m_value, result))
            return false;
        m_value = result;
        return true;
    }

private:
    // Handles are cast blindly so that a ZKRef can be declared and destroyed where its record type is incomplete.
    static ZKValueRef untyped(Handle value) { return reinterpret_cast<ZKValueRef>(value); }

    Handle m_value = nullptr;
};

// ZKRef<Handle>::retain with the handle type deduced.
template <typename Record>
[[nodiscard]] ZKRef<Record*> ZKRetain(Record* value)
{
    return ZKRef<Record*>::retain(value);
}

// ZKRef<Handle>::adopt with the handle type deduced.
template <typename Record>
[[nodiscard]] ZKRef<Record*> ZKAdopt(Record* value)
{
    return ZKRef<Record*>::adopt(value);
}

// The reference as one of the kind that its value is known to have.
template <typename Handle>
[[nodiscard]] ZKRef<Handle> ZKRefCast(ZKRef<ZKValueRef> value)
{
    return ZKRef<Handle>::adopt(ZKValueCast<Handle>(value.release()));
}

template <typename Handle>
Handle ZKValueRetain(const ZKRef<Handle>& value)
{
    return ZKValueRetain(value.get());
}

// A ZKRef releases its value itself.
template <typename Handle>
void ZKValueRelease(const ZKRef<Handle>&) = delete;

// Hashes by identity.
template <typename Handle>
struct std::hash<ZKRef<Handle>> {
    size_t operator()(const ZKRef<Handle>& value) const { return std::hash<Handle>()(value.get()); }
};
