// The expression for every use of a property: a global one (`the itemDelimiter`), one of an object or of a run of text,
// a custom one, a count (`the number of cards`), and the functions that take adjectives (`the long date`).
#pragma once

#include "lang/codes.h"
#include "lang/date_form.h"
#include "lang/variable_reference.h"

enum class ZKPropertyCode : uint16_t;

class ZKProperty final : public ZKExpression {
public:
    ZKProperty();
    ~ZKProperty() override;

    // The node reads the property word itself. A custom property needs `afterThe`, and fails without an error.
    bool parse(ZKScriptPoint& point, ZKThePrefix prefix) override;
    void eval(ZKExecutionContext& context, ZKExecValue& result) override;
    // A count is a number already, and is not boxed.
    double evalNumber(ZKExecutionContext& context) override;
    bool isPure() const override;
    // A property word that turned out to be the name of a variable is a container like any other.
    bool evalContainer(ZKExecutionContext& context, ZKContainer& container) override;

    // Answers whether the context is still well.
    bool set(ZKExecutionContext& context, ZKExecValue value);

private:
    void evalForm(ZKExecutionContext& context, ZKExecValue& result);

    friend class ZKPropertyParser;

    enum class Form : uint8_t { Global, Target, Count, Function, Variable };

    // A property as it is known at run time.
    struct Name {
        ZKPropertyCode code;
        ZKRef<ZKNameRef> custom;
        ZKRef<ZKNameRef> key;
    };

    bool evalName(ZKExecutionContext& context, Name& name);
    void getGlobal(ZKExecutionContext& context, ZKExecValue& result);
    void setGlobal(ZKExecutionContext& context, ZKExecValue& value);
    void getOfTarget(ZKExecutionContext& context, ZKExecValue& result);
    void setOfTarget(ZKExecutionContext& context, ZKExecValue& value);
    void evalFunction(ZKExecutionContext& context, ZKExecValue& result);

    Form m_form = Form::Global;
    bool m_isEffective = false;
    ZKPropertyCode m_property{};
    ZKChunkType m_countType = ZKChunkType::Undefined;
    ZKChunkType m_countPart = ZKChunkType::Undefined;
    ZKFunctionCode m_function = ZKFunctionCode::Undefined;
    ZKDateForm m_adjectives;
    std::unique_ptr<ZKChunk> m_target;
    // The variable that a bare word stands for, or the one that holds the name of the property.
    ZKVariableReferencePtr m_variable;
    ZKRef<ZKNameRef> m_customName;
    ZKExpressionPtr m_key;
};
