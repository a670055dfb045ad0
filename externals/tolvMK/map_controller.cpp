// The map's state and its events: where it looks, its frame, the user's location, overlays and the messages.
#include "externals/tolvMK/map_controller.h"

#include "externals/tolvMK/map_view.h"
#include "externals/tolvMK/user_location.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>

#include <glib.h>

namespace {

// A new map shows the world at zoom 2, around the meeting of the equator and the prime meridian.
constexpr int kFirstZoom = 2;
constexpr double kLargestFrame = 100000;
// How long an animated change of the view takes to show.
constexpr double kPanSeconds = 0.3;
constexpr double kMicrosecondsPerSecond = 1e6;

double scaleOfZoom(int zoom)
{
    return std::ldexp(1.0, kMapDeepestZoom - zoom);
}

// Points are never fewer than one a side, so that a map without a frame still has a scale.
double atLeastOne(double points)
{
    return std::max(points, 1.0);
}

} // namespace

const char* MapTrackingModeWord(int32_t mode)
{
    switch (mode) {
    case kTrackingNone:
        return "none";
    case kTrackingFollow:
        return "follow";
    case kTrackingFollowWithHeading:
        return "follow with heading";
    default:
        return "unknown";
    }
}

MapViewController::MapViewController()
    : m_center(MapPointForCoordinate({0, 0})), m_scale(scaleOfZoom(kFirstZoom)), m_shownCenter(m_center),
      m_shownScale(m_scale)
{
    VXContextMe(&m_target);
    m_view = MapView::create(*this);
}

MapViewController::~MapViewController()
{
    m_locator.reset();
    m_view.reset();
    m_views.clear();
    if (m_target)
        VXObjectRelease(m_target);
}

void MapViewController::post(const char* message, const char* format, ...)
{
    if (!m_target)
        return;
    va_list arguments;
    va_start(arguments, format);
    VXObjectPostV(m_target, message, format, arguments);
    va_end(arguments);
}

void MapViewController::showMap(bool show)
{
    if (show && !m_view)
        m_view = MapView::create(*this);
    if (m_view && show != m_mapVisible)
        m_view->setShown(show);
    m_mapVisible = show;
}

// A frame is kept within what a window of the toolkit's can be.
void MapViewController::setFrame(const MapFrame& frame)
{
    const auto held = [](double points) { return std::clamp(points, -kLargestFrame, kLargestFrame); };
    m_frame = {held(frame.x), held(frame.y), held(frame.width), held(frame.height)};
    clampView();
    m_pan.reset();
    m_shownCenter = m_center;
    m_shownScale = m_scale;
    if (m_view)
        m_view->setFrame(m_frame);
    regionDidChange(Animated::No);
}

void MapViewController::setCenterCoordinate(Coordinate centre, Animated animated)
{
    m_center = MapPointForCoordinate(centre);
    clampView();
    showView(animated);
}

void MapViewController::setRegion(Coordinate centre, double northSouth, double eastWest, Animated animated)
{
    if (!std::isfinite(northSouth) || !std::isfinite(eastWest))
        return;
    const double perMeter = MapPointsPerMeterAtLatitude(centre.latitude);
    const double across = std::fabs(eastWest) * perMeter / atLeastOne(m_frame.width);
    const double down = std::fabs(northSouth) * perMeter / atLeastOne(m_frame.height);
    m_center = MapPointForCoordinate(centre);
    m_scale = std::max(across, down);
    clampView();
    showView(animated);
}

// An animated change shows on the screen over a moment, and has finished once it has come; the view's place and
// scale are the new ones from the start.
void MapViewController::showView(Animated animated)
{
    if (animated == Animated::No || !m_view || !m_view->onScreen()) {
        m_pan.reset();
        m_shownCenter = m_center;
        m_shownScale = m_scale;
        regionDidChange(animated);
        return;
    }
    m_pan = Pan{m_shownCenter, m_shownScale, double(g_get_monotonic_time()) / kMicrosecondsPerSecond};
    m_view->animationsStarted();
}

bool MapViewController::advancePan(double now)
{
    if (!m_pan)
        return false;
    const double progress = (now - m_pan->start) / kPanSeconds;
    if (progress >= 1 || progress < 0) {
        m_pan.reset();
        m_shownCenter = m_center;
        m_shownScale = m_scale;
        regionDidChange(Animated::Yes);
        return false;
    }
    const double share = progress * progress * (3 - 2 * progress);
    // East or west, whichever way round the world is shorter.
    const double turns = std::round((m_center.x - m_pan->from.x) / kMapWorldSize);
    const double toX = m_center.x - turns * kMapWorldSize;
    m_shownCenter = {m_pan->from.x + (toX - m_pan->from.x) * share,
                     m_pan->from.y + (m_center.y - m_pan->from.y) * share};
    m_shownScale = m_pan->fromScale * std::pow(m_scale / m_pan->fromScale, share);
    return true;
}

// The map zooms no deeper than the tiles go and no further out than the whole world, and never looks past the top
// or the bottom of the world when it is taller than the world; it goes round and round east and west.
void MapViewController::clampView()
{
    // A region of no extent is seen as closely as the map goes.
    if (!std::isfinite(m_scale))
        m_scale = scaleOfZoom(kFirstZoom);
    m_scale = std::clamp(m_scale, scaleOfZoom(kMapDeepestTileZoom), scaleOfZoom(0));
    const double halfHeight = m_frame.height * m_scale / 2;
    if (2 * halfHeight >= kMapWorldSize)
        m_center.y = kMapWorldSize / 2;
    else
        m_center.y = std::clamp(m_center.y, halfHeight, kMapWorldSize - halfHeight);
    m_center.x -= std::floor(m_center.x / kMapWorldSize) * kMapWorldSize;
}

MapRect MapViewController::visibleMapRect() const
{
    const double width = std::max(m_frame.width, 0.0) * m_scale;
    const double height = std::max(m_frame.height, 0.0) * m_scale;
    return {m_center.x - width / 2, m_center.y - height / 2, width, height};
}

bool MapViewController::visibleMapRectContains(Coordinate coordinate) const
{
    const MapRect visible = visibleMapRect();
    MapPoint point = MapPointForCoordinate(coordinate);
    // The first copy of the point at or east of the region's western edge.
    point.x += std::ceil((visible.x - point.x) / kMapWorldSize) * kMapWorldSize;
    return MapRectContainsPoint(visible, point);
}

std::string MapViewController::spanText() const
{
    const MapRect rect = visibleMapRect();
    const MapPoint left{rect.x, rect.y + rect.height / 2};
    const MapPoint right{rect.x + rect.width, rect.y + rect.height / 2};
    const MapPoint top{rect.x + rect.width / 2, rect.y};
    const MapPoint bottom{rect.x + rect.width / 2, rect.y + rect.height};
    return MapDistancesToString(MapMetersBetweenMapPoints(left, right), MapMetersBetweenMapPoints(top, bottom));
}

MapRect MapViewController::shownMapRect() const
{
    const double width = std::max(m_frame.width, 0.0) * m_shownScale;
    const double height = std::max(m_frame.height, 0.0) * m_shownScale;
    return {m_shownCenter.x - width / 2, m_shownCenter.y - height / 2, width, height};
}

MapPointText MapViewController::pointForMapPoint(MapPoint point) const
{
    // Of the world's copies east and west, the one nearest the middle of the view.
    const double turns = std::round((m_shownCenter.x - point.x) / kMapWorldSize);
    const MapRect rect = shownMapRect();
    return {(point.x + turns * kMapWorldSize - rect.x) / m_shownScale, (point.y - rect.y) / m_shownScale};
}

MapPoint MapViewController::mapPointForPoint(MapPointText point) const
{
    const MapRect rect = shownMapRect();
    return {rect.x + point.x * m_shownScale, rect.y + point.y * m_shownScale};
}

void MapViewController::scrollBy(double dx, double dy)
{
    if (m_trackingMode != kTrackingNone)
        setUserTrackingMode(kTrackingNone, Animated::No);
    m_pan.reset();
    m_center = m_shownCenter;
    m_scale = m_shownScale;
    m_center.x += dx * m_scale;
    m_center.y += dy * m_scale;
    clampView();
    m_shownCenter = m_center;
    if (m_view)
        m_view->changed();
}

void MapViewController::zoomBy(double factor, MapPointText anchor)
{
    const MapPoint held = mapPointForPoint(anchor);
    m_pan.reset();
    m_scale = m_shownScale / factor;
    clampView();
    m_center.x = held.x - (anchor.x - m_frame.width / 2) * m_scale;
    m_center.y = held.y - (anchor.y - m_frame.height / 2) * m_scale;
    clampView();
    m_shownCenter = m_center;
    m_shownScale = m_scale;
    if (m_view)
        m_view->changed();
}

void MapViewController::setShowsUserLocation(bool shows)
{
    if (shows == m_showsUserLocation)
        return;
    m_showsUserLocation = shows;
    if (shows) {
        m_locator = std::make_unique<UserLocation>([this](Coordinate location) { didUpdateUserLocation(location); });
        return;
    }
    m_locator.reset();
    m_userLocation.reset();
    if (m_trackingMode != kTrackingNone)
        setUserTrackingMode(kTrackingNone, Animated::No);
    if (m_view)
        m_view->changed();
}

// Following the user shows where the user is.
void MapViewController::setUserTrackingMode(UserTrackingMode mode, Animated animated)
{
    if (mode != kTrackingNone)
        setShowsUserLocation(true);
    if (mode == m_trackingMode)
        return;
    m_trackingMode = mode;
    post("tolvMKUserTrackingModeChanged", "z", MapTrackingModeWord(mode));
    followUser(animated);
}

void MapViewController::followUser(Animated animated)
{
    if (m_trackingMode != kTrackingNone && m_userLocation)
        setCenterCoordinate(*m_userLocation, animated);
}

void MapViewController::setMapType(MapType type)
{
    m_mapType = type;
    if (m_view)
        m_view->changed();
}

int32_t MapViewController::addOverlay(Overlay overlay)
{
    ++m_overlaySequence;
    m_overlays[m_overlaySequence] = std::move(overlay);
    if (m_view)
        m_view->changed();
    return m_overlaySequence;
}

bool MapViewController::deleteOverlay(int32_t overlayID)
{
    if (m_overlays.erase(overlayID) == 0)
        return VXExceptionRaise("overlay does not exist");
    if (m_view)
        m_view->changed();
    return true;
}

void MapViewController::didSelectAnnotationView(AnnotationView& view)
{
    post("tolvMKAnnotationSelected", "i", int(view.annotationID));
}

void MapViewController::didDeselectAnnotationView(AnnotationView& view)
{
    post("tolvMKAnnotationDeselected", "i", int(view.annotationID));
}

void MapViewController::calloutAccessoryControlTapped(AnnotationView& view)
{
    post("tolvMKAnnotationCalloutTapped", "i", int(view.annotationID));
}

void MapViewController::didChangeDragState(AnnotationView& view, uint32_t newState, uint32_t /*oldState*/)
{
    const Annotation* dragged = annotation(view.annotationID);
    if (newState == kDragEnding && dragged)
        post("tolvMKAnnotationDropped", "iz", int(view.annotationID), CoordinateToString(dragged->coordinate).c_str());
}

void MapViewController::didUpdateUserLocation(Coordinate location)
{
    m_userLocation = location;
    post("tolvMKUserLocationChanged", "z", CoordinateToString(location).c_str());
    followUser(Animated::Yes);
    if (m_view)
        m_view->changed();
}

void MapViewController::regionDidChange(Animated animated)
{
    post("tolvMKRegionChanged", "zb", spanText().c_str(), int(animated == Animated::Yes));
    if (m_view)
        m_view->changed();
}

void MapViewController::didFinishLoadingMap()
{
    post("tolvMKMapLoaded", "");
}
