// Calls an operation of the execution library with operands that are evaluated into the types of its parameters.
//
//     ZKInvoke(context, ZKFilesExecSeek, ZKArgument{m_file, ZKExecError::BadName}, ZKArgument{m_at, kBad, 1}, m_mode);
//     ZKInvokeForResult(context, result, ZKStringsEvalLength, ZKArgument{m_text, ZKExecError::BadText});
//
// Operands are evaluated from left to right, and the first that fails ends the call. An absent one gives its default:
// the third member if there is one, and otherwise null, 0 or an empty std::optional. Other arguments pass as they are.
#pragma once

#include "lang/expression.h"

#include <tuple>

template <typename Default = std::nullptr_t>
struct ZKArgument {
    ZKOperand operand;
    ZKExecError error;
    Default fallback{};
};

template <typename Operand>
ZKArgument(const Operand&, ZKExecError) -> ZKArgument<>;
template <typename Operand, typename Default>
ZKArgument(const Operand&, ZKExecError, Default) -> ZKArgument<Default>;

namespace ZKInvocation {

// What owns a parameter's value for the length of the call.
template <typename Parameter, typename Plain = std::remove_cvref_t<Parameter>>
using Holder = std::conditional_t<ZKAnyHandle<Plain>, ZKRef<Plain>, Plain>;

template <typename Parameter, typename Argument>
struct Slot {
    Argument& argument;

    bool prepare(ZKExecutionContext&) { return true; }
    Argument& get() { return argument; }
};

template <typename Parameter, typename Default>
struct Slot<Parameter, ZKArgument<Default>> {
    const ZKArgument<Default>& argument;
    Holder<Parameter> value{};

    bool prepare(ZKExecutionContext& context)
    {
        if (argument.operand)
            return context.evalOptionalOperand(argument.operand, argument.error, value);
        if constexpr (std::is_pointer_v<Default>)
            value.assign(argument.fallback);
        else if constexpr (!std::is_null_pointer_v<Default>)
            value = Holder<Parameter>(argument.fallback);
        return true;
    }

    Parameter get()
    {
        return static_cast<
            std::conditional_t<std::is_lvalue_reference_v<Parameter>, Holder<Parameter>&, Holder<Parameter>&&>>(value);
    }
};

template <typename Parameters, typename Call, size_t... Index, typename... Arguments>
bool run(ZKExecutionContext& context, Call call, std::index_sequence<Index...>, Arguments&... arguments)
{
    std::tuple slots{Slot<std::tuple_element_t<Index, Parameters>, Arguments>{arguments}...};
    if (!(std::get<Index>(slots).prepare(context) && ...))
        return false;
    call(std::get<Index>(slots).get()...);
    return !context.hasFailed();
}

} // namespace ZKInvocation

// Both answer whether everything succeeded.
template <typename Answer, typename... Parameters, typename... Arguments>
bool ZKInvoke(ZKExecutionContext& context, Answer (*operation)(ZKExecutionContext&, Parameters...),
              Arguments&&... arguments)
{
    const auto call = [&](auto&&... values) { operation(context, std::forward<decltype(values)>(values)...); };
    return ZKInvocation::run<std::tuple<Parameters...>>(context, call, std::index_sequence_for<Arguments...>(),
                                                        arguments...);
}

// The operation's last parameter receives the result.
template <typename Answer, typename... Parameters, typename... Arguments>
bool ZKInvokeForResult(ZKExecutionContext& context, ZKExecValue& result,
                       Answer (*operation)(ZKExecutionContext&, Parameters...), Arguments&&... arguments)
{
    using Output = std::remove_reference_t<std::tuple_element_t<sizeof...(Arguments), std::tuple<Parameters...>>>;
    ZKInvocation::Holder<Output> output{};
    bool succeeded;
    if constexpr (ZKAnyHandle<Output>)
        succeeded = ZKInvoke(context, operation, arguments..., output.inOut());
    else
        succeeded = ZKInvoke(context, operation, arguments..., output);
    if (succeeded)
        result = ZKExecValue(std::move(output));
    return succeeded;
}
