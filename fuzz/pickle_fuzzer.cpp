// Reads arbitrary bytes as a pickle. Whatever is accepted must be writable, and what is written must be readable.
#include "tests/foundation/sample_pickle.h"

using namespace sample_pickle;

namespace {

template <typename Record>
void checkRoundTrip(std::string_view bytes, const ZKPickleInfo& info)
{
    Record record = {};
    if (!unpickle(bytes, info, &record))
        return;
    const std::optional<std::string> written = pickle(info, &record);
    ZKPickleRelease(&info, &record);

    Record again = {};
    if (!written || !unpickle(*written, info, &again))
        std::abort();
    ZKPickleRelease(&info, &again);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    [[maybe_unused]] static const bool initialized = ZKInitialize();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkRoundTrip<Entry>(bytes, kValueInfo);
    checkRoundTrip<Sample>(bytes, kSampleInfo);
    return 0;
}
