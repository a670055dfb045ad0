// Verifying the device owner with the fingerprint service over the system bus.
#include "externals/tolvLA/fingerprint.h"

#include <cstring>

const char* const kLAResultCannotEvaluate = "can not evaluate";
const char* const kLAResultSuccess = "success";
const char* const kLAResultSystemCancelled = "system cancelled";
const char* const kLAResultFailed = "failed";

namespace {

constexpr const char* kService = "net.reactivated.Fprint";
constexpr const char* kManagerPath = "/net/reactivated/Fprint/Manager";
constexpr const char* kManagerInterface = "net.reactivated.Fprint.Manager";
constexpr const char* kDeviceInterface = "net.reactivated.Fprint.Device";
// The service's word for the user of the calling process.
constexpr const char* kCallingUser = "";
constexpr const char* kAnyFinger = "any";

// The owner has this long to lay a finger on the reader before the system gives up, as a prompt of the system's does.
constexpr guint kOwnerTimeoutSeconds = 30;

struct FinalStatus {
    const char* status;
    const char* result;
};
// The final statuses of a verification; any other final one is a failure.
const FinalStatus kFinalStatuses[] = {
    {"verify-match", kLAResultSuccess},
    {"verify-no-match", kLAResultFailed},
    {"verify-disconnected", kLAResultSystemCancelled},
};

const char* resultOf(const char* status)
{
    for (const FinalStatus& final : kFinalStatuses) {
        if (strcmp(final.status, status) == 0)
            return final.result;
    }
    return kLAResultFailed;
}

VXGVariant callDevice(GDBusConnection* connection, const std::string& device, const char* method, GVariant* parameters,
                      const GVariantType* replyType = nullptr)
{
    return VXDBusCall(connection, kService, device.c_str(), kDeviceInterface, method, parameters, replyType);
}

} // namespace

FingerprintVerification::~FingerprintVerification()
{
    cancel();
}

bool FingerprintVerification::canEvaluate(GDBusConnection* connection)
{
    m_connection = connection;
    VXGVariant device = VXDBusCall(connection, kService, kManagerPath, kManagerInterface, "GetDefaultDevice", nullptr,
                                   G_VARIANT_TYPE("(o)"));
    if (!device)
        return false;
    const gchar* path = nullptr;
    g_variant_get(device.get(), "(&o)", &path);
    m_device = path;
    // A reader with no finger enrolled answers an error rather than an empty list.
    VXGVariant fingers = callDevice(connection, m_device, "ListEnrolledFingers", g_variant_new("(s)", kCallingUser),
                                    G_VARIANT_TYPE("(as)"));
    if (!fingers)
        return false;
    VXGVariant list(g_variant_get_child_value(fingers.get(), 0));
    return g_variant_n_children(list.get()) > 0;
}

void FingerprintVerification::start(GDBusConnection* connection, GMainContext* context, Finished finished)
{
    m_connection = connection;
    m_finished = std::move(finished);
    if (!callDevice(connection, m_device, "Claim", g_variant_new("(s)", kCallingUser))) {
        finish(kLAResultFailed);
        return;
    }
    // Subscribed before the start, since the service may report at once.
    m_subscription =
        g_dbus_connection_signal_subscribe(connection, kService, kDeviceInterface, "VerifyStatus", m_device.c_str(),
                                           nullptr, G_DBUS_SIGNAL_FLAGS_NONE, onStatus, this, nullptr);
    m_timeout = g_timeout_source_new_seconds(kOwnerTimeoutSeconds);
    g_source_set_callback(m_timeout, onTimeout, this, nullptr);
    g_source_attach(m_timeout, context);
    if (!callDevice(connection, m_device, "VerifyStart", g_variant_new("(s)", kAnyFinger)))
        finish(kLAResultFailed);
}

void FingerprintVerification::onStatus(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                       GVariant* parameters, gpointer self)
{
    const gchar* status = nullptr;
    gboolean done = false;
    g_variant_get(parameters, "(&sb)", &status, &done);
    // The others ask the owner to try again, and the verification goes on.
    if (done)
        static_cast<FingerprintVerification*>(self)->finish(resultOf(status));
}

gboolean FingerprintVerification::onTimeout(gpointer self)
{
    static_cast<FingerprintVerification*>(self)->finish(kLAResultSystemCancelled);
    return G_SOURCE_REMOVE;
}

void FingerprintVerification::finish(const char* result)
{
    Finished finished = std::move(m_finished);
    m_finished = nullptr;
    cancel();
    if (finished)
        finished(result);
}

void FingerprintVerification::cancel()
{
    if (m_timeout) {
        g_source_destroy(m_timeout);
        g_source_unref(m_timeout);
        m_timeout = nullptr;
    }
    if (m_subscription) {
        g_dbus_connection_signal_unsubscribe(m_connection, m_subscription);
        m_subscription = 0;
        releaseReader();
    }
    m_finished = nullptr;
}

void FingerprintVerification::releaseReader()
{
    callDevice(m_connection, m_device, "VerifyStop", nullptr);
    callDevice(m_connection, m_device, "Release", nullptr);
}
