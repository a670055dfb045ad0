// An old-style external: a library that exchanges tables with the engine through getXtable, and whose handlers take and
// answer C strings.
#include "externals/external_v0.h"

#include "externals/xtable_text.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "lang/parameter.h"
#include "support/error_list.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// The value both of a handler's flags start from. Any other value the handler writes counts as
// set.
constexpr int kNoFlag = 0;

// An entry without a type yields a null character, which is neither lower case nor a C, so it
// counts as a native function.
char typeLetter(const ZKXtableEntry& entry)
{
    return entry.type ? entry.type[0] : '\0';
}

// The case of the letter carries the encoding: lower case takes UTF-8, anything else native text.
// The cast matters because islower is undefined for negative char values.
bool takesUTF8(const ZKXtableEntry& entry)
{
    return std::islower(static_cast<unsigned char>(typeLetter(entry))) != 0;
}

// Both "c" and "C" are commands, in UTF-8 and native text respectively; every other letter makes a
// function.
bool isCommand(const ZKXtableEntry& entry)
{
    return std::toupper(static_cast<unsigned char>(typeLetter(entry))) == 'C';
}

// The table carries no length. Loops over it rely on a closing entry whose name is null or empty.
bool endsTable(const ZKXtableEntry& entry)
{
    return !entry.name || entry.name[0] == '\0';
}

// A native entry gives way to a UTF-8 one of exactly the same name.
bool hasUTF8Twin(const ZKXtableEntry* table, uint32_t index)
{
    for (uint32_t i = 0; !endsTable(table[i]); ++i) {
        if (i != index && takesUTF8(table[i]) && strcmp(table[i].name, table[index].name) == 0)
            return true;
    }
    return false;
}

// The arguments as C strings, which the call owns.
class CStringArguments {
public:
    // Frees the texts after the handler has returned, so a handler must neither free its arguments
    // nor keep pointers to them.
    ~CStringArguments()
    {
        for (char* text : m_texts)
            free(text);
    }

    bool gather(ZKExecutionContext& caller, ZKParameter* parameters, bool utf8)
    {
        // Values are fetched in the caller's context but turned into text under default settings,
        // so the caller's own settings do not change what a handler receives.
        const ZKExecutionContext conversions;
        for (ZKParameter* parameter = parameters; parameter; parameter = parameter->next()) {
            ZKRef<ZKValueRef> value;
            ZKRef<ZKStringRef> text;
            if (!parameter->fetchValue(caller, value.out()) || !conversions.convertToString(value, text.out()))
                return false;
            char* converted = ZKXtableCopyText(text, utf8);
            if (!converted)
                return false;
            // Stored at once, so that if a later argument fails the destructor still frees those
            // already converted.
            m_texts.push_back(converted);
        }
        return true;
    }

    char** data() { return m_texts.data(); }
    int count() const { return static_cast<int>(m_texts.size()); }

private:
    std::vector<char*> m_texts;
};

// The innermost open scope of this thread, or null when no handler is being called.
thread_local ZKTemporaryCStrings* gTemporaries = nullptr;

// Given to the library so that memory the engine allocated is also freed by the engine's C
// runtime, which may differ from the library's.
void engineFree(void* memory)
{
    free(memory);
}

} // namespace

// Scopes nest: a handler can run script that calls another external. Each one remembers the scope
// before it and restores it at the end, so they must close in reverse order.
ZKTemporaryCStrings::ZKTemporaryCStrings() : m_previous(gTemporaries)
{
    gTemporaries = this;
}

ZKTemporaryCStrings::~ZKTemporaryCStrings()
{
    gTemporaries = m_previous;
    for (char* text : m_strings)
        free(text);
}

// Takes over the text in every case. With a scope open it lives until that scope closes; without
// one it is freed right away and null is returned.
char* ZKTemporaryCStrings::keep(char* text)
{
    if (!gTemporaries) {
        free(text);
        return nullptr;
    }
    if (text)
        gTemporaries->m_strings.push_back(text);
    return text;
}

bool ZKLoadedExternalV0::prepare()
{
    // The version is announced before the tables are exchanged. This function, the security one
    // and the shutdown one are optional and skipped when the library does not export them.
    if (auto setVersion =
            reinterpret_cast<ZKXtableSetVersionFunction>(ZKModuleResolveSymbol(module(), kZKXtableSetVersionName)))
        setVersion(kZKXtableInterfaceVersion);
    auto getTable = reinterpret_cast<ZKXtableGetFunction>(ZKModuleResolveSymbol(module(), kZKXtableGetName));
    getTable(kZKXtableEngineCallbacks.data(), engineFree, &m_name, &m_table, &m_free);
    if (auto configure = reinterpret_cast<ZKXtableConfigureSecurityFunction>(
            ZKModuleResolveSymbol(module(), kZKXtableConfigureSecurityName)))
        configure(kZKXtableSecurity);
    m_shutdown = reinterpret_cast<ZKXtableShutdownFunction>(ZKModuleResolveSymbol(module(), kZKXtableShutdownName));
    // Without a table there is nothing to call; a free function is needed to give results back.
    return m_table && m_free;
}

void ZKLoadedExternalV0::finalize()
{
    if (m_shutdown)
        m_shutdown();
}

ZKExternalKind ZKLoadedExternalV0::getHandlerType(uint32_t index) const
{
    return isCommand(m_table[index]) ? ZKExternalKind::Command : ZKExternalKind::Function;
}

bool ZKLoadedExternalV0::listHandlers(ZKExternalHandlerVisitor visitor, void* context) const
{
    // Visitors get the position in the table, not a running count, because handle uses it to index
    // the table. With a native "foo", a UTF-8 "foo" and a native "bar", they see "foo" at 1 and
    // "bar" at 2.
    for (uint32_t i = 0; !endsTable(m_table[i]); ++i) {
        if (!takesUTF8(m_table[i]) && hasUTF8Twin(m_table, i))
            continue;
        if (!visitor(context, getHandlerType(i), m_table[i].name, i))
            return false;
    }
    return true;
}

ZKExecStatus ZKLoadedExternalV0::handle(ZKExecutionContext& context, ZKExternalKind kind, uint32_t index,
                                        ZKParameter* parameters)
{
    const ZKXtableEntry& entry = m_table[index];
    // The index alone is not enough: a function called as a command, or the reverse, is left for
    // others to handle.
    if (getHandlerType(index) != kind || !entry.handler)
        return ZKExecStatus::NotHandled;
    const bool utf8 = takesUTF8(entry);
    CStringArguments arguments;
    if (!arguments.gather(context, parameters, utf8))
        return ZKExecStatus::Error;

    char* result = nullptr;
    int pass = kNoFlag;
    int error = kNoFlag;
    {
        // This scope closes as soon as the handler returns, before the result is read. The result
        // must therefore be separate memory, which m_free can release.
        ZKTemporaryCStrings temporaries;
        entry.handler(arguments.data(), arguments.count(), &result, &pass, &error);
    }
    // On an error the result text serves as the hint in the error list, and the pass flag is
    // ignored.
    if (error != kNoFlag) {
        ZKRef<ZKStringRef> hint = ZKXtableMakeText(result ? result : "", utf8);
        gZKExecErrors.addWithValue(ZKExecError::ExternalHandlerException, 0, 0, hint ? hint.get() : kZKEmptyString);
        if (result)
            m_free(result);
        return ZKExecStatus::Error;
    }
    // No result clears the previous one, so the script does not read an answer left by an earlier
    // call.
    if (!result) {
        context.clearTheResult();
    } else {
        ZKRef<ZKStringRef> text = ZKXtableMakeText(result, utf8);
        context.setTheResult(text ? text.get() : kZKEmptyString);
        // The memory came from the library, so it goes back through the library's own free
        // function, and only after the text was made from it.
        m_free(result);
    }
    return pass != kNoFlag ? ZKExecStatus::Pass : ZKExecStatus::Normal;
}
