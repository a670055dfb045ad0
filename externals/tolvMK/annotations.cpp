// The map's annotations by id, and the pictures that image annotations carry.
#include "externals/tolvMK/annotations.h"

// Two maps change together here: one by id owns the annotations, the other, by a rising order
// number, only points to them and gives the drawing order. Adding and removing touch both, so the
// pointers from inOrder and find hold until that id is removed or added again.
MapPixbuf MapPixbufShare(const MapPixbuf& image)
{
    return MapPixbuf(image ? GDK_PIXBUF(g_object_ref(image.get())) : nullptr);
}

void AnnotationList::add(std::unique_ptr<Annotation> annotation)
{
    const int32_t id = annotation->annotationID;
    // An id already present goes first, its old annotation destroyed; otherwise its old order
    // entry would dangle.
    remove(id);
    const uint64_t order = m_nextOrder++;
    m_byOrder[order] = annotation.get();
    m_byID[id] = Entry{std::move(annotation), order};
}

std::unique_ptr<Annotation> AnnotationList::remove(int32_t annotationID)
{
    const auto found = m_byID.find(annotationID);
    if (found == m_byID.end())
        return nullptr;
    std::unique_ptr<Annotation> annotation = std::move(found->second.annotation);
    m_byOrder.erase(found->second.order);
    m_byID.erase(found);
    return annotation;
}

Annotation* AnnotationList::find(int32_t annotationID) const
{
    const auto found = m_byID.find(annotationID);
    return found == m_byID.end() ? nullptr : found->second.annotation.get();
}

std::vector<Annotation*> AnnotationList::inOrder() const
{
    std::vector<Annotation*> ordered;
    ordered.reserve(m_byOrder.size());
    for (const auto& [order, annotation] : m_byOrder)
        ordered.push_back(annotation);
    return ordered;
}
