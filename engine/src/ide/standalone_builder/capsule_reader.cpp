// Reading a capsule: unscrambling it, inflating the stream and splitting it into its sections.
#include "ide/standalone_builder/capsule_reader.h"

#include "crypto/digests.h"
#include "support/byte_order_view.h"

#include <cstring>
#include <zlib.h>

namespace {

constexpr int kRawDeflateWindowBits = -15;
constexpr size_t kInflateBlock = 65536;
constexpr size_t kScramblerWordSize = 4;

bool inflateAll(std::span<const uint8_t> compressed, std::string& stream)
{
    z_stream inflater = {};
    if (inflateInit2(&inflater, kRawDeflateWindowBits) != Z_OK)
        return false;
    inflater.next_in = const_cast<Bytef*>(compressed.data());
    inflater.avail_in = static_cast<uInt>(compressed.size());
    int status = Z_OK;
    while (status == Z_OK) {
        const size_t before = stream.size();
        stream.resize(before + kInflateBlock);
        inflater.next_out = reinterpret_cast<Bytef*>(stream.data() + before);
        inflater.avail_out = kInflateBlock;
        status = inflate(&inflater, Z_NO_FLUSH);
        stream.resize(stream.size() - inflater.avail_out);
    }
    inflateEnd(&inflater);
    return status == Z_STREAM_END;
}

uint32_t roundUp(uint32_t value)
{
    return (value + kZKCapsuleAlignment - 1) / kZKCapsuleAlignment * kZKCapsuleAlignment;
}

bool parseSections(std::span<const uint8_t> stream, std::vector<ZKCapsuleEntry>& entries)
{
    size_t at = 0;
    bool isFirst = true;
    while (true) {
        size_t consumed = 0;
        std::optional<ZKCapsuleHeader> header = ZKCapsuleDecodeHeader(stream.subspan(at), consumed);
        if (!header)
            return false;
        const size_t start = at;
        at += consumed;
        const auto type = static_cast<ZKCapsuleSection>(header->type);
        if (type == ZKCapsuleSection::End)
            return !isFirst && at == stream.size();
        if (header->length > stream.size() - at)
            return false;
        if (isFirst != (type == ZKCapsuleSection::Prologue))
            return false;
        isFirst = false;
        if (type == ZKCapsuleSection::Digest) {
            ZKMD5Bytes digest;
            ZKMD5Digest(stream.first(start), digest);
            if (header->length != kZKCapsuleDigestLength ||
                std::memcmp(digest.data(), stream.data() + at, digest.size()) != 0)
                return false;
        } else if (type != ZKCapsuleSection::Prologue) {
            entries.push_back({type, std::string(reinterpret_cast<const char*>(stream.data() + at), header->length)});
        }
        at += header->length;
        const size_t padded = roundUp(static_cast<uint32_t>(at));
        if (type != ZKCapsuleSection::Digest) {
            if (padded > stream.size())
                return false;
            at = padded;
        }
    }
}

} // namespace

bool ZKCapsuleRead(std::span<const uint8_t> capsule, std::vector<ZKCapsuleEntry>& entries)
{
    if (capsule.size() < kScramblerWordSize)
        return false;
    const uint32_t word = ZKBigEndianView(capsule.last(kScramblerWordSize)).u32(0);
    std::vector<uint8_t> compressed(capsule.begin(), capsule.end() - kScramblerWordSize);
    ZKCapsuleScramble(word, 0, compressed);
    std::string stream;
    if (!inflateAll(compressed, stream))
        return false;
    ZKMD5Bytes digest;
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(stream.data()), stream.size());
    ZKMD5Digest(bytes, digest);
    return ZKCapsuleScramblerWord(digest) == word && parseSections(bytes, entries);
}

bool ZKCapsuleReadProject(std::span<const uint8_t> project, std::vector<ZKCapsuleEntry>& entries)
{
    uint32_t word = 0;
    if (project.size() < sizeof word)
        return false;
    std::memcpy(&word, project.data(), sizeof word);
    if (word < sizeof word || word > project.size())
        return false;
    return ZKCapsuleRead(project.subspan(sizeof word, word - sizeof word), entries);
}
