// uuid(), uuid("random"), uuid("md5" | "sha1", namespace, name).
#include "exec/engine/uuids.h"
#include "foundation/string.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "support/error_list.h"
#include "support/exec_errors.h"
#include "syntax/function.h"

#include <array>

namespace {

// The longest form is a kind, a namespace and a name. This also sizes m_arguments, whose unused
// slots stay null, and eval tells the forms apart by the slots that are set.
constexpr size_t kMostArguments = 3;

class ZKUuidFunction final : public ZKFunction {
public:
    bool parse(ZKScriptPoint& point, ZKThePrefix prefix) override
    {
        // After "the", or without a parenthesis, there are no arguments, and eval makes a random
        // uuid.
        if (prefix == ZKThePrefix::Present || !point.skip(ZKTokenClass::LeftParenthesis))
            return true;
        size_t count = 0;
        if (!point.skip(ZKTokenClass::RightParenthesis)) {
            do {
                // The bound is tested before the slot is used, so a fourth argument fails instead
                // of being stored past the end of the array.
                if (count == kMostArguments ||
                    !parseListItem(point, m_arguments[count++], ZKParseError::UuidBadParameterList))
                    return point.fail(ZKParseError::UuidBadParameterList);
            } while (point.skip(ZKTokenClass::Comma));
            if (!point.expect(ZKTokenClass::RightParenthesis, ZKParseError::FunctionMissingRightParen))
                return false;
        }
        // Two arguments name a kind and a namespace but no name.
        constexpr size_t kRefused = 2;
        // Counts of 0, 1 and 3 pass. The kind is an expression, so whether it suits the count is
        // known only in eval: uuid("md5") parses and fails when it is run.
        return count != kRefused || point.fail(ZKParseError::UuidBadParameterList);
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        ZKRef<ZKStringRef> kind, space, name, uuid;
        if (m_arguments[0] && !context.evalExprAsString(m_arguments[0], ZKExecError::UuidBadType, kind))
            return;
        bool isRandom = !kind || ZKStringIsEqualToCString(kind, "random", kZKStringOptionCompareCaseless);
        bool isMD5 = kind && ZKStringIsEqualToCString(kind, "md5", kZKStringOptionCompareCaseless);
        bool isSHA1 = kind && ZKStringIsEqualToCString(kind, "sha1", kZKStringOptionCompareCaseless);
        if (!isRandom && !isMD5 && !isSHA1)
            return context.raiseError(ZKExecError::UuidUnsupportedType);
        if (isRandom) {
            // Testing the third slot is enough. Parse refuses two arguments, so the second slot is
            // set exactly when the third is.
            if (m_arguments[2])
                return context.raiseError(ZKExecError::UuidWrongNumberOfArgumentsForSpecifiedType);
            ZKEngineEvalRandomUuid(context, uuid.out());
        } else {
            if (!m_arguments[2])
                return context.raiseError(ZKExecError::UuidWrongNumberOfArgumentsForSpecifiedType);
            if (!context.evalExprAsString(m_arguments[1], ZKExecError::UuidBadNamespace, space) ||
                !context.evalExprAsString(m_arguments[2], ZKExecError::UuidBadName, name))
                return;
            (isMD5 ? ZKEngineEvalMD5Uuid : ZKEngineEvalSHA1Uuid)(context, space, name, uuid.out());
        }
        // If no uuid was made, the result is left untouched.
        if (uuid)
            result.set(std::move(uuid));
    }

    void compile(ZKSyntaxTraceLog& log) override { trace(log, nullptr); }

private:
    std::array<ZKExpressionPtr, kMostArguments> m_arguments;
};

} // namespace

void ZKRegisterUuidFunction(ZKSyntaxRegistry& registry)
{
    registry.function<ZKUuidFunction>(ZKFunctionCode::Uuid);
}
