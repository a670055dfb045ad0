// Walks over object trees.
#include "object/object_visitor.h"

#include "controls/button/button.h"
#include "controls/field/field.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"

// Gives the hooks their fallbacks, so that a field, button or group reaches onControl and then
// onObject unless a visitor overrides a step, and runs the walk that calls them.
bool ZKObjectVisitor::onControl(ZKControl& control)
{
    return onObject(control);
}

bool ZKObjectVisitor::onStack(ZKStack& stack)
{
    return onObject(stack);
}

bool ZKObjectVisitor::onCard(ZKCard& card)
{
    return onObject(card);
}

bool ZKObjectVisitor::onGroup(ZKGroup& group)
{
    return onControl(group);
}

bool ZKObjectVisitor::onField(ZKField& field)
{
    return onControl(field);
}

bool ZKObjectVisitor::onButton(ZKButton& button)
{
    return onControl(button);
}

bool ZKObject::visit(ZKVisitOptions options, uint32_t part, ZKObjectVisitor& visitor)
{
    if (!options.postOrder && !visitSelf(visitor))
        return false;
    // A false from entersChildren only skips the children and the walk goes on, while a false from
    // visitChildren ends it.
    if (options.recurse && visitor.entersChildren(*this) && !visitChildren(options, part, visitor))
        return false;
    return !options.postOrder || visitSelf(visitor);
}

bool ZKObject::containsWidget()
{
    struct WidgetFinder final : ZKObjectVisitor {
        bool onWidget(ZKControl&) override
        {
            found = true;
            // One widget settles the answer, so the walk stops here.
            return false;
        }

        bool found = false;
    } finder;
    visit({.postOrder = true}, 0, finder);
    return finder.found;
}
