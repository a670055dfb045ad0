// A field that serves a button: as the entry of a combo box, or as the list of a menu.
#include "controls/field/field.h"

#include "render/appearance_globals.h"
#include "render/font.h"

namespace {

// The margins that keep the text of an entry clear of the button's frame.
constexpr int16_t kEntryTopMargin = 6;
constexpr int16_t kWindowsEntryLeftMargin = 4;
constexpr int16_t kWindowsEntryTopMargin = 5;
constexpr int16_t kWindowsSmallFontTopMargin = 9;
// The comparison is strict: an ascent of 10 counts as small, while 11 does not.
constexpr float kSmallFontAscent = 11;
constexpr int16_t kMenuMargin = 6;

} // namespace

// Takes over the button's id and name as well as making it the owner; outside the Windows 95 look
// only the top margin is set here, and the left one keeps its value.
void ZKField::attachToButton(ZKObject& button, ZKStringRef text)
{
    setOwner(&button);
    storeId(button.id());
    storeName(button.name());
    m_borderWidth = 0;
    m_margins.top = kEntryTopMargin;
    if (gZKAppearance.lookAndFeel == ZKLookAndFeel::Windows95) {
        m_margins.left = kWindowsEntryLeftMargin;
        // The button's font decides, not the field's. A button without one counts as not small, so
        // the top margin is 5; an ascent of 10 gives 9.
        const bool smallFont = button.font() && ZKFontGetAscent(button.font()) < kSmallFontAscent;
        m_margins.top = smallFont ? kWindowsSmallFontTopMargin : kWindowsEntryTopMargin;
    }
    storeFlags(ZKBits(ZKObjectFlag::ShowBorder, ZKObjectFlag::Opaque, ZKObjectFlag::ThreeD, ZKObjectFlag::Visible,
                      ZKObjectFlag::TraversalOn, ZKFieldFlag::AutoTab, ZKFieldFlag::DontWrap,
                      ZKFieldFlag::FixedLineHeight, ZKFieldFlag::SharedText)
                   .mask);
    setPlainText(0, text);
}

// False means the scrollbar could not be shown: the flags are already stored by then, but line
// height, margins, text and the menu state are untouched.
bool ZKField::setupAsMenuField(ZKStringRef menuText, uint16_t lineHeight, bool withScrollbar)
{
    storeFlags(ZKBits(ZKFieldFlag::AutoArm, ZKFieldFlag::ListBehavior, ZKFieldFlag::SharedText, ZKFieldFlag::LockText,
                      ZKFieldFlag::FixedLineHeight, ZKFieldFlag::DontWrap, ZKObjectFlag::TraversalOn,
                      ZKObjectFlag::Visible, ZKObjectFlag::ThreeD, ZKObjectFlag::Opaque, ZKObjectFlag::ShowBorder)
                   .mask);
    // Without a scrollbar request nothing is called, so one already shown is not removed here.
    if (withScrollbar && !setVScrollbarShown(true, m_vScrollbar, m_scrollbarWidth))
        return false;
    m_textHeight = lineHeight;
    m_margins.top = kMenuMargin;
    m_margins.bottom = kMenuMargin;
    m_borderWidth = 0;
    setPlainText(0, menuText);
    // This state makes showsListOutline() return false, so no outline is drawn round the current
    // line.
    setState(ZKFieldState::MenuField, true);
    return true;
}
