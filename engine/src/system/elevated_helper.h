// The mode in which the program, started with elevated rights, turns itself into the command that it is sent.
//
// The engine sends the number of arguments, then the length and bytes of each with its terminating zero; the helper
// answers its process id. All numbers are 32-bit big-endian.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr const char* kZKElevatedHelperOption = "-elevated-slave";

std::string ZKElevatedHelperEncodeRequest(const std::vector<std::string>& arguments);
std::string ZKElevatedHelperEncodeAnswer(int32_t pid);

// Returns only when the request is incomplete or the command cannot be run.
void ZKElevatedHelperMain();
