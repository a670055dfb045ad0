// A platform view that an object shows in place of drawing itself: finding the views of its siblings, by which a view
// keeps the order of the controls' layers.
#include "object/native_layer.h"

#include "object/control.h"
#include "stack/card.h"
#include "stack/group.h"

#include <algorithm>
#include <vector>

namespace {

// The children of the control's owner, lowest layer first; empty when the owner is neither a card nor a group.
std::vector<ZKControl*> siblingsOf(const ZKObject& control)
{
    std::vector<ZKControl*> siblings;
    ZKObject* owner = control.owner();
    if (ZKGroup* group = ZKAsGroup(owner)) {
        for (ZKControl* child : group->children())
            siblings.push_back(child);
    } else if (owner && owner->is(ZKObjectType::Card)) {
        for (ZKControl* child : static_cast<ZKCard*>(owner)->controls())
            siblings.push_back(child);
    }
    return siblings;
}

template <typename Iterator>
ZKNativeLayer* firstLayerFrom(Iterator from, Iterator to)
{
    for (Iterator each = from; each != to; ++each) {
        if (*each && (*each)->getNativeLayer())
            return (*each)->getNativeLayer();
    }
    return nullptr;
}

} // namespace

ZKNativeLayer* ZKNativeLayer::findLayerAbove(const ZKObject& control)
{
    std::vector<ZKControl*> siblings = siblingsOf(control);
    auto at = std::ranges::find(siblings, &control);
    return at == siblings.end() ? nullptr : firstLayerFrom(at + 1, siblings.end());
}

ZKNativeLayer* ZKNativeLayer::findLayerBelow(const ZKObject& control)
{
    std::vector<ZKControl*> siblings = siblingsOf(control);
    auto at = std::ranges::find(siblings, &control);
    return at == siblings.end() ? nullptr : firstLayerFrom(std::make_reverse_iterator(at), siblings.rend());
}
