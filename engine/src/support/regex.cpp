// Perl-compatible regular expressions over the engine's UTF-16 strings: a cache of the 20 most recently compiled
// patterns, and error numbers and texts in the manner of the POSIX interface.
#include "support/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include "foundation/string.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kCacheSize = 20;
constexpr ZKUniChar kHyphen = '-';
constexpr ZKUniChar kBackslash = '\\';

// PCRE2 numbers its compile errors from 101; the POSIX-style number of each, in that order.
constexpr int kFirstCompileError = 101;
constexpr ZKRegexError kCompileErrors[] = {
    ZKRegexError::BadEscape,        ZKRegexError::BadEscape,
    ZKRegexError::BadEscape,        ZKRegexError::BadRepeatCounts,
    ZKRegexError::BadRepeatCounts,  ZKRegexError::UnbalancedBrackets,
    ZKRegexError::BadClass,         ZKRegexError::BadRange,
    ZKRegexError::BadRepeat,        ZKRegexError::BadRepeat,
    ZKRegexError::Internal,         ZKRegexError::Pattern,
    ZKRegexError::TooBig,           ZKRegexError::UnbalancedParentheses,
    ZKRegexError::BadBackReference, ZKRegexError::BadArgument,
    ZKRegexError::BadArgument,      ZKRegexError::UnbalancedParentheses,
    ZKRegexError::TooBig,           ZKRegexError::TooBig,
    ZKRegexError::NoMemory,         ZKRegexError::UnbalancedParentheses,
    ZKRegexError::Internal,         ZKRegexError::Pattern,
    ZKRegexError::Pattern,          ZKRegexError::Pattern,
    ZKRegexError::Pattern,          ZKRegexError::Pattern,
    ZKRegexError::Pattern,          ZKRegexError::BadClass,
    ZKRegexError::Pattern,          ZKRegexError::BadArgument,
    ZKRegexError::Pattern,          ZKRegexError::Pattern,
    ZKRegexError::Pattern,          ZKRegexError::Pattern,
    ZKRegexError::BadEscape,
};

const char* const kErrorTexts[] = {
    "",
    "internal error",
    "invalid repeat counts in {}",
    "pattern error",
    "? * + invalid",
    "unbalanced {}",
    "unbalanced []",
    "collation error - not relevant",
    "bad class",
    "bad escape sequence",
    "empty expression",
    "unbalanced ()",
    "bad range inside []",
    "expression too big",
    "failed to get memory",
    "bad back reference",
    "bad argument",
    "match failed",
};

struct JitStackDeleter {
    void operator()(pcre2_jit_stack* stack) const { pcre2_jit_stack_free(stack); }
};

struct MatchContextDeleter {
    void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};

struct RegexState {
    std::array<std::unique_ptr<ZKRegex>, kCacheSize> cache;
    ZKRef<ZKStringRef> lastError;
    // Machine code backtracks on this stack, which the context of its matches names, rather than on the thread's.
    std::unique_ptr<pcre2_jit_stack, JitStackDeleter> machineStack;
    std::unique_ptr<pcre2_match_context, MatchContextDeleter> machineContext;
};
[[clang::no_destroy]] RegexState state;

ZKRegexError compileError(int code)
{
    int index = code - kFirstCompileError;
    if (index < 0 || index >= static_cast<int>(std::size(kCompileErrors)))
        return ZKRegexError::Pattern;
    return kCompileErrors[index];
}

ZKRegexError executeError(int code)
{
    switch (code) {
    case PCRE2_ERROR_NOMATCH:
        return ZKRegexError::NoMatch;
    case PCRE2_ERROR_NOMEMORY:
        return ZKRegexError::NoMemory;
    case PCRE2_ERROR_NULL:
    case PCRE2_ERROR_BADOPTION:
    case PCRE2_ERROR_BADMAGIC:
    case PCRE2_ERROR_BADOFFSET:
        return ZKRegexError::BadArgument;
    default:
        return ZKRegexError::Internal;
    }
}

void setLastError(ZKRegexError error)
{
    ZKRegexErrorText(error, nullptr, state.lastError);
}

// The cache is keyed by the exact text: caselessly, \d and \D are different patterns.
bool isCached(const ZKRegex& regex, ZKStringRef pattern, uint32_t flags)
{
    return regex.flags == flags && ZKStringIsEqualTo(regex.pattern, pattern, kZKStringOptionCompareExact);
}

std::vector<ZKUniChar> unitsOf(ZKStringRef string)
{
    std::vector<ZKUniChar> units(ZKStringGetLength(string));
    ZKStringGetChars(string, {0, static_cast<uint32_t>(units.size())}, units.data());
    return units;
}

struct CompileContextDeleter {
    void operator()(pcre2_compile_context* context) const { pcre2_compile_context_free(context); }
};

// "\y" stands for "y", as it always has.
std::unique_ptr<pcre2_compile_context, CompileContextDeleter> makeCompileContext()
{
    std::unique_ptr<pcre2_compile_context, CompileContextDeleter> context(pcre2_compile_context_create(nullptr));
    if (context)
        pcre2_set_compile_extra_options(context.get(), PCRE2_EXTRA_BAD_ESCAPE_IS_LITERAL);
    return context;
}

// A hyphen after a class such as \w once stood for itself ("[\w-.]"). Escapes the last bare hyphen at or before the
// failing offset; false when there is none.
bool escapeHyphenBefore(std::vector<ZKUniChar>& units, size_t offset)
{
    for (size_t index = std::min(offset, units.size() - 1) + 1; index-- > 0;) {
        if (units[index] == kHyphen && (index == 0 || units[index - 1] != kBackslash)) {
            units.insert(units.begin() + static_cast<ptrdiff_t>(index), kBackslash);
            return true;
        }
    }
    return false;
}

} // namespace

void ZKRegexCodeDeleter::operator()(pcre2_real_code_16* code) const
{
    pcre2_code_free(code);
}

namespace {

ZKRegexError ZKRegexCompile(ZKRegex& regex, ZKStringRef pattern, uint32_t options)
{
    auto context = makeCompileContext();
    if (!context)
        return ZKRegexError::NoMemory;
    uint32_t pcreOptions = 0;
    if (options & kZKRegexCaseless)
        pcreOptions |= PCRE2_CASELESS;
    if (options & kZKRegexMultiline)
        pcreOptions |= PCRE2_MULTILINE;

    std::vector<ZKUniChar> units = unitsOf(pattern);
    int code = 0;
    PCRE2_SIZE offset = 0;
    do {
        regex.code.reset(pcre2_compile(units.empty() ? nullptr : reinterpret_cast<PCRE2_SPTR>(units.data()),
                                       units.size(), pcreOptions, &code, &offset, context.get()));
    } while (!regex.code && code == PCRE2_ERROR_CLASS_INVALID_RANGE && escapeHyphenBefore(units, offset));

    regex.errorOffset = static_cast<int64_t>(offset);
    if (!regex.code)
        return compileError(code);
    uint32_t captures = 0;
    pcre2_pattern_info(regex.code.get(), PCRE2_INFO_CAPTURECOUNT, &captures);
    regex.captureCount = captures;
    return ZKRegexError::None;
}

} // namespace

ZKRegex* ZKRegexCompileCached(ZKStringRef pattern, ZKMatchCase matchCase)
{
    uint32_t flags = matchCase == ZKMatchCase::Sensitive ? 0 : kZKRegexCaseless;
    for (const std::unique_ptr<ZKRegex>& cached : state.cache) {
        if (cached && isCached(*cached, pattern, flags))
            return cached.get();
    }

    auto regex = std::make_unique<ZKRegex>();
    regex->pattern = ZKRef<ZKStringRef>::retain(pattern);
    regex->flags = flags;
    if (ZKRegexError error = ZKRegexCompile(*regex, pattern, flags); error != ZKRegexError::None) {
        setLastError(error);
        return nullptr;
    }
    std::move_backward(state.cache.begin(), state.cache.end() - 1, state.cache.end());
    state.cache[0] = std::move(regex);
    return state.cache[0].get();
}

namespace {

// Compiling to machine code costs as much as some twenty matches by the interpreter, so a pattern is compiled once
// it has been matched this often.
constexpr uint32_t kMatchesBeforeMachineCode = 16;

using MatchData = std::unique_ptr<pcre2_match_data, ZKRegexMatchDataDeleter>;

MatchData makeMatchData()
{
    return MatchData(pcre2_match_data_create(kZKRegexMatchCount, nullptr));
}

// Machine code checks no subject for valid UTF-16, so a pattern that turns UTF mode on, as "(*UTF)" does, is left to
// the interpreter, which answers a lone surrogate with an error.
bool suitsMachineCode(const ZKRegex& regex)
{
    uint32_t options = 0;
    return pcre2_pattern_info(regex.code.get(), PCRE2_INFO_ALLOPTIONS, &options) == 0 && (options & PCRE2_UTF) == 0;
}

// Machine code would otherwise take its stack from the thread's, which the deep recursion of a script may have nearly
// used up. The stack starts as small as that one and grows as far as the limit; null when memory ran out.
pcre2_match_context* machineContext()
{
    constexpr size_t kMachineStackStart = 32 * 1024;
    constexpr size_t kMachineStackLimit = 1024 * 1024;
    if (state.machineContext)
        return state.machineContext.get();
    std::unique_ptr<pcre2_jit_stack, JitStackDeleter> stack(
        pcre2_jit_stack_create(kMachineStackStart, kMachineStackLimit, nullptr));
    std::unique_ptr<pcre2_match_context, MatchContextDeleter> context(pcre2_match_context_create(nullptr));
    if (!stack || !context)
        return nullptr;
    pcre2_jit_stack_assign(context.get(), nullptr, stack.get());
    state.machineStack = std::move(stack);
    state.machineContext = std::move(context);
    return state.machineContext.get();
}

void compileToMachineCode(ZKRegex& regex)
{
    if (!suitsMachineCode(regex))
        return;
    MatchData data = makeMatchData();
    if (data && machineContext() && pcre2_jit_compile(regex.code.get(), PCRE2_JIT_COMPLETE) == 0)
        regex.machineMatchData = std::move(data);
}

// Machine code finds what the interpreter finds, within smaller limits of its own: where it fails for any reason
// but a miss, the interpreter, whose answer it always was, matches again.
int matchOnce(ZKRegex& regex, PCRE2_SPTR subject, uint32_t length, uint32_t options, MatchData& fresh)
{
    // Tried once: a pattern left to the interpreter stays there.
    if (!regex.machineMatchData && ++regex.interpretedMatches == kMatchesBeforeMachineCode)
        compileToMachineCode(regex);
    if (regex.machineMatchData) {
        const int result = pcre2_jit_match(regex.code.get(), subject, length, 0, options, regex.machineMatchData.get(),
                                           state.machineContext.get());
        if (result >= 0 || result == PCRE2_ERROR_NOMATCH)
            return result;
    }
    fresh = makeMatchData();
    if (!fresh)
        return PCRE2_ERROR_NOMEMORY;
    return pcre2_match(regex.code.get(), subject, length, 0, options | PCRE2_NO_JIT, fresh.get(), nullptr);
}

} // namespace

void ZKRegexMatchDataDeleter::operator()(pcre2_real_match_data_16* data) const
{
    pcre2_match_data_free(data);
}

ZKRegexError ZKRegexExecute(ZKRegex& regex, const ZKUniChar* subject, uint32_t length, size_t count,
                            ZKRegexMatchRange* matches, uint32_t flags)
{
    assert(count <= kZKRegexMatchCount);
    regex.errorOffset = -1;
    uint32_t options = 0;
    if (flags & kZKRegexNotAtStart)
        options |= PCRE2_NOTBOL;
    if (flags & kZKRegexNotAtEnd)
        options |= PCRE2_NOTEOL;
    static constexpr ZKUniChar kNothing = 0;
    MatchData fresh;
    const int result =
        matchOnce(regex, reinterpret_cast<PCRE2_SPTR>(subject ? subject : &kNothing), length, options, fresh);
    if (result < 0)
        return executeError(result);

    // 0 means that the vector was too small for every group.
    const size_t filled = result == 0 ? count : std::min<size_t>(static_cast<size_t>(result), count);
    const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(fresh ? fresh.get() : regex.machineMatchData.get());
    for (size_t index = 0; index < count; ++index) {
        bool tookPart = index < filled && vector[2 * index] != PCRE2_UNSET;
        matches[index] = tookPart ? ZKRegexMatchRange{static_cast<int32_t>(vector[2 * index]),
                                                      static_cast<int32_t>(vector[2 * index + 1])}
                                  : ZKRegexMatchRange{-1, -1};
    }
    return ZKRegexError::None;
}

bool ZKRegexMatch(ZKRegex& regex, ZKStringRef subject, ZKRange range)
{
    uint32_t length = ZKStringGetLength(subject);
    uint32_t start = std::min(range.offset, length);
    uint32_t end = std::min(range.end(), length);

    // A native subject is widened; a UTF-16 one is matched where it lies.
    std::vector<ZKUniChar> widened;
    const ZKUniChar* units = nullptr;
    ZKTextView view = ZKStringGetView(subject);
    if (view.isNative()) {
        widened.resize(end - start);
        ZKStringGetChars(subject, {start, end - start}, widened.data());
        units = widened.data();
    } else {
        units = view.units() + start;
    }

    ZKRegexError error = ZKRegexExecute(regex, units, end - start, kZKRegexMatchCount, regex.matches.data(), 0);
    if (error != ZKRegexError::None && error != ZKRegexError::NoMatch)
        setLastError(error);
    return error == ZKRegexError::None;
}

void ZKRegexLastError(ZKRef<ZKStringRef>& error)
{
    error = ZKRef<ZKStringRef>::retain(state.lastError.getOr(kZKEmptyString));
}

void ZKRegexCacheClear()
{
    for (std::unique_ptr<ZKRegex>& cached : state.cache)
        cached.reset();
}

size_t ZKRegexErrorText(ZKRegexError error, const ZKRegex* regex, ZKRef<ZKStringRef>& text)
{
    auto number = static_cast<size_t>(error);
    const char* message = number < std::size(kErrorTexts) ? kErrorTexts[number] : "unknown error code";
    bool withOffset = regex && regex->errorOffset != -1;
    if (withOffset)
        ZKStringFormat(text.out(), "%s%s%-6d", message, " at offset ", static_cast<int>(regex->errorOffset));
    else
        ZKStringFormat(text.out(), "%s", message);
    constexpr size_t kOffsetPartLength = 17;
    return std::strlen(message) + 1 + (withOffset ? kOffsetPartLength : 0);
}
