// Stack files damaged as disks, transfers and careless tools damage them: cut short, with bits flipped, with some of
// their own bytes copied in or written over, with bytes inserted, and with lengths made huge. The format has no
// checksum, so a damaged value inside a string can go unnoticed; what must never happen is a file that loads as if it
// were whole while objects of it are gone, since saving it would make the loss for good.
#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/script_state.h"
#include "object/deletion_pool.h"
#include "object/dispatch.h"
#include "render/font.h"
#include "runloop/display_connection.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/error_list.h"
#include "support/names.h"
#include "support/result.h"
#include "support/text_bridge.h"
#include "system/io_handle.h"
#include "system/system_globals.h"
#include "system/system_services.h"
#include "tests/engine/stack/stack_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

namespace {

// Stacks saved in each file version, with substacks, groups on several cards, styled field text, an image, a
// behaviour, custom properties and a password.
constexpr const char* kOriginals[] = {"rich-7.0",
                                      "rich-5.5",
                                      "rich-2.7",
                                      "rich-protected-7.0",
                                      "cards-and-substack",
                                      "images-7.0",
                                      "custom-properties-5.5",
                                      "behavior"};
constexpr const char* kCorpus = "fuzz/corpus/stack_file/";

// Damage that no reader can tell from a whole file. Here the inserted bytes are taken, to the byte, as the flags of a
// field and the font fields that those flags ask for, and the record goes on where it went on before; the flags now
// say that the field shares one text among its cards, which hides the text that each card has.
const std::set<std::string> kUndetectable = {"rich-7.0: 8 bytes inserted at 762"};

// What a loaded stack holds: how many objects of each kind, how many controls each card places and how many
// paragraphs its fields show there; and, apart, what the objects are called and their scripts.
struct Inventory {
    std::map<std::string, uint32_t> kinds;
    std::vector<size_t> placements;
    uint32_t paragraphs = 0;
    std::string content;
    bool operator==(const Inventory&) const = default;

    // Whether this holds less of something than `whole` does. A damaged file may also hold more, or other values.
    bool lacksWhat(const Inventory& whole) const
    {
        for (const auto& [kind, count] : whole.kinds) {
            auto found = kinds.find(kind);
            if (found == kinds.end() || found->second < count)
                return true;
        }
        for (size_t index = 0; index < std::min(placements.size(), whole.placements.size()); ++index) {
            if (placements[index] < whole.placements[index])
                return true;
        }
        return paragraphs < whole.paragraphs;
    }
};

class InventoryTaker : public ZKObjectVisitor {
public:
    bool onObject(ZKObject& object) override
    {
        ++m_inventory.kinds[object.getTypeName()];
        m_inventory.content += ZKStringToStdUTF8(ZKNameGetString(object.name())) + '\n';
        m_inventory.content += std::to_string(ZKStringGetLength(object.script())) + '\n';
        return true;
    }
    bool onCard(ZKCard& card) override
    {
        onObject(card);
        m_inventory.placements.push_back(card.controls().size());
        return true;
    }
    bool onParagraph(ZKParagraph&) override
    {
        ++m_inventory.paragraphs;
        return true;
    }
    bool mayRunScripts() const override { return false; }

    Inventory take(ZKStack& stack)
    {
        stack.visit({}, 0, *this);
        return std::move(m_inventory);
    }

private:
    Inventory m_inventory;
};

enum class Outcome { Refused, Whole, Changed, Lost };

struct Tally {
    uint32_t counts[4] = {};
    uint32_t undetectable = 0;
    std::vector<std::string> lost;

    // With ZK_DAMAGED_LOSSES set to a folder, each file that loses objects is kept there, to become a seed of the
    // fuzzer and a case of its own.
    void add(Outcome outcome, const std::string& variant, const std::string& damage)
    {
        if (outcome == Outcome::Lost && kUndetectable.contains(damage)) {
            ++undetectable;
            return;
        }
        ++counts[static_cast<size_t>(outcome)];
        if (outcome != Outcome::Lost)
            return;
        if (lost.size() < kShownLosses)
            lost.push_back(damage + " (" + std::to_string(variant.size()) + " bytes)");
        if (const char* folder = getenv("ZK_DAMAGED_LOSSES")) {
            std::string name = damage;
            std::ranges::replace_if(
                name, [](char c) { return !std::isalnum(uint8_t(c)) && c != '.' && c != '-'; }, '_');
            std::ofstream(std::string(folder) + "/" + name, std::ios::binary) << variant;
        }
    }
    static constexpr size_t kShownLosses = 20;
};

// The damages, each a function that makes a variant of the file; `random` chooses where.
using Damage = std::string (*)(const std::string&, std::mt19937&, std::string& what);

size_t somewhere(const std::string& bytes, std::mt19937& random)
{
    return std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random);
}

std::string flipBits(const std::string& bytes, std::mt19937& random, std::string& what)
{
    std::string damaged = bytes;
    const int flips = std::uniform_int_distribution(1, 3)(random);
    what = "flipped";
    for (int flip = 0; flip < flips; ++flip) {
        const size_t at = somewhere(bytes, random);
        const int bit = std::uniform_int_distribution(0, 7)(random);
        damaged[at] = char(uint8_t(damaged[at]) ^ (1u << bit));
        what += " bit " + std::to_string(bit) + " at " + std::to_string(at);
    }
    return damaged;
}

// A run of the file's own bytes, copied in elsewhere, as a bad sector remapping or a botched merge does.
std::string spliceOwnBytes(const std::string& bytes, std::mt19937& random, std::string& what)
{
    const size_t count = std::uniform_int_distribution<size_t>(1, 16)(random);
    const size_t from = somewhere(bytes, random);
    const size_t to = somewhere(bytes, random);
    const std::string piece = bytes.substr(from, count);
    std::string damaged = bytes;
    const bool over = std::bernoulli_distribution(0.5)(random);
    if (over)
        damaged.replace(to, piece.size(), piece);
    else
        damaged.insert(to, piece);
    what = std::to_string(piece.size()) + " bytes from " + std::to_string(from) +
           (over ? " written over " : " put in at ") + std::to_string(to);
    return damaged;
}

std::string insertBytes(const std::string& bytes, std::mt19937& random, std::string& what)
{
    const size_t count = std::uniform_int_distribution<size_t>(1, 8)(random);
    const size_t at = somewhere(bytes, random);
    std::string piece;
    for (size_t index = 0; index < count; ++index)
        piece += char(std::uniform_int_distribution(0, 255)(random));
    what = std::to_string(count) + " bytes inserted at " + std::to_string(at);
    return std::string(bytes).insert(at, piece);
}

// A length or a count that says more than any file holds.
std::string hugeLength(const std::string& bytes, std::mt19937& random, std::string& what)
{
    constexpr std::string_view kHuge[] = {"\xFF\xFF\xFF\xFF", "\x7F\xFF\xFF\xFF", "\x80\x00\x00\x00", "\xFF\xFF",
                                          "\x00\x10\x00\x00"};
    const std::string_view huge = kHuge[std::uniform_int_distribution<size_t>(0, std::size(kHuge) - 1)(random)];
    const size_t at = std::min(somewhere(bytes, random), bytes.size() - huge.size());
    what = std::to_string(huge.size()) + " huge bytes at " + std::to_string(at);
    return std::string(bytes).replace(at, huge.size(), huge);
}

class DamagedFilesTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ZKTestStartStackServices(); }

    static void TearDownTestSuite() { ZKTestStopStackServices(); }

    static std::string readOriginal(const char* name)
    {
        std::ifstream file(std::string(kCorpus) + name, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    // The inventory of what the bytes load as, or none when they are refused.
    static std::optional<Inventory> load(const std::string& bytes)
    {
        ZKIOHandlePtr stream = ZKServicesOpenMemoryHandle(bytes.data(), bytes.size());
        ZKStack* stack = gZKDispatch->readStackFromStream(ZKSTR("/tmp/damaged.kiv"), *stream);
        ZKResultClear();
        gZKExecErrors.clear();
        gZKParseErrors.clear();
        if (!stack)
            return std::nullopt;
        Inventory inventory = InventoryTaker().take(*stack);
        gZKDispatch->destroyStack(stack, ZKStackListing::AlreadyOut);
        ZKDeletionPoolDrain();
        return inventory;
    }

    static Outcome judge(const Inventory& whole, const std::string& variant)
    {
        const std::optional<Inventory> loaded = load(variant);
        if (!loaded)
            return Outcome::Refused;
        if (*loaded == whole)
            return Outcome::Whole;
        return loaded->lacksWhat(whole) ? Outcome::Lost : Outcome::Changed;
    }

    static void expectNoneLost(const char* kind, const Tally& tally)
    {
        std::cout << kind << ": " << tally.counts[0] << " refused, " << tally.counts[1] << " whole, " << tally.counts[2]
                  << " changed or with more, " << tally.counts[3] << " with objects lost, " << tally.undetectable
                  << " known to be undetectable\n";
        EXPECT_EQ(tally.counts[static_cast<size_t>(Outcome::Lost)], 0u)
            << kind << " files loaded with less than they hold, such as:\n"
            << testing::PrintToString(tally.lost);
    }
};

TEST_F(DamagedFilesTest, TheOriginalsLoadWhole)
{
    for (const char* name : kOriginals) {
        const std::string bytes = readOriginal(name);
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_TRUE(load(bytes).has_value()) << name;
    }
}

TEST_F(DamagedFilesTest, AFileCutShortIsRefused)
{
    Tally tally;
    for (const char* name : kOriginals) {
        const std::string bytes = readOriginal(name);
        const std::optional<Inventory> whole = load(bytes);
        ASSERT_TRUE(whole) << name;
        for (size_t length = 0; length < bytes.size(); ++length) {
            const Outcome outcome = judge(*whole, bytes.substr(0, length));
            tally.add(outcome == Outcome::Refused ? outcome : Outcome::Lost, bytes,
                      std::string(name) + " cut at " + std::to_string(length));
        }
    }
    expectNoneLost("cut", tally);
}

// The damaged seeds of the fuzzer are files that once loaded while objects of them were gone.
TEST_F(DamagedFilesTest, TheDamagedSeedsAreRefused)
{
    uint32_t seeds = 0;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(kCorpus)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("damaged-"))
            continue;
        ++seeds;
        EXPECT_FALSE(load(readOriginal(name.c_str()))) << name;
    }
    EXPECT_GT(seeds, 0u);
}

// Thousands of each damage, the same ones on every run.
TEST_F(DamagedFilesTest, NoDamagedFileLoadsWithLessThanItHolds)
{
    constexpr std::pair<const char*, Damage> kDamages[] = {
        {"flipped", flipBits}, {"spliced", spliceOwnBytes}, {"inserted", insertBytes}, {"huge", hugeLength}};
    constexpr uint32_t kVariants = 600;
    for (auto [kind, damage] : kDamages) {
        Tally tally;
        std::mt19937 random(std::hash<std::string_view>()(kind));
        for (const char* name : kOriginals) {
            const std::string bytes = readOriginal(name);
            const std::optional<Inventory> whole = load(bytes);
            ASSERT_TRUE(whole) << name;
            for (uint32_t count = 0; count < kVariants; ++count) {
                std::string what;
                const std::string variant = damage(bytes, random, what);
                tally.add(judge(*whole, variant), variant, std::string(name) + ": " + what);
            }
        }
        expectNoneLost(kind, tally);
    }
}

} // namespace
