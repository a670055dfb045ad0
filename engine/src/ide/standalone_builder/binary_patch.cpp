// The difference is the published suffix-sorting method: the old file's suffixes are sorted by prefix doubling with
// ternary splits of each unsorted group, and the new file is scanned for long approximate matches in it. Each match
// becomes a control entry, a run of byte differences and a run of literal bytes.
#include "ide/standalone_builder/binary_patch.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

namespace {

using Index = int64_t;

// Groups smaller than this are sorted by selection rather than split around a pivot.
constexpr Index kSelectionSortLimit = 16;
// A match is taken when it is this much longer than the one that the last offset gives.
constexpr Index kBetterMatchMargin = 8;
constexpr size_t kBuckets = 256;

void selectionSplit(Index* I, Index* V, Index start, Index length, Index h)
{
    for (Index k = start; k < start + length;) {
        Index j = 1;
        Index x = V[I[k] + h];
        for (Index i = 1; k + i < start + length; ++i) {
            if (V[I[k + i] + h] < x) {
                x = V[I[k + i] + h];
                j = 0;
            }
            if (V[I[k + i] + h] == x) {
                std::swap(I[k + j], I[k + i]);
                ++j;
            }
        }
        for (Index i = 0; i < j; ++i)
            V[I[k + i]] = k + j - 1;
        if (j == 1)
            I[k] = -1;
        k += j;
    }
}

// Sorts the group of suffixes from `start` by the group of the suffix h further on.
void split(Index* I, Index* V, Index start, Index length, Index h)
{
    while (length >= kSelectionSortLimit) {
        const Index x = V[I[start + length / 2] + h];
        Index below = 0, equal = 0;
        for (Index i = start; i < start + length; ++i) {
            below += V[I[i] + h] < x;
            equal += V[I[i] + h] == x;
        }
        const Index jj = start + below, kk = jj + equal;
        Index i = start, j = 0, k = 0;
        while (i < jj) {
            if (V[I[i] + h] < x)
                ++i;
            else if (V[I[i] + h] == x)
                std::swap(I[i], I[jj + j++]);
            else
                std::swap(I[i], I[kk + k++]);
        }
        while (jj + j < kk) {
            if (V[I[jj + j] + h] == x)
                ++j;
            else
                std::swap(I[jj + j], I[kk + k++]);
        }
        if (jj > start)
            split(I, V, start, jj - start, h);
        for (Index e = 0; e < kk - jj; ++e)
            V[I[jj + e]] = kk - 1;
        if (jj == kk - 1)
            I[jj] = -1;
        length = start + length - kk;
        start = kk;
    }
    if (length > 0)
        selectionSplit(I, V, start, length, h);
}

void sortSuffixes(Index* I, Index* V, std::span<const uint8_t> old)
{
    const Index n = static_cast<Index>(old.size());
    Index buckets[kBuckets] = {};
    for (uint8_t byte : old)
        ++buckets[byte];
    for (size_t i = 1; i < kBuckets; ++i)
        buckets[i] += buckets[i - 1];
    for (size_t i = kBuckets - 1; i > 0; --i)
        buckets[i] = buckets[i - 1];
    buckets[0] = 0;
    for (Index i = 0; i < n; ++i)
        I[++buckets[old[i]]] = i;
    I[0] = n;
    for (Index i = 0; i < n; ++i)
        V[i] = buckets[old[i]];
    V[n] = 0;
    for (size_t i = 1; i < kBuckets; ++i) {
        if (buckets[i] == buckets[i - 1] + 1)
            I[buckets[i]] = -1;
    }
    I[0] = -1;
    for (Index h = 1; I[0] != -(n + 1); h += h) {
        Index length = 0;
        Index i = 0;
        while (i < n + 1) {
            if (I[i] < 0) {
                length -= I[i];
                i -= I[i];
                continue;
            }
            if (length)
                I[i - length] = -length;
            length = V[I[i]] + 1 - i;
            split(I, V, i, length, h);
            i += length;
            length = 0;
        }
        if (length)
            I[i - length] = -length;
    }
    for (Index i = 0; i < n + 1; ++i)
        I[V[i]] = i;
}

Index matchLength(std::span<const uint8_t> a, std::span<const uint8_t> b)
{
    const size_t limit = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < limit && a[i] == b[i])
        ++i;
    return static_cast<Index>(i);
}

// The longest prefix of `text` that a suffix of the old file begins with, and where that suffix is.
Index search(const Index* I, std::span<const uint8_t> old, std::span<const uint8_t> text, Index& position)
{
    Index st = 0, en = static_cast<Index>(old.size());
    while (en - st >= 2) {
        const Index middle = st + (en - st) / 2;
        const size_t compared = std::min(old.size() - I[middle], text.size());
        if (std::memcmp(old.data() + I[middle], text.data(), compared) < 0)
            st = middle;
        else
            en = middle;
    }
    const Index x = matchLength(old.subspan(I[st]), text);
    const Index y = matchLength(old.subspan(I[en]), text);
    position = x > y ? I[st] : I[en];
    return std::max(x, y);
}

bool readWhole(ZKBsDiffInputStream& stream, std::vector<uint8_t>& bytes)
{
    int32_t size = 0;
    if (!stream.size(size) || size < 0)
        return false;
    bytes.resize(static_cast<size_t>(size));
    return size == 0 || stream.readBytes(bytes.data(), bytes.size());
}

// Scans the new file against the sorted old one, writing each control entry as soon as it is known.
class Differ {
public:
    Differ(std::span<const uint8_t> old, std::span<const uint8_t> now, const Index* I, ZKBsDiffOutputStream& patch)
        : m_old(old), m_new(now), m_I(I), m_patch(patch)
    {}

    bool run()
    {
        const Index newSize = static_cast<Index>(m_new.size());
        Index scan = 0, length = 0, position = 0;
        while (scan < newSize) {
            Index oldScore = 0;
            Index scsc = scan += length;
            for (; scan < newSize; ++scan) {
                length = search(m_I, m_old, m_new.subspan(scan), position);
                for (; scsc < scan + length; ++scsc)
                    oldScore += oldMatches(scsc + m_lastOffset, scsc);
                if ((length == oldScore && length != 0) || length > oldScore + kBetterMatchMargin)
                    break;
                oldScore -= oldMatches(scan + m_lastOffset, scan);
            }
            if ((length != oldScore || scan == newSize) && !emit(scan, position))
                return false;
        }
        return true;
    }

    const std::string& differences() const { return m_differences; }
    const std::string& extra() const { return m_extra; }
    int32_t entries() const { return m_entries; }

private:
    bool oldMatches(Index oldAt, Index newAt) const
    {
        return oldAt >= 0 && oldAt < Index(m_old.size()) && m_old[oldAt] == m_new[newAt];
    }

    Index forwardExtension(Index scan) const
    {
        Index s = 0, best = 0, lengthForward = 0;
        for (Index i = 0; m_lastScan + i < scan && m_lastPosition + i < Index(m_old.size());) {
            s += m_old[m_lastPosition + i] == m_new[m_lastScan + i];
            ++i;
            if (s * 2 - i > best * 2 - lengthForward) {
                best = s;
                lengthForward = i;
            }
        }
        return lengthForward;
    }

    Index backwardExtension(Index scan, Index position) const
    {
        if (scan >= Index(m_new.size()))
            return 0;
        Index s = 0, best = 0, lengthBack = 0;
        for (Index i = 1; scan >= m_lastScan + i && position >= i; ++i) {
            s += m_old[position - i] == m_new[scan - i];
            if (s * 2 - i > best * 2 - lengthBack) {
                best = s;
                lengthBack = i;
            }
        }
        return lengthBack;
    }

    // Where the extensions overlap, the bytes go to whichever matches better.
    void resolveOverlap(Index scan, Index position, Index& lengthForward, Index& lengthBack) const
    {
        if (m_lastScan + lengthForward <= scan - lengthBack)
            return;
        const Index overlap = (m_lastScan + lengthForward) - (scan - lengthBack);
        Index s = 0, best = 0, lengths = 0;
        for (Index i = 0; i < overlap; ++i) {
            s += m_new[m_lastScan + lengthForward - overlap + i] == m_old[m_lastPosition + lengthForward - overlap + i];
            s -= m_new[scan - lengthBack + i] == m_old[position - lengthBack + i];
            if (s > best) {
                best = s;
                lengths = i + 1;
            }
        }
        lengthForward += lengths - overlap;
        lengthBack -= lengths;
    }

    bool emit(Index scan, Index position)
    {
        Index lengthForward = forwardExtension(scan);
        Index lengthBack = backwardExtension(scan, position);
        resolveOverlap(scan, position, lengthForward, lengthBack);
        for (Index i = 0; i < lengthForward; ++i)
            m_differences.push_back(static_cast<char>(m_new[m_lastScan + i] - m_old[m_lastPosition + i]));
        const Index extraLength = (scan - lengthBack) - (m_lastScan + lengthForward);
        m_extra.append(reinterpret_cast<const char*>(m_new.data() + m_lastScan + lengthForward), extraLength);
        const Index seek = (position - lengthBack) - (m_lastPosition + lengthForward);
        if (!m_patch.writeInt32(int32_t(lengthForward)) || !m_patch.writeInt32(int32_t(extraLength)) ||
            !m_patch.writeInt32(int32_t(seek)))
            return false;
        ++m_entries;
        m_lastScan = scan - lengthBack;
        m_lastPosition = position - lengthBack;
        m_lastOffset = position - scan;
        return true;
    }

    std::span<const uint8_t> m_old, m_new;
    const Index* m_I;
    ZKBsDiffOutputStream& m_patch;
    Index m_lastScan = 0, m_lastPosition = 0, m_lastOffset = 0;
    std::string m_differences, m_extra;
    int32_t m_entries = 0;
};

constexpr int32_t kControlEntryBytes = 12;

bool writeLengths(ZKBsDiffOutputStream& patch, int32_t control, int32_t differences, int32_t extra)
{
    return patch.writeInt32(control) && patch.writeInt32(differences) && patch.writeInt32(extra);
}

} // namespace

bool ZKBsDiffBuild(ZKBsDiffInputStream& oldFile, ZKBsDiffInputStream& newFile, ZKBsDiffOutputStream& patch)
{
    std::vector<uint8_t> old, now;
    if (!readWhole(oldFile, old))
        return false;
    std::unique_ptr<Index[]> I(new (std::nothrow) Index[old.size() + 1]);
    {
        std::unique_ptr<Index[]> V(new (std::nothrow) Index[old.size() + 1]);
        if (!I || !V)
            return false;
        sortSuffixes(I.get(), V.get(), old);
    }
    if (!readWhole(newFile, now))
        return false;
    const auto newSize = static_cast<int32_t>(now.size());
    // The lengths are not known yet: they are filled in at the end.
    if (!writeLengths(patch, 0, 0, 0) || !patch.writeInt32(newSize))
        return false;
    Differ differ(old, now, I.get(), patch);
    if (!differ.run())
        return false;
    const std::string& differences = differ.differences();
    const std::string& extra = differ.extra();
    return patch.writeBytes(differences.data(), differences.size()) && patch.writeBytes(extra.data(), extra.size()) &&
           patch.rewind() &&
           writeLengths(patch, differ.entries() * kControlEntryBytes, int32_t(differences.size()),
                        int32_t(extra.size())) &&
           patch.rewind();
}
