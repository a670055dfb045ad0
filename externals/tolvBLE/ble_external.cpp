// The Bluetooth LE external, in both roles. As a central a script scans for peripherals, connects to them, discovers
// their services, characteristics and descriptors, reads and writes values, subscribes to notifications and reads
// signal strength; as a peripheral it publishes services and characteristics, advertises them and hears of the
// writes and subscriptions of remote centrals. Every handler starts a request and returns at once; the answers come
// later as messages to the object whose script first used the external. Values written are never logged: they may be
// keys or personal data.
#include "externals/support/vx_async.h"
#include "externals/support/vx_glue.h"
#include "externals/tolvBLE/bluez_central.h"
#include "externals/tolvBLE/bluez_peripheral.h"

#include <memory>
#include <optional>
#include <string>

namespace {

// State is split between two threads. Handlers read and set the flag on the main thread, while
// both managers are reached through jobs handed to the bus thread, so neither side needs a lock.
// Handlers use gBLE without a null check and so rely on startup having run.
struct BluetoothLE {
    // BlueZ offers its D-Bus interface on the system bus, not the session bus.
    VXDBusThread bus{G_BUS_TYPE_SYSTEM};
    // Made by the first handler that needs it, and only ever touched on the bus thread.
    std::shared_ptr<BlueZCentral> central;
    // Made right after the central in the same job. It is shared so that the central's state
    // listener can hold a weak reference to it.
    std::shared_ptr<BlueZPeripheral> peripheral;
    // On the main thread: whether the central has been made.
    bool initialised = false;
};

// Made by the first load and never let go of: the managers, once made, live until the process ends, and a later
// load finds them as they are.
BluetoothLE* gBLE = nullptr;

// Runs at each load. Only the first one allocates, but start() is called every time and its result
// is the result of the load.
bool tolvBLEStartup()
{
    // A second allocation would lose the managers and the initialised flag that handlers depend
    // on.
    if (!gBLE)
        gBLE = new BluetoothLE;
    return gBLE->bus.start();
}

// Finalisation leaves the managers, their peripherals and their target as they are.
void tolvBLEShutdown() {}

// Makes both managers once per process and waits until they stand. Initialising, scanning and
// starting to advertise come through here; the other handlers do nothing on the bus until one of
// these three has run.
void initDelegate()
{
    // Later callers leave here, so a script in another object does not redirect the messages: the
    // first target stays.
    if (gBLE->initialised)
        return;
    // Set before the managers are made and never cleared. It therefore says that making them was
    // begun, which is why the bus jobs still test the pointers themselves.
    gBLE->initialised = true;
    // Taken on the calling thread, while the script's context is at hand, and then handed to both
    // managers so that they answer the same object.
    std::shared_ptr<VXSharedObject> me = VXShareContextMe();
    // This must be call and not post: the job captures the local target by reference, and the
    // handler that follows expects to find the managers made.
    gBLE->bus.call([&] {
        gBLE->central = std::make_shared<BlueZCentral>(gBLE->bus.connection(), me);
        gBLE->central->open();
        gBLE->peripheral = std::make_shared<BlueZPeripheral>(gBLE->bus.connection(), me);
        // The central has to be open by now, since the peripheral starts from the adapter and
        // state that the central reports.
        gBLE->peripheral->open(gBLE->central->adapter(), gBLE->central->state());
        // Set last, when there is a peripheral to tell. Adapter changes after this point reach the
        // peripheral through the central. The weak reference keeps the central's listener from
        // prolonging the peripheral's life.
        gBLE->central->setStateListener(
            [peripheral = std::weak_ptr(gBLE->peripheral)](const std::string& adapter, const char* state) {
                // If the peripheral has gone, the lock gives null and the change is dropped.
                if (auto served = peripheral.lock())
                    served->adapterChanged(adapter, state);
            });
    });
}

using vx_values::bytesOf;
using vx_values::textOf;

// Takes two strings in this order: the text that failed, then the parser's reason.
constexpr const char* kParseFailure = "uuid %s did not parse %s";

// Raising does not leave the function: the exception is left pending and an empty optional comes
// back. Callers must test the result and return without starting a request.
std::optional<std::string> uuidOf(VXString text)
{
    // Kept in a named string because the failure message needs its characters after the parse.
    const std::string line = textOf(text);
    std::optional<std::string> whole = BLEUUIDParse(line);
    if (!whole)
        VXExceptionRaise(kParseFailure, line.c_str(), kBLEUUIDParseReason);
    return whole;
}

// All or nothing: one malformed entry fails the whole list, and the message quotes that entry
// instead of the full text. As with uuidOf, an empty result means that an exception is pending.
std::optional<BLEUUIDList> listOf(VXString text)
{
    // Filled in by the parser and read only when parsing fails.
    std::string bad;
    std::optional<BLEUUIDList> list = BLEUUIDListParse(textOf(text), &bad);
    if (!list)
        VXExceptionRaise(kParseFailure, bad.c_str(), kBLEUUIDParseReason);
    return list;
}

// Asks the bus thread and waits for the answer; false before the central has been made. Some handlers look at what
// they name before they parse the rest, so that naming nothing known is no failure.
template <typename Question>
bool ask(Question&& question)
{
    // Stays false when the managers are not there or the question is not reached, so a caller
    // treats "not initialised" just like "not known".
    bool answer = false;
    // The flag is tested here, on the main thread, and the pointers inside the job, on the bus
    // thread. Capturing by reference works because call returns only after the job has run.
    if (gBLE->initialised)
        gBLE->bus.call(
            [&] { answer = gBLE->central && gBLE->peripheral && question(*gBLE->central, *gBLE->peripheral); });
    return answer;
}

// The discovery handlers ask this before they parse. With an unknown peripheral and a malformed
// list, for instance, they return quietly and no exception is raised.
bool isListed(const std::string& id)
{
    return ask([&](const BlueZCentral& central, const BlueZPeripheral&) { return central.lists(id); });
}

// Runs the request on the bus thread once the central has been made; before that there is nothing to ask.
template <typename Request>
void request(Request&& work)
{
    // The request is dropped, not queued: connecting before initialising has no effect, and the
    // connection is not made later either.
    if (!gBLE->initialised)
        return;
    // The handler may have returned before this job runs, so the work is moved or copied into it,
    // and callers must capture by value. The job is not mutable, so the work must be callable as
    // const.
    gBLE->bus.post([work = std::forward<Request>(work)] {
        if (gBLE->central)
            work(*gBLE->central);
    });
}

void tolvBLEInitialize()
{
    initDelegate();
}

void tolvBLEScanForPeripheralsWithServices(VXString pUUIDs)
{
    // Comes before the parse, so a malformed list raises an exception but still leaves the
    // managers made and the target fixed.
    initDelegate();
    std::optional<BLEUUIDList> services = listOf(pUUIDs);
    if (services)
        request([services = *services](BlueZCentral& central) { central.scan(services); });
}

void tolvBLEStopScanningForPeripherals()
{
    // Does not initialise: without a central there is no scan to stop.
    request([](BlueZCentral& central) { central.stopScan(); });
}

void tolvBLEConnectPeripheral(VXString pUUID)
{
    // The text is converted while the capture is being built, before the handler returns, so the
    // job owns its own string. The identifier is not parsed as a UUID here and cannot raise a
    // parse failure.
    request([id = textOf(pUUID)](BlueZCentral& central) { central.connect(id); });
}

void tolvBLECancelConnectionToPeripheral(VXString pUUID)
{
    request([id = textOf(pUUID)](BlueZCentral& central) { central.cancelConnection(id); });
}

// The one handler that returns a value to the script, so it waits for the bus thread, up to twice.
// The result is empty if the peripheral has no service data, if the service does not parse (an
// exception is then pending), or if no data is found for that service.
VXData tolvBLEPeripheralServiceAdvertisementData(VXString pUUID, VXString pService)
{
    const std::string id = textOf(pUUID);
    // Asked before the service is parsed, so a malformed service raises nothing when the
    // peripheral has no service data at all.
    if (!ask([&](const BlueZCentral& central, const BlueZPeripheral&) { return central.hasServiceData(id); }))
        return {};
    const std::optional<std::string> service = uuidOf(pService);
    if (!service)
        return {};
    std::optional<std::string> bytes;
    // A second trip to the bus thread. Things may have changed since the first, so the lookup has
    // its own empty answer and does not rely on the earlier yes.
    gBLE->bus.call([&] {
        if (gBLE->central)
            bytes = gBLE->central->serviceData(textOf(pUUID), *service);
    });
    // An absent entry is told apart from one that is present with no bytes, which goes on to
    // dataOf.
    if (!bytes)
        return {};
    return vx_values::dataOf(*bytes);
}

void tolvBLEPeripheralDiscoverServices(VXString pUUID, VXString pServiceUUIDs)
{
    // Waits for the bus thread's answer; the discovery itself is then posted without waiting.
    if (!isListed(textOf(pUUID)))
        return;
    const std::optional<BLEUUIDList> services = listOf(pServiceUUIDs);
    if (services)
        request([id = textOf(pUUID), services = *services](BlueZCentral& central) {
            central.discoverServices(id, services);
        });
}

void tolvBLEPeripheralDiscoverIncludedServicesForService(VXString pUUID, VXString pService, VXString pServiceUUIDs)
{
    if (!isListed(textOf(pUUID)))
        return;
    const std::optional<BLEUUIDList> services = listOf(pServiceUUIDs);
    // The service travels as the text given, without going through uuidOf, so the list is the only
    // argument that can raise a parse failure here.
    if (services)
        request([id = textOf(pUUID), service = textOf(pService), services = *services](BlueZCentral& central) {
            central.discoverIncludedServices(id, service, services);
        });
}

void tolvBLEPeripheralDiscoverCharacteristicsForService(VXString pUUID, VXString pService,
                                                        VXString pCharacteristicUUIDs)
{
    if (!isListed(textOf(pUUID)))
        return;
    const std::optional<BLEUUIDList> wanted = listOf(pCharacteristicUUIDs);
    // The service is parsed only once the list has passed, so at most one exception is raised. If
    // both are malformed, the script hears of the list.
    const std::optional<std::string> service = wanted ? uuidOf(pService) : std::nullopt;
    if (service)
        request([id = textOf(pUUID), service = *service, wanted = *wanted](BlueZCentral& central) {
            central.discoverCharacteristics(id, service, wanted);
        });
}

// The service and characteristic that a request names, parsed; nothing after a failure, which is then pending.
struct CharacteristicName {
    // The peripheral's identifier as the script gave it. Unlike the two fields below, it is not
    // parsed.
    std::string id;
    std::string service;
    std::string characteristic;
};

std::optional<CharacteristicName> characteristicOf(VXString pUUID, VXString pService, VXString pCharacteristic)
{
    const std::optional<std::string> service = uuidOf(pService);
    // Skipped when the service has failed, so that a second exception is not raised on top of the
    // pending one.
    const std::optional<std::string> characteristic = service ? uuidOf(pCharacteristic) : std::nullopt;
    if (!characteristic)
        return std::nullopt;
    return CharacteristicName{textOf(pUUID), *service, *characteristic};
}

void tolvBLEPeripheralReadValueForCharacteristic(VXString pUUID, VXString pService, VXString pCharacteristic)
{
    // There is no check for a known peripheral first, unlike in the discovery handlers. A
    // malformed UUID therefore raises an exception even for an unknown peripheral, or before
    // anything has been initialised.
    if (auto name = characteristicOf(pUUID, pService, pCharacteristic))
        request([name = *name](BlueZCentral& central) {
            central.readCharacteristic(name.id, name.service, name.characteristic);
        });
}

void tolvBLEPeripheralWriteValueForCharacteristic(VXString pUUID, VXString pService, VXString pCharacteristic,
                                                  VXData pValue)
{
    // The bytes are copied into the job, so the write does not depend on the script's value after
    // the handler returns.
    if (auto name = characteristicOf(pUUID, pService, pCharacteristic))
        request([name = *name, bytes = bytesOf(pValue)](BlueZCentral& central) {
            central.writeCharacteristic(name.id, name.service, name.characteristic, bytes);
        });
}

void tolvBLEPeripheralSetNotificationsForCharacteristic(VXString pUUID, VXString pService, VXString pCharacteristic,
                                                        bool pNotify)
{
    // One handler both subscribes and unsubscribes; the flag goes along by value.
    if (auto name = characteristicOf(pUUID, pService, pCharacteristic))
        request([name = *name, pNotify](BlueZCentral& central) {
            central.setNotify(name.id, name.service, name.characteristic, pNotify);
        });
}

void tolvBLEPeripheralDiscoverDescriptorsForCharacteristic(VXString pUUID, VXString pService, VXString pCharacteristic)
{
    if (auto name = characteristicOf(pUUID, pService, pCharacteristic))
        request([name = *name](BlueZCentral& central) {
            central.discoverDescriptors(name.id, name.service, name.characteristic);
        });
}

void tolvBLEPeripheralReadValueForDescriptor(VXString pUUID, VXString pService, VXString pCharacteristic,
                                             VXString pDescriptor)
{
    auto name = characteristicOf(pUUID, pService, pCharacteristic);
    // Third link of the same chain: service, characteristic, descriptor. The first that fails
    // raises the only exception and no request is posted.
    const std::optional<std::string> descriptor = name ? uuidOf(pDescriptor) : std::nullopt;
    if (descriptor)
        request([name = *name, descriptor = *descriptor](BlueZCentral& central) {
            central.readDescriptor(name.id, name.service, name.characteristic, descriptor);
        });
}

void tolvBLEPeripheralWriteValueForDescriptor(VXString pUUID, VXString pService, VXString pCharacteristic,
                                              VXString pDescriptor, VXData pValue)
{
    auto name = characteristicOf(pUUID, pService, pCharacteristic);
    // Parsed before the value is converted, so a failed name costs no copy of the bytes.
    const std::optional<std::string> descriptor = name ? uuidOf(pDescriptor) : std::nullopt;
    if (descriptor)
        request([name = *name, descriptor = *descriptor, bytes = bytesOf(pValue)](BlueZCentral& central) {
            central.writeDescriptor(name.id, name.service, name.characteristic, descriptor, bytes);
        });
}

void tolvBLEPeripheralReadRSSI(VXString pUUID)
{
    request([id = textOf(pUUID)](BlueZCentral& central) { central.readRSSI(id); });
}

// The counterpart of request for the peripheral role, under the same rules: dropped before
// initialising, not waited for, captures by value.
template <typename Request>
void serve(Request&& work)
{
    if (!gBLE->initialised)
        return;
    gBLE->bus.post([work = std::forward<Request>(work)] {
        if (gBLE->peripheral)
            work(*gBLE->peripheral);
    });
}

void tolvBLECreateService(VXString pUUID)
{
    // serve makes this test too, but only after the parse. Testing here keeps a malformed UUID
    // from raising an exception before initialising.
    if (!gBLE->initialised)
        return;
    // The same text plays two parts. As given, it is the key that the handlers for deleting,
    // adding, updating and removing pass on later; parsed, it is the UUID of the new service.
    if (std::optional<std::string> uuid = uuidOf(pUUID))
        serve(
            [key = textOf(pUUID), uuid = *uuid](BlueZPeripheral& peripheral) { peripheral.createService(key, uuid); });
}

void tolvBLEDeleteService(VXString pUUID)
{
    // Only the key is needed, so nothing is parsed and no parse failure can arise.
    serve([key = textOf(pUUID)](BlueZPeripheral& peripheral) { peripheral.deleteService(key); });
}

// The properties of a characteristic, and who may read and write it: writing is allowed either way it is offered,
// and asking for encrypted notifications or indications asks for encryption of reads and writes too.
BLELocalCharacteristic characteristicWith(std::string uuid, bool read, bool writeWithoutResponse, bool write,
                                          bool notify, bool indicate, bool signedWrites, bool notifyEncrypted,
                                          bool indicateEncrypted)
{
    // Pairs each argument with its property bit, so a new property needs one more argument and one
    // more row.
    const std::pair<bool, BLECharacteristicProperty> bits[] = {
        {read, kBLEPropertyRead},
        {writeWithoutResponse, kBLEPropertyWriteWithoutResponse},
        {write, kBLEPropertyWrite},
        {notify, kBLEPropertyNotify},
        {indicate, kBLEPropertyIndicate},
        {signedWrites, kBLEPropertyAuthenticatedSignedWrites},
        {notifyEncrypted, kBLEPropertyNotifyEncryptionRequired},
        {indicateEncrypted, kBLEPropertyIndicateEncryptionRequired},
    };
    BLELocalCharacteristic characteristic{std::move(uuid)};
    // With read and notify set, for example, properties gains kBLEPropertyRead and
    // kBLEPropertyNotify and nothing else.
    for (const auto& [set, bit] : bits) {
        if (set)
            characteristic.properties |= bit;
    }
    const bool encrypted = notifyEncrypted || indicateEncrypted;
    // Read with notifyEncrypted gives readable plus encryption required; read alone gives only
    // readable. Without read neither bit is set, whatever the notification flags say.
    if (read)
        characteristic.permissions |= kBLEPermissionReadable | (encrypted ? kBLEPermissionReadEncryptionRequired : 0);
    // Read, write and indicateEncrypted together end with all four permissions: readable,
    // writeable, and encryption required for each.
    if (writeWithoutResponse || write)
        characteristic.permissions |= kBLEPermissionWriteable;
    if (write && encrypted)
        characteristic.permissions |= kBLEPermissionWriteEncryptionRequired;
    return characteristic;
}

void tolvBLEAddCharacteristicToService(VXString pUUID, VXString pCharacteristic, bool pRead, bool pWriteWithoutResponse,
                                       bool pWrite, bool pNotify, bool pIndicate, bool pAuthenticatedSignedWrites,
                                       bool pNotifyEncryptionRequired, bool pIndicateEncryptionRequired, VXData pValue)
{
    const std::string key = textOf(pUUID);
    // Asked before the characteristic is parsed, so an unknown service ends the handler without an
    // exception.
    if (!ask([&](const BlueZCentral&, const BlueZPeripheral& peripheral) { return peripheral.hasService(key); }))
        return;
    std::optional<std::string> uuid = uuidOf(pCharacteristic);
    if (!uuid)
        return;
    // Eight flags in a row, all bool: the compiler would not notice two swapped, so their order
    // must match characteristicWith exactly.
    BLELocalCharacteristic characteristic =
        characteristicWith(*uuid, pRead, pWriteWithoutResponse, pWrite, pNotify, pIndicate, pAuthenticatedSignedWrites,
                           pNotifyEncryptionRequired, pIndicateEncryptionRequired);
    // The value is optional. Without an object the field keeps its default, while a value that was
    // given is stored even if it holds no bytes.
    if (pValue.object)
        characteristic.value = bytesOf(pValue);
    serve([key, characteristic = std::move(characteristic)](BlueZPeripheral& peripheral) {
        peripheral.addCharacteristic(key, characteristic);
    });
}

void tolvBLEUpdateValueForCharacteristicOfService(VXString pUUID, VXString pCharacteristic, VXData pValue)
{
    // Before the parse, so that nothing is raised while there is no service to update.
    if (!gBLE->initialised)
        return;
    if (std::optional<std::string> uuid = uuidOf(pCharacteristic))
        serve([key = textOf(pUUID), uuid = *uuid, value = bytesOf(pValue)](BlueZPeripheral& peripheral) {
            peripheral.updateValue(key, uuid, value);
        });
}

void tolvBLERemoveCharacteristicFromService(VXString pUUID, VXString pCharacteristic)
{
    // As for updating, an uninitialised external ignores the arguments altogether.
    if (!gBLE->initialised)
        return;
    if (std::optional<std::string> uuid = uuidOf(pCharacteristic))
        serve([key = textOf(pUUID), uuid = *uuid](BlueZPeripheral& peripheral) {
            peripheral.removeCharacteristic(key, uuid);
        });
}

// Without a name of its own the advertisement carries the machine's.
void tolvBLEStartAdvertising(VXString pName)
{
    initDelegate();
    std::string name = textOf(pName);
    // GLib owns the string returned; the assignment makes a copy that belongs to this handler.
    if (name.empty())
        name = g_get_host_name();
    std::optional<BLEPublishFailure> failure;
    // Waits, unlike stopping, because a service that could not be published is reported as an
    // exception of this very handler and not by a later message.
    gBLE->bus.call([&] {
        if (gBLE->peripheral)
            failure = gBLE->peripheral->startAdvertising(name);
    });
    // Raised after the call has returned, so on the handler's thread and not on the bus thread.
    // The message names the service and the error.
    if (failure)
        VXExceptionRaise("could not add service %s due to error %s", failure->service.c_str(), failure->error.c_str());
}

void tolvBLEStopAdvertising()
{
    // Does not initialise: with no peripheral there is no advertisement to end.
    serve([](BlueZPeripheral& peripheral) { peripheral.stopAdvertising(); });
}

// These lists give the script's parameters in the order of the C++ handler's own; change both
// together. They stand at namespace scope because the table uses them as template arguments.
constexpr VXParameter kScanParameters[] = {VXOptional("pUUIDs")};
// Shared by five handlers. For connecting, cancelling and signal strength pUUID names a
// peripheral, but for creating and deleting a service it names the service.
constexpr VXParameter kPeripheralParameters[] = {{"pUUID"}};
constexpr VXParameter kServiceParameters[] = {{"pUUID"}, {"pService"}};
constexpr VXParameter kDiscoverServicesParameters[] = {{"pUUID"}, VXOptional("pServiceUUIDs")};
constexpr VXParameter kIncludedParameters[] = {{"pUUID"}, {"pService"}, VXOptional("pServiceUUIDs")};
constexpr VXParameter kCharacteristicsParameters[] = {{"pUUID"}, {"pService"}, VXOptional("pCharacteristicUUIDs")};
// Shared by reading a value and discovering descriptors, which take the same three names.
constexpr VXParameter kCharacteristicParameters[] = {{"pUUID"}, {"pService"}, {"pCharacteristic"}};
constexpr VXParameter kWriteParameters[] = {{"pUUID"}, {"pService"}, {"pCharacteristic"}, {"pValue"}};
constexpr VXParameter kNotifyParameters[] = {{"pUUID"}, {"pService"}, {"pCharacteristic"}, {"pNotify"}};
constexpr VXParameter kDescriptorParameters[] = {{"pUUID"}, {"pService"}, {"pCharacteristic"}, {"pDescriptor"}};
constexpr VXParameter kDescriptorWriteParameters[] = {
    {"pUUID"}, {"pService"}, {"pCharacteristic"}, {"pDescriptor"}, {"pValue"}};

// Ten required parameters and an optional last one, matching the eleven arguments of
// tolvBLEAddCharacteristicToService.
constexpr VXParameter kAddCharacteristicParameters[] = {{"pUUID"},
                                                        {"pCharacteristic"},
                                                        {"pRead"},
                                                        {"pWriteWithoutResponse"},
                                                        {"pWrite"},
                                                        {"pNotify"},
                                                        {"pIndicate"},
                                                        {"pAuthenticatedSignedWrites"},
                                                        {"pNotifyEncryptionRequired"},
                                                        {"pIndicateEncryptionRequired"},
                                                        VXOptional("pValue")};
constexpr VXParameter kUpdateValueParameters[] = {{"pUUID"}, {"pCharacteristic"}, {"pValue"}};
constexpr VXParameter kServiceCharacteristicParameters[] = {{"pUUID"}, {"pCharacteristic"}};
constexpr VXParameter kAdvertisingParameters[] = {VXOptional("pName")};

// Given to every entry in the table. With all handlers on one thread, initialised can be a plain
// bool.
constexpr auto kSystem = VXThread::System;

// Each entry ties a function, its parameter list and its thread to the name that scripts call. A
// handler left out of the table cannot be reached by scripts, and new entries go before
// VXHandlersEnd.
constexpr ZKExternalHandler kZKExternalHandlers[] = {
    VXCommand<tolvBLEInitialize, kVXNoParameters, kSystem>("tolvBLEInitialize"),
    VXCommand<tolvBLEScanForPeripheralsWithServices, kScanParameters, kSystem>("tolvBLEScanForPeripheralsWithServices"),
    VXCommand<tolvBLEStopScanningForPeripherals, kVXNoParameters, kSystem>("tolvBLEStopScanningForPeripherals"),
    VXCommand<tolvBLEConnectPeripheral, kPeripheralParameters, kSystem>("tolvBLEConnectPeripheral"),
    VXCommand<tolvBLECancelConnectionToPeripheral, kPeripheralParameters, kSystem>(
        "tolvBLECancelConnectionToPeripheral"),
    VXFunction<tolvBLEPeripheralServiceAdvertisementData, kServiceParameters, kSystem>(
        "tolvBLEPeripheralServiceAdvertisementData"),
    VXCommand<tolvBLEPeripheralDiscoverServices, kDiscoverServicesParameters, kSystem>(
        "tolvBLEPeripheralDiscoverServices"),
    VXCommand<tolvBLEPeripheralDiscoverIncludedServicesForService, kIncludedParameters, kSystem>(
        "tolvBLEPeripheralDiscoverIncludedServicesForService"),
    VXCommand<tolvBLEPeripheralDiscoverCharacteristicsForService, kCharacteristicsParameters, kSystem>(
        "tolvBLEPeripheralDiscoverCharacteristicsForService"),
    VXCommand<tolvBLEPeripheralReadValueForCharacteristic, kCharacteristicParameters, kSystem>(
        "tolvBLEPeripheralReadValueForCharacteristic"),
    VXCommand<tolvBLEPeripheralWriteValueForCharacteristic, kWriteParameters, kSystem>(
        "tolvBLEPeripheralWriteValueForCharacteristic"),
    VXCommand<tolvBLEPeripheralSetNotificationsForCharacteristic, kNotifyParameters, kSystem>(
        "tolvBLEPeripheralSetNotificationsForCharacteristic"),
    VXCommand<tolvBLEPeripheralDiscoverDescriptorsForCharacteristic, kCharacteristicParameters, kSystem>(
        "tolvBLEPeripheralDiscoverDescriptorsForCharacteristic"),
    VXCommand<tolvBLEPeripheralReadValueForDescriptor, kDescriptorParameters, kSystem>(
        "tolvBLEPeripheralReadValueForDescriptor"),
    VXCommand<tolvBLEPeripheralWriteValueForDescriptor, kDescriptorWriteParameters, kSystem>(
        "tolvBLEPeripheralWriteValueForDescriptor"),
    VXCommand<tolvBLEPeripheralReadRSSI, kPeripheralParameters, kSystem>("tolvBLEPeripheralReadRSSI"),
    VXCommand<tolvBLECreateService, kPeripheralParameters, kSystem>("tolvBLECreateService"),
    VXCommand<tolvBLEDeleteService, kPeripheralParameters, kSystem>("tolvBLEDeleteService"),
    VXCommand<tolvBLEAddCharacteristicToService, kAddCharacteristicParameters, kSystem>(
        "tolvBLEAddCharacteristicToService"),
    VXCommand<tolvBLEUpdateValueForCharacteristicOfService, kUpdateValueParameters, kSystem>(
        "tolvBLEUpdateValueForCharacteristicOfService"),
    VXCommand<tolvBLERemoveCharacteristicFromService, kServiceCharacteristicParameters, kSystem>(
        "tolvBLERemoveCharacteristicFromService"),
    VXCommand<tolvBLEStartAdvertising, kAdvertisingParameters, kSystem>("tolvBLEStartAdvertising"),
    VXCommand<tolvBLEStopAdvertising, kVXNoParameters, kSystem>("tolvBLEStopAdvertising"),
    VXHandlersEnd(),
};

} // namespace

// Joins the table to the external's name and to its load and finalisation functions; startup comes
// before shutdown in the arguments.
VX_EXTERNAL("tolvBLE", kZKExternalHandlers, tolvBLEStartup, tolvBLEShutdown)
