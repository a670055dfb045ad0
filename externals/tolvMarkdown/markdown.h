// Markdown to XHTML, in the dialect of the Markdown external: the original syntax with the extensions that a script
// switches on. The empty elements hr, br and img are closed with "/>", and raw HTML passes through as it stands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The extension bits; their values are what scripts and stored settings have always used.
enum MarkdownExtension : uint32_t {
    kMarkdownNoIntraEmphasis = 1u << 0,
    kMarkdownTables = 1u << 1,
    kMarkdownFencedCode = 1u << 2,
    kMarkdownAutolink = 1u << 3,
    kMarkdownStrikethrough = 1u << 4,
    kMarkdownSpaceHeaders = 1u << 6,
    kMarkdownSuperscript = 1u << 7,
    kMarkdownLaxSpacing = 1u << 8,
};

// Block and span elements nested deeper than this are not looked into.
constexpr int kMarkdownMaxNesting = 16;

std::string MarkdownToXHTML(std::string_view text, uint32_t extensions);
