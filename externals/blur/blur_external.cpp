// The blur external: the command `blur`, which blurs the pixel data of one variable into another and on request puts
// an alpha mask with fading edges into a third. Its arguments come as text in the old style.
#include "externals/blur/blur_filter.h"
#include "externals/xtable/xtable_glue.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

// The arguments, counting from 0.
enum Argument : int {
    kArgumentRadius = 0,
    kArgumentSource = 1,
    kArgumentWidth = 2,
    kArgumentHeight = 3,
    kArgumentTarget = 4,
    kArgumentMask = 5,
    kArgumentFade = 6,
    kArgumentFadeLeft = 7,
    kArgumentFadeTop = 8,
    kArgumentFadeRight = 9,
    kArgumentFadeBottom = 10,
};
constexpr int kRequiredArguments = kArgumentTarget + 1;

// The texts a script sees; "heigth" is as scripts have always tested for it.
constexpr const char* kWrongCount = "Incorrect number of arguments";
constexpr const char* kNoData = "unable to get image data";
constexpr const char* kWrongSize = "invalid image heigth/width";
constexpr const char* kNoMemory = "not enough memory to blur the image";

char* copyText(const char* text)
{
    return strdup(text);
}

struct MaskRequest {
    int32_t fade = 0;
    BlurEdges edges;
};

// An edge fades unless its argument is given and is other than exactly "true".
bool edgeFlag(char** arguments, int count, Argument which)
{
    return count <= which || strcmp(arguments[which], "true") == 0;
}

// With exactly six arguments the mask has no fade width, and so no fading edge.
MaskRequest maskRequest(char** arguments, int count, int32_t width, int32_t height)
{
    MaskRequest request;
    if (count > kArgumentFade)
        request.fade = std::min({atoi(arguments[kArgumentFade]), height / 2, width / 2});
    request.edges = {edgeFlag(arguments, count, kArgumentFadeLeft), edgeFlag(arguments, count, kArgumentFadeTop),
                     edgeFlag(arguments, count, kArgumentFadeRight), edgeFlag(arguments, count, kArgumentFadeBottom)};
    return request;
}

void store(const char* name, const BlurBytes& bytes)
{
    const ZKExternalString value{reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size())};
    int status = 0;
    SetVariableEx(name, "", &value, &status);
}

// Answers the text of a failure that the script sees as the result, or null when the variables were written.
const char* blurInto(char** arguments, int count)
{
    const int32_t radius = atoi(arguments[kArgumentRadius]);
    const int32_t width = atoi(arguments[kArgumentWidth]);
    const int32_t height = atoi(arguments[kArgumentHeight]);
    ZKExternalString source{nullptr, 0};
    int status = 0;
    GetVariableEx(arguments[kArgumentSource], "", &source, &status);
    if (status != 0 || !source.buffer)
        return kNoData;
    const std::optional<size_t> size = BlurDataSize(width, height);
    if (!size || *size != static_cast<size_t>(source.length))
        return kWrongSize;
    const auto* bytes = reinterpret_cast<const uint8_t*>(source.buffer);
    const std::optional<BlurBytes> blurred = BlurPixels({bytes, *size}, width, height, radius);
    std::optional<BlurBytes> mask;
    const bool masked = count > kArgumentMask;
    if (masked) {
        const MaskRequest request = maskRequest(arguments, count, width, height);
        mask = BlurMask(width, height, request.fade, request.edges);
    }
    if (!blurred || (masked && !mask))
        return kNoMemory;
    store(arguments[kArgumentTarget], *blurred);
    if (masked)
        store(arguments[kArgumentMask], *mask);
    return nullptr;
}

void blur(char** arguments, int count, char** result, int* pass, int* error)
{
    *pass = 0;
    *error = 0;
    *result = nullptr;
    if (count < kRequiredArguments) {
        *error = 1;
        *result = copyText(kWrongCount);
        return;
    }
    const char* failure = blurInto(arguments, count);
    if (failure == kNoMemory)
        *error = 1;
    if (failure)
        *result = copyText(failure);
}

constexpr ZKXtableEntry kTable[] = {
    {"blur", "C", nullptr, blur, nullptr},
    {"", "", nullptr, nullptr, nullptr},
};

} // namespace

VX_XTABLE("blur", kTable)
