// Reading the road map file and finding routes on it.
#include "externals/tolvMK/road_map.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <queue>
#include <sstream>
#include <unordered_map>

namespace {

constexpr char kMagic[] = "roadmap";
constexpr int kVersion = 1;
// A road map larger than this is no road map of ours.
constexpr std::streamoff kLargestFile = 256 * 1024 * 1024;
// Keeps node positions well inside uint32_t, and below the largest value, which route uses to mean
// no node.
constexpr uint32_t kMostNodes = 50'000'000;
// Speeds are stored in metres a second, so lengths in metres divided by them give seconds: 36 km/h
// becomes 10.
constexpr double kMetersPerSecondPerKmh = 1000.0 / 3600.0;
constexpr double kFastestKmh = 1000;
constexpr double kMostLatitude = 90;
constexpr double kMostLongitude = 180;

struct TransportWord {
    const char* word;
    TransportType type;
};
constexpr TransportWord kTransportWords[] = {
    {"automobile", kTransportAutomobile}, {"walking", kTransportWalking}, {"any", kTransportAny}};

std::string lineError(const char* what, size_t line)
{
    return std::string(what) + " at line " + std::to_string(line);
}

std::optional<TransportType> transportOf(const std::string& word)
{
    for (const TransportWord& known : kTransportWords) {
        if (word == known.word)
            return known.type;
    }
    return std::nullopt;
}

// Takes the remainder of a line as one text with its inner spaces, after skipping the blanks in
// front. With nothing left it gives an empty text.
std::string restOf(std::istringstream& words)
{
    std::string rest;
    std::getline(words >> std::ws, rest);
    return rest;
}

// Reads the file a line at a time and gathers nodes and roads for RoadMap::parse to move out.
// Roads name nodes by the file's ids, which are turned into positions at once, so a node's line
// must come before the roads through it. The first failure writes the error, and parse stops
// there.
class Reader {
public:
    explicit Reader(std::string& error) : m_error(error) {}

    bool line(const std::string& text, size_t number)
    {
        std::istringstream words(text);
        std::string kind;
        words >> kind;
        // Blank lines and comments may stand even before the header. They still count in the line
        // numbers of errors.
        if (kind.empty() || kind[0] == '#')
            return true;
        if (!m_headed)
            return header(kind, words, number);
        if (kind == "node")
            return node(words, number);
        if (kind == "road")
            return road(words, number);
        if (kind == "notice")
            return notice(words, number);
        return fail("unknown line", number);
    }

    bool headed() const { return m_headed; }
    std::vector<Coordinate> nodes;
    std::vector<Road> roads;

private:
    bool fail(const char* what, size_t number)
    {
        m_error = lineError(what, number);
        return false;
    }

    bool header(const std::string& kind, std::istringstream& words, size_t number)
    {
        int version = 0;
        if (kind != kMagic || !(words >> version) || version != kVersion)
            return fail("not a road map of version 1", number);
        m_headed = true;
        return true;
    }

    bool node(std::istringstream& words, size_t number)
    {
        uint64_t id = 0;
        double latitude = 0;
        double longitude = 0;
        // The finite test is needed beside the limits, because a NaN compares false with both and
        // would slip past them.
        if (!(words >> id >> latitude >> longitude) || !std::isfinite(latitude) || !std::isfinite(longitude) ||
            std::fabs(latitude) > kMostLatitude || std::fabs(longitude) > kMostLongitude)
            return fail("bad node", number);
        // The id is given the position that push_back fills just below, so the two steps must stay
        // together. An id already in the index makes emplace report false, and the line is
        // refused.
        if (nodes.size() >= kMostNodes || !m_index.emplace(id, uint32_t(nodes.size())).second)
            return fail("node named twice, or too many nodes", number);
        nodes.push_back({latitude, longitude});
        return true;
    }

    // Reads transport, speed, node ids with commas and no spaces, then the name: "road walking 5
    // 1,2,3 Mill Lane" goes through three nodes and is named "Mill Lane".
    bool road(std::istringstream& words, size_t number)
    {
        std::string transport;
        double kmh = 0;
        std::string path;
        if (!(words >> transport >> kmh >> path) || !transportOf(transport) || !(kmh > 0) || kmh > kFastestKmh)
            return fail("bad road", number);
        // The name is whatever follows the node list, so it is read after the three words before
        // it. The nodes are filled in below, and the notice by a later line.
        Road made{restOf(words), *transportOf(transport), kmh * kMetersPerSecondPerKmh, {}, {}};
        std::istringstream through(path);
        std::string id;
        while (std::getline(through, id, ',')) {
            char* end = nullptr;
            const unsigned long long value = std::strtoull(id.c_str(), &end, 10);
            const auto found = m_index.find(value);
            // An empty id has to be tested for itself: strtoull reads it as 0 with nothing left
            // over, so "1,,2" could pass through a node 0. Leftover characters refuse an id such
            // as "12x".
            if (id.empty() || *end || found == m_index.end())
                return fail("road through an unknown node", number);
            made.nodes.push_back(found->second);
        }
        if (made.nodes.size() < 2)
            return fail("road of fewer than two nodes", number);
        roads.push_back(std::move(made));
        return true;
    }

    bool notice(std::istringstream& words, size_t number)
    {
        if (roads.empty())
            return fail("notice before any road", number);
        // A notice belongs to the road read last, and a second notice for the same road replaces
        // the first.
        roads.back().notice = restOf(words);
        return true;
    }

    std::string& m_error;
    bool m_headed = false;
    // From the ids in the file to positions in nodes. The ids may be sparse and large, as they are
    // not used beyond reading.
    std::unordered_map<uint64_t, uint32_t> m_index;
};

} // namespace

std::optional<RoadMap> RoadMap::read(const std::string& path, std::string& error)
{
    // Opened at the end, so that tellg gives the file's size before any memory is taken for it.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    const std::streamoff size = file.tellg();
    if (size < 0 || size > kLargestFile) {
        error = "too large: " + path;
        return std::nullopt;
    }
    std::string text(size_t(size), '\0');
    file.seekg(0);
    if (!file.read(text.data(), size)) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    return parse(text, error);
}

std::optional<RoadMap> RoadMap::parse(const std::string& text, std::string& error)
{
    Reader reader(error);
    std::istringstream lines(text);
    std::string line;
    for (size_t number = 1; std::getline(lines, line); ++number) {
        if (!reader.line(line, number))
            return std::nullopt;
    }
    // Reached without an error by a file that is empty or holds just blank lines and comments.
    if (!reader.headed()) {
        error = "not a road map of version 1";
        return std::nullopt;
    }
    RoadMap map;
    map.m_nodes = std::move(reader.nodes);
    // There must be a list of edges for each node before addRoad runs, since it indexes them by
    // node position.
    map.m_edges.resize(map.m_nodes.size());
    for (Road& road : reader.roads)
        map.addRoad(std::move(road));
    return map;
}

// Links each pair of neighbouring nodes in both directions, so roads can be travelled either way:
// three nodes make two stretches and four edges. The node positions must be valid, which Reader
// has checked.
void RoadMap::addRoad(Road road)
{
    // The position the road takes when it is pushed at the end; the edges refer to it by this
    // number.
    const auto index = uint32_t(m_roads.size());
    for (size_t i = 1; i < road.nodes.size(); ++i) {
        const uint32_t from = road.nodes[i - 1];
        const uint32_t to = road.nodes[i];
        const double length = CoordinateDistance(m_nodes[from], m_nodes[to]);
        m_edges[from].push_back({to, index, length});
        m_edges[to].push_back({from, index, length});
    }
    m_roads.push_back(std::move(road));
}

// Compares the place with every node. There is no limit on the distance, so a place far from the
// roads still gets a node, and of equally near nodes the first wins. With no nodes it returns 0,
// which is no valid position, so route tests for that first.
uint32_t RoadMap::nearest(Coordinate place) const
{
    uint32_t best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (uint32_t node = 0; node < m_nodes.size(); ++node) {
        const double distance = CoordinateDistance(place, m_nodes[node]);
        if (distance < bestDistance) {
            best = node;
            bestDistance = distance;
        }
    }
    return best;
}

// Dijkstra's search over travel times, from the start until the end is settled.
std::optional<Route> RoadMap::route(Coordinate from, Coordinate to) const
{
    if (m_nodes.empty())
        return std::nullopt;
    const uint32_t start = nearest(from);
    const uint32_t end = nearest(to);
    // Two places that share a nearest node have no road between them to describe, so this counts
    // as no route.
    if (start == end)
        return std::nullopt;
    constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
    std::vector<double> time(m_nodes.size(), std::numeric_limits<double>::infinity());
    std::vector<uint32_t> previous(m_nodes.size(), kNone);
    // For each node, the road by which its best time was reached; it is set together with previous
    // and read with it on the way back.
    std::vector<uint32_t> byRoad(m_nodes.size(), kNone);
    using Entry = std::pair<double, uint32_t>;
    // The ordering by greater puts the smallest time on top, where a priority queue would
    // otherwise put the largest.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    time[start] = 0;
    open.push({0, start});
    while (!open.empty()) {
        // Copied out of the queue, as pop destroys the entry.
        const auto [reached, node] = open.top();
        open.pop();
        // Speeds are positive, so times do not shrink along a path, and the end's time is final
        // when it comes off the queue.
        if (node == end)
            break;
        // A node is pushed again when a faster way is found, and its older entries stay in the
        // queue. If it was pushed at 90 and then at 60 seconds, the entry of 90 is skipped here.
        if (reached > time[node])
            continue;
        for (const Edge& edge : m_edges[node]) {
            // Seconds so far plus the stretch: 500 metres at 10 metres a second add 50.
            const double arrival = reached + edge.length / m_roads[edge.road].speed;
            if (arrival < time[edge.to]) {
                time[edge.to] = arrival;
                previous[edge.to] = node;
                byRoad[edge.to] = edge.road;
                open.push({arrival, edge.to});
            }
        }
    }
    // Nothing led to the end, so its roads are not joined to those of the start.
    if (previous[end] == kNone)
        return std::nullopt;
    std::vector<uint32_t> nodes{end};
    std::vector<uint32_t> roads;
    // Walks back from the end, collecting one road fewer than nodes. Both lists are turned round
    // below, so that road i leads from node i to node i + 1.
    for (uint32_t node = end; node != start; node = previous[node]) {
        roads.push_back(byRoad[node]);
        nodes.push_back(previous[node]);
    }
    return describe({nodes.rbegin(), nodes.rend()}, {roads.rbegin(), roads.rend()});
}
