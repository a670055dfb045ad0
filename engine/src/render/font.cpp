// Font records, shared by key and by platform font, and the runs in which text is measured and drawn.
#include "render/font.h"

#include "foundation/name.h"
#include "foundation/string.h"
#include "foundation/text/text_view.h"
#include "foundation/text/unicode.h"
#include "graphics/context/context.h"
#include "graphics/text/text.h"
#include "render/font_list.h"
#include "render/theme_style.h"
#include "stack/stack_list.h"
#include "support/text_bridge.h"
#include "text/text_style.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// Keeps reference-counted font records, each pairing a name, style and size with a platform font,
// and measures and draws text with them. ZKFontCreate looks for a record by key, then by the
// platform font that a search returns, and makes a new one when both fail. Measuring and run
// drawing cut the text into short runs, each wrapped in direction marks, and add up their widths.
// Loading or unloading a font file discards the platform fonts, so the records must find theirs
// again before anything else uses them.
class ZKFont {
public:
    // Starts at 1 for the caller that creates the record; ZKFontRelease deletes the record at 0.
    uint32_t references = 1;
    ZKRef<ZKNameRef> name;
    uint32_t style = 0;
    uint32_t size = 0;
    // Measured when first asked for, as the platform font is found.
    mutable std::optional<uint16_t> fixedAdvance;
    const ZKMacFont* platform = nullptr; // Owned by the engine font list.
};

namespace {

constexpr char16_t kLeftToRightOverride = u'\u202D';
constexpr char16_t kRightToLeftOverride = u'\u202E';
constexpr char16_t kPopDirectionalFormatting = u'\u202C';
// A run is cut at the last break seen once it reaches this many code units.
constexpr size_t kRunLengthLimit = 64;
constexpr char32_t kFirstCombiningMark = 0x300;

// The break classes of the run scan, from weakest to strongest.
enum class RunBreak { None, Character, Slash };

struct LoadedFontFile {
    ZKRef<ZKStringRef> path;
    // The scope that the file was registered with, which unregistering has to pass back.
    bool globally = false;
};

struct FontKey {
    // A bare pointer, compared and hashed by address: equal spelling matches only if both names
    // are the same object. The key holds no reference of its own.
    ZKNameRef name;
    uint32_t style;
    uint32_t size;

    bool operator==(const FontKey&) const = default;
};

struct FontKeyHash {
    // Spreads the style and size over every bit before they meet the name's hash.
    static constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15u;

    size_t operator()(const FontKey& key) const
    {
        // The style fills the upper 32 bits and the size the lower, so style 1 with size 12 gives
        // 0x10000000C before the multiplication. The style is widened first because a 32-bit value
        // cannot be shifted by 32.
        return std::hash<const void*>()(key.name) ^ (uint64_t{key.style} << 32 | key.size) * kMultiplier;
    }
};

// Every record, newest first, found by its key and by the platform font that it holds. Two records hold the same
// platform font only after the installed fonts change; the newer is the one found.
struct FontRecords {
    std::vector<ZKFont*> all;
    std::unordered_map<FontKey, ZKFont*, FontKeyHash> byKey;
    std::unordered_map<const ZKMacFont*, ZKFont*> byPlatform;
};

FontRecords& records()
{
    static FontRecords list;
    return list;
}

std::vector<ZKFont*>& fonts()
{
    return records().all;
}

FontKey keyOf(const ZKFont& font)
{
    return {font.name.get(), font.style, font.size};
}

void indexPlatformFonts()
{
    FontRecords& list = records();
    list.byPlatform.clear();
    // The list runs from newest to oldest and try_emplace keeps the first entry, so the newest
    // record wins a shared platform font.
    for (ZKFont* font : list.all) {
        if (font->platform)
            list.byPlatform.try_emplace(font->platform, font);
    }
}

std::vector<LoadedFontFile>& loadedFiles()
{
    static std::vector<LoadedFontFile> list;
    return list;
}

uint16_t textStyleFromFontStyle(uint32_t style)
{
    uint16_t word = kZKTextStylePlain;
    if (style & kZKFontStyleBold)
        ZKTextStyleSetToken(word, ZKTextStyleToken::Bold, true);
    // Condensed wins when both width bits are set.
    if (style & kZKFontStyleCondensed)
        ZKTextStyleSetToken(word, ZKTextStyleToken::Condensed, true);
    else if (style & kZKFontStyleExpanded)
        ZKTextStyleSetToken(word, ZKTextStyleToken::Expanded, true);
    if (style & kZKFontStyleItalic)
        word |= kZKTextStyleItalic;
    if (style & kZKFontStyleOblique)
        word |= kZKTextStyleOblique;
    return word;
}

const ZKMacFont& findPlatformFont(ZKNameRef name, uint32_t style, uint32_t size)
{
    return ZKMacFontListFind(name, static_cast<uint16_t>(size), textStyleFromFontStyle(style));
}

// Callers check this before graphicsFont or the metrics, which dereference the platform font
// unchecked. It fails for a null font, for a record whose platform font was dropped, and for an
// entry without a font handle.
bool hasPlatformFont(const ZKFont* font)
{
    return font && font->platform && font->platform->font();
}

// Declared early because graphicsFont needs the advance, and measuring the advance needs
// graphicsFont.
uint16_t fixedAdvanceOf(const ZKFont& font);

ZKGFont graphicsFont(const ZKFont& font)
{
    const ZKMacFont& platform = *font.platform;
    const ZKGFontMetrics metrics = platform.metrics();
    return {platform.font(), platform.size(), fixedAdvanceOf(font), metrics.ascent, metrics.descent, metrics.leading};
}

// The view returned points into `buffer`, which must outlive it and stay unchanged. Null text
// gives an empty view.
std::u16string_view textUnits(ZKStringRef text, std::u16string& buffer)
{
    uint32_t length = text ? ZKStringGetLength(text) : 0;
    buffer.resize(length);
    if (length != 0)
        ZKStringGetChars(text, {0, length}, buffer.data());
    return buffer;
}

std::u16string_view clampRange(std::u16string_view text, ZKRange range)
{
    // The start is limited first, so that the subtraction cannot wrap and substr cannot throw. In
    // a text of 5 units, {3, 10} gives the last 2 units and {9, 1} gives none.
    size_t start = std::min<size_t>(range.offset, text.size());
    return text.substr(start, std::min<size_t>(range.length, text.size() - start));
}

struct Codepoint {
    char32_t value;
    size_t units;
};

// The code point at `offset` units from the start, or from the end when scanning backwards.
Codepoint codepointAt(std::u16string_view text, size_t offset, bool backward)
{
    // `offset` must be less than the text's size. Backwards in a text of 3 units, offset 0 is
    // index 2. A surrogate without its partner counts as one unit with its own value.
    size_t index = backward ? text.size() - 1 - offset : offset;
    char16_t unit = text[index];
    if (!backward && ZKUnicodeIsHighSurrogate(unit) && index + 1 < text.size() &&
        ZKUnicodeIsLowSurrogate(text[index + 1]))
        return {ZKUnicodeCombineSurrogates(unit, text[index + 1]), 2};
    if (backward && ZKUnicodeIsLowSurrogate(unit) && index > 0 && ZKUnicodeIsHighSurrogate(text[index - 1]))
        return {ZKUnicodeCombineSurrogates(text[index - 1], unit), 2};
    return {unit, 1};
}

// The length of the next run of `rest`: cut before a space, and past the limit at the last break seen.
size_t runLength(std::u16string_view rest, bool backward)
{
    RunBreak kind = RunBreak::None;
    size_t breakOffset = 0;
    size_t offset = 0;
    while (offset < rest.size()) {
        Codepoint c = codepointAt(rest, offset, backward);
        // The first code point is never a break. A run therefore takes at least one, which lets
        // forEachRun advance, and a leading space stays in its run: "ab cd" gives "ab" and " cd".
        if (offset != 0) {
            if (c.value == U' ')
                return offset;
            // A slash replaces any earlier break, and plain characters after it do not replace the
            // slash. The cut falls before the slash in scan order.
            if (c.value == U'/') {
                kind = RunBreak::Slash;
                breakOffset = offset;
            } else if (kind <= RunBreak::Character &&
                       (c.value < kFirstCombiningMark || !ZKUnicodeIsCombiningMark(c.value) || c.units == 2)) {
                kind = RunBreak::Character;
                breakOffset = offset;
            }
        }
        offset += c.units;
        // Scanning goes on past the limit until some break is known, so a character followed by a
        // long row of marks stays whole.
        if (offset >= kRunLengthLimit && kind != RunBreak::None)
            break;
    }
    // A rest shorter than the limit is taken up to its end, slashes included. Of 100 letters
    // without a space, the first run takes 63, as the last break seen lies before the 64th; the
    // other 37 make the second run. With a slash at offset 20, the first run would be 20 units.
    if (kind == RunBreak::None || rest.size() < kRunLengthLimit)
        return std::min(offset, rest.size());
    return breakOffset;
}

// Right to left, the runs are taken from the end of the text, though the units inside each keep
// their order. The same buffer serves every run, so `visit` must not keep the view after it
// returns.
void forEachRun(std::u16string_view text, bool rightToLeft, const std::function<void(std::u16string_view)>& visit)
{
    std::u16string run;
    while (!text.empty()) {
        size_t length = runLength(text, rightToLeft);
        std::u16string_view piece = rightToLeft ? text.substr(text.size() - length) : text.substr(0, length);
        run.assign(1, rightToLeft ? kRightToLeftOverride : kLeftToRightOverride);
        run.append(piece);
        run.push_back(kPopDirectionalFormatting);
        visit(run);
        text = rightToLeft ? text.substr(0, text.size() - length) : text.substr(length);
    }
}

float measureRun(const ZKGFont& font, std::u16string_view run, const ZKGAffineTransform& transform,
                 ZKGContextRef context = nullptr)
{
    // The length is in bytes and includes the two direction marks: a piece of 3 units is passed as
    // 10 bytes.
    return ZKGContextMeasurePlatformText(context, run.data(), static_cast<uint32_t>(run.size() * sizeof(char16_t)),
                                         font, transform);
}

float measureRange(const ZKFont* font, ZKStringRef text, ZKRange range, const ZKGAffineTransform& transform)
{
    if (!hasPlatformFont(font))
        return 0;
    ZKGFont graphics = graphicsFont(*font);
    float width = 0;
    // Widths are summed as floats and rounded, if at all, by the caller, so that the error does
    // not grow with the number of runs.
    ZKFontForEachRun(font, text, range, ZKRunOrder::LeftToRight,
                     [&](std::u16string_view run) { width += measureRun(graphics, run, transform); });
    return width;
}

float measureCharacter(const ZKFont* font, const char* character)
{
    ZKRef<ZKStringRef> text = ZKStringFromNative(character);
    return measureRange(font, text, {0, ZKStringGetLength(text)}, {});
}

// The common width of a monospaced font's characters, rounded; 0 for any other font.
uint16_t measureFixedAdvance(const ZKFont* font)
{
    // A width of 0 also covers a font that cannot be measured. The letters must then match the
    // space exactly, without tolerance.
    float space = measureCharacter(font, " ");
    if (space == 0)
        return 0;
    for (const char* letter : {"i", "l", "m", "w"}) {
        if (measureCharacter(font, letter) != space)
            return 0;
    }
    // Rounds to the nearest whole number: 7.4 gives 7 and 7.5 gives 8.
    return static_cast<uint16_t>(std::floor(space + 0.5f));
}

// While its characters are being measured, the font counts as not monospaced.
uint16_t fixedAdvanceOf(const ZKFont& font)
{
    if (!font.fixedAdvance) {
        // Set before measuring, because measureRange builds a graphicsFont, which asks for this
        // value again. Left unset, the calls would recurse without end.
        font.fixedAdvance = 0;
        font.fixedAdvance = measureFixedAdvance(&font);
    }
    return *font.fixedAdvance;
}

ZKFont* findFont(ZKNameRef name, uint32_t style, uint32_t size)
{
    const FontRecords& list = records();
    auto found = list.byKey.find({name, style, size});
    return found == list.byKey.end() ? nullptr : found->second;
}

bool createForPlatformFont(ZKNameRef name, uint32_t style, uint32_t size, const ZKMacFont& platform, ZKFont*& result)
{
    FontRecords& list = records();
    // A record that already holds this platform font is shared even if its key differs. It keeps
    // its own name, style and size, and the requested key is not added to the index.
    if (auto holder = list.byPlatform.find(&platform); holder != list.byPlatform.end()) {
        result = ZKFontRetain(holder->second);
        return true;
    }
    auto* font = new ZKFont;
    font->name.assign(name);
    font->style = style;
    font->size = size;
    font->platform = &platform;
    // Put in front to keep the list newest first, as indexPlatformFonts relies on.
    list.all.insert(list.all.begin(), font);
    list.byKey.try_emplace(keyOf(*font), font);
    list.byPlatform.emplace(&platform, font);
    result = font;
    return true;
}

// After the installed fonts change, each record finds its platform font again and keeps its key.
void resolveFontsAgain()
{
    // This leaves the platform pointers in the records stale, so the loop below replaces each of
    // them before the index is rebuilt. The stacks come last, when the records, advances and index
    // agree again.
    ZKMacFontListDelete();
    for (ZKFont* font : fonts()) {
        font->platform = &findPlatformFont(font->name, font->style, font->size);
        // The font found now may have other widths, so the advance is measured anew on the next
        // request.
        font->fixedAdvance.reset();
    }
    indexPlatformFonts();
    gZKOpenStacks.recomputeFontsAll();
}

// The iterator is good only until the list next changes; loading and unloading both insert or
// erase.
std::vector<LoadedFontFile>::iterator findLoadedFile(ZKStringRef path)
{
    return std::ranges::find_if(loadedFiles(), [&](const LoadedFontFile& file) {
        return ZKStringIsEqualTo(file.path, path, kZKStringOptionCompareExact);
    });
}

} // namespace

void ZKFontInitialize()
{
    // Forgets the records without deleting them.
    records() = {};
    loadedFiles().clear();
}

// The platform fonts go before the font system does. A record that is still held measures 0 from now on.
void ZKFontFinalize()
{
    for (ZKFont* font : fonts())
        font->platform = nullptr;
    // The index is keyed by the addresses of platform fonts that the next call discards.
    records().byPlatform.clear();
    ZKMacFontListDelete();
}

// On success the caller owns one reference, whether the record is new or shared, and gives it back
// with ZKFontRelease.
bool ZKFontCreate(ZKNameRef name, uint32_t style, uint32_t size, ZKFont*& font)
{
    if (ZKFont* existing = findFont(name, style, size)) {
        font = ZKFontRetain(existing);
        return true;
    }
    return createForPlatformFont(name, style, size, findPlatformFont(name, style, size), font);
}

namespace {

// Without a name, the font has the platform font's display name.
bool ZKFontCreateWithPlatformFont(ZKGPlatformFontRef platformFont, ZKNameRef name, ZKFont*& font)
{
    font = nullptr;
    if (!platformFont)
        return false;
    const ZKMacFont& platform = ZKMacFontListFindForPlatformFont(platformFont);
    ZKRef<ZKNameRef> fontName = ZKRef<ZKNameRef>::retain(name);
    if (!fontName)
        fontName = ZKNameFromString(ZKStringFromUTF8(ZKGPlatformFontGetDisplayName(platformFont)));
    // The size comes from the platform font and the style is 0, whatever the platform font looks
    // like.
    return createForPlatformFont(fontName, 0, platform.size(), platform, font);
}

} // namespace

bool ZKFontCreateThemeFont(ZKThemeControlType type, uint32_t, uint32_t state, ZKFont*& font)
{
    font = nullptr;
    ZKThemeFont theme = ZKMacGetThemeFont(type, state);
    const ZKMacFont& platform = ZKMacFontListFind(theme.name, theme.size, kZKTextStylePlain);
    // When the search yields no font handle, `font` stays null and the result is false.
    return platform.font() && ZKFontCreateWithPlatformFont(platform.font(), theme.name, font);
}

ZKFont* ZKFontRetain(ZKFont* font)
{
    if (font)
        ++font->references;
    return font;
}

void ZKFontRelease(ZKFont* font)
{
    if (!font || --font->references != 0)
        return;
    FontRecords& list = records();
    // The record leaves the list before the index is rebuilt, or the rebuild would enter it again
    // just before it is deleted.
    std::erase(list.all, font);
    list.byKey.erase(keyOf(*font));
    // Only the indexed holder calls for a rebuild, which lets an older record with the same
    // platform font take its place.
    if (auto holder = list.byPlatform.find(font->platform); holder != list.byPlatform.end() && holder->second == font)
        indexPlatformFonts();
    delete font;
}

// Name, style and size come from the record itself and outlast the platform font; the metrics
// below need the platform font and are 0 without it. The name is returned without an added
// reference.
ZKNameRef ZKFontGetName(const ZKFont* font)
{
    return font ? font->name.get() : nullptr;
}

uint32_t ZKFontGetStyle(const ZKFont* font)
{
    return font ? font->style : 0;
}

uint32_t ZKFontGetSize(const ZKFont* font)
{
    return font ? font->size : 0;
}

ZKGPlatformFontRef ZKFontGetPlatformFont(const ZKFont* font)
{
    return hasPlatformFont(font) ? font->platform->font() : nullptr;
}

bool ZKFontIsPrinterFont(const ZKFont* font)
{
    return hasPlatformFont(font) && (font->style & kZKFontStylePrinterMetrics) != 0;
}

float ZKFontGetAscent(const ZKFont* font)
{
    return hasPlatformFont(font) ? font->platform->metrics().ascent : 0;
}

float ZKFontGetDescent(const ZKFont* font)
{
    return hasPlatformFont(font) ? font->platform->metrics().descent : 0;
}

float ZKFontGetLeading(const ZKFont* font)
{
    return hasPlatformFont(font) ? font->platform->metrics().leading : 0;
}

float ZKFontGetXHeight(const ZKFont* font)
{
    return hasPlatformFont(font) ? font->platform->metrics().xHeight : 0;
}

uint16_t ZKFontGetFixedAdvance(const ZKFont* font)
{
    return hasPlatformFont(font) ? fixedAdvanceOf(*font) : 0;
}

int32_t ZKFontMeasureText(const ZKFont* font, ZKStringRef text, const ZKGAffineTransform& transform)
{
    // Rounds down, so parts measured one by one can add up to less than the whole: two of 10.6
    // give 10 each, but 21 together.
    return static_cast<int32_t>(std::floor(ZKFontMeasureTextFloat(font, text, transform)));
}

float ZKFontMeasureTextFloat(const ZKFont* font, ZKStringRef text, const ZKGAffineTransform& transform)
{
    return measureRange(font, text, {0, text ? ZKStringGetLength(text) : 0}, transform);
}

int32_t ZKFontMeasureTextRange(const ZKFont* font, ZKStringRef text, ZKRange range, const ZKGAffineTransform& transform)
{
    return static_cast<int32_t>(std::floor(measureRange(font, text, range, transform)));
}

float ZKFontMeasureTextRangeFloat(const ZKFont* font, ZKStringRef text, ZKRange range,
                                  const ZKGAffineTransform& transform)
{
    return measureRange(font, text, range, transform);
}

namespace {

bool ZKFontMeasureTextRangeImageBounds(const ZKFont* font, ZKStringRef text, ZKRange range,
                                       const ZKGAffineTransform& transform, ZKGRectangle& bounds)
{
    bounds = {};
    if (!hasPlatformFont(font))
        return false;
    ZKGFont graphics = graphicsFont(*font);
    bool ok = true;
    bool first = true;
    ZKFontForEachRun(font, text, range, ZKRunOrder::LeftToRight, [&](std::u16string_view run) {
        ZKGRectangle runBounds;
        if (!ZKGContextMeasurePlatformTextImageBounds(nullptr, run.data(),
                                                      static_cast<uint32_t>(run.size() * sizeof(char16_t)), graphics,
                                                      transform, runBounds)) {
            // The other runs are still visited after a failure, so `bounds` may cover part of the
            // text when the result is false.
            ok = false;
            return;
        }
        runBounds.x += bounds.width;
        // The first run's bounds are taken as they are, which keeps the zero rectangle set above
        // out of the union.
        bounds = first ? runBounds : ZKGRectangleUnion(bounds, runBounds);
        first = false;
    });
    return ok;
}

} // namespace

bool ZKFontMeasureTextImageBounds(const ZKFont* font, ZKStringRef text, const ZKGAffineTransform& transform,
                                  ZKGRectangle& bounds)
{
    return ZKFontMeasureTextRangeImageBounds(font, text, {0, text ? ZKStringGetLength(text) : 0}, transform, bounds);
}

void ZKFontDrawText(ZKGContextRef context, ZKStringRef text, ZKRange range, const ZKFont* font, ZKFontDrawing drawing,
                    float x, float y)
{
    if (!hasPlatformFont(font))
        return;
    ZKGFont graphics = graphicsFont(*font);
    const bool rightToLeft = drawing.rightToLeft;
    // Without runs, the whole range goes out in one call with no direction marks added; the
    // direction is passed as a flag alone.
    if (!drawing.inRuns) {
        std::u16string buffer;
        std::u16string_view units = clampRange(textUnits(text, buffer), range);
        ZKGContextDrawPlatformText(context, units.data(), static_cast<uint32_t>(units.size() * sizeof(char16_t)),
                                   graphics, {x, y}, rightToLeft);
        return;
    }
    const ZKRunOrder order = rightToLeft ? ZKRunOrder::RightToLeft : ZKRunOrder::LeftToRight;
    ZKFontForEachRun(font, text, range, order, [&](std::u16string_view run) {
        uint32_t bytes = static_cast<uint32_t>(run.size() * sizeof(char16_t));
        ZKGContextDrawPlatformText(context, run.data(), bytes, graphics, {x, y}, rightToLeft);
        // Advances x only after drawing, by the width measured in the same context under its
        // device transform. In both directions the next run starts at the new x, since
        // right-to-left runs arrive from the end of the text.
        x += measureRun(graphics, run, ZKGContextGetDeviceTransform(context), context);
    });
}

void ZKFontForEachRun(const ZKFont* font, ZKStringRef text, ZKRange range, ZKRunOrder order,
                      const std::function<void(std::u16string_view run)>& visit)
{
    const bool rightToLeft = order == ZKRunOrder::RightToLeft;
    // No platform font means no runs, so callers measure 0 and draw nothing rather than fail.
    if (!hasPlatformFont(font) || range.length == 0)
        return;
    std::u16string buffer;
    forEachRun(clampRange(textUnits(text, buffer), range), rightToLeft, visit);
}

bool ZKFontLoadFile(ZKStringRef path, ZKFontFileScope scope)
{
    const bool globally = scope == ZKFontFileScope::Global;
    auto loaded = findLoadedFile(path);
    if (loaded != loadedFiles().end()) {
        // Loading again in the same scope changes nothing. For another scope the file is unloaded
        // first, as a path has one entry; if that fails, the old entry stays. `loaded` is no
        // longer valid after the unload.
        if (loaded->globally == globally)
            return true;
        if (!ZKFontUnloadFile(path))
            return false;
    }
    if (!ZKMacRegisterFontFile(path, globally))
        return false;
    loadedFiles().insert(loadedFiles().begin(), {ZKRef<ZKStringRef>::retain(path), globally});
    // Runs after registration, so that the new search can find the file's fonts.
    resolveFontsAgain();
    return true;
}

bool ZKFontUnloadFile(ZKStringRef path)
{
    auto loaded = findLoadedFile(path);
    // A file that is not loaded counts as unloaded, so repeated calls succeed.
    if (loaded == loadedFiles().end())
        return true;
    // The entry is erased only after this succeeds: it supplies the path and scope here, and a
    // failure must leave the file listed as loaded.
    if (!ZKMacUnregisterFontFile(loaded->path, loaded->globally))
        return false;
    loadedFiles().erase(loaded);
    resolveFontsAgain();
    return true;
}

// The paths run from the most recently loaded to the oldest, in a list separate from the engine's
// own.
std::vector<ZKRef<ZKStringRef>> ZKFontListLoadedFiles()
{
    std::vector<ZKRef<ZKStringRef>> paths;
    for (const LoadedFontFile& file : loadedFiles())
        paths.push_back(file.path);
    return paths;
}
