// Making the version information resource of a Windows program from the deploy parameters' version array.
#include "ide/standalone_builder/windows_version.h"

#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "support/c_strings.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The value goes into the third header word of a block, and it also sets the unit of the length
// word: bytes for Binary, UTF-16 units for Text.
enum class BlockType : uint16_t { Binary = 0, Text = 1 };

constexpr uint32_t kFixedSignature = 0xFEEF04BD;
constexpr uint32_t kFixedStructureVersion = 0x00010000;
constexpr uint32_t kFlagsMask = 0x3F;
constexpr uint32_t kFlags = 0x28;
constexpr uint32_t kOperatingSystemNT32 = 0x00040004;
constexpr uint32_t kFileTypeApplication = 1;
// This word and the code page below form the Translation value, and the string table's key
// "040904b0" spells the same pair in hex, so they have to change together.
constexpr uint16_t kLanguageEnglishUS = 0x0409;
constexpr uint16_t kCodePageUnicode = 0x04B0;
constexpr size_t kBlockAlignment = 4;

struct Block {
    std::string key;
    BlockType type;
    // Raw bytes as they will be written; for Text they are already UTF-16 little-endian with the
    // closing zero unit.
    std::string value;
    // In the order they are written: a new child goes in front of the others.
    std::vector<std::unique_ptr<Block>> children;

    // The reference stays valid while siblings are added, because inserting moves only the owning
    // pointers and not the blocks.
    Block& add(std::string childKey, BlockType childType, std::string childValue = {})
    {
        children.insert(children.begin(),
                        std::make_unique<Block>(Block{std::move(childKey), childType, std::move(childValue), {}}));
        return *children.front();
    }
};

// Rounds up to a multiple of four: 5 gives 8, and 8 stays 8.
size_t roundUp(size_t value)
{
    return (value + kBlockAlignment - 1) / kBlockAlignment * kBlockAlignment;
}

void put16(std::string& bytes, uint16_t value)
{
    bytes.push_back(static_cast<char>(value & 0xFF));
    bytes.push_back(static_cast<char>(value >> 8));
}

void put32(std::string& bytes, uint32_t value)
{
    put16(bytes, static_cast<uint16_t>(value & 0xFFFF));
    put16(bytes, static_cast<uint16_t>(value >> 16));
}

void pad(std::string& bytes)
{
    bytes.resize(roundUp(bytes.size()), '\0');
}

// Appends the block; padding is counted from the start of the whole resource.
void serialise(const Block& block, std::string& bytes)
{
    // An index rather than a pointer, since the string may reallocate while children are appended.
    // The zero word put here holds the place of the length, known only at the end.
    const size_t start = bytes.size();
    put16(bytes, 0);
    // The closing zero unit counts: "1.0" is 8 bytes, so its length is 4.
    const size_t valueLength = block.type == BlockType::Text ? block.value.size() / 2 : block.value.size();
    put16(bytes, static_cast<uint16_t>(valueLength));
    put16(bytes, static_cast<uint16_t>(block.type));
    // The cast to unsigned keeps a byte above 0x7F from being sign-extended into a wrong unit.
    for (char byte : block.key)
        put16(bytes, static_cast<uint8_t>(byte));
    put16(bytes, 0);
    if (!block.value.empty()) {
        pad(bytes);
        bytes += block.value;
    }
    for (const std::unique_ptr<Block>& child : block.children) {
        // Padding goes before a child and not after it, so a block's length leaves out the padding
        // that follows it but includes the padding between its children.
        pad(bytes);
        serialise(*child, bytes);
    }
    const auto length = static_cast<uint16_t>(bytes.size() - start);
    bytes[start] = static_cast<char>(length & 0xFF);
    bytes[start + 1] = static_cast<char>(length >> 8);
}

struct VersionWords {
    uint32_t high = 0;
    uint32_t low = 0;
};

// Four numbers a.b.c.d, or nothing. What follows the fourth number ("1.2.0.7 beta") is only for the string block.
VersionWords versionWords(ZKExecutionContext& context, ZKArrayRef version, ZKNameRef key)
{
    ZKRef<ZKStringRef> text;
    if (!context.fetchArrayElementAsString(version, ZKKeyCase::Insensitive, key, text.out()))
        return {};
    unsigned a = 0, b = 0, c = 0, d = 0;
    // Fewer than four numbers, such as "1.2", leave both words zero.
    if (std::sscanf(ZKStringToStdUTF8(text).c_str(), "%u.%u.%u.%u", &a, &b, &c, &d) != 4)
        return {};
    return {(a << 16) | (b & 0xFFFF), (c << 16) | (d & 0xFFFF)};
}

std::string fixedInformation(const VersionWords& file, const VersionWords& product)
{
    std::string bytes;
    // Thirteen words, 52 bytes, in the order the format fixes. The zeros are unsigned so that the
    // list has one element type.
    for (uint32_t word : {kFixedSignature, kFixedStructureVersion, file.high, file.low, product.high, product.low,
                          kFlagsMask, kFlags, kOperatingSystemNT32, kFileTypeApplication, 0U, 0U, 0U})
        put32(bytes, word);
    return bytes;
}

// UTF-16 little-endian, ending with one zero unit.
std::string textValue(ZKStringRef text)
{
    std::string bytes;
    const std::u16string units = ZKStringToStdUTF16(text);
    for (char16_t unit : units)
        put16(bytes, static_cast<uint16_t>(unit));
    // An empty text still gets one zero unit, and a text that already ends in one gets no second.
    if (bytes.size() < 2 || bytes[bytes.size() - 1] != 0 || bytes[bytes.size() - 2] != 0)
        put16(bytes, 0);
    return bytes;
}

} // namespace

bool ZKWindowsVersionBuild(ZKExecutionContext& context, ZKArrayRef version, std::string& resource)
{
    Block root{"VS_VERSION_INFO",
               BlockType::Binary,
               fixedInformation(versionWords(context, version, ZKNAME("FileVersion")),
                                versionWords(context, version, ZKNAME("ProductVersion"))),
               {}};
    std::string translation;
    put16(translation, kLanguageEnglishUS);
    put16(translation, kCodePageUnicode);
    // Added first but written last, since the string block added next goes in front of it. The
    // strings likewise come out in the reverse of the iteration order.
    root.add("VarFileInfo", BlockType::Text).add("Translation", BlockType::Binary, translation);
    Block& table = root.add("StringFileInfo", BlockType::Text).add("040904b0", BlockType::Text);
    uintptr_t iterator = 0;
    ZKNameRef key = nullptr;
    ZKValueRef value = nullptr;
    while (ZKArrayIterate(version, iterator, key, value)) {
        ZKRef<ZKStringRef> text;
        if (!context.convertToString(value, text))
            return false;
        table.add(ZKStringToStdNative(ZKNameGetString(key)), BlockType::Text, textValue(text));
    }
    // Padding is counted from the start of this string, so it must be empty here. A failed
    // conversion above returns earlier and leaves the caller's bytes as they were.
    resource.clear();
    serialise(root, resource);
    return true;
}
