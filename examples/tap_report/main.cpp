// Builds a small builder-language module with the assembler, whose one handler reports tests through the unit-test
// module, and runs it. What it prints is a Test Anything Protocol report:
//
//     tap_report | prove --exec '' -
#include "foundation/base.h"
#include "foundation/error.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "foundation/system/system.h"
#include "script/builder/assembler.h"
#include "script/stdlib/startup.h"

#include <cstdio>

namespace {

using Kind = ZKScriptDefinitionKind;

// Assembles a module whose Run handler makes one unit-test call after another, then loads it into
// this process instead of writing it out. run makes an instance of the module and calls Run, and
// main sets up the libraries around that and prints the error if a step failed. Success travels
// back as a bool and becomes the exit status.
bool buildReport(ZKScriptModule*& result)
{
    ZKScriptAssembler module(ZKScriptModuleKind::Library, "com.example.report");
    const uint32_t builtin = module.dependency("__builtin__");
    const uint32_t unittest = module.dependency("com.vexel.unittest");
    const uint32_t arithmetic = module.dependency("com.vexel.arithmetic");
    const uint32_t undefined = module.importType(builtin, "undefined");
    const uint32_t plan = module.import(unittest, "ZKUnitPlan", Kind::Handler);
    const uint32_t diagnostic = module.import(unittest, "ZKUnitDiagnostic", Kind::Handler);
    const uint32_t test = module.import(unittest, "ZKUnitTestDescription", Kind::Handler);
    const uint32_t todo = module.import(unittest, "ZKUnitTestFailsDescription", Kind::Handler);
    const uint32_t skip = module.import(unittest, "ZKUnitTestSkipReason", Kind::Handler);
    const uint32_t plus = module.import(arithmetic, "ZKArithmeticEvalNumberPlusNumber", Kind::Handler);
    const uint32_t equal = module.import(arithmetic, "ZKArithmeticEvalEqualToNumber", Kind::Handler);

    module.beginHandler("Run", module.handlerType(undefined, {}));
    // Names for the handler's registers, counted from 0 as Run has no parameters. Scratch takes
    // call results that nothing reads.
    enum Register : uint32_t { Count, One, Two, Sum, Same, Text, Scratch };
    module.position("report.vx", 1);
    module.assignConstant(Count, module.integer(3));
    module.invoke(plan, Scratch, {Count});
    module.assignConstant(Text, module.string("one plus one\nis two"));
    module.invoke(diagnostic, Scratch, {Text});
    module.position("report.vx", 2);
    module.assignConstant(One, module.integer(1));
    module.assignConstant(Two, module.integer(2));
    // Puts 1 + 1 into Sum; the next call compares Sum with Two and leaves the answer in Same for
    // the test.
    module.invoke(plus, Scratch, {One, One, Sum});
    module.invoke(equal, Scratch, {Sum, Two, Same});
    module.assignConstant(Text, module.string("adds"));
    module.invoke(test, Scratch, {Text, Same});
    module.position("report.vx", 3);
    // Overwrites the true answer from the addition, so that the test marked as failing is handed a
    // failure.
    module.assignConstant(Same, module.value(kZKFalse));
    module.assignConstant(Text, module.string("divides by zero"));
    module.invoke(todo, Scratch, {Text, Same});
    module.assignConstant(Text, module.string("no network here"));
    module.invoke(skip, Scratch, {Text});
    module.ret();
    module.endHandler();
    return module.load(result);
}

bool run()
{
    // All three start as null because the chain below stops at its first failure, while the
    // releases run either way.
    ZKScriptModule* module = nullptr;
    ZKScriptInstance* instance = nullptr;
    ZKValueRef result = nullptr;
    const bool ran = buildReport(module) && ZKScriptEnsureModuleIsUsable(module) &&
                     ZKScriptCreateInstanceOfModule(module, instance) &&
                     ZKScriptCallHandlerOfInstance(instance, ZKNAME("Run"), nullptr, 0, result);
    // Released in the reverse of the order they were obtained: the result, then the instance, then
    // its module.
    ZKValueRelease(result);
    ZKScriptReleaseInstance(instance);
    ZKScriptReleaseModule(module);
    return ran;
}

} // namespace

int main()
{
    // Each layer is started after the ones before it, and the finalizers at the end run in
    // reverse.
    if (!ZKInitialize() || !ZKSInitialize() || !ZKModulesInitialize() || !ZKScriptInitialize())
        return 1;
    const bool ran = run();
    if (!ran) {
        ZKErrorRef error = nullptr;
        // Goes to stderr to keep the report on stdout free of other text. The error is fetched and
        // released before the libraries shut down.
        if (ZKErrorCatch(error))
            std::fprintf(stderr, "%s\n", ZKStringToStdNative(ZKErrorGetMessage(error)).c_str());
        ZKValueRelease(error);
    }
    ZKScriptFinalize();
    ZKModulesFinalize();
    ZKSFinalize();
    ZKFinalize();
    return ran ? 0 : 1;
}
