// The mode in which the program, started with elevated rights, turns itself into the command that it is sent.
#include "system/elevated_helper.h"

#include <arpa/inet.h>
#include <cstdint>
#include <unistd.h>

namespace {

// More than the kernel would pass on.
constexpr uint32_t kLargestRequest = 16 << 20;

void appendNumber(std::string& request, uint32_t number)
{
    number = htonl(number);
    request.append(reinterpret_cast<const char*>(&number), sizeof number);
}

// Unbuffered, because what follows the request is the command's own input.
bool readExactly(void* buffer, size_t count)
{
    for (size_t done = 0; done < count;) {
        ssize_t countRead = TEMP_FAILURE_RETRY(read(STDIN_FILENO, static_cast<char*>(buffer) + done, count - done));
        if (countRead <= 0)
            return false;
        done += countRead;
    }
    return true;
}

bool readNumber(uint32_t& number)
{
    if (!readExactly(&number, sizeof number))
        return false;
    number = ntohl(number);
    return number > 0 && number <= kLargestRequest;
}

bool readRequest(std::vector<std::string>& arguments)
{
    uint32_t count;
    if (!readNumber(count))
        return false;
    while (count-- > 0) {
        uint32_t length;
        if (!readNumber(length) || !readExactly(arguments.emplace_back(length, '\0').data(), length))
            return false;
    }
    return true;
}

} // namespace

std::string ZKElevatedHelperEncodeRequest(const std::vector<std::string>& arguments)
{
    std::string request;
    appendNumber(request, arguments.size());
    for (const std::string& argument : arguments) {
        appendNumber(request, argument.size() + 1);
        request.append(argument).push_back('\0');
    }
    return request;
}

std::string ZKElevatedHelperEncodeAnswer(int32_t pid)
{
    std::string answer;
    appendNumber(answer, pid);
    return answer;
}

void ZKElevatedHelperMain()
{
    std::vector<std::string> arguments;
    if (!readRequest(arguments))
        return;
    std::vector<char*> vector;
    for (std::string& argument : arguments)
        vector.push_back(argument.data());
    vector.push_back(nullptr);

    std::string answer = ZKElevatedHelperEncodeAnswer(getpid());
    if (write(STDOUT_FILENO, answer.data(), answer.size()) == std::ssize(answer) &&
        dup2(STDOUT_FILENO, STDERR_FILENO) >= 0)
        execvp(vector.front(), vector.data());
}
