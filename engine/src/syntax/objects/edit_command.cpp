// edit [the] script of object [at position]: asks for the object's script to be edited.

#include "exec/interface/activities.h"
#include "lang/chunk.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "object/object.h"
#include "support/exec_errors.h"
#include "support/parse_errors.h"

namespace {

// Turns an edit statement into a request to open an object's script. parse fills m_object and,
// when "at" follows, m_position. exec resolves the object first and evaluates the position second,
// stopping at whichever fails, so the editor call is reached with both settled. compile logs the
// statement without running it.
class ZKEdit final : public ZKStatement {
public:
    // Any property word stands where "script" does; it is not kept.
    bool parse(ZKScriptPoint& point) override
    {
        point.skip(ZKKeywordKind::The);
        // The chain stops at the first part that fails, which leaves that part's own error.
        // Without "at" it succeeds and m_position stays null.
        return point.expect(ZKKeywordKind::Property, ZKParseError::EditMissingScript) &&
               point.expect(ZKKeywordKind::Of, ZKParseError::EditMissingOf) &&
               parseChunk(point, m_object, ZKParseError::EditNoObjectSpecified) &&
               (!point.skip(ZKPreposition::At) ||
                parseOperand(point, m_position, ZKParseError::EditScriptNoAtExpression));
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKObjectReference object;
        if (!m_object->getObject(context, ZKExecError::EditCantFindObject, object))
            return;
        ZKRef<ZKStringRef> position;
        if (context.evalOptionalOperand(m_position, ZKExecError::EditScriptBadAt, position))
            ZKInterfaceExecEditScript(context, *object.object, position);
    }

    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Ide.EditScriptOfObject"); }

private:
    ZKChunkPtr m_object;
    // Null when the statement has no "at".
    ZKExpressionPtr m_position;
};

} // namespace

void ZKRegisterEditCommand(ZKSyntaxRegistry& registry)
{
    registry.command<ZKEdit>(ZKCommandCode::Edit);
}
