// Ends a recording on a thread of its own. A sound server that stops answering, without going away, holds up the
// recording's end of stream and its teardown for as long as it is frozen; a script waits only a while for the end, and
// the thread takes the recording down whenever the server answers again.
#pragma once

#include "externals/tolvMicrophone/recorder.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class RecorderStop {
public:
    // Starts ending the recording at once.
    explicit RecorderStop(std::unique_ptr<Recorder> recorder);
    // Waits a while for the thread; one that has still not ended is let go to end on its own.
    ~RecorderStop();
    RecorderStop(const RecorderStop&) = delete;
    RecorderStop& operator=(const RecorderStop&) = delete;

    // Whether the recording ended well and its file is complete, once it has ended within the limit; nothing when
    // it has not.
    std::optional<bool> wait(std::chrono::milliseconds limit);
    // Whether the recording has been taken down, and the thread has nothing left to do.
    bool finished();
    // Why the recording failed, and the code of that reason: the sound server's silence when the last wait gave up,
    // even if the recording ended since.
    std::string errorText();
    int errorCode();

private:
    // Shared with the thread, which may outlive this.
    struct Outcome {
        std::mutex mutex;
        std::condition_variable changed;
        std::optional<bool> succeeded;
        bool finished = false;
        std::string errorText;
        int errorCode = 0;
    };

    static void end(const std::shared_ptr<Outcome>& outcome, std::unique_ptr<Recorder> recorder);

    std::shared_ptr<Outcome> m_outcome = std::make_shared<Outcome>();
    bool m_gaveUp = false;
    std::thread m_thread;
};
