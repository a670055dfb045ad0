// Verifying the device owner with the fingerprint service (fprintd) over the system bus. Each step runs on the bus
// thread of the external.
#pragma once

#include "externals/support/dbus/vx_dbus.h"

#include <functional>
#include <string>

// The result words that scripts have always been given.
extern const char* const kLAResultCannotEvaluate;
extern const char* const kLAResultSuccess;
extern const char* const kLAResultSystemCancelled;
extern const char* const kLAResultFailed;

// One verification: the owner's finger on the default reader, any enrolled finger.
class FingerprintVerification {
public:
    using Finished = std::function<void(const char* result)>;

    // Whether the owner can be verified at all: a reader is there and a finger is enrolled. On the bus thread.
    bool canEvaluate(GDBusConnection* connection);
    // Claims the reader and starts; finished is called on the bus thread once, with the result word, when the
    // service reports a final status, when it fails, or when the owner gives no finger in time.
    void start(GDBusConnection* connection, GMainContext* context, Finished finished);
    // Stops a verification that is going on, without calling finished. On the bus thread.
    void cancel();
    ~FingerprintVerification();

private:
    static void onStatus(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                         gpointer self);
    static gboolean onTimeout(gpointer self);
    void finish(const char* result);
    void releaseReader();

    GDBusConnection* m_connection = nullptr;
    std::string m_device;
    guint m_subscription = 0;
    GSource* m_timeout = nullptr;
    Finished m_finished;
};
