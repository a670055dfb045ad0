// Renders any text as Markdown with any extensions; the first two bytes choose the extensions.
#include "externals/tolvMarkdown/markdown.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    constexpr size_t kChoiceBytes = 2;
    if (size < kChoiceBytes)
        return 0;
    const uint32_t extensions = bytes[0] | uint32_t(bytes[1]) << 8;
    const std::string_view text(reinterpret_cast<const char*>(bytes + kChoiceBytes), size - kChoiceBytes);
    (void)MarkdownToXHTML(text, extensions);
    return 0;
}
