// Writes a library module, built with the assembler, that a stack can load as an extension:
//
//     extension_module clib.vxm
//     load extension from file "clib.vxm"        -- in a script
//     put absoluteValue(-5)                       -- 5, from the C library's abs
//
// Its handlers call the C library, the standard library, and raise an error.
#include "foundation/base.h"
#include "foundation/data.h"
#include "foundation/system/system.h"
#include "script/builder/assembler.h"

#include <cstdio>

namespace {

using enum ZKScriptParameterMode;
using Kind = ZKScriptDefinitionKind;

// Assembles a library module in memory, and main writes its bytes to the path given as the
// argument. Dependencies come first, because imports need their indices, and the imported types
// and handlers are then used in the four handler bodies. Registers are plain numbers, with
// parameters starting at 0.
bool build(ZKDataRef& image)
{
    ZKScriptAssembler module(ZKScriptModuleKind::Library, "com.example.clib");
    const uint32_t builtin = module.dependency("__builtin__");
    const uint32_t arithmetic = module.dependency("com.vexel.arithmetic");
    const uint32_t number = module.importType(builtin, "number");
    const uint32_t integer = module.importType(builtin, "int");
    const uint32_t undefined = module.importType(builtin, "undefined");
    const uint32_t thrower = module.import(builtin, "Throw", Kind::Handler);
    const uint32_t plus = module.import(arithmetic, "ZKArithmeticEvalNumberPlusNumber", Kind::Handler);
    // Private, so scripts reach the C function through absoluteValue. Its type is built from int
    // on both sides, as in C.
    const uint32_t abs = module.foreignHandler("abs", module.foreignHandlerType(integer, {{In, "value", integer}}),
                                               "libc.so.6>abs", ZKScriptVisibility::Private);

    module.beginHandler("absoluteValue", module.handlerType(number, {{In, "pValue", number}}));
    module.position("clib.vx", 3);
    // Register 0 is pValue; the result lands in register 1, which is returned.
    module.invoke(abs, 1, {0});
    module.ret(1);
    module.endHandler();

    module.beginHandler("double", module.handlerType(undefined, {{InOut, "rValue", number}}));
    module.position("clib.vx", 8);
    // The third argument receives the sum, so rValue is both operands and the target: 4 becomes 8.
    // Register 1 takes the call's own result, which is not used.
    module.invoke(plus, 1, {0, 0, 0});
    module.ret();
    module.endHandler();

    module.beginHandler("listOfThree", module.handlerType(module.importType(builtin, "list"), {}));
    // Without parameters, register 0 is free for the list and 1 to 3 hold its elements.
    module.assignConstant(1, module.string("a"));
    module.assignConstant(2, module.string("b"));
    module.assignConstant(3, module.string("c"));
    module.assignList(0, {1, 2, 3});
    module.ret(0);
    module.endHandler();

    module.beginHandler("failing", module.handlerType(undefined, {}));
    module.position("clib.vx", 12);
    module.assignConstant(0, module.string("went wrong"));
    module.invoke(thrower, 1, {0});
    module.ret();
    module.endHandler();
    return module.finish(image);
}

} // namespace

int main(int count, char** arguments)
{
    if (count != 2 || !ZKInitialize() || !ZKSInitialize())
        return 1;
    ZKDataRef image = nullptr;
    // The file is opened only after a successful build, so a failed one does not truncate an
    // existing file.
    FILE* file = build(image) ? std::fopen(arguments[1], "wb") : nullptr;
    // With an element size of 1, fwrite returns bytes, and a short write shows as a smaller
    // number.
    const bool written =
        file && std::fwrite(ZKDataGetBytePtr(image), 1, ZKDataGetLength(image), file) == ZKDataGetLength(image);
    if (file)
        std::fclose(file);
    ZKValueRelease(image);
    return written ? 0 : 1;
}
