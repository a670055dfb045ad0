// The JavaScript interpreter of the plug-in, which lies beside the test program as it does beside the program.
#include "platform/core/javascript.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <pthread.h>
#include <sched.h>
#include <thread>

namespace {

std::optional<std::string> joined(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const std::string& argument : arguments)
        text += (text.empty() ? "" : ",") + argument;
    return text;
}

std::optional<std::string> nothing(const std::vector<std::string>&)
{
    return std::nullopt;
}

std::unique_ptr<ZKJavaScriptEnvironment> environment(double timeLimit = 5)
{
    std::string failure;
    std::unique_ptr<ZKJavaScriptEnvironment> made = ZKPlatformCreateScriptEnvironment(timeLimit, failure);
    EXPECT_TRUE(made) << failure;
    return made;
}

TEST(JavaScript, ScriptsCallTheNativeFunctionsDefinedBeforeTheyRan)
{
    auto script = environment();
    ASSERT_TRUE(script);
    EXPECT_EQ(script->call("f", {}), std::nullopt);
    ASSERT_TRUE(script->define("join", joined));
    ASSERT_TRUE(script->define("nothing", nothing));
    ASSERT_TRUE(script->run("function f(a, b) { return join(a, b, 3) + '|' + (nothing() === null); }\n"
                            "function g() {}\nfunction h() { throw new Error('no'); }\nvar notAFunction = 1;\n"
                            "throw 'a script that throws has still run';"));
    EXPECT_EQ(script->call("f", {"x", "ü"}), "x,ü,3|true");
    // No value, an exception and a name that is no function all answer none.
    EXPECT_EQ(script->call("g", {}), std::nullopt);
    EXPECT_EQ(script->call("h", {}), std::nullopt);
    EXPECT_EQ(script->call("notAFunction", {}), std::nullopt);
    EXPECT_EQ(script->call("missing", {}), std::nullopt);

    // A script that does not parse leaves the context of the last one that ran.
    EXPECT_FALSE(script->run("function f( {"));
    EXPECT_EQ(script->call("f", {"a", "b"}), "a,b,3|true");
    ASSERT_TRUE(script->run("function f() { return 'replaced'; }"));
    EXPECT_EQ(script->call("f", {}), "replaced");
}

// Keeps this thread on the processor it is on, with a thread that spins beside it there, as on a busy machine; both
// go when it does, and this thread may run anywhere again.
class BusyProcessor {
public:
    BusyProcessor()
    {
        sched_getaffinity(0, sizeof(m_allowed), &m_allowed);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        sched_setaffinity(0, sizeof(one), &one);
        // A thread starts with the processors of the one that made it.
        m_spinner = std::thread([this] {
            while (!m_done.load(std::memory_order_relaxed)) {
            }
        });
    }
    ~BusyProcessor()
    {
        m_done = true;
        m_spinner.join();
        sched_setaffinity(0, sizeof(m_allowed), &m_allowed);
    }
    BusyProcessor(const BusyProcessor&) = delete;
    BusyProcessor& operator=(const BusyProcessor&) = delete;

private:
    cpu_set_t m_allowed;
    std::atomic<bool> m_done = false;
    std::thread m_spinner;
};

std::chrono::nanoseconds threadTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The limit is of the clock: a script on a machine busy with other work is stopped as soon, though it has had less
// of the processor in that time.
TEST(JavaScript, TheTimeLimitIsCountedByTheClock)
{
    constexpr auto kLimit = std::chrono::milliseconds(1000);
    auto script = environment(std::chrono::duration<double>(kLimit).count());
    ASSERT_TRUE(script);
    BusyProcessor busy;
    const auto started = threadTime();
    EXPECT_FALSE(script->run("while (true) {}"));
    // The spinner has about half of the processor; the loop would have to run twice as long to have all of the limit.
    EXPECT_LT(threadTime() - started, kLimit * 4 / 5);
}

TEST(JavaScript, ARunOrACallPastTheTimeLimitIsStopped)
{
    auto script = environment(0.3);
    ASSERT_TRUE(script);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(script->run("while (true) {}"));
    ASSERT_TRUE(script->run("function spin() { for (;;) {} }\nfunction quick() { return 'quick'; }"));
    EXPECT_EQ(script->call("spin", {}), std::nullopt);
    // The limit holds for each call, so the next one runs whole.
    EXPECT_EQ(script->call("quick", {}), "quick");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

} // namespace
