// Reading and writing the bytes of image files through an I/O handle, and the byte orders of their fields.
#include "image/image_stream.h"

#include <algorithm>

// A short read counts as failure, though the bytes that came have been consumed. A count of 0
// succeeds without touching the stream.
bool ZKImageReadExact(ZKIOHandle& stream, void* buffer, size_t count)
{
    size_t countRead = 0;
    return count == 0 || (stream.read(buffer, count, countRead) && countRead == count);
}

bool ZKImageReadSome(ZKIOHandle& stream, void* buffer, size_t count, size_t& countRead)
{
    countRead = 0;
    return count == 0 || stream.read(buffer, count, countRead);
}

bool ZKImageSkip(ZKIOHandle& stream, int64_t count)
{
    return count == 0 || stream.seek(count, ZKSeekOrigin::Current);
}

bool ZKImageSeekTo(ZKIOHandle& stream, int64_t position)
{
    return stream.seek(position, ZKSeekOrigin::Start);
}

bool ZKImageReadLine(ZKIOHandle& stream, std::string& line, size_t limit)
{
    ZKLineEnd end = ZKLineEnd::Whole;
    return ZKImageReadLine(stream, line, limit, end);
}

bool ZKImageReadLine(ZKIOHandle& stream, std::string& line, size_t limit, ZKLineEnd& end)
{
    // One byte more than the limit, so that the line feed after a line of just that length is taken too.
    std::string bytes(limit + 1, '\0');
    size_t countRead = 0;
    if (!ZKImageReadSome(stream, bytes.data(), bytes.size(), countRead) || countRead == 0)
        return false;
    bytes.resize(countRead);
    size_t lineFeed = bytes.find('\n');
    // With no line feed found, lineFeed is npos, the largest size_t, so the limit or the bytes
    // read decide the length.
    size_t length = std::min({lineFeed, limit, countRead});
    size_t used = length + (lineFeed == length);
    line.assign(bytes, 0, length);
    end = lineFeed == std::string::npos && countRead > limit ? ZKLineEnd::Cut : ZKLineEnd::Whole;
    // Moves back over what was read beyond the line, so the stream must be able to seek. With
    // limit 4 and "ab\ncd", 5 bytes are read, length is 2, used is 3, and the stream moves back 2.
    return used == countRead || ZKImageSkip(stream, -int64_t(countRead - used));
}

bool ZKImageReadWholeLine(ZKIOHandle& stream, std::string& line, size_t limit)
{
    ZKLineEnd end = ZKLineEnd::Whole;
    if (!ZKImageReadLine(stream, line, limit, end))
        return false;
    std::string piece;
    // With limit 4, "abcdefghij" arrives as "abcd" and "efgh", both cut, then "ij", which is whole
    // and ends the loop.
    while (end == ZKLineEnd::Cut && ZKImageReadLine(stream, piece, limit, end))
        line += piece;
    return true;
}

uint64_t ZKImageRemainingBytes(ZKIOHandle& stream)
{
    uint64_t size = stream.getFileSize();
    int64_t position = stream.tell();
    // A size of 0 counts as unknown, so an empty file also gives UINT64_MAX.
    if (size == 0 || position < 0)
        return UINT64_MAX;
    return size > uint64_t(position) ? size - uint64_t(position) : 0;
}

bool ZKImageWrite(ZKIOHandle& stream, const void* bytes, size_t size, uint32_t& count)
{
    if (size != 0 && !stream.write(bytes, size))
        return false;
    count += uint32_t(size);
    return true;
}

bool ZKImageReadToEnd(ZKIOHandle& stream, std::vector<uint8_t>& bytes)
{
    constexpr size_t kPiece = 65536;
    bytes.clear();
    for (;;) {
        size_t used = bytes.size();
        // The end is seen only on a pass after the last bytes, so this check bounds every
        // successful result to UINT32_MAX bytes.
        if (used > UINT32_MAX)
            return false;
        bytes.resize(used + kPiece);
        size_t countRead = 0;
        if (!ZKImageReadSome(stream, bytes.data() + used, kPiece, countRead))
            return false;
        bytes.resize(used + countRead);
        // A short read does not end the loop; only one of no bytes does.
        if (countRead == 0)
            return true;
    }
}
