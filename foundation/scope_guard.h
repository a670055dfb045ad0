// Undoing things on every way out of a scope.
#pragma once

#include <utility>

// Runs an action when the scope ends: `ZKScopeGuard closeFile([&] { close(descriptor); });`
template <typename Action>
class [[nodiscard]] ZKScopeGuard {
public:
    ZKScopeGuard(Action action) : m_action(std::move(action)) {}

    ZKScopeGuard(const ZKScopeGuard&) = delete;
    ZKScopeGuard& operator=(const ZKScopeGuard&) = delete;

    ~ZKScopeGuard()
    {
        if (m_armed)
            m_action();
    }

    // Cancels the action.
    void dismiss() { m_armed = false; }

private:
    Action m_action;
    bool m_armed = true;
};

// Gives a variable back its present value when the scope ends: `ZKScopedValue locked(state.lockMessages, true);`
template <typename T>
class [[nodiscard]] ZKScopedValue {
public:
    explicit ZKScopedValue(T& variable) : m_variable(variable), m_saved(variable) {}

    template <typename U>
    ZKScopedValue(T& variable, U&& temporary)
        : m_variable(variable), m_saved(std::exchange(variable, std::forward<U>(temporary)))
    {}

    ZKScopedValue(const ZKScopedValue&) = delete;
    ZKScopedValue& operator=(const ZKScopedValue&) = delete;

    ~ZKScopedValue() { m_variable = std::move(m_saved); }

    const T& saved() const { return m_saved; }

private:
    T& m_variable;
    T m_saved;
};

// Adds one to a depth or lock count for as long as the scope lasts.
template <typename T>
class [[nodiscard]] ZKScopedIncrement {
public:
    explicit ZKScopedIncrement(T& count) : m_count(count) { ++m_count; }

    ZKScopedIncrement(const ZKScopedIncrement&) = delete;
    ZKScopedIncrement& operator=(const ZKScopedIncrement&) = delete;

    ~ZKScopedIncrement() { --m_count; }

private:
    T& m_count;
};
