// The map's tiles: pictures of 256 pixels a side fetched from the tile server that the environment variable
// TOLV_MK_TILE_URL names, a URL with "{z}", "{x}" and "{y}" in place of the zoom, the column and the row; satellite
// and hybrid maps take theirs from TOLV_MK_SATELLITE_TILE_URL when it is set. Tiles are fetched on the external's
// tile thread, kept a week in the user's cache folder, and a few hundred of them in memory.
#pragma once

#include "externals/tolvMK/annotations.h"
#include "externals/tolvMK/projection.h"

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>

class TileSource {
public:
    // Tiles from the server of the pattern; arrived is called on the main thread each time a tile comes or fails.
    TileSource(std::string pattern, std::function<void()> arrived);
    ~TileSource();
    TileSource(const TileSource&) = delete;
    TileSource& operator=(const TileSource&) = delete;

    // The tile's picture, or null while it is not here; a tile not asked for yet is asked for.
    GdkPixbuf* tile(const MapTile& tile);
    // Whether tiles asked for are still on their way.
    bool loading() const { return !m_pending.empty(); }
    // Whether a tile failed since the last call.
    bool takeFailure() { return std::exchange(m_failed, false); }

    const std::string& pattern() const { return m_pattern; }
    // The pattern of the tile server of a kind of map: satellite pictures, or streets.
    static std::string patternFor(bool satellite);
    // The URL of a tile, from the pattern.
    static std::string urlOf(const std::string& pattern, const MapTile& tile);

private:
    using Key = std::tuple<int, int64_t, int64_t>;
    void request(const MapTile& tile);
    void arrive(const Key& key, MapPixbuf picture);

    std::string m_pattern;
    std::string m_cacheFolder;
    std::function<void()> m_arrived;
    // Most recently used first.
    std::list<std::pair<Key, MapPixbuf>> m_recent;
    std::map<Key, std::list<std::pair<Key, MapPixbuf>>::iterator> m_memory;
    std::set<Key> m_pending;
    // Tiles that failed are not asked for again while the map lives.
    std::set<Key> m_missing;
    bool m_failed = false;
    // The fetches in flight hold this weakly, and find it gone once the source is.
    std::shared_ptr<TileSource*> m_self;
};
