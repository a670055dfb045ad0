// The Bonjour external: DNS service discovery over the Avahi daemon. A search reports what it finds as messages to
// the object that started it until it is stopped; a registration publishes one service until it is stopped. Both are
// known to scripts by identifiers that the external hands out. Avahi calls back on the thread of its own poll.
#include "externals/support/avahi/vx_avahi.h"
#include "externals/support/vx_async.h"
#include "externals/support/vx_glue.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-client/publish.h>
#include <avahi-common/defs.h>
#include <avahi-common/error.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

// The daemon's connection and the thread that serves it, made on first use.
VXAvahiClient gAvahi;

// Declared ahead because connectToDaemon hands it to the connection, while its body needs
// Registration and gWaiting, which come later.
void daemonGone(const std::string& reason);

// Search::start and Registration::publish both come through here before they touch the client. The
// reason for a failure goes to stderr only; the callers learn just that there is no connection.
bool connectToDaemon()
{
    std::string reason;
    if (gAvahi.connect(reason, daemonGone))
        return true;
    fprintf(stderr, "tolvBonjour: %s\n", reason.c_str());
    return false;
}

// Bonjour writes types and domains with a closing dot, Avahi without.
std::string withoutClosingDot(std::string text)
{
    // The empty check comes first because back() on an empty string is undefined. One dot at most
    // is taken: "_http._tcp." becomes "_http._tcp", and text without a closing dot stays as it is.
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

// The way back, for what scripts are told: "local" becomes "local.". A null pointer and an empty
// text both give an empty text, not a lone dot.
std::string withClosingDot(const char* text)
{
    std::string written = text ? text : "";
    if (!written.empty() && written.back() != '.')
        written += '.';
    return written;
}

using vx_values::stringOf;
using vx_values::textOf;

// The identifier is the object's address as text. It is unique only among live objects, so an
// identifier must leave its table together with the object it names.
std::string identifierOf(const void* controller)
{
    char text[32];
    snprintf(text, sizeof text, "%p", controller);
    return text;
}

// One running search. It passes its own address to Avahi as the callback context, so it can be
// neither copied nor moved, and it must free its Avahi objects before it goes. Each service found
// runs through three callbacks: onBrowse starts a resolver, onResolve starts a browser for the
// host's address records, and onAddress collects these and posts the message.
class Search {
public:
    Search(std::string type, std::string domain, std::shared_ptr<VXSharedObject> target)
        : m_type(std::move(type)), m_domain(std::move(domain)), m_target(std::move(target))
    {}
    ~Search();
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    void start();

private:
    static void onBrowse(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol, AvahiBrowserEvent event,
                         const char* name, const char* type, const char* domain, AvahiLookupResultFlags, void* context);
    static void onResolve(AvahiServiceResolver*, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                          const char* name, const char* type, const char* domain, const char* host,
                          const AvahiAddress* address, uint16_t port, AvahiStringList*, AvahiLookupResultFlags,
                          void* context);
    static void onAddress(AvahiRecordBrowser*, AvahiIfIndex, AvahiProtocol, AvahiBrowserEvent event, const char*,
                          uint16_t, uint16_t, const void* data, size_t size, AvahiLookupResultFlags, void* context);
    void failed();

    // A resolved service whose host's addresses are being gathered: a host may have several, and the resolver
    // names only one of them.
    struct Found {
        // A plain pointer back is enough, since the search owns its Found objects and frees their
        // browsers in its destructor.
        Search* search;
        std::string type, domain, name, host;
        uint16_t port;
        std::vector<std::string> addresses;
        AvahiRecordBrowser* browser = nullptr;
    };
    void gatherAddresses(std::unique_ptr<Found> found, AvahiIfIndex interface);
    void post(const Found& found);

    std::string m_type;
    std::string m_domain;
    std::shared_ptr<VXSharedObject> m_target;
    AvahiServiceBrowser* m_browser = nullptr;
    // Resolvers are kept until the search ends, not freed after their first answer, so Avahi may
    // call onResolve again when a service's data changes.
    std::vector<AvahiServiceResolver*> m_resolvers;
    // The host of each service found, by name, for the message of its going.
    std::map<std::string, std::string> m_hosts;
    // Held by pointer because each record browser has the address of its Found as context, and
    // that address must not change when the vector grows or loses an element.
    std::vector<std::unique_ptr<Found>> m_gathering;
};

void Search::start()
{
    if (!connectToDaemon())
        return failed();
    // Avahi's callbacks hold this lock too, so onBrowse cannot run before m_browser is set. An
    // empty domain is passed as null, which leaves the choice to the daemon.
    const VXAvahiClient::Lock lock(gAvahi);
    // IPv4 only: an address is written as IPv4 text, which an IPv6 one is not.
    m_browser = avahi_service_browser_new(
        gAvahi.client(), AVAHI_IF_UNSPEC, AVAHI_PROTO_INET, withoutClosingDot(m_type).c_str(),
        m_domain.empty() ? nullptr : withoutClosingDot(m_domain).c_str(), AvahiLookupFlags(0), onBrowse, this);
    if (!m_browser)
        failed();
}

Search::~Search()
{
    // With the lock held no callback is halfway through this search, and once the browsers and
    // resolvers are freed none can start. Only then may the members that the callbacks use be
    // destroyed.
    const VXAvahiClient::Lock lock(gAvahi);
    for (const auto& found : m_gathering)
        avahi_record_browser_free(found->browser);
    for (AvahiServiceResolver* resolver : m_resolvers)
        avahi_service_resolver_free(resolver);
    if (m_browser)
        avahi_service_browser_free(m_browser);
}

// Reached both when a search cannot start and when a running one breaks down. Type and domain are
// sent as the script gave them, without any change to the closing dot, so that the script can
// match them to its request.
void Search::failed()
{
    VXPostMessage(m_target, "tolvBonjourSearchFailed",
                  {VXMessageArgument::text(m_type), VXMessageArgument::text(m_domain)});
}

void Search::onBrowse(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol, AvahiBrowserEvent event,
                      const char* name, const char* type, const char* domain, AvahiLookupResultFlags, void* context)
{
    auto* search = static_cast<Search*>(context);
    switch (event) {
    case AVAHI_BROWSER_NEW:
        // The resolver is asked on the interface and protocol where the service was seen. If none
        // can be made, the service is passed over without a message.
        if (AvahiServiceResolver* resolver =
                avahi_service_resolver_new(gAvahi.client(), interface, protocol, name, type, domain, AVAHI_PROTO_INET,
                                           AvahiLookupFlags(0), onResolve, search))
            search->m_resolvers.push_back(resolver);
        break;
    case AVAHI_BROWSER_REMOVE:
        // A removal carries no host, so it is taken from what onResolve stored under the service's
        // name. For a service that was never resolved the lookup adds an empty entry, and the
        // message has an empty host.
        VXPostMessage(search->m_target, "tolvBonjourServiceRemoved",
                      {VXMessageArgument::text(withClosingDot(type)), VXMessageArgument::text(withClosingDot(domain)),
                       VXMessageArgument::text(name), VXMessageArgument::text(search->m_hosts[name])});
        break;
    case AVAHI_BROWSER_FAILURE:
        search->failed();
        break;
    default:
        break;
    }
}

void Search::onResolve(AvahiServiceResolver*, AvahiIfIndex interface, AvahiProtocol, AvahiResolverEvent event,
                       const char* name, const char* type, const char* domain, const char* host,
                       const AvahiAddress* address, uint16_t port, AvahiStringList*, AvahiLookupResultFlags,
                       void* context)
{
    // A resolution that fails is not reported.
    if (event != AVAHI_RESOLVER_FOUND || !address || address->proto != AVAHI_PROTO_INET)
        return;
    auto* search = static_cast<Search*>(context);
    char text[AVAHI_ADDRESS_STR_MAX];
    avahi_address_snprint(text, sizeof text, address);
    // Stored before the addresses are gathered, so that a removal arriving in the meantime can
    // already name the host.
    search->m_hosts[name] = host ? host : "";
    // The list of addresses starts with the one the resolver gave, so the message has at least
    // that one even if the record browser finds nothing more.
    search->gatherAddresses(
        std::make_unique<Found>(
            Found{search, withClosingDot(type), withClosingDot(domain), name, host ? host : "", port, {text}}),
        interface);
}

void Search::gatherAddresses(std::unique_ptr<Found> found, AvahiIfIndex interface)
{
    // The context is the address of the Found itself, which stays the same when the owning pointer
    // is moved into m_gathering. No callback can come in between, because this already runs inside
    // one, under the lock.
    found->browser =
        avahi_record_browser_new(gAvahi.client(), interface, AVAHI_PROTO_INET, found->host.c_str(), AVAHI_DNS_CLASS_IN,
                                 AVAHI_DNS_TYPE_A, AvahiLookupFlags(0), onAddress, found.get());
    // Without a browser the resolver's one address is all there is to tell.
    if (!found->browser)
        return post(*found);
    m_gathering.push_back(std::move(found));
}

void Search::onAddress(AvahiRecordBrowser*, AvahiIfIndex, AvahiProtocol, AvahiBrowserEvent event, const char*, uint16_t,
                       uint16_t, const void* data, size_t size, AvahiLookupResultFlags, void* context)
{
    auto* found = static_cast<Found*>(context);
    // The size is checked because the data is raw record content, and an A record's is exactly the
    // four bytes of an in_addr. An address already in the list is dropped; the resolver's own
    // usually turns up here again.
    if (event == AVAHI_BROWSER_NEW && size == sizeof(in_addr)) {
        char text[INET_ADDRSTRLEN];
        if (inet_ntop(AF_INET, data, text, sizeof text) &&
            std::find(found->addresses.begin(), found->addresses.end(), text) == found->addresses.end())
            found->addresses.emplace_back(text);
        return;
    }
    // Gathering ends when the daemon has nothing more for now or the browser fails; in both cases
    // what has been collected is reported. Other events leave the browser running.
    if (event != AVAHI_BROWSER_ALL_FOR_NOW && event != AVAHI_BROWSER_FAILURE)
        return;
    Search* search = found->search;
    // The order matters: the message and the search for the entry read the Found, the browser's
    // pointer is read from it as well, and erasing the entry destroys it. Nothing may use found
    // after the erase.
    search->post(*found);
    const auto gathered = std::find_if(search->m_gathering.begin(), search->m_gathering.end(),
                                       [&](const auto& each) { return each.get() == found; });
    avahi_record_browser_free(found->browser);
    if (gathered != search->m_gathering.end())
        search->m_gathering.erase(gathered);
}

void Search::post(const Found& found)
{
    std::string addresses;
    // The line feed goes before every address but the first, so A and B give "A\nB" with none at
    // either end.
    for (const std::string& address : found.addresses)
        addresses += (addresses.empty() ? "" : "\n") + address;
    VXPostMessage(m_target, "tolvBonjourServiceFound",
                  {VXMessageArgument::text(found.type), VXMessageArgument::text(found.domain),
                   VXMessageArgument::text(found.name), VXMessageArgument::text(found.host),
                   VXMessageArgument::text(addresses), VXMessageArgument::integer(found.port)});
}

// One published service. publish blocks the calling thread on m_completion until Avahi's thread
// reports the outcome through onGroup, or the loss of the daemon through abandon. Both end in
// answered, where membership in gWaiting decides whether anyone is still to be woken.
class Registration {
public:
    ~Registration();
    // Publishes the service and waits for the daemon's answer; false when the service could not be made.
    bool publish(const std::string& type, uint16_t port, const std::string& domain, const std::string& name);
    // Empty only once the daemon has confirmed the service. It starts out filled, so a
    // registration that never got an answer does not pass for a published one.
    const std::string& error() const { return m_error; }

    // On Avahi's thread: the daemon went away before it answered.
    void abandon(const std::string& reason);

private:
    static void onGroup(AvahiEntryGroup*, AvahiEntryGroupState state, void* context);
    void answered();

    AvahiEntryGroup* m_group = nullptr;
    std::string m_error = "not published";
    VXCompletion m_completion;
};

// The registrations that wait for the daemon's answer; touched under the Avahi lock, which its callbacks hold.
std::set<Registration*> gWaiting;

void daemonGone(const std::string& reason)
{
    // A copy is walked because abandon takes each registration out of gWaiting, which would
    // invalidate the iterator of a loop over the set itself.
    const std::set<Registration*> waiting = gWaiting;
    for (Registration* registration : waiting)
        registration->abandon(reason);
}

Registration::~Registration()
{
    // Without a group nothing was published and there is nothing to free. Otherwise freeing the
    // group withdraws the service.
    if (!m_group)
        return;
    const VXAvahiClient::Lock lock(gAvahi);
    avahi_entry_group_free(m_group);
}

bool Registration::publish(const std::string& type, uint16_t port, const std::string& domain, const std::string& name)
{
    if (!connectToDaemon())
        return false;
    {
        const VXAvahiClient::Lock lock(gAvahi);
        m_group = avahi_entry_group_new(gAvahi.client(), onGroup, this);
        if (!m_group)
            return false;
        // An empty name publishes under the machine's.
        const std::string shown = name.empty() ? avahi_client_get_host_name(gAvahi.client()) : name;
        const int added = avahi_entry_group_add_service(
            m_group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0), shown.c_str(),
            withoutClosingDot(type).c_str(), domain.empty() ? nullptr : withoutClosingDot(domain).c_str(), nullptr,
            port, nullptr);
        if (added < 0 || avahi_entry_group_commit(m_group) < 0) {
            // Adding a service returns its own error code, while a failed commit is looked up in
            // the client. The result is still true: the caller tells this case from a missing
            // connection by the error text.
            m_error = avahi_strerror(added < 0 ? added : avahi_client_errno(gAvahi.client()));
            return true;
        }
        // Entered while the lock from before the commit is still held. The daemon's answer needs
        // that lock, so it cannot arrive before the registration is in the set and be lost.
        gWaiting.insert(this);
    }
    // A daemon that goes away now would otherwise leave the command waiting for good.
    m_completion.wait();
    // The wait must happen without the lock, or the callback could never answer. Taking it again
    // afterwards lets the callback that woke this thread finish before the registration is used or
    // destroyed.
    const VXAvahiClient::Lock lock(gAvahi);
    gWaiting.erase(this);
    return true;
}

void Registration::abandon(const std::string& reason)
{
    m_error = reason;
    answered();
}

void Registration::answered()
{
    // Only the first answer finds the registration in the set, so the completion is finished once,
    // however many state changes follow.
    if (gWaiting.erase(this))
        m_completion.finish();
}

void Registration::onGroup(AvahiEntryGroup* group, AvahiEntryGroupState state, void* context)
{
    // Uncommitted and registering are steps on the way and leave the command waiting. The other
    // states are outcomes, and the error text is set before answered wakes the waiting thread,
    // which reads it.
    auto* registration = static_cast<Registration*>(context);
    if (state == AVAHI_ENTRY_GROUP_ESTABLISHED)
        registration->m_error.clear();
    else if (state == AVAHI_ENTRY_GROUP_COLLISION || state == AVAHI_ENTRY_GROUP_FAILURE)
        registration->m_error = avahi_strerror(avahi_client_errno(avahi_entry_group_get_client(group)));
    else
        return;
    registration->answered();
}

// The live searches and registrations by identifier; main thread only.
std::map<std::string, std::unique_ptr<Search>> gSearches;
std::map<std::string, std::unique_ptr<Registration>> gRegistrations;

VXString tolvBonjourSearch(VXString pType, VXString pDomain)
{
    // The search is created for the object whose script is running, and its messages go there. The
    // identifier is handed out even if the start failed; the script hears of that by message.
    auto search = std::make_unique<Search>(textOf(pType), textOf(pDomain), VXShareContextMe());
    const std::string identifier = identifierOf(search.get());
    search->start();
    gSearches[identifier] = std::move(search);
    return stringOf(identifier);
}

void tolvBonjourStopSearch(VXString pBonjourSearchPointer)
{
    gSearches.erase(textOf(pBonjourSearchPointer));
}

VXString tolvBonjourRegisterService(VXString pType, int32_t pPort, VXString pDomain, VXString pName)
{
    auto registration = std::make_unique<Registration>();
    // There are two kinds of failure: no connection or no group raises an exception, while a
    // service that the daemon turned down gives "0". In both the registration is destroyed on
    // return, and its group with it.
    if (!registration->publish(textOf(pType), static_cast<uint16_t>(pPort), textOf(pDomain), textOf(pName))) {
        VXExceptionRaise("error establishing net service");
        return {};
    }
    if (!registration->error().empty())
        return stringOf("0");
    const std::string identifier = identifierOf(registration.get());
    gRegistrations[identifier] = std::move(registration);
    return stringOf(identifier);
}

void tolvBonjourStopService(VXString pBonjourServicePointer)
{
    // Erasing destroys the registration, which takes the service off the network. An unknown
    // identifier does nothing.
    gRegistrations.erase(textOf(pBonjourServicePointer));
}

// Searches and registrations end with the external, and so does the daemon's connection.
void shutDown()
{
    // The destructors free their Avahi objects through the client, so both tables must be empty
    // before the connection closes.
    gSearches.clear();
    gRegistrations.clear();
    gAvahi.close();
}

// An omitted domain or name arrives as an empty text, the value for which start and publish choose
// the default.
constexpr VXParameter kSearchParameters[] = {{"pType"}, VXOptional("pDomain", "")};
constexpr VXParameter kStopSearchParameters[] = {{"pBonjourSearchPointer"}};
constexpr VXParameter kRegisterParameters[] = {
    {"pType"}, {"pPort"}, VXOptional("pDomain", ""), VXOptional("pName", "")};
constexpr VXParameter kStopServiceParameters[] = {{"pBonjourServicePointer"}};

constexpr ZKExternalHandler kZKExternalHandlers[] = {
    VXFunction<tolvBonjourSearch, kSearchParameters, VXThread::System>("tolvBonjourSearch"),
    VXCommand<tolvBonjourStopSearch, kStopSearchParameters, VXThread::System>("tolvBonjourStopSearch"),
    VXCommand<tolvBonjourRegisterService, kRegisterParameters>("tolvBonjourRegisterService"),
    VXCommand<tolvBonjourStopService, kStopServiceParameters>("tolvBonjourStopService"),
    VXHandlersEnd(),
};

} // namespace

VX_EXTERNAL("tolvBonjour", kZKExternalHandlers, nullptr, shutDown)
