// The messages of the engine's errors, for checking the errors that an entry quotes.
#include "error_texts.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::string_view kMessages[] = {
#define ZK_EXEC_ERROR(code, name, message) message,
#include "support/exec_errors.def"
#undef ZK_EXEC_ERROR
#define ZK_PARSE_ERROR(code, name, message) message,
#include "support/parse_errors.def"
#undef ZK_PARSE_ERROR
};

// The area before the colon is a word or two, such as "put" or "Operators /", never a sentence.
constexpr size_t kLongestArea = 24;

} // namespace

bool ZKReferenceIsErrorMessage(std::string_view text)
{
    return std::ranges::find(kMessages, text) != std::end(kMessages);
}

bool ZKReferenceLooksLikeErrorMessage(std::string_view text)
{
    const size_t colon = text.find(": ");
    return colon != std::string_view::npos && colon > 0 && colon <= kLongestArea;
}
