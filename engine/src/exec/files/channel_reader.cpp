// Reads one channel for one read command: bytes, code points in the channel's encoding, and the waits in between.
#include "exec/files/channel_reader.h"
#include "controls/audio_clip/audio_clip.h"

#include "exec/multimedia/media_globals.h"
#include "foundation/string.h"
#include "foundation/text/native.h"
#include "lang/execution_context.h"
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "support/exec_errors.h"
#include "system/io_handle.h"
#include "system/services.h"

#include <bit>
#include <cstring>
#include <iterator>

namespace {

constexpr double kWaitStep = 0.25;
constexpr ZKCodepoint kReplacementCharacter = 0xFFFD;
constexpr size_t kBlockSize = 1024;

} // namespace

ZKChannelReader::ZKChannelReader(ZKExecutionContext& context, ZKIOHandle& handle, ZKFileEncoding encoding,
                                 double timeout, std::shared_ptr<ZKProcessRecord> process)
    : m_context(context), m_handle(handle), m_encoding(encoding), m_timeout(timeout), m_process(std::move(process))
{}

ZKChannelReader::~ZKChannelReader()
{
    if (!m_hasAhead || m_aheadBytes.empty())
        return;
    const auto length = static_cast<int64_t>(m_aheadBytes.size());
    if (ZKServicesSeekHandleCurrent(m_handle, -length) == ZKIOStatus::Normal)
        return;
    // A pipe cannot seek: put the bytes back, which it allows for one at least.
    for (auto byte = m_aheadBytes.rbegin(); byte != m_aheadBytes.rend(); ++byte)
        ZKServicesPutBackByte(static_cast<uint8_t>(*byte), m_handle);
}

bool ZKChannelReader::waitForInput()
{
    bool ended = false;
    if (m_process) {
        const bool hadEnded = m_childHasEnded;
        ZKProcessesReap();
        m_childHasEnded = m_process->pid == 0;
        // The child may have written its last bytes and ended between the read that found nothing and this look at
        // it: what it wrote is in the pipe now, so one more read comes before its output counts as over.
        if (m_childHasEnded && !hadEnded)
            return true;
        ended = m_childHasEnded;
    } else {
        ended = m_handleStatus != ZKIOStatus::Normal;
    }
    if (ended || !m_waits) {
        m_status = ZKReadStatus::EndOfInput;
        return false;
    }
    m_timeout -= kWaitStep;
    if (m_givesUpWhenTimeIsUsedUp ? m_timeout <= 0 : m_timeout < 0) {
        m_status = ZKReadStatus::TimedOut;
        return false;
    }
    if (!m_givesUpWhenTimeIsUsedUp)
        ZKAudioClipCheckFinished();
    if (gZKDisplay && gZKDisplay->wait(kWaitStep)) {
        m_context.raiseError(ZKExecError::ReadAborted);
        m_status = ZKReadStatus::Error;
        return false;
    }
    return true;
}

bool ZKChannelReader::readByte(uint8_t& byte)
{
    for (;;) {
        size_t count = 0;
        const ZKIOStatus status = m_handleStatus = ZKServicesReadSome(&byte, 1, m_handle, count);
        if (count == 1) {
            m_lastBytes.push_back(static_cast<char>(byte));
            return true;
        }
        if (status == ZKIOStatus::Error && !m_process) {
            m_status = ZKReadStatus::EndOfInput;
            return false;
        }
        if (!waitForInput())
            return false;
    }
}

void ZKChannelReader::readBytes(size_t count, std::string& bytes)
{
    const size_t start = bytes.size();
    bytes.resize(start + count);
    size_t filled = 0;
    while (filled < count) {
        size_t got = 0;
        m_handleStatus = ZKServicesReadSome(bytes.data() + start + filled, count - filled, m_handle, got);
        filled += got;
        if (filled < count && got == 0 && !waitForInput())
            break;
    }
    bytes.resize(start + filled);
}

void ZKChannelReader::readToEnd(std::string& bytes)
{
    for (;;) {
        const size_t before = bytes.size();
        readBytes(kBlockSize, bytes);
        if (bytes.size() - before < kBlockSize || m_status != ZKReadStatus::Normal)
            break;
    }
    if (m_status == ZKReadStatus::Normal)
        m_status = ZKReadStatus::EndOfInput;
}

void ZKChannelReader::putBack(uint8_t byte)
{
    if (!m_lastBytes.empty())
        m_lastBytes.pop_back();
    ZKServicesPutBackByte(byte, m_handle);
}

void ZKChannelReader::keepAhead(ZKCodepoint codepoint)
{
    m_hasAhead = true;
    m_ahead = codepoint;
    m_aheadBytes = m_lastBytes;
}

bool ZKChannelReader::readUtf8(uint8_t lead, ZKCodepoint& codepoint)
{
    const size_t length = ZKUTF8SequenceLength(lead);
    uint8_t bytes[6] = {lead};
    for (size_t index = 1; index < length; ++index) {
        if (!readByte(bytes[index])) {
            codepoint = kReplacementCharacter;
            return true;
        }
        // A byte that can start a sequence ends this one early, and starts the next.
        if (!ZKUTF8IsContinuation(bytes[index])) {
            putBack(bytes[index]);
            codepoint = kReplacementCharacter;
            return true;
        }
    }
    if (ZKUTF8DecodeOne(bytes, length, codepoint) != length)
        codepoint = kReplacementCharacter;
    return true;
}

// A unit of 2 or 4 bytes; what precedes the end of the input makes one too.
bool ZKChannelReader::readUnits(size_t size, uint8_t* bytes, size_t& count)
{
    count = 0;
    while (count < size && readByte(bytes[count]))
        ++count;
    return count != 0;
}

bool ZKChannelReader::decodeStep(ZKCodepoint& codepoint, bool& appended)
{
    appended = false;
    uint8_t bytes[4] = {};
    size_t count = 0;
    switch (m_encoding) {
    case ZKFileEncoding::UTF8:
        if (!readByte(bytes[0]))
            return false;
        if (ZKUTF8SequenceLength(bytes[0]) == 0)
            return true;
        appended = readUtf8(bytes[0], codepoint);
        return true;
    case ZKFileEncoding::UTF16:
    case ZKFileEncoding::UTF16LE:
    case ZKFileEncoding::UTF16BE: {
        if (!readUnits(2, bytes, count))
            return false;
        const bool bigEndian = m_encoding == ZKFileEncoding::UTF16BE ||
                               (m_encoding == ZKFileEncoding::UTF16 && std::endian::native == std::endian::big);
        codepoint = bigEndian ? (bytes[0] << 8) | bytes[1] : bytes[0] | (bytes[1] << 8);
        appended = true;
        return true;
    }
    case ZKFileEncoding::UTF32:
    case ZKFileEncoding::UTF32LE:
    case ZKFileEncoding::UTF32BE: {
        if (!readUnits(4, bytes, count))
            return false;
        const bool bigEndian = m_encoding == ZKFileEncoding::UTF32BE ||
                               (m_encoding == ZKFileEncoding::UTF32 && std::endian::native == std::endian::big);
        codepoint = bigEndian ? (ZKCodepoint(bytes[0]) << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]
                              : bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (ZKCodepoint(bytes[3]) << 24);
        appended = true;
        return true;
    }
    default:
        if (!readByte(bytes[0]))
            return false;
        codepoint = ZKNativeCharToUnicode(bytes[0]);
        appended = true;
        return true;
    }
}

bool ZKChannelReader::readCodepoint(ZKCodepoint& codepoint)
{
    if (m_hasAhead) {
        m_hasAhead = false;
        m_lastBytes = m_aheadBytes;
        m_aheadBytes.clear();
        codepoint = m_ahead;
        return true;
    }
    if (m_encoding == ZKFileEncoding::Binary) {
        m_status = ZKReadStatus::Error;
        return false;
    }
    for (;;) {
        m_lastBytes.clear();
        bool appended = false;
        if (!decodeStep(codepoint, appended))
            return false;
        if (appended)
            return true;
    }
}

std::string_view ZKChannelReader::bytesBefore(std::string_view stops)
{
    const std::string_view bytes = bytesAtHand();
    return bytes.substr(0, firstStop(bytes, stops));
}

std::string_view ZKChannelReader::bytesThrough(std::string_view stops)
{
    const std::string_view bytes = bytesAtHand();
    const size_t stop = firstStop(bytes, stops);
    return stop < bytes.size() ? bytes.substr(0, stop + 1) : std::string_view();
}

std::string_view ZKChannelReader::bytesAtHand() const
{
    return m_hasAhead ? std::string_view() : ZKServicesBytesAtHand(m_handle).substr(0, kMostBytesAtHand);
}

// Most lines end within the first, smaller window, and a search for a stop that is not there ends with it.
size_t ZKChannelReader::firstStop(std::string_view bytes, std::string_view stops)
{
    // An empty view may have no data at all, which memchr must not be given.
    if (bytes.empty())
        return 0;
    constexpr size_t kWindows[] = {64, std::string_view::npos};
    for (const size_t window : kWindows) {
        const std::string_view searched = bytes.substr(0, window);
        size_t end = searched.size();
        for (const char stop : stops) {
            if (const void* found = std::memchr(searched.data(), stop, end))
                end = static_cast<size_t>(static_cast<const char*>(found) - searched.data());
        }
        if (end < searched.size() || searched.size() == bytes.size())
            return end;
    }
    return bytes.size();
}

void ZKChannelReader::skipBytes(size_t count)
{
    ZKServicesSkipBytesAtHand(m_handle, count);
}
