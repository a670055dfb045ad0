// Blurs pictures of any shape and radius, and makes their masks. The first four bytes choose the width, the radius,
// the fade and the edges; the rest are the pixels, whose count decides the height. A picture of one colour must come
// out of the blur unchanged.
#include "externals/blur/blur_filter.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr size_t kChoiceBytes = 4;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < kChoiceBytes)
        return 0;
    const int32_t width = bytes[0] % 32 + 1;
    const int32_t radius = static_cast<int8_t>(bytes[1]) * 2;
    const int32_t fade = bytes[2] % 24 - 2;
    const BlurEdges edges{(bytes[3] & 1) != 0, (bytes[3] & 2) != 0, (bytes[3] & 4) != 0, (bytes[3] & 8) != 0};
    const std::span<const uint8_t> data(bytes + kChoiceBytes, size - kChoiceBytes);
    const auto height = static_cast<int32_t>(data.size() / (width * kBlurPixelBytes));

    const std::optional<BlurBytes> blurred = BlurPixels(data, width, height, radius);
    if (blurred.has_value() != (height > 0 && data.size() == size_t(width * height) * kBlurPixelBytes))
        abort();
    (void)BlurMask(width, height, std::min<int32_t>({fade, width / 2, height / 2}), edges);

    if (height > 0) {
        BlurBytes uniform(size_t(width * height) * kBlurPixelBytes, bytes[2]);
        const std::optional<BlurBytes> same = BlurPixels(uniform, width, height, radius);
        for (size_t i = 0; i < uniform.size(); ++i) {
            if ((*same)[i] != (i % kBlurPixelBytes ? bytes[2] : 0))
                abort();
        }
    }
    return 0;
}
