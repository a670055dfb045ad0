// The arguments of a call or a message, as a linked list. The parser makes lists of argument expressions, and whoever
// sends a message makes one of values or containers:
//
//     ZKParameterList parameters{name, ZKExecValue(count)};
//     object.sendMessage(kZKNameChanged, parameters);
#pragma once

#include "lang/expression.h"
#include "lang/variable.h"

class ZKParameter {
public:
    ZKParameter() = default;
    ZKParameter(const ZKParameter&) = delete;
    ZKParameter& operator=(const ZKParameter&) = delete;

    // The list does not own its links: a ZKParameterList does, or they lie on the sender's stack.
    ZKParameter* next() const { return m_next; }
    void setNext(ZKParameter* next) { m_next = next; }

    // As a syntax node.

    bool parse(ZKScriptPoint& point);
    // Null for the empty argument after a trailing comma.
    ZKExpression* expression() const { return m_expression.get(); }
    // The stored value if there is one, else the argument's value, else empty.
    bool evalExecValue(ZKExecutionContext& context, ZKExecValue& result);
    bool eval(ZKExecutionContext& context, ZKOut<ZKValueRef> result);
    // Whether the argument is a variable or an element, which can be passed by reference.
    bool namesContainer() const { return m_namesContainer; }
    // Whether it is a variable without keys, whose container is found without evaluating anything.
    bool namesWholeVariable() const { return m_namesWholeVariable; }
    // What the argument passes when it is not taken as a container: its stored value, its value, or empty. A failure
    // fails the context with `error` too.
    bool evalPassedValue(ZKExecutionContext& context, ZKExecError error, ZKExecValue& result)
    {
        if (!m_value.isNone() || !m_expression) [[unlikely]]
            return evalExecValue(context, result);
        m_expression->eval(context, result);
        return !context.hasFailed() || failPassedValue(context, error);
    }
    // What a number written out passes, where it lies, since it never changes; null for any other argument.
    const ZKExecValue* numberLiteral() const { return m_value.isNone() ? m_numberLiteral : nullptr; }
    // Whether the argument is an expression that answers numbers, whose evalNumber() gives what it passes unboxed.
    bool answersNumbers() const { return m_answersNumbers && m_value.isNone(); }
    // Adds to the failure of an argument's expression that an argument failed, and then `error`. False.
    [[gnu::cold]] static bool failPassedValue(ZKExecutionContext& context, ZKExecError error);
    bool evalContainer(ZKExecutionContext& context, ZKContainer& container);
    void compileArgument(ZKSyntaxTraceLog& log);
    void compileOut(ZKSyntaxTraceLog& log);

    // As what is passed. A node is shared by every call in progress, so store into a list of the call's own: see
    // ZKParameterList::evaluate.

    // Borrowed.
    void setValue(ZKValueRef value) { m_value.set(value); }
    void setExecValue(ZKExecValue value) { m_value = std::move(value); }
    void setRealValue(double value) { m_value.set(value); }
    void setRectangleValue(ZKRectangle value) { m_value.set(value); }
    // These also drop the binding.
    void replaceValue(ZKValueRef value) { replaceExecValue(ZKExecValue(value)); }
    void replaceExecValue(ZKExecValue value);
    void clear() { replaceExecValue({}); }

    void setVariable(ZKVariable* variable) { m_container.reset(variable); }
    ZKVariable* getVariable() const { return m_container ? &m_container.variable() : nullptr; }
    void setContainer(const ZKContainer& container) { m_container = container; }
    // Null when the argument was passed as a value.
    const ZKContainer* getContainer() const { return m_container ? &m_container : nullptr; }

    // What was passed: the present value of the container, or else the stored one. Nothing is evaluated.
    ZKExecValue getExecValue(const ZKExecutionContext& context) const
    {
        return m_container ? m_container.evalExecValue(context) : m_value;
    }
    // The same with empty for nothing.
    bool fetchValue(const ZKExecutionContext& context, ZKOut<ZKValueRef> result) const;
    // The stored value, borrowed.
    ZKValueRef getValueRef() { return m_value.box(); }
    const ZKExecValue& storedValue() const { return m_value; }

    // Makes this link, fresh from ZKParameterList::append, what the argument passes: its container if it names one,
    // and otherwise its value.
    [[gnu::always_inline]] bool prepare(ZKExecutionContext& context, ZKParameter& argument, ZKExecError error);
    // Blank again, for the next call.
    void recycle()
    {
        m_container.reset();
        m_value.clear();
    }

private:
    // An argument that names a container, or is already a value, or may be evaluated again for the debugger.
    [[gnu::noinline]] bool prepareOther(ZKExecutionContext& context, ZKParameter& argument, ZKExecError error);

    ZKParameter* m_next = nullptr;
    ZKExpressionPtr m_expression;
    ZKScriptPosition m_position;
    bool m_namesContainer = false;
    bool m_namesWholeVariable = false;
    bool m_answersNumbers = false;
    // The value of the argument's expression when that is a number written out.
    const ZKExecValue* m_numberLiteral = nullptr;
    ZKContainer m_container;
    ZKExecValue m_value;
};

class ZKParameterList {
public:
    // A borrowed handle or a ZKExecValue.
    struct Value : ZKExecValue {
        Value(ZKExecValue value) : ZKExecValue(std::move(value)) {}
        template <ZKAnyHandle Handle>
        Value(Handle value) : ZKExecValue(value)
        {}
        template <typename Handle>
        Value(const ZKRef<Handle>& value) : ZKExecValue(value)
        {}
    };

    class Iterator {
    public:
        explicit Iterator(ZKParameter* parameter) : m_parameter(parameter) {}
        ZKParameter& operator*() const { return *m_parameter; }
        void operator++() { m_parameter = m_parameter->next(); }
        bool operator==(const Iterator&) const = default;

    private:
        ZKParameter* m_parameter;
    };

    ZKParameterList() = default;
    ZKParameterList(std::initializer_list<Value> values);
    ZKParameterList(ZKParameterList&& other) noexcept { *this = std::move(other); }
    ZKParameterList& operator=(ZKParameterList&& other) noexcept;
    ~ZKParameterList()
    {
        if (m_first)
            clear();
    }

    // Null when the list is empty.
    ZKParameter* first() const { return m_first; }
    operator ZKParameter*() const { return m_first; }
    uint32_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    Iterator begin() const { return Iterator(m_first); }
    Iterator end() const { return Iterator(nullptr); }

    ZKParameter& append()
    {
        ZKParameter* link = LinkPool::take();
        if (m_last)
            m_last->setNext(link);
        else
            m_first = link;
        m_last = link;
        ++m_size;
        return *link;
    }
    void append(Value value) { append().setExecValue(std::move(value)); }
    void clear()
    {
        for (ZKParameter* link = m_first; link;) {
            ZKParameter* next = link->next();
            LinkPool::give(link);
            link = next;
        }
        m_first = m_last = nullptr;
        m_size = 0;
    }

    // Appends what each of these argument expressions passes to `passed`.
    bool evaluate(ZKExecutionContext& context, ZKExecError error, ZKParameterList& passed) const;

private:
    // Links of finished calls, kept so that a call allocates nothing. Only links without an expression come here; they
    // wait in a chain of their own next links.
    class LinkPool {
    public:
        static ZKParameter* take()
        {
            ZKParameter* link = s_free;
            if (!link) [[unlikely]]
                return new ZKParameter;
            s_free = link->next();
            --s_count;
            link->setNext(nullptr);
            return link;
        }

        static void give(ZKParameter* link)
        {
            if (s_count < kMaxKept && !link->expression()) [[likely]] {
                link->recycle();
                link->setNext(s_free);
                s_free = link;
                ++s_count;
            } else {
                delete link;
            }
        }

    private:
        static constexpr size_t kMaxKept = 4096;

        // Never freed, since lists in static storage may give their links back at exit.
        static inline ZKParameter* s_free = nullptr;
        static inline size_t s_count = 0;
    };

    ZKParameter* m_first = nullptr;
    ZKParameter* m_last = nullptr;
    uint32_t m_size = 0;
};
