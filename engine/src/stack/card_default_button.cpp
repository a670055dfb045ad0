// The card's default button, which Return clicks, and the one that shows the default look while another has the focus.
#include "controls/button/button.h"
#include "stack/card.h"

ZKButton* ZKCard::defaultButton() const
{
    return m_defaultButton.getAs<ZKButton>();
}

ZKButton* ZKCard::activeDefaultButton() const
{
    return m_activeDefaultButton.getAs<ZKButton>();
}

void ZKCard::setDefaultButton(ZKButton* button)
{
    m_defaultButton = button;
    if (!m_activeDefaultButton || !button)
        m_activeDefaultButton = button;
}

void ZKCard::setActiveDefaultButton(ZKButton* button)
{
    ZKButton* previous = activeDefaultButton();
    if (previous && previous != button)
        previous->setDefaultLook(false);
    m_activeDefaultButton = button ? button : m_defaultButton.getAs<ZKButton>();
    if (ZKButton* active = activeDefaultButton())
        active->setDefaultLook(true);
}

void ZKCard::forgetButton(const ZKButton* button)
{
    if (m_defaultButton.get() == button)
        m_defaultButton.reset();
    if (m_activeDefaultButton.get() == button)
        m_activeDefaultButton = m_defaultButton;
}
