// The annotation handlers: adding pins and images, reading and changing them by id, and taking them away.
#include "externals/support/vx_gobject.h"
#include "externals/tolvMK/map_external.h"

#include <glib.h>

#include <cstring>

namespace {

using vx_values::bytesOf;
using vx_values::textOf;

constexpr char kNotACoordinate[] = "not a coordinate";
constexpr char kNotAPoint[] = "center offset not a point";
// Values given and answered as data are the engine's native text, Mac OS Roman; the map keeps and draws UTF-8.
constexpr char kNativeCharset[] = "MACINTOSH";
constexpr char kUTF8[] = "UTF-8";
// What stands for a character that native text has no byte for.
constexpr char kUnmapped[] = "?";

// The id that the next annotation gets. annotationAt only reads it and added moves it on, so an
// annotation that fails halfway uses up no id.
int32_t gAnnotationCounter = 1;

uint32_t pinColorOf(int32_t word)
{
    // The script's number for red has no case of its own and comes out through the default, like
    // any number not named here.
    switch (word) {
    case kPinWordGreen:
        return kPinGreen;
    case kPinWordPurple:
        return kPinPurple;
    default:
        return kPinRed;
    }
}

const char* pinColorWord(uint32_t color)
{
    switch (color) {
    case kPinGreen:
        return "green";
    case kPinPurple:
        return "purple";
    default:
        return "red";
    }
}

const char* truth(bool flag)
{
    return flag ? "true" : "false";
}

std::unique_ptr<Annotation> annotationAt(Coordinate coordinate, VXString title, VXString subtitle)
{
    auto annotation = std::make_unique<Annotation>();
    annotation->coordinate = coordinate;
    // A missing string leaves the title unset, which is not the same as an empty title, although
    // reading either gives a script empty text.
    if (title.object)
        annotation->title = textOf(title);
    if (subtitle.object)
        annotation->subtitle = textOf(subtitle);
    annotation->annotationID = gAnnotationCounter;
    return annotation;
}

void setCalloutImage(Annotation& annotation, VXData image)
{
    const std::string bytes = bytesOf(image);
    // Empty data means that no callout image was given, so nothing is decoded.
    if (!bytes.empty())
        annotation.calloutImage = VXPixbufFromBytes(bytes);
}

// The id of the annotation just added; the next one gets the next.
// What a script sets alike on both kinds of annotation as it adds one.
struct AnnotationBehaviour {
    // The add handlers fill these four by position and they share one type, so the compiler would
    // not notice a changed order. Change the order here and in both handlers together.
    MapBool showCallout;
    MapBool showCalloutButton;
    MapBool animateDrop;
    MapBool draggable;
};

void setBehaviour(Annotation& annotation, const AnnotationBehaviour& behaviour, VXData calloutImage)
{
    annotation.showCallout = behaviour.showCallout.value;
    annotation.showCalloutButton = behaviour.showCalloutButton.value;
    annotation.animateDrop = behaviour.animateDrop.value;
    annotation.draggable = behaviour.draggable.value;
    setCalloutImage(annotation, calloutImage);
}

int32_t added(std::unique_ptr<Annotation> annotation)
{
    // Needs a map, which the handlers have checked. The counter still holds the id that
    // annotationAt gave this annotation, so it is returned first and moved on afterwards.
    MapCurrent()->addAnnotation(std::move(annotation));
    return gAnnotationCounter++;
}

Annotation* found(int32_t annotationID)
{
    // The caller has to have checked MapNeeded, since the map is used without a test. Null means
    // that the exception is already raised and the caller just returns.
    Annotation* annotation = MapCurrent()->annotation(annotationID);
    if (!annotation)
        VXExceptionRaise("unable to find an annotation with an id of %d", annotationID);
    return annotation;
}

std::string converted(const std::string& text, const char* to, const char* from)
{
    gsize length = 0;
    // The length is taken from the conversion and not from a terminating NUL, so a text with a NUL
    // inside keeps its full length.
    const VXGText bytes(
        g_convert_with_fallback(text.data(), gssize(text.size()), to, from, kUnmapped, nullptr, &length, nullptr));
    // A text that cannot be converted at all is passed on as it came, rather than lost.
    if (!bytes)
        return text;
    return std::string(bytes.get(), length);
}

// The text of a value given as data ends at its first NUL byte.
std::string valueText(VXData value)
{
    const std::string bytes = bytesOf(value);
    return converted(bytes.substr(0, std::min(bytes.size(), strnlen(bytes.data(), bytes.size()))), kUTF8,
                     kNativeCharset);
}

std::string nativeText(const std::string& text)
{
    return converted(text, kNativeCharset, kUTF8);
}

// Takes the value in both forms, because an image may contain NUL bytes and must not be cut or
// converted, while the other properties want the UTF-8 text.
void setProperty(Annotation& annotation, int32_t property, const std::string& bytes, const std::string& text)
{
    switch (property) {
    case kAnnotationCoordinate:
        // A text that does not read as a coordinate leaves the old one in place.
        if (const std::optional<Coordinate> coordinate = MapCoordinateFromString(text))
            annotation.coordinate = *coordinate;
        else
            VXExceptionRaise(kNotACoordinate);
        break;
    case kAnnotationTitle:
        // An empty value gives an empty title and does not unset it.
        annotation.title = text;
        break;
    case kAnnotationSubtitle:
        annotation.subtitle = text;
        break;
    case kAnnotationImage:
        annotation.image = VXPixbufFromBytes(bytes);
        break;
    case kAnnotationCalloutImage:
        annotation.calloutImage = VXPixbufFromBytes(bytes);
        break;
    case kAnnotationPinColor:
        // The word is compared exactly, so any other text, "Green" included, gives red.
        annotation.pinColor = text == "purple" ? kPinPurple : text == "green" ? kPinGreen : kPinRed;
        break;
    case kAnnotationShowCallout:
        // Only the exact text "true" turns a flag on; "TRUE", "1" or an empty value turn it off.
        annotation.showCallout = text == "true";
        break;
    case kAnnotationDraggable:
        annotation.draggable = text == "true";
        break;
    case kAnnotationShowCalloutButton:
        annotation.showCalloutButton = text == "true";
        break;
    case kAnnotationCenterOffset:
        if (const std::optional<MapPointText> offset = MapPointFromString(text))
            annotation.centerOffset = *offset;
        else
            VXExceptionRaise(kNotAPoint);
        break;
    // Reached for the selected property too, which has no place in the annotation and is set
    // through the map.
    default:
        break;
    }
}

// The result is a run of bytes: native text for the words and numbers, PNG data for the images.
std::string property(const Annotation& annotation, int32_t property)
{
    switch (property) {
    case kAnnotationCoordinate:
        return CoordinateToString(annotation.coordinate);
    case kAnnotationTitle:
        // The title is kept as UTF-8 and goes back to the script's native text here, the reverse
        // of valueText; an unset title reads as empty.
        return nativeText(annotation.title.value_or(""));
    case kAnnotationSubtitle:
        return nativeText(annotation.subtitle.value_or(""));
    case kAnnotationImage:
        return VXPixbufToPNG(annotation.image.get());
    case kAnnotationCalloutImage:
        return VXPixbufToPNG(annotation.calloutImage.get());
    case kAnnotationPinColor:
        return pinColorWord(annotation.pinColor);
    case kAnnotationShowCallout:
        return truth(annotation.showCallout);
    case kAnnotationDraggable:
        return truth(annotation.draggable);
    case kAnnotationShowCalloutButton:
        return truth(annotation.showCalloutButton);
    case kAnnotationCenterOffset:
        return MapPointToString(annotation.centerOffset);
    case kAnnotationSelected: {
        // The selection is kept by the view, so an annotation without one reads as not selected.
        const AnnotationView* view = MapCurrent()->viewForAnnotation(annotation.annotationID);
        return truth(view && view->selected);
    }
    default:
        return {};
    }
}

} // namespace

void MapResetAnnotationCounter()
{
    // Ids given out before are given again after this, so it belongs where the old annotations are
    // gone.
    gAnnotationCounter = 1;
}

int32_t tolvMKAddAnnotation(VXString pCoordinate, VXString pTitle, VXString pSubtitle, MapBool pShowCallout,
                            MapBool pAnimateDrop, VXEnum<kPinColorWords> pPinColor, MapBool pDraggable,
                            VXData pCalloutImage, MapBool pShowCalloutButton)
{
    // Checked before anything else, since the helpers below use the map without asking. A result
    // of 0 cannot be mistaken for an id, as those start from 1.
    if (!MapNeeded())
        return 0;
    const std::optional<Coordinate> coordinate = MapCoordinateFromString(textOf(pCoordinate));
    if (!coordinate)
        return VXExceptionRaise(kNotACoordinate);
    // Built in full before it is added, so the map receives it with its texts, flags and colour
    // already set.
    std::unique_ptr<Annotation> annotation = annotationAt(*coordinate, pTitle, pSubtitle);
    setBehaviour(*annotation, {pShowCallout, pShowCalloutButton, pAnimateDrop, pDraggable}, pCalloutImage);
    annotation->pinColor = pinColorOf(pPinColor.value);
    return added(std::move(annotation));
}

int32_t tolvMKAddAnnotationWithImage(VXString pCoordinate, VXString pTitle, VXData pImage, VXString pSubtitle,
                                     MapBool pShowCallout, MapBool pAnimateDrop, MapBool pDraggable,
                                     VXString pImageCenterOffset, VXData pCalloutImage, MapBool pShowCalloutButton)
{
    if (!MapNeeded())
        return 0;
    const std::optional<Coordinate> coordinate = MapCoordinateFromString(textOf(pCoordinate));
    if (!coordinate)
        return VXExceptionRaise(kNotACoordinate);
    std::unique_ptr<Annotation> annotation = annotationAt(*coordinate, pTitle, pSubtitle);
    setBehaviour(*annotation, {pShowCallout, pShowCalloutButton, pAnimateDrop, pDraggable}, pCalloutImage);
    annotation->image = VXPixbufFromBytes(bytesOf(pImage));
    // An empty text is not a point and fails. The annotation built so far is then freed by its
    // unique_ptr and the counter has not moved, so the next one added gets the same id.
    const std::optional<MapPointText> offset = MapPointFromString(textOf(pImageCenterOffset));
    if (!offset)
        return VXExceptionRaise(kNotAPoint);
    annotation->centerOffset = *offset;
    return added(std::move(annotation));
}

void tolvMKDeleteAnnotation(int32_t pAnnotationID)
{
    // The id goes straight to the map without the lookup by found, so the error that found raises
    // does not come from here.
    if (MapNeeded())
        MapCurrent()->removeAnnotation(pAnnotationID);
}

// Every change but the selection takes the annotation off the map and puts it back, so that its view is made anew.
void tolvMKAnnotationSet(int32_t pAnnotationID, VXEnum<kAnnotationProperties> pProperty, VXData pValue)
{
    if (!MapNeeded())
        return;
    Annotation* annotation = found(pAnnotationID);
    if (!annotation)
        return;
    // Converted once here, for the selection as well as for setProperty, which also gets the raw
    // bytes.
    const std::string text = valueText(pValue);
    MapViewController& map = *MapCurrent();
    // Returns before the annotation is put back, because that makes a new view and the selection
    // belongs to the view.
    if (pProperty.value == kAnnotationSelected) {
        if (text == "true")
            map.selectAnnotation(pAnnotationID);
        else
            map.deselectAnnotation(pAnnotationID);
        return;
    }
    setProperty(*annotation, pProperty.value, bytesOf(pValue), text);
    // Comes after the change, so the new view is built from the new values.
    map.readdAnnotation(pAnnotationID);
}

VXData tolvMKAnnotationGet(int32_t pAnnotationID, VXEnum<kAnnotationProperties> pProperty)
{
    if (!MapNeeded())
        return {};
    const Annotation* annotation = found(pAnnotationID);
    // Empty data goes back when no annotation has the id, with the exception already raised by
    // found.
    if (!annotation)
        return {};
    return vx_values::dataOf(property(*annotation, pProperty.value));
}
