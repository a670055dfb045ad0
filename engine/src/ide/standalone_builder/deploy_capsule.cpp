// Building the capsule of the user's program and writing it, with an installer's payload, into a standalone engine.
#include "ide/standalone_builder/deploy_capsule.h"

#include "crypto/digests.h"
#include "foundation/string.h"
#include "ide/standalone_builder/capsule_format.h"
#include "ide/standalone_builder/deploy_errors.h"
#include "ide/standalone_builder/deploy_files.h"
#include "ide/standalone_builder/deploy_parameters.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

constexpr size_t kBufferSize = 65536;
// The scrambler works through the written bytes in blocks of this size, the last block first.
constexpr size_t kScrambleBlock = 4096;
constexpr int kRawDeflateWindowBits = -15;
constexpr int kDeflateMemoryLevel = 8;

struct Section {
    ZKCapsuleSection type;
    std::string bytes;
    // When set, the section's bytes are the file's, read when the capsule is written.
    ZKIOHandle* file = nullptr;
    uint32_t length = 0;
};

uint64_t roundUp(uint64_t value, uint64_t multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

// The text up to its first zero character, in the native encoding (or marked UTF-8 when it has characters that the
// native one lacks, or when its native bytes would begin with the mark), with one zero byte after it.
std::string sectionText(ZKStringRef string)
{
    const bool native = ZKStringCanBeNative(string);
    std::string text = native ? ZKStringToStdNative(string) : std::string();
    if (!native || text.starts_with(kZKCapsuleUTF8Mark))
        text = std::string(kZKCapsuleUTF8Mark) + ZKStringToStdUTF8(string);
    text.resize(std::strlen(text.c_str()));
    text.push_back('\0');
    return text;
}

// Feeds the uncompressed stream through MD5 into raw deflate, and writes what deflate makes to the destination.
class CapsuleStream {
public:
    CapsuleStream(ZKIOHandle& destination, uint64_t offset) : m_destination(destination), m_offset(offset) {}
    ~CapsuleStream()
    {
        if (m_isOpen)
            deflateEnd(&m_stream);
    }
    CapsuleStream(const CapsuleStream&) = delete;
    CapsuleStream& operator=(const CapsuleStream&) = delete;

    bool open()
    {
        ZKMD5Init(m_digest);
        m_input.resize(kBufferSize);
        m_output.resize(kBufferSize);
        m_isOpen = deflateInit2(&m_stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kRawDeflateWindowBits,
                                kDeflateMemoryLevel, Z_DEFAULT_STRATEGY) == Z_OK;
        return m_isOpen || ZKDeploySetError(ZKDeployError::CompressionFailed);
    }

    bool feed(const uint8_t* bytes, size_t count)
    {
        while (count > 0) {
            const size_t piece = std::min(count, m_input.size() - m_held);
            std::memcpy(m_input.data() + m_held, bytes, piece);
            ZKMD5Update(m_digest, bytes, static_cast<int32_t>(piece));
            m_held += piece;
            m_fed += piece;
            bytes += piece;
            count -= piece;
            if (!step(Z_NO_FLUSH))
                return false;
        }
        return true;
    }

    bool feedZeros(size_t count)
    {
        static constexpr uint8_t kZeros[kZKCapsuleAlignment] = {};
        return feed(kZeros, count);
    }

    bool feedHeader(ZKCapsuleSection type, uint32_t length)
    {
        std::array<uint8_t, kZKCapsuleHeaderMax> header;
        return feed(header.data(), ZKCapsuleEncodeHeader({static_cast<uint32_t>(type), length}, header));
    }

    bool alignStream() { return feedZeros(roundUp(m_fed, kZKCapsuleAlignment) - m_fed); }

    ZKMD5Bytes digestSoFar() const
    {
        ZKMD5Bytes digest;
        ZKMD5FinalCopy(m_digest, digest);
        return digest;
    }

    // Ends the stream and answers the digest of all that was fed.
    bool finish(ZKMD5Bytes& digest)
    {
        if (!step(Z_FINISH))
            return false;
        ZKMD5Final(m_digest, digest);
        return true;
    }

    // Where the compressed bytes end in the destination.
    uint64_t end() const { return m_offset; }

private:
    bool step(int flush)
    {
        while (true) {
            m_stream.next_in = m_input.data();
            m_stream.avail_in = static_cast<uInt>(m_held);
            m_stream.next_out = m_output.data();
            m_stream.avail_out = static_cast<uInt>(m_output.size());
            const int status = deflate(&m_stream, flush);
            if (status == Z_STREAM_ERROR)
                return ZKDeploySetError(ZKDeployError::CompressionFailed);
            const size_t consumed = m_held - m_stream.avail_in;
            std::memmove(m_input.data(), m_input.data() + consumed, m_stream.avail_in);
            m_held = m_stream.avail_in;
            const size_t made = m_output.size() - m_stream.avail_out;
            if (made > 0 && !ZKDeployWriteAt(m_destination, m_output.data(), made, m_offset))
                return false;
            m_offset += made;
            if (flush == Z_FINISH) {
                if (status == Z_STREAM_END)
                    return true;
                if (made == 0 && status != Z_OK)
                    return ZKDeploySetError(ZKDeployError::CompressionFailed);
                continue;
            }
            // Without a flush, deflate takes all that it can; the rest waits for the next feed.
            if (m_stream.avail_out != 0 || m_held == 0)
                return true;
        }
    }

    ZKIOHandle& m_destination;
    uint64_t m_offset;
    z_stream m_stream = {};
    bool m_isOpen = false;
    ZKMD5Context m_digest;
    std::vector<uint8_t> m_input, m_output;
    size_t m_held = 0;
    uint64_t m_fed = 0;
};

// The compressed bytes from `start` to `end`, and the zero bytes up to a file offset that is a multiple of 4, are
// scrambled where they lie, a whole word at a time from `start`, and the scrambler word follows them. Answers the
// offset after that word.
bool scramble(ZKIOHandle& file, uint64_t start, uint64_t end, const ZKMD5Bytes& digest, uint64_t& after)
{
    const uint32_t word = ZKCapsuleScramblerWord(digest);
    const uint64_t wordOffset = roundUp(end, kZKCapsuleAlignment);
    const uint8_t bigEndianWord[4] = {uint8_t(word >> 24), uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word)};
    // The file may hold older bytes there: the padding is written, not assumed.
    static constexpr uint8_t kZeros[kZKCapsuleAlignment] = {};
    if ((wordOffset > end && !ZKDeployWriteAt(file, kZeros, wordOffset - end, end)) ||
        !ZKDeployWriteAt(file, bigEndianWord, sizeof bigEndianWord, wordOffset))
        return false;
    after = wordOffset + sizeof bigEndianWord;
    const uint64_t length = wordOffset - start;
    std::vector<uint8_t> block(kScrambleBlock);
    for (uint64_t index = (length + kScrambleBlock - 1) / kScrambleBlock; index-- > 0;) {
        const uint64_t blockStart = index * kScrambleBlock;
        const auto count = static_cast<size_t>(std::min<uint64_t>(kScrambleBlock, length - blockStart));
        if (!ZKDeployReadAt(file, block.data(), count, start + blockStart))
            return false;
        ZKCapsuleScramble(word, static_cast<uint32_t>(blockStart / 4), std::span(block.data(), count));
        if (!ZKDeployWriteAt(file, block.data(), count, start + blockStart))
            return false;
    }
    return true;
}

class Capsule {
public:
    void addSection(ZKCapsuleSection type, std::string bytes)
    {
        const auto length = static_cast<uint32_t>(bytes.size());
        m_sections.push_back({type, std::move(bytes), nullptr, length});
    }
    void addStringSection(ZKCapsuleSection type, ZKStringRef string) { addSection(type, sectionText(string)); }
    bool addFileSection(ZKCapsuleSection type, ZKIOHandle& file)
    {
        const uint64_t size = ZKDeployFileSize(file);
        if (size > std::numeric_limits<uint32_t>::max())
            return ZKDeploySetError(ZKDeployError::ReadFailed);
        m_sections.push_back({type, {}, &file, static_cast<uint32_t>(size)});
        return true;
    }
    void addDigestSection() { m_sections.push_back({ZKCapsuleSection::Digest, {}, nullptr, kZKCapsuleDigestLength}); }

    bool write(ZKIOHandle& destination, uint64_t start, uint64_t& after) const
    {
        CapsuleStream stream(destination, start);
        if (!stream.open())
            return false;
        for (const Section& section : m_sections) {
            if (!writeSection(stream, section))
                return false;
        }
        ZKMD5Bytes digest;
        return stream.finish(digest) && scramble(destination, start, stream.end(), digest, after);
    }

private:
    static bool writeSection(CapsuleStream& stream, const Section& section)
    {
        if (section.type == ZKCapsuleSection::Digest) {
            const ZKMD5Bytes digest = stream.digestSoFar();
            return stream.feedHeader(section.type, kZKCapsuleDigestLength) && stream.feed(digest.data(), digest.size());
        }
        if (!stream.feedHeader(section.type, section.length))
            return false;
        if (section.file ? !feedFile(stream, *section.file, section.length)
                         : !stream.feed(reinterpret_cast<const uint8_t*>(section.bytes.data()), section.bytes.size()))
            return false;
        return stream.alignStream();
    }

    static bool feedFile(CapsuleStream& stream, ZKIOHandle& file, uint32_t length)
    {
        std::vector<uint8_t> piece(kBufferSize);
        for (uint64_t at = 0; at < length;) {
            const size_t count = static_cast<size_t>(std::min<uint64_t>(piece.size(), length - at));
            if (!ZKDeployReadAt(file, piece.data(), count, at) || !stream.feed(piece.data(), count))
                return false;
            at += count;
        }
        return true;
    }

    std::vector<Section> m_sections;
};

// Opens each file for reading, or stores the code.
bool openAll(const ZKDeployStrings& paths, ZKDeployError code, std::vector<ZKIOHandlePtr>& files)
{
    for (const ZKRef<ZKStringRef>& path : paths) {
        files.push_back(ZKDeployOpenFile(path, ZKFileMode::Read));
        if (!files.back())
            return ZKDeploySetError(code);
    }
    return true;
}

bool addFiles(Capsule& capsule, ZKCapsuleSection type, const std::vector<ZKIOHandlePtr>& files)
{
    for (const ZKIOHandlePtr& file : files) {
        if (!capsule.addFileSection(type, *file))
            return false;
    }
    return true;
}

void addTexts(Capsule& capsule, ZKCapsuleSection type, const ZKDeployStrings& texts)
{
    for (const ZKRef<ZKStringRef>& text : texts)
        capsule.addStringSection(type, text);
}

} // namespace

bool ZKDeployWriteCapsule(const ZKDeployParameters& parameters, ZKIOHandle& executable, uint64_t& position)
{
    ZKIOHandlePtr stackFile = ZKDeployOpenFile(parameters.stackFile, ZKFileMode::Read);
    if (!stackFile)
        return ZKDeploySetError(ZKDeployError::CannotOpenStackFile);
    ZKDeployOutput spill;
    const bool isSpilled = !ZKDeployIsEmpty(parameters.spill);
    if (isSpilled && !spill.create(parameters.spill))
        return ZKDeploySetError(ZKDeployError::CannotOpenSpillFile);

    Capsule capsule;
    std::vector<ZKIOHandlePtr> modules, auxiliaryStacks;
    capsule.addSection(ZKCapsuleSection::Prologue, std::string(kZKCapsulePrologueLength, '\0'));
    addTexts(capsule, ZKCapsuleSection::Redirect, parameters.redirects);
    if (!openAll(parameters.modules, ZKDeployError::CannotOpenModuleFile, modules) ||
        !addFiles(capsule, ZKCapsuleSection::Module, modules))
        return false;
    addTexts(capsule, ZKCapsuleSection::FontMapping, parameters.fontMappings);
    if (!capsule.addFileSection(ZKCapsuleSection::MainStack, *stackFile) ||
        !openAll(parameters.auxiliaryStackFiles, ZKDeployError::CannotOpenAuxiliaryStackFile, auxiliaryStacks) ||
        !addFiles(capsule, ZKCapsuleSection::AuxiliaryStack, auxiliaryStacks))
        return false;
    addTexts(capsule, ZKCapsuleSection::Library, parameters.library);
    addTexts(capsule, ZKCapsuleSection::External, parameters.externals);
    if (!ZKDeployIsEmpty(parameters.startupScript))
        capsule.addStringSection(ZKCapsuleSection::StartupScript, parameters.startupScript);
    capsule.addDigestSection();
    capsule.addSection(ZKCapsuleSection::End, {});

    if (!isSpilled)
        return capsule.write(executable, position, position);
    uint64_t spillEnd = 0;
    return capsule.write(spill.file(), 0, spillEnd) && spill.commit(ZKDeployFileMode::Plain);
}

bool ZKDeployWriteProject(const ZKDeployParameters& parameters, ZKDeployByteOrder order, ZKIOHandle& executable,
                          uint64_t offset, uint32_t& length)
{
    uint64_t position = offset + 4;
    if (!ZKDeployWriteCapsule(parameters, executable, position))
        return false;
    // The top bit of the size word is the spill mark, so the length must stay below it.
    if (position - offset >= kZKCapsuleSpilledBit)
        return ZKDeploySetError(ZKDeployError::WriteFailed);
    length = static_cast<uint32_t>(position - offset);
    const uint32_t word =
        ZKDeployByteSwap32(order == ZKDeployByteOrder::Swapped,
                           ZKDeployIsEmpty(parameters.spill) ? length : (kZKCapsuleSpilledBit | length));
    return ZKDeployWriteAt(executable, &word, sizeof word, offset);
}

bool ZKDeployWritePayload(const ZKDeployParameters& parameters, ZKDeployByteOrder order, ZKIOHandle& executable,
                          uint64_t offset, uint32_t& length)
{
    ZKIOHandlePtr payload = ZKDeployOpenFile(parameters.payload, ZKFileMode::Read);
    if (!payload)
        return ZKDeploySetError(ZKDeployError::CannotOpenPayload);
    const uint64_t size = ZKDeployFileSize(*payload);
    if (size + 4 > std::numeric_limits<uint32_t>::max())
        return ZKDeploySetError(ZKDeployError::ReadFailed);
    const uint32_t word = ZKDeployByteSwap32(order == ZKDeployByteOrder::Swapped, static_cast<uint32_t>(size + 4));
    if (!ZKDeployWriteAt(executable, &word, sizeof word, offset) ||
        !ZKDeployCopyRange(executable, offset + 4, *payload, 0, size))
        return false;
    length = static_cast<uint32_t>(roundUp(size + 4, kZKCapsuleAlignment));
    return true;
}
