// doMenu item: runs what a classic menu item did.

#include "exec/legacy/legacy_commands.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "support/exec_errors.h"
#include "support/parse_errors.h"
#include "syntax/text_command.h"

namespace {

using ZKDoMenu = ZKTextCommand<ZKLegacyExecDoMenu, "Legacy.DoMenu", ZKParseError::DoMenuBadExpression,
                               ZKExecError::DoMenuBadExpression>;

} // namespace

void ZKRegisterDoMenuCommand(ZKSyntaxRegistry& registry)
{
    registry.command<ZKDoMenu>(ZKCommandCode::DoMenu);
}
