// Streams that read from and write to memory.
#include "foundation/memory.h"
#include "foundation/stream.h"

#include <algorithm>
#include <utility>

namespace {

// Provides streams over memory through two sets of callbacks: one reads a block that the caller
// supplies, the other gathers writes in a buffer that grows. The state of a stream, an Input or an
// Output, lies in its extra bytes, where the callbacks reach it through inputOf and outputOf. The
// input block is neither copied nor freed here, so it must outlive the reading. The output buffer
// passes to the caller in ZKMemoryOutputStreamFinish, or else is freed by the destroy callback.
struct Input {
    const uint8_t* block;
    size_t size;
    size_t position;
    size_t mark;

    size_t remaining() const { return size - position; }
};

Input& inputOf(ZKStreamRef stream)
{
    return *static_cast<Input*>(ZKStreamGetExtraBytesPtr(stream));
}

template <typename T>
bool answer(T value, T& result)
{
    result = value;
    return true;
}

bool skipInput(ZKStreamRef stream, size_t count)
{
    Input& input = inputOf(stream);
    // Comparing with what remains avoids a sum that could overflow. At position 8 of 10, a count
    // of 3 is refused and the position stays 8.
    if (count > input.remaining())
        return false;
    input.position += count;
    return true;
}

bool readInput(ZKStreamRef stream, void* buffer, size_t count)
{
    // Taken before skipInput, which checks the range and moves the position, so a read delivers
    // all its bytes or none.
    const uint8_t* start = inputOf(stream).block + inputOf(stream).position;
    if (!skipInput(stream, count))
        return false;
    std::copy_n(start, count, static_cast<uint8_t*>(buffer));
    return true;
}

bool seekInput(ZKStreamRef stream, size_t position)
{
    // A position equal to the size is valid and means the end.
    return position <= inputOf(stream).size && answer(position, inputOf(stream).position);
}

// The whole block stays reachable, so mark ignores its size argument. A reset without a mark goes
// to the start, as the mark begins at 0.
constexpr ZKStreamCallbacks kInputCallbacks = {
    .isFinished = [](ZKStreamRef stream, bool& finished) { return answer(inputOf(stream).remaining() == 0, finished); },
    .getAvailableForRead = [](ZKStreamRef stream, size_t& count) { return answer(inputOf(stream).remaining(), count); },
    .read = readInput,
    .skip = skipInput,
    .mark = [](ZKStreamRef stream, size_t) { return answer(inputOf(stream).position, inputOf(stream).mark); },
    .reset = [](ZKStreamRef stream) { return seekInput(stream, inputOf(stream).mark); },
    .tell = [](ZKStreamRef stream, size_t& position) { return answer(inputOf(stream).position, position); },
    .seek = seekInput,
};

struct Output {
    uint8_t* buffer;
    size_t size;
    size_t capacity;
};

Output& outputOf(ZKStreamRef stream)
{
    return *static_cast<Output*>(ZKStreamGetExtraBytesPtr(stream));
}

bool writeOutput(ZKStreamRef stream, const void* bytes, size_t count)
{
    constexpr size_t kSmallestCapacity = 256;
    Output& output = outputOf(stream);
    // The size never exceeds the capacity, so the subtraction cannot wrap.
    if (count > output.capacity - output.size) {
        // Doubling keeps repeated small writes from copying the buffer each time. A first write of
        // 10 bytes gives 256; 300 more bytes after 250 give 550, as doubling to 512 would not do.
        const size_t capacity = std::max({output.size + count, output.capacity * 2, kSmallestCapacity});
        if (!ZKMemoryReallocate(output.buffer, capacity, output.buffer))
            return false;
        output.capacity = capacity;
    }
    std::copy_n(static_cast<const uint8_t*>(bytes), count, output.buffer + output.size);
    output.size += count;
    return true;
}

constexpr ZKStreamCallbacks kOutputCallbacks = {
    .destroy = [](ZKStreamRef stream) { ZKMemoryDeallocate(outputOf(stream).buffer); },
    .isFinished = [](ZKStreamRef, bool& finished) { return answer(false, finished); },
    .getAvailableForWrite = [](ZKStreamRef, size_t& count) { return answer(SIZE_MAX, count); },
    .write = writeOutput,
};

} // namespace

bool ZKMemoryInputStreamCreate(const void* block, size_t size, ZKStreamRef& result)
{
    if (!ZKStreamCreate(&kInputCallbacks, sizeof(Input), result))
        return false;
    inputOf(result) = {static_cast<const uint8_t*>(block), size, 0, 0};
    return true;
}

bool ZKMemoryOutputStreamCreate(ZKStreamRef& result)
{
    // Nothing sets the Output here: the callbacks rely on extra bytes that start as zero, meaning
    // no buffer, size or capacity.
    return ZKStreamCreate(&kOutputCallbacks, sizeof(Output), result);
}

bool ZKMemoryOutputStreamFinish(ZKStreamRef stream, void*& buffer, size_t& size)
{
    assert(ZKStreamGetCallbacks(stream) == &kOutputCallbacks);
    Output& output = outputOf(stream);
    // Trims the buffer to what was written. If that fails, the stream still owns its buffer.
    if (!ZKMemoryReallocate(output.buffer, output.size, buffer))
        return false;
    // Emptying the Output leaves the caller as the only owner; otherwise the destroy callback
    // would free the same buffer again.
    size = std::exchange(output, {}).size;
    return true;
}
