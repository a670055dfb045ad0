// Reads arbitrary bytes as a pickle. Whatever is accepted must be writable, and what is written must be readable. The
// same bytes are also played as edits of an array, which must pickle and read back equal.
#include "fuzz/array_edits.h"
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

void checkArrayRoundTrip(std::span<const uint8_t> program)
{
    const ZKRef<ZKArrayRef> edited = array_edits::Editor(program).play();
    if (!edited)
        return;
    const Entry entry = {0, nullptr, edited.get()};
    const std::optional<std::string> written = pickle(kValueInfo, &entry);
    Entry again = {};
    if (!written || !unpickle(*written, kValueInfo, &again) || !array_edits::isSame(edited.get(), again.value))
        std::abort();
    ZKPickleRelease(&kValueInfo, &again);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    [[maybe_unused]] static const bool initialized = ZKInitialize();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkRoundTrip<Entry>(bytes, kValueInfo);
    checkRoundTrip<Sample>(bytes, kSampleInfo);
    checkArrayRoundTrip({data, size});
    return 0;
}
