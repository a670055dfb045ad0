// Reads arbitrary bytes as the capsule of a standalone application. Half the inputs are taken as they are; the others
// are the uncompressed stream, compressed and scrambled as the builder does, so that the section parser sees them.
// Whatever the bytes, reading must end, and refuse them or answer their sections, without a fault.
#include "crypto/digests.h"
#include "ide/capsule_reader.h"

#include <vector>
#include <zlib.h>

namespace {

constexpr int kRawDeflateWindowBits = -15;
constexpr int kDeflateMemoryLevel = 8;

std::vector<uint8_t> wrap(const uint8_t* data, size_t size)
{
    z_stream stream = {};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kRawDeflateWindowBits, kDeflateMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    std::vector<uint8_t> capsule(deflateBound(&stream, size) + 2 * kZKCapsuleAlignment);
    stream.next_in = const_cast<uint8_t*>(data);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = capsule.data();
    stream.avail_out = static_cast<uInt>(capsule.size());
    deflate(&stream, Z_FINISH);
    capsule.resize((stream.total_out + kZKCapsuleAlignment - 1) / kZKCapsuleAlignment * kZKCapsuleAlignment);
    deflateEnd(&stream);
    ZKMD5Bytes digest;
    ZKMD5Digest({data, size}, digest);
    const uint32_t word = ZKCapsuleScramblerWord(digest);
    ZKCapsuleScramble(word, 0, capsule);
    for (int shift = 24; shift >= 0; shift -= 8)
        capsule.push_back(static_cast<uint8_t>(word >> shift));
    return capsule;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<ZKCapsuleEntry> entries;
    if (size > 0 && (data[0] & 1)) {
        const std::vector<uint8_t> capsule = wrap(data + 1, size - 1);
        ZKCapsuleRead(capsule, entries);
    } else {
        ZKCapsuleRead({data, size}, entries);
    }
    return 0;
}
