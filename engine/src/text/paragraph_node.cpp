// The treap under a paragraph list. Each node sums its subtree, so that positions by number, index or height are found
// by one walk from the root; priorities are random, so that the tree stays balanced whatever the order of the edits.
#include "text/paragraph_node.h"

#include <algorithm>

namespace {

uint32_t nextPriority()
{
    // A xorshift generator is enough: the priorities need only be spread out, not unpredictable.
    static uint32_t state = 0x9E3779B9u;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

} // namespace

void ZKParagraphNode::Extent::add(const Extent& other)
{
    count += other.count;
    length += other.length;
    height += other.height;
    metrics.width = std::max(metrics.width, other.metrics.width);
    metrics.ascent = std::max(metrics.ascent, other.metrics.ascent);
    metrics.descent = std::max(metrics.descent, other.metrics.descent);
    isUnmeasured = isUnmeasured || other.isUnmeasured;
}

ZKParagraphNode& ZKParagraphNode::head()
{
    ZKParagraphNode* node = this;
    while (!node->isHead())
        node = node->m_parent;
    return *node;
}

ZKParagraphNode::Extent ZKParagraphNode::extentBefore() const
{
    Extent before;
    if (m_left)
        before.add(m_left->m_subtree);
    for (const ZKParagraphNode* node = this; !node->m_parent->isHead(); node = node->m_parent) {
        const ZKParagraphNode* parent = node->m_parent;
        if (parent->m_right != node)
            continue;
        if (parent->m_left)
            before.add(parent->m_left->m_subtree);
        before.add(parent->m_own);
    }
    return before;
}

void ZKParagraphNode::linkAfter(ZKParagraphNode& previous)
{
    ZKParagraphNode& list = previous.isHead() ? previous : previous.head();
    const auto leftmost = [](ZKParagraphNode* node) {
        while (node->m_left)
            node = node->m_left;
        return node;
    };
    m_previous = &previous;
    m_next = previous.m_next;
    m_next->m_previous = this;
    previous.m_next = this;
    m_priority = nextPriority();
    m_left = nullptr;
    m_right = nullptr;

    // In text order the node follows `previous`: it becomes the right child of `previous`, or else the left child of
    // the leftmost node of that right subtree.
    if (list.m_left == nullptr) {
        list.m_left = this;
        m_parent = &list;
    } else if (previous.isHead()) {
        m_parent = leftmost(list.m_left);
        m_parent->m_left = this;
    } else if (previous.m_right == nullptr) {
        m_parent = &previous;
        previous.m_right = this;
    } else {
        m_parent = leftmost(previous.m_right);
        m_parent->m_left = this;
    }
    sumUpToRoot();
    while (!m_parent->isHead() && m_parent->m_priority < m_priority)
        rotateAboveParent();
}

void ZKParagraphNode::unlink()
{
    // Rotates the node down until it has at most one child, which then takes its place.
    while (m_left && m_right) {
        ZKParagraphNode* child = m_left->m_priority > m_right->m_priority ? m_left : m_right;
        child->rotateAboveParent();
    }
    ZKParagraphNode* parent = m_parent;
    ZKParagraphNode* child = m_left ? m_left : m_right;
    parent->replaceChild(this, child);
    if (child)
        child->m_parent = parent;
    if (!parent->isHead())
        parent->sumUpToRoot();

    m_previous->m_next = m_next;
    m_next->m_previous = m_previous;
    m_previous = this;
    m_next = this;
    m_parent = nullptr;
    m_left = nullptr;
    m_right = nullptr;
    m_subtree = m_own;
}

void ZKParagraphNode::markUnmeasured()
{
    m_own.isUnmeasured = true;
    if (isLinked())
        sumUpToRoot();
    else
        m_subtree = m_own;
}

void ZKParagraphNode::sumChildren()
{
    m_subtree = m_own;
    if (m_left)
        m_subtree.add(m_left->m_subtree);
    if (m_right)
        m_subtree.add(m_right->m_subtree);
}

void ZKParagraphNode::sumUpToRoot()
{
    for (ZKParagraphNode* node = this; node && !node->isHead(); node = node->m_parent)
        node->sumChildren();
}

void ZKParagraphNode::rotateAboveParent()
{
    ZKParagraphNode* parent = m_parent;
    ZKParagraphNode* grandparent = parent->m_parent;
    if (parent->m_left == this) {
        parent->m_left = m_right;
        if (m_right)
            m_right->m_parent = parent;
        m_right = parent;
    } else {
        parent->m_right = m_left;
        if (m_left)
            m_left->m_parent = parent;
        m_left = parent;
    }
    parent->m_parent = this;
    grandparent->replaceChild(parent, this);
    m_parent = grandparent;
    parent->sumChildren();
    sumChildren();
}

void ZKParagraphNode::replaceChild(ZKParagraphNode* child, ZKParagraphNode* replacement)
{
    if (m_left == child)
        m_left = replacement;
    else
        m_right = replacement;
}
