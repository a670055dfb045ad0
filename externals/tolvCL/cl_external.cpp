// The location external: the machine's location from the location service, the circular regions it enters and
// leaves, the places it visits, the beacons it hears and broadcasts over Bluetooth, places looked up by address and by
// coordinate, and the distance between two coordinates. Events go as messages to the object whose script started the
// location manager; lookups answer the object that asked.
#include "externals/support/location/geoclue.h"
#include "externals/support/vx_async.h"
#include "externals/support/vx_glue.h"
#include "externals/tolvCL/beacon_regions.h"
#include "externals/tolvCL/geocoder.h"
#include "externals/tolvCL/regions.h"
#include "externals/tolvCL/visit_monitor.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

namespace {

constexpr const char* kNotStarted = "location manager not started";
constexpr const char* kBadCoordinate = "coordinate must be lattitude,longitude in decimal form";
constexpr const char* kBadCentre = "center coordinate must be lattitude,longitude in decimal form";
constexpr const char* kBadTest = "test coordinate must be lattitude,longitude in decimal form";
constexpr const char* kBadBeaconUUID = "prosimity uuid invalid";
constexpr const char* kBadRangingUUID = "proximity uuid invalid";
constexpr const char* kServiceUnavailable = "The location service is not available.";
constexpr const char* kServiceDenied = "The location service denied access to the location.";

// A change of location counts as significant from this many metres on, as it always has.
constexpr unsigned kSignificantDistance = 500;
// Regions and visits follow the machine more closely: the service reports them every move of this many metres.
constexpr unsigned kFollowingDistance = 50;

enum Authorization : int32_t { kAuthorizationAlways = 1, kAuthorizationInUse = 2 };
constexpr VXEnumWord kAuthorizationWords[] = {{"always", kAuthorizationAlways}, {"in use", kAuthorizationInUse}};

// Everything the external starts, and everything its shutdown stops and clears, so that a new load starts afresh.
struct Location {
    VXDBusThread bus{G_BUS_TYPE_SYSTEM};
    // Lookups block while the geocoder answers, so they wait on a thread of their own.
    VXPollLoop lookups;
    // On the bus thread.
    std::unique_ptr<GeoClueClient> client;
    std::unique_ptr<BeaconRegions> beacons;
    std::unique_ptr<VisitMonitor> visits;
    bool significantChanges = false;
    bool followingRegions = false;
    // On the bus thread: the watch of the service's name, and whether the service went away while followed.
    guint serviceWatch = 0;
    bool serviceLost = false;
    // On the main thread: the last location that scripts heard of as a significant change.
    std::optional<Coordinate> lastSignificant;
    // The rest on the main thread.
    std::shared_ptr<VXSharedObject> me;
    bool started = false;
    // The authorisation status as scripts have always seen it; the service decides it at the first start.
    const char* authorization = "not determined";
    RegionMonitor regions;
};

std::unique_ptr<Location> gLocation;

using vx_values::stringOf;
using vx_values::textOf;

void post(const char* message, std::vector<VXMessageArgument> arguments)
{
    if (gLocation && gLocation->me)
        VXPostMessage(gLocation->me, message, std::move(arguments));
}

bool needsManager()
{
    return gLocation->started || VXExceptionRaise("%s", kNotStarted);
}

// Runs the work with the beacon regions on the bus thread, and returns when it has run. They are made when first
// wanted, and their events go to the manager's object once there is one.
template <typename Work>
void withBeacons(Work&& work)
{
    gLocation->bus.call([&, me = gLocation->me] {
        if (!gLocation->beacons)
            gLocation->beacons = std::make_unique<BeaconRegions>(gLocation->bus.connection(), gLocation->bus.context());
        gLocation->beacons->setTarget(me);
        work(*gLocation->beacons);
    });
}

bool tolvCLStartup()
{
    gLocation = std::make_unique<Location>();
    return gLocation->bus.start() && gLocation->lookups.start();
}

void tolvCLShutdown()
{
    gLocation->bus.call([] {
        if (gLocation->serviceWatch)
            g_bus_unwatch_name(gLocation->serviceWatch);
        gLocation->client.reset();
        gLocation->visits.reset();
        gLocation->beacons.reset();
    });
    gLocation->bus.stop();
    gLocation->lookups.stop();
    gLocation.reset();
}

// Handlers.

void reportRegionCrossing(const RegionCrossing& crossing)
{
    const CircularRegion& region = crossing.region;
    const std::vector<VXMessageArgument> described = {VXMessageArgument::text(region.identifier),
                                                      VXMessageArgument::text(CoordinateToString(region.centre)),
                                                      VXMessageArgument::real(region.radius)};
    // Entering and leaving are crossings from a known state; the first location only makes the state known.
    if (crossing.before != RegionState::Unknown)
        post(region.state == RegionState::Inside ? "tolvCLRegionEntered" : "tolvCLRegionExited", described);
    post("tolvCLRegionStatus",
         {VXMessageArgument::text(region.identifier), VXMessageArgument::text(RegionStateWord(region.state))});
}

// Regions follow every location; scripts hear of the locations themselves while they monitor significant changes.
void locationMoved(Coordinate location, bool significantChanges)
{
    if (!gLocation)
        return;
    const std::optional<Coordinate>& last = gLocation->lastSignificant;
    if (significantChanges && (!last || CoordinateDistance(*last, location) >= kSignificantDistance)) {
        gLocation->lastSignificant = location;
        post("tolvCLLocationChanged", {VXMessageArgument::text(CoordinateToString(location))});
    }
    for (const RegionCrossing& crossing : gLocation->regions.moved(location))
        reportRegionCrossing(crossing);
}

const char* authorizationOf(GeoClueStart outcome)
{
    switch (outcome) {
    case GeoClueStart::Started:
        return "authorized";
    case GeoClueStart::Denied:
        return "denied";
    case GeoClueStart::Unavailable:
        break;
    }
    return "restricted";
}

const char* failureOf(GeoClueStart outcome)
{
    return outcome == GeoClueStart::Denied ? kServiceDenied : kServiceUnavailable;
}

void reportAuthorization(GeoClueStart outcome)
{
    const char* authorization = authorizationOf(outcome);
    if (strcmp(authorization, gLocation->authorization) != 0)
        post("tolvCLAuthorizationChanged", {VXMessageArgument::text(authorization)});
    gLocation->authorization = authorization;
}

// What the locations of the service are wanted for. On the bus thread.
enum class Following { Nothing, SignificantChanges, Visits, Regions };

void locationMeasured(Coordinate location, double time)
{
    if (gLocation->significantChanges || gLocation->followingRegions)
        VXPostBlockOnMainThread(
            [location, significant = gLocation->significantChanges] { locationMoved(location, significant); });
    if (gLocation->visits)
        gLocation->visits->moved(location, time);
}

// On the bus thread: the service reports moves as closely as what follows them needs.
void followClosely()
{
    const bool closely = gLocation->followingRegions || gLocation->visits;
    gLocation->client->setDistanceThreshold(closely ? kFollowingDistance : kSignificantDistance);
}

bool followingAnything()
{
    return gLocation->significantChanges || gLocation->followingRegions || gLocation->visits;
}

GeoClueStart follow(Following what, std::shared_ptr<VXSharedObject> me);

// On the bus thread: a service that goes away while followed is a failure of the manager; once it is back, its
// locations are followed again with a client of its own.
void onServiceVanished(GDBusConnection*, const gchar*, gpointer)
{
    if (!gLocation->client)
        return;
    gLocation->client.reset();
    if (!followingAnything())
        return;
    gLocation->serviceLost = true;
    VXPostBlockOnMainThread([] {
        if (gLocation)
            post("tolvCLFailed", {VXMessageArgument::text(kServiceUnavailable)});
    });
}

void onServiceAppeared(GDBusConnection*, const gchar*, const gchar*, gpointer)
{
    if (std::exchange(gLocation->serviceLost, false) && followingAnything())
        follow(Following::Nothing, nullptr);
}

void watchService()
{
    if (gLocation->serviceWatch || !gLocation->bus.connection())
        return;
    gLocation->serviceWatch =
        g_bus_watch_name_on_connection(gLocation->bus.connection(), kGeoClueService, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                       onServiceAppeared, onServiceVanished, nullptr, nullptr);
}

// On the bus thread: the service's client, made when first wanted, follows the locations from now on.
GeoClueStart follow(Following what, std::shared_ptr<VXSharedObject> me)
{
    watchService();
    if (!gLocation->client) {
        auto client = std::make_unique<GeoClueClient>();
        if (client->create(gLocation->bus.connection(), kSignificantDistance, locationMeasured))
            gLocation->client = std::move(client);
    }
    if (!gLocation->client)
        return GeoClueStart::Unavailable;
    const GeoClueStart outcome = gLocation->client->start();
    if (outcome != GeoClueStart::Started)
        return outcome;
    if (what == Following::SignificantChanges)
        gLocation->significantChanges = true;
    else if (what == Following::Regions)
        gLocation->followingRegions = true;
    else if (what == Following::Visits && !gLocation->visits)
        gLocation->visits = std::make_unique<VisitMonitor>(gLocation->bus.context(), std::move(me));
    followClosely();
    return outcome;
}

// On the bus thread: the client is started once, for the service to ask its user for leave, and stopped again unless
// something follows the locations already.
GeoClueStart authorize()
{
    const GeoClueStart outcome = follow(Following::Nothing, nullptr);
    if (outcome == GeoClueStart::Started && !gLocation->significantChanges && !gLocation->followingRegions &&
        !gLocation->visits)
        gLocation->client->stop();
    return outcome;
}

// On the bus thread: the client stops once nothing wants the locations.
void unfollow(Following what)
{
    if (what == Following::SignificantChanges)
        gLocation->significantChanges = false;
    else if (what == Following::Regions)
        gLocation->followingRegions = false;
    else if (what == Following::Visits)
        gLocation->visits.reset();
    if (!gLocation->client)
        return;
    if (!gLocation->significantChanges && !gLocation->followingRegions && !gLocation->visits)
        gLocation->client->stop();
    else
        followClosely();
}

GeoClueStart startFollowing(Following what)
{
    GeoClueStart outcome = GeoClueStart::Unavailable;
    gLocation->bus.call([&, me = gLocation->me] { outcome = follow(what, me); });
    reportAuthorization(outcome);
    return outcome;
}

// A start that the service refuses is a failure of the manager.
void startFollowingOrFail(Following what)
{
    if (!needsManager())
        return;
    const GeoClueStart outcome = startFollowing(what);
    if (outcome != GeoClueStart::Started)
        post("tolvCLFailed", {VXMessageArgument::text(failureOf(outcome))});
}

void stopFollowing(Following what)
{
    if (needsManager())
        gLocation->bus.call([what] { unfollow(what); });
}

// The first caller hears every event. The service asks its user for leave as the manager starts, as the system
// always has, and the authorisation it answers comes as a message.
void tolvCLStartLocationManager(VXString /*pPurpose*/, VXEnum<kAuthorizationWords> /*pAuthorizationType*/)
{
    if (gLocation->started)
        return;
    gLocation->me = VXShareContextMe();
    gLocation->started = true;
    GeoClueStart outcome = GeoClueStart::Unavailable;
    gLocation->bus.call([&] { outcome = authorize(); });
    reportAuthorization(outcome);
}

void tolvCLStartMonitoringSignificantLocationChanges()
{
    startFollowingOrFail(Following::SignificantChanges);
}

// The next start reports the first location it hears, wherever the last one was.
void tolvCLStopMonitoringSignificantLocationChanges()
{
    stopFollowing(Following::SignificantChanges);
    gLocation->lastSignificant.reset();
}

// Visits are found here in the locations of the service.
void tolvCLStartMonitoringVisits()
{
    startFollowingOrFail(Following::Visits);
}

void tolvCLStopMonitoringVisits()
{
    stopFollowing(Following::Visits);
}

bool tolvCLSignificantLocationChangeMonitoringAvailable()
{
    bool available = false;
    gLocation->bus.call([&] { available = GeoClueClient::available(gLocation->bus.connection()); });
    return available;
}

void lookUp(std::string (*lookup)(const std::string&), std::string query, const char* answer)
{
    gLocation->lookups.post([target = VXShareContextMe(), lookup, query = std::move(query), answer] {
        VXPostMessage(target, answer, {VXMessageArgument::data(lookup(query))});
    });
}

void tolvCLGeocode(VXString pAddressString)
{
    lookUp(GeocoderSearch, textOf(pAddressString), "tolvCLGeocodeResult");
}

void tolvCLReverseGeocode(VXString pCoordinate)
{
    const std::string text = textOf(pCoordinate);
    if (!CoordinateFromString(text)) {
        VXExceptionRaise("%s", kBadCoordinate);
        return;
    }
    lookUp([](const std::string& coordinate) { return GeocoderReverse(*CoordinateFromString(coordinate)); }, text,
           "tolvCLReverseGeocodeResult");
}

double tolvCLDistanceBetween(VXString pCoordinateFrom, VXString pCoordinateTo)
{
    const std::optional<Coordinate> from = CoordinateFromString(textOf(pCoordinateFrom));
    const std::optional<Coordinate> to = CoordinateFromString(textOf(pCoordinateTo));
    if (!from || !to)
        return VXExceptionRaise("%s", kBadCoordinate);
    return CoordinateDistance(*from, *to);
}

// Circular regions, held against each location that the service reports.

bool tolvCLIsRegionMonitoringAvailable()
{
    return tolvCLSignificantLocationChangeMonitoringAvailable();
}

void tolvCLStartMonitoringRegion(VXString pIdentifier, VXString pLocation, double pRadius, double /*pDesiredAccuracy*/)
{
    if (!needsManager())
        return;
    const std::optional<Coordinate> centre = CoordinateFromString(textOf(pLocation));
    if (!centre) {
        VXExceptionRaise("%s", kBadCentre);
        return;
    }
    const CircularRegion region{textOf(pIdentifier), *centre, pRadius};
    const GeoClueStart outcome = startFollowing(Following::Regions);
    if (outcome != GeoClueStart::Started) {
        post("tolvCLRegionMonitoringFailed",
             {VXMessageArgument::text(region.identifier), VXMessageArgument::text(CoordinateToString(region.centre)),
              VXMessageArgument::real(region.radius), VXMessageArgument::text(failureOf(outcome))});
        return;
    }
    withBeacons([&](BeaconRegions& beacons) { beacons.forgetMonitored(region.identifier); });
    gLocation->regions.start(region);
    post("tolvCLRegionMonitoringStarted", {VXMessageArgument::text(region.identifier)});
    // Where the last location already places the region, its state is known at once; else the next location tells.
    const CircularRegion* started = gLocation->regions.find(region.identifier);
    if (started && started->state != RegionState::Unknown)
        post("tolvCLRegionStatus",
             {VXMessageArgument::text(started->identifier), VXMessageArgument::text(RegionStateWord(started->state))});
}

// The service stops once no region wants its locations, unless something else does.
void stopRegion(const std::string& identifier)
{
    gLocation->regions.stop(identifier);
    if (gLocation->regions.regions().empty())
        gLocation->bus.call([] { unfollow(Following::Regions); });
}

// Regions are computed here, so any circle on the earth can be monitored.
double tolvCLMaximumRegionMonitoringDistance()
{
    return needsManager() ? CoordinateLongestDistance() : 0;
}

VXString tolvCLMonitoredRegions()
{
    return stringOf(needsManager() ? gLocation->regions.list() : std::string());
}

// Regions of either kind are stopped by their identifier, which only one of them can have.
void tolvCLStopMonitoringRegion(VXString pIdentifier)
{
    if (!needsManager())
        return;
    const std::string identifier = textOf(pIdentifier);
    for (const CircularRegion& region : gLocation->regions.regions()) {
        fprintf(stderr, "region %s compared to %s\n", region.identifier.c_str(), identifier.c_str());
        if (region.identifier == identifier) {
            fprintf(stderr, "found region %s\n", identifier.c_str());
            stopRegion(identifier);
            return;
        }
    }
    withBeacons([&](BeaconRegions& beacons) { beacons.stopMonitoring(identifier); });
}

bool tolvCLCoordinateWithin(VXString pTestCoordinate, VXString pCenterCoordinate, double pRadius)
{
    const std::optional<Coordinate> centre = CoordinateFromString(textOf(pCenterCoordinate));
    if (!centre)
        return VXExceptionRaise("%s", kBadCentre);
    const std::optional<Coordinate> test = CoordinateFromString(textOf(pTestCoordinate));
    if (!test)
        return VXExceptionRaise("%s", kBadTest);
    return CoordinateWithin(*test, *centre, pRadius);
}

// The monitored region of the identifier answers, whichever kind it is; only one of them can have it.
void tolvCLRequestRegionStatus(VXString pRegionIdentifier)
{
    if (!needsManager())
        return;
    const std::string identifier = textOf(pRegionIdentifier);
    if (const CircularRegion* region = gLocation->regions.find(identifier)) {
        post("tolvCLRegionStatus",
             {VXMessageArgument::text(region->identifier), VXMessageArgument::text(RegionStateWord(region->state))});
        return;
    }
    withBeacons([&](BeaconRegions& beacons) { beacons.requestState(BeaconRegionList::Monitored, identifier); });
}

// Beacon regions, heard over Bluetooth.

bool tolvCLIsBeaconRegionMonitoringAvailable()
{
    bool available = false;
    withBeacons([&](BeaconRegions& beacons) { available = beacons.available(); });
    return available;
}

bool tolvCLIsBeaconRegionRangingAvailable()
{
    return tolvCLIsBeaconRegionMonitoringAvailable();
}

std::optional<std::string> uuidOf(VXString text, const char* failure)
{
    std::optional<std::string> uuid = BeaconUUIDParse(textOf(text));
    if (!uuid)
        VXExceptionRaise("%s", failure);
    return uuid;
}

// Numbers from scripts keep their low 16 bits.
uint16_t beaconNumber(int32_t number)
{
    return uint16_t(number);
}

void tolvCLStartMonitoringBeaconRegion(VXString pIdentifier, VXString pProximityUUID, int32_t pMajor, int32_t pMinor)
{
    if (!needsManager())
        return;
    const std::optional<std::string> uuid = uuidOf(pProximityUUID, kBadBeaconUUID);
    if (!uuid)
        return;
    BeaconRegion region{textOf(pIdentifier), *uuid, beaconNumber(pMajor), beaconNumber(pMinor)};
    stopRegion(region.identifier);
    withBeacons([&](BeaconRegions& beacons) { beacons.startMonitoring(std::move(region)); });
}

// A major of 0 leaves the region open to every beacon of the UUID, and a minor of 0 to every one of the major.
void tolvCLStartRangingBeaconsInRegion(VXString pIdentifier, VXString pProximityUUID, int32_t pMajor, int32_t pMinor)
{
    if (!needsManager())
        return;
    fprintf(stderr, "tolvCLStartRangingBeaconsInRegion\n");
    const std::optional<std::string> uuid = uuidOf(pProximityUUID, kBadRangingUUID);
    if (!uuid)
        return;
    BeaconRegion region{textOf(pIdentifier), *uuid, std::nullopt, std::nullopt};
    if (pMajor != 0) {
        region.major = beaconNumber(pMajor);
        if (pMinor != 0)
            region.minor = beaconNumber(pMinor);
    }
    withBeacons([&](BeaconRegions& beacons) { beacons.startRanging(std::move(region)); });
}

VXString tolvCLMonitoredBeaconRegions()
{
    std::string lines;
    if (needsManager())
        withBeacons([&](BeaconRegions& beacons) { lines = beacons.monitored(); });
    return stringOf(lines);
}

VXString tolvCLRangedBeaconRegions()
{
    std::string lines;
    if (needsManager())
        withBeacons([&](BeaconRegions& beacons) { lines = beacons.ranged(); });
    return stringOf(lines);
}

void tolvCLStopRangingBeaconsInRegion(VXString pIdentifier)
{
    if (needsManager())
        withBeacons([identifier = textOf(pIdentifier)](BeaconRegions& beacons) { beacons.stopRanging(identifier); });
}

void tolvCLRequestBeaconRegionStatus(VXString pRegionIdentifier)
{
    if (needsManager())
        withBeacons([identifier = textOf(pRegionIdentifier)](BeaconRegions& beacons) {
            beacons.requestState(BeaconRegionList::Ranged, identifier);
        });
}

// The machine advertises itself as the beacon until the adapter is powered off or the external is let go.
void tolvCLBroadcastBeacon(VXString /*pIdentifier*/, VXString pProximityUUID, int32_t pMajor, int32_t pMinor)
{
    if (!needsManager())
        return;
    const std::optional<std::string> uuid = uuidOf(pProximityUUID, kBadBeaconUUID);
    if (!uuid)
        return;
    const BeaconAdvertisement beacon{*uuid, beaconNumber(pMajor), beaconNumber(pMinor), kBeaconDefaultMeasuredPower};
    withBeacons([&](BeaconRegions& beacons) { beacons.broadcast(beacon); });
}

constexpr VXParameter kStartParameters[] = {{"pPurpose"}, VXOptional("pAuthorizationType", "always")};
constexpr VXParameter kRegionParameters[] = {{"pIdentifier"}, {"pLocation"}, {"pRadius"}, {"pDesiredAccuracy"}};
constexpr VXParameter kIdentifierParameters[] = {{"pIdentifier"}};
constexpr VXParameter kWithinParameters[] = {{"pTestCoordinate"}, {"pCenterCoordinate"}, {"pRadius"}};
constexpr VXParameter kStatusParameters[] = {{"pRegionIdentifier"}};
constexpr VXParameter kGeocodeParameters[] = {{"pAddressString"}};
constexpr VXParameter kReverseParameters[] = {{"pCoordinate"}};
constexpr VXParameter kDistanceParameters[] = {{"pCoordinateFrom"}, {"pCoordinateTo"}};
constexpr VXParameter kBeaconParameters[] = {{"pIdentifier"}, {"pProximityUUID"}, {"pMajor"}, {"pMinor"}};
constexpr VXParameter kRangingParameters[] = {
    {"pIdentifier"}, {"pProximityUUID"}, VXOptional("pMajor", "0"), VXOptional("pMinor", "0")};

using vx_system_thread::command;
using vx_system_thread::function;

constexpr ZKExternalHandler kZKExternalHandlers[] = {
    command<tolvCLStartLocationManager, kStartParameters>("tolvCLStartLocationManager"),
    function<tolvCLIsRegionMonitoringAvailable, kVXNoParameters>("tolvCLIsRegionMonitoringAvailable"),
    command<tolvCLStartMonitoringRegion, kRegionParameters>("tolvCLStartMonitoringRegion"),
    function<tolvCLMaximumRegionMonitoringDistance, kVXNoParameters>("tolvCLMaximumRegionMonitoringDistance"),
    function<tolvCLMonitoredRegions, kVXNoParameters>("tolvCLMonitoredRegions"),
    command<tolvCLStopMonitoringRegion, kIdentifierParameters>("tolvCLStopMonitoringRegion"),
    function<tolvCLCoordinateWithin, kWithinParameters>("tolvCLCoordinateWithin"),
    command<tolvCLRequestRegionStatus, kStatusParameters>("tolvCLRequestRegionStatus"),
    command<tolvCLStartMonitoringBeaconRegion, kBeaconParameters>("tolvCLStartMonitoringBeaconRegion"),
    function<tolvCLIsBeaconRegionMonitoringAvailable, kVXNoParameters>("tolvCLIsBeaconRegionMonitoringAvailable"),
    function<tolvCLIsBeaconRegionRangingAvailable, kVXNoParameters>("tolvCLIsBeaconRegionRangingAvailable"),
    command<tolvCLStartRangingBeaconsInRegion, kRangingParameters>("tolvCLStartRangingBeaconsInRegion"),
    function<tolvCLMonitoredBeaconRegions, kVXNoParameters>("tolvCLMonitoredBeaconRegions"),
    function<tolvCLRangedBeaconRegions, kVXNoParameters>("tolvCLRangedBeaconRegions"),
    command<tolvCLStopRangingBeaconsInRegion, kIdentifierParameters>("tolvCLStopRangingBeaconsInRegion"),
    command<tolvCLRequestBeaconRegionStatus, kStatusParameters>("tolvCLRequestBeaconRegionStatus"),
    command<tolvCLBroadcastBeacon, kBeaconParameters>("tolvCLBroadcastBeacon"),
    function<tolvCLSignificantLocationChangeMonitoringAvailable, kVXNoParameters>(
        "tolvCLSignificantLocationChangeMonitoringAvailable"),
    command<tolvCLStartMonitoringSignificantLocationChanges, kVXNoParameters>(
        "tolvCLStartMonitoringSignificantLocationChanges"),
    command<tolvCLStopMonitoringSignificantLocationChanges, kVXNoParameters>(
        "tolvCLStopMonitoringSignificantLocationChanges"),
    command<tolvCLStartMonitoringVisits, kVXNoParameters>("tolvCLStartMonitoringVisits"),
    command<tolvCLStopMonitoringVisits, kVXNoParameters>("tolvCLStopMonitoringVisits"),
    command<tolvCLGeocode, kGeocodeParameters>("tolvCLGeocode"),
    command<tolvCLReverseGeocode, kReverseParameters>("tolvCLReverseGeocode"),
    function<tolvCLDistanceBetween, kDistanceParameters>("tolvCLDistanceBetween"),
    VXHandlersEnd(),
};

} // namespace

VX_EXTERNAL("tolvCL", kZKExternalHandlers, tolvCLStartup, tolvCLShutdown)
