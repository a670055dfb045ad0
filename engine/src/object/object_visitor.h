// Walks over object trees. A visitor overrides the hooks it needs; the others fall back to a more general one.
#pragma once

#include <cstdint>

class ZKBlock;
class ZKButton;
class ZKCard;
class ZKControl;
class ZKField;
class ZKGroup;
class ZKObject;
class ZKParagraph;
class ZKStack;

struct ZKVisitOptions {
    bool recurse = true;
    bool postOrder = false; // An object is offered after its children.
};

// A hook that answers false stops the walk.
class ZKObjectVisitor {
public:
    virtual ~ZKObjectVisitor() = default;

    virtual bool onObject(ZKObject&) { return true; }
    virtual bool onControl(ZKControl& control);
    virtual bool onStack(ZKStack& stack);
    virtual bool onCard(ZKCard& card);
    virtual bool onGroup(ZKGroup& group);
    virtual bool onField(ZKField& field);
    virtual bool onButton(ZKButton& button);
    virtual bool onParagraph(ZKParagraph&) { return true; }
    virtual bool onBlock(ZKBlock&) { return true; }
    virtual bool onStyledText(ZKObject& styledText) { return onObject(styledText); }
    virtual bool onWidget(ZKControl& widget) { return onControl(widget); }

    // Whether the walk goes on into the children of an object that it has just offered. A visitor that needs each
    // object once answers false for one that it has been through before, since a group is reached from every card
    // that shows it.
    virtual bool entersChildren(ZKObject&) { return true; }

    // Whether a hook can run a script, which can delete what the walk has yet to reach. A walk for a visitor that runs
    // none goes over the objects themselves and takes no handles.
    virtual bool mayRunScripts() const { return true; }
};
