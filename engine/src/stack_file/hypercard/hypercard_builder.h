// Turns the records of a HyperCard stack into one native stack: its cards in page order, backgrounds as shared groups,
// buttons and fields with their contents on each card, pictures as images, icons and cursors as images in two groups,
// and sounds as audio clips. Every object is a copy of the engine's template of its kind, so what the file does not
// say keeps the template's value.
#pragma once

#include "stack_file/hypercard/hypercard_stack.h"

#include <map>
#include <set>
#include <string>

class ZKButton;
class ZKCard;
class ZKControl;
class ZKField;
class ZKGroup;
class ZKImage;
class ZKObject;
class ZKStack;

class ZKHyperCardBuilder {
public:
    explicit ZKHyperCardBuilder(ZKHyperCardStack& reader) : m_reader(reader), m_idCounter(reader.idCounter()) {}

    ZKStack* build();

    // The engine's icon for a HyperCard icon id: 0 stays 0, an imported icon keeps its id, and the built-in ones map
    // to the engine's.
    uint32_t mapIconId(int16_t iconId) const;

    struct FoundStyle {
        const std::string* fontName = nullptr; // Null when the style names no font.
        int32_t size = -1;
        uint16_t style = 0;
    };
    FoundStyle findStyle(uint16_t number) const;

private:
    void makeStack(const std::string& name);
    void dropUnlistedCards();
    void buildCards();
    ZKGroup* buildBackground(const ZKHyperCardElement& record);
    void buildCard(const ZKHyperCardElement& record, bool marked);
    void handOutCardContents(ZKHyperCardElement& card);
    static void handOutBackgroundContents(ZKHyperCardElement& background);
    static void giveContent(const ZKHyperCardContent& content, ZKHyperCardElement& owner);
    ZKControl* buildPart(const ZKHyperCardPart& part);
    ZKField* buildField(const ZKHyperCardPart& part);
    ZKButton* buildButton(const ZKHyperCardPart& part);
    void setFieldFlags(ZKField& field, const ZKHyperCardPart& part);
    void setFieldStyle(ZKField& field, uint8_t style);
    void setButtonStyle(ZKButton& button, const ZKHyperCardPart& part);
    void setButtonContents(ZKButton& button, const ZKHyperCardPart& part);
    void setFieldContents(ZKField& field, const ZKHyperCardPart& part);
    void resolveFont(ZKObject& object, const ZKHyperCardPart& part);
    ZKImage* takePicture(uint32_t bitmapId, bool hidden);
    // Resources and blocks number apart, so an icon or a cursor may have the id of a card, a background, a picture or
    // another resource: such a one takes a fresh id, which the log records, and buttons find their icons under it.
    template <typename Record>
    void keepDistinctIds(std::vector<Record>& records);
    void assignResourceId(ZKHyperCardBitmap& bitmap, const char* type);
    void keepDistinctPictureIds();
    void placePicture(ZKCard& card, uint32_t bitmapId);
    void buildUnplacedPictures();
    void buildImageGroup(std::vector<ZKHyperCardBitmap>& bitmaps, const char* name);
    void buildSounds();
    uint32_t nextId() { return ++m_idCounter; }

    ZKHyperCardStack& m_reader;
    uint32_t m_idCounter;
    ZKStack* m_stack = nullptr;
    std::vector<ZKGroup*> m_backgrounds;
    std::set<uint32_t> m_usedIds;
    // The image ids of the icons, by their resource ids.
    std::map<uint32_t, uint32_t> m_iconIds;
    // The pictures that cards place, by their bitmap ids.
    std::map<uint32_t, ZKImage*> m_pictures;
};
