// Reads one channel for one read command: bytes, code points in the channel's encoding, and the waits in between.
#pragma once

#include "exec/files/channels.h"
#include "foundation/ref.h"

#include <string>

// What a read produced: text for a text channel, and bytes for a binary one. Text that needed no decoding may be
// native characters instead, whose line ends are normalized already, or a string made already.
struct ZKReadValue {
    std::u16string text;
    std::string bytes;
    std::string native;
    ZKRef<ZKStringRef> string;
    // A string of ZKStringRefill that nothing but `it` holds, which a whole line may take the place of the text of:
    // then `string` is this string. Null when there is none.
    ZKRef<ZKStringRef> spare;
};

class ZKChannelReader;

// The readers that every kind of channel shares. Items, lines and words are read until their delimiters.
void ZKFilesReadUnits(ZKChannelReader& reader, uint32_t count, ZKReadUnit unit, ZKReadValue& value);
void ZKFilesReadUntil(ZKChannelReader& reader, ZKStringRef terminator, ZKReadValue& value);
// CR LF, LF CR and CR alone become LF, the line separator VT and the paragraph separator LF.
std::u16string ZKFilesNormalizeLineEnds(std::u16string_view text);

class ZKChannelReader {
public:
    // The most bytes that the two functions that look at what is at hand answer at once: a window keeps a stop that
    // never comes from sending each search to the end of the data.
    static constexpr size_t kMostBytesAtHand = 512;

    // With a process, input that is not there yet is waited for until the child has ended.
    ZKChannelReader(ZKExecutionContext& context, ZKIOHandle& handle, ZKFileEncoding encoding, double timeout,
                    std::shared_ptr<ZKProcessRecord> process = nullptr);
    // Gives back the character that was read ahead, so that the next read starts with it.
    ~ZKChannelReader();

    ZKReadStatus status() const { return m_status; }
    void setStatus(ZKReadStatus status) { m_status = status; }
    ZKFileEncoding encoding() const { return m_encoding; }
    // Without waiting, a read ends as soon as the input has nothing more at hand.
    void setWaits(bool waits) { m_waits = waits; }
    // A binary read for terminators or words gives up as soon as its time is used up, where the other reads give up
    // only once a further wait would go beyond it, and does not look at the audio clip while it waits.
    void setGivesUpWhenTimeIsUsedUp() { m_givesUpWhenTimeIsUsedUp = true; }

    // False when nothing came; the status says why.
    bool readByte(uint8_t& byte);
    // Up to `count` bytes, as many as arrive.
    void readBytes(size_t count, std::string& bytes);
    void readToEnd(std::string& bytes);
    void putBack(uint8_t byte);

    // One character in the channel's encoding, after any that was read ahead.
    bool readCodepoint(ZKCodepoint& codepoint);
    // The bytes that come next before the first of the stop bytes, as far as the handle has them at hand; none when
    // it has none, or when a character was read ahead. skipBytes() consumes some of them.
    std::string_view bytesBefore(std::string_view stops);
    // The bytes that come next up to and with the first of the stop bytes, when the handle has them all at hand; none
    // otherwise, or when a character was read ahead. There are never more than kMostBytesAtHand.
    std::string_view bytesThrough(std::string_view stops);
    void skipBytes(size_t count);
    // The next readCodepoint answers this one first.
    void keepAhead(ZKCodepoint codepoint);

private:
    std::string_view bytesAtHand() const;
    // The index of the first stop byte, or the size of the bytes when none is among them.
    static size_t firstStop(std::string_view bytes, std::string_view stops);
    bool waitForInput();
    bool readUtf8(uint8_t lead, ZKCodepoint& codepoint);
    bool readUnits(size_t size, uint8_t* bytes, size_t& count);
    bool decodeStep(ZKCodepoint& codepoint, bool& appended);

    ZKExecutionContext& m_context;
    ZKIOHandle& m_handle;
    ZKFileEncoding m_encoding;
    double m_timeout;
    std::shared_ptr<ZKProcessRecord> m_process;
    ZKReadStatus m_status = ZKReadStatus::Normal;
    // Of the last read from the handle: a file or a driver that has nothing at hand but neither ended nor failed, as a
    // serial port between two lines, is waited for.
    ZKIOStatus m_handleStatus = ZKIOStatus::Normal;
    bool m_waits = true;
    bool m_givesUpWhenTimeIsUsedUp = false;
    // Whether the process was seen to have ended, after which a read that finds nothing is its end.
    bool m_childHasEnded = false;
    // The character read ahead, and the bytes it came from.
    bool m_hasAhead = false;
    ZKCodepoint m_ahead = 0;
    std::string m_aheadBytes;
    std::string m_lastBytes;
};
