// The code pages that RTF text is written in, and their decoding to UTF-16.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int32_t kZKRtfCodePageMacRoman = 10000;
inline constexpr int32_t kZKRtfCodePageWindowsLatin = 1252;
// The code page that a font's character set stands for, or 0 when there is none.
int32_t ZKRtfCodePageOfCharset(int32_t charset, int32_t documentCodePage);
// Bytes the code page cannot decode become U+FFFD. False when the code page is unknown.
bool ZKRtfDecode(std::string_view bytes, int32_t codePage, std::u16string& units);
