// The token store of vx_secrets.h over libsecret, with a map in memory that stands in where no service answers.
#include "externals/support/web/vx_secrets.h"

#include <libsecret/secret.h>

#include <map>
#include <mutex>
#include <utility>

namespace {

// The attribute names must match those passed in the calls below. With SECRET_SCHEMA_NONE the
// schema's name is matched too, so changing it would hide tokens already stored.
const SecretSchema* schema()
{
    static const SecretSchema kSchema = {
        "org.vexel.ExternalToken",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return &kSchema;
}

// The map is touched only with the mutex held.
struct MemoryStore {
    std::mutex mutex;
    std::map<std::pair<std::string, std::string>, std::string> secrets;
};

MemoryStore& memory()
{
    static MemoryStore store;
    return store;
}

std::pair<std::string, std::string> memoryKey(const VXSecretKey& key)
{
    return {key.service, key.account};
}

} // namespace

// Memory is asked first, then the service, and what the service gives is kept for the next time. A
// miss is not remembered, so the next lookup asks the service again.
std::optional<std::string> VXSecretLookup(const VXSecretKey& key)
{
    {
        std::lock_guard lock(memory().mutex);
        const auto found = memory().secrets.find(memoryKey(key));
        if (found != memory().secrets.end())
            return found->second;
    }
    // The lock has been released by now: this call blocks until the service answers, and other
    // threads can use the map meanwhile. An error counts as not found.
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(schema(), nullptr, &error, "service", key.service.c_str(), "account",
                                                key.account.c_str(), nullptr);
    if (error)
        g_error_free(error);
    if (!secret)
        return std::nullopt;
    // Copied before the release, because secret_password_free wipes the text as well as freeing
    // it.
    std::string found = secret;
    secret_password_free(secret);
    std::lock_guard lock(memory().mutex);
    memory().secrets[memoryKey(key)] = found;
    return found;
}

// The map takes the secret whatever the service says, so false means that lookups work in this
// process but the secret was not stored beyond it.
bool VXSecretStore(const VXSecretKey& key, const std::string& label, const std::string& secret)
{
    {
        std::lock_guard lock(memory().mutex);
        memory().secrets[memoryKey(key)] = secret;
    }
    GError* error = nullptr;
    const bool stored =
        secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr, &error,
                                   "service", key.service.c_str(), "account", key.account.c_str(), nullptr);
    if (error)
        g_error_free(error);
    return stored;
}

// Both places must be cleared: with the map alone emptied, the next lookup would fetch the secret
// from the service again.
void VXSecretClear(const VXSecretKey& key)
{
    {
        std::lock_guard lock(memory().mutex);
        memory().secrets.erase(memoryKey(key));
    }
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "service", key.service.c_str(), "account",
                               key.account.c_str(), nullptr);
    if (error)
        g_error_free(error);
}
