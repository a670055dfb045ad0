// Renders any text as Markdown with any extensions, here and in the Markdown library itself (which Debian packages
// inside its Perl binding, libdr-sundown-perl), and stops at the first input whose XHTML differs by a byte. The
// library renders as the external's Part asks: its XHTML renderer and a nesting limit of 16. The first two bytes
// choose the extensions; the text ends at its first zero byte, as the external's argument does.
#include "externals/tolvMarkdown/markdown.h"

#include <dlfcn.h>
#include <glob.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr unsigned kRenderXHTML = 256;
constexpr size_t kNestingLimit = 16;
constexpr uint32_t kExtensionBits = 0x1DF;
// Room enough for the renderer's callbacks and its options, whatever their count.
constexpr size_t kRendererRoom = 1024;

// The library's output buffer, as its interface lays it out.
struct LibraryBuffer {
    uint8_t* data;
    size_t size;
    size_t allocated;
    size_t unit;
};

struct Library {
    LibraryBuffer* (*bufnew)(size_t);
    void (*bufrelease)(LibraryBuffer*);
    void (*renderer)(void*, void*, unsigned);
    void* (*parserNew)(unsigned, size_t, const void*, void*);
    void (*render)(LibraryBuffer*, const uint8_t*, size_t, void*);
    void (*parserFree)(void*);
};

std::string firstMatch(const char* pattern)
{
    glob_t found{};
    std::string path;
    if (glob(pattern, 0, nullptr, &found) == 0 && found.gl_pathc > 0)
        path = found.gl_pathv[found.gl_pathc - 1];
    globfree(&found);
    return path;
}

template <typename Function>
void bind(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function) {
        fprintf(stderr, "the Markdown library has no %s\n", name);
        abort();
    }
}

Library load()
{
    // The binding leaves the interpreter's symbols to the process.
    const std::string perl = firstMatch("/usr/lib/*/libperl.so.5.*");
    const std::string binding = firstMatch("/usr/lib/*/perl5/*/auto/DR/SunDown/SunDown.so");
    void* library = nullptr;
    if (!perl.empty() && dlopen(perl.c_str(), RTLD_NOW | RTLD_GLOBAL) && !binding.empty())
        library = dlopen(binding.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "the Markdown library (libdr-sundown-perl) cannot be loaded\n");
        abort();
    }
    Library bound{};
    bind(library, "bufnew", bound.bufnew);
    bind(library, "bufrelease", bound.bufrelease);
    bind(library, "sdhtml_renderer", bound.renderer);
    bind(library, "sd_markdown_new", bound.parserNew);
    bind(library, "sd_markdown_render", bound.render);
    bind(library, "sd_markdown_free", bound.parserFree);
    return bound;
}

std::string judge(std::string_view text, uint32_t extensions)
{
    static const Library library = load();
    alignas(16) char callbacks[kRendererRoom] = {};
    alignas(16) char options[kRendererRoom] = {};
    library.renderer(callbacks, options, kRenderXHTML);
    void* parser = library.parserNew(extensions, kNestingLimit, callbacks, options);
    LibraryBuffer* out = library.bufnew(64);
    library.render(out, reinterpret_cast<const uint8_t*>(text.data()), text.size(), parser);
    library.parserFree(parser);
    std::string html(reinterpret_cast<const char*>(out->data), out->size);
    library.bufrelease(out);
    return html;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    constexpr size_t kChoiceBytes = 2;
    if (size < kChoiceBytes)
        return 0;
    const uint32_t extensions = (bytes[0] | uint32_t(bytes[1]) << 8) & kExtensionBits;
    std::string_view text(reinterpret_cast<const char*>(bytes + kChoiceBytes), size - kChoiceBytes);
    text = text.substr(0, text.find('\0'));
    const std::string expected = judge(text, extensions);
    const std::string actual = MarkdownToXHTML(text, extensions);
    if (actual != expected) {
        fprintf(stderr, "extensions %u\n--- the library\n%s\n--- ours\n%s\n", extensions, expected.c_str(),
                actual.c_str());
        abort();
    }
    return 0;
}
