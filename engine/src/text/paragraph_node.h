// The place of a paragraph in its list. The list is a treap whose nodes sum up their subtrees, so that finding a
// paragraph by number, index or height takes logarithmic time; the nodes are also chained in text order.
//
// The list itself is the head node: the parent of the root, and the link between the two ends of the chain.
#pragma once

#include "text/text_model_types.h"

class ZKParagraphNode {
private:
    friend class ZKParagraph;
    friend class ZKParagraphList;

    struct Extent {
        uint32_t count = 0;
        // Each paragraph counts with its break.
        int64_t length = 0;
        int64_t height = 0;
        ZKTextMetrics metrics;
        // The height and the metrics are out of date.
        bool isUnmeasured = false;

        void add(const Extent& other);
    };

    ZKParagraphNode() = default;
    ZKParagraphNode(const ZKParagraphNode&) = delete;

    bool isLinked() const { return m_parent != nullptr; }
    bool isHead() const { return m_own.count == 0; }
    ZKParagraphNode& head();
    // The sum over the nodes before this one.
    Extent extentBefore() const;

    void linkAfter(ZKParagraphNode& previous);
    void unlink();
    void markUnmeasured();
    void sumChildren();
    void sumUpToRoot();
    void rotateAboveParent();
    void replaceChild(ZKParagraphNode* child, ZKParagraphNode* replacement);

    ZKParagraphNode* m_parent = nullptr;
    ZKParagraphNode* m_left = nullptr;
    ZKParagraphNode* m_right = nullptr;
    ZKParagraphNode* m_previous = this;
    ZKParagraphNode* m_next = this;
    uint32_t m_priority = 0;
    Extent m_own;
    Extent m_subtree;
};
