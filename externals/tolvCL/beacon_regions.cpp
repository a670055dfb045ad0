// Monitoring and ranging beacon regions, and broadcasting the machine's beacon, with messages to the script.
#include "externals/tolvCL/beacon_regions.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>

namespace {

// Keeps two lists of beacon regions, monitored and ranged, and matches both against the beacons
// that the radio hears. The radio's callbacks drive the monitored list: a change in what is heard,
// or in the adapter's power, works out each region's state anew and posts what differs. A timer
// drives the ranged list and reports at a steady pace, changed or not. Both lists share one radio,
// so every change to either is followed by listenWhileWanted. The broadcast data is kept apart
// from the lists, ready to be advertised again when power returns.
constexpr const char* kNoRadio = "Bluetooth is not available.";

// Ranging reports the beacons in range once a second.
constexpr guint kRangingIntervalMilliseconds = 1000;

using Argument = VXMessageArgument;

} // namespace

BeaconRegions::BeaconRegions(GDBusConnection* connection, GMainContext* context)
    : m_radio(std::make_shared<BeaconRadio>(connection)), m_context(context)
{
    // Opened in the body, once all members are initialised, because the callbacks use the region
    // lists and the broadcast state.
    m_radio->open([this] { heard(); }, [this] { powerChanged(); });
}

BeaconRegions::~BeaconRegions()
{
    // Destroying detaches the timer from its context, and the unref gives up our own reference.
    // The callback holds a plain this, so the timer must not outlast the object.
    if (m_rangingTimer) {
        g_source_destroy(m_rangingTimer);
        g_source_unref(m_rangingTimer);
    }
}

void BeaconRegions::post(const char* message, std::vector<VXMessageArgument> arguments)
{
    // Without a target an event is dropped, not kept for later.
    if (m_me)
        VXPostMessage(m_me, message, std::move(arguments));
}

// Identifier, UUID, major and minor, an open number as 0, and the error where there is one.
void BeaconRegions::postRegion(const char* message, const BeaconRegion& region, const char* error)
{
    std::vector<VXMessageArgument> arguments = {Argument::text(region.identifier), Argument::text(region.uuid),
                                                Argument::real(region.major.value_or(0)),
                                                Argument::real(region.minor.value_or(0))};
    if (error)
        arguments.push_back(Argument::text(error));
    post(message, std::move(arguments));
}

RegionState BeaconRegions::stateOf(const BeaconRegion& region) const
{
    // Silence from an unpowered adapter says nothing about where the beacons are, so the answer is
    // Unknown, not Outside.
    if (!m_radio->powered())
        return RegionState::Unknown;
    const std::vector<RangedBeacon> beacons = m_radio->heard();
    const bool inside = std::any_of(beacons.begin(), beacons.end(),
                                    [&](const RangedBeacon& each) { return region.contains(each.beacon); });
    return inside ? RegionState::Inside : RegionState::Outside;
}

void BeaconRegions::listenWhileWanted()
{
    m_radio->listen(!m_monitored.empty() || !m_ranged.empty());
}

void BeaconRegions::startMonitoring(BeaconRegion region)
{
    if (!m_radio->present()) {
        postRegion("tolvCLBeaconRegionMonitoringFailed", region, kNoRadio);
        return;
    }
    forgetMonitored(region.identifier);
    // The new entry starts as Unknown even when it replaces a region that was Inside, so its first
    // known state posts a status but no crossing.
    m_monitored.push_back({region});
    listenWhileWanted();
    post("tolvCLBeaconRegionMonitoringStarted", {Argument::text(region.identifier)});
    // Beacons may be heard already for another region; this settles the state at once, after the
    // started message.
    heard();
}

void BeaconRegions::forgetMonitored(const std::string& identifier)
{
    std::erase_if(m_monitored, [&](const Monitored& each) { return each.region.identifier == identifier; });
    listenWhileWanted();
}

bool BeaconRegions::stopMonitoring(const std::string& identifier)
{
    for (auto each = m_monitored.begin(); each != m_monitored.end(); ++each) {
        fprintf(stderr, "region %s compared to %s\n", each->region.identifier.c_str(), identifier.c_str());
        if (each->region.identifier != identifier)
            continue;
        fprintf(stderr, "found region %s\n", identifier.c_str());
        m_monitored.erase(each);
        listenWhileWanted();
        return true;
    }
    return false;
}

std::string BeaconRegions::monitored() const
{
    std::string lines;
    for (const Monitored& each : m_monitored)
        lines += (lines.empty() ? "" : "\n") + each.region.line();
    return lines;
}

void BeaconRegions::startRanging(BeaconRegion region)
{
    if (!m_radio->present()) {
        postRegion("tolvCLRangingBeaconsFailedForRegion", region, kNoRadio);
        return;
    }
    // The comparison reads region.identifier, so it has to run before the region is moved into the
    // list.
    std::erase_if(m_ranged, [&](const BeaconRegion& each) { return each.identifier == region.identifier; });
    m_ranged.push_back(std::move(region));
    listenWhileWanted();
    // One timer serves all ranged regions; a further region joins its next tick.
    if (m_rangingTimer)
        return;
    m_rangingTimer = g_timeout_source_new(kRangingIntervalMilliseconds);
    g_source_set_callback(m_rangingTimer, onRangingTime, this, nullptr);
    g_source_attach(m_rangingTimer, m_context);
}

void BeaconRegions::stopRanging(const std::string& identifier)
{
    for (auto each = m_ranged.begin(); each != m_ranged.end(); ++each) {
        fprintf(stderr, "region %s compared to %s\n", each->identifier.c_str(), identifier.c_str());
        if (each->identifier != identifier)
            continue;
        fprintf(stderr, "found region %s\n", identifier.c_str());
        m_ranged.erase(each);
        listenWhileWanted();
        break;
    }
    // Cleared to null so that the next startRanging makes a new timer and the destructor does not
    // release this one twice.
    if (m_ranged.empty() && m_rangingTimer) {
        g_source_destroy(m_rangingTimer);
        g_source_unref(m_rangingTimer);
        m_rangingTimer = nullptr;
    }
}

std::string BeaconRegions::ranged() const
{
    std::string lines;
    for (const BeaconRegion& each : m_ranged)
        lines += (lines.empty() ? "" : "\n") + each.line();
    return lines;
}

// The pointer leads into the list itself and holds only until that list changes.
const BeaconRegion* BeaconRegions::find(BeaconRegionList list, const std::string& identifier) const
{
    if (list == BeaconRegionList::Monitored) {
        const auto found = std::find_if(m_monitored.begin(), m_monitored.end(),
                                        [&](const Monitored& each) { return each.region.identifier == identifier; });
        return found == m_monitored.end() ? nullptr : &found->region;
    }
    const auto found = std::find_if(m_ranged.begin(), m_ranged.end(),
                                    [&](const BeaconRegion& each) { return each.identifier == identifier; });
    return found == m_ranged.end() ? nullptr : &*found;
}

// The state is worked out afresh, not read from the monitored entry, so ranged regions, which
// store none, can answer too.
void BeaconRegions::requestState(BeaconRegionList list, const std::string& identifier)
{
    if (const BeaconRegion* found = find(list, identifier))
        post("tolvCLBeaconRegionStatus",
             {Argument::text(found->identifier), Argument::text(RegionStateWord(stateOf(*found)))});
}

gboolean BeaconRegions::onRangingTime(gpointer self)
{
    static_cast<BeaconRegions*>(self)->range();
    return G_SOURCE_CONTINUE;
}

// Each ranged region reports the beacons of its own that are heard, none as an empty list.
void BeaconRegions::range()
{
    // One snapshot serves the whole tick. A beacon that matches two regions is reported in both
    // messages.
    const std::vector<RangedBeacon> beacons = m_radio->heard();
    for (const BeaconRegion& region : m_ranged) {
        std::vector<RangedBeacon> inRegion;
        std::copy_if(beacons.begin(), beacons.end(), std::back_inserter(inRegion),
                     [&](const RangedBeacon& each) { return region.contains(each.beacon); });
        post("tolvCLDidRangeBeacons", {Argument::text(BeaconRangedLines(std::move(inRegion)))});
    }
}

// Entering and leaving are crossings from a known state; the first beacons heard only make the state known.
void BeaconRegions::heard()
{
    // Stored states survive a power cut: a region Inside before it, with its beacon missing when
    // power returns, posts an exit then.
    if (!m_radio->powered())
        return;
    for (Monitored& each : m_monitored) {
        const RegionState state = stateOf(each.region);
        if (state == each.state)
            continue;
        // Unknown to Inside posts only the status; Inside to Outside posts the exit, then the
        // status.
        const RegionState before = std::exchange(each.state, state);
        if (before != RegionState::Unknown)
            postRegion(state == RegionState::Inside ? "tolvCLBeaconRegionEntered" : "tolvCLBeaconRegionExited",
                       each.region);
        post("tolvCLBeaconRegionStatus",
             {Argument::text(each.region.identifier), Argument::text(RegionStateWord(state))});
    }
}

void BeaconRegions::powerChanged()
{
    if (m_broadcasting) {
        if (m_radio->powered())
            m_radio->advertise(m_beaconData);
        else
            m_radio->stopAdvertising();
    }
    heard();
}

void BeaconRegions::broadcast(const BeaconAdvertisement& beacon)
{
    m_beaconData = BeaconManufacturerData(beacon);
    if (!m_broadcasting) {
        // The peripheral role begins with the adapter's state, as it is now.
        m_broadcasting = true;
        // Needs the data and the flag set above, since powerChanged advertises only while
        // m_broadcasting holds. If the adapter is off, the data waits for the next power change.
        powerChanged();
        return;
    }
    if (m_radio->advertising())
        m_radio->stopAdvertising();
    if (m_radio->powered())
        m_radio->advertise(m_beaconData);
}
