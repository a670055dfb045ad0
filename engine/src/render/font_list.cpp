// The engine's font list over the graphics library's installed fonts. The bracketed names of the theme fonts stand for
// one fixed family, since this platform has no theme that names fonts.
#include "render/font_list.h"

#include "foundation/list.h"
#include "foundation/name.h"
#include "support/charsets.h"
#include "support/text_bridge.h"
#include "text/text_style.h"

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// What the bracketed names are made from.
constexpr std::string_view kThemeFamily = "Liberation Sans";
// The size of a font asked for at size 0.
constexpr float kUnsizedFontSize = 12;

struct FontEntry {
    bool madeByName = true; // False for an entry made from a platform font, which lookups by name never match.
    ZKMacFont font;
};

// Entries by name, size and style; by name alone, the first made; and by platform font. Entries are only ever added,
// until the whole list goes.
struct EntryKey {
    uintptr_t name; // The caseless search key.
    uint16_t size;
    uint16_t textStyle;

    bool operator==(const EntryKey&) const = default;
};

struct EntryKeyHash {
    // Spreads the size and style over every bit before they meet the name's hash.
    static constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15u;

    size_t operator()(const EntryKey& key) const
    {
        return std::hash<uintptr_t>()(key.name) ^ (size_t{key.size} << 16 | key.textStyle) * kMultiplier;
    }
};

struct FontEntries {
    std::vector<std::unique_ptr<FontEntry>> all;
    std::unordered_map<EntryKey, FontEntry*, EntryKeyHash> byKey;
    std::unordered_map<uintptr_t, FontEntry*> byName;
    // Entries join this once their font is found.
    std::unordered_map<ZKGPlatformFontRef, const ZKMacFont*> byPlatformFont;
};

FontEntries& entries()
{
    // The layout library must not be called while the process exits.
    [[clang::no_destroy]] static FontEntries list;
    return list;
}

std::string_view nameBeforeComma(std::string_view name)
{
    return name.substr(0, name.find(','));
}

bool isBracketed(std::string_view name)
{
    return name.size() >= 2 && name.front() == '(' && name.back() == ')';
}

ZKGFontTraits traitsOf(uint16_t textStyle)
{
    return {ZKTextStyleGetWeight(textStyle) >= ZKTextWeight::DemiBold, (textStyle & kZKTextStyleItalic) != 0};
}

// Fontconfig gives the nearest face that the family has, and a family without a bold or italic face of its own has
// one made from its plain face.
ZKGOwnedPlatformFont makeWithTraits(std::string_view name, float size, ZKGFontTraits wanted)
{
    ZKGOwnedPlatformFont font;
    if (!ZKGPlatformFontCreate(name, size, wanted, font.out()))
        return {};
    return font;
}

ZKGOwnedPlatformFont makeFont(ZKNameRef name, uint16_t size, uint16_t textStyle)
{
    std::string family(nameBeforeComma(ZKStringToStdUTF8(ZKNameGetString(name))));
    if (isBracketed(family))
        family = kThemeFamily;
    return makeWithTraits(family, size != 0 ? size : kUnsizedFontSize, traitsOf(textStyle));
}

const FontEntry* findByName(ZKNameRef name, uint16_t size, uint16_t textStyle)
{
    const FontEntries& list = entries();
    const uintptr_t key = ZKNameGetCaselessSearchKey(name);
    if (size == 0) {
        auto found = list.byName.find(key);
        return found == list.byName.end() ? nullptr : found->second;
    }
    auto found = list.byKey.find({key, size, textStyle});
    return found == list.byKey.end() ? nullptr : found->second;
}

const ZKMacFont& add(std::unique_ptr<FontEntry> made)
{
    FontEntries& list = entries();
    FontEntry* entry = list.all.emplace_back(std::move(made)).get();
    if (entry->madeByName) {
        const uintptr_t key = ZKNameGetCaselessSearchKey(entry->font.name());
        list.byKey.try_emplace({key, entry->font.size(), entry->font.textStyle()}, entry);
        list.byName.try_emplace(key, entry);
    } else {
        list.byPlatformFont.try_emplace(entry->font.font(), &entry->font);
    }
    return entry->font;
}

const ZKMacFont& noFont()
{
    static const ZKMacFont none(static_cast<ZKNameRef>(nullptr), 0, kZKTextStylePlain);
    return none;
}

ZKListRef createLineList()
{
    ZKListRef list = nullptr;
    ZKListCreateMutableWithCharDelimiter('\n', list);
    return list;
}

} // namespace

ZKMacFont::ZKMacFont(ZKNameRef name, uint16_t size, uint16_t textStyle)
    : m_name(ZKRef<ZKNameRef>::retain(name)), m_size(size), m_textStyle(textStyle), m_found(name == nullptr)
{}

ZKMacFont::ZKMacFont(ZKGOwnedPlatformFont font, ZKNameRef name, uint16_t size)
    : m_name(ZKRef<ZKNameRef>::retain(name)), m_size(size), m_textStyle(kZKTextStylePlain), m_found(true),
      m_font(std::move(font))
{
    if (m_font)
        m_metrics = ZKGPlatformFontGetMetrics(m_font.get());
}

ZKGPlatformFontRef ZKMacFont::font() const
{
    find();
    return m_font.get();
}

ZKGFontMetrics ZKMacFont::metrics() const
{
    find();
    return m_metrics;
}

void ZKMacFont::find() const
{
    if (std::exchange(m_found, true))
        return;
    m_font = makeFont(m_name.get(), m_size, m_textStyle);
    if (!m_font)
        return;
    m_metrics = ZKGPlatformFontGetMetrics(m_font.get());
    entries().byPlatformFont.try_emplace(m_font.get(), this);
}

const ZKMacFont& ZKMacFontListFind(ZKNameRef name, uint16_t size, uint16_t textStyle)
{
    if (!name)
        return noFont();
    if (const FontEntry* found = findByName(name, size, textStyle))
        return found->font;
    return add(std::make_unique<FontEntry>(FontEntry{true, ZKMacFont(name, size, textStyle)}));
}

const ZKMacFont& ZKMacFontListFindForPlatformFont(ZKGPlatformFontRef font)
{
    if (!font)
        return noFont();
    const FontEntries& list = entries();
    if (auto found = list.byPlatformFont.find(font); found != list.byPlatformFont.end())
        return *found->second;
    ZKRef<ZKNameRef> name = ZKNameFromString(ZKStringFromUTF8(ZKGPlatformFontGetDisplayName(font)));
    const auto size = static_cast<uint16_t>(ZKGPlatformFontGetSize(font));
    return add(
        std::make_unique<FontEntry>(FontEntry{false, ZKMacFont(ZKGOwnedPlatformFont::retain(font), name, size)}));
}

void ZKMacFontListDelete()
{
    entries() = {};
}

bool ZKMacListFontNames(ZKListRef& names)
{
    names = createLineList();
    if (!names)
        return false;
    for (const std::string& name : ZKGPlatformFontListNames()) {
        if (name.empty() || name.front() == '%' || name.front() == '.')
            continue;
        ZKRef<ZKStringRef> text = ZKStringFromUTF8(name);
        if (!text || !ZKListAppend(names, reinterpret_cast<ZKValueRef>(text.get())))
            return false;
    }
    return true;
}

bool ZKMacListFontSizes(ZKStringRef, ZKListRef& sizes)
{
    sizes = createLineList();
    return sizes != nullptr;
}

// The styles are the traits of the face that the name makes: a family's plain name lists "plain" alone, and the name
// of its bold italic face all four.
bool ZKMacListFontStyles(ZKStringRef name, uint16_t size, ZKListRef& styles)
{
    styles = createLineList();
    if (!styles)
        return false;
    std::string family(nameBeforeComma(ZKStringToStdUTF8(name)));
    if (isBracketed(family))
        family = kThemeFamily;
    const ZKGOwnedPlatformFont font = makeWithTraits(family, size != 0 ? size : kUnsizedFontSize, {});
    if (!font)
        return true;
    const ZKGFontTraits traits = ZKGPlatformFontGetTraits(font.get());
    ZKListAppendCString(styles, "plain");
    if (traits.bold)
        ZKListAppendCString(styles, "bold");
    if (traits.italic)
        ZKListAppendCString(styles, "italic");
    if (traits.bold && traits.italic)
        ZKListAppendCString(styles, "bold-italic");
    return true;
}

ZKCharset ZKMacGetFontCharset(ZKStringRef name)
{
    struct Language {
        const char* tag;
        ZKCharset charset;
    };
    // In the order asked: a font for an East Asian script covers English too.
    constexpr Language kLanguages[] = {
        {"zh-cn", ZKCharset::SimpleChinese},
        {"zh-tw", ZKCharset::Chinese},
        {"ja", ZKCharset::Japanese},
        {"ko", ZKCharset::Korean},
        {"en", ZKCharset::Ansi},
        {"ar", ZKCharset::Arabic},
        {"he", ZKCharset::Hebrew},
        {"ru", ZKCharset::Russian},
        {"el", ZKCharset::Greek},
        {"th", ZKCharset::Thai},
        {"vi", ZKCharset::Vietnamese},
    };
    std::string family(nameBeforeComma(ZKStringToStdUTF8(name)));
    if (isBracketed(family))
        family = kThemeFamily;
    ZKGOwnedPlatformFont font = makeWithTraits(family, kUnsizedFontSize, {});
    for (const Language& language : kLanguages) {
        if (ZKGPlatformFontSupportsLanguage(font.get(), language.tag))
            return language.charset;
    }
    return ZKCharset::Ansi;
}

bool ZKMacRegisterFontFile(ZKStringRef path, bool)
{
    return ZKGPlatformFontRegisterFile(ZKStringToStdUTF8(path));
}

bool ZKMacUnregisterFontFile(ZKStringRef path, bool)
{
    return ZKGPlatformFontUnregisterFile(ZKStringToStdUTF8(path));
}
