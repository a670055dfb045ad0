// What a field or a button keeps for one card: its text there, or its hilite. A card holds these for its controls
// while it is out of its stack; the classes of the controls derive their own records from this one.
#pragma once

#include <cstdint>
#include <memory>

class ZKFieldData {
public:
    explicit ZKFieldData(uint32_t cardId = 0) : m_cardId(cardId) {}
    virtual ~ZKFieldData() = default;

    virtual std::unique_ptr<ZKFieldData> clone() const { return std::make_unique<ZKFieldData>(*this); }

    // Whether this is a field's text, so that a field never takes another control's record for its own.
    virtual bool holdsText() const { return false; }

    uint32_t cardId() const { return m_cardId; }
    void setCardId(uint32_t id) { m_cardId = id; }

private:
    uint32_t m_cardId;
};
