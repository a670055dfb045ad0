// Starting child processes and waiting for them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// White space separates words. A word that begins with a quote runs to the next, and loses both.
std::vector<std::string> ZKSplitCommandLine(std::string_view command);

// What a child exits with when its command cannot be run.
constexpr int32_t kZKChildCannotRunStatus = 255;

// Searches the path for the first argument. The child reads `input` and prints both of its streams to `output`; where
// either is -1 it gets the null device, and it inherits no other descriptor. Answers 0 on failure, with errno set.
pid_t ZKChildSpawn(const std::vector<std::string>& arguments, int input = -1, int output = -1);

// Whether a failure of ZKChildSpawn lay with the command, not with the system.
bool ZKChildCommandWasAtFault();

// The exit status, which is 128 plus the signal for a child that was killed, or nothing while it runs.
std::optional<int32_t> ZKChildReap(pid_t pid);
void ZKChildKillAndReap(pid_t pid);

// For a child whose fate nobody will ask about.
void ZKChildAbandon(pid_t pid);
void ZKChildReapAbandoned();

// These let the engine's wait run, without dispatching. The first answers false when the user aborts or the engine is
// asked to quit; the second answers nothing then, and also when the time is up.
bool ZKChildAwaitInput(int descriptor);
std::optional<int32_t> ZKChildAwaitExit(pid_t pid, double seconds, bool& aborted);
