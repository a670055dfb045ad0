// How a standalone application begins: it reads the capsule that the builder put into its project section (or into
// a file beside it), makes what the capsule's sections ask for, and starts the main stack as the engine starts its
// first stack.
#include "exec/extension/extensions.h"
#include "foundation/data.h"
#include "foundation/string.h"
#include "ide/standalone_builder/capsule_reader.h"
#include "ide/standalone_mode.h"
#include "lang/execution_context.h"
#include "object/dispatch.h"
#include "render/font.h"
#include "runloop/runloop_globals.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/paths.h"
#include "support/result.h"
#include "support/text_bridge.h"
#include "system/io_handle.h"
#include "system/services.h"
#include "system/system_globals.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <link.h>
#include <optional>

namespace {

constexpr int32_t kNoCapsuleStatus = 2;
// A capsule that the builder spilled lies beside the program, under its name with this after it.
constexpr std::string_view kSpillSuffix = ".capsule";

uint32_t projectSizeWord()
{
    uint32_t word = 0;
    std::memcpy(&word, gZKStandalone.projectSection, sizeof word);
    return word;
}

// Where the loader mapped the project section from: the segment that holds it, as the program headers give it.
struct ProjectSegment {
    size_t fileOffset = 0;
    size_t inFile = 0;
};

std::optional<ProjectSegment> projectSegment()
{
    struct Search {
        uintptr_t at;
        std::optional<ProjectSegment> found;
    } search{reinterpret_cast<uintptr_t>(gZKStandalone.projectSection), std::nullopt};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto& search = *static_cast<Search*>(data);
            for (size_t index = 0; index < info->dlpi_phnum; ++index) {
                const auto& segment = info->dlpi_phdr[index];
                const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
                if (segment.p_type != PT_LOAD || search.at < start || search.at >= start + segment.p_memsz)
                    continue;
                const size_t into = search.at - start;
                search.found =
                    ProjectSegment{segment.p_offset + into, segment.p_filesz > into ? segment.p_filesz - into : 0};
                return 1;
            }
            return 0;
        },
        &search);
    return search.found;
}

// How many bytes really lie behind the project section: those that the loader mapped from the program's file and
// that the file still holds. A file cut short (an interrupted copy) keeps its program headers, and a page of the
// mapping past the file's end faults when it is touched, so the file's own length bounds what may be read.
size_t bytesBehindProject()
{
    const std::optional<ProjectSegment> segment = projectSegment();
    if (!segment)
        return 0;
    std::error_code error;
    const uintmax_t fileSize = std::filesystem::file_size("/proc/self/exe", error);
    if (error || fileSize <= segment->fileOffset)
        return 0;
    return std::min<uintmax_t>(segment->inFile, fileSize - segment->fileOffset);
}

bool readSpilledCapsule(std::string& bytes)
{
    const std::string path = ZKStringToStdUTF8(gZKSystem.programPath) + std::string(kSpillSuffix);
    ZKIOHandlePtr file = ZKServicesOpenFile(ZKStringFromUTF8(path), ZKFileMode::Read);
    return file && ZKServicesReadToEnd(bytes, *file) == ZKIOStatus::Normal;
}

bool readCapsule(std::vector<ZKCapsuleEntry>& entries)
{
    if (!gZKStandalone.projectSection)
        return false;
    const std::span<const uint8_t> project(gZKStandalone.projectSection, bytesBehindProject());
    if (project.size() < sizeof(uint32_t))
        return false;
    if (projectSizeWord() & kZKCapsuleSpilledBit) {
        std::string bytes;
        return readSpilledCapsule(bytes) &&
               ZKCapsuleRead({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, entries);
    }
    return ZKCapsuleReadProject(project, entries);
}

// The text of a text section as UTF-8, without its terminating zero byte.
std::string textOf(const ZKCapsuleEntry& entry)
{
    std::string_view text = entry.bytes;
    text = text.substr(0, text.find('\0'));
    if (text.starts_with(kZKCapsuleUTF8Mark))
        return std::string(text.substr(kZKCapsuleUTF8Mark.size()));
    return ZKStringToStdUTF8(ZKStringFromNative(text));
}

ZKRef<ZKStringRef> programFolder()
{
    ZKRef<ZKStringRef> folder;
    if (!ZKPathCopyFolder(gZKSystem.programPath, folder.out()))
        return ZKRetain(kZKEmptyString);
    return folder;
}

// A path that the capsule gives relative to the program's folder.
ZKRef<ZKStringRef> besideProgram(std::string_view path)
{
    if (path.starts_with('/'))
        return ZKStringFromUTF8(path);
    return ZKStringFromUTF8(ZKStringToStdUTF8(programFolder()) + "/" + std::string(path));
}

// An external named by a redirect or library section loads from the path that it maps to.
ZKRef<ZKStringRef> externalPath(const ZKDispatch& dispatch, std::string_view text)
{
    ZKRef<ZKStringRef> mapped;
    if (dispatch.mapLibrary(ZKStringFromUTF8(text), mapped.out()))
        return mapped;
    return besideProgram(text);
}

ZKStack* loadStack(ZKDispatch& dispatch, const ZKCapsuleEntry& entry, ZKStringRef path)
{
    ZKIOHandlePtr stream = ZKServicesOpenMemoryHandle(entry.bytes.data(), entry.bytes.size());
    ZKStack* stack = nullptr;
    return dispatch.loadFile(path, nullptr, *stream, stack) == ZKIOStatus::Normal ? stack : nullptr;
}

// What the sections before and around the stacks set up. A redirect is a library mapping, a name, a colon and a
// path, whose path is relative to the program's folder; a library entry is a mapping as it stands. The mappings
// stand for the externals named after them, and for the code libraries that extension modules bind to.
void applySetting(ZKDispatch& dispatch, const ZKCapsuleEntry& entry)
{
    const std::string text = textOf(entry);
    switch (entry.type) {
    case ZKCapsuleSection::Redirect:
        if (size_t colon = text.find(':'); colon != std::string::npos) {
            ZKRef<ZKStringRef> path = besideProgram(std::string_view(text).substr(colon + 1));
            dispatch.addLibraryMapping(ZKStringFromUTF8(text.substr(0, colon + 1) + ZKStringToStdUTF8(path)));
        }
        break;
    case ZKCapsuleSection::Library:
        dispatch.addLibraryMapping(ZKStringFromUTF8(text));
        break;
    case ZKCapsuleSection::FontMapping:
        ZKFontLoadFile(besideProgram(text), ZKFontFileScope::Program);
        break;
    case ZKCapsuleSection::External:
        dispatch.loadExternals(externalPath(dispatch, text));
        break;
    default:
        break;
    }
}

void loadModule(const ZKCapsuleEntry& entry)
{
    ZKRef<ZKDataRef> data;
    if (!ZKDataCreateWithBytes(reinterpret_cast<const uint8_t*>(entry.bytes.data()),
                               static_cast<uint32_t>(entry.bytes.size()), data.out()))
        return;
    ZKExecutionContext context;
    ZKEngineLoadExtensionFromData(context, data, programFolder());
}

ZKStack* loadCapsule(ZKDispatch& dispatch, const std::vector<ZKCapsuleEntry>& entries, ZKRef<ZKStringRef>& script)
{
    ZKStack* mainStack = nullptr;
    for (const ZKCapsuleEntry& entry : entries) {
        switch (entry.type) {
        case ZKCapsuleSection::MainStack:
            // The main stack stands for the program: its file is the program's.
            mainStack = loadStack(dispatch, entry, gZKSystem.programPath);
            if (!mainStack)
                return nullptr;
            break;
        case ZKCapsuleSection::AuxiliaryStack:
            loadStack(dispatch, entry, nullptr);
            break;
        case ZKCapsuleSection::Module:
            loadModule(entry);
            break;
        case ZKCapsuleSection::StartupScript:
            script = ZKStringFromUTF8(textOf(entry));
            break;
        default:
            applySetting(dispatch, entry);
            break;
        }
    }
    return mainStack;
}

} // namespace

int32_t ZKStandaloneStartUp(ZKDispatch& dispatch)
{
    ZKRef<ZKStringRef> currentFolder;
    ZKServicesGetCurrentFolder(currentFolder.out());
    dispatch.setSearchFolders(currentFolder, programFolder());
    std::vector<ZKCapsuleEntry> entries;
    if (!readCapsule(entries)) {
        ZKResultSetText("the program's stacks are missing or damaged");
        return kNoCapsuleStatus;
    }
    ZKRef<ZKStringRef> script;
    ZKStack* found = loadCapsule(dispatch, entries, script);
    if (!found) {
        if (ZKResultIsEmpty())
            ZKResultSetText("the program's main stack cannot be read");
        return kNoCapsuleStatus;
    }
    // Scripts may delete the stack from here on.
    const ZKObjectHandle stack(found);
    dispatch.changeHomeStack(found);
    gZKStacks.defaultStack = gZKStacks.restingDefaultStack = gZKStacks.topStack = found;
    gZKRunLoop.allowInterrupts = true;
    // The startup script runs as a handler of the main stack: its variables are its own, its globals everyone's.
    if (script)
        found->executeStatements(script);
    if (!stack || gZKRunLoop.quit)
        return 0;
    dispatch.sendStartUp();
    if (stack && !gZKRunLoop.quit)
        stack->open();
    return 0;
}
