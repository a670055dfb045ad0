// The installed fonts: finding a typeface by name and traits, listing them, and the files registered beside them.
#include "graphics/pango/pango_font_system.h"

#include <fontconfig/fcfreetype.h>
#include <pango/pangofc-fontmap.h>
#include <pango/pangoft2.h>

namespace {

using Pattern = std::unique_ptr<FcPattern, ZKGDestroyWith<FcPatternDestroy>>;

// The list of files outlives the system: a change of files discards only the system, and the next
// one is built from the list. Only finalize() clears both.
struct FontSystemState {
    // A path registered twice is listed twice.
    std::vector<std::string> registeredFiles;
    std::unique_ptr<ZKGFontSystem> system;
};

// The layout library has threads of its own, and must not be called while the process exits.
[[clang::no_destroy]] FontSystemState gState;

const FcChar8* toFontconfig(const char* text)
{
    return reinterpret_cast<const FcChar8*>(text);
}

// Folds only ASCII letters; other characters must match byte for byte. The views need not end in a
// null, so the sizes are compared first and bound the comparison.
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && g_ascii_strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// A property can hold several values, such as a name in several languages. The search ends at a
// match or at the empty string that stands for the end of the values, so an empty name never
// matches.
bool hasName(const FcPattern* pattern, const char* property, std::string_view name)
{
    for (int i = 0;; ++i) {
        const std::string_view candidate = ZKGFontPatternGetString(pattern, property, i);
        if (candidate.empty() || equalsIgnoringCase(candidate, name))
            return !candidate.empty();
    }
}

// Either way the caller receives a reference that it must release. Without extra files this is the
// process's current configuration; with them it is a separate one, so that the added fonts do not
// show up in the shared one.
FcConfig* loadConfig(const std::vector<std::string>& extraFiles)
{
    if (extraFiles.empty())
        return FcConfigReference(nullptr);
    FcConfig* config = FcInitLoadConfigAndFonts();
    for (const std::string& file : extraFiles)
        FcConfigAppFontAddFile(config, toFontconfig(file.c_str()));
    return config;
}

// Fonts of fixed sizes have no outlines to draw.
void preferOutlines(FcPattern* pattern, gpointer)
{
    // These are preferences in the matching and not conditions, so a font without outlines can
    // still be chosen. ZKGPangoFace::open() checks for that case.
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
}

} // namespace

void ZKGLayoutObjectDeleter::operator()(void* object) const
{
    g_object_unref(object);
}

// The view points into the pattern and is valid only as long as the pattern is.
std::string_view ZKGFontPatternGetString(const FcPattern* pattern, const char* property, int index)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, property, index, &value) != FcResultMatch)
        return {};
    return reinterpret_cast<const char*>(value);
}

// Uses the first family and the first style. "DejaVu Sans" with "Bold" gives "DejaVu Sans Bold",
// while with "Book" it stays "DejaVu Sans". The whole style must equal a plain one, so "Book
// Oblique" is kept.
std::string ZKGFontPatternGetDisplayName(const FcPattern* pattern)
{
    std::string name(ZKGFontPatternGetString(pattern, FC_FAMILY));
    const std::string_view style = ZKGFontPatternGetString(pattern, FC_STYLE);
    // The empty entry stands for a pattern without a style, which would otherwise leave a trailing
    // space.
    for (std::string_view plain : {"", "Regular", "Book", "Roman", "Normal"}) {
        if (style == plain)
            return name;
    }
    return name.append(" ").append(style);
}

// Registering or unregistering a file and finalizing destroy the system, so the reference must not
// be kept across them. The constructor must not call this function, because the pointer is set
// only once construction is complete.
ZKGFontSystem& ZKGFontSystem::get()
{
    if (!gState.system)
        gState.system = std::make_unique<ZKGFontSystem>(gState.registeredFiles);
    return *gState.system;
}

ZKGFontSystem::ZKGFontSystem(const std::vector<std::string>& extraFiles)
    : m_config(loadConfig(extraFiles)), m_map(pango_ft2_font_map_new())
{
    // The map takes its own reference to the configuration. It is set before any font is loaded,
    // so that every lookup sees the extra files.
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map()), m_config.get());
    pango_fc_font_map_set_default_substitute(PANGO_FC_FONT_MAP(map()), preferOutlines, nullptr, nullptr);
    FT_Library library = nullptr;
    // If this fails the library stays null: text can still be laid out, but opening a face for its
    // outlines fails. Each face shares the library, which closes only after the last of them is
    // gone.
    if (FT_Init_FreeType(&library) == FT_Err_Ok)
        m_outlineLibrary.reset(library, FT_Done_FreeType);
}

// The list is made once and kept, and the patterns belong to it. A failed listing gives an empty
// span and is tried again on the next call.
std::span<FcPattern* const> ZKGFontSystem::installedFonts()
{
    if (!m_installed) {
        const Pattern outlines(FcPatternBuild(nullptr, FC_OUTLINE, FcTypeBool, FcTrue, nullptr));
        // Listed patterns carry only the properties named here. describe() matches on the names
        // and builds a description from the rest, so a property it needs must be in this list.
        const std::unique_ptr<FcObjectSet, ZKGDestroyWith<FcObjectSetDestroy>> properties(FcObjectSetBuild(
            FC_FAMILY, FC_STYLE, FC_FULLNAME, FC_POSTSCRIPT_NAME, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr));
        m_installed.reset(FcFontList(m_config.get(), outlines.get(), properties.get()));
    }
    if (!m_installed)
        return {};
    return {m_installed->fonts, static_cast<size_t>(m_installed->nfont)};
}

std::shared_ptr<ZKGPangoFace> ZKGFontSystem::faceFor(PangoFont* font)
{
    // The address is a reliable key because the face holds a reference to its font: no other font
    // can get that address while the entry exists. One font thus keeps one face and one serial.
    std::shared_ptr<ZKGPangoFace>& face = m_faces[font];
    if (!face)
        face = std::make_shared<ZKGPangoFace>(font, m_outlineLibrary);
    return face;
}

// A name that is no single font's is left to Fontconfig as a family, which knows the usual substitutes.
PangoFontDescription* ZKGFontSystem::describe(std::string_view name)
{
    const std::span<FcPattern* const> fonts = installedFonts();
    auto isFamily = [name](const FcPattern* font) {
        return equalsIgnoringCase(ZKGFontPatternGetString(font, FC_FAMILY), name);
    };
    auto isNamed = [name](const FcPattern* font) {
        return equalsIgnoringCase(ZKGFontPatternGetDisplayName(font), name) || hasName(font, FC_FULLNAME, name) ||
               hasName(font, FC_POSTSCRIPT_NAME, name);
    };
    // Families go first: only a name that is no family is looked up as a single font. "DejaVu Sans
    // Bold" is then found by its display name, and its pattern brings the bold weight along.
    if (std::none_of(fonts.begin(), fonts.end(), isFamily)) {
        if (const auto found = std::find_if(fonts.begin(), fonts.end(), isNamed); found != fonts.end())
            return pango_fc_font_description_from_pattern(*found, false);
    }

    // Pango needs valid UTF-8, so invalid bytes are replaced. The default is duplicated so that
    // both branches can be freed in the same way.
    const std::unique_ptr<char, ZKGDestroyWith<g_free>> family(
        name.empty() ? g_strdup("sans-serif") : g_utf8_make_valid(name.data(), static_cast<gssize>(name.size())));
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, family.get());
    return description;
}

std::shared_ptr<ZKGTypeface> ZKGFontSystem::findTypeface(std::string_view name, ZKGFontTraits traits)
{
    // The key is the name as given, so spellings that differ in case have separate entries. A null
    // entry does not count as an answer, and the search runs again next time. The reference stays
    // valid while other entries are added, as std::map does not move its elements.
    std::shared_ptr<ZKGTypeface>& typeface = m_typefaces[{std::string(name), traits.bold, traits.italic}];
    if (typeface || installedFonts().empty())
        return typeface;

    PangoFontDescription* description = describe(name);
    // Traits only add to what the name implies: a light font is raised to bold, but a black one
    // keeps its heavier weight, and an oblique one stays oblique.
    if (traits.bold && pango_font_description_get_weight(description) < PANGO_WEIGHT_BOLD)
        pango_font_description_set_weight(description, PANGO_WEIGHT_BOLD);
    if (traits.italic && pango_font_description_get_style(description) == PANGO_STYLE_NORMAL)
        pango_font_description_set_style(description, PANGO_STYLE_ITALIC);
    return typeface = typefaceFor(description);
}

std::shared_ptr<ZKGTypeface> ZKGFontSystem::typefaceFor(PangoFontDescription* description)
{
    // Metrics and advances are divided by this size to get ems, so a font loaded at another size
    // would measure wrongly.
    pango_font_description_set_absolute_size(description, kZKGLayoutUnitsPerEm);
    const ZKGLayoutObject<PangoContext> context(pango_font_map_create_context(map()));
    const ZKGLayoutObject<PangoFont> font(pango_context_load_font(context.get(), description));
    // On success the typeface frees the description; on failure it is freed here.
    if (font)
        return std::make_shared<ZKGPangoTypeface>(description, faceFor(font.get()));
    pango_font_description_free(description);
    return nullptr;
}

std::shared_ptr<ZKGTypeface> ZKGPangoTextLibrary::findTypeface(std::string_view name, ZKGFontTraits traits)
{
    return ZKGFontSystem::get().findTypeface(name, traits);
}

// Every face is made here, so a face is always this library's own.
std::shared_ptr<ZKGTypeface> ZKGPangoTextLibrary::typefaceForFace(const std::shared_ptr<ZKGFace>& face)
{
    auto pangoFace = std::static_pointer_cast<ZKGPangoFace>(face);
    // Makes a new typeface with a new serial on each call. std::move only casts here, and the
    // pointer is emptied inside make_shared, so layoutFont() can be read in the same argument
    // list.
    return std::make_shared<ZKGPangoTypeface>(pango_font_describe_with_absolute_size(pangoFace->layoutFont()),
                                              std::move(pangoFace));
}

void ZKGPangoTextLibrary::finalize()
{
    // Forgets the registered files as well. Typefaces and faces that are still held elsewhere stay
    // alive through their shared pointers.
    gState = {};
}

std::vector<std::string> ZKGPangoTextLibrary::listNames()
{
    std::vector<std::string> names;
    for (const FcPattern* font : ZKGFontSystem::get().installedFonts())
        names.push_back(ZKGFontPatternGetDisplayName(font));
    // Sorting comes first because std::unique removes only neighbouring duplicates, which arise
    // when fonts share a family and style.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

bool ZKGPangoTextLibrary::registerFile(const std::string& path)
{
    int count = 0;
    // The query only tests that the file's first face can be read; its pattern is discarded.
    if (!Pattern(FcFreeTypeQuery(toFontconfig(path.c_str()), 0, nullptr, &count)))
        return false;
    gState.registeredFiles.push_back(path);
    // The next use builds a system that includes the file. The typefaces cached so far go with the
    // old one.
    gState.system.reset();
    return true;
}

bool ZKGPangoTextLibrary::unregisterFile(const std::string& path)
{
    // Removes every entry of the path, however often it was registered. Paths are compared as
    // text, so the spelling must be the same. An unknown path leaves the running system alone.
    if (std::erase(gState.registeredFiles, path) == 0)
        return false;
    gState.system.reset();
    return true;
}

// The library lives as long as the process: fonts that are still held use it after the font system has shut down.
extern "C" __attribute__((visibility("default"))) ZKGTextLibrary* ZKGTextLibraryCreate()
{
    [[clang::no_destroy]] static ZKGPangoTextLibrary library;
    return &library;
}
