// The one object behind the map: where the map looks and how large it is, whether it is shown, the annotations with
// their views, the overlays with their ids, and the messages that the map's events send to the object whose script
// made it. It works without a window as well, under -ui: then it keeps all of this and nothing is drawn.
#pragma once

#include "externals/support/vx_support.h"
#include "externals/tolvMK/annotation_view.h"
#include "externals/tolvMK/annotations.h"
#include "externals/tolvMK/overlays.h"
#include "externals/tolvMK/projection.h"

#include <map>
#include <memory>

class MapView;
class UserLocation;

enum UserTrackingMode : int32_t { kTrackingNone = 0, kTrackingFollow = 1, kTrackingFollowWithHeading = 2 };
enum MapType : int32_t { kMapStandard = 0, kMapSatellite = 1, kMapHybrid = 2 };

// Whether a change of the view animates.
enum class Animated { No, Yes };

class MapViewController {
public:
    // Takes the calling handler's object as the target of every message.
    MapViewController();
    ~MapViewController();
    MapViewController(const MapViewController&) = delete;
    MapViewController& operator=(const MapViewController&) = delete;

    // Puts the map into the stack's window or takes it out; without a window only the flag changes.
    void showMap(bool show);
    bool mapVisible() const { return m_mapVisible; }

    // The frame in points, within the stack's window.
    const MapFrame& frame() const { return m_frame; }
    void setFrame(const MapFrame& frame);
    Coordinate centerCoordinate() const { return CoordinateForMapPoint(m_center); }
    void setCenterCoordinate(Coordinate centre, Animated animated);
    // A region of north-south and east-west extents in metres around the centre; the map widens one of them to fit its
    // frame.
    void setRegion(Coordinate centre, double northSouth, double eastWest, Animated animated);
    MapRect visibleMapRect() const;
    // Whether the place lies in the visible region, on whichever copy of the world east or west the map shows it.
    bool visibleMapRectContains(Coordinate coordinate) const;
    // East-west, then north-south, in whole metres.
    std::string spanText() const;
    // What the screen shows, which follows the view's place and scale during an animated change of them: the map
    // rect and the map points a point (smaller is deeper).
    MapRect shownMapRect() const;
    double shownScale() const { return m_shownScale; }
    // Moves and zooms as the user does, keeping the map point under the anchor (in points within the frame) in place.
    void scrollBy(double dx, double dy);
    void zoomBy(double factor, MapPointText anchor);

    bool showsUserLocation() const { return m_showsUserLocation; }
    void setShowsUserLocation(bool shows);
    const std::optional<Coordinate>& userLocation() const { return m_userLocation; }
    bool scrollEnabled = true;
    bool zoomEnabled = true;
    UserTrackingMode userTrackingMode() const { return m_trackingMode; }
    void setUserTrackingMode(UserTrackingMode mode, Animated animated);
    MapType mapType() const { return m_mapType; }
    void setMapType(MapType type);

    // Annotations. Adding makes the annotation's view at once, as the platform asks for views of new annotations.
    void addAnnotation(std::unique_ptr<Annotation> annotation);
    void removeAnnotation(int32_t annotationID);
    // Takes the annotation off the map and puts it back on top, which makes its view anew.
    void readdAnnotation(int32_t annotationID);
    Annotation* annotation(int32_t annotationID) const { return m_annotations.find(annotationID); }
    const AnnotationList& annotations() const { return m_annotations; }
    // The view of an annotation on screen; none for one that is not.
    AnnotationView* viewForAnnotation(int32_t annotationID);
    void selectAnnotation(int32_t annotationID);
    void deselectAnnotation(int32_t annotationID);

    // Overlays: the id handed out, and false (with the error raised) for an id that names none.
    int32_t addOverlay(Overlay overlay);
    bool deleteOverlay(int32_t overlayID);
    const std::map<int32_t, Overlay>& overlays() const { return m_overlays; }

    // What the view reports, as the platform reports it to the map's delegate.
    void didSelectAnnotationView(AnnotationView& view);
    void didDeselectAnnotationView(AnnotationView& view);
    void calloutAccessoryControlTapped(AnnotationView& view);
    void didChangeDragState(AnnotationView& view, uint32_t newState, uint32_t oldState);
    void didUpdateUserLocation(Coordinate location);
    void regionDidChange(Animated animated);
    void didFinishLoadingMap();

    // The image view's drag steps, with their lift and bounce.
    void setDragState(AnnotationView& view, uint32_t newState, Animated animated);
    // Squashes and unsquashes the view the number of times, each step only once the one before has run to its end, and
    // then does the last thing however the last step ended.
    void bounce(int32_t annotationID, int times, std::function<void()> then);
    // Starts an animation of the view, ending the one it runs unfinished. Without a window it ends at once.
    void animate(AnnotationView& view, ViewAnimation animation);
    // Moves every running animation on to the time, in seconds; true while any is still running.
    bool advanceAnimations(double now);

    // Every annotation view, by annotation id.
    std::map<int32_t, AnnotationView>& views() { return m_views; }
    // The point on the screen, within the frame, of a map point, and back.
    MapPointText pointForMapPoint(MapPoint point) const;
    MapPoint mapPointForPoint(MapPointText point) const;

    // Drops the image views made since the last drop, each a little after the one before it.
    void dropNewViews();

private:
    AnnotationView makeView(Annotation& annotation);
    void forgetView(int32_t annotationID);
    void post(const char* message, const char* format, ...);
    void followUser(Animated animated);
    void clampView();
    // Moves what the screen shows to the view's place and scale: at once, or over a moment with a window.
    void showView(Animated animated);
    bool advancePan(double now);

    VXObjectRef m_target = nullptr;
    bool m_mapVisible = false;
    MapFrame m_frame;
    MapPoint m_center;
    double m_scale;
    MapPoint m_shownCenter;
    double m_shownScale;
    // An animated change of the view under way: where the screen stood, and when it began.
    struct Pan {
        MapPoint from;
        double fromScale;
        double start;
    };
    std::optional<Pan> m_pan;
    bool m_showsUserLocation = false;
    UserTrackingMode m_trackingMode = kTrackingNone;
    MapType m_mapType = kMapStandard;
    std::optional<Coordinate> m_userLocation;
    AnnotationList m_annotations;
    std::map<int32_t, AnnotationView> m_views;
    // Views made since the last drop, in the order of their making.
    std::vector<int32_t> m_newViews;
    std::map<int32_t, Overlay> m_overlays;
    int32_t m_overlaySequence = 0;
    std::unique_ptr<MapView> m_view;
    std::unique_ptr<UserLocation> m_locator;
};

// The map's word for a tracking mode.
const char* MapTrackingModeWord(int32_t mode);
