// A weak reference to an object. Scripts can delete anything, so code that keeps an object across a message or a wait
// holds one of these and asks it again afterwards.
#pragma once

#include <cstdint>
#include <utility>

class ZKObject;

class ZKObjectHandle {
public:
    ZKObjectHandle() = default;
    // Null, or an object that is waiting to be destroyed, gives an invalid handle.
    ZKObjectHandle(ZKObject* object);

    // Whether a handle taken now would be valid: a walk that takes none skips the objects that it would not reach.
    static bool wouldHold(const ZKObject* object);

    ZKObjectHandle(const ZKObjectHandle& other) : m_cell(other.m_cell) { retain(); }

    ZKObjectHandle(ZKObjectHandle&& other) noexcept : m_cell(std::exchange(other.m_cell, nullptr)) {}

    ZKObjectHandle& operator=(ZKObjectHandle other) noexcept
    {
        std::swap(m_cell, other.m_cell);
        return *this;
    }

    ~ZKObjectHandle() { release(); }

    // Null once the object has been deleted.
    ZKObject* get() const { return m_cell ? m_cell->object : nullptr; }

    template <typename Class>
    Class* getAs() const
    {
        return static_cast<Class*>(get());
    }

    bool isValid() const { return get() != nullptr; }
    explicit operator bool() const { return isValid(); }
    ZKObject* operator->() const { return get(); }
    void reset() { *this = ZKObjectHandle(); }

private:
    friend class ZKObject;

    // Shared by the object and all its handles.
    struct Cell {
        uint32_t references;
        ZKObject* object;
    };

    void retain()
    {
        if (m_cell)
            ++m_cell->references;
    }

    void release()
    {
        if (m_cell && --m_cell->references == 0)
            destroyCell();
    }

    void destroyCell();

    Cell* m_cell = nullptr;
};
