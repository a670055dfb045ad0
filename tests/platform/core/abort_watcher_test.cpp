// The watcher of the abort key, and how often it asks.
#include "platform/core/abort_watcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::mutex gRequestsMutex;
std::vector<Clock::time_point> gRequests;

void recordRequest()
{
    std::lock_guard lock(gRequestsMutex);
    gRequests.push_back(Clock::now());
}

std::vector<Clock::time_point> requestsSoFar()
{
    std::lock_guard lock(gRequestsMutex);
    return gRequests;
}

} // namespace

// The watcher asks for a look at the keyboard four times a second while a script runs, and not at all while idle.
TEST(AbortKeyWatcher, AsksFourTimesASecondAndRestsWhileIdle)
{
    ZKAbortKeyWatcherStart(recordRequest);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (requestsSoFar().size() < 3 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ZKAbortKeyWatcherSetIdle(true);
    const auto asked = requestsSoFar();
    ASSERT_GE(asked.size(), 3U);
    for (size_t index = 1; index < asked.size(); ++index)
        EXPECT_GE(asked[index] - asked[index - 1], std::chrono::milliseconds(245));

    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    const size_t idleCount = requestsSoFar().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(requestsSoFar().size(), idleCount);
    ZKAbortKeyWatcherStop();
}
