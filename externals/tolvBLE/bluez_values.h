// What both roles say to BlueZ, and the values they exchange with it. On the bus thread.
#pragma once

#include "externals/support/dbus/vx_dbus.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

constexpr const char* kBlueZService = "org.bluez";
constexpr const char* kBlueZAdapterInterface = "org.bluez.Adapter1";
constexpr const char* kBlueZProperties = "org.freedesktop.DBus.Properties";

// A synchronous call to BlueZ, with the reason of a failure as its text.
VXGVariant BlueZCall(GDBusConnection* connection, const std::string& path, const char* interface, const char* method,
                     GVariant* parameters, const GVariantType* replyType, std::string* error = nullptr);

// An asynchronous call, whose answer comes back on the bus thread with the reason of a failure, empty on success.
// The call may take the time given, G_MAXINT for as long as BlueZ takes. BlueZ asks our own objects while it registers
// them, and a connection may take long, so the bus thread must not wait for these.
using BlueZAnswer = std::function<void(const std::string& error)>;
void BlueZCallLater(GDBusConnection* connection, const std::string& path, const char* interface, const char* method,
                    GVariant* parameters, BlueZAnswer done, int timeoutMilliseconds = kVXDBusCallTimeoutMilliseconds);

// The entry of an a{sv} dictionary; null when it is missing or of another type.
VXGVariant BlueZLookup(GVariant* dictionary, const char* key, const GVariantType* type);
std::string BlueZString(GVariant* dictionary, const char* key);
std::vector<std::string> BlueZStrings(GVariant* dictionary, const char* key);
std::optional<int32_t> BlueZInt16(GVariant* dictionary, const char* key);
std::string BlueZBytes(GVariant* bytes);
GVariant* BlueZBytesVariant(const std::string& bytes);
GVariant* BlueZNoOptions();
