// The module builder: sharing of constants and types, the encoding of instructions, and refusing what cannot be
// written.
#include "tests/script/script_support.h"

using namespace script_support;
using enum ZKScriptParameterMode;

namespace {

TEST(Builder, EqualConstantsAndTypesAreShared)
{
    // The assembler hands back an index for each constant or type, so comparing indexes shows
    // whether two requests ended in one entry.
    ZKScriptAssembler module(ZKScriptModuleKind::Module, "com.example.shared");
    BuiltinTypes types(module);
    EXPECT_EQ(module.string("same"), module.string("same"));
    // The integer 1 and the real 1 are numerically equal but keep separate entries, so a
    // constant's kind is part of what makes it equal to another.
    EXPECT_NE(module.integer(1), module.real(1));

    const uint32_t one = module.integer(1);
    uint32_t first = 0;
    uint32_t second = 0;
    // The same one-element list is built twice through the raw builder calls, as its elements are
    // indexes of constants already in the module. The end call writes the finished list's index
    // into `first`, then `second`.
    for (uint32_t* index : {&first, &second}) {
        ZKScriptBeginListValueInModule(module.builder());
        ZKScriptContinueListValueInModule(module.builder(), one);
        ZKScriptEndListValueInModule(module.builder(), *index);
    }
    EXPECT_EQ(first, second);
    // A parameter's name takes no part in the identity of a handler type, so x and y share one
    // entry. Its mode does, so In and InOut stay apart.
    EXPECT_EQ(module.handlerType(types.number, {{In, "x", types.number}}),
              module.handlerType(types.number, {{In, "y", types.number}}));
    EXPECT_NE(module.handlerType(types.number, {{In, "x", types.number}}),
              module.handlerType(types.number, {{InOut, "x", types.number}}));
}

// The bytecode of a module with one handler whose code the test emits.
template <typename Emit>
std::string codeOf(Emit emit)
{
    ZKScriptAssembler module(ZKScriptModuleKind::Module, "com.example.encoding");
    BuiltinTypes types(module);
    module.beginHandler("Run", module.handlerType(types.any, {}));
    emit(module);
    module.endHandler();
    ModulePtr loaded = load(finish(module));
    // A module that does not load gives an empty string, which matches none of the expected
    // encodings.
    if (!loaded)
        return {};
    // The size is passed because the bytecode holds zero bytes, at which a plain C string would
    // end. The copy is made while `loaded` still owns the record.
    return std::string(reinterpret_cast<char*>(loaded->record.bytecode), loaded->record.bytecodeSize);
}

TEST(Builder, InstructionsAreEncodedAsDocumented)
{
    // The first byte of an instruction holds the operand count in its high half and the operation
    // in its low half. The invoke has four operands, 14, 3, 0 and 1, and so starts with 0x46; the
    // assign has two (0x24), the return of a register one (0x15) and the bare return none (0x05).
    // The length of 11 keeps the zero byte inside the expected string.
    EXPECT_EQ(codeOf([](ZKScriptAssembler& code) {
                  code.invoke(14, 3, {0, 1});
                  code.assign(4, 1);
                  code.ret(4);
                  code.ret();
              }),
              std::string("\x46\x0E\x03\x00\x01\x24\x04\x01\x15\x04\x05", 11));

    // A jump back to an instruction five bytes before it.
    const std::string backwards = codeOf([](ZKScriptAssembler& code) {
        const uint32_t top = code.label();
        code.place(top);
        code.invoke(14, 3, {0, 1});
        code.jump(top);
    });
    // Skipping the invoke's five bytes leaves just the jump. Its operand is 5 doubled plus 1 for
    // the backward direction, 11 or 0x0B; the high bit turns that into 0x8B and announces a second
    // byte, which is written even though it is zero.
    EXPECT_EQ(backwards.substr(5), std::string("\x10\x8B\x00", 3));

    const std::string wide = codeOf([](ZKScriptAssembler& code) {
        code.assignList(0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
        code.ret();
    });
    // The destination and 19 elements make 20 operands, more than the high half of the first byte
    // can count. It holds 15 and the next byte the remaining 5.
    EXPECT_EQ(wide.substr(0, 2), std::string("\xFA\x05", 2));
}

TEST(Builder, PositionsAreRecordedOncePerLine)
{
    ZKScriptAssembler module(ZKScriptModuleKind::Module, "com.example.positions");
    BuiltinTypes types(module);
    module.beginHandler("Run", module.handlerType(types.any, {}));
    module.position("run.vx", 1);
    module.assign(0, 0);
    module.assign(0, 0);
    module.position("run.vx", 2);
    module.ret();
    module.endHandler();
    ModulePtr loaded = load(finish(module));
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->record.positionCount, 2u);
    EXPECT_EQ(loaded->record.positions[0].address, 0u);
    EXPECT_EQ(loaded->record.positions[1].address, 6u);
    EXPECT_EQ(loaded->record.positions[1].line, 2u);
}

TEST(Builder, PropertiesStoreTheirAccessorsPlusOne)
{
    ZKScriptAssembler module(ZKScriptModuleKind::Module, "com.example.property");
    // The four constants take definitions 0 to 3, which makes the property definition 4 and gives
    // its setter, 3, something to refer to.
    for (int slot = 0; slot < 4; ++slot)
        module.constant("k", module.integer(slot), ZKScriptVisibility::Private);
    module.property("Thing", kZKScriptNoDefinition, 3);
    ModulePtr loaded = load(finish(module));
    ASSERT_TRUE(loaded);
    const ZKScriptDefinition* property = loaded->definition(4);
    // Zero stands for no accessor, so an accessor is stored one higher: setter 3 becomes 4, and
    // definition 0 could still be named, as 1.
    EXPECT_EQ(property->getter, 0u);
    EXPECT_EQ(property->setter, 4u);
}

TEST(Builder, WhatCannotBeWrittenWritesNothing)
{
    ZKScriptAssembler unfilled(ZKScriptModuleKind::Module, "com.example.unfilled");
    // This reserves a definition that is never filled in, which is enough for finish to refuse the
    // module.
    unfilled.definition();
    ZKRef<ZKDataRef> data;
    EXPECT_FALSE(unfilled.finish(data.out()));

    // A jump beyond the reach of two bytes.
    ZKScriptAssembler far(ZKScriptModuleKind::Module, "com.example.far");
    BuiltinTypes types(far);
    far.beginHandler("Run", far.handlerType(types.any, {}));
    const uint32_t end = far.label();
    far.jump(end);
    // Operands above 127 need two bytes, so each assign is five bytes long and the jump has 15000
    // to cross. Two bytes of seven bits, one bit of which gives the direction, reach no further
    // than 8191.
    for (int count = 0; count < 3000; ++count)
        far.assign(1000, 1000);
    far.place(end);
    far.ret();
    far.endHandler();
    EXPECT_FALSE(far.isValid());

    ZKScriptAssembler unresolved(ZKScriptModuleKind::Module, "com.example.unresolved");
    BuiltinTypes moreTypes(unresolved);
    unresolved.beginHandler("Run", unresolved.handlerType(moreTypes.any, {}));
    // The label is jumped to but never placed, so the jump has no target by the time the handler
    // ends.
    unresolved.jump(unresolved.label());
    unresolved.endHandler();
    EXPECT_FALSE(unresolved.isValid());
}

} // namespace
