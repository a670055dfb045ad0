// Finding stack files and reading them, binary or script-only.
#include "foundation/data.h"
#include "foundation/name.h"
#include "foundation/scope_guard.h"
#include "foundation/string.h"
#include "foundation/text/locale.h"
#include "lang/script_point.h"
#include "object/dispatch.h"
#include "object/logical_font_table.h"
#include "object/object_stream.h"
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack_file/hypercard/hypercard_import.h"
#include "stack_file/stack_file_format.h"
#include "stack_file/stack_protection.h"
#include "support/charsets.h"
#include "support/error_list.h"
#include "support/legacy_translation.h"
#include "support/names.h"
#include "support/paths.h"
#include "support/result.h"
#include "support/text_bridge.h"
#include "system/io_handle.h"
#include "system/services.h"
#include "system/system_globals.h"

#include <cctype>
#include <optional>

namespace {

using namespace std::string_view_literals;

// Until a stack is handed over, every way out destroys it.
struct StackDestroyer {
    void operator()(ZKStack* stack) const { gZKDispatch->destroyStack(stack, ZKStackListing::AlreadyOut); }
};
using NewStack = std::unique_ptr<ZKStack, StackDestroyer>;

NewStack createMainStack(ZKStringRef path)
{
    NewStack stack(ZKStackCreate());
    stack->setOwner(gZKDispatch->ownerForMainStack());
    stack->setFileName(path);
    return stack;
}

void explainUnlessExplained(std::string_view reason)
{
    if (ZKResultIsEmpty())
        ZKResultSetText(reason);
}

ZKIOStatus parseLegacyHeader(std::string_view header, uint32_t& version)
{
    size_t marker = header.find(kZKLegacyHeaderMarker);
    if (marker == std::string_view::npos)
        return ZKIOStatus::Error;

    std::string_view before = header.substr(0, marker);
    if (!before.ends_with('\n') || before.ends_with("\r\n")) {
        ZKResultSetText("stack was corrupted by a non-binary file transfer");
        return ZKIOStatus::Error;
    }

    // Such as "2.4".
    std::string_view number = header.substr(marker + kZKLegacyHeaderMarker.size());
    if (number.size() < 3 || !std::isdigit(uint8_t(number[0])) || !std::isdigit(uint8_t(number[2])))
        return ZKIOStatus::Error;
    version = (number[0] - '0') * 1000 + (number[2] - '0') * 100;
    return ZKIOStatus::Normal;
}

ZKIOStatus readRecords(ZKStack& stack, ZKIOHandle& stream, uint32_t version)
{
    uint8_t charset, marker;
    ZK_IO_TRY(ZKIOReadUInt8(charset, stream));
    ZK_IO_TRY(ZKIOReadUInt8(marker, stream));
    for (int count = marker == kZKMarkerExtraStrings ? 3 : 1; count > 0; --count) {
        std::string unused;
        ZK_IO_TRY(ZKIOReadCStringRaw(unused, stream));
    }

    ZKScopedLegacyTranslation translation(charset != kZKNativeCharsetMarker);
    ZKRecordTag tag;
    ZK_IO_TRY(ZKIOReadRecordTag(tag, stream));
    ZK_IO_TRY(stack.loadStackRecord(stream, version, tag));
    if (!stack.isWhole())
        return ZKIOStatus::Error;
    stack.markSharedGroups();
    ZK_IO_TRY(stack.loadSubstacks(stream, version));
    ZK_IO_TRY(ZKIOReadRecordTag(tag, stream));
    if (tag != ZKRecordTag::End)
        return ZKIOStatus::Error;
    // A substack's tag that was damaged into the end tag would leave the rest of the file unread.
    uint8_t beyond;
    size_t countBeyond = 0;
    ZKServicesReadSome(&beyond, sizeof beyond, stream, countBeyond);
    return ZKIOStatusFromSuccess(countBeyond == 0);
}

NewStack readBinaryStack(ZKStringRef path, ZKIOHandle& stream, uint32_t version)
{
    if (version > kZKFileVersionCurrent) {
        ZKResultSetText("stack was produced by a newer version");
        return nullptr;
    }

    ZKScopeGuard clearFonts(ZKLogicalFontTableClear);
    NewStack stack = createMainStack(path);
    if (readRecords(*stack, stream, version) != ZKIOStatus::Normal) {
        explainUnlessExplained("stack is corrupted, check for ~ backup file");
        return nullptr;
    }
    stack->forEachStack([](ZKStack& each) { return each.ensureCard() != nullptr; });
    return stack;
}

bool readWholeFile(ZKIOHandle& stream, std::string& bytes)
{
    return ZKServicesSeekHandleSet(stream, 0) == ZKIOStatus::Normal &&
           ZKServicesReadToEnd(bytes, stream) == ZKIOStatus::Normal;
}

ZKRef<ZKStringRef> decodeScript(std::string_view bytes)
{
    constexpr std::pair<std::string_view, ZKStringEncoding> kMarks[] = {
        {"\xEF\xBB\xBF", kZKStringEncodingUTF8},
        {"\xFF\xFE", kZKStringEncodingUTF16LE},
        {"\xFE\xFF", kZKStringEncodingUTF16BE},
    };
    constexpr std::string_view kUTF32Mark = "\xFF\xFE\0\0"sv;

    std::optional<ZKStringEncoding> encoding;
    for (auto [mark, markedEncoding] : kMarks) {
        if (bytes.starts_with(mark) && !bytes.starts_with(kUTF32Mark)) {
            bytes.remove_prefix(mark.size());
            encoding = markedEncoding;
            break;
        }
    }
    if (!encoding)
        encoding = ZKLooksLikeUTF8(bytes) ? kZKStringEncodingUTF8 : kZKStringEncodingNative;

    ZKRef<ZKStringRef> text, normalized;
    if (ZKStringCreateWithBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), *encoding, text.out()))
        ZKStringNormalizeLineEndings(text, normalized.out());
    return normalized;
}

// The first line of a script-only stack is the word "script" and the stack's name in quotes. `scriptStart` is where
// the script begins in the text.
bool parseScriptHeader(ZKStringRef text, ZKRef<ZKNameRef>& name, ZKRef<ZKStringRef>& script, uint32_t& scriptStart)
{
    ZKScopedErrorLock quiet;
    ZKScriptPoint point(text);
    if (!point.skip("script") || !point.skip(ZKTokenClass::QuotedLiteral))
        return false;
    name.assign(point.tokenName());
    if (!point.atLineEnd())
        return false;

    uint32_t length = ZKStringGetLength(text);
    scriptStart = point.skipToEndOfStatement() ? std::min(point.offset(), length) : length;
    return ZKStringCopySubstring(text, {scriptStart, length - scriptStart}, script.out());
}

NewStack readScriptOnlyStack(ZKStringRef path, ZKIOHandle& stream)
{
    std::string bytes;
    if (!readWholeFile(stream, bytes)) {
        ZKResultSetText("unable to read file");
        return nullptr;
    }

    ZKRef<ZKStringRef> text = decodeScript(bytes);
    ZKRef<ZKNameRef> name;
    ZKRef<ZKStringRef> script;
    uint32_t scriptStart = 0;
    if (!text || !parseScriptHeader(text, name, script, scriptStart))
        return nullptr;

    // The lines are normalized, so each line end before the script is one line of the header.
    const uint32_t headerLines = ZKStringCountChar(text, {0, scriptStart}, '\n', kZKStringOptionCompareExact);
    NewStack stack = createMainStack(path);
    stack->storeName(name);
    stack->initialiseNew(script, static_cast<uint16_t>(std::min<uint32_t>(headerLines + 1, UINT16_MAX)));
    return stack;
}

using Paths = std::vector<ZKRef<ZKStringRef>>;

void addCandidate(Paths& candidates, ZKStringRef folder, const char* subfolder, ZKStringRef leaf)
{
    if (ZKStringIsEmpty(folder))
        return;
    const char* separator = ZKPathEndsWithSeparator(folder) ? "" : "/";
    ZKStringFormat(candidates.emplace_back().out(), "%@%s%s%@", folder, separator, subfolder, leaf);
}

ZKRef<ZKStringRef> environmentVariable(ZKStringRef name)
{
    ZKRef<ZKStringRef> value;
    return ZKServicesGetEnv(name, value.out()) ? value : ZKRetain(kZKEmptyString);
}

Paths listCandidates(ZKStringRef name, std::initializer_list<ZKStringRef> folders)
{
    uint32_t length = ZKStringGetLength(name);
    uint32_t slash;
    ZKRef<ZKStringRef> leaf = ZKRetain(name);
    if (ZKStringLastIndexOfChar(name, '/', length, kZKStringOptionCompareExact, slash))
        ZKStringCopySubstring(name, {slash + 1, length - slash - 1}, leaf.out());

    Paths candidates{ZKRetain(name), leaf};
    for (ZKStringRef folder : folders)
        addCandidate(candidates, folder, "", leaf);
    for (ZKStringRef variable : {ZKSTR("ZKPATH"), ZKSTR("PATH")}) {
        for (const ZKRef<ZKStringRef>& folder : ZKStringPieces(environmentVariable(variable), ':'))
            addCandidate(candidates, folder, "", leaf);
    }
    ZKRef<ZKStringRef> home = environmentVariable(ZKSTR("HOME"));
    for (const char* subfolder : {"", "stacks/", "components/"})
        addCandidate(candidates, home, subfolder, leaf);
    return candidates;
}

// What a stack's file is called by convention, less the extension.
ZKRef<ZKStringRef> fileStemForStackName(ZKStringRef name)
{
    ZKRef<ZKStringRef> stem;
    ZKStringMutableCopy(name, stem.out());
    ZKStringLowercase(stem, gZKSystem.basicLocale);
    for (char awkward : "\r\n\t *?<>/\\()[]{}|'`\""sv)
        ZKStringFindAndReplaceChar(stem, awkward, '_', kZKStringOptionCompareExact);
    return stem;
}

} // namespace

void ZKDispatch::setSearchFolders(ZKStringRef startFolder, ZKStringRef engineFolder)
{
    m_startFolder.assign(startFolder);
    m_engineFolder.assign(engineFolder);
}

ZKIOStatus ZKDispatch::readStackHeader(ZKIOHandle& stream, uint32_t& version)
{
    std::string header(kZKStackSignatureSize, '\0');
    ZK_IO_TRY(ZKIOReadBytes(header.data(), header.size(), stream));
    if (header.starts_with(kZKStackMagic)) {
        std::optional<uint32_t> signedVersion = ZKStackSignatureGetVersion(header);
        version = signedVersion.value_or(0);
        return ZKIOStatusFromSuccess(signedVersion.has_value());
    }

    header.resize(kZKLegacyHeaderSize);
    ZK_IO_TRY(ZKIOReadBytes(&header[kZKStackSignatureSize], kZKLegacyHeaderSize - kZKStackSignatureSize, stream));
    return parseLegacyHeader(header, version);
}

ZKStack* ZKDispatch::readStackFromStream(ZKStringRef path, ZKIOHandle& stream)
{
    ZKResultClear();
    uint32_t version;
    bool isBinary = readStackHeader(stream, version) == ZKIOStatus::Normal;
    return (isBinary ? readBinaryStack(path, stream, version) : readScriptOnlyStack(path, stream)).release();
}

void ZKDispatch::adoptLoadedStack(ZKStack* stack)
{
    stack->setOwner(ownerForMainStack());
    appendStack(stack);
    stack->runOpenStepOnce();
    stack->resolveAllParentScripts();
}

// Answers the stack that is open under the loaded one's name afterwards.
ZKStack* ZKDispatch::takeLoadedStack(ZKStack* stack)
{
    ZKRef<ZKNameRef> name = ZKRetain(stack->name());
    auto findNamesake = [&] {
        auto found = std::find_if(m_stacks.begin(), m_stacks.end(), [&](ZKStack* open) { return open->isNamed(name); });
        return found == m_stacks.end() ? nullptr : *found;
    };

    ZKStack* namesake = findNamesake();
    if (!namesake) {
        ZKObjectHandle loaded(stack);
        adoptLoadedStack(stack);
        return loaded.getAs<ZKStack>();
    }

    ZKRef<ZKStringRef> path = ZKRetain(stack->fileName());
    destroyStack(stack, ZKStackListing::AlreadyOut);
    if (!ZKStringIsEqualTo(namesake->fileName(), path, kZKStringOptionCompareExact) && gZKStacks.defaultStack)
        gZKStacks.defaultStack->ensureCard()->sendMessageWithArguments(kZKNameReloadStack,
                                                                       {namesake->name(), path.get()});
    return findNamesake();
}

// A file that is no stack, named on the command line, is run as the script of one. One without handlers is no script
// either, and is refused as no stack.
ZKIOStatus ZKDispatch::runAsStartupScript(ZKStringRef path, ZKIOHandle& stream, ZKStack*& stack)
{
    std::string bytes;
    if (!readWholeFile(stream, bytes))
        return ZKIOStatus::Error;

    if (!std::exchange(gZKSystem.noUserInterface, true)) {
        gZKDisplay->close(true);
        delete std::exchange(gZKDisplay, new ZKDisplayConnection);
    }

    stack = ZKStackCreate();
    stack->setOwner(this);
    stack->storeNameFromString("kivScript");
    appendStack(stack);
    gZKStacks.topStack = gZKStacks.defaultStack = gZKStacks.restingDefaultStack = stack;
    stack->ensureCard();
    stack->setStartupScriptFile(path);
    if (stack->setScriptChecked(ZKStringFromNative(bytes + '\n')))
        return ZKIOStatus::Normal;
    ZKResultSetText(kZKFileIsNotAStack);
    return ZKIOStatus::Error;
}

ZKIOStatus ZKDispatch::loadStackFile(ZKStringRef path, ZKStringRef requestedName, ZKIOHandle& stream, ZKStack*& stack)
{
    stack = readStackFromStream(path, stream);
    if (stack) {
        stack = takeLoadedStack(stack);
        return ZKIOStatus::Normal;
    }

    if (!ZKResultIsEmpty())
        return ZKIOStatus::Error;
    if (m_stacks.empty())
        return runAsStartupScript(path, stream, stack);
    // An imported stack is named after the name it was asked for by, or else after its file.
    ZKStack* imported = nullptr;
    ZKStringRef importName = ZKStringIsEmpty(requestedName) ? path : requestedName;
    if (ZKHyperCardImport(importName, stream, imported) == ZKIOStatus::Normal) {
        stack = takeLoadedStack(imported);
        ZKHyperCardShowNews(stack);
        return ZKIOStatus::Normal;
    }
    ZKResultSetText(kZKFileIsNotAStack);
    return ZKIOStatus::Error;
}

ZKIOStatus ZKDispatch::loadFile(ZKStringRef path, ZKStringRef requestedName, ZKIOHandle& stream, ZKStack*& stack)
{
    return loadStackFile(path ? path : kZKEmptyString, requestedName ? requestedName : kZKEmptyString, stream, stack);
}

ZKIOStatus ZKDispatch::findAndLoadStack(ZKStringRef name, ZKStack*& stack)
{
    stack = nullptr;
    for (const ZKRef<ZKStringRef>& candidate : listCandidates(name, {m_startFolder, m_engineFolder})) {
        ZKRef<ZKStringRef> path;
        if (!ZKServicesFileExists(candidate) || !ZKServicesResolvePath(candidate, path.out()))
            continue;
        if (ZKIOHandlePtr stream = ZKServicesOpenFile(path, ZKFileMode::Read, ZKFileMapping::Allowed))
            return loadStackFile(path, name, *stream, stack);
    }
    return ZKIOStatus::Error;
}

ZKStack* ZKDispatch::loadStackByName(ZKStringRef name)
{
    ZKStack* stack;
    if (findAndLoadStack(name, stack) == ZKIOStatus::Normal)
        return stack;

    ZKRef<ZKStringRef> stem = fileStemForStackName(name);
    for (const char* pattern : {"%@.zk", "%@.kiv"}) {
        ZKRef<ZKStringRef> fileName;
        if (ZKStringFormat(fileName.out(), pattern, stem.get()) &&
            findAndLoadStack(fileName, stack) == ZKIOStatus::Normal)
            return stack;
    }
    return nullptr;
}
