// Reducing 32-bit bitmaps to at most 256 colours: palettes built by median cut, the web cube or a text, and the mapping
// onto a palette with optional error diffusion.
#include "image/quantize.h"

#include "foundation/array.h"
#include "foundation/ref.h"
#include "foundation/string.h"

#include <algorithm>
#include <array>
#include <list>
#include <numeric>

namespace {

// Squares of the differences of two bytes, entry a * 256 + b.
const std::array<uint32_t, 65536>& squaredDifferences()
{
    // Built on the first call and kept. For example 10 and 13 meet at entry 10 * 256 + 13 = 2573,
    // which holds 9.
    static const auto table = [] {
        std::array<uint32_t, 65536> squares{};
        for (int a = 0; a < 256; a++)
            for (int b = 0; b < 256; b++)
                squares[a * 256 + b] = uint32_t((a - b) * (a - b));
        return squares;
    }();
    return table;
}

uint8_t highByte(uint16_t component)
{
    return uint8_t(component >> 8);
}

// Returns the index of the entry with the smallest squared distance in RGB. Components must be 0
// to 255, since they index the table of squares. Among equal distances the lowest index wins, and
// an empty palette gives 0.
uint32_t findNearest(uint32_t red, uint32_t green, uint32_t blue, const ZKColor* palette, uint32_t count)
{
    const auto& squares = squaredDifferences();
    uint32_t best = 0;
    uint32_t bestDistance = UINT32_MAX;
    // An exact match ends the search, as nothing can be nearer.
    for (uint32_t i = 0; i < count && bestDistance != 0; i++) {
        uint32_t distance = squares[red << 8 | highByte(palette[i].red)];
        // The sum only grows, so an entry already as far away as the best one on red, or on red
        // and green, can be dropped early.
        if (distance >= bestDistance)
            continue;
        distance += squares[green << 8 | highByte(palette[i].green)];
        if (distance >= bestDistance)
            continue;
        distance += squares[blue << 8 | highByte(palette[i].blue)];
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// Remembers the nearest entries of recent colours: images repeat their colours, and the search is linear.
class NearestColors {
public:
    // Keeps a pointer to the palette, so the colours must outlive this object, and entries below
    // count must not change while it is in use: remembered indices are never refreshed.
    NearestColors(const ZKColor* palette, uint32_t count) : m_palette(palette), m_count(count) { m_keys.fill(kEmpty); }

    uint32_t find(uint32_t red, uint32_t green, uint32_t blue)
    {
        uint32_t key = red << 16 | green << 8 | blue;
        // Multiplicative hashing: the top 12 bits of the 32-bit product give a slot from 0 to
        // 4095. Two colours that share a slot simply replace each other, which costs a new search
        // but never gives a wrong index.
        size_t slot = (key * 2654435761u) >> (32 - kSlotBits);
        if (m_keys[slot] != key) {
            m_keys[slot] = key;
            m_indices[slot] = uint8_t(findNearest(red, green, blue, m_palette, m_count));
        }
        return m_indices[slot];
    }

private:
    static constexpr uint32_t kSlotBits = 12;
    // No colour has this key, as real keys use only the low 24 bits.
    static constexpr uint32_t kEmpty = UINT32_MAX;
    const ZKColor* m_palette;
    uint32_t m_count;
    std::array<uint32_t, 1 << kSlotBits> m_keys;
    // One byte is enough, because ZKImageBitmapQuantize limits the palette to
    // kZKMaximumPaletteSize entries.
    std::array<uint8_t, 1 << kSlotBits> m_indices{};
};

// Floyd and Steinberg's weights, in sixteenths.
constexpr int32_t kAheadWeight = 7;
constexpr int32_t kBehindBelowWeight = 3;
constexpr int32_t kBelowWeight = 5;
constexpr int32_t kAheadBelowWeight = 1;

// Adding 8 before dividing by 16 rounds a positive share to the nearest whole. Each share is
// rounded on its own, so the four need not add up to the error: 10 gives 4, 2, 3 and 1, while 1
// gives four zeros.
int32_t share(int32_t error, int32_t weight)
{
    return (error * weight + 8) / 16;
}

// Two rows of errors, `channels` a pixel, for a serpentine scan.
class ErrorRows {
public:
    bool allocate(uint32_t width, uint32_t channels)
    {
        m_channels = channels;
        m_width = width;
        m_current.assign(size_t(width) * channels, 0);
        m_next.assign(size_t(width) * channels, 0);
        return true;
    }

    int32_t current(uint32_t x, uint32_t channel) const { return m_current[x * m_channels + channel]; }

    // Spreads one channel's error from pixel x, scanning in `step` (1 or -1).
    void spread(uint32_t x, int step, uint32_t channel, int32_t error, bool lastRow)
    {
        // Ahead and behind follow the scan, so at either edge of the picture the share that would
        // fall outside is dropped. For a step of -1 the unsigned x + step wraps round to x - 1,
        // and the test against 0 keeps it from going below the row.
        bool hasAhead = step > 0 ? x + 1 < m_width : x > 0;
        bool hasBehind = step > 0 ? x > 0 : x + 1 < m_width;
        if (hasAhead)
            m_current[(x + step) * m_channels + channel] += share(error, kAheadWeight);
        if (lastRow)
            return;
        if (hasBehind)
            m_next[(x - step) * m_channels + channel] += share(error, kBehindBelowWeight);
        m_next[x * m_channels + channel] += share(error, kBelowWeight);
        if (hasAhead)
            m_next[(x + step) * m_channels + channel] += share(error, kAheadBelowWeight);
    }

    // Call once after each row. The row just used is cleared first and then becomes the next one,
    // so the errors gathered for the row below turn current and new ones start from zero.
    void endRow()
    {
        std::fill(m_current.begin(), m_current.end(), 0);
        std::swap(m_current, m_next);
    }

private:
    uint32_t m_channels = 0;
    uint32_t m_width = 0;
    std::vector<int32_t> m_current;
    std::vector<int32_t> m_next;
};

// Calls visit(x) for each pixel of row y in serpentine order, with the direction.
template <typename Visit>
void scanRow(uint32_t y, uint32_t width, Visit visit)
{
    if (y % 2 == 0) {
        for (uint32_t x = 0; x < width; x++)
            visit(x, 1);
    } else {
        // Tests before it decrements, so the unsigned x goes from width - 1 to 0 and the loop ends
        // without using the wrapped value.
        for (uint32_t x = width; x-- > 0;)
            visit(x, -1);
    }
}

// Makes sure of a transparent entry when a transparent pixel turns up, so an image without such
// pixels gets none. False makes the whole mapping fail.
bool transparentIndex(ZKImageIndexedBitmap& indexed, uint8_t& index)
{
    if (!ZKImageIndexedBitmapAddTransparentColor(indexed))
        return false;
    index = uint8_t(indexed.transparentIndex);
    return true;
}

bool mapPlain(const ZKImageBitmap& bitmap, bool withTransparency, ZKImageIndexedBitmap& indexed, NearestColors& nearest)
{
    for (uint32_t y = 0; y < bitmap.height; y++) {
        const uint32_t* row = bitmap.row(y);
        uint8_t* target = indexed.row(y);
        for (uint32_t x = 0; x < bitmap.width; x++) {
            uint32_t pixel = row[x];
            // Without withTransparency, even a fully transparent pixel is matched by its colour
            // bits.
            if (withTransparency && ZKPixelAlpha(pixel) == 0) {
                if (!transparentIndex(indexed, target[x]))
                    return false;
                continue;
            }
            target[x] = uint8_t(nearest.find(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF));
        }
    }
    return true;
}

bool mapDithered(const ZKImageBitmap& bitmap, bool withTransparency, ZKImageIndexedBitmap& indexed,
                 NearestColors& nearest)
{
    constexpr uint32_t kChannels = 3;
    constexpr uint32_t kShifts[kChannels] = {kZKPixelRedShift, kZKPixelGreenShift, 0};
    ErrorRows errors;
    errors.allocate(bitmap.width, kChannels);
    bool failed = false;
    for (uint32_t y = 0; y < bitmap.height && !failed; y++) {
        const uint32_t* row = bitmap.row(y);
        uint8_t* target = indexed.row(y);
        bool lastRow = y + 1 == bitmap.height;
        // A transparent pixel takes no part in the diffusion: errors that reached it are dropped
        // and it passes none on. If its entry can't be made, the rest of the row is still scanned,
        // and the outer loop then stops.
        scanRow(y, bitmap.width, [&](uint32_t x, int step) {
            if (withTransparency && ZKPixelAlpha(row[x]) == 0) {
                failed |= !transparentIndex(indexed, target[x]);
                return;
            }
            int32_t values[kChannels];
            // The clamp keeps the sum within a byte, as the lookup key and the table of squares
            // require. The error passed on is measured from the clamped value, so excess beyond
            // black or white doesn't pile up.
            for (uint32_t c = 0; c < kChannels; c++)
                values[c] = std::clamp(int32_t(row[x] >> kShifts[c] & 0xFF) + errors.current(x, c), 0, 255);
            uint32_t index = nearest.find(values[0], values[1], values[2]);
            target[x] = uint8_t(index);
            const ZKColor& chosen = indexed.colors[index];
            const uint16_t components[kChannels] = {chosen.red, chosen.green, chosen.blue};
            for (uint32_t c = 0; c < kChannels; c++)
                errors.spread(x, step, c, values[c] - highByte(components[c]), lastRow);
        });
        errors.endRow();
    }
    return !failed;
}

// One distinct colour and the number of pixels that have it.
struct ColorEntry {
    uint8_t red, green, blue;
    uint32_t count;

    // Serves to bring equal colours together when sorting. Red is in the low byte here, unlike in
    // a pixel.
    uint32_t key() const { return red | green << 8 | blue << 16; }
    uint8_t component(uint32_t axis) const { return axis == 0 ? red : axis == 1 ? green : blue; }
};

// A run of colour entries with its bounds. A box holds at least one entry, and boxes never
// overlap, so each can be reordered within its own range.
struct Box {
    uint32_t pixelCount = 0;
    uint32_t first = 0;
    uint32_t last = 0; // Inclusive.
    uint8_t minimum[3] = {255, 255, 255};
    uint8_t maximum[3] = {0, 0, 0};
    uint32_t axis = 0;
    uint32_t volume = 0;
};

// Derives all fields from first and last, which must be set. The axis is the one with the widest
// range, the earlier one on a tie. The volume counts the colours within the bounds: red 10 to 20,
// green 0 to 40 and blue 5 give 11 * 41 * 1 = 451 on the green axis. A volume of 1 means a single
// colour.
void measureBox(Box& box, const std::vector<ColorEntry>& entries)
{
    box.pixelCount = 0;
    std::fill(std::begin(box.minimum), std::end(box.minimum), 255);
    std::fill(std::begin(box.maximum), std::end(box.maximum), 0);
    for (uint32_t i = box.first; i <= box.last; i++) {
        box.pixelCount += entries[i].count;
        for (uint32_t axis = 0; axis < 3; axis++) {
            box.minimum[axis] = std::min(box.minimum[axis], entries[i].component(axis));
            box.maximum[axis] = std::max(box.maximum[axis], entries[i].component(axis));
        }
    }
    box.axis = 0;
    box.volume = 1;
    for (uint32_t axis = 0; axis < 3; axis++) {
        uint32_t extent = box.maximum[axis] - box.minimum[axis];
        if (extent > uint32_t(box.maximum[box.axis] - box.minimum[box.axis]))
            box.axis = axis;
        box.volume *= extent + 1;
    }
}

int32_t comparePriority(const Box& a, const Box& b)
{
    // In 64 bits, so that pictures of more than 16.8 million pixels still order their boxes.
    uint64_t most = std::max(a.pixelCount, b.pixelCount);
    // Pixel count scaled so that the larger of the two is 255, times volume. With 1000 pixels and
    // volume 451 against 250 pixels and volume 4000, the values are 449 and 984, so the second box
    // ranks higher. The scale depends on the pair, so a value can't be stored with its box.
    auto value = [most](const Box& box) { return ((uint64_t(box.pixelCount) * 255 / most) * box.volume) >> 8; };
    return int32_t(int64_t(value(a)) - int64_t(value(b)));
}

void insertByPriority(std::list<Box>& splitList, const Box& box)
{
    // Keeps the list in falling priority, with the next box to split at the front. On a tie the
    // new box goes before the older one.
    auto place = std::find_if(splitList.begin(), splitList.end(),
                              [&](const Box& existing) { return comparePriority(existing, box) <= 0; });
    splitList.insert(place, box);
}

// The lower median of the box's pixels on its axis, found from a histogram of that component.
uint32_t medianOnAxis(const Box& box, const std::vector<ColorEntry>& entries)
{
    std::array<uint32_t, 256> histogram{};
    for (uint32_t i = box.first; i <= box.last; i++)
        histogram[entries[i].component(box.axis)] += entries[i].count;
    // Counts from 0, so four pixels look for position 1. With three pixels at 10 and one at 50,
    // the running count is already 3 at value 10, which is the median.
    uint32_t position = (box.pixelCount - 1) / 2;
    uint32_t seen = 0;
    for (uint32_t value = 0; value < histogram.size(); value++) {
        seen += histogram[value];
        if (seen > position)
            return value;
    }
    return box.maximum[box.axis];
}

// Takes a box of volume 2 or more, so its axis spans at least two values. Both parts then get at
// least one entry, which measureBox and the mean in medianCut depend on.
void splitBox(const Box& box, std::vector<ColorEntry>& entries, std::list<Box>& splitList, std::list<Box>& finished)
{
    uint32_t median = medianOnAxis(box, entries);
    uint32_t low = box.minimum[box.axis];
    uint32_t high = box.maximum[box.axis];
    // Cuts halfway between the median and the farther end. For a range of 0 to 200 with median 40
    // that is (40 + 200) / 2 = 120. The threshold is never below low and always below high, so the
    // lowest value lands in the lower part and the highest in the upper.
    uint32_t threshold = median - low > high - median ? (median + low) / 2 : (median + high) / 2;
    auto begin = entries.begin() + box.first;
    auto end = entries.begin() + box.last + 1;
    // Reorders entries inside this box only, so the ranges held by the other boxes stay valid.
    auto middle =
        std::partition(begin, end, [&](const ColorEntry& entry) { return entry.component(box.axis) <= threshold; });
    Box lower;
    lower.first = box.first;
    lower.last = uint32_t(middle - entries.begin()) - 1;
    Box upper;
    upper.first = lower.last + 1;
    upper.last = box.last;
    for (Box* part : {&lower, &upper}) {
        measureBox(*part, entries);
        // A box of one colour can't be split and must not get back into the split list.
        if (part->volume < 2)
            finished.push_front(*part);
        else
            insertByPriority(splitList, *part);
    }
}

// Entries must not be empty, because root.last would wrap. Boxes are split, highest priority
// first, until there are count of them, and each then gives one palette colour. The entries are
// left reordered.
void medianCut(std::vector<ColorEntry>& entries, uint32_t count, std::vector<ZKColor>& palette)
{
    std::list<Box> splitList;
    std::list<Box> finished;
    Box root;
    root.last = uint32_t(entries.size()) - 1;
    measureBox(root, entries);
    if (root.volume == 1)
        finished.push_front(root);
    else
        splitList.push_back(root);
    // A split replaces one box with two, so boxes is the total over both lists.
    for (uint32_t boxes = 1; boxes < count && !splitList.empty(); boxes++) {
        Box box = splitList.front();
        splitList.pop_front();
        splitBox(box, entries, splitList, finished);
    }
    while (!splitList.empty()) {
        finished.push_front(splitList.front());
        splitList.pop_front();
    }
    palette.assign(count, kZKColorBlack);
    uint32_t k = 0;
    for (const Box& box : finished) {
        if (k == count)
            break;
        uint64_t sums[3] = {};
        for (uint32_t i = box.first; i <= box.last; i++)
            for (uint32_t axis = 0; axis < 3; axis++)
                sums[axis] += uint64_t(entries[i].component(axis)) * entries[i].count;
        // The mean weighted by pixels, with half the divisor added to round it: three pixels of 10
        // and one of 20 give (50 + 2) / 4 = 13.
        auto mean = [&](uint32_t axis) { return uint32_t((sums[axis] + box.pixelCount / 2) / box.pixelCount); };
        palette[k++] = ZKColorFromBytes(mean(0), mean(1), mean(2));
    }
}

// Leaves out fully transparent pixels, so their hidden colours take up no palette entries. The
// result is empty if there are no others.
std::vector<ColorEntry> distinctColors(const ZKImageBitmap& bitmap)
{
    std::vector<ColorEntry> entries;
    entries.reserve(size_t(bitmap.width) * bitmap.height);
    for (uint32_t y = 0; y < bitmap.height; y++) {
        const uint32_t* row = bitmap.row(y);
        for (uint32_t x = 0; x < bitmap.width; x++)
            if (ZKPixelAlpha(row[x]) != 0)
                entries.push_back({uint8_t(row[x] >> 16), uint8_t(row[x] >> 8), uint8_t(row[x]), 1});
    }
    std::sort(entries.begin(), entries.end(),
              [](const ColorEntry& a, const ColorEntry& b) { return a.key() < b.key(); });
    // Sorting has put equal colours side by side, so they are merged in place. The write position
    // never passes the read position, so no unread entry is overwritten.
    size_t distinct = 0;
    for (size_t i = 0; i < entries.size(); i++) {
        if (distinct > 0 && entries[distinct - 1].key() == entries[i].key())
            entries[distinct - 1].count++;
        else
            entries[distinct++] = entries[i];
    }
    entries.resize(distinct);
    return entries;
}

} // namespace

// Ignores the pixel's alpha and doesn't use the cache, so it suits single lookups.
uint32_t ZKImagePaletteFindNearest(uint32_t pixel, const ZKColor* palette, uint32_t count)
{
    return findNearest(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF, palette, count);
}

bool ZKImageBitmapQuantize(const ZKImageBitmap& bitmap, const ZKColor* palette, uint32_t count, ZKDithering dithering,
                           ZKTransparentEntry transparent, ZKImageIndexedBitmapPtr& indexed)
{
    bool withTransparency = transparent == ZKTransparentEntry::Added;
    // Limited before the copy, so that the colours fit the image's palette and every index fits a
    // byte. Later entries of a longer palette are ignored.
    count = std::min(count, kZKMaximumPaletteSize);
    ZKImageIndexedBitmapPtr made;
    if (!ZKImageIndexedBitmapCreate(bitmap.width, bitmap.height, made))
        return false;
    std::copy_n(palette, count, made->colors);
    made->colorCount = count;
    // The transparent entry, once added, lies after the palette and is never a nearest colour.
    auto nearest = std::make_unique<NearestColors>(made->colors, count);
    bool mapped = dithering == ZKDithering::On ? mapDithered(bitmap, withTransparency, *made, *nearest)
                                               : mapPlain(bitmap, withTransparency, *made, *nearest);
    if (!mapped)
        return false;
    // The caller's pointer changes only on success.
    indexed = std::move(made);
    return true;
}

bool ZKImageBitmapDitherAlpha(ZKImageBitmap& bitmap)
{
    ErrorRows errors;
    errors.allocate(bitmap.width, 1);
    for (uint32_t y = 0; y < bitmap.height; y++) {
        uint32_t* row = bitmap.row(y);
        bool lastRow = y + 1 == bitmap.height;
        scanRow(y, bitmap.width, [&](uint32_t x, int step) {
            // The sum isn't clamped, unlike in mapDithered, since it is only compared with 128. A
            // first pixel of alpha 100 becomes 0 and passes (700 + 8) / 16 = 44 ahead, so a
            // neighbour of alpha 100 reaches 144 and turns opaque. Colour bits are kept.
            int32_t alpha = int32_t(ZKPixelAlpha(row[x])) + errors.current(x, 0);
            int32_t chosen = alpha >= 128 ? kZKAlphaOpaque : 0;
            row[x] = (row[x] & kZKPixelColorMask) | uint32_t(chosen) << kZKPixelAlphaShift;
            errors.spread(x, step, 0, alpha - chosen, lastRow);
        });
        errors.endRow();
    }
    // Every pixel is now either fully transparent or opaque.
    bitmap.hasAlpha = false;
    return true;
}

bool ZKImagePaletteCreateOptimal(const ZKImageBitmap& bitmap, uint32_t count, std::vector<ZKColor>& palette)
{
    if (count == 0)
        return false;
    std::vector<ColorEntry> entries = distinctColors(bitmap);
    // Cutting is needed only when there are too many colours. Otherwise each colour is kept
    // exactly and the remaining entries stay black. Either way the palette has count entries.
    if (entries.size() > count) {
        medianCut(entries, count, palette);
        return true;
    }
    palette.assign(count, kZKColorBlack);
    for (size_t i = 0; i < entries.size(); i++)
        palette[i] = ZKColorFromBytes(entries[i].red, entries[i].green, entries[i].blue);
    return true;
}

// Gives 6 * 6 * 6 = 216 colours with blue changing fastest, so a colour's index is red * 36 +
// green * 6 + blue in levels: 0xFF, 0x00, 0x33 is 5 * 36 + 0 + 1 = 181.
void ZKImagePaletteCreateWebSafe(std::vector<ZKColor>& palette)
{
    constexpr uint32_t kLevels = 6;
    constexpr uint32_t kStep = 0x33;
    palette.clear();
    for (uint32_t red = 0; red < kLevels; red++)
        for (uint32_t green = 0; green < kLevels; green++)
            for (uint32_t blue = 0; blue < kLevels; blue++)
                palette.push_back(ZKColorFromBytes(red * kStep, green * kStep, blue * kStep));
}

bool ZKImagePaletteCreateFromText(ZKStringRef text, std::vector<ZKColor>& palette)
{
    if (ZKStringIsEmpty(text))
        return false;
    // One colour a line; a return after the last line ends it and starts no empty one.
    ZKRef<ZKArrayRef> lines;
    if (!ZKStringSplit(text, kZKLineEndString, nullptr, kZKStringOptionCompareExact, lines.out()))
        return false;
    uint32_t count = ZKArrayGetCount(lines);
    // Filled apart from the caller's palette, so one line that is no colour fails the whole text
    // and leaves that palette as it was.
    std::vector<ZKColor> colors(count);
    for (uint32_t index = 1; index <= count; index++) {
        ZKValueRef line = nullptr;
        if (!ZKArrayFetchValueAtIndex(lines, int32_t(index), line) || !ZKValueAs<ZKStringRef>(line) ||
            !ZKColorParse(ZKValueAs<ZKStringRef>(line), colors[index - 1]))
            return false;
    }
    palette = std::move(colors);
    return true;
}
