// The engine takes over the signals that the fuzzing driver relies on: the alarm that tells a slow input, the abort
// of a failed check and the interrupt that ends a run. Start-up of the engine inside this keeps the driver's own.
#pragma once

#include <csignal>
#include <iterator>

class ZKFuzzerSignalsKept {
public:
    ZKFuzzerSignalsKept()
    {
        for (size_t index = 0; index < std::size(kKept); ++index)
            sigaction(kKept[index], nullptr, &m_saved[index]);
    }
    ~ZKFuzzerSignalsKept()
    {
        for (size_t index = 0; index < std::size(kKept); ++index)
            sigaction(kKept[index], &m_saved[index], nullptr);
    }
    ZKFuzzerSignalsKept(const ZKFuzzerSignalsKept&) = delete;
    ZKFuzzerSignalsKept& operator=(const ZKFuzzerSignalsKept&) = delete;

private:
    static constexpr int kKept[] = {SIGALRM, SIGABRT, SIGINT, SIGTERM, SIGUSR1, SIGUSR2};
    struct sigaction m_saved[std::size(kKept)] = {};
};
