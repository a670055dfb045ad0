// The expression that names a variable, with optional keys: x, x[k], x[k1][k2].
#pragma once

#include "lang/expression.h"
#include "lang/variable.h"

class ZKVariableReference final : public ZKExpression {
public:
    enum class Storage : uint8_t {
        // A local or a by-value parameter, in the frame of the running handler.
        Slot,
        // A by-reference parameter, which stands for the caller's container.
        ByReference,
        // A global, or a local that was declared while its handler ran.
        Bound,
        // Like Bound, except that every user of a behaviour has its own.
        ScriptLocal,
        // A variable of the context that the debugger has selected, which is found by name each time.
        Debugged,
    };

    ZKVariableReference(Storage storage, uint32_t index, ZKVariable* variable = nullptr);
    static std::unique_ptr<ZKVariableReference> createDebugged(ZKNameRef name);

    // Reads the keys in brackets that follow the name, if there are any.
    bool parseKeys(ZKScriptPoint& point);
    bool hasKeys() const { return !m_keys.empty(); }
    // The variable of a global, or of a local declared while its handler ran, which every run shares; null for the
    // others.
    ZKVariable* boundVariable() const { return m_storage == Storage::Bound ? m_variable : nullptr; }
    uint32_t slotIndex() const { return m_index; }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override;
    double evalNumber(ZKExecutionContext& context) override;
    ZKTruth evalTruth(ZKExecutionContext& context) override;
    const ZKExecValue* borrow(ZKExecutionContext& context) override;
    bool isPure() const override;
    bool evalContainer(ZKExecutionContext& context, ZKContainer& container) override;
    ZKVariableReference* getRootVariableReference() override { return this; }

    // x[i], the commonest element: a local with one key, itself a local that holds a whole number unboxed or the name
    // of an index. The variable and index of the element, which the reference's container would name, found with
    // nothing evaluated; null for any other reference.
    ZKVariable* slotElementAtIndex(const ZKExecutionContext& context, int32_t& index) const;
    // The same element, read where it lies. False for any other reference, which has to be evaluated.
    bool fetchSlotElement(const ZKExecutionContext& context, ZKValueRef& element) const;
    // The place of that element, or of x[k] with a local k that holds text, where it is there, found as the general
    // way finds it (the variable's array becomes its own), and the variable that holds it. Null for an element that
    // is not there and for any other reference.
    ZKValueRef* findSlotElement(const ZKExecutionContext& context, ZKVariable*& variable) const;

    // Null when the node has keys, or is a parameter that was given an element.
    ZKVariable* getVariable(ZKExecutionContext& context) override
    {
        if (shape() == Shape::Slot && context.slots()) [[likely]]
            return &context.slots()[m_index];
        return hasKeys() ? nullptr : wholeVariable(context);
    }

    // These answer false when a key fails, which fails the context, and when the store does.
    bool set(ZKExecutionContext& context, ZKValueRef value, ZKPutMode mode = ZKPutMode::Into);
    bool setExecValue(ZKExecutionContext& context, ZKExecValue&& value, ZKPutMode mode = ZKPutMode::Into)
    {
        // A handler's own variable is stored straight into its slot: the store of nearly every put.
        if (shape() == Shape::Slot && mode == ZKPutMode::Into && context.slots()) [[likely]] {
            context.slots()[m_index].assign(context, std::move(value));
            return true;
        }
        return setExecValueInContainer(context, std::move(value), mode);
    }
    bool replaceRange(ZKExecutionContext& context, ZKValueRef value, ZKRange range);
    bool deleteRange(ZKExecutionContext& context, ZKRange range);
    bool remove(ZKExecutionContext& context);

    // The array whose element a reference such as tArray[each] reads, when its one key is the value of `keyVariable`
    // and nothing else; null for any other reference, and when the variable holds no array. Borrowed.
    ZKArrayRef arrayKeyedBy(ZKExecutionContext& context, const ZKVariable* keyVariable);

    // To be done before a chunk of the variable is marked for writing, so that its name is not taken for its text.
    void clearOwnName(ZKExecutionContext& context);

    void compileIn(ZKSyntaxTraceLog& log) { compile(log); }
    void compileInOut(ZKSyntaxTraceLog& log) { compile(log); }

private:
    ZKVariable* wholeVariable(ZKExecutionContext& context);
    bool setExecValueInContainer(ZKExecutionContext& context, ZKExecValue&& value, ZKPutMode mode);
    ZKVariable* debuggedVariable() const;
    bool evalBase(ZKExecutionContext& context, ZKContainer& container);
    bool appendKey(ZKExecutionContext& context, size_t index, ZKContainer& container) const;
    // The value of the one key of a local, where that key is itself a local or a global; null for any other reference.
    const ZKExecValue* slotKey(const ZKExecutionContext& context) const;
    // x[k] with a local k that holds text, such as the variable of a walk over items: the container of the element,
    // made with nothing evaluated, as the general way would make it. False for any other reference.
    bool slotElementWithText(const ZKExecutionContext& context, ZKContainer& container) const;

    Storage m_storage;
    uint32_t m_index;
    ZKVariable* m_variable;
    std::vector<ZKExpressionPtr> m_keys;
    // The name of each key that is a quoted literal, made once; null for the others.
    std::vector<ZKRef<ZKNameRef>> m_literalKeys;
    ZKRef<ZKNameRef> m_debuggedName;
    // The variable of the first key where that key is a global; see boundVariable().
    ZKVariable* m_boundKey = nullptr;
};

using ZKVariableReferencePtr = std::unique_ptr<ZKVariableReference>;
