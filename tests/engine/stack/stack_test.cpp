// Stacks, cards and groups without a user interface: their trees, their records in every file version, damaged files,
// the recent cards, the open stacks and the id cache.
#include "controls/button/button.h"
#include "foundation/name.h"
#include "foundation/scope_guard.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "lang/expression.h"
#include "lang/property_code.h"
#include "lang/script_point.h"
#include "lang/script_state.h"
#include "object/deletion_pool.h"
#include "object/dispatch.h"
#include "object/drag_state.h"
#include "object/logical_font_table.h"
#include "object/message_state.h"
#include "object/object_handle.h"
#include "render/font.h"
#include "render/redraw.h"
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/recent_cards.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack/stack_list.h"
#include "stack_file/stack_file_format.h"
#include "stack_file/stack_protection.h"
#include "support/error_list.h"
#include "support/names.h"
#include "support/result.h"
#include "support/text_bridge.h"
#include "system/io_handle.h"
#include "system/system_globals.h"
#include "system/system_services.h"
#include "tests/engine/stack/stack_services.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds trees of stacks, cards and groups in memory, then checks how they are saved, loaded,
// searched, opened and deleted. The helpers make objects by hand, save writes a stack to a byte
// string, and load reads one back as a separate stack that the test must destroy. The services
// start once for the suite, so the tests share its globals. TearDown destroys the stacks that the
// dispatch lists and empties the recent cards; other globals, such as gZKStacks.defaultStack and
// gZKDrag, stay as a test leaves them.
class StackTest : public testing::Test {
protected:
    // GoogleTest calls this once per suite. StackMessagesTest inherits it, so the services start
    // again for that suite after they have stopped for this one.
    static void SetUpTestSuite() { ZKTestStartStackServices(); }

    static void TearDownTestSuite() { ZKTestStopStackServices(); }

    void TearDown() override
    {
        // The loop walks a copy, because TakeOut removes each stack from the dispatch's list while
        // it is destroyed.
        for (ZKStack* stack : std::vector(gZKDispatch->stacks()))
            gZKDispatch->destroyStack(stack, ZKStackListing::TakeOut);
        // The list holds cards of the stacks just destroyed, so it must be empty before the next
        // test uses it.
        gZKRecentCards.clear();
    }

    // A main stack that the dispatch owns, named as given.
    static ZKStack* newStack(const char* name)
    {
        // Being in the dispatch's list is what lets TearDown find the stack. A test that takes it
        // out of the list, as performDelete does, has to destroy it itself.
        ZKStack* stack = ZKStackCreate();
        stack->storeNameFromString(name);
        stack->setOwner(gZKDispatch->ownerForMainStack());
        gZKDispatch->appendStack(stack);
        return stack;
    }

    // Cards go to the end, so the order of the calls is the order of cards(). The id comes from
    // the stack's own counter: on a new stack, whose own id is 1001, the first card gets 1002.
    static ZKCard* addCard(ZKStack& stack, const char* name)
    {
        auto* card = new ZKCard;
        card->storeNameFromString(name);
        card->storeId(stack.allocateId());
        stack.appendCard(card);
        return card;
    }

    // The group joins the stack's own controls and shows on no card until a test also passes it to
    // ZKCard::addControl. Calls for several cards place the one group on all of them.
    static ZKGroup* addGroup(ZKStack& stack, const char* name, bool background)
    {
        auto* group = new ZKGroup;
        group->storeNameFromString(name);
        group->storeId(stack.allocateId());
        group->setOwner(&stack);
        group->setBackground(background);
        stack.addControl(group);
        return group;
    }

    // EXPECT is used rather than ASSERT because GoogleTest's fatal assertions work only in
    // functions that return void. After a failure the test goes on with whatever bytes there are.
    static std::string save(ZKStack& stack, uint32_t version)
    {
        ZKIOHandlePtr memory = ZKServicesCreateMemoryHandle();
        std::string bytes;
        EXPECT_EQ(ZKDispatch::writeStackToStream(stack, *memory, version), ZKIOStatus::Normal);
        EXPECT_EQ(ZKServicesTakeHandleBuffer(memory, bytes), ZKIOStatus::Normal);
        return bytes;
    }

    // Null when the bytes are refused.
    static ZKStack* load(const std::string& bytes)
    {
        // The handle reads from the caller's string, which lives until the call returns even when
        // it is a temporary, as in load(save(...)).
        ZKIOHandlePtr stream = ZKServicesOpenMemoryHandle(bytes.data(), bytes.size());
        // The stack that comes back is not in the dispatch's list, so TearDown does not reach it.
        // The caller holds it in a unique_ptr or destroys it with AlreadyOut.
        return gZKDispatch->readStackFromStream(ZKSTR("/tmp/loaded.kiv"), *stream);
    }

    // A null object gives "(none)", so a lookup that finds nothing shows up as a failed comparison
    // of names and not as a crash.
    static std::string nameOf(const ZKObject* object)
    {
        return object ? ZKStringToStdUTF8(ZKNameGetString(object->name())) : "(none)";
    }

    // Ids can be compared across a save and a load, where the objects themselves are new. The
    // result keeps the card's order of controls.
    static std::vector<uint32_t> referenceIds(ZKCard& card)
    {
        std::vector<uint32_t> ids;
        for (const ZKControlRef& reference : card.controls())
            ids.push_back(reference.getId());
        return ids;
    }

    // Three cards, a background on the first two, a plain group with a nested group on the third, and a substack.
    static ZKStack* buildTree()
    {
        ZKStack* stack = newStack("Tree");
        ZKCard* first = addCard(*stack, "first");
        ZKCard* second = addCard(*stack, "second");
        ZKCard* third = addCard(*stack, "third");
        ZKGroup* background = addGroup(*stack, "bg", true);
        // Reading a file marks a background as shared, so the flag makes this tree agree with what
        // a load of it gives.
        background->setFlag(ZKGroupFlag::Shared, true);
        first->addControl(background);
        second->addControl(background);
        ZKGroup* outer = addGroup(*stack, "outer", false);
        // The nested group is not made with addGroup, which would list it among the stack's own
        // controls as well. So controls() holds just "bg" and "outer", while "inner" is reached
        // through its parent. Its id still comes from the stack.
        auto* inner = new ZKGroup;
        inner->storeNameFromString("inner");
        inner->storeId(stack->allocateId());
        outer->addControl(inner);
        third->addControl(outer);

        // A substack belongs to its main stack, so it skips newStack, which would also list it
        // with the dispatch.
        ZKStack* substack = ZKStackCreate();
        substack->storeNameFromString("Sub");
        stack->addSubstack(substack);
        addCard(*substack, "only");
        return stack;
    }
};

TEST_F(StackTest, NewStackHasItsDefaults)
{
    ZKStack* stack = newStack("Fresh");
    EXPECT_EQ(stack->id(), 1001u);
    EXPECT_EQ(stack->allocateId(), 1002u);
    EXPECT_EQ(stack->rect().width, 256);
    EXPECT_TRUE(stack->hasFlag({ZKStackFlag::HasDecorations}));
    EXPECT_TRUE(stack->hasFlag({ZKStackFlag::Resizable}));
    // This has to come before resolveCard, which makes a card when the stack has none.
    EXPECT_EQ(stack->currentCard(), nullptr);
    EXPECT_NE(stack->resolveCard(ZKOrdinal::This), nullptr) << "a stack without cards gets one";
}

TEST_F(StackTest, TreeSurvivesEveryFileVersion)
{
    ZKStack* stack = buildTree();
    // The same tree is written once per version, so a write that changed the tree would show in
    // the passes after it.
    for (uint32_t version :
         {kZKFileVersionUnicode, kZKFileVersionUTF8Labels, kZKFileVersionBinaryHeader, kZKLegacyHeaderVersion}) {
        // Adds the version to any failure message inside the loop, as the assertions are the same
        // for each pass.
        SCOPED_TRACE(version);
        ZKStack* loaded = load(save(*stack, version));
        ASSERT_NE(loaded, nullptr);
        // The owner is set up before the next ASSERT, which leaves the test body at once when it
        // fails and would otherwise leak the stack.
        std::unique_ptr<ZKStack> owned(loaded);

        ASSERT_EQ(loaded->cards().size(), 3u);
        EXPECT_EQ(nameOf(loaded->cards()[0]), "first");
        EXPECT_EQ(nameOf(loaded->cards()[2]), "third");
        // Two and not three: "inner" is a child of "outer" and not one of the stack's own
        // controls.
        ASSERT_EQ(loaded->controls().size(), 2u);
        auto* background = ZKAsGroup(loaded->controls()[0]);
        auto* outer = ZKAsGroup(loaded->controls()[1]);
        ASSERT_TRUE(background && outer);
        EXPECT_TRUE(background->isBackground());
        EXPECT_TRUE(background->isShared()) << "a background read from a file is shared";
        EXPECT_FALSE(outer->isBackground());
        ASSERT_EQ(outer->children().size(), 1u);
        EXPECT_EQ(nameOf(outer->children()[0]), "inner");

        // The ids are compared with those of the loaded groups, which shows that the references of
        // the cards lead to groups read from the same file.
        EXPECT_EQ(referenceIds(*loaded->cards()[0]), std::vector{background->id()});
        EXPECT_EQ(referenceIds(*loaded->cards()[1]), std::vector{background->id()});
        EXPECT_EQ(referenceIds(*loaded->cards()[2]), std::vector{outer->id()});
        EXPECT_EQ(loaded->id(), stack->id());

        ASSERT_EQ(loaded->substacks().size(), 1u);
        EXPECT_EQ(nameOf(loaded->substacks()[0]), "Sub");
        EXPECT_EQ(loaded->substacks()[0]->cards().size(), 1u);
    }
}

// A card of many controls finds them in its stack whether it places them in the stack's order or not: here in runs
// forwards, backwards and skipping about. A group that no card or two cards place is shared once read.
TEST_F(StackTest, ACardFindsManyControlsInAnyOrder)
{
    ZKStack* stack = newStack("Many");
    ZKCard* card = addCard(*stack, "card");
    std::vector<ZKGroup*> groups;
    // Group "gN" sits at position N of the stack's controls, so the numbers below are positions in
    // the stack's order. The groups start out as neither backgrounds nor shared.
    for (int index = 0; index < 40; ++index)
        groups.push_back(addGroup(*stack, ("g" + std::to_string(index)).c_str(), false));
    std::vector<size_t> order;
    for (size_t index = 0; index < 10; ++index)
        order.push_back(index);
    // The loop stops when the index reaches 19, so the unsigned value does not wrap below zero.
    for (size_t index = 29; index >= 20; --index)
        order.push_back(index);
    // With the two runs before it this places 30 of the 40 groups: 0 to 14, 20 to 29 and 35 to 39.
    // The groups 15 to 19 and 30 to 34 are on no card.
    for (size_t index : {35u, 10u, 11u, 12u, 39u, 13u, 36u, 37u, 38u, 14u})
        order.push_back(index);
    std::vector<std::string> placed;
    for (size_t index : order) {
        card->addControl(groups[index]);
        placed.push_back(nameOf(groups[index]));
    }
    ZKCard* other = addCard(*stack, "other");
    // These two are already on the first card, so they are now on two cards. They too are placed
    // against the stack's order.
    for (size_t index : {36u, 3u})
        other->addControl(groups[index]);

    ZKStack* loaded = load(save(*stack, kZKFileVersionUnicode));
    ASSERT_NE(loaded, nullptr);
    std::unique_ptr<ZKStack> owned(loaded);
    std::vector<std::string> found;
    // Names are compared because the loaded groups are new objects. A reference that found nothing
    // would add "(none)" to the list.
    for (const ZKControlRef& reference : loaded->cards().first()->controls())
        found.push_back(nameOf(reference.getObject()));
    EXPECT_EQ(found, placed);

    std::vector<std::string> shared;
    for (ZKControl* control : loaded->controls()) {
        if (ZKAsGroup(control)->isShared())
            shared.push_back(nameOf(control));
    }
    // g3 and g36 are here because two cards place them, the others because no card does. The 28
    // groups that exactly one card places are missing, and the order is that of the stack's
    // controls.
    EXPECT_EQ(shared, (std::vector<std::string>{"g3", "g15", "g16", "g17", "g18", "g19", "g30", "g31", "g32", "g33",
                                                "g34", "g36"}));
}

// The table lists the fonts in the order of a walk over the tree: each card followed by its controls, and the stack's
// own controls after all the cards.
TEST_F(StackTest, TheFontTableFollowsTheWalkOverTheTree)
{
    ZKStack* stack = newStack("Fonts");
    ZKCard* first = addCard(*stack, "first");
    ZKCard* second = addCard(*stack, "second");
    ZKGroup* background = addGroup(*stack, "bg", true);
    ZKGroup* spare = addGroup(*stack, "spare", false);
    first->addControl(background);
    ZKExecutionContext context(stack);
    // The fonts are set in an order unlike the walk, so the expected table cannot come from the
    // order of setting them.
    const std::pair<ZKObject*, const char*> fonts[] = {
        {spare, "Spare"}, {second, "Second"}, {background, "Background"}, {first, "First"}};
    for (auto [object, font] : fonts)
        object->setTextFont(context, ZKStringFromNative(font));

    ZKLogicalFontTableBuild(*stack, 0);
    // The table is global, so the guard empties it however the test ends.
    ZKScopeGuard clear(ZKLogicalFontTableClear);
    std::vector<std::string> names;
    for (uint16_t index = 0; index < 4; ++index)
        names.push_back(ZKStringToStdUTF8(ZKNameGetString(ZKLogicalFontTableGetEntry(index).name)));
    // The walk meets the first card, the background placed on it, and the second card. "spare" is
    // on no card, so it comes last, with the stack's own controls.
    EXPECT_EQ(names, (std::vector<std::string>{"First", "Background", "Second", "Spare"}));
}

TEST_F(StackTest, SavingTwiceGivesTheSameBytes)
{
    ZKStack* stack = buildTree();
    std::string bytes = save(*stack, kZKFileVersionUnicode);
    ZKStack* loaded = load(bytes);
    ASSERT_NE(loaded, nullptr);
    std::unique_ptr<ZKStack> owned(loaded);
    // Equal bytes mean that reading lost or changed nothing that the format stores, including ids
    // and the order of objects.
    EXPECT_EQ(save(*loaded, kZKFileVersionUnicode), bytes);
    EXPECT_EQ(bytes.substr(0, kZKStackSignatureSize), "KIVO7000");
}

// After the object's own part: two empty strings, the icon, the title when there is one, the decorations, the four
// size limits and the externals, as the record's layout has them.
TEST_F(StackTest, TheStackPartFollowsTheRecordLayout)
{
    using namespace std::string_literals;
    // The s suffix is needed: it keeps the length of the literal, while a string made from a plain
    // char pointer would end at the first zero byte.
    const std::string strings = "\0\0\0\0"s, icon = "\0\0\0\0"s, decorations = "\x02\x1F"s;
    const std::string limits = "\0\x20\0\x20\xFF\xFF\xFF\xFF"s, noExternals = "\0\0"s;

    ZKStack* stack = newStack("Layout");
    addCard(*stack, "card");
    std::string plain = save(*stack, kZKFileVersionUnicode);
    EXPECT_NE(plain.find(strings + icon + decorations + limits + noExternals), std::string::npos);

    ZKExecutionContext context(stack);
    // Setting the label gives the stack a title, which adds a field to the record between the icon
    // and the decorations.
    stack->setPropertyFrom<ZKStringRef>(context, 0, ZKPropertyCode::Label, ZKPropertyForm::Plain, ZKSTR("T"));
    std::string titled = save(*stack, kZKFileVersionUnicode);
    // The title is a two-byte length of 1 and then its one character. A hex escape takes in all
    // hex digits that follow it, so a title beginning with A to F could not be written straight
    // after \x01 like this.
    EXPECT_NE(titled.find(strings + icon + "\0\x01T"s + decorations + limits + noExternals), std::string::npos);
    // The title adds two bytes of length and one character, and nothing else in the file grows.
    EXPECT_EQ(titled.size(), plain.size() + 3);
}

TEST_F(StackTest, EveryTruncationIsRefused)
{
    ZKStack* stack = buildTree();
    std::string bytes = save(*stack, kZKFileVersionUnicode);
    // Each prefix is tried from the bare signature up to one byte short of the whole file. The
    // whole file itself is left out, since it is valid.
    for (size_t length = kZKStackSignatureSize; length < bytes.size(); ++length) {
        ZKStack* loaded = load(bytes.substr(0, length));
        EXPECT_EQ(loaded, nullptr) << "a file cut at " << length << " of " << bytes.size() << " bytes was taken";
        // EXPECT lets the loop go on after a failure, so a stack that was taken must be destroyed
        // here. It is not in the dispatch's list, hence AlreadyOut.
        if (loaded)
            gZKDispatch->destroyStack(loaded, ZKStackListing::AlreadyOut);
    }
}

TEST_F(StackTest, DeeplyNestedGroupsAreRefused)
{
    // A group record that opens group after group without end.
    ZKStack* stack = newStack("Deep");
    addCard(*stack, "card");
    ZKGroup* group = addGroup(*stack, "top", false);
    for (int depth = 0; depth < 300; ++depth) {
        auto* inner = new ZKGroup;
        group->addControl(inner);
        // Each pass steps into the group it has just made, so the result is one chain of 301
        // groups and not 300 siblings.
        group = inner;
    }
    // Writing such a chain succeeds, as save checks, and it is the reader that turns it down. The
    // refusal comes back as null, as for any other damaged file.
    ZKStack* loaded = load(save(*stack, kZKFileVersionUnicode));
    EXPECT_EQ(loaded, nullptr);
    if (loaded)
        gZKDispatch->destroyStack(loaded, ZKStackListing::AlreadyOut);
}

TEST_F(StackTest, SizeLimitsOfOldScreensMeanNoLimit)
{
    ZKStack* stack = newStack("Limits");
    addCard(*stack, "card");
    ZKExecutionContext context(stack);
    // The two cases differ only in the height. A maximum of 1280 by 1024 is read back as a width
    // of 65535, which means no limit, while 1280 by 1000 keeps its 1280.
    for (auto [width, height, expectedWidth] : {std::tuple{1280, 1024, 65535}, {1280, 1000, 1280}}) {
        stack->setPropertyFrom<uint32_t>(context, 0, ZKPropertyCode::MaxWidth, ZKPropertyForm::Plain, width);
        stack->setPropertyFrom<uint32_t>(context, 0, ZKPropertyCode::MaxHeight, ZKPropertyForm::Plain, height);
        std::unique_ptr<ZKStack> loaded(load(save(*stack, kZKFileVersionUnicode)));
        ASSERT_NE(loaded, nullptr);
        uint32_t readWidth = 0;
        loaded->getPropertyAs<uint32_t>(context, 0, ZKPropertyCode::MaxWidth, ZKPropertyForm::Plain, readWidth);
        EXPECT_EQ(readWidth, uint32_t(expectedWidth));
    }
}

TEST_F(StackTest, BackgroundsAndPlainGroupsAreTheirParts)
{
    ZKStack* stack = buildTree();
    ZKCard* first = stack->cards()[0];
    EXPECT_EQ(first->countControls(ZKObjectType::Group, ZKObjectType::Background), 1u);
    // The second argument picks the part: the first card shows only the background, so no control
    // counts as the card's own.
    EXPECT_EQ(first->countControls(ZKObjectType::AnyControl, ZKObjectType::Card), 0u);
    ZKCard* third = stack->cards()[2];
    EXPECT_EQ(third->countControls(ZKObjectType::Group), 2u) << "a nested group counts too";
    // A group is numbered before its children, so "outer" is 1 and "inner" is 2. That also makes
    // "inner" the last one.
    EXPECT_EQ(nameOf(third->findControlByNumber(2, ZKObjectType::Group)), "inner");
    EXPECT_EQ(nameOf(third->getControlByOrdinal(ZKOrdinal::Last, ZKObjectType::Group)), "inner");
    EXPECT_EQ(third->findControlByName(ZKNAME("0"), ZKObjectType::Group), nullptr);

    // The backgrounds are resolved on the current card, so one has to be set first. This card has
    // a single background, which is therefore both the first and the last.
    stack->gotoCard(first, {.addToRecentCards = false});
    EXPECT_EQ(nameOf(stack->resolveBackground(ZKOrdinal::First)), "bg");
    EXPECT_EQ(nameOf(stack->resolveBackground(ZKOrdinal::Last)), "bg");
}

TEST_F(StackTest, CardsAreFoundThroughTheFilters)
{
    ZKStack* stack = newStack("Marked");
    std::vector<ZKCard*> cards;
    for (const char* name : {"a", "b", "c", "d"})
        cards.push_back(addCard(*stack, name));
    cards[1]->setMarked(true);
    cards[3]->setMarked(true);
    // From here the lookups see only "b" and "d", so number 2 is "d", although it is the fourth
    // card of the stack.
    stack->setMarkedFilter();
    EXPECT_EQ(nameOf(stack->findCardByNumber(2)), "d");
    EXPECT_EQ(stack->findCardByNumber(0), nullptr);
    stack->gotoCard(cards[3], {.addToRecentCards = false});
    EXPECT_EQ(nameOf(stack->resolveCard(ZKOrdinal::Next)), "b") << "next wraps round to the first marked card";
    // The card is still in the stack, but it is unmarked, and the filter applies to a search by id
    // as well.
    EXPECT_EQ(stack->findCardById(cards[0]->id()), nullptr);
    stack->clearMarkedFilter();

    // Positions count from 1. The 99 further down is beyond the four cards and means the last
    // place.
    stack->moveCard(cards[3], 1);
    EXPECT_EQ(nameOf(stack->cards()[0]), "d");
    stack->moveCard(cards[3], 99);
    EXPECT_EQ(nameOf(stack->cards().last()), "d");
}

// A deleted object is destroyed at the first drain after nothing uses it, in the pool it was made in or the nearest
// outer one; a pending message to it goes with it, which shows whether it is still there.
TEST_F(StackTest, DeletedObjectsLastWhileTheyAreInUse)
{
    ZKStack* stack = newStack("Pools");
    // The group has the stack as its owner but is not among its controls, so only the deletion
    // pool destroys it. Its message is due so far ahead that it is not sent during the test, so it
    // stays pending for as long as the group exists.
    auto newWatchedGroup = [&] {
        auto* group = new ZKGroup;
        group->setOwner(stack);
        gZKDisplay->addMessage(group, kZKNameIdle, 1e12);
        return group;
    };
    auto drainRequested = [] { return (gZKRunLoop.deferredWork & kZKDeferredDeletion) != 0; };

    ZKGroup* running = newWatchedGroup();
    ZKObjectHandle handle(running);
    {
        // The pin counts as a use of the group until the inner block ends.
        ZKObjectPin pin(running);
        running->scheduleDeletion();
        EXPECT_FALSE(handle.isValid()) << "a handle lapses as soon as the object is deleted";
        ZKDeletionPoolDrain();
        EXPECT_TRUE(gZKDisplay->hasPendingMessages()) << "an object in use outlives a drain";
        // Clearing the request left by scheduleDeletion means that a request seen after the block
        // can only come from the end of the pin.
        gZKRunLoop.deferredWork &= ~kZKDeferredDeletion;
    }
    EXPECT_TRUE(drainRequested()) << "the end of the use asks for another drain";
    ZKDeletionPoolDrain();
    EXPECT_FALSE(gZKDisplay->hasPendingMessages());

    ZKGroup* older = newWatchedGroup();
    // The order matters: "older" is made before this push and belongs to the outer pool, "newer"
    // is made after it and belongs to the inner one.
    ZKDeletionPoolPush();
    ZKGroup* newer = newWatchedGroup();
    // Clears the request again, so that the two checks below each show the effect of one
    // scheduleDeletion.
    gZKRunLoop.deferredWork &= ~kZKDeferredDeletion;
    newer->scheduleDeletion();
    EXPECT_FALSE(drainRequested()) << "the wait that owns the pool drains it";
    older->scheduleDeletion();
    EXPECT_TRUE(drainRequested()) << "what is older than the wait is left to the code around it";
    ZKDeletionPoolDrain();
    // The message seen here is that of "older", which the drain of the inner pool must leave
    // alone.
    EXPECT_TRUE(gZKDisplay->hasPendingMessages()) << "a drain inside the wait destroyed what is older than it";
    ZKDeletionPoolPop();
    EXPECT_FALSE(gZKDisplay->hasPendingMessages()) << "the end of the wait drains the pool around it too";
}

TEST_F(StackTest, IdCacheForgetsWhatLeavesTheStack)
{
    ZKStack* stack = buildTree();
    ZKGroup* outer = ZKAsGroup(stack->controls()[1]);
    uint32_t id = outer->id();
    // The lookup by id goes through the whole stack if need be, while lookupCachedObject answers
    // from the cache alone. Once the group has been found, both must give it.
    EXPECT_EQ(stack->findObjectById(ZKObjectType::Group, id), outer);
    EXPECT_EQ(stack->lookupCachedObject(id), outer);
    EXPECT_EQ(stack->findObjectById(ZKObjectType::Button, id), nullptr) << "a cached group is no button";

    outer->storeId(id + 100);
    EXPECT_EQ(stack->lookupCachedObject(id), nullptr) << "an entry lapses when its object changes its id";
    stack->removeControl(outer);
    delete outer;
    // The group has been freed by now, so an entry left in the cache would hand out a dangling
    // pointer.
    EXPECT_EQ(stack->lookupCachedObject(id + 100), nullptr);
}

TEST_F(StackTest, RecentCardsKeepThirtyTwoAndTheOldestAsFirst)
{
    ZKStack* stack = newStack("Recent");
    std::vector<ZKCard*> cards;
    for (int index = 0; index < 40; ++index)
        cards.push_back(addCard(*stack, ("card " + std::to_string(index)).c_str()));
    // Each card is added twice in a row and must take one entry. Were both kept, 32 entries would
    // reach back only to card 24.
    for (ZKCard* card : cards) {
        gZKRecentCards.addCard(card);
        gZKRecentCards.addCard(card);
    }
    ZKRef<ZKStringRef> list;
    ASSERT_TRUE(gZKRecentCards.getList(stack, ZKNameForm::ShortName, list.out()));
    auto lines = ZKStringPieces(list, '\n');
    ASSERT_EQ(lines.size(), ZKRecentCards::kLimit);
    EXPECT_EQ(ZKStringToStdUTF8(lines.front()), "card 39");
    // The newest card comes first. Of the cards 0 to 39 the last 32 are kept, which leaves 39 down
    // to 8.
    EXPECT_EQ(ZKStringToStdUTF8(lines.back()), "card 8");
    // Entry 0 is the card at the present place in the list, and negative numbers go back in time,
    // so -1 is the card added before the last one.
    EXPECT_EQ(gZKRecentCards.getEntry(-1), cards[38]);

    gZKRecentCards.goFirstOrLast(true);
    EXPECT_EQ(stack->currentCard(), cards[8]) << "first is the oldest entry left after trimming";
    gZKRecentCards.removeCard(cards[8]);
    EXPECT_NE(gZKRecentCards.getEntry(0), cards[8]);
}

TEST_F(StackTest, TopStackIsTheFrontmostOfTheLowestMode)
{
    ZKStack* palette = newStack("Palette");
    ZKStack* a = newStack("A");
    ZKStack* b = newStack("B");
    a->openInMode(a->rect(), ZKWindowMode::TopLevel);
    b->openInMode(b->rect(), ZKWindowMode::TopLevel);
    palette->openInMode(palette->rect(), ZKWindowMode::Palette);
    // Afterwards the palette is in front of all, then "A", then "B". The mode counts before the
    // order: TopLevel is lower than Palette, so "A" is the top stack although the palette lies in
    // front of it.
    gZKOpenStacks.moveToFront(a);
    gZKOpenStacks.moveToFront(palette);
    EXPECT_EQ(gZKStacks.topStack, a);
    b->close();
    a->close();
    // With no top-level stack left open, the next lowest mode supplies the top stack.
    EXPECT_EQ(gZKStacks.topStack, palette);
    palette->close();
    EXPECT_EQ(gZKStacks.topStack, nullptr);
    EXPECT_TRUE(gZKOpenStacks.isEmpty());
}

TEST_F(StackTest, StackFilesKeepOnlyLinesWithAPath)
{
    ZKStack* stack = newStack("Files");
    // "Broken," has a comma but no path and "NoComma" has no comma, so only the first line is
    // kept.
    stack->setStackFiles(ZKSTR("Lib,lib/library.kiv\nBroken,\nNoComma"));
    ZKRef<ZKStringRef> text;
    ASSERT_TRUE(stack->formatStackFiles(text.out()));
    EXPECT_EQ(ZKStringToStdUTF8(text), "Lib,lib/library.kiv");
    EXPECT_TRUE(stack->hasFlag({ZKStackFlag::HasStackFiles}));
    // The name is matched without regard to case. While the stack has no file name, the path comes
    // back as it was given.
    EXPECT_EQ(ZKStringToStdUTF8(stack->getStackFilePath(ZKSTR("lib"))), "lib/library.kiv");
    stack->setFileName(ZKSTR("/data/stacks/main.kiv"));
    // Once the stack has a file name, a relative path is taken from the folder of that file:
    // /data/stacks/ and lib/library.kiv are joined.
    EXPECT_EQ(ZKStringToStdUTF8(stack->getStackFilePath(ZKSTR("Lib"))), "/data/stacks/lib/library.kiv");
}

TEST_F(StackTest, DeletingTheLastStackFallsBackToTheHomeStack)
{
    ZKStack* home = newStack("Home");
    ZKStack* other = newStack("Other");
    other->openInMode(other->rect(), ZKWindowMode::TopLevel);
    gZKStacks.defaultStack = other;
    // Both globals must point to the stack about to be deleted, or the checks after the deletion
    // would show nothing.
    ASSERT_EQ(gZKStacks.restingDefaultStack, other);
    ASSERT_TRUE(other->performDelete());
    EXPECT_EQ(gZKStacks.restingDefaultStack, home);
    EXPECT_EQ(gZKStacks.defaultStack, home);
    // performDelete has taken the stack out of the dispatch's list but not destroyed it, so
    // TearDown would miss it.
    gZKDispatch->destroyStack(other, ZKStackListing::AlreadyOut);
}

TEST_F(StackTest, ARefusedSubstackNameChangesNothing)
{
    ZKStack* stack = buildTree();
    newStack("Other");
    ZKExecutionContext context(stack);
    // The last line names no stack. The lines before it are valid, so this shows that all the
    // names are checked before any substack is removed or added.
    EXPECT_FALSE(stack->setSubstacks(context, ZKSTR("Sub\nOther\nNoSuchStack")));
    ASSERT_EQ(stack->substacks().size(), 1u) << "no substack is deleted or added when a line is refused";
    EXPECT_EQ(nameOf(stack->substacks()[0]), "Sub");

    // Drops the errors of the refused call, so that the next call starts without them.
    gZKExecErrors.clear();
    // "Other" is a main stack until now. It becomes a substack of this one, and "Sub", which the
    // new list leaves out, is deleted.
    EXPECT_TRUE(stack->setSubstacks(context, ZKSTR("Other")));
    ASSERT_EQ(stack->substacks().size(), 1u);
    EXPECT_EQ(nameOf(stack->substacks()[0]), "Other");
    EXPECT_EQ(stack->substacks()[0]->owner(), stack);
}

TEST_F(StackTest, ADeletedCardTakesItsControlsOutOfTheIdCache)
{
    ZKStack* stack = buildTree();
    ZKCard* third = stack->cards()[2];
    ZKGroup* outer = ZKAsGroup(stack->controls()[1]);
    ZKControl* inner = outer->children()[0];
    // Finding both groups first puts them in the cache. Without that, the null results after the
    // deletion would say nothing about stale entries.
    ASSERT_EQ(stack->findObjectById(ZKObjectType::Group, outer->id(), ZKGroupDepth::Nested), outer);
    ASSERT_EQ(stack->findObjectById(ZKObjectType::Group, inner->id(), ZKGroupDepth::Nested), inner);

    ASSERT_TRUE(third->performDelete());
    EXPECT_EQ(stack->cards().size(), 2u);
    EXPECT_EQ(stack->controls().size(), 1u) << "the card holds the control that only it placed";
    EXPECT_EQ(stack->findObjectById(ZKObjectType::Group, outer->id(), ZKGroupDepth::Nested), nullptr);
    EXPECT_EQ(stack->findObjectById(ZKObjectType::Group, inner->id(), ZKGroupDepth::Nested), nullptr);
    // The deleted card keeps its reference to "outer", so the control goes with the card and not
    // with the stack.
    EXPECT_EQ(third->controls().size(), 1u);
    delete third;
}

TEST_F(StackTest, GoingToADeletedCardChangesNothing)
{
    ZKStack* stack = buildTree();
    ZKCard* first = stack->cards()[0];
    ZKCard* third = stack->cards()[2];
    stack->gotoCard(first, {.addToRecentCards = false});
    ASSERT_TRUE(third->performDelete());

    // The card is out of the stack but not yet freed, so the pointer is still good. Going to it
    // counts as success and leaves the current card alone; the card must not be deleted before
    // this call.
    EXPECT_EQ(stack->gotoCard(third), ZKExecStatus::Normal);
    EXPECT_EQ(stack->currentCard(), first);
    delete third;
}

TEST_F(StackTest, ASpareGroupForgetsAStackThatGoesAway)
{
    ZKStack* stack = newStack("Spare");
    auto* group = new ZKGroup;
    group->setOwner(stack);
    ZKSpareGroupsAdd(group);
    gZKDispatch->destroyStack(stack, ZKStackListing::TakeOut);
    ZKGroup* taken = ZKSpareGroupsTake();
    ASSERT_EQ(taken, group);
    // The owner is cleared when the stack is destroyed, while the group stays in the spare list.
    // Otherwise it would point to freed memory.
    EXPECT_EQ(taken->owner(), nullptr);
    delete taken;
}

TEST_F(StackTest, ShowingMarkedCardsKeepsTheLimit)
{
    ZKStack* stack = newStack("Show");
    std::vector<ZKCard*> cards;
    for (const char* name : {"a", "b", "c", "d"})
        cards.push_back(addCard(*stack, name));
    cards[1]->setMarked(true);
    cards[3]->setMarked(true);
    stack->setMarkedFilter();
    // Three steps over two marked cards: the count is of cards shown, not of different cards, so
    // the walk wraps round.
    EXPECT_TRUE(stack->showCards(3));
    EXPECT_EQ(stack->currentCard(), cards[1]) << "b, d, then b again";
    EXPECT_TRUE(stack->hasState({ZKStackState::MarkedFilter}));
    stack->clearMarkedFilter();
    for (ZKCard* card : cards)
        card->setMarked(false);
    // The filter is on again with no card marked. A loop that waited for a marked card would not
    // end here.
    stack->setMarkedFilter();
    EXPECT_TRUE(stack->showCards(1)) << "with no card to show, it ends";
}

TEST_F(StackTest, NewCardsShowTheBackgroundsAndClonesCopyTheRest)
{
    ZKStack* stack = buildTree();
    // The template card belongs to no stack of the test, so its copy goes to the default stack.
    gZKStacks.defaultStack = stack;
    ZKCard* first = stack->cards()[0];
    ZKGroup* background = ZKAsGroup(stack->controls()[0]);
    stack->gotoCard(first, {.addToRecentCards = false});

    ZKCard* fresh = gZKStacks.templateCard->clone(ZKCardCopy::WithBackgrounds);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(stack->cards()[1], fresh) << "a new card goes after the current one";
    EXPECT_EQ(stack->currentCard(), fresh);
    // The new card places the same background by its id; the background is not copied.
    EXPECT_EQ(referenceIds(*fresh), std::vector{background->id()});

    // The new card went in at index 1, so "third" has moved from index 2 to 3.
    ZKCard* third = stack->cards()[3];
    stack->gotoCard(third, {.addToRecentCards = false});
    ZKCard* copy = third->clone(ZKCardCopy::WithControls);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->controls().size(), 1u);
    ZKControl* copied = copy->controls()[0];
    EXPECT_NE(copied->id(), stack->controls()[1]->id()) << "the plain group is copied with an id of its own";
    EXPECT_EQ(nameOf(copied), "outer");
    EXPECT_EQ(stack->findObjectById(ZKObjectType::Group, copied->id()), copied);
    // The stack is destroyed in TearDown, so the global must not go on pointing to it.
    gZKStacks.defaultStack = nullptr;
}

// A message to an unopened stack calculates its view again only when something that the view depends on has changed.
TEST_F(StackTest, AnUnopenedStacksViewLastsUntilWhatItDependsOnChanges)
{
    ZKStack* stack = newStack("View");
    const ZKRectangle rect{10, 20, 300, 200};
    stack->requestViewRect(rect);
    EXPECT_TRUE(stack->viewIsCurrentFor(rect));
    // Each of these differs from the requested rectangle in one field, so leaving any field out of
    // the comparison would fail here.
    for (const ZKRectangle& other : {ZKRectangle{11, 20, 300, 200}, ZKRectangle{10, 21, 300, 200},
                                     ZKRectangle{10, 20, 301, 200}, ZKRectangle{10, 20, 300, 201}})
        EXPECT_FALSE(stack->viewIsCurrentFor(other));

    const bool resizable = stack->hasFlag(ZKStackFlag::Resizable);
    stack->setFlag(ZKStackFlag::Resizable, !resizable);
    EXPECT_FALSE(stack->viewIsCurrentFor(rect));
    stack->setFlag(ZKStackFlag::Resizable, resizable);
    // Nothing was calculated in between: putting the old value back is enough, since the settings
    // are compared by value and changes are not counted.
    EXPECT_TRUE(stack->viewIsCurrentFor(rect));

    stack->setScaleFactor(2);
    EXPECT_FALSE(stack->viewIsCurrentFor(rect));
    stack->requestViewRect(rect);
    EXPECT_TRUE(stack->viewIsCurrentFor(rect));
}

// Each message to an unopened stack finds its view current for the rectangle and settings that the stack has by then,
// whichever way they changed since the message before, and startUp leaves the view as it is.
TEST_F(StackTest, EachMessageToAnUnopenedStackFindsItsViewCurrent)
{
    ZKStack* stack = newStack("Ready");
    // Readies the stack for a message without sending it, then asks whether the view fits the
    // rectangle that the stack has at that moment.
    const auto readied = [&](ZKNameRef message) {
        stack->readyForMessage(message);
        return stack->viewIsCurrentFor(stack->rect());
    };
    EXPECT_TRUE(readied(ZKNAME("ping")));
    // Each entry changes one thing the view depends on: the place, a flag, the size limit and the
    // scale. The changes add up, as none is undone.
    const std::function<void()> changes[] = {
        [&] {
            stack->alignRect({400, 300, 10, 10}, ZKPlacement::AlignLeft, ZKPlacement::AlignTop);
        },
        [&] { stack->setFlag(ZKStackFlag::Resizable, !stack->hasFlag(ZKStackFlag::Resizable)); },
        [&] { stack->setMaximumSize(200, 150); },
        [&] { stack->setScaleFactor(2); },
    };
    for (const std::function<void()>& change : changes) {
        change();
        EXPECT_TRUE(readied(ZKNAME("ping")));
        // A second message with nothing changed in between must find the view still current.
        EXPECT_TRUE(readied(ZKNAME("pong")));
    }

    stack->alignRect({50, 60, 10, 10}, ZKPlacement::AlignLeft, ZKPlacement::AlignTop);
    // startUp has to be the first message after the move. The view is out of date by then and
    // stays so, until the next message brings it up to date.
    EXPECT_FALSE(readied(kZKNameStartUp));
    EXPECT_TRUE(readied(ZKNAME("ping")));
}

TEST_F(StackTest, RelayeringMovesAControlAmongTheCardsLayers)
{
    ZKStack* stack = newStack("Layers");
    ZKCard* card = addCard(*stack, "card");
    std::vector<ZKGroup*> groups;
    for (const char* name : {"a", "b", "c"}) {
        groups.push_back(addGroup(*stack, name, false));
        card->addControl(groups.back());
    }
    stack->openInMode(stack->rect(), ZKWindowMode::TopLevel);
    // Layers count from 1 at the back, so the order becomes c, a, b. The 99 below is past the end
    // and means the front, which is layer 3 here.
    ASSERT_TRUE(card->relayerControl(groups[2], 1));
    EXPECT_EQ(nameOf(card->getControlByLayer(1)), "c");
    ASSERT_TRUE(card->relayerControl(groups[2], 99));
    EXPECT_EQ(nameOf(card->getControlByLayer(3)), "c");
    // Moving a control must not leave a second reference to it on the card.
    EXPECT_EQ(card->controls().size(), 3u);
    stack->close();
}

TEST_F(StackTest, ADeletedControlLeavesTheDragThatPointsAtIt)
{
    ZKStack* stack = newStack("Dragged");
    ZKCard* card = addCard(*stack, "card");
    ZKGroup* group = addGroup(*stack, "g", false);
    card->addControl(group);
    stack->openInMode(stack->rect(), ZKWindowMode::TopLevel);
    // All three fields point to the group, as each has to be cleared on its own when the group is
    // deleted.
    gZKDrag.target = group;
    gZKDrag.source = group;
    gZKDrag.startObject = group;
    ASSERT_TRUE(group->performDelete());
    EXPECT_FALSE(gZKDrag.target);
    EXPECT_FALSE(gZKDrag.source);
    EXPECT_FALSE(gZKDrag.startObject);
    // performDelete takes the group out of the stack but does not free it. The deletion pool does
    // that once nothing uses it.
    group->scheduleDeletion();
    stack->close();
}

// Scripts that note each message they get in a custom property of the stack, in the order of arrival.
class StackMessagesTest : public StackTest {
protected:
    // Gives the object a handler for each message that appends "name:message," to the log, such as
    // "bg:ping,". With pass set, the handler then hands the message on; without it the message
    // ends there. The script is replaced as a whole, so one call must list all the messages for an
    // object.
    static void logMessages(ZKObject& object, std::initializer_list<const char*> messages, bool pass = false)
    {
        std::string script;
        for (const char* message : messages) {
            script += std::string("on ") + message + "\n  set the uLog of this stack to the uLog of this stack & \"" +
                      nameOf(&object) + ":" + message + ",\"\n" +
                      (pass ? "  pass " + std::string(message) + "\n" : "") + "end " + message + "\n";
        }
        object.setScriptText(ZKStringFromNative(script));
    }

    // Reads the property through the script language, just as the handlers write it. A value that
    // cannot be converted gives "(fails)", so the comparison in the test fails visibly.
    static std::string logOf(ZKStack& stack)
    {
        ZKExecutionContext context(&stack);
        ZKRef<ZKValueRef> value;
        stack.evaluateExpression(context, ZKSTR("the uLog of this stack"), value.out());
        ZKRef<ZKStringRef> text;
        return context.convertToString(value.get(), text) ? ZKStringToStdUTF8(text) : "(fails)";
    }
};

TEST_F(StackMessagesTest, ABackgroundThatHandlesAMessageKeepsItFromTheStack)
{
    ZKStack* stack = buildTree();
    ZKCard* first = stack->cards()[0];
    ZKGroup* background = ZKAsGroup(stack->controls()[0]);
    logMessages(*background, {"ping"});
    logMessages(*stack, {"ping", "pong"});
    // The card passes the message on after noting it, so the stack logs it as well. The background
    // has no handler for it and adds nothing.
    logMessages(*first, {"pong"}, true);
    first->sendMessage(ZKNAME("ping"));
    EXPECT_EQ(logOf(*stack), "bg:ping,");
    first->sendMessage(ZKNAME("pong"));
    // The log is not emptied between the two messages, so it still begins with the entry of the
    // first.
    EXPECT_EQ(logOf(*stack), "bg:ping,first:pong,Tree:pong,");
}

TEST_F(StackMessagesTest, OpeningAndClosingSendTheirMessagesInOrder)
{
    ZKStack* stack = buildTree();
    logMessages(*stack, {"preOpenStack", "preOpenBackground", "preOpenCard", "openStack", "openBackground", "openCard",
                         "closeCard", "closeBackground", "closeStack"});
    stack->openInMode(stack->rect(), ZKWindowMode::TopLevel);
    EXPECT_EQ(logOf(*stack), "Tree:preOpenStack,Tree:preOpenBackground,Tree:preOpenCard,Tree:openStack,"
                             "Tree:openBackground,Tree:openCard,");
    stack->close();
    // Cuts off what opening the stack logged. If closeCard is missing, find gives npos and substr
    // throws, which also fails the test.
    EXPECT_EQ(logOf(*stack).substr(logOf(*stack).find("Tree:closeCard")),
              "Tree:closeCard,Tree:closeBackground,Tree:closeStack,");
    EXPECT_EQ(stack->getMode(), ZKWindowMode::Closed);
}

// A window that the screen without a user interface takes for real, so that going from card to card sends its messages.
// The screen stays locked throughout, so that nothing draws into the stand-in.
TEST_F(StackMessagesTest, GoingToACardSparesTheBackgroundsBothCardsShow)
{
    // Only its address is used. It is static so that the address stays good after the body ends,
    // when TearDown destroys the stack.
    static char windowStandIn;
    ZKScopedScreenLock locked;
    ZKStack* stack = buildTree();
    ZKCard* first = stack->cards()[0];
    ZKCard* second = stack->cards()[1];
    ZKCard* third = stack->cards()[2];
    // The window has to be in place before the stack opens, because going from card to card
    // depends on it.
    ASSERT_TRUE(stack->adoptWindow(reinterpret_cast<ZKPlatformWindow*>(&windowStandIn)));
    logMessages(*stack,
                {"closeCard", "closeBackground", "preOpenBackground", "preOpenCard", "openBackground", "openCard"});
    stack->openInMode(stack->rect(), ZKWindowMode::TopLevel);
    ASSERT_EQ(stack->currentCard(), first);

    // Drops the messages sent while opening, so that the log holds only those of the next change
    // of card.
    stack->executeStatements(ZKSTR("set the uLog of this stack to empty"));
    EXPECT_EQ(stack->gotoCard(second), ZKExecStatus::Normal);
    // Both cards show "bg", so the background neither closes nor opens.
    EXPECT_EQ(logOf(*stack), "Tree:closeCard,Tree:preOpenCard,Tree:openCard,");

    stack->executeStatements(ZKSTR("set the uLog of this stack to empty"));
    stack->gotoCard(third);
    // The third card does not show "bg", so that closes. Its own group "outer" is no background,
    // so no background opens.
    EXPECT_EQ(logOf(*stack), "Tree:closeCard,Tree:closeBackground,Tree:preOpenCard,Tree:openCard,");
    // These calls leave out addToRecentCards = false, so each card visited is recorded, the newest
    // as entry 0.
    EXPECT_EQ(gZKRecentCards.getEntry(0), third);
    EXPECT_EQ(gZKRecentCards.getEntry(-1), second);
    stack->close();
}

TEST_F(StackMessagesTest, MarkingByAConditionVisitsEveryCard)
{
    ZKStack* stack = newStack("Marks");
    std::vector<ZKCard*> cards;
    for (const char* name : {"a", "b", "c"})
        cards.push_back(addCard(*stack, name));
    // The last card is made current so that the test can tell whether the walk over the cards
    // returns to it.
    stack->gotoCard(cards[2], {.addToRecentCards = false});
    gZKStacks.defaultStack = stack;
    ZKExecutionContext context(stack);
    // "this card" must mean each card in turn while the condition is evaluated. It then holds for
    // "a" and "c" and fails for "b".
    ZKScriptPoint point(context, ZKSTR("the short name of this card is not \"b\""));
    std::unique_ptr<ZKExpression> condition;
    ASSERT_TRUE(point.parseExpression(ZKExpressionReach::UpToComma, condition));
    stack->markCards(context, condition.get(), true);
    EXPECT_TRUE(cards[0]->isMarked());
    EXPECT_FALSE(cards[1]->isMarked());
    EXPECT_TRUE(cards[2]->isMarked());
    EXPECT_EQ(stack->currentCard(), cards[2]) << "the card that was current is current again";
    gZKStacks.defaultStack = nullptr;
}

TEST_F(StackMessagesTest, ReopeningAPaletteAsATopLevelStackSendsNoMessages)
{
    ZKStack* stack = buildTree();
    // closeStack is logged too, so a close sent during the change of mode would show up.
    logMessages(*stack, {"closeStack", "preOpenStack", "openStack"});
    stack->openInMode(stack->rect(), ZKWindowMode::Palette);
    EXPECT_EQ(logOf(*stack), "Tree:preOpenStack,Tree:openStack,");
    // The mode changes with the messages locked, so the stack's scripts see neither a close nor an
    // open.
    stack->openInMode(stack->rect(), ZKWindowMode::TopLevel);
    EXPECT_EQ(logOf(*stack), "Tree:preOpenStack,Tree:openStack,");
    EXPECT_EQ(stack->getMode(), ZKWindowMode::TopLevel);
    EXPECT_FALSE(gZKMessages.lockMessages) << "the lock on messages has its old value again";
    stack->openInMode(stack->rect(), ZKWindowMode::TopLevel);
    EXPECT_EQ(logOf(*stack), "Tree:preOpenStack,Tree:openStack,") << "opening in its own mode only brings it forward";
    stack->close();
}

// The stack's icon is an image of one of its cards, open while the stack is, whichever card shows.
TEST_F(StackTest, TheIconImageIsOpenWhileTheStackIs)
{
    ZKStack* stack = buildTree();
    stack->openInMode(stack->rect(), ZKWindowMode::TopLevel);
    // The image is made on card 3, and the script then returns to card 1, so the card that holds
    // the icon is not the one showing.
    stack->executeStatements(ZKSTR("go card 3\ncreate image \"Icon\"\n"
                                   "set the icon of this stack to the id of image \"Icon\"\ngo card 1"));
    ZKObjectHandle image(stack->findObjectOfTypeByName(ZKObjectType::Image, ZKNAME("Icon")));
    ASSERT_TRUE(image);
    // Setting the icon on a stack that is already open does not open the image. That happens when
    // the stack opens next.
    EXPECT_FALSE(image->isOpen()) << "its card is closed";
    stack->close();
    stack->openInMode(stack->rect(), ZKWindowMode::TopLevel);
    // Card 1 is showing, so the image is open on account of the stack and not of its own card.
    EXPECT_TRUE(image->isOpen());
    stack->close();
    EXPECT_FALSE(image->isOpen());
}

// A menu is made in the menu bar in use, or in the default one, whatever the script names as its container.
TEST_F(StackTest, AMenuIsMadeInTheMenuBarInUse)
{
    ZKStack* stack = newStack("Menus");
    stack->openInMode(stack->rect(), ZKWindowMode::TopLevel);
    gZKStacks.defaultStack = stack;
    stack->executeStatements(ZKSTR("create group \"InUse\"\ncreate group \"Fallback\""));
    auto* inUse = static_cast<ZKGroup*>(stack->findObjectOfTypeByName(ZKObjectType::Group, ZKNAME("InUse")));
    auto* fallback = static_cast<ZKGroup*>(stack->findObjectOfTypeByName(ZKObjectType::Group, ZKNAME("Fallback")));
    ASSERT_TRUE(inUse && fallback);
    // Both globals are reset even if an assertion leaves the test early. They would otherwise
    // point to groups that TearDown destroys with the stack.
    ZKScopeGuard restore([] { gZKStacks.menuBar = gZKStacks.defaultMenuBar = nullptr; });
    gZKStacks.defaultMenuBar = fallback;
    gZKStacks.menuBar = inUse;
    stack->executeStatements(ZKSTR("create menu \"File\" in group \"Fallback\""));
    // With no menu bar in use, the next menu goes to the default one.
    gZKStacks.menuBar = nullptr;
    stack->executeStatements(ZKSTR("create invisible menu \"Edit\""));

    auto* file = static_cast<ZKButton*>(stack->findObjectOfTypeByName(ZKObjectType::Button, ZKNAME("File")));
    auto* edit = static_cast<ZKButton*>(stack->findObjectOfTypeByName(ZKObjectType::Button, ZKNAME("Edit")));
    ASSERT_TRUE(file && edit);
    // The script named "Fallback", yet the menu went to the menu bar in use.
    EXPECT_EQ(file->owner(), inUse);
    EXPECT_EQ(edit->owner(), fallback);
    // A menu is a button of this kind. It shows its name and is visible unless the script asks for
    // an invisible one, as it does for "Edit".
    EXPECT_EQ(file->kind(), ZKButtonKind::Rectangle);
    EXPECT_TRUE(file->hasFlag({ZKButtonFlag::ShowName, ZKButtonFlag::ShowHilite, ZKObjectFlag::Visible}));
    EXPECT_FALSE(edit->hasFlag(ZKObjectFlag::Visible));
    stack->close();
}

} // namespace
