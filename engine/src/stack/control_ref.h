// A card's reference to one of its stack's controls: the control's id, and the control while the card knows it.
#pragma once

#include "object/control.h"

class ZKControlRef {
public:
    explicit ZKControlRef(uint32_t id = 0) : m_id(id) {}

    explicit ZKControlRef(ZKControl* control) { setObject(control); }

    uint32_t getId() const { return m_id; }
    void setId(uint32_t id) { m_id = id; }

    // Never null in the list that ZKCard::controls() answers.
    ZKControl* getObject() const { return m_control; }
    operator ZKControl*() const { return m_control; }
    ZKControl* operator->() const { return m_control; }

    void setObject(ZKControl* control)
    {
        m_control = control;
        m_id = control->id();
    }

    void clearObject() { m_control = nullptr; }

    // Whether the card owns the control, which it does only while it is out of its stack.
    bool isHeld() const { return m_isHeld; }
    void setHeld(bool held) { m_isHeld = held; }

    // The reader has taken the tag already.
    ZKIOStatus load(ZKIOHandle& stream);
    ZKIOStatus save(ZKIOHandle& stream) const;

private:
    ZKControl* m_control = nullptr;
    uint32_t m_id = 0;
    bool m_isHeld = false;
};
