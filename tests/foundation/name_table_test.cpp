// The table of names, under names that come and go.
#include "foundation/internal/kinds.h"
#include "test_values.h"

#include <functional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

using namespace test_values;

namespace {

// Names made and let go of at random beside a model of which spellings live and which name keys each caseless group.
// Each group has three spellings that differ only in case.
class NameModel {
public:
    static constexpr int kSpellings = 3;

    // Makes the spelling's name and checks that it is the one that lives, or a new one where none does.
    void make(int group, int spelling)
    {
        const std::string text = spellingOf(group, spelling);
        ZKRef<ZKNameRef> made = makeName(text);
        Group& modelled = m_groups[group];
        int& count = modelled.counts[spelling];
        ZKNameRef expected = nullptr;
        if (count != 0)
            expected = modelled.names[spelling];
        else if (modelled.live != 0 && modelled.keySpelling == spelling)
            expected = modelled.key;
        if (expected)
            EXPECT_EQ(made.get(), expected) << text;
        else
            EXPECT_EQ(describe(made), text);
        if (modelled.live == 0) {
            modelled.key = made;
            modelled.keySpelling = spelling;
        }
        EXPECT_EQ(ZKNameGetCaselessSearchKey(made), reinterpret_cast<uintptr_t>(modelled.key)) << text;
        modelled.names[spelling] = made;
        ++count;
        ++modelled.live;
        m_held.push_back({group, spelling, std::move(made)});
    }

    // Lets go of the newest `count` names, newest first.
    void releaseNewest(size_t count)
    {
        for (; count != 0 && !m_held.empty(); --count)
            releaseNewest();
    }

    void releaseAt(size_t position)
    {
        std::swap(m_held[position], m_held.back());
        releaseNewest();
    }

    // Looks the group up by a spelling of it: its key, while any of it lives.
    void lookUp(int group, int spelling) const
    {
        const auto found = m_groups.find(group);
        const bool lives = found != m_groups.end() && found->second.live != 0;
        EXPECT_EQ(ZKNameLookup(makeString(spellingOf(group, spelling))), lives ? found->second.key : nullptr)
            << spellingOf(group, spelling);
    }

    size_t heldCount() const { return m_held.size(); }

private:
    struct Held {
        int group;
        int spelling;
        ZKRef<ZKNameRef> name;
    };
    struct Group {
        int counts[kSpellings] = {};
        ZKNameRef names[kSpellings] = {};
        int live = 0;
        ZKNameRef key = nullptr;
        int keySpelling = 0;
    };

    static std::string spellingOf(int group, int spelling)
    {
        static const char* const kStems[kSpellings] = {"group", "GROUP", "Group"};
        return kStems[spelling] + std::to_string(group);
    }

    void releaseNewest()
    {
        const Held& held = m_held.back();
        Group& modelled = m_groups[held.group];
        --modelled.counts[held.spelling];
        --modelled.live;
        m_held.pop_back();
    }

    std::unordered_map<int, Group> m_groups;
    std::vector<Held> m_held;
};

// Names come in runs and go newest first, as the keys of a large array do, among names that go from anywhere, names
// made again and lookups by every spelling of a group, while the table grows past the size whose searches are filtered
// and shrinks again. Each spelling has one name, each group the key it was first given, and the table a slot for each
// name that it holds.
TEST(Name, NamesThatComeAndGoInAnyOrderKeepTheirIdentity)
{
    std::mt19937 random(5);
    NameModel model;
    // Enough names for the table to filter its searches, then nearly none, then many again.
    const size_t targets[] = {260000, 3000, 60000, 0};
    int nextGroup = 0;
    const auto anyGroup = [&] { return static_cast<int>(random() % (nextGroup + 1)); };
    const auto anySpelling = [&] { return static_cast<int>(random() % NameModel::kSpellings); };
    for (const size_t target : targets) {
        const bool growing = target > model.heldCount();
        while (growing ? model.heldCount() < target : model.heldCount() > target) {
            const uint32_t choice = random() % 1000;
            if (choice < 3) {
                const size_t run = 1 + random() % 2000;
                for (size_t made = 0; made < run; ++made)
                    model.make(nextGroup++, 0);
                model.releaseNewest(growing ? run / 2 : run + random() % 50);
                // Names that have just gone are not found, and come back as new names.
                model.lookUp(nextGroup - 1, anySpelling());
                model.make(nextGroup - 1 - static_cast<int>(random() % run), anySpelling());
            } else if (choice < (growing ? 400u : 100u)) {
                model.make(growing ? nextGroup++ : anyGroup(), anySpelling());
            } else if (choice < (growing ? 600u : 150u)) {
                model.make(anyGroup(), anySpelling());
            } else if (choice < (growing ? 750u : 800u) && model.heldCount() != 0) {
                model.releaseAt(random() % model.heldCount());
            } else {
                model.lookUp(anyGroup(), anySpelling());
            }
            if (random() % 20000 == 0)
                ASSERT_TRUE(__ZKNameSlotsMatchEntries()) << model.heldCount();
        }
        ASSERT_TRUE(__ZKNameSlotsMatchEntries()) << target;
    }
}

// Each name made while the one before it lives, which then goes, as the key of each pass of a walk over an array does:
// the name that goes is the last entry but one, and the names in scattered order lie outside the run of small indexes.
TEST(Name, ANameThatGoesBeforeTheNextKeepsTheTableWhole)
{
    using MakeName = std::function<ZKRef<ZKNameRef>(int32_t)>;
    const MakeName indexName = [](int32_t step) {
        return make<ZKNameRef>(ZKNameCreateWithIndex, 100000 + step * 7919 % 50000);
    };
    const MakeName textName = [](int32_t step) { return makeName("pass" + std::to_string(step * 7919 % 50000)); };
    for (const MakeName& makeFor : {indexName, textName}) {
        ZKRef<ZKNameRef> previous = makeFor(0);
        for (int32_t step = 1; step < 5000; ++step) {
            ZKRef<ZKNameRef> next = makeFor(step);
            previous = std::move(next);
            ASSERT_EQ(makeFor(step).get(), previous.get()) << step;
            ASSERT_NE(makeFor(step - 1).get(), previous.get()) << step;
        }
        ASSERT_TRUE(__ZKNameSlotsMatchEntries());
    }
}

// A walk over the keys of a large array names each index for one pass. The name that nobody else holds is renamed for
// the next index: it is then that index's one name, spelled as it, and its old index has none. A name that somebody
// kept stays as it was, and the next index gets a name of its own. Now and then the index lies in the run of small
// indexes, and the run grows over the walked name.
TEST(Name, ANameRenamedForTheNextIndexIsThatIndexsOneName)
{
    ZKRef<ZKNameRef> walked;
    std::vector<std::pair<int32_t, ZKRef<ZKNameRef>>> kept;
    std::vector<ZKRef<ZKNameRef>> small;
    int32_t before = -1;
    for (int32_t step = 1; step < 3000; ++step) {
        const int32_t index = step % 500 == 0 ? step / 500 : 100000 + step * 7919 % 50000;
        if (step == 2000) {
            // Names of enough small indexes that the run grows past the walked one.
            ASSERT_TRUE(__ZKNameRenameToHashedIndex(walked.inOut(), 6000, __ZKNameHashIndex(6000)));
            for (int32_t smallIndex = 0; smallIndex < 5000; ++smallIndex)
                small.push_back(make<ZKNameRef>(ZKNameCreateWithIndex, smallIndex));
            EXPECT_EQ(ZKNameLookupIndex(6000), walked.get());
            before = 6000;
        }
        ASSERT_TRUE(__ZKNameRenameToHashedIndex(walked.inOut(), index, __ZKNameHashIndex(index)));
        EXPECT_EQ(describe(walked), std::to_string(index));
        EXPECT_EQ(make<ZKNameRef>(ZKNameCreateWithIndex, index).get(), walked.get()) << index;
        if (before >= 5000 && (kept.empty() || kept.back().first != before))
            EXPECT_EQ(ZKNameLookupIndex(before), nullptr) << before;
        if (step % 7 == 0)
            kept.emplace_back(index, walked);
        before = index;
    }
    for (const auto& [index, name] : kept) {
        EXPECT_EQ(describe(name), std::to_string(index));
        EXPECT_EQ(ZKNameLookupIndex(index), name.get()) << index;
    }
    ASSERT_TRUE(__ZKNameSlotsMatchEntries());
}

} // namespace
