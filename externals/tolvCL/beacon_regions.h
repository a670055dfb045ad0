// The beacon regions that scripts monitor and range, and the beacon that the machine broadcasts, over the beacons'
// radio; what they find goes as messages to the object whose script started the location manager. Everything here
// runs on the external's bus thread.
#pragma once

#include "externals/support/vx_async.h"
#include "externals/tolvCL/beacon_radio.h"
#include "externals/tolvCL/regions.h"

#include <memory>
#include <string>
#include <vector>

// Which of the regions a state request looks among.
enum class BeaconRegionList { Monitored, Ranged };

class BeaconRegions {
public:
    BeaconRegions(GDBusConnection* connection, GMainContext* context);
    ~BeaconRegions();
    BeaconRegions(const BeaconRegions&) = delete;
    BeaconRegions& operator=(const BeaconRegions&) = delete;

    // The object that hears every event; none until the location manager is started.
    void setTarget(std::shared_ptr<VXSharedObject> me) { m_me = std::move(me); }
    // Whether there is an adapter to hear and broadcast beacons with.
    bool available() const { return m_radio->present(); }

    // A region of an identifier already monitored takes its place; so does a ranged one among the ranged.
    void startMonitoring(BeaconRegion region);
    // False when no monitored region has the identifier. Each region compared is logged, as the monitored regions
    // have always been walked.
    bool stopMonitoring(const std::string& identifier);
    // Stops monitoring the region of the identifier, if there is one, without a word: a circular one takes its place.
    void forgetMonitored(const std::string& identifier);
    // One line for each monitored region, in the order they were started.
    std::string monitored() const;

    void startRanging(BeaconRegion region);
    void stopRanging(const std::string& identifier);
    std::string ranged() const;
    // Posts the state of the first region of the identifier in the list; nothing when there is none.
    void requestState(BeaconRegionList list, const std::string& identifier);

    // Advertises the beacon in place of the one before, now or once the adapter is powered on.
    void broadcast(const BeaconAdvertisement& beacon);

private:
    struct Monitored {
        BeaconRegion region;
        RegionState state = RegionState::Unknown;
    };

    void post(const char* message, std::vector<VXMessageArgument> arguments);
    void postRegion(const char* message, const BeaconRegion& region, const char* error = nullptr);
    RegionState stateOf(const BeaconRegion& region) const;
    const BeaconRegion* find(BeaconRegionList list, const std::string& identifier) const;
    void heard();
    void powerChanged();
    void listenWhileWanted();
    void range();
    static gboolean onRangingTime(gpointer self);

    std::shared_ptr<BeaconRadio> m_radio;
    GMainContext* m_context;
    std::shared_ptr<VXSharedObject> m_me;
    std::vector<Monitored> m_monitored;
    std::vector<BeaconRegion> m_ranged;
    GSource* m_rangingTimer = nullptr;
    // What is broadcast, once a beacon is; the peripheral role is taken with the first.
    std::string m_beaconData;
    bool m_broadcasting = false;
};
