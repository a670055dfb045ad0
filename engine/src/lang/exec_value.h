// The value that passes between syntax nodes, variables and properties: either a foundation value or a plain number,
// truth value or piece of geometry that has not been boxed.
#pragma once

#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/ref.h"
#include "foundation/string.h"
#include "support/color.h"
#include "support/geometry.h"

#include <cmath>
#include <concepts>
#include <limits>

enum class ZKExecValueType : uint32_t {
    None = 0,
    // Value to Number own a reference. Value is for the kinds that have no type of their own.
    Value = 1,
    Boolean = 2,
    String = 3,
    Name = 4,
    Data = 5,
    Array = 6,
    Number = 7,
    UnsignedInteger = 8,
    Integer = 9,
    Bool = 10,
    Double = 11,
    Float = 12,
    Char = 13,
    Point = 14,
    Color = 15,
    Rectangle = 16,
};

constexpr bool ZKExecValueIsValueType(ZKExecValueType type)
{
    return type >= ZKExecValueType::Value && type <= ZKExecValueType::Number;
}

constexpr bool ZKExecValueIsNumericNative(ZKExecValueType type)
{
    using enum ZKExecValueType;
    return type == UnsignedInteger || type == Integer || type == Double || type == Float;
}

// What the unboxed paths answer when they have no number to give. Test for it with std::isnan.
inline constexpr double kZKNoNumber = std::numeric_limits<double>::quiet_NaN();

template <typename Handle>
concept ZKAnyHandle = std::same_as<Handle, ZKValueRef> || ZKKindHandle<Handle>;

// Copies are values: changing a variable afterwards does not change them. A null handle and kZKNull are both None.
class ZKExecValue {
public:
    ZKExecValue() = default;

    // From anything that set() takes.
    template <typename T>
    requires(!std::same_as<std::remove_cvref_t<T>, ZKExecValue>) explicit ZKExecValue(T&& value)
    {
        set(std::forward<T>(value));
    }

    ZKExecValue(const ZKExecValue& other) : m_payload(other.m_payload), m_type(other.m_type)
    {
        if (holdsValue())
            m_payload.value = share(m_payload.value, m_type);
    }

    ZKExecValue(ZKExecValue&& other) noexcept
        : m_payload(other.m_payload), m_type(std::exchange(other.m_type, ZKExecValueType::None))
    {}

    ZKExecValue& operator=(const ZKExecValue& other)
    {
        Payload payload = other.m_payload;
        if (other.holdsValue())
            payload.value = share(payload.value, other.m_type);
        replace(other.m_type, payload);
        return *this;
    }

    ZKExecValue& operator=(ZKExecValue&& other) noexcept
    {
        replace(std::exchange(other.m_type, ZKExecValueType::None), other.m_payload);
        return *this;
    }

    ~ZKExecValue()
    {
        if (holdsValue())
            ZKValueRelease(m_payload.value);
    }

    ZKExecValueType type() const { return m_type; }
    bool is(ZKExecValueType type) const { return m_type == type; }
    bool isNone() const { return is(ZKExecValueType::None); }
    bool holdsValue() const { return ZKExecValueIsValueType(m_type); }
    // None, or an empty name, string, data, array or list.
    bool isEmpty() const;

    void clear() { replace(ZKExecValueType::None, {}); }
    void set(double value) { replace(ZKExecValueType::Double, {.real = value}); }
    void set(float value) { replace(ZKExecValueType::Float, {.single = value}); }
    void set(int32_t value) { replace(ZKExecValueType::Integer, {.integer = value}); }
    void set(uint32_t value) { replace(ZKExecValueType::UnsignedInteger, {.unsignedInteger = value}); }
    void set(std::same_as<bool> auto value) { replace(ZKExecValueType::Bool, {.truth = value}); }
    void set(ZKPoint value) { replace(ZKExecValueType::Point, {.point = value}); }
    void set(ZKColor value) { replace(ZKExecValueType::Color, {.color = value}); }
    void set(ZKRectangle value) { replace(ZKExecValueType::Rectangle, {.rectangle = value}); }
    void setChar(ZKNativeChar value) { replace(ZKExecValueType::Char, {.character = value}); }

    // A borrowed handle.
    template <ZKAnyHandle Handle>
    void set(Handle value)
    {
        const ZKExecValueType type = typeOf(value);
        replace(type, {.value = type == ZKExecValueType::None ? nullptr : share(value, type)});
    }

    template <typename Handle>
    void set(const ZKRef<Handle>& value)
    {
        set(value.get());
    }

    // A name, which must not be null. It is known to be a name and never to change, so neither its kind nor a copy
    // is asked for: the borrowed one is retained, the owned one taken over.
    static ZKExecValue ofName(ZKNameRef name) { return ZKExecValue(ZKExecValueType::Name, ZKValueRetain(name)); }
    static ZKExecValue ofName(ZKRef<ZKNameRef>&& name) { return ZKExecValue(ZKExecValueType::Name, name.release()); }

    template <typename Handle>
    void set(ZKRef<Handle>&& value)
    {
        if (value && value.get()->references == 1 && ZKValueGetTypeCode(value.get()) != ZKValueTypeCode::Null) {
            const ZKExecValueType type = typeOf(value.get());
            replace(type, {.value = value.release()});
        } else {
            set(value.get());
        }
    }

    // Each of these is for its own type only. Handles are borrowed; value() serves every type that holds one.
    ZKValueRef value() const { return m_payload.value; }
    ZKStringRef string() const { return ZKValueCast<ZKStringRef>(value()); }
    ZKNameRef name() const { return ZKValueCast<ZKNameRef>(value()); }
    ZKDataRef data() const { return ZKValueCast<ZKDataRef>(value()); }
    ZKArrayRef array() const { return ZKValueCast<ZKArrayRef>(value()); }
    double real() const { return m_payload.real; }
    float single() const { return m_payload.single; }
    int32_t integer() const { return m_payload.integer; }
    uint32_t unsignedInteger() const { return m_payload.unsignedInteger; }
    bool truth() const { return m_payload.truth; }
    ZKNativeChar character() const { return m_payload.character; }
    ZKPoint point() const { return m_payload.point; }
    ZKColor color() const { return m_payload.color; }
    ZKRectangle rectangle() const { return m_payload.rectangle; }

    // The value as a foundation value, with kZKNull for None. Null only when memory runs out.
    ZKRef<ZKValueRef> copyValue() const
    {
        // A held value, the kind that most stores take, is shared without a call.
        if (holdsValue()) [[likely]]
            return ZKRef<ZKValueRef>::adopt(share(m_payload.value, m_type));
        return copyOtherValue();
    }

    // Turns an unboxed value into the foundation value that stands for it, and lends that.
    ZKValueRef box();

    // Labels a held value as Value, or as the type of its kind.
    void retype(ZKExecValueType type) { m_type = type; }

    // The number, if it is at hand without parsing text; otherwise kZKNoNumber.
    double knownNumber(bool convertOctals) const
    {
        return is(ZKExecValueType::Double) ? m_payload.real : knownNumberOfOtherType(convertOctals);
    }

private:
    union Payload {
        ZKValueRef value;
        double real;
        float single;
        int32_t integer;
        uint32_t unsignedInteger;
        bool truth;
        ZKNativeChar character;
        ZKPoint point;
        ZKColor color;
        ZKRectangle rectangle;
    };

    // Takes over the reference to a held value of that type.
    ZKExecValue(ZKExecValueType type, ZKValueRef value) : m_payload{.value = value}, m_type(type) {}

    static ZKExecValueType typeOf(ZKValueRef value)
    {
        using enum ZKExecValueType;
        // In the order of ZKValueTypeCode.
        static constexpr ZKExecValueType kTypes[] = {None,  Boolean, Number, Name,  String, Data,  Array, Value,
                                                     Value, Value,   Value,  Value, Value,  Value, Value, Value};
        return value ? kTypes[static_cast<uint32_t>(ZKValueGetTypeCode(value))] : None;
    }

    // A reference that later changes to the original do not reach.
    static ZKValueRef share(ZKValueRef value, ZKExecValueType type)
    {
        using enum ZKExecValueType;
        // One test of a bit for the kinds that never change, rather than a jump through a table.
        constexpr uint32_t kImmutableTypes = 1u << static_cast<uint32_t>(Name) | 1u << static_cast<uint32_t>(Number) |
                                             1u << static_cast<uint32_t>(Boolean);
        const bool isImmutable = (kImmutableTypes >> static_cast<uint32_t>(type) & 1) != 0 ||
                                 (type == String && !ZKStringIsMutable(static_cast<ZKStringRef>(value)));
        return isImmutable ? ZKValueRetain(value) : snapshot(value);
    }

    static ZKValueRef snapshot(ZKValueRef value);
    // copyValue() of None and of the unboxed kinds, which make their foundation value.
    ZKRef<ZKValueRef> copyOtherValue() const;
    double knownNumberOfOtherType(bool convertOctals) const;

    void replace(ZKExecValueType type, Payload payload)
    {
        const ZKValueRef previous = holdsValue() ? m_payload.value : nullptr;
        m_payload = payload;
        m_type = type;
        ZKValueRelease(previous);
    }

    Payload m_payload{};
    ZKExecValueType m_type = ZKExecValueType::None;
};

// The foundation value of an exec value, for reading it: the one it holds, lent, or else a boxed copy that this owns.
// Null only when memory runs out.
class ZKLentValue {
public:
    explicit ZKLentValue(const ZKExecValue& value)
    {
        if (value.holdsValue())
            m_value = value.value();
        else if ((m_copy = value.copyValue()))
            m_value = m_copy.get();
    }
    explicit operator bool() const { return m_value != nullptr; }
    ZKValueRef get() const { return m_value; }

private:
    ZKRef<ZKValueRef> m_copy;
    ZKValueRef m_value = nullptr;
};

// Takes over the caller's reference.
inline void ZKExecValueInitWithValue(ZKExecValue& target, ZKValueRef value)
{
    target.set(ZKAdopt(value));
}

// The number that a foundation value is or is known to spell, or kZKNoNumber.
double ZKValueGetKnownNumber(ZKValueRef value, bool convertOctals);

// Half away from zero. Beyond the range the nearest end of it, and 0 for NaN.
int32_t ZKRoundToInteger(double value);
uint32_t ZKRoundToUnsigned(double value);
