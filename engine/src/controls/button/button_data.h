// What a button keeps for one card: whether it is hilited there.
#pragma once

#include "controls/field/field_data.h"

// The hilite of a check box may also be mixed: neither checked nor clear.
enum class ZKHilite : uint8_t { Off, On, Mixed };

class ZKButtonData final : public ZKFieldData {
public:
    explicit ZKButtonData(uint32_t cardId = 0, ZKHilite hilite = ZKHilite::Off) : ZKFieldData(cardId), m_hilite(hilite)
    {}

    std::unique_ptr<ZKFieldData> clone() const override { return std::make_unique<ZKButtonData>(*this); }

    ZKHilite hilite() const { return m_hilite; }
    void setHilite(ZKHilite hilite) { m_hilite = hilite; }

private:
    ZKHilite m_hilite;
};
