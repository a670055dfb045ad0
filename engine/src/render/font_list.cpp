// The engine's font list over the graphics library's installed fonts. The bracketed names of the theme fonts stand for
// one fixed family, since this platform has no theme that names fonts.
#include "render/font_list.h"

#include "foundation/list.h"
#include "foundation/name.h"
#include "object/text_style.h"
#include "support/text_bridge.h"

#include <memory>
#include <vector>

namespace {

// What the bracketed names are made from.
constexpr std::string_view kThemeFamily = "Liberation Sans";
// The size of a font asked for at size 0.
constexpr float kUnsizedFontSize = 12;

struct FontEntry {
    ZKRef<ZKNameRef> name;
    uint16_t size = 0;
    uint16_t textStyle = 0;
    bool madeByName = true; // False for an entry made from a platform font, which lookups by name never match.
    ZKMacFont font;
};

std::vector<std::unique_ptr<FontEntry>>& entries()
{
    // The layout library must not be called while the process exits.
    [[clang::no_destroy]] static std::vector<std::unique_ptr<FontEntry>> list;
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

ZKMacFont makeFont(ZKNameRef name, uint16_t size, uint16_t textStyle)
{
    std::string family(nameBeforeComma(ZKStringToStdUTF8(ZKNameGetString(name))));
    if (isBracketed(family))
        family = kThemeFamily;
    ZKMacFont font;
    font.size = size;
    font.font = makeWithTraits(family, size != 0 ? size : kUnsizedFontSize, traitsOf(textStyle));
    if (font.font)
        font.metrics = ZKGPlatformFontGetMetrics(font.font.get());
    return font;
}

bool matches(const FontEntry& entry, ZKNameRef name, uint16_t size, uint16_t textStyle)
{
    if (!entry.madeByName || !ZKNameIsEqualToCaseless(entry.name, name))
        return false;
    return size == 0 || (entry.size == size && entry.textStyle == textStyle);
}

const ZKMacFont& noFont()
{
    static const ZKMacFont none;
    return none;
}

ZKListRef createLineList()
{
    ZKListRef list = nullptr;
    ZKListCreateMutableWithCharDelimiter('\n', list);
    return list;
}

} // namespace

const ZKMacFont& ZKMacFontListFind(ZKNameRef name, uint16_t size, uint16_t textStyle)
{
    if (!name)
        return noFont();
    for (const std::unique_ptr<FontEntry>& entry : entries()) {
        if (matches(*entry, name, size, textStyle))
            return entry->font;
    }
    auto entry = std::make_unique<FontEntry>();
    entry->name.assign(name);
    entry->size = size;
    entry->textStyle = textStyle;
    entry->font = makeFont(name, size, textStyle);
    return entries().emplace_back(std::move(entry))->font;
}

const ZKMacFont& ZKMacFontListFindForPlatformFont(ZKGPlatformFontRef font)
{
    if (!font)
        return noFont();
    for (const std::unique_ptr<FontEntry>& entry : entries()) {
        if (entry->font.font.get() == font)
            return entry->font;
    }
    auto entry = std::make_unique<FontEntry>();
    entry->name = ZKNameFromString(ZKStringFromUTF8(ZKGPlatformFontGetDisplayName(font)));
    entry->size = static_cast<uint16_t>(ZKGPlatformFontGetSize(font));
    entry->textStyle = kZKTextStylePlain;
    entry->madeByName = false;
    entry->font.font = ZKGOwnedPlatformFont::retain(font);
    entry->font.size = entry->size;
    entry->font.metrics = ZKGPlatformFontGetMetrics(font);
    return entries().emplace_back(std::move(entry))->font;
}

void ZKMacFontListDelete()
{
    entries().clear();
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

bool ZKMacListFontStyles(ZKStringRef name, uint16_t size, ZKListRef& styles)
{
    styles = createLineList();
    if (!styles)
        return false;
    std::string family(nameBeforeComma(ZKStringToStdUTF8(name)));
    if (isBracketed(family))
        family = kThemeFamily;
    float pointSize = size != 0 ? size : kUnsizedFontSize;
    if (!makeWithTraits(family, pointSize, {}))
        return true;
    auto has = [&](ZKGFontTraits wanted) {
        ZKGOwnedPlatformFont styled = makeWithTraits(family, pointSize, wanted);
        ZKGFontTraits found = styled ? ZKGPlatformFontGetTraits(styled.get()) : ZKGFontTraits{};
        return found.bold == wanted.bold && found.italic == wanted.italic;
    };
    ZKListAppendCString(styles, "plain");
    bool bold = has({true, false});
    bool italic = has({false, true});
    if (bold)
        ZKListAppendCString(styles, "bold");
    if (italic)
        ZKListAppendCString(styles, "italic");
    if (bold && italic && has({true, true}))
        ZKListAppendCString(styles, "bold-italic");
    return true;
}

bool ZKMacRegisterFontFile(ZKStringRef path, bool)
{
    return ZKGPlatformFontRegisterFile(ZKStringToStdUTF8(path));
}

bool ZKMacUnregisterFontFile(ZKStringRef path, bool)
{
    return ZKGPlatformFontUnregisterFile(ZKStringToStdUTF8(path));
}
