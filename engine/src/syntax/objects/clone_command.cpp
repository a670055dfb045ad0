// The command clone.

#include "exec/objects/object_creation.h"
#include "lang/chunk.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "support/exec_errors.h"
#include "support/parse_errors.h"

namespace {

class ZKClone final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        m_invisible = point.skip("invisible") || point.skip("inv") || point.skip("hidden");
        if (!parseChunk(point, m_object, ZKParseError::CloneBadName))
            return false;
        return !point.skip("as") || parseOperand(point, m_name, ZKParseError::CloneBadTarget);
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKObjectReference object;
        if (!m_object->getObject(context, ZKExecError::CloneCantFindObjectToClone, object))
            return;
        ZKRef<ZKStringRef> name;
        if (m_name && !context.evalExprAsString(m_name, ZKExecError::CloneBadName, name))
            return;
        ZKInterfaceExecClone(context, *object.object, name, m_invisible);
    }

    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Interface.Clone", {m_object, m_name, m_invisible}); }

private:
    ZKChunkPtr m_object;
    ZKExpressionPtr m_name;
    bool m_invisible = false;
};

} // namespace

void ZKRegisterCloneCommand(ZKSyntaxRegistry& registry)
{
    registry.command<ZKClone>(ZKCommandCode::Clone);
}
