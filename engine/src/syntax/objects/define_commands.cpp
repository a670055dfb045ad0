// define and undefine name of object. Custom properties need no declaring, so both are accepted and do nothing; they
// are kept so that old scripts still compile.

#include "lang/chunk.h"
#include "lang/factories.h"
#include "lang/script_point.h"

namespace {

class DefineStatement final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (!point.nextToken() || !point.tokenCanNameVariable())
            return point.fail(ZKParseError::DefineInvalidPropertyName);
        point.skip(ZKKeywordKind::Of);
        return parseChunk(point, m_object, ZKParseError::DefineBadObject);
    }

    void exec(ZKExecutionContext&) override {}

private:
    std::unique_ptr<ZKChunk> m_object;
};

} // namespace

void ZKRegisterDefineCommands(ZKSyntaxRegistry& registry)
{
    registry.command<DefineStatement>(ZKCommandCode::Define);
    registry.command<DefineStatement>(ZKCommandCode::Undefine);
}
