// Ordering runs of text by their code units, held to a stable sort of whole keys.
#include "exec/strings/unit_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

std::u16string unitsOf(ZKTextView key)
{
    std::u16string units;
    for (uint32_t at = 0; at < key.length(); ++at)
        units += key[at];
    return units;
}

// The order that a plain stable sort by whole keys gives.
std::vector<uint32_t> expectedOrder(const std::vector<ZKTextView>& keys, bool ascending)
{
    std::vector<std::u16string> units;
    for (ZKTextView key : keys)
        units.push_back(unitsOf(key));
    std::vector<uint32_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t left, uint32_t right) {
        return ascending ? units[left] < units[right] : units[right] < units[left];
    });
    return order;
}

// Keys that share long starts, repeat, end inside and at the edge of a packed word, hold units of 0, and mix native
// characters whose units are out of byte order (0x80 is U+00C4, 0xA5 is U+2022, 0xA7 U+00DF, 0xA9 U+00A9) with UTF-16
// keys up to U+FFFF.
struct Keys {
    std::vector<std::string> native;
    std::vector<std::u16string> wide;
    std::vector<ZKTextView> views;
};

Keys tricky(uint32_t count, uint32_t seed, bool nativeOnly)
{
    std::mt19937 random(seed);
    const std::string nativeAlphabet = {'a',        'b',        'A',        '\0',      char(0x80),
                                        char(0xA5), char(0xA7), char(0xA9), char(0xFF)};
    const std::u16string wideAlphabet = {u'a', u'b', u'\0', u'\u00C4', u'\u2022', char16_t(0xD800), u'\uFFFF'};
    Keys keys;
    keys.native.reserve(count);
    keys.wide.reserve(count);
    for (uint32_t index = 0; index < count; ++index) {
        const uint32_t shared = random() % 3 * 4 + random() % 2 * 8;
        const uint32_t length = shared + random() % 10;
        if (nativeOnly || random() % 2) {
            std::string& key = keys.native.emplace_back(shared, 'w');
            while (key.size() < length)
                key += nativeAlphabet[random() % nativeAlphabet.size()];
            keys.views.emplace_back(reinterpret_cast<const ZKNativeChar*>(key.data()), uint32_t(key.size()));
        } else {
            std::u16string& key = keys.wide.emplace_back(shared, u'w');
            while (key.size() < length)
                key += wideAlphabet[random() % wideAlphabet.size()];
            keys.views.emplace_back(key.data(), uint32_t(key.size()));
        }
    }
    return keys;
}

TEST(UnitOrder, AgreesWithAStableSortOfWholeKeys)
{
    // Native keys alone are packed apart from a mixture.
    for (bool nativeOnly : {false, true}) {
        for (uint32_t seed : {1u, 2u, 3u}) {
            const Keys keys = tricky(3000, seed, nativeOnly);
            for (bool ascending : {true, false})
                EXPECT_EQ(ZKUnitOrder(keys.views, ascending ? ZKSortOrder::Ascending : ZKSortOrder::Descending),
                          expectedOrder(keys.views, ascending))
                    << "seed " << seed << (ascending ? " ascending" : " descending") << (nativeOnly ? " native" : "");
        }
    }
}

TEST(UnitOrder, EdgeCases)
{
    EXPECT_TRUE(ZKUnitOrder({}, ZKSortOrder::Ascending).empty());
    const std::u16string zeros(9, u'\0');
    // The empty key, keys of zeros that end at and past a packed word, and equal keys that must keep their order.
    const std::vector<ZKTextView> keys = {
        {zeros.data(), 5}, {zeros.data(), 4}, {}, {zeros.data(), 9}, {zeros.data(), 4}, {zeros.data(), 0},
    };
    EXPECT_EQ(ZKUnitOrder(keys, ZKSortOrder::Ascending), (std::vector<uint32_t>{2, 5, 1, 4, 0, 3}));
    EXPECT_EQ(ZKUnitOrder(keys, ZKSortOrder::Descending), (std::vector<uint32_t>{3, 0, 1, 4, 2, 5}));
}

} // namespace
