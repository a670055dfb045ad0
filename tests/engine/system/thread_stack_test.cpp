// The end of a thread's machine stack is where the C library says it is, however it is learnt.
#include "system/thread_stack.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>

namespace {

uintptr_t libraryStackLowest()
{
    pthread_attr_t attributes;
    EXPECT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
    void* lowest = nullptr;
    size_t size = 0;
    pthread_attr_getstack(&attributes, &lowest, &size);
    pthread_attr_destroy(&attributes);
    return reinterpret_cast<uintptr_t>(lowest);
}

// Sets the soft limit of the stack for a scope.
class ScopedStackLimit {
public:
    explicit ScopedStackLimit(rlim_t soft)
    {
        getrlimit(RLIMIT_STACK, &m_saved);
        rlimit changed = m_saved;
        changed.rlim_cur = soft;
        EXPECT_EQ(setrlimit(RLIMIT_STACK, &changed), 0);
    }
    ~ScopedStackLimit() { setrlimit(RLIMIT_STACK, &m_saved); }

private:
    rlimit m_saved = {};
};

} // namespace

TEST(ThreadStackTest, MainThreadEndsWhereTheLibrarySays)
{
    // The odd sizes are not whole pages, which both round down.
    for (rlim_t soft :
         {rlim_t{0}, rlim_t{2 * 1024 * 1024 + 100}, rlim_t{8 * 1024 * 1024}, rlim_t{64 * 1024 * 1024 + 1}}) {
        rlimit current = {};
        getrlimit(RLIMIT_STACK, &current);
        ScopedStackLimit limit(soft ? soft : current.rlim_cur);
        uintptr_t lowest = 0;
        ASSERT_TRUE(ZKThreadStackLowest(lowest));
        EXPECT_EQ(lowest, libraryStackLowest()) << "soft limit " << soft;
    }
}

TEST(ThreadStackTest, UnlimitedMainThreadEndsWhereTheLibrarySays)
{
    rlimit current = {};
    getrlimit(RLIMIT_STACK, &current);
    if (current.rlim_max != RLIM_INFINITY)
        GTEST_SKIP() << "the hard limit of the stack is not unlimited";
    ScopedStackLimit limit(RLIM_INFINITY);
    uintptr_t lowest = 0;
    ASSERT_TRUE(ZKThreadStackLowest(lowest));
    EXPECT_EQ(lowest, libraryStackLowest());
}

TEST(ThreadStackTest, OtherThreadEndsWhereTheLibrarySays)
{
    uintptr_t lowest = 0;
    uintptr_t expected = 1;
    bool found = false;
    std::thread([&] {
        found = ZKThreadStackLowest(lowest);
        expected = libraryStackLowest();
    }).join();
    ASSERT_TRUE(found);
    EXPECT_EQ(lowest, expected);
}
