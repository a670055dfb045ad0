// ZKObjectList, the ordered list in which stacks and groups own their objects.
#pragma once

#include "object/object_handle.h"
#include "object/object_visitor.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

// Destroys the objects that it still holds when it is cleared or destroyed. An object that is removed belongs to the
// caller, who usually hands it to another list, the undo list or a deletion pool.
//
// A range-for over the list must not run scripts, which can change it: walk ZKHandlesOf(list) instead.
template <typename T>
class ZKObjectList {
public:
    ZKObjectList() = default;
    explicit ZKObjectList(std::vector<T*> objects) : m_objects(std::move(objects)) {}
    ZKObjectList(ZKObjectList&& other) noexcept : m_objects(other.release()) {}
    ZKObjectList& operator=(ZKObjectList&& other) noexcept
    {
        clear();
        m_objects = other.release();
        return *this;
    }
    ~ZKObjectList() { clear(); }

    auto begin() const { return m_objects.begin(); }
    auto end() const { return m_objects.end(); }
    bool empty() const { return m_objects.empty(); }
    size_t size() const { return m_objects.size(); }
    T* operator[](size_t index) const { return m_objects[index]; }
    const std::vector<T*>& items() const { return m_objects; }

    // These answer null when there is no such object.
    T* at(size_t index) const { return index < size() ? m_objects[index] : nullptr; }
    T* first() const { return at(0); }
    T* last() const { return empty() ? nullptr : m_objects.back(); }

    // Searches from the end, where the objects that were made last are.
    std::optional<size_t> indexOf(const T* object) const
    {
        auto found = std::find(m_objects.rbegin(), m_objects.rend(), object);
        if (found == m_objects.rend())
            return std::nullopt;
        return static_cast<size_t>(m_objects.rend() - found) - 1;
    }

    bool contains(const T* object) const { return indexOf(object).has_value(); }

    void append(T* object) { m_objects.push_back(object); }
    void insert(size_t index, T* object) { m_objects.insert(m_objects.begin() + std::min(index, size()), object); }
    void removeAt(size_t index) { m_objects.erase(m_objects.begin() + index); }

    bool remove(const T* object)
    {
        std::optional<size_t> index = indexOf(object);
        if (index)
            removeAt(*index);
        return index.has_value();
    }

    // Empties the list and hands its objects to the caller.
    [[nodiscard]] std::vector<T*> release() { return std::exchange(m_objects, {}); }

    // The list is empty before the first destructor runs, so that no destructor can reach a destroyed neighbour.
    void clear()
    {
        for (T* object : release())
            delete object;
    }

private:
    std::vector<T*> m_objects;
};

// Handles of the objects in any list, for a walk during which scripts may run.
template <typename List>
std::vector<ZKObjectHandle> ZKHandlesOf(const List& objects)
{
    std::vector<ZKObjectHandle> handles;
    handles.reserve(objects.size());
    for (ZKObject* object : objects)
        handles.emplace_back(object);
    return handles;
}

// Offers each object of a list to a step of a walk until one answers false, and answers whether all went on. The
// objects are held by handles while the visitor may run scripts.
template <typename List, typename Step>
bool ZKVisitEach(const List& objects, const ZKObjectVisitor& visitor, Step step)
{
    if (!visitor.mayRunScripts()) {
        return std::all_of(objects.begin(), objects.end(),
                           [&](ZKObject* object) { return !ZKObjectHandle::wouldHold(object) || step(*object); });
    }
    for (const ZKObjectHandle& handle : ZKHandlesOf(objects)) {
        if (handle && !step(*handle.get()))
            return false;
    }
    return true;
}
