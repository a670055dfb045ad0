// Ending a recording on a thread of its own, so that a frozen sound server holds up no script for long.
#include "externals/tolvMicrophone/recorder_stop.h"

#include <cerrno>
#include <utility>

namespace {

// How long an external that is let go waits for a recording's end before leaving it to its thread.
constexpr auto kUnloadLimit = std::chrono::seconds(5);

constexpr const char* kNoAnswer = "the sound server does not answer";
constexpr int kNoAnswerCode = ETIMEDOUT;

} // namespace

RecorderStop::RecorderStop(std::unique_ptr<Recorder> recorder) : m_thread(end, m_outcome, std::move(recorder)) {}

RecorderStop::~RecorderStop()
{
    std::unique_lock lock(m_outcome->mutex);
    const bool finished = m_outcome->changed.wait_for(lock, kUnloadLimit, [this] { return m_outcome->finished; });
    lock.unlock();
    if (finished) {
        m_thread.join();
        return;
    }
    // The engine never unloads an external's library, so the thread may go on running its code.
    m_thread.detach();
}

void RecorderStop::end(const std::shared_ptr<Outcome>& outcome, std::unique_ptr<Recorder> recorder)
{
    const bool succeeded = recorder->stop();
    {
        const std::lock_guard lock(outcome->mutex);
        outcome->succeeded = succeeded;
        outcome->errorText = recorder->errorText();
        outcome->errorCode = recorder->errorCode();
    }
    outcome->changed.notify_all();
    // Letting the pipeline go may wait on the server as well.
    recorder.reset();
    {
        const std::lock_guard lock(outcome->mutex);
        outcome->finished = true;
    }
    outcome->changed.notify_all();
}

std::optional<bool> RecorderStop::wait(std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_outcome->mutex);
    m_outcome->changed.wait_for(lock, limit, [this] { return m_outcome->succeeded.has_value(); });
    m_gaveUp = !m_outcome->succeeded.has_value();
    return m_outcome->succeeded;
}

bool RecorderStop::finished()
{
    const std::lock_guard lock(m_outcome->mutex);
    return m_outcome->finished;
}

std::string RecorderStop::errorText()
{
    const std::lock_guard lock(m_outcome->mutex);
    return m_gaveUp ? kNoAnswer : m_outcome->errorText;
}

int RecorderStop::errorCode()
{
    const std::lock_guard lock(m_outcome->mutex);
    return m_gaveUp ? kNoAnswerCode : m_outcome->errorCode;
}
