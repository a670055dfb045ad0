// Fetching the map's tiles from the tile server, and keeping them in a cache folder of each server's own.
#include "externals/tolvMK/tile_source.h"

#include "externals/support/web/vx_fetch.h"
#include "externals/tolvMK/map_services.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

constexpr char kTileSetting[] = "TOLV_MK_TILE_URL";
constexpr char kSatelliteSetting[] = "TOLV_MK_SATELLITE_TILE_URL";
constexpr char kDefaultPattern[] = "https://tile.openstreetmap.org/{z}/{x}/{y}.png";
constexpr char kUserAgent[] = "Vexel map external";
constexpr long kTimeoutSeconds = 30;
// No tile is this large; a server that sends more is not sending a tile.
constexpr size_t kLargestTile = 4 * 1024 * 1024;
// At three bytes a pixel, a tile of 256 by 256 takes 192 KiB, so a full memory holds about 96 MiB
// of pictures.
constexpr size_t kTilesInMemory = 512;
constexpr auto kCacheLife = std::chrono::hours(24 * 7);
constexpr uint64_t kHashOffset = 1469598103934665603ULL;
constexpr uint64_t kHashPrime = 1099511628211ULL;

// Each tile server has a folder of its own, named by a hash of its pattern.
std::string cacheFolderFor(const std::string& pattern)
{
    // A relative XDG_CACHE_HOME is passed over in favour of HOME. With neither usable the folder
    // is empty, which fetch takes to mean that nothing is read from disk or kept there.
    const char* cache = getenv("XDG_CACHE_HOME");
    const char* home = getenv("HOME");
    std::string root;
    if (cache && *cache == '/')
        root = cache;
    else if (home && *home)
        root = std::string(home) + "/.cache";
    else
        return {};
    // The hash names folders that outlive the program, so changing its constants or its steps
    // leaves the tiles already kept unused. The cast to uint8_t stops bytes above 127 from being
    // sign-extended, and the product wraps at 64 bits.
    uint64_t hash = kHashOffset;
    for (const char c : pattern)
        hash = (hash ^ uint8_t(c)) * kHashPrime;
    char name[32];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    return root + "/vexel/tiles/" + name;
}

std::string cachePath(const std::string& folder, const MapTile& tile)
{
    // Tile 4, 2 at zoom 3 is kept as "3/4/2" under the folder. There is no extension, as the
    // decoder goes by the bytes.
    return folder + "/" + std::to_string(tile.zoom) + "/" + std::to_string(tile.x) + "/" + std::to_string(tile.y);
}

std::optional<std::string> download(const std::string& url)
{
    return VXFetch(
        {.url = url, .userAgent = kUserAgent, .timeoutSeconds = kTimeoutSeconds, .longestBody = kLargestTile});
}

std::optional<std::string> cached(const std::string& path)
{
    std::error_code error;
    // Age counts from when the file was written, not from when it was last shown. A tile past its
    // week is treated as absent, even if the download that follows fails.
    const auto written = std::filesystem::last_write_time(path, error);
    if (error || std::filesystem::file_time_type::clock::now() - written > kCacheLife)
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file.good() && !file.eof())
        return std::nullopt;
    return bytes;
}

// Written beside its place and moved there, so that no reader sees half a tile.
void keep(const std::string& path, const std::string& bytes)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (error)
        return;
    // The process id keeps two programs that share the cache from writing to the same partial
    // file. It lies in the folder of the final file, so the rename stays within one file system
    // and replaces an older tile in one step.
    const std::string partial = path + ".part" + std::to_string(getpid());
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), std::streamsize(bytes.size()));
        if (!file.good()) {
            std::filesystem::remove(partial, error);
            return;
        }
    }
    std::filesystem::rename(partial, path, error);
    if (error)
        std::filesystem::remove(partial, error);
}

// Runs on the tile thread and blocks for as long as the download takes. Kept bytes that no longer
// decode fall through to a download, whose result then overwrites them. Only bytes that decoded
// are kept, so an error page sent in place of a tile never reaches the cache.
MapPixbuf fetch(const std::string& url, const std::string& path)
{
    if (std::optional<std::string> bytes = path.empty() ? std::nullopt : cached(path)) {
        if (MapPixbuf picture = VXPixbufFromBytes(*bytes))
            return picture;
    }
    const std::optional<std::string> bytes = download(url);
    if (!bytes)
        return nullptr;
    MapPixbuf picture = VXPixbufFromBytes(*bytes);
    if (picture && !path.empty())
        keep(path, *bytes);
    return picture;
}

} // namespace

// An empty variable counts as unset. Satellite maps without a server of their own fall back to the
// street server, and from there to the default.
std::string TileSource::patternFor(bool satellite)
{
    const char* pictures = getenv(kSatelliteSetting);
    if (satellite && pictures && *pictures)
        return pictures;
    const char* streets = getenv(kTileSetting);
    return streets && *streets ? streets : kDefaultPattern;
}

// The cache folder is worked out from m_pattern, not from the parameter, which has been moved from
// by then. This relies on m_pattern being declared before m_cacheFolder.
TileSource::TileSource(std::string pattern, std::function<void()> arrived)
    : m_pattern(std::move(pattern)), m_cacheFolder(cacheFolderFor(m_pattern)), m_arrived(std::move(arrived)),
      m_self(std::make_shared<TileSource*>(this))
{}

TileSource::~TileSource() = default;

std::string TileSource::urlOf(const std::string& pattern, const MapTile& tile)
{
    std::string url = pattern;
    const std::pair<const char*, std::string> fields[] = {
        {"{z}", std::to_string(tile.zoom)}, {"{x}", std::to_string(tile.x)}, {"{y}", std::to_string(tile.y)}};
    for (const auto& [field, value] : fields) {
        // The search resumes after the inserted value, and every occurrence is replaced:
        // "/{z}/{x}/{y}.png" becomes "/3/4/2.png" for tile 4, 2 at zoom 3.
        for (size_t at = url.find(field); at != std::string::npos; at = url.find(field, at + value.size()))
            url.replace(at, strlen(field), value);
    }
    return url;
}

// The list owns the picture, so the pointer holds only until a later arrival pushes the tile out;
// a caller that keeps it longer needs a reference of its own.
GdkPixbuf* TileSource::tile(const MapTile& tile)
{
    const Key key{tile.zoom, tile.x, tile.y};
    const auto found = m_memory.find(key);
    if (found != m_memory.end()) {
        // Splicing moves the node without invalidating iterators, so the one stored in m_memory
        // stays right.
        m_recent.splice(m_recent.begin(), m_recent, found->second);
        return found->second->second.get();
    }
    if (!m_pending.contains(key) && !m_missing.contains(key))
        request(tile);
    return nullptr;
}

void TileSource::request(const MapTile& tile)
{
    VXPollLoop* loop = MapTileThread();
    // Nothing is marked as pending here, so loading() does not wait for a fetch that was never
    // posted.
    if (!loop)
        return;
    const Key key{tile.zoom, tile.x, tile.y};
    m_pending.insert(key);
    std::weak_ptr<TileSource*> self = m_self;
    // The URL and path are worked out now, on the calling thread, because the block must not touch
    // the source, which may be gone before it runs. Only the block posted back to the main thread
    // reaches it, through the weak pointer.
    loop->post([self, key, url = urlOf(m_pattern, tile),
                path = m_cacheFolder.empty() ? std::string() : cachePath(m_cacheFolder, tile)] {
        auto picture = std::make_shared<MapPixbuf>(fetch(url, path));
        VXPostBlockOnMainThread([self, key, picture] {
            if (const std::shared_ptr<TileSource*> source = self.lock())
                (*source)->arrive(key, std::move(*picture));
        });
    });
}

// Each posted request ends here, on the main thread, with a picture or null. The key leaves
// m_pending before m_arrived is called, so a listener that asks loading() sees the new state.
void TileSource::arrive(const Key& key, MapPixbuf picture)
{
    m_pending.erase(key);
    if (!picture) {
        m_missing.insert(key);
        m_failed = true;
    } else {
        m_recent.emplace_front(key, std::move(picture));
        m_memory[key] = m_recent.begin();
        if (m_recent.size() > kTilesInMemory) {
            // The map entry goes first, since its key is read from the list node that pop_back
            // destroys.
            m_memory.erase(m_recent.back().first);
            m_recent.pop_back();
        }
    }
    m_arrived();
}
