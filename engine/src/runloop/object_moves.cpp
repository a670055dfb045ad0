// The objects that the move command is carrying along their paths at constant speed.
#include "runloop/object_moves.h"

#include "foundation/list.h"
#include "foundation/string.h"
#include "object/control.h"
#include "object/message_state.h"
#include "runloop/display_connection.h"
#include "support/names.h"
#include "system/services.h"

#include <algorithm>
#include <cmath>

namespace {

double distance(ZKPoint from, ZKPoint to)
{
    return std::hypot(to.x - from.x, to.y - from.y);
}

// While messages are locked the arrival message is handed to delayMessage, so a lock puts it off
// instead of losing it.
void announceArrival(const ZKObjectMove& move)
{
    ZKObject* object = move.object();
    if (!object || !move.sendsMessage())
        return;
    if (gZKMessages.lockMessages)
        gZKDisplay->delayMessage(object, kZKNameMoveStopped);
    else
        object->sendMessage(kZKNameMoveStopped);
}

} // namespace

ZKObjectMove::ZKObjectMove(ZKObject* object, std::vector<ZKPoint> path, double start, double& duration,
                           bool withoutMessages)
    : m_object(object), m_path(std::move(path)), m_segmentStart(start), m_withoutMessages(withoutMessages)
{
    double length = 0;
    // Starts at the second point, so a path of one point has length 0 and has arrived from the
    // outset.
    for (size_t i = 1; i < m_path.size(); ++i)
        length += distance(m_path[i - 1], m_path[i]);
    // A path that goes nowhere keeps the time it was given: it stands still for it.
    if (duration != 0) {
        // A path of 300 pixels with a duration of 2 runs at 150 pixels a second.
        m_speed = length / duration;
    } else {
        // The lower bound of 1 keeps a moveSpeed of 0 from dividing by zero. At 200 pixels a
        // second a path of 300 pixels writes 1.5 back to the caller.
        m_speed = std::max<double>(gZKRunLoop.moveSpeed, 1);
        duration = length / m_speed;
    }
}

bool ZKObjectMove::step(double now)
{
    // An object that somebody has put at the end of its segment goes on from there.
    if (!hasArrived() && object()->rect() == rectCenteredOn(m_path[m_segment + 1]))
        m_segmentStart = std::min(m_segmentStart, now - segmentDuration());
    // One late step can pass several segments, and the time left over counts towards the next one.
    // With segments of 1 second, a start of 0 and now at 2.5, the third segment begins at 2.0 and
    // is half done.
    while (!hasArrived() && m_segmentStart <= now - segmentDuration()) {
        m_segmentStart = std::min(m_segmentStart + segmentDuration(), now);
        ++m_segment;
    }
    if (hasArrived())
        return placeAtEnd();

    ZKPoint from = m_path[m_segment];
    ZKPoint to = m_path[m_segment + 1];
    // A segment without duration gets past the loop above only if it starts later than now, and
    // then the division is not reached.
    double progress = now > m_segmentStart ? (now - m_segmentStart) / segmentDuration() : 0;
    return place(ZKPointMake(from.x + static_cast<int32_t>((to.x - from.x) * progress),
                             from.y + static_cast<int32_t>((to.y - from.y) * progress)));
}

double ZKObjectMove::segmentDuration() const
{
    // Without speed every segment has no length, and takes no time.
    return m_speed == 0 ? 0 : distance(m_path[m_segment], m_path[m_segment + 1]) / m_speed;
}

// Reads the object without a null check, so callers check it first. The halves are whole numbers:
// a width of 5 centred on 10 starts at 8.
ZKRectangle ZKObjectMove::rectCenteredOn(ZKPoint centre) const
{
    const ZKRectangle& rect = object()->rect();
    return ZKRectangleMake(centre.x - rect.width / 2, centre.y - rect.height / 2, rect.width, rect.height);
}

bool ZKObjectMove::place(ZKPoint centre) const
{
    ZKObject* moving = object();
    if (!moving || rectCenteredOn(centre) == moving->rect())
        return false;
    if (moving->isControl())
        static_cast<ZKControl*>(moving)->setRectWithRedraw(rectCenteredOn(centre));
    else
        moving->applyRect(rectCenteredOn(centre));
    return true;
}

// The shared pointer keeps the move alive for the caller even after it has been erased from the
// list.
std::shared_ptr<ZKObjectMove> ZKObjectMoves::find(const ZKObject* object) const
{
    auto found =
        std::find_if(running.begin(), running.end(), [=](const auto& move) { return move->object() == object; });
    return found == running.end() ? nullptr : *found;
}

void ZKDisplayConnection::addMove(ZKObject* object, std::vector<ZKPoint> points, double& duration, bool withoutMessages)
{
    // Ending an earlier move first keeps at most one move for each object, which find relies on.
    stopMove(object);
    if (points.empty()) {
        duration = 0;
        return;
    }
    // A move added during a suspension counts from the start of that suspension, because resuming
    // delays it by the whole suspension. Suspended at 10, added at 13 and resumed at 15, it starts
    // at 10 + 5 = 15.
    double start = m_moves->suspended ? m_moves->suspensionStart : ZKServicesGetCurrentTime();
    auto move = std::make_shared<ZKObjectMove>(object, std::move(points), start, duration, withoutMessages);
    m_moves->running.push_back(move);
    move->placeAtStart();
}

void ZKDisplayConnection::stopMove(ZKObject* object)
{
    std::erase(m_moves->running, m_moves->find(object));
}

// The move leaves the list before the object is placed, so scripts run by the placement no longer
// find it. No arrival message is sent.
void ZKDisplayConnection::finishMove(ZKObject* object)
{
    std::shared_ptr<ZKObjectMove> move = m_moves->find(object);
    std::erase(m_moves->running, move);
    if (move)
        move->placeAtEnd();
}

void ZKDisplayConnection::stepMoves(double now, double& wakeUp)
{
    if (m_moves->suspended || m_moves->running.empty())
        return;
    wakeUp = std::min(wakeUp, now + gZKRunLoop.syncRate / 1000.0);

    bool anyMoved = false;
    // Walks a copy, because scripts run by a step may add or erase moves in the list itself.
    for (const std::shared_ptr<ZKObjectMove>& move : std::vector(m_moves->running)) {
        // An earlier step in this round may have stopped this move.
        if (std::find(m_moves->running.begin(), m_moves->running.end(), move) == m_moves->running.end())
            continue;
        if (move->object())
            anyMoved |= move->step(now);
        // Only the caller that really erases the move announces it, so a move that was stopped
        // during its own step stays silent.
        if ((!move->object() || move->hasArrived()) && std::erase(m_moves->running, move) != 0)
            announceArrival(*move);
    }
    if (anyMoved)
        ZKProcessDeferredWork(kZKDeferredRedraw);
}

// Returns the state that held before the call, so that a caller can put it back.
bool ZKDisplayConnection::setMovesSuspended(bool suspended)
{
    if (suspended == m_moves->suspended)
        return suspended;
    double now = ZKServicesGetCurrentTime();
    if (suspended) {
        m_moves->suspensionStart = now;
    } else {
        for (const std::shared_ptr<ZKObjectMove>& move : m_moves->running)
            move->delay(now - m_moves->suspensionStart);
    }
    return std::exchange(m_moves->suspended, suspended);
}

bool ZKDisplayConnection::getMovesSuspended() const
{
    return m_moves->suspended;
}

bool ZKDisplayConnection::listMovingObjects(ZKStringRef& list)
{
    ZKRef<ZKListRef> lines;
    if (!ZKListCreateMutableWithCharDelimiter('\n', lines.out()))
        return false;
    for (const std::shared_ptr<ZKObjectMove>& move : m_moves->running) {
        if (move->object() && !ZKListAppend(lines, move->object()->formatName(ZKNameForm::LongId)))
            return false;
    }
    return ZKListCopyAsString(lines, list);
}
