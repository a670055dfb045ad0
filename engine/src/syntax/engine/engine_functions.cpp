// The functions that tell of the engine and of the running handler, and value.

#include "exec/engine/introspection.h"
#include "exec/engine/messages.h"
#include "lang/chunk.h"
#include "lang/factories.h"
#include "lang/property_code.h"
#include "lang/script_point.h"
#include "object/object.h"
#include "support/exec_errors.h"
#include "syntax/function.h"
#include "system/launch_globals.h"

namespace {

class ZKMeFunction final : public ZKNullaryFunction {
public:
    ZKMeFunction() : ZKNullaryFunction("Engine.Me") {}
    bool parse(ZKScriptPoint& point, ZKThePrefix prefix) override
    {
        return prefix == ZKThePrefix::Absent || point.fail(ZKParseError::MeUnexpected);
    }
    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        ZKInvokeForResult(context, result, ZKEngineEvalMe);
    }
};

// The bare word is the target's contents; "the target" and "target()" are its name.
class ZKTargetFunction final : public ZKFunction {
public:
    bool parse(ZKScriptPoint& point, ZKThePrefix prefix) override
    {
        m_isContents = prefix == ZKThePrefix::Absent && !point.skip(ZKTokenClass::LeftParenthesis);
        return prefix == ZKThePrefix::Present || m_isContents ||
               point.expect(ZKTokenClass::RightParenthesis, ZKParseError::FunctionMissingRightParen);
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        ZKInvokeForResult(context, result, m_isContents ? ZKEngineEvalTargetContents : ZKEngineEvalTarget);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        trace(log, m_isContents ? "Engine.TargetContents" : "Engine.Target");
    }

private:
    bool m_isContents = false;
};

class ZKCommandNameFunction final : public ZKFunction {
public:
    void eval(ZKExecutionContext&, ZKExecValue& result) override
    {
        result.set(gZKLaunch.commandName.getOr(kZKEmptyString));
    }
};

class ZKCommandArgumentsFunction final : public ZKFunction {
public:
    bool parse(ZKScriptPoint& point, ZKThePrefix prefix) override
    {
        return parseOptionalArgument(point, m_index, prefix) || failAtNode(ZKParseError::FunctionBadParameter);
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        const ZKArrayRef arguments = gZKLaunch.commandArguments.getOr(kZKEmptyArray);
        if (!m_index)
            return result.set(arguments);
        ZKValueRef argument = nullptr;
        if (int32_t index = 0; context.evalOperand(m_index, ZKExecError::CommandArgumentsBadParameter, index))
            result.set(ZKArrayFetchValueAtIndex(arguments, index, argument) ? argument : kZKEmptyString);
    }

private:
    ZKExpressionPtr m_index;
};

// value(text [, object])
class ZKValueFunction final : public ZKFunction {
public:
    bool parse(ZKScriptPoint& point, ZKThePrefix prefix) override
    {
        if (prefix == ZKThePrefix::Present)
            return parseOneArgument(point, m_source, ZKThePrefix::Present) ||
                   point.fail(ZKParseError::ValueBadParameter);
        return point.expect(ZKTokenClass::LeftParenthesis, ZKParseError::FunctionMissingLeftParen) &&
               parseListItem(point, m_source, ZKParseError::ValueBadParameter) &&
               (!point.skip(ZKTokenClass::Comma) || parseChunk(point, m_object, ZKParseError::ValueBadObject)) &&
               point.expect(ZKTokenClass::RightParenthesis, ZKParseError::FunctionMissingRightParen);
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        ZKRef<ZKStringRef> text;
        if (!context.evalOperand(m_source, ZKExecError::ValueBadSource, text))
            return;
        if (!m_object)
            ZKEngineEvalValue(context, text, result);
        else if (ZKObjectReference reference; m_object->getObject(context, ZKExecError::ValueCantFindObject, reference))
            ZKEngineEvalValueWithObject(context, text, *reference.object, reference.part, result);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        trace(log, m_object ? "Engine.ValueWithObject" : "Engine.Value", {m_source});
    }

private:
    ZKExpressionPtr m_source;
    ZKChunkPtr m_object;
};

// The owner of an object: `the owner of button 1` or `owner(button 1)`.
class ZKOwnerFunction final : public ZKFunction {
public:
    bool parse(ZKScriptPoint& point, ZKThePrefix prefix) override
    {
        return parseObjectArgument(point, m_object, prefix, ZKObjectArgument::Required);
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        ZKObjectReference object;
        if (m_object->getObject(context, ZKExecError::ChunkBadObject, object))
            object.object->getProperty(context, object.part, ZKPropertyCode::Owner, nullptr, ZKPropertyForm::Plain,
                                       result);
    }

    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Engine.Owner", {m_object}); }

private:
    ZKChunkPtr m_object;
};

} // namespace

void ZKRegisterEngineFunctions(ZKSyntaxRegistry& registry)
{
    using enum ZKFunctionCode;
    registry.function<ZKMeFunction>(Me);
    registry.function<ZKTargetFunction>(Target);
    registry.function<ZKCommandNameFunction>(CommandName);
    registry.function<ZKCommandArgumentsFunction>(CommandArguments);
    registry.function<ZKValueFunction>(Value);
    registry.function<ZKOwnerFunction>(Owner);
    registry.function<ZKUnaryEvalFunction<ZKEngineEvalParam, "Engine.Param", ZKParseError::ParamBadParameter,
                                          ZKExecError::ParamBadParameterIndex>>(Param);

    registry.function<ZKNullaryEvalFunction<ZKEngineEvalBackScripts, "Engine.BackScripts">>(BackScripts);
    registry.function<ZKNullaryEvalFunction<ZKEngineEvalBuildNumber, "Engine.BuildNumber">>(BuildNumber);
    registry.function<ZKNullaryEvalFunction<ZKEngineEvalCommandNames, "Engine.CommandNames">>(CommandNames);
    registry.function<ZKNullaryEvalFunction<ZKEngineEvalConstantNames, "Engine.ConstantNames">>(ConstantNames);
    registry.function<ZKNullaryEvalFunction<ZKEngineEvalEnvironment, "Engine.Environment">>(Environment);
    registry.function<ZKNullaryEvalFunction<ZKEngineEvalFrontScripts, "Engine.FrontScripts">>(FrontScripts);
    registry.function<ZKNullaryEvalFunction<ZKEngineEvalFunctionNames, "Engine.FunctionNames">>(FunctionNames);
    registry.function<ZKNullaryEvalFunction<ZKEngineEvalGlobalNames, "Engine.GlobalNames">>(GlobalNames);
    registry.function<ZKNullaryEvalFunction<ZKEngineEvalInterrupt, "Engine.Interrupt">>(Interrupt);
    registry.function<ZKNullaryEvalFunction<ZKEngineEvalLocalNames, "Engine.LocalNames">>(LocalNames);
    registry.function<ZKNullaryEvalFunction<ZKEngineEvalMachine, "Engine.Machine">>(Machine);
    registry.function<ZKNullaryEvalFunction<ZKEngineEvalParamCount, "Engine.ParamCount">>(ParamCount);
    registry.function<ZKNullaryEvalFunction<ZKEngineEvalParams, "Engine.Params">>(Params);
    registry.function<ZKNullaryEvalFunction<ZKEngineEvalPendingMessages, "Engine.PendingMessages">>(PendingMessages);
    registry.function<ZKNullaryEvalFunction<ZKEngineEvalPlatform, "Engine.Platform">>(Platform);
    registry.function<ZKNullaryEvalFunction<ZKEngineEvalProcessor, "Engine.Processor">>(Processor);
    registry.function<ZKNullaryEvalFunction<ZKEngineEvalPropertyNames, "Engine.PropertyNames">>(PropertyNames);
    registry.function<ZKNullaryEvalFunction<ZKEngineEvalResult, "Engine.Result">>(Result);
    registry.function<ZKNullaryEvalFunction<ZKEngineEvalScriptLimits, "Engine.ScriptLimits">>(ScriptLimits);
    registry.function<ZKNullaryEvalFunction<ZKEngineEvalSysError, "Engine.SysError">>(SysError);
    registry.function<ZKNullaryEvalFunction<ZKEngineEvalSystemVersion, "Engine.SystemVersion">>(SystemVersion);
    registry.function<ZKNullaryEvalFunction<ZKEngineEvalVariableNames, "Engine.VariableNames">>(VariableNames);
    registry.function<ZKNullaryEvalFunction<ZKEngineEvalVersion, "Engine.Version">>(Version);
}
