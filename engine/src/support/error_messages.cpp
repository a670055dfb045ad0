// The texts of the execution and parse errors, by their codes.
#include "support/exec_errors.h"
#include "support/parse_errors.h"

#include <algorithm>
#include <span>

namespace {

struct Message {
    uint16_t code;
    const char* text;
};

// Rows must stand in rising code order without repeats and start at 1 or above, since findMessage
// searches by halves and listMessages fills the gap between neighbours.
constexpr Message kExecMessages[] = {
#define ZK_EXEC_ERROR(code, name, message) {code, message},
#include "support/exec_errors.def"
};

constexpr Message kParseMessages[] = {
#define ZK_PARSE_ERROR(code, name, message) {code, message},
#include "support/parse_errors.def"
};

std::string listMessages(std::span<const Message> messages)
{
    std::string text;
    uint16_t lines = 0;
    for (const Message& message : messages) {
        // A code without a message gets an empty line, so that line numbers keep matching codes:
        // after code 3, code 6 first adds 6 - 3 - 1 = 2 line ends.
        text.append(message.code - lines - 1, '\n').append(message.text).push_back('\n');
        lines = message.code;
    }
    return text;
}

const char* findMessage(std::span<const Message> messages, uint16_t code)
{
    const auto found =
        std::ranges::lower_bound(messages, code, std::less<>(), [](const Message& message) { return message.code; });
    // The search stops at the first row whose code is not below the wanted one, so a code in a gap
    // lands on its successor and must be compared.
    return found != messages.end() && found->code == code ? found->text : "";
}

} // namespace

const char* ZKExecErrorMessage(uint16_t code)
{
    return findMessage(kExecMessages, code);
}

const char* ZKParseErrorMessage(uint16_t code)
{
    return findMessage(kParseMessages, code);
}

std::string ZKExecErrorListMessages()
{
    return listMessages(kExecMessages);
}

std::string ZKParseErrorListMessages()
{
    return listMessages(kParseMessages);
}
