// The Dropbox controller: the requests that go out signed on the poll loop, and their answers.
#include "externals/tolvDropbox/dropbox_controller.h"

namespace {

// Takes requests from the main thread to the poll loop and brings their answers back. send stores
// the callbacks in m_pending under a new id, and the loop starts the request and notes it in
// m_running; the answer is posted to the main thread, where the id is looked up again. No lock
// guards these maps: m_pending belongs to the main thread, m_running and m_client to the loop. An
// id no longer pending was cancelled or reset, and its answer is dropped. start must succeed
// before any request, since it makes the client.
constexpr double kProgressStep = 0.01;

} // namespace

DropboxController::DropboxController(VXDropboxSession session, std::string root)
    : m_session(std::move(session)), m_root(std::move(root)), m_me(VXShareContextMe())
{}

DropboxController::~DropboxController()
{
    // The client is let go on the thread that uses it, while the loop still runs. Blocks on the
    // loop hold a bare this, so the loop is stopped before the members go.
    if (m_loop.running())
        m_loop.call([this] {
            m_running.clear();
            m_client.reset();
        });
    m_loop.stop();
}

bool DropboxController::start()
{
    if (!m_loop.start())
        return false;
    m_loop.call([this] { m_client = std::make_unique<VXHttpClient>(m_loop); });
    return true;
}

void DropboxController::resetRestClient()
{
    // Clearing this first also silences answers already on their way to the main thread, which
    // cancelling on the loop could not recall.
    m_pending.clear();
    m_loop.post([this] {
        m_running.clear();
        m_client->cancelAll();
    });
}

void DropboxController::resetMe()
{
    m_me = VXShareContextMe();
}

void DropboxController::post(const char* message, std::vector<VXMessageArgument> arguments)
{
    if (m_me)
        VXPostMessage(m_me, message, std::move(arguments));
}

void DropboxController::handleOpenURL(const std::string& url)
{
    m_session.handleOpenURL(url);
    // Later requests go out with the new token, and none of the old ones answers, whatever the URL was.
    resetRestClient();
}

void DropboxController::send(const VXDropboxCall& call, Answer answer, std::string cancelKey, Progress progress)
{
    // Ids are not reused, so a late answer cannot reach a newer request.
    const uint64_t id = m_nextRequest++;
    // Asked before the move below, after which the function can no longer be relied on to tell.
    const bool reportsProgress = bool(progress);
    m_pending[id] = {std::move(cancelKey), std::move(answer), std::move(progress)};
    VXHttpRequest request = m_session.signedRequest(call);
    // Blocks on the main thread may run after the controller is gone; they then fail to lock this
    // and do nothing. It requires the controller to be owned by a shared_ptr.
    std::weak_ptr<DropboxController> self = weak_from_this();
    if (reportsProgress) {
        // The client tells of every piece of the body; scripts hear of each hundredth and of the end.
        request.progress = [self, id, told = -1.0](double fraction) mutable {
            // Starting from -1, a first report of 0 passes, 0.004 is held back and 0.012 passes.
            // The second condition lets 1 through after 0.995, but only once.
            if (fraction < told + kProgressStep && !(fraction >= 1 && told < 1))
                return;
            told = fraction;
            VXPostBlockOnMainThread([self, id, fraction] {
                if (auto controller = self.lock())
                    controller->progress(id, fraction);
            });
        };
    }
    m_loop.post([this, self, id, request = std::move(request)]() mutable {
        m_running[id] = m_client->start(std::move(request), [this, self, id](const VXHttpResponse& response) {
            m_running.erase(id);
            VXPostBlockOnMainThread([self, id, response] {
                if (auto controller = self.lock())
                    controller->answer(id, response);
            });
        });
    });
}

void DropboxController::answer(uint64_t request, const VXHttpResponse& response)
{
    const auto found = m_pending.find(request);
    if (found == m_pending.end())
        return;
    // The callback is moved out and its entry erased before it runs, so it may itself send, cancel
    // or reset without disturbing the map.
    Answer answer = std::move(found->second.answer);
    m_pending.erase(found);
    answer(response);
}

void DropboxController::progress(uint64_t request, double fraction)
{
    const auto found = m_pending.find(request);
    if (found != m_pending.end() && found->second.progress)
        found->second.progress(fraction);
}

void DropboxController::cancel(const std::string& cancelKey)
{
    // Ids ascend, so the oldest request with the key is cancelled and any other with the same key
    // goes on.
    for (auto entry = m_pending.begin(); entry != m_pending.end(); ++entry) {
        if (entry->second.cancelKey != cancelKey)
            continue;
        const uint64_t id = entry->first;
        m_pending.erase(entry);
        m_loop.post([this, id] {
            const auto running = m_running.find(id);
            // The request may have finished before this block runs; its answer is dropped anyway,
            // as the pending entry is already gone.
            if (running == m_running.end())
                return;
            m_client->cancel(running->second);
            m_running.erase(running);
        });
        return;
    }
}
