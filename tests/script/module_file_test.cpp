// Module files: their header, the loader's refusals, and writing what was read back to the same bytes.
#include "tests/script/script_support.h"

using namespace script_support;

namespace {

// Assembles small module files, then checks that they load, are refused or come back byte for
// byte, and that a module's interface can be written as text. Tests of the file format take the
// bytes from finish(), damage some of them, pass them to load() and read the failure with
// takeError(), which also clears the pending error for the next case. A loaded module stays
// findable by name until its last reference goes, so each test that loads one uses a name of its
// own.
TEST(ModuleFile, EmptyModuleIsTheDocumentedBytes)
{
    ZKScriptAssembler module(ZKScriptModuleKind::Module, "m");
    // The explicit length 7 keeps the embedded zero bytes, where a plain C string would end. The
    // hex escape stops before m because m is not a hex digit.
    const std::string expected = std::string("VX\0\0\0\x01m", 7) + std::string(10, '\0');
    EXPECT_EQ(finish(module), expected);
}

// A module with something of every kind in it.
std::string sampleModule(const char* moduleName)
{
    using enum ZKScriptParameterMode;
    ZKScriptAssembler module(ZKScriptModuleKind::Library, moduleName);
    BuiltinTypes types(module);
    const uint32_t optional = module.optional(types.number);
    const uint32_t point = module.recordType(types.undefined, {{"x", types.number}, {"y", types.number}});
    module.typeDefinition("Point", point);
    const uint32_t signature =
        module.handlerType(types.number, {{In, "pLeft", types.number}, {InOut, "rRight", optional}});
    module.constant("kAnswer", module.integer(42));
    const uint32_t variable = module.variable("sCount", types.number);
    module.contextVariable("sDepth", types.number, module.real(1.5));
    module.event("OnThing", signature);
    const uint32_t handler = module.beginHandler("Twice", signature);
    const uint32_t local = module.local("tSum", types.number);
    module.position("twice.vx", 3);
    // The label is taken before the jump and placed after it, so the file holds a forward jump
    // whose target is unknown when the jump is emitted.
    const uint32_t done = module.label();
    module.jumpIfTrue(1, done);
    module.assign(local, 0);
    module.place(done);
    module.position("twice.vx", 4);
    module.store(local, variable);
    module.assignList(4, {0, 0});
    module.ret(local);
    module.endHandler();
    module.property("Count", variable, handler);
    module.group({handler});
    module.syntax("TwiceOf", handler, 2);
    // No test here makes this module usable or runs Twice; it is only loaded, rewritten or damaged
    // as bytes.
    return finish(module);
}

TEST(ModuleFile, ReadingAndWritingAgainGivesTheSameBytes)
{
    const std::string bytes = sampleModule("com.example.sample");
    ASSERT_FALSE(bytes.empty());
    ModulePtr module = load(bytes);
    ASSERT_TRUE(module) << takeError();
    // rewrite() supplies the four header bytes itself and pickles the record, so a field lost or
    // changed in reading shows as a byte difference.
    EXPECT_EQ(rewrite(*module), bytes);
    EXPECT_TRUE(ZKScriptIsModuleALibrary(module.get()));
    // Loading alone does not make a module usable; that is the separate step
    // ZKScriptEnsureModuleIsUsable.
    EXPECT_FALSE(ZKScriptIsModuleUsable(module.get()));
}

TEST(ModuleFile, HeaderIsChecked)
{
    // The third case ends right after its four header bytes and still gets the format message, so
    // the header is judged before a body is needed.
    const struct {
        std::string bytes;
        const char* error;
    } cases[] = {
        {std::string("VX\0\x01", 4) + std::string(12, '\0'), "module format not supported"},
        {std::string("VY\0\0", 4) + std::string(12, '\0'), "not a module"},
        {std::string("VX\x02\0", 4), "module format not supported"},
    };
    for (const auto& test : cases) {
        EXPECT_FALSE(load(test.bytes));
        EXPECT_EQ(takeError(), test.error);
    }
}

TEST(ModuleFile, ShortDataFailsQuietlyAndCutRecordsSayWhy)
{
    // Three bytes cannot hold the four-byte header. This failure leaves no error pending, so a
    // null from load() does not always come with a message.
    EXPECT_FALSE(load(std::string("VX\0", 3)));
    EXPECT_FALSE(ZKErrorIsPending());

    const std::string bytes = sampleModule("com.example.cut");
    // Half of the bytes still contain the whole header, so reading fails inside the record, and
    // this failure does set an error.
    EXPECT_FALSE(load(bytes.substr(0, bytes.size() / 2)));
    EXPECT_EQ(takeError(), "error reading module");
}

TEST(ModuleFile, OutOfRangeEnumerationsAreRefused)
{
    std::string bytes = sampleModule("com.example.kind");
    // Index 4 is the first byte after the header. The rest stays intact, so the refusal can only
    // come from this value.
    bytes[4] = 7; // The module kind.
    EXPECT_FALSE(load(bytes));
    EXPECT_EQ(takeError(), "error reading module");
}

TEST(ModuleFile, LoadingTwiceKeepsTheFirst)
{
    const std::string bytes = sampleModule("com.example.twice");
    // Must stay alive over the second load: once released, the module would be unloaded and its
    // name free again.
    ModulePtr first = load(bytes);
    ASSERT_TRUE(first);
    EXPECT_FALSE(load(bytes));
    EXPECT_EQ(takeError(), "module already loaded");
    ZKScriptModule* found = nullptr;
    // The upper-case spelling finds the module too, since names match without regard to case.
    ASSERT_TRUE(ZKScriptLookupModule(name("COM.EXAMPLE.TWICE"), found));
    EXPECT_EQ(found, first.get());
}

TEST(ModuleFile, ReleasingTheLastReferenceUnloads)
{
    ModulePtr module = load(sampleModule("com.example.gone"));
    // Without this check a module that never loaded would also pass the lookup at the end.
    ASSERT_TRUE(module);
    module.reset();
    ZKScriptModule* found = nullptr;
    EXPECT_FALSE(ZKScriptFindLoadedModule(name("com.example.gone"), found));
}

} // namespace

namespace {

TEST(Interface, DeclaresWhatTheModuleExports)
{
    using enum ZKScriptParameterMode;
    ZKScriptAssembler module(ZKScriptModuleKind::Library, "com.example.declared");
    BuiltinTypes types(module);
    module.dependency("com.vexel.logic");
    // Keeps the definition's index, which later picks the handler's type out of the loaded record.
    const uint32_t show =
        module.beginHandler("Show", module.handlerType(types.undefined, {{In, "pValue", types.number}}));
    module.ret();
    module.endHandler();
    ModulePtr loaded = load(finish(module));
    ASSERT_TRUE(loaded);
    ZKRef<ZKStreamRef> stream;
    ASSERT_TRUE(ZKMemoryOutputStreamCreate(stream.out()));
    ASSERT_TRUE(ZKScriptWriteInterfaceOfModule(loaded.get(), stream));
    void* buffer = nullptr;
    size_t size = 0;
    // Finishing hands the buffer over to the caller, so it is copied into a string and then freed.
    ASSERT_TRUE(ZKMemoryOutputStreamFinish(stream, buffer, size));
    const std::string text(static_cast<char*>(buffer), size);
    free(buffer);
    // BuiltinTypes also added a dependency on "__builtin__", but the interface leaves it out, and
    // the undefined return type is written as "nothing".
    EXPECT_EQ(text, "import module com.example.declared\n"
                    "  use com.vexel.logic\n"
                    "  handler Show(in pValue as number) returns nothing\n"
                    "end module\n");

    // The type of the handler, as the declaration writes it.
    ZKRef<ZKStringRef> signature;
    ASSERT_TRUE(ZKScriptDescribeTypeOfModule(loaded.get(), loaded->record.definitions[show]->type, signature.out()));
    EXPECT_EQ(ZKStringToStdNative(signature), "(in pValue as number) returns nothing");
}

} // namespace
