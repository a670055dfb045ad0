// A peer program that a test starts, and stops when it ends.
#pragma once

#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

class ZKTestProcess {
public:
    ZKTestProcess() = default;
    explicit ZKTestProcess(const std::vector<std::string>& arguments) { start(arguments); }
    ~ZKTestProcess() { stop(); }
    ZKTestProcess(const ZKTestProcess&) = delete;
    ZKTestProcess& operator=(const ZKTestProcess&) = delete;

    bool start(const std::vector<std::string>& arguments)
    {
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        // posix_spawnp finds the end of the argument list by this null pointer. The other pointers
        // borrow the caller's strings, which outlive the call.
        argv.push_back(nullptr);
        return posix_spawnp(&m_pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0;
    }

    void stop()
    {
        // Zero means no child is held. Without this check kill(0) would signal the test's own
        // process group.
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }

    // Whether it has ended by itself.
    bool hasEnded()
    {
        int status = 0;
        // WNOHANG makes waitpid return 0 while the child runs. Once it returns the pid the child
        // is reaped, so the pid is forgotten and stop() can't signal a stranger that reuses it.
        if (m_pid > 0 && waitpid(m_pid, &status, WNOHANG) == m_pid)
            m_pid = 0;
        return m_pid == 0;
    }

private:
    pid_t m_pid = 0;
};
