// What the map view draws, bottom up: the tiles, the overlays, the user's location, the annotations and the callout
// of the one selected.
#include "externals/tolvMK/gtk_map_view.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kBlankShade = 0.9;
constexpr double kGridShade = 0.8;
constexpr double kCalloutHeight = 44;
constexpr double kCalloutPadding = 8;
constexpr double kCalloutGap = 4;
constexpr double kAccessorySide = 32;
constexpr double kButtonRadius = 11;
constexpr double kUserDotRadius = 7;
constexpr double kUserRingWidth = 3;
constexpr double kPinHeadRadius = 8;
constexpr double kPinHeadDrop = 30;

struct Rgb {
    double red, green, blue;
};
// Indexed by a view's pinColor, which drawPin caps at kPinPurple, so the table needs an entry at
// every index up to that one.
constexpr Rgb kPinColors[] = {{0.86, 0.16, 0.14}, {0.2, 0.7, 0.25}, {0.55, 0.25, 0.75}};
constexpr Rgb kUserBlue = {0.1, 0.45, 0.95};

void setColor(cairo_t* cairo, const MapColor& color)
{
    cairo_set_source_rgba(cairo, color.red, color.green, color.blue, color.alpha);
}

// Turns map points per screen point back into a zoom level, rounded to the nearest whole one. A
// scale that works out at zoom 3.4 uses the tiles of zoom 3, drawn 2^0.4, or about 1.32, times as
// large as at exactly zoom 3.
int tileZoomFor(double scale)
{
    return std::clamp(int(std::lround(kMapDeepestZoom - std::log2(scale))), 0, kMapDeepestTileZoom);
}

VXGObject<PangoLayout> textLayout(cairo_t* cairo, const std::string& text, const char* font)
{
    VXGObject<PangoLayout> layout(pango_cairo_create_layout(cairo));
    const VXOwned<PangoFontDescription, pango_font_description_free> description(
        pango_font_description_from_string(font));
    // The layout keeps its own copy of the description, so ours can be freed on return.
    pango_layout_set_font_description(layout.get(), description.get());
    pango_layout_set_text(layout.get(), text.c_str(), int(text.size()));
    return layout;
}

double layoutWidth(PangoLayout* layout)
{
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    return width;
}

// The point given is the pin's tip. Since y grows downwards, the head is centred kPinHeadDrop
// above it.
void drawPin(cairo_t* cairo, const AnnotationView& view, double x, double y)
{
    const Rgb& color = kPinColors[std::min<uint32_t>(view.pinColor, kPinPurple)];
    cairo_set_source_rgb(cairo, 0.3, 0.3, 0.3);
    cairo_set_line_width(cairo, 2);
    cairo_move_to(cairo, x, y);
    cairo_line_to(cairo, x, y - kPinHeadDrop);
    cairo_stroke(cairo);
    // The stroke before this emptied the path. With a current point left over, cairo would join it
    // to the start of the arc with a line.
    cairo_arc(cairo, x, y - kPinHeadDrop, kPinHeadRadius, 0, 2 * std::numbers::pi);
    cairo_set_source_rgb(cairo, color.red, color.green, color.blue);
    cairo_fill_preserve(cairo);
    cairo_set_source_rgba(cairo, 0, 0, 0, 0.4);
    cairo_set_line_width(cairo, 1);
    cairo_stroke(cairo);
}

// Stretches the whole picture over the given rectangle: 256 pixels across 320 points is a scale of
// 1.25. Saving and restoring keeps the translation and scale from reaching what the caller draws
// next.
void drawImage(cairo_t* cairo, GdkPixbuf* image, double x, double y, double width, double height)
{
    cairo_save(cairo);
    cairo_translate(cairo, x, y);
    cairo_scale(cairo, width / gdk_pixbuf_get_width(image), height / gdk_pixbuf_get_height(image));
    gdk_cairo_set_source_pixbuf(cairo, image, 0, 0);
    cairo_paint(cairo);
    cairo_restore(cairo);
}

void drawDetailButton(cairo_t* cairo, double x, double y)
{
    cairo_arc(cairo, x, y, kButtonRadius, 0, 2 * std::numbers::pi);
    cairo_set_source_rgb(cairo, kUserBlue.red, kUserBlue.green, kUserBlue.blue);
    cairo_fill(cairo);
    cairo_set_source_rgb(cairo, 1, 1, 1);
    cairo_set_line_width(cairo, 2);
    cairo_move_to(cairo, x - 2, y - 5);
    cairo_line_to(cairo, x + 3, y);
    cairo_line_to(cairo, x - 2, y + 5);
    cairo_stroke(cairo);
}

} // namespace

void GtkMapView::draw(cairo_t* cairo)
{
    drawTiles(cairo);
    drawOverlays(cairo);
    drawUserLocation(cairo);
    drawAnnotations(cairo);
    // Has to follow drawTiles, whose requests decide whether tiles are still loading.
    reportLoaded();
}

// The map has loaded once every tile it asked for has come; one that failed means it did not.
void GtkMapView::reportLoaded()
{
    // m_loading carries over from one draw to the next, so the message goes out on the first draw
    // that finds the loading over, and later redraws with nothing to load don't repeat it.
    if (tiles().loading()) {
        m_loading = true;
        return;
    }
    const bool failed = tiles().takeFailure();
    if (m_loading && !failed)
        m_controller.didFinishLoadingMap();
    m_loading = false;
}

void GtkMapView::drawTiles(cairo_t* cairo)
{
    cairo_set_source_rgb(cairo, kBlankShade, kBlankShade, kBlankShade);
    // Covers everything first, since the tile rows stop at the top and bottom of the world and the
    // rest of the frame would otherwise stay unpainted.
    cairo_paint(cairo);
    const int zoom = tileZoomFor(m_controller.shownScale());
    const auto tilesPerSide = int64_t(1) << zoom;
    const double side = kMapWorldSize / double(tilesPerSide);
    const MapRect visible = m_controller.shownMapRect();
    // Floor, not a plain cast: the view may begin west of the world's edge, where x is negative.
    // At -0.3 of a tile the column must be -1; a cast would give 0 and leave the western strip
    // without tiles.
    const auto firstColumn = int64_t(std::floor(visible.x / side));
    const auto lastColumn = int64_t(std::floor((visible.x + visible.width) / side));
    // Rows are held to the world's own, as it has no copies to the north or south. Columns run on
    // past either edge and are wrapped below.
    const auto firstRow = std::max<int64_t>(0, int64_t(std::floor(visible.y / side)));
    const auto lastRow = std::min<int64_t>(tilesPerSide - 1, int64_t(std::floor((visible.y + visible.height) / side)));
    const double points = side / m_controller.shownScale();
    for (int64_t row = firstRow; row <= lastRow; ++row) {
        for (int64_t column = firstColumn; column <= lastColumn; ++column) {
            const double x = (double(column) * side - visible.x) / m_controller.shownScale();
            const double y = (double(row) * side - visible.y) / m_controller.shownScale();
            // The remainder in C++ takes the sign of the column, hence the second step. With 4
            // tiles a side, column -1 gives -1, then 3, and stays 3; column 5 gives 1, then 5,
            // then 1.
            const int64_t wrapped = ((column % tilesPerSide) + tilesPerSide) % tilesPerSide;
            if (GdkPixbuf* picture = tiles().tile({zoom, wrapped, row})) {
                drawImage(cairo, picture, x, y, points, points);
                continue;
            }
            cairo_set_source_rgb(cairo, kGridShade, kGridShade, kGridShade);
            cairo_set_line_width(cairo, 1);
            // The half point centres the one-point line within a pixel when x and y are whole, so
            // that it isn't smeared over two.
            cairo_rectangle(cairo, x + 0.5, y + 0.5, points, points);
            cairo_stroke(cairo);
        }
    }
}

// The overlays come in the order of their ids, which addOverlay hands out rising, so a later one
// covers an earlier one.
void GtkMapView::drawOverlays(cairo_t* cairo)
{
    for (const auto& [id, overlay] : m_controller.overlays()) {
        // A radius or a width that is no number would put the drawing into an error for good.
        if (!std::isfinite(overlay.radius) || !std::isfinite(overlay.style.lineWidth))
            continue;
        cairo_new_path(cairo);
        if (overlay.kind == OverlayKind::Circle) {
            // A circle's centre is its first point, so a circle must hold at least one.
            const Coordinate centre = overlay.points.front();
            const MapPointText at = m_controller.pointForMapPoint(MapPointForCoordinate(centre));
            // Metres to map points to screen points: 500 metres at 10 map points a metre and a
            // scale of 50 is a radius of 100.
            const double radius =
                overlay.radius * MapPointsPerMeterAtLatitude(centre.latitude) / m_controller.shownScale();
            cairo_arc(cairo, at.x, at.y, std::fabs(radius), 0, 2 * std::numbers::pi);
        } else {
            for (const Coordinate& point : overlay.points) {
                const MapPointText at = m_controller.pointForMapPoint(MapPointForCoordinate(point));
                // On an empty path the first line_to only sets the starting point, so no move_to
                // is needed.
                cairo_line_to(cairo, at.x, at.y);
            }
            if (overlay.kind == OverlayKind::Polygon)
                cairo_close_path(cairo);
        }
        // Filling would close an open path by itself, so a polyline's fill colour is ignored. The
        // path is preserved for the stroke.
        if (overlay.kind != OverlayKind::Polyline && overlay.style.fillColor) {
            setColor(cairo, *overlay.style.fillColor);
            cairo_fill_preserve(cairo);
        }
        if (overlay.style.strokeColor) {
            setColor(cairo, *overlay.style.strokeColor);
            cairo_set_line_width(cairo, float(overlay.style.lineWidth));
            cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
            cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
            cairo_stroke_preserve(cairo);
        }
        // The preserving calls leave the outline in place. Without this, the arc of the user's
        // dot, which starts no path of its own, would be joined to the last overlay.
        cairo_new_path(cairo);
    }
}

void GtkMapView::drawUserLocation(cairo_t* cairo)
{
    const std::optional<Coordinate>& location = m_controller.userLocation();
    if (!m_controller.showsUserLocation() || !location)
        return;
    const MapPointText at = m_controller.pointForMapPoint(MapPointForCoordinate(*location));
    cairo_arc(cairo, at.x, at.y, kUserDotRadius, 0, 2 * std::numbers::pi);
    cairo_set_source_rgb(cairo, kUserBlue.red, kUserBlue.green, kUserBlue.blue);
    cairo_fill_preserve(cairo);
    cairo_set_source_rgb(cairo, 1, 1, 1);
    cairo_set_line_width(cairo, kUserRingWidth);
    // The ring straddles the edge of the dot, from radius 5.5 to 8.5, and so covers the outer 1.5
    // points of the blue.
    cairo_stroke(cairo);
}

// Where the view rests, leaving its animation out. A pin stands with the middle of its bottom edge
// on the place; another view is centred there and then moved by its offset. With the place at
// (100, 200) and a size of 20 by 40, a pin's frame starts at (90, 160), and an image's at (90,
// 180) without an offset.
MapFrame GtkMapView::viewFrame(const Annotation& annotation, const AnnotationView& view) const
{
    const MapPointText anchor = m_controller.pointForMapPoint(MapPointForCoordinate(annotation.coordinate));
    const MapPointText size = AnnotationViewSize(view);
    if (view.kind == AnnotationViewKind::Pin)
        return {anchor.x - size.x / 2, anchor.y - size.y, size.x, size.y};
    return {anchor.x + view.centerOffset.x - size.x / 2, anchor.y + view.centerOffset.y - size.y / 2, size.x, size.y};
}

void GtkMapView::drawAnnotations(cairo_t* cairo)
{
    // Both are cleared on each draw and set again only by drawCallout, so they never outlast the
    // callout they describe.
    m_callout.reset();
    m_calloutButton.reset();
    const Annotation* selected = nullptr;
    const AnnotationView* selectedView = nullptr;
    for (const Annotation* annotation : m_controller.annotations().inOrder()) {
        const auto found = m_controller.views().find(annotation->annotationID);
        if (found == m_controller.views().end())
            continue;
        const AnnotationView& view = found->second;
        const MapFrame rest = viewFrame(*annotation, view);
        cairo_save(cairo);
        // Squashed about the bottom edge, moved by the animation.
        cairo_translate(cairo, rest.x + view.motion.dx, rest.y + rest.height + view.motion.dy);
        // The origin is now on the bottom edge, which therefore stays put: at a scaleY of 0.5 the
        // top of a view 40 high moves from -40 to -20. The drawing below must use heights measured
        // up from 0.
        cairo_scale(cairo, 1, view.motion.scaleY);
        if (view.kind == AnnotationViewKind::Image)
            drawImage(cairo, view.image.get(), 0, -rest.height, rest.width, rest.height);
        else
            drawPin(cairo, view, rest.width / 2, 0);
        cairo_restore(cairo);
        // Kept until the loop is over, so that the callout lies above the annotations that come
        // later in the order. If several views qualify, the last one gets the callout.
        if (view.selected && view.canShowCallout) {
            selected = annotation;
            selectedView = &view;
        }
    }
    if (selected)
        drawCallout(cairo, *selected, *selectedView);
}

void GtkMapView::drawCallout(cairo_t* cairo, const Annotation& annotation, const AnnotationView& view)
{
    const MapFrame rest = viewFrame(annotation, view);
    const VXGObject<PangoLayout> title = textLayout(cairo, annotation.title.value_or(""), "Sans Bold 11");
    const VXGObject<PangoLayout> subtitle = textLayout(cairo, annotation.subtitle.value_or(""), "Sans 9");
    const double left = view.calloutImage ? kAccessorySide + kCalloutPadding : 0;
    const double right = view.detailButton ? 2 * kButtonRadius + kCalloutPadding : 0;
    // With an image, a button and text 100 wide this is 16 + 40 + 30 + 100 = 186. Without the
    // image and button it is 116.
    const double width =
        2 * kCalloutPadding + left + right + std::max(layoutWidth(title.get()), layoutWidth(subtitle.get()));
    // Centred over the view, with its bottom edge kCalloutGap above the view's top. It follows the
    // animation's movement but not its squash.
    const double x = rest.x + view.motion.dx + rest.width / 2 - width / 2;
    const double y = rest.y + view.motion.dy - kCalloutGap - kCalloutHeight;
    m_callout = {annotation.annotationID, {x, y, width, kCalloutHeight}};
    cairo_rectangle(cairo, x, y, width, kCalloutHeight);
    cairo_set_source_rgba(cairo, 1, 1, 1, 0.95);
    cairo_fill_preserve(cairo);
    cairo_set_source_rgba(cairo, 0, 0, 0, 0.3);
    cairo_set_line_width(cairo, 1);
    cairo_stroke(cairo);
    if (view.calloutImage)
        drawImage(cairo, view.calloutImage.get(), x + kCalloutPadding, y + (kCalloutHeight - kAccessorySide) / 2,
                  kAccessorySide, kAccessorySide);
    cairo_set_source_rgb(cairo, 0, 0, 0);
    cairo_move_to(cairo, x + kCalloutPadding + left, y + kCalloutPadding / 2);
    pango_cairo_show_layout(cairo, title.get());
    cairo_move_to(cairo, x + kCalloutPadding + left, y + kCalloutHeight / 2);
    pango_cairo_show_layout(cairo, subtitle.get());
    if (!view.detailButton)
        return;
    const double buttonX = x + width - kCalloutPadding - kButtonRadius;
    const double buttonY = y + kCalloutHeight / 2;
    drawDetailButton(cairo, buttonX, buttonY);
    // A square around the round button, in the same coordinates as the callout's frame. Without a
    // detail button the return above leaves this empty.
    m_calloutButton = {annotation.annotationID,
                       {buttonX - kButtonRadius, buttonY - kButtonRadius, 2 * kButtonRadius, 2 * kButtonRadius}};
}
