// Makes the menu stacks of a button from its text, as the menu parser reads it.
#pragma once

#include "controls/button/button.h"
#include "controls/button/menu_parser.h"

#include <vector>

class ZKButtonMenuBuilder final : public ZKMenuBuilder {
public:
    // `checkLook`: some line has a check mark, so every item keeps room for one.
    ZKButtonMenuBuilder(ZKButton& owner, bool checkLook);
    ~ZKButtonMenuBuilder() override;

    void start() override;
    void addItem(ZKMenuItem& item) override;
    void finish(bool hasTags) override;

private:
    struct Level {
        ZKButton* parent = nullptr; // The cascading item that shows the level; null for the first.
        std::vector<ZKButton*> items;
        uint16_t family = 0;
        int32_t widestLabel = 0;
        int32_t widestAccelerator = 0;
    };

    void closeLevel();
    void addAccelerator(ZKButton& button, const ZKMenuItem& item);
    int32_t measure(ZKStringRef text) const;

    ZKButton& m_owner;
    bool m_checkLook;
    uint16_t m_textHeight = 0;
    std::vector<Level> m_levels;
    std::vector<ZKStack*> m_made;
};
