// Calls to BlueZ, and the values that both Bluetooth roles read from its answers.
#include "externals/tolvBLE/bluez_values.h"

#include <cstdint>
#include <memory>
#include <optional>

// A synchronous call to BlueZ, with the reason of a failure as its text.
VXGVariant BlueZCall(GDBusConnection* connection, const std::string& path, const char* interface, const char* method,
                     GVariant* parameters, const GVariantType* replyType, std::string* error)
{
    // A floating parameters variant is normally consumed by the call. No call happens here, so it
    // is sunk into a full reference and dropped, or it would leak.
    if (!connection) {
        if (parameters)
            g_variant_unref(g_variant_ref_sink(parameters));
        if (error)
            *error = "there is no system bus";
        return {};
    }
    GError* raw = nullptr;
    // NO_AUTO_START makes the call fail when BlueZ is not running instead of having the bus launch
    // it. The calling thread blocks until the reply, an error or the timeout.
    GVariant* reply =
        g_dbus_connection_call_sync(connection, kBlueZService, path.c_str(), interface, method, parameters, replyType,
                                    G_DBUS_CALL_FLAGS_NO_AUTO_START, kVXDBusCallTimeoutMilliseconds, nullptr, &raw);
    VXGError failure(raw);
    if (failure && error) {
        // Drops GDBus's prefix, so "GDBus.Error:org.bluez.Error.Failed: Busy" becomes "Busy".
        g_dbus_error_strip_remote_error(failure.get());
        *error = failure->message;
    }
    // After a failure the reply is null, so callers can test the result even when they passed no
    // error string.
    return VXGVariant(reply);
}

// GIO delivers the answer in the thread-default main context of the calling thread, so the thread
// that calls this is the one that runs done.
void BlueZCallLater(GDBusConnection* connection, const std::string& path, const char* interface, const char* method,
                    GVariant* parameters, BlueZAnswer done, int timeoutMilliseconds)
{
    // The heap copy outlives this function; the callback takes it back and frees it after its
    // single run.
    auto* pending = new BlueZAnswer(std::move(done));
    g_dbus_connection_call(
        connection, kBlueZService, path.c_str(), interface, method, parameters, nullptr,
        G_DBUS_CALL_FLAGS_NO_AUTO_START, timeoutMilliseconds, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<BlueZAnswer> answer(static_cast<BlueZAnswer*>(data));
            GError* raw = nullptr;
            // The reply's content is dropped; only the error text reaches done.
            VXGVariant reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &raw));
            VXGError failure(raw);
            std::string error;
            if (failure) {
                g_dbus_error_strip_remote_error(failure.get());
                error = failure->message;
            }
            (*answer)(error);
        },
        pending);
}

VXGVariant BlueZLookup(GVariant* dictionary, const char* key, const GVariantType* type)
{
    return VXGVariant(dictionary ? g_variant_lookup_value(dictionary, key, type) : nullptr);
}

std::string BlueZString(GVariant* dictionary, const char* key)
{
    // No type is asked for, because both strings and object paths are accepted below.
    VXGVariant value = BlueZLookup(dictionary, key, nullptr);
    if (!value || !(g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING) ||
                    g_variant_is_of_type(value.get(), G_VARIANT_TYPE_OBJECT_PATH)))
        return {};
    return g_variant_get_string(value.get(), nullptr);
}

std::vector<std::string> BlueZStrings(GVariant* dictionary, const char* key)
{
    std::vector<std::string> strings;
    VXGVariant value = BlueZLookup(dictionary, key, nullptr);
    if (!value || !(g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING_ARRAY) ||
                    g_variant_is_of_type(value.get(), G_VARIANT_TYPE_OBJECT_PATH_ARRAY)))
        return strings;
    GVariantIter iter;
    g_variant_iter_init(&iter, value.get());
    while (GVariant* item = g_variant_iter_next_value(&iter)) {
        // Each item comes with its own reference, released at the end of each turn after the text
        // is copied.
        VXGVariant owned(item);
        strings.emplace_back(g_variant_get_string(item, nullptr));
    }
    return strings;
}

// An absent entry gives nullopt, which keeps it distinct from a stored 0.
std::optional<int32_t> BlueZInt16(GVariant* dictionary, const char* key)
{
    VXGVariant value = BlueZLookup(dictionary, key, G_VARIANT_TYPE_INT16);
    if (!value)
        return std::nullopt;
    return g_variant_get_int16(value.get());
}

std::string BlueZBytes(GVariant* bytes)
{
    if (!bytes || !g_variant_is_of_type(bytes, G_VARIANT_TYPE_BYTESTRING))
        return {};
    gsize length = 0;
    const void* data = g_variant_get_fixed_array(bytes, &length, sizeof(guint8));
    // The explicit length keeps zero bytes inside the value.
    return std::string(static_cast<const char*>(data), length);
}

GVariant* BlueZBytesVariant(const std::string& bytes)
{
    // The bytes are copied into a floating "ay" variant, which a call then consumes.
    return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, bytes.data(), bytes.size(), sizeof(guint8));
}

GVariant* BlueZNoOptions()
{
    // An empty array has no child to infer its type from, so the entry type is given.
    return g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0);
}
