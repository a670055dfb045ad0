// The base of records kept in circular doubly linked lists. A list is a pointer to its head, null when empty, and a
// lone node is a ring of one. No operation frees a node.
#pragma once

class ZKListNode {
public:
    ZKListNode() = default;

    // A copy belongs to no list.
    ZKListNode(const ZKListNode&) {}
    ZKListNode& operator=(const ZKListNode&) { return *this; }

    // Leaves the ring. A head pointer that names this node is not told.
    virtual ~ZKListNode() { joinNeighbours(); }

    ZKListNode* next() const { return m_next; }
    ZKListNode* previous() const { return m_previous; }

    // Makes the node a ring of one and answers it. The head moves on when it was this node.
    template <typename Node>
    Node* remove(Node*& head)
    {
        if (head == this)
            head = m_next == this ? nullptr : static_cast<Node*>(m_next);
        joinNeighbours();
        m_next = m_previous = this;
        return static_cast<Node*>(this);
    }

    // Links the node's whole ring in at the end of the list. Answers the head, or null when the list was empty.
    template <typename Node>
    Node* appendTo(Node*& head)
    {
        Node* oldHead = head;
        if (head)
            static_cast<ZKListNode*>(head)->concatenate(this);
        else
            head = static_cast<Node*>(this);
        return oldHead;
    }

    // Links the node's whole ring in at the front of the list. Answers the old head.
    template <typename Node>
    Node* insertAtFront(Node*& head)
    {
        Node* oldHead = appendTo(head);
        head = static_cast<Node*>(this);
        return oldHead;
    }

    template <typename Node>
    void moveToFront(Node*& head)
    {
        if (head == this)
            return;
        remove(head);
        insertAtFront(head);
    }

    // Links the other node's whole ring in after this node. Answers the node that followed before.
    ZKListNode* spliceAfter(ZKListNode* other)
    {
        ZKListNode* following = m_next;
        following->concatenate(other);
        return following;
    }

    // Joins two rings, this one first. Given a node of the same ring, cuts the ring in two before both nodes.
    void concatenate(ZKListNode* other)
    {
        ZKListNode* last = m_previous;
        ZKListNode* otherLast = other->m_previous;
        last->m_next = other;
        other->m_previous = last;
        otherLast->m_next = this;
        m_previous = otherLast;
    }

private:
    void joinNeighbours()
    {
        m_previous->m_next = m_next;
        m_next->m_previous = m_previous;
    }

    ZKListNode* m_next = this;
    ZKListNode* m_previous = this;
};

// Walks a list once round: `for (ZKCard* card : ZKRing(m_cards))`. The list must not change meanwhile.
template <typename Node>
class ZKRing {
public:
    struct Iterator {
        Node* node;
        Node* head;

        Node* operator*() const { return node; }
        bool operator!=(const Iterator& other) const { return node != other.node; }
        void operator++()
        {
            node = static_cast<Node*>(node->ZKListNode::next());
            if (node == head)
                node = nullptr;
        }
    };

    explicit ZKRing(Node* head) : m_head(head) {}

    Iterator begin() const { return {m_head, m_head}; }
    Iterator end() const { return {nullptr, m_head}; }

private:
    Node* m_head;
};

// Deletes every node of a list.
template <typename Node>
void ZKRingDelete(Node*& head)
{
    while (head)
        delete head->ZKListNode::remove(head);
}
