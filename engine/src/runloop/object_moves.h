// The objects that the move command is carrying along their paths at constant speed.
#pragma once

#include "object/object_handle.h"
#include "support/geometry.h"

#include <memory>
#include <vector>

class ZKObjectMove {
public:
    // The path is not empty. A duration of 0 means the moveSpeed, and is replaced by the time that the move will take.
    ZKObjectMove(ZKObject* object, std::vector<ZKPoint> path, double start, double& duration, bool withoutMessages);

    // Null once the object has been deleted.
    ZKObject* object() const { return m_object.get(); }
    bool sendsMessage() const { return !m_withoutMessages; }
    bool hasArrived() const { return m_segment + 1 >= m_path.size(); }
    void delay(double seconds) { m_segmentStart += seconds; }

    // These answer whether the object changed its place.
    bool step(double now);
    bool placeAtStart() const { return place(m_path.front()); }
    bool placeAtEnd() const { return place(m_path.back()); }

private:
    double segmentDuration() const;
    ZKRectangle rectCenteredOn(ZKPoint centre) const;
    bool place(ZKPoint centre) const;

    ZKObjectHandle m_object;
    std::vector<ZKPoint> m_path;

    // The index of the point at which the current segment begins.
    size_t m_segment = 0;
    double m_segmentStart;

    // Pixels a second.
    double m_speed;
    bool m_withoutMessages;
};

class ZKObjectMoves {
public:
    // Oldest first. Shared, because placing an object can run scripts that start and stop moves.
    std::vector<std::shared_ptr<ZKObjectMove>> running;
    bool suspended = false;
    double suspensionStart = 0;

    std::shared_ptr<ZKObjectMove> find(const ZKObject* object) const;
};
