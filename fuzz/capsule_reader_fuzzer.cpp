// Reads arbitrary bytes as the capsule of a standalone application. Some inputs are taken as they are; the others are
// the uncompressed stream, compressed and scrambled as the builder does, so that the section parser sees them, and of
// those some become a project section, size word first, cut short at a length that the input gives, as in a program
// whose copy was interrupted. Whatever the bytes, reading must end, and refuse them or answer their sections, without
// a fault and without reading past what is there.
#include "crypto/digests.h"
#include "ide/standalone_builder/capsule_reader.h"

#include <algorithm>
#include <cstring>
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

// The project section of a wrapped capsule, cut to `cut` bytes (at most its whole length) in a buffer of its own, so
// that a read past the cut is a read past the buffer.
void readCutProject(const std::vector<uint8_t>& capsule, size_t cut)
{
    const uint32_t word = static_cast<uint32_t>(capsule.size() + sizeof(uint32_t));
    std::vector<uint8_t> project(sizeof word);
    std::memcpy(project.data(), &word, sizeof word);
    project.insert(project.end(), capsule.begin(), capsule.end());
    project.resize(std::min(cut, project.size()));
    project.shrink_to_fit();
    std::vector<ZKCapsuleEntry> entries;
    ZKCapsuleReadProject(project, entries);
}

constexpr uint8_t kWrapBit = 1;
constexpr uint8_t kCutBit = 2;
constexpr size_t kCutHeader = 3;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<ZKCapsuleEntry> entries;
    if (size >= kCutHeader && (data[0] & kCutBit)) {
        const size_t cut = (size_t(data[1]) << 8) | data[2];
        readCutProject(wrap(data + kCutHeader, size - kCutHeader), cut);
    } else if (size > 0 && (data[0] & kWrapBit)) {
        const std::vector<uint8_t> capsule = wrap(data + 1, size - 1);
        ZKCapsuleRead(capsule, entries);
    } else {
        ZKCapsuleRead({data, size}, entries);
    }
    return 0;
}
