// Content types and applications through GIO, icons through the toolkit's icon theme.
#include "externals/tolvDoc/doc_types.h"

#include <algorithm>

namespace {

// Finds the content type of a path, and from that type its applications and icons. DocContentType
// supplies the string that DocApplications, DocIconSizes and DocIconPNG take. Both icon functions
// choose the icon through themedName, so a size listed by the one is accepted by the other while
// the theme stays the same. The constant is the entry in GTK's size list that stands for a
// scalable icon, not a pixel size.
constexpr int kScalable = -1;

// The theme of the display when there is one, else the default theme read from disk.
GtkIconTheme* iconTheme()
{
    // Made at most once and kept for later calls; callers borrow the pointer and must not release
    // it.
    static GtkIconTheme* alone = nullptr;
    if (gdk_screen_get_default())
        return gtk_icon_theme_get_default();
    if (!alone)
        alone = gtk_icon_theme_new();
    return alone;
}

// The first name of the type's icon that the theme has.
std::string themedName(const std::string& contentType, std::vector<int>& sizes)
{
    const DocObject<GIcon> icon(g_content_type_get_icon(contentType.c_str()));
    if (!icon || !G_IS_THEMED_ICON(icon.get()))
        return {};
    const gchar* const* names = g_themed_icon_get_names(G_THEMED_ICON(icon.get()));
    for (size_t i = 0; names && names[i]; ++i) {
        const VXGMemory<gint> owned(gtk_icon_theme_get_icon_sizes(iconTheme(), names[i]));
        const gint* found = owned.get();
        // Sizes of a name that was passed over must not mix with those of the name returned. A
        // list of 48, -1 and 16 comes out as 16 and 48, while a name with only -1 counts as not
        // found and the next is tried.
        sizes.clear();
        for (size_t j = 0; found && found[j]; ++j) {
            if (found[j] != kScalable)
                sizes.push_back(found[j]);
        }
        if (!sizes.empty()) {
            std::sort(sizes.begin(), sizes.end());
            return names[i];
        }
    }
    return {};
}

} // namespace

std::string DocContentType(const std::string& path)
{
    const DocObject<GFile> file(g_file_new_for_path(path.c_str()));
    const DocObject<GFileInfo> info(g_file_query_info(file.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                                      G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
    if (info && g_file_info_get_content_type(info.get()))
        return g_file_info_get_content_type(info.get());
    // A file that is not there is known by its name alone.
    const VXGText guessed(g_content_type_guess(path.c_str(), nullptr, 0, nullptr));
    return guessed ? guessed.get() : "";
}

std::vector<DocObject<GAppInfo>> DocApplications(const std::string& contentType)
{
    std::vector<DocObject<GAppInfo>> applications;
    GList* all = g_app_info_get_all_for_type(contentType.c_str());
    // Each DocObject takes over the reference that came with its list item, so afterwards only the
    // list's links are freed, not the applications.
    for (GList* item = all; item; item = item->next)
        applications.emplace_back(G_APP_INFO(item->data));
    g_list_free(all);
    return applications;
}

bool DocLaunch(GAppInfo* application, const std::string& path)
{
    const DocObject<GFile> file(g_file_new_for_path(path.c_str()));
    // A list of one on the stack is enough, as the launch only borrows the list and the file.
    GList files{file.get(), nullptr, nullptr};
    return g_app_info_launch(application, &files, nullptr, nullptr);
}

std::vector<int> DocIconSizes(const std::string& contentType)
{
    std::vector<int> sizes;
    themedName(contentType, sizes);
    return sizes;
}

std::string DocIconPNG(const std::string& contentType, int width, int height)
{
    std::vector<int> sizes;
    const std::string name = themedName(contentType, sizes);
    // The theme would otherwise load the nearest size it has. With 16 and 48 listed, 48 by 48
    // passes, while 32 by 32 and 48 by 16 give an empty result.
    if (name.empty() || width != height || std::find(sizes.begin(), sizes.end(), width) == sizes.end())
        return {};
    const DocObject<GdkPixbuf> picture(
        gtk_icon_theme_load_icon(iconTheme(), name.c_str(), width, GtkIconLookupFlags(0), nullptr));
    if (!picture)
        return {};
    return VXPixbufToPNG(picture.get());
}
