// The properties of an object's geometry, visibility, border and drawing state.
#include "object/object_defaults.h"
#include "object/object_properties.h"
#include "object/selection_list.h"
#include "stack/card.h"

int32_t ZKRectangleGetEdge(const ZKRectangle& rect, ZKEdge edge)
{
    const int32_t edges[] = {rect.x, rect.y, rect.right(), rect.bottom()};
    return edges[static_cast<size_t>(edge)];
}

namespace {

enum class Axis : bool { Vertical, Horizontal };

// The centre stays, unless the location is locked: then the top left corner does.
void resize(ZKObject& object, Axis axis, uint16_t extent, ZKPropertyForm form)
{
    bool horizontally = axis == Axis::Horizontal;
    ZKRectangle rect = object.getRectangle(form == ZKPropertyForm::Effective);
    int16_t& start = horizontally ? rect.x : rect.y;
    uint16_t& length = horizontally ? rect.width : rect.height;
    if (!object.hasFlag(ZKObjectFlag::LockLocation))
        start += (length - extent) >> 1;
    length = std::max<uint16_t>(extent, 1);
    object.setRectangle(rect, form);
}

} // namespace

ZKPoint ZKRectangleGetAnchor(const ZKRectangle& rect, ZKAnchor anchor)
{
    if (anchor == ZKAnchor::Center)
        return ZKPointMake(rect.x + rect.width / 2, rect.y + rect.height / 2);
    bool isLeft = anchor == ZKAnchor::TopLeft || anchor == ZKAnchor::BottomLeft;
    bool isTop = anchor == ZKAnchor::TopLeft || anchor == ZKAnchor::TopRight;
    return ZKPointMake(isLeft ? rect.x : rect.right(), isTop ? rect.y : rect.bottom());
}

void ZKObject::setWidth(ZKExecutionContext&, uint16_t width)
{
    resize(*this, Axis::Horizontal, width, ZKPropertyForm::Plain);
}

void ZKObject::setEffectiveWidth(ZKExecutionContext&, uint16_t width)
{
    resize(*this, Axis::Horizontal, width, ZKPropertyForm::Effective);
}

void ZKObject::setHeight(ZKExecutionContext&, uint16_t height)
{
    resize(*this, Axis::Vertical, height, ZKPropertyForm::Plain);
}

void ZKObject::setEffectiveHeight(ZKExecutionContext&, uint16_t height)
{
    resize(*this, Axis::Vertical, height, ZKPropertyForm::Effective);
}

void ZKObject::setRectProperty(ZKExecutionContext&, ZKRectangle rect)
{
    setRectangle(rect, ZKPropertyForm::Plain);
}

void ZKObject::setEffectiveRect(ZKExecutionContext&, ZKRectangle rect)
{
    setRectangle(rect, ZKPropertyForm::Effective);
}

void ZKObject::setShowBorder(ZKExecutionContext& context, bool on)
{
    setFlagProperty<ZKObjectFlag::ShowBorder>(context, on);
}

void ZKObject::setOpaque(ZKExecutionContext& context, bool on)
{
    setFlagProperty<ZKObjectFlag::Opaque>(context, on);
}

void ZKObject::setThreeD(ZKExecutionContext& context, bool on)
{
    setFlagProperty<ZKObjectFlag::ThreeD>(context, on);
}

void ZKObject::getShowFocusBorder(ZKExecutionContext&, bool& on)
{
    on = !hasExtraFlag(ZKObjectExtraFlag::NoFocusBorder);
}

void ZKObject::setShowFocusBorder(ZKExecutionContext&, bool on)
{
    uint16_t before = getFocusBorderWidth();
    setExtraFlag(ZKObjectExtraFlag::NoFocusBorder, !on);
    if (isControl())
        static_cast<ZKControl*>(this)->invalidateOutset(std::max(before, getFocusBorderWidth()));
}

void ZKObject::getBorderWidth(ZKExecutionContext&, uint16_t& width)
{
    width = m_borderWidth;
}

void ZKObject::setBorderWidth(ZKExecutionContext&, uint16_t width)
{
    m_borderWidth = static_cast<uint8_t>(width);
    redrawIfControl();
}

void ZKObject::getShadow(ZKExecutionContext&, ZKShadow& shadow)
{
    shadow = {true, hasFlag(ZKObjectFlag::Shadow)};
}

void ZKObject::setShadow(ZKExecutionContext& context, const ZKShadow& shadow)
{
    if (!shadow.isBoolean)
        setShadowOffset(context, shadow.value);
    setFlagProperty<ZKObjectFlag::Shadow>(context, !shadow.isBoolean || shadow.value != 0);
}

void ZKObject::getShadowOffset(ZKExecutionContext&, int16_t& offset)
{
    offset = m_shadowOffset;
}

void ZKObject::setShadowOffset(ZKExecutionContext&, int16_t offset)
{
    m_shadowOffset = static_cast<int8_t>(offset);
    redrawIfControl();
}

void ZKObject::getVisible(ZKExecutionContext&, uint32_t, bool& on)
{
    on = isVisible(false);
}

void ZKObject::getEffectiveVisible(ZKExecutionContext&, uint32_t, bool& on)
{
    on = isVisible(true);
}

void ZKObject::getInvisible(ZKExecutionContext&, uint32_t, bool& on)
{
    on = !isVisible(false);
}

void ZKObject::getEffectiveInvisible(ZKExecutionContext&, uint32_t, bool& on)
{
    on = !isVisible(true);
}

void ZKObject::setVisible(ZKExecutionContext&, uint32_t, bool on)
{
    if (!changeFlag(ZKObjectFlag::Visible, on))
        return;

    visibilityChanged(isVisible(true));
    if (isControl() && isOpen()) {
        auto* control = static_cast<ZKControl*>(this);
        control->visibilityRedraw(control->getDirtyRect());
    }
    afterVisibilityChange();
}

void ZKObject::setInvisible(ZKExecutionContext& context, uint32_t part, bool on)
{
    setVisible(context, part, !on);
}

void ZKObject::getEnabled(ZKExecutionContext&, uint32_t, bool& on)
{
    on = !isDisabled();
}

void ZKObject::setEnabled(ZKExecutionContext& context, uint32_t part, bool on)
{
    setDisabled(context, part, !on);
}

void ZKObject::getDisabled(ZKExecutionContext&, uint32_t, bool& on)
{
    on = isDisabled();
}

void ZKObject::setDisabled(ZKExecutionContext& context, uint32_t part, bool on)
{
    setFlagProperty<ZKObjectFlag::Disabled>(context, on);
    if (ZKCard* card = on && hasState(ZKObjectState::Focused) ? getCard(part) : nullptr)
        card->loseKeyboardFocus();
}

void ZKObject::getSelected(ZKExecutionContext&, bool& on)
{
    on = isSelected();
}

void ZKObject::setSelected(ZKExecutionContext&, bool on)
{
    if (on && !isSelected())
        gZKSelection.add(this);
    else if (!on)
        gZKSelection.remove(this);
}

void ZKObject::setTraversalOn(ZKExecutionContext& context, bool on)
{
    setFlagProperty<ZKObjectFlag::TraversalOn>(context, on);
    if (!on && isControl())
        setState(ZKObjectState::Focused, false);
}

void ZKObject::getInk(ZKExecutionContext&, ZKInk& ink)
{
    ink = m_ink;
}

void ZKObject::setInk(ZKExecutionContext&, ZKInk ink)
{
    if (std::exchange(m_ink, ink) != ink)
        redrawIfControl();
}

void ZKObject::getCantSelect(ZKExecutionContext&, bool& on)
{
    on = !isSelectable(true);
}

void ZKObject::getEffectiveCantSelect(ZKExecutionContext&, bool& on)
{
    on = !isSelectable(false);
}

void ZKObject::setCantSelect(ZKExecutionContext&, bool on)
{
    setExtraFlag(ZKObjectExtraFlag::CantSelect, on);
    redrawIfControl();
}

void ZKObject::getBlendLevel(ZKExecutionContext&, uint16_t& level)
{
    level = kZKFullOpacity - m_opacity;
}

void ZKObject::setBlendLevel(ZKExecutionContext&, uint16_t level)
{
    auto opacity = static_cast<uint8_t>(kZKFullOpacity - std::min<uint16_t>(level, kZKFullOpacity));
    if (std::exchange(m_opacity, opacity) == opacity || !isControl() || !isOpen())
        return;

    // A sprite's tiles do not depend on its opacity.
    auto* control = static_cast<ZKControl*>(this);
    if (control->layerState().sprite)
        dirtyWindowRect(control->getDirtyRect());
    else
        control->invalidateAll();
}
