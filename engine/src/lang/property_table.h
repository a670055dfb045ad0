// Writing a property table: one line for each row, with the types taken from the accessors' signatures.
//
//     constexpr ZKPropertyEntry kRows[] = {
//         readWrite<&ZKScrollbar::getThumbSize, &ZKScrollbar::setThumbSize>(ZKPropertyCode::ThumbSize),
//         readWrite<getFont, setFont>(ZKPropertyCode::TextFont).plain(),
//         readOnly<getEffectiveFont>(ZKPropertyCode::TextFont).effective(),
//         readWrite<getLinkOfRange, setLinkOfRange>(ZKPropertyCode::LinkText).ofCharacters(),
//         setting<gZKSettings, &ZKSettings::gridSize>(ZKPropertyCode::GridSize),
//         withheld(ZKPropertyCode::Visible),
//     };
//
// An accessor is a method or a free function. Its parameters, in any order, are any of:
//
//     ZKExecutionContext&   the context              ZKNameRef                 the key, which makes the row keyed
//     ZKButton& and such    the object               ZKPropertyRange           the range of text
//     uint32_t              the card's id            const ZKPropertyTarget&   all of these
//
// A setter takes the value last, and borrows it. A getter that answers void has the value as its last parameter, where
// a handle is a new reference; otherwise it answers the value, and a bare handle is then borrowed. property_types.h
// lists the types of value.
#pragma once

#include "lang/property_code.h"
#include "lang/property_entry.h"
#include "lang/property_types.h"

namespace ZKPropertyBinding {

template <typename... Types>
struct List {};

// A method counts as a function whose first parameter is the object.
template <typename Answer, typename... Parameters>
List<Answer, Parameters...> signatureOf(Answer (*)(Parameters...));
template <typename Answer, typename Class, typename... Parameters>
List<Answer, Class&, Parameters...> signatureOf(Answer (Class::*)(Parameters...));
template <typename Answer, typename Class, typename... Parameters>
List<Answer, Class&, Parameters...> signatureOf(Answer (Class::*)(Parameters...) const);

template <auto Accessor, typename First, typename... Rest>
requires std::is_member_function_pointer_v<decltype(Accessor)>
[[gnu::always_inline]] inline decltype(auto) call(First& object, Rest&&... rest)
{
    return (object.*Accessor)(static_cast<Rest&&>(rest)...);
}

template <auto Accessor, typename... Arguments>
requires(!std::is_member_function_pointer_v<decltype(Accessor)>) [[gnu::always_inline]] inline decltype(auto)
    call(Arguments&&... arguments)
{
    return Accessor(static_cast<Arguments&&>(arguments)...);
}

template <typename Parameter, typename Plain = std::remove_cvref_t<Parameter>>
Parameter argument(ZKExecutionContext& context, const ZKPropertyTarget& target)
{
    if constexpr (std::same_as<Plain, ZKExecutionContext>)
        return context;
    else if constexpr (std::same_as<Plain, uint32_t>)
        return target.partId;
    else if constexpr (std::same_as<Plain, ZKNameRef>)
        return target.key;
    else if constexpr (std::same_as<Plain, ZKPropertyRange>)
        return target.range;
    else if constexpr (std::same_as<Plain, ZKPropertyTarget>)
        return target;
    else
        return static_cast<Parameter>(*target.object);
}

// Parts the parameters into those that come from the target, and the last.
template <typename Leading, typename... Rest>
struct Split;

template <typename... Leading, typename Last>
struct Split<List<Leading...>, Last> {
    using Value = std::remove_cvref_t<Last>;
    static constexpr bool kKeyed = (std::same_as<Leading, ZKNameRef> || ...);

    template <auto Getter>
    static void get(ZKExecutionContext& context, const ZKPropertyTarget& target, ZKExecValue& result)
    {
        ZKOwner<Value> value{};
        if constexpr (ZKAnyHandle<Value>)
            call<Getter>(argument<Leading>(context, target)..., value.inOut());
        else
            call<Getter>(argument<Leading>(context, target)..., value);
        if (!context.hasFailed())
            ZKPropertyValues::format(context, value, result);
    }

    template <auto Setter>
    static void set(ZKExecutionContext& context, const ZKPropertyTarget& target, const ZKExecValue& source)
    {
        ZKOwner<Value> value{};
        if (ZKPropertyValues::parse(context, source, value))
            call<Setter>(argument<Leading>(context, target)..., value);
    }
};

template <typename... Leading, typename Next, typename Second, typename... Rest>
struct Split<List<Leading...>, Next, Second, Rest...> : Split<List<Leading..., Next>, Second, Rest...> {};

template <typename Signature>
struct Getting;

template <typename Answer, typename... Parameters>
struct Getting<List<Answer, Parameters...>> {
    static constexpr bool kKeyed = (std::same_as<Parameters, ZKNameRef> || ...);

    template <auto Getter>
    static void get(ZKExecutionContext& context, [[maybe_unused]] const ZKPropertyTarget& target, ZKExecValue& result)
    {
        const auto& value = call<Getter>(argument<Parameters>(context, target)...);
        if (!context.hasFailed())
            ZKPropertyValues::format(context, value, result);
    }
};

template <typename... Parameters>
struct Getting<List<void, Parameters...>> : Split<List<>, Parameters...> {};

template <typename Signature>
struct Setting;

template <typename Answer, typename... Parameters>
struct Setting<List<Answer, Parameters...>> : Split<List<>, Parameters...> {};

template <auto Getter>
using GetterOf = Getting<decltype(signatureOf(Getter))>;
template <auto Setter>
using SetterOf = Setting<decltype(signatureOf(Setter))>;

// The words of an enumerated or set value type, however it is wrapped.
template <typename T>
struct EnumOf {
    static constexpr ZKPropertyEntry::EnumType kType = nullptr;
};

template <ZKPropertyValues::Enumeration T>
struct EnumOf<T> {
    static const ZKEnumTypeInfo& type() { return ZKEnumTypeOf(T{}); }
    static constexpr ZKPropertyEntry::EnumType kType = &type;
};

template <const ZKEnumTypeInfo& Info, typename Value>
struct EnumOf<ZKPropertyEnum<Info, Value>> {
    static const ZKEnumTypeInfo& type() { return Info; }
    static constexpr ZKPropertyEntry::EnumType kType = &type;
};

template <const ZKSetTypeInfo& Info>
struct EnumOf<ZKPropertySet<Info>> {
    static const ZKEnumTypeInfo& type() { return Info; }
    static constexpr ZKPropertyEntry::EnumType kType = &type;
};

template <typename T>
struct EnumOf<std::optional<T>> : EnumOf<T> {};

template <auto& Record, auto Field>
void getField(ZKExecutionContext& context, const ZKPropertyTarget&, ZKExecValue& result)
{
    ZKPropertyValues::format(context, Record.*Field, result);
}

template <auto& Record, auto Field>
void setField(ZKExecutionContext& context, const ZKPropertyTarget&, const ZKExecValue& source)
{
    std::remove_cvref_t<decltype(Record.*Field)> value{};
    if (ZKPropertyValues::parse(context, source, value))
        Record.*Field = std::move(value);
}

} // namespace ZKPropertyBinding

template <auto Getter>
constexpr ZKPropertyEntry readOnly(ZKPropertyCode code)
{
    using Binding = ZKPropertyBinding::GetterOf<Getter>;
    return {code, &Binding::template get<Getter>, nullptr, Binding::kKeyed};
}

template <auto Setter>
constexpr ZKPropertyEntry writeOnly(ZKPropertyCode code)
{
    using Binding = ZKPropertyBinding::SetterOf<Setter>;
    ZKPropertyEntry row = {code, nullptr, &Binding::template set<Setter>, Binding::kKeyed};
    row.enumType = ZKPropertyBinding::EnumOf<typename Binding::Value>::kType;
    return row;
}

template <auto Getter, auto Setter>
constexpr ZKPropertyEntry readWrite(ZKPropertyCode code)
{
    ZKPropertyEntry row = readOnly<Getter>(code);
    const ZKPropertyEntry written = writeOnly<Setter>(code);
    row.setter = written.setter;
    row.enumType = written.enumType;
    return row;
}

// A global property that is nothing more than a field of a process-wide record.
template <auto& Record, auto Field>
constexpr ZKPropertyEntry setting(ZKPropertyCode code)
{
    ZKPropertyEntry row = {code, &ZKPropertyBinding::getField<Record, Field>,
                           &ZKPropertyBinding::setField<Record, Field>};
    row.enumType = ZKPropertyBinding::EnumOf<std::remove_cvref_t<decltype(Record.*Field)>>::kType;
    return row;
}

// The same, with a setter that checks the value or reacts to it.
template <auto& Record, auto Field, auto Setter>
constexpr ZKPropertyEntry setting(ZKPropertyCode code)
{
    const ZKPropertyEntry written = writeOnly<Setter>(code);
    ZKPropertyEntry row = {code, &ZKPropertyBinding::getField<Record, Field>, written.setter};
    row.enumType = written.enumType;
    return row;
}

// Takes away a property that a parent table has.
constexpr ZKPropertyEntry withheld(ZKPropertyCode code)
{
    return {code};
}

// One array from single rows and arrays of rows, for a table in which a helper makes several at once.
template <typename... Groups>
constexpr auto joinRows(const Groups&... groups)
{
    std::array<ZKPropertyEntry, ((sizeof(Groups) / sizeof(ZKPropertyEntry)) + ...)> rows{};
    auto next = rows.begin();
    auto append = [&]<typename Group>(const Group& group) {
        if constexpr (std::same_as<Group, ZKPropertyEntry>)
            *next++ = group;
        else
            next = std::copy(group.begin(), group.end(), next);
    };
    (append(groups), ...);
    return rows;
}
