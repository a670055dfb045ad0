// The managed interstitial's requests. No ad service serves this desktop, so each request fails; the failure comes
// back on the engine's thread after the request's wait, which a thread of the external's own keeps.
#include "externals/tolvBanner/ad_requests.h"

#include "externals/support/vx_glue.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace {

constexpr char kNoService[] = "no ad service is available";
constexpr std::chrono::milliseconds kFirstRetry{1000};
constexpr std::chrono::milliseconds kLongestRetry{300000};

// Runs one request at a time: when its time comes, it answers the request's number on the engine's thread.
class RequestClock {
public:
    using Clock = std::chrono::steady_clock;

    ~RequestClock() { stop(); }

    void request(unsigned number, std::chrono::milliseconds delay)
    {
        std::lock_guard lock(m_mutex);
        m_due = Clock::now() + delay;
        m_number = number;
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
        m_changed.notify_all();
    }
    void cancel()
    {
        std::lock_guard lock(m_mutex);
        m_due.reset();
        m_changed.notify_all();
    }
    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_changed.notify_all();
        }
        if (m_thread.joinable())
            m_thread.join();
        m_stopping = false;
    }

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<Clock::time_point> m_due;
    unsigned m_number = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

// The clock outlives the controller, which gives up its request as it goes.
RequestClock gClock;
class InterstitialController;
std::unique_ptr<InterstitialController> gInterstitial;
bool gInterstitialShown = false;
// Each request has a number of its own, so that the answer to one that was given up is known for what it is.
unsigned gLastRequest = 0;

void requestFailed(unsigned number);

void RequestClock::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (!m_due) {
            m_changed.wait(lock);
            continue;
        }
        if (m_changed.wait_until(lock, *m_due) != std::cv_status::timeout || !m_due)
            continue;
        m_due.reset();
        auto* number = new unsigned(m_number);
        VXPostOnMainThread(
            0,
            +[](void* context, uint32_t flags) {
                std::unique_ptr<unsigned> answered(static_cast<unsigned*>(context));
                if ((flags & kZKExternalCallbackCancelled) == 0)
                    requestFailed(*answered);
            },
            number);
    }
}

class InterstitialController {
public:
    InterstitialController()
    {
        VXContextMe(&m_target);
        loadAd();
    }
    ~InterstitialController()
    {
        gClock.cancel();
        if (m_target)
            VXObjectRelease(m_target);
    }
    InterstitialController(const InterstitialController&) = delete;
    InterstitialController& operator=(const InterstitialController&) = delete;

    bool loadedAd() const { return m_loadedAd; }

    void loadAd()
    {
        if (m_requesting)
            return;
        m_requesting = true;
        m_request = ++gLastRequest;
        gClock.request(m_request, AdRetryDelay(m_failures));
    }

    void failed(unsigned request)
    {
        if (request != m_request || !m_requesting)
            return;
        m_requesting = false;
        m_loadedAd = false;
        ++m_failures;
        if (m_target)
            VXObjectPost(m_target, "tolvBannerInterstitalError", "z", kNoService);
        loadAd();
    }

private:
    VXObjectRef m_target = nullptr;
    bool m_requesting = false;
    bool m_loadedAd = false;
    unsigned m_failures = 0;
    unsigned m_request = 0;
};

void requestFailed(unsigned number)
{
    if (gInterstitial)
        gInterstitial->failed(number);
}

} // namespace

std::chrono::milliseconds AdRetryDelay(unsigned failures)
{
    if (failures == 0)
        return std::chrono::milliseconds(0);
    constexpr unsigned kMostDoublings = 16;
    const auto delay = kFirstRetry * (1U << std::min(failures - 1, kMostDoublings));
    return std::min<std::chrono::milliseconds>(delay, kLongestRetry);
}

void AdCreateManagedInterstitial()
{
    if (!gInterstitial)
        gInterstitial = std::make_unique<InterstitialController>();
}

// An interstitial shows only once an ad has loaded, which no request here does.
void AdShowManagedInterstitial()
{
    if (gInterstitial && gInterstitial->loadedAd())
        gInterstitialShown = true;
}

void AdHideManagedInterstitial()
{
    gInterstitialShown = false;
}

void AdDeleteManagedInterstitial()
{
    AdHideManagedInterstitial();
    gInterstitial.reset();
    gClock.stop();
}
