// Turns the records of a HyperCard stack into one native stack: the stack, its cards and backgrounds, the pictures,
// icons, cursors and sounds.
#include "stack_file/hypercard/hypercard_builder.h"

#include "controls/audio_clip/audio_clip.h"
#include "controls/image/image.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "object/dispatch.h"
#include "object/message_state.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_flags.h"
#include "stack/stack_globals.h"
#include "stack_file/stack_protection.h"
#include "support/text_bridge.h"
#include "text/text_style.h"

#include <map>

namespace {

// The flags byte of cards and backgrounds.
constexpr uint8_t kElementCantDelete = 0x40;
constexpr uint8_t kElementHidePicture = 0x20;
constexpr uint8_t kElementDontSearch = 0x08;

constexpr uint16_t kStackTextSize = 12;
constexpr uint16_t kStackTextHeight = 16;
// Ids beyond this are no block's own: blocks without one hold -1.
constexpr uint32_t kLargestId = 0x7FFFFFFF;

ZKRef<ZKNameRef> nameOf(const std::string& text)
{
    return ZKNameFromString(ZKStringFromNative(text));
}

void nameAndScript(ZKObject& object, const std::optional<std::string>& name, const std::optional<std::string>& script)
{
    if (name)
        object.storeName(nameOf(*name));
    if (script)
        object.setScriptText(ZKStringFromNative(*script));
}

std::string leafOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

ZKGroup* copyTemplateGroup()
{
    auto* group = static_cast<ZKGroup*>(gZKStacks.templateGroup->clone(ZKCloneOwner::Caller));
    group->setBackground(true);
    group->setFlag(ZKGroupFlag::Shared, true);
    return group;
}

} // namespace

ZKStack* ZKHyperCardBuilder::build()
{
    ZKScopedMessageLock quiet;
    dropUnlistedCards();
    keepDistinctIds(m_reader.m_cards);
    keepDistinctIds(m_reader.m_backgrounds);
    keepDistinctPictureIds();
    for (ZKHyperCardBitmap& icon : m_reader.m_icons) {
        uint32_t resourceId = icon.id;
        assignResourceId(icon, "ICON");
        m_iconIds.emplace(resourceId, icon.id);
    }
    for (ZKHyperCardBitmap& cursor : m_reader.m_cursors)
        assignResourceId(cursor, "CURS");
    makeStack(leafOf(m_reader.m_fileName));
    buildCards();
    buildUnplacedPictures();
    buildImageGroup(m_reader.m_icons, "HC Icons");
    buildImageGroup(m_reader.m_cursors, "HC cursors");
    // New objects take their ids from the stack's counter, the clips first.
    m_stack->storeId(m_idCounter);
    buildSounds();
    return std::exchange(m_stack, nullptr);
}

void ZKHyperCardBuilder::makeStack(const std::string& name)
{
    m_stack = gZKStacks.templateStack ? ZKStackCreateCopy(*gZKStacks.templateStack) : ZKStackCreate();
    m_stack->setOwner(gZKDispatch->ownerForMainStack());
    m_stack->setFlag({ZKStackFlag::DynamicPaths, ZKStackFlag::HcAddressing, ZKStackFlag::HcStack}, true);
    m_stack->storeName(nameOf(name));
    // The script is parsed when it is first used.
    if (m_reader.m_script)
        m_stack->setScriptText(ZKStringFromNative(*m_reader.m_script));
    m_stack->setRect(m_reader.m_rect);
    m_stack->setFontAttributes(kZKOwnFontFlags, ZKNameFromString(ZKSTR("helvetica")), kStackTextSize,
                               kZKTextStylePlain);
    ZKExecutionContext context(m_stack);
    m_stack->setTextHeight(context, kStackTextHeight);
}

// A card that no page lists is not imported, so its id is free for the icons and cursors.
void ZKHyperCardBuilder::dropUnlistedCards()
{
    std::vector<ZKHyperCardPageEntry> order = m_reader.cardOrder();
    if (order.empty())
        return;
    std::erase_if(m_reader.m_cards, [&](const ZKHyperCardElement& card) {
        return std::none_of(order.begin(), order.end(),
                            [&](const ZKHyperCardPageEntry& entry) { return entry.cardId == card.id; });
    });
}

// The cards of the page list, in its order; without one, every card in file order.
void ZKHyperCardBuilder::buildCards()
{
    std::vector<std::pair<ZKHyperCardElement*, bool>> chosen;
    std::vector<ZKHyperCardPageEntry> order = m_reader.cardOrder();
    if (order.empty()) {
        for (ZKHyperCardElement& card : m_reader.m_cards)
            chosen.emplace_back(&card, false);
    }
    for (const ZKHyperCardPageEntry& entry : order) {
        auto found = std::find_if(m_reader.m_cards.begin(), m_reader.m_cards.end(),
                                  [&](const ZKHyperCardElement& card) { return card.id == entry.cardId; });
        // A card listed twice is imported once.
        if (found == m_reader.m_cards.end() ||
            std::any_of(chosen.begin(), chosen.end(), [&](const auto& each) { return each.first == &*found; }))
            continue;
        chosen.emplace_back(&*found, entry.marked);
    }

    // Each part collects its contents before it is built: a background part one for each card.
    for (auto& [card, marked] : chosen) {
        handOutCardContents(*card);
        if (card->bitmapId != 0 && (card->flags & kElementHidePicture)) {
            for (ZKHyperCardBitmap& bitmap : m_reader.m_bitmaps)
                bitmap.visible = bitmap.visible && bitmap.id != card->bitmapId;
        }
    }
    for (ZKHyperCardElement& background : m_reader.m_backgrounds)
        handOutBackgroundContents(background);

    for (const ZKHyperCardElement& background : m_reader.m_backgrounds) {
        m_backgrounds.push_back(buildBackground(background));
        m_stack->addControl(m_backgrounds.back());
    }
    for (auto& [card, marked] : chosen)
        buildCard(*card, marked);
}

// A content of a card part goes to that part of the card; one of a background part to the card's background.
void ZKHyperCardBuilder::handOutCardContents(ZKHyperCardElement& card)
{
    for (const ZKHyperCardContent& content : card.contents) {
        if (content.ofCardPart) {
            giveContent(content, card);
            continue;
        }
        auto background = std::find_if(m_reader.m_backgrounds.begin(), m_reader.m_backgrounds.end(),
                                       [&](const ZKHyperCardElement& each) { return each.id == card.backgroundId; });
        if (background != m_reader.m_backgrounds.end())
            giveContent(content, *background);
    }
}

void ZKHyperCardBuilder::handOutBackgroundContents(ZKHyperCardElement& background)
{
    for (const ZKHyperCardContent& content : background.contents)
        giveContent(content, background);
}

// To the owner's part of the content's id, a field before a button.
void ZKHyperCardBuilder::giveContent(const ZKHyperCardContent& content, ZKHyperCardElement& owner)
{
    ZKHyperCardPart* part = nullptr;
    for (ZKHyperCardPartType type : {ZKHyperCardPartType::Field, ZKHyperCardPartType::Button}) {
        for (ZKHyperCardPart& each : owner.parts) {
            if (!part && each.type == type && each.id == content.partId)
                part = &each;
        }
    }
    if (part)
        part->contents.push_back(content);
}

ZKGroup* ZKHyperCardBuilder::buildBackground(const ZKHyperCardElement& record)
{
    ZKGroup* group = copyTemplateGroup();
    group->setOwner(m_stack);
    group->storeId(record.id);
    nameAndScript(*group, record.name, record.script);
    group->setFlag(ZKGroupFlag::CantDelete, record.flags & kElementCantDelete);
    group->setFlag(ZKGroupFlag::DontSearch, record.flags & kElementDontSearch);
    if (record.bitmapId != 0) {
        if (ZKImage* picture = takePicture(record.bitmapId, record.flags & kElementHidePicture))
            group->addControl(picture);
    }
    for (const ZKHyperCardPart& part : record.parts) {
        if (ZKControl* control = buildPart(part))
            group->addControl(control);
    }
    // A background covers the whole card, as it did in HyperCard, however little of it its parts take up: its
    // rectangle is kept rather than fitted to them.
    group->setFlag(ZKObjectFlag::LockLocation, true);
    group->setRect(ZKRectangleMake(0, 0, m_stack->rect().width, m_stack->rect().height));
    return group;
}

// The background first, then the card's picture, then its parts.
void ZKHyperCardBuilder::buildCard(const ZKHyperCardElement& record, bool marked)
{
    ZKCard* card = gZKStacks.templateCard->clone(ZKCardCopy::Detached);
    card->setOwner(m_stack);
    card->storeId(record.id);
    nameAndScript(*card, record.name, record.script);
    card->setFlag(ZKCardFlag::CantDelete, record.flags & kElementCantDelete);
    card->setFlag(ZKCardFlag::DontSearch, record.flags & kElementDontSearch);
    card->setMarked(marked);
    m_stack->appendCard(card);
    for (ZKGroup* group : m_backgrounds) {
        if (group->id() == record.backgroundId)
            card->addControl(group);
    }
    if (record.bitmapId != 0)
        placePicture(*card, record.bitmapId);
    for (const ZKHyperCardPart& part : record.parts) {
        ZKControl* control = buildPart(part);
        if (!control)
            continue;
        control->setOwner(m_stack);
        m_stack->addControl(control);
        card->addControl(control);
    }
}

// The background's picture, out of the reader's list, so that it is not also placed on its own.
ZKImage* ZKHyperCardBuilder::takePicture(uint32_t bitmapId, bool hidden)
{
    auto found = std::find_if(m_reader.m_bitmaps.begin(), m_reader.m_bitmaps.end(),
                              [&](const ZKHyperCardBitmap& bitmap) { return bitmap.id == bitmapId; });
    if (found == m_reader.m_bitmaps.end())
        return nullptr;
    ZKHyperCardBitmap bitmap = std::move(*found);
    m_reader.m_bitmaps.erase(found);
    bitmap.visible = bitmap.visible && !hidden;
    return bitmap.makeImage();
}

// Every block of a stack has an id of its own. Of a damaged file's blocks that share one, the first is kept: a stack
// whose objects share ids could be saved but not read again.
template <typename Record>
void ZKHyperCardBuilder::keepDistinctIds(std::vector<Record>& records)
{
    std::erase_if(records, [&](const Record& record) {
        bool usable = record.id != 0 && record.id <= kLargestId && m_usedIds.insert(record.id).second;
        if (!usable)
            m_reader.addLog("Error: the id " + std::to_string(record.id) + " is not that of one block only");
        return !usable;
    });
}

// Cards and backgrounds name their pictures by the pictures' own ids, so a picture with the id of a card or a
// background is not lost: it takes a fresh id, and what shows it follows. Of pictures that share an id, the first is
// kept.
void ZKHyperCardBuilder::keepDistinctPictureIds()
{
    std::set<uint32_t> pictureIds;
    std::erase_if(m_reader.m_bitmaps, [&](ZKHyperCardBitmap& bitmap) {
        if (bitmap.id == 0 || bitmap.id > kLargestId || !pictureIds.insert(bitmap.id).second) {
            m_reader.addLog("Error: the id " + std::to_string(bitmap.id) + " is not that of one block only");
            return true;
        }
        if (m_usedIds.insert(bitmap.id).second)
            return false;
        uint32_t fresh = nextId();
        for (std::vector<ZKHyperCardElement>* elements : {&m_reader.m_cards, &m_reader.m_backgrounds}) {
            for (ZKHyperCardElement& element : *elements) {
                if (element.bitmapId == bitmap.id)
                    element.bitmapId = fresh;
            }
        }
        bitmap.id = fresh;
        m_usedIds.insert(fresh);
        return false;
    });
}

void ZKHyperCardBuilder::assignResourceId(ZKHyperCardBitmap& bitmap, const char* type)
{
    if (m_usedIds.contains(bitmap.id)) {
        uint32_t taken = bitmap.id;
        bitmap.id = nextId();
        m_reader.addLog(std::string(type) + " id " + std::to_string(taken) + " is taken: it becomes " +
                        std::to_string(bitmap.id));
    }
    m_usedIds.insert(bitmap.id);
}

// A second card with the same picture gets a copy of its own.
void ZKHyperCardBuilder::placePicture(ZKCard& card, uint32_t bitmapId)
{
    ZKImage*& placed = m_pictures[bitmapId];
    ZKImage* image = nullptr;
    if (placed) {
        image = static_cast<ZKImage*>(placed->clone(ZKCloneOwner::Caller));
        image->storeId(nextId());
    } else {
        auto found = std::find_if(m_reader.m_bitmaps.begin(), m_reader.m_bitmaps.end(),
                                  [&](const ZKHyperCardBitmap& bitmap) { return bitmap.id == bitmapId; });
        image = found == m_reader.m_bitmaps.end() ? nullptr : found->makeImage();
        placed = image;
    }
    if (!image)
        return;
    image->setOwner(m_stack);
    m_stack->addControl(image);
    card.addControl(image);
}

// The pictures that no card shows are kept all the same. A stack file places every control but a group on a card, so
// they are kept in a group of their own that no card places, as the icons are.
void ZKHyperCardBuilder::buildUnplacedPictures()
{
    std::vector<ZKHyperCardBitmap> unplaced;
    for (ZKHyperCardBitmap& bitmap : m_reader.m_bitmaps) {
        if (!m_pictures.contains(bitmap.id))
            unplaced.push_back(std::move(bitmap));
    }
    buildImageGroup(unplaced, "HC Pictures");
}

void ZKHyperCardBuilder::buildImageGroup(std::vector<ZKHyperCardBitmap>& bitmaps, const char* name)
{
    if (bitmaps.empty())
        return;
    ZKGroup* group = copyTemplateGroup();
    group->setOwner(m_stack);
    group->storeId(nextId());
    group->storeNameFromString(name);
    m_stack->addControl(group);
    for (ZKHyperCardBitmap& bitmap : bitmaps) {
        if (ZKImage* image = bitmap.makeImage())
            group->addControl(image);
    }
}

void ZKHyperCardBuilder::buildSounds()
{
    constexpr uint16_t kOneChannel = 1;
    constexpr uint16_t kOneByte = 1;
    for (ZKHyperCardSound& sound : m_reader.m_sounds) {
        auto* clip = new ZKAudioClip;
        clip->storeName(nameOf(sound.name));
        std::vector<uint8_t> samples(sound.samples.begin(), sound.samples.end());
        clip->setSound(std::move(samples), {ZKSoundEncoding::LinearBigEndian, kOneChannel, kOneByte, sound.rate});
        m_stack->addAudioClip(clip);
    }
}
