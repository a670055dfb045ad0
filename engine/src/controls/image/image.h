// The image control: a picture on a card, held by one representation, shown scaled to its rectangle, turned,
// flipped and animated frame by frame.
#pragma once

#include "controls/image/image_rep.h"
#include "graphics/types.h"
#include "image/paint_globals.h"
#include "object/control.h"
#include "object/object_handle.h"

#include <optional>

class ZKImageProperties;
class ZKImageRecord;
struct ZKGImage;
struct ZKImageDescriptor;

// The image's bits of the flag word, which stack files store.
enum class ZKImageFlag : uint32_t {
    DontDither = 1u << 14,
    OneBlock = 1u << 15, // Run-length data is one block, not colour planes.
    HasFileName = 1u << 16,
    CompressionBits = 0x460000,
    NoBlackInPalette = 1u << 19,
    HasRepeatCount = 1u << 20,
    PalindromeFrames = 1u << 21,
    HasContentSize = 1u << 23,
    AlwaysBuffer = 1u << 24,
    ConstantMask = 1u << 25,
    HasAngle = 1u << 26,
};

// The flags that describe the content, cleared whenever it is replaced.
inline constexpr ZKBits kZKImageContentFlags{ZKImageFlag::OneBlock, ZKImageFlag::HasFileName,
                                             ZKImageFlag::CompressionBits, ZKImageFlag::NoBlackInPalette};

enum class ZKImageState : uint32_t {
    Magnifying = 1u << 14,
    DraggingMagnifier = 1u << 16, // The frame of the magnified area is dragged across the image.
    LiveResize = 1u << 22,        // A handle is dragged with the command key: the content is cropped, not stretched.
    Backwards = 1u << 24,
    ArmAnimation = 1u << 25,
};

enum class ZKImageResizeQuality : uint8_t { Normal = 0, Good = 1, Best = 2 };
// How the image, and a pattern made of it, are sampled where they are drawn at another scale.
constexpr ZKGImageFilter ZKImageFilterForQuality(ZKImageResizeQuality quality)
{
    switch (quality) {
    case ZKImageResizeQuality::Normal:
        return ZKGImageFilter::None;
    case ZKImageResizeQuality::Good:
        return ZKGImageFilter::Medium;
    case ZKImageResizeQuality::Best:
        return ZKGImageFilter::High;
    }
    return ZKGImageFilter::None;
}
// Whether new content keeps the image's rectangle, or gives it the content's size (unless the location is locked).
enum class ZKImageSizing : bool { KeepRectangle, TakeContentSize };

class ZKImage : public ZKControl {
public:
    ZKImage();
    ZKImage(const ZKImage& other);
    ~ZKImage() override;

    ZKObjectType getType() const override { return ZKObjectType::Image; }
    const char* getTypeName() const override { return "image"; }
    const ZKPropertyTable* getPropertyTable() const override;
    ZKControl* clone(ZKCloneOwner ownedBy, ZKPlacement placement = ZKPlacement::None,
                     ZKAttachVisibility visibility = ZKAttachVisibility::Kept) override;
    void draw(ZKGraphicsContext& context, const ZKRectangle& dirty, ZKControlDrawing how) override;
    void setRect(const ZKRectangle& rect) override;
    void open() override;
    void close() override;
    bool intersectsRect(const ZKRectangle& rect) override;
    // The picture's alpha where it has transparency; the rectangle otherwise. The mask is the picture that the image
    // keeps for drawing, good until its content, size or frame changes.
    bool getShape(ZKObjectShape& shape) override;
    void handleTimerMessage(ZKNameRef name, ZKParameter* parameters) override;
    bool recomputeFonts(ZKFont*, ZKFontChange) override { return false; }
    void setVisible(ZKExecutionContext& context, uint32_t part, bool on) override;
    void setInk(ZKExecutionContext& context, ZKInk ink) override;
    void setBlendLevel(ZKExecutionContext& context, uint16_t level) override;
    bool handleMouseDown(uint16_t button) override;
    bool handleMouseMove(int16_t x, int16_t y) override;
    bool handleMouseUp(uint16_t button, ZKButtonRelease release) override;
    bool handleDoubleDown(uint16_t button) override;
    bool handleDoubleUp(uint16_t button) override;
    void undo(ZKUndoRecord& record) override;

    ZKIOStatus save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version) override;
    ZKIOStatus load(ZKIOHandle& stream, uint32_t version) override;
    ZKIOStatus saveExtendedData(ZKObjectWriter& writer, uint32_t part, uint32_t version) override;
    ZKIOStatus loadExtendedData(ZKObjectReader& reader, uint32_t version, uint32_t length) override;

    // Content

    const ZKImageRepPtr& rep() const { return m_rep; }
    void setRep(ZKImageRepPtr rep);
    // An empty name removes the content. Keeps the name and the file flag even when the file cannot be read; false
    // then, and the image shows the file once it reads.
    bool setFilename(ZKStringRef name);
    ZKStringRef filename() const { return m_filename.get(); }
    bool setCompressedData(ZKCompressedImagePtr record);
    // Compressed in the paint compression.
    bool setBitmap(const ZKImageBitmap& bitmap, ZKImageSizing sizing = ZKImageSizing::KeepRectangle);
    // Decodes image file data; false when it is no picture, and the content stays.
    bool setText(std::span<const uint8_t> bytes);
    ZKCompressedImageKind getCompression() const;
    bool getRepGeometry(uint32_t& width, uint32_t& height) const;
    // The content's size, or else the rectangle's.
    void getFrameSize(uint32_t& width, uint32_t& height) const;
    uint32_t frameCount() const;
    // The current frame at the rectangle's size, turned, scaled and flipped as it is shown.
    bool copyBitmap(ZKAlphaForm alpha, ZKImageBitmapPtr& bitmap);
    bool copyEncodedData(ZKDataRef& data);
    // After new content: the rectangle takes its size about its centre, and the animation starts again.
    void fitToContent();
    // After a file is imported into a new image: the rectangle takes the content's size with its top left kept,
    // unless the location is locked, and the animation starts again.
    void fitToImportedContent(uint32_t width, uint32_t height);
    // Readers of the picture that may not be shown, such as cursors and patterns, hold the image prepared while they
    // read it: the first preparation gives the rectangle the content's size about its centre, unless the location is
    // locked, and arms the animation for the next draw; the last release stops it again. Preparations nest.
    void resetRectFromRep();
    void cancelAnimation();

    // Painting

    bool isEditing() const { return m_rep && m_rep->getType() == ZKImageRepType::Resident; }
    // A paint tool's stroke or polygon is in progress.
    bool isPainting() const;
    // The content becomes a working bitmap, as it is shown; false for an image that shows a file.
    bool convertToResident();
    // The working bitmap goes back to compressed data.
    void compressEdits();

    // Magnified editing, in the magnifier of the stack "Magnify". The point is relative to the image.
    void beginMagnify(int16_t x, int16_t y);
    void endMagnify(bool closeStack);
    void drawMagnified(ZKGraphicsContext& context, const ZKRectangle& dirty, const ZKRectangle& area);
    // The point is relative to the magnifier.
    bool magnifiedMouseMove(int16_t x, int16_t y);
    bool magnifiedMouseDown(uint16_t button);
    bool magnifiedMouseUp(uint16_t button);
    // A double click ends a polygon there, as it does on the image.
    bool magnifiedDoubleDown(uint16_t button);
    bool magnifiedDoubleUp(uint16_t button);
    void invalidateEditRect(const ZKRectangle& rect);

    // Editing

    void flip(bool horizontal);
    // The content is turned by the angle as it is shown.
    void setAngle(int32_t angle);
    uint16_t angle() const { return m_angle; }
    ZKImageResizeQuality resizeQuality() const { return m_resizeQuality; }
    ZKPoint hotSpot() const { return {m_xHot, m_yHot}; }
    // As a file gives it, unclamped.
    void setHotSpot(ZKPoint spot)
    {
        m_xHot = spot.x;
        m_yHot = spot.y;
    }
    // Turns the pixels themselves, counter-clockwise; the rectangle grows to hold them about its centre.
    bool rotate(int32_t angle);
    // The rectangle, in card coordinates, becomes the whole picture.
    bool crop(const ZKRectangle& rect);
    // The source's pixels become the floating selection.
    void pasteBitmap(ZKImage& source);
    // While painting: lays the floating selection into the bitmap, and ends the stroke in progress.
    void flushEdits();
    void endPaintGesture();
    // While painting: the selection, or the whole picture when there is none.
    void flipSelection(bool horizontal);
    void rotateSelection(int32_t angle);
    void clearSelection();
    // The selection goes to the clipboard as a picture, and with `cut` leaves the image.
    bool copySelection(bool cut);

    // Draws the picture, as it is shown, into the rectangle, as a button draws its icon; a hilited icon is dimmed.
    void drawAsIcon(ZKGraphicsContext& context, const ZKRectangle& destination, bool hilited);
    // Buttons, fields and patterns that draw the image are told when it changes.
    void addReferrer(ZKObject* object);
    void removeReferrer(ZKObject* object);

    // Frames

    uint16_t currentFrame() const { return m_currentFrame; }
    void setCurrentFrame(int32_t index);
    void advanceFrame();

private:
    friend class ZKImageProperties;
    friend class ZKImageRecord;

    struct Shown;
    // Whether what is shown is stretched to the rectangle, or left at the content's size, to be drawn in nine parts.
    enum class ShownSize : bool { Rectangle, Content };

    void dropShown();
    bool drawsInNineParts() const;
    const ZKImageBitmap* shownBitmap(ShownSize size);
    const Shown* shownAt(std::unique_ptr<Shown>& slot, ShownSize size, float density);
    bool renderShown(ZKImageBitmapPtr& bitmap, ZKAlphaForm alpha, ShownSize size, float density = 1);
    // The context takes the image's ink, and the opacity of its blend level.
    void applyInkAndBlend(ZKGraphicsContext& context) const;
    void drawContent(ZKGraphicsContext& context, const ZKRectangle& area);
    float drawingDensity(ZKGraphicsContext& context);
    bool renderResampled(ZKImageBitmapPtr& bitmap, ZKAlphaForm alpha);
    // The rectangle takes the size about its centre, turned as the image is, unless the location is locked.
    void takeContentSize(uint32_t width, uint32_t height);
    void queueNextFrame();
    // Several frames loop for ever unless the image keeps a repeat count of its own.
    void restartAnimation();
    void armAnimationAfterDraw();
    void notifyUsers(bool deleting = false);
    // Whether the working bitmap took the press.
    bool paintPress(uint16_t button);
    bool paintToolPress(ZKTool tool, uint16_t button);
    void startAnts(uint32_t delay);
    void beginLiveResize();
    void endLiveResize();
    bool drawLiveResize(ZKGraphicsContext& context, const ZKRectangle& area);
    void attachEncodedBytes(ZKImageDescriptor& descriptor, std::vector<uint8_t>* fileBytes) const;
    void drawPlaceholder(ZKGraphicsContext& context, const ZKRectangle& area);
    void drawMagnifierFrame(ZKGraphicsContext& context);
    void sizeMagnifyStack(ZKStack& stack) const;
    void stepMagnifier();
    bool pickMagnifiedColor();
    // A press just outside the frame of the magnified area drags the frame.
    bool beginMagnifierDrag();
    void dragMagnifier(int16_t x, int16_t y);
    template <typename Change>
    void changeSelection(Change change);

    ZKImageRepPtr m_rep;
    std::shared_ptr<ZKResampledImageRep> m_resampled; // The content at the rectangle's size, at the best quality.
    std::vector<ZKObjectHandle> m_referrers;
    ZKRef<ZKStringRef> m_filename;
    std::unique_ptr<Shown> m_shown;          // The last picture drawn, at the rectangle's size.
    std::unique_ptr<Shown> m_denseShown;     // The same from a file's variant for a screen of more pixels to a point.
    std::unique_ptr<Shown> m_liveResize;     // The picture as it was when a live resize began.
    std::optional<ZKRectangle> m_centerRect; // In content pixels: x, y, width, height.
    int16_t m_xHot = 1;
    int16_t m_yHot = 1;
    uint16_t m_angle = 0;
    uint16_t m_currentFrame = 0;
    int16_t m_repeatCount = 0;
    int16_t m_loopsLeft = 0;
    uint8_t m_flipFlags = 0;
    ZKImageResizeQuality m_resizeQuality = ZKImageResizeQuality::Normal;
    bool m_framePending = false;
    uint32_t m_prepareCount = 0; // Preparations not yet released.
};

// Holds an image prepared while its picture is read. An image that is not open keeps its rectangle: its location is
// locked for the while.
class ZKImagePreparation {
public:
    explicit ZKImagePreparation(ZKImage& image);
    ~ZKImagePreparation();
    ZKImagePreparation(const ZKImagePreparation&) = delete;
    ZKImagePreparation& operator=(const ZKImagePreparation&) = delete;

private:
    ZKImage& m_image;
    bool m_lockedHere = false;
};

inline ZKImage* ZKAsImage(ZKObject* object)
{
    return object && object->getType() == ZKObjectType::Image ? static_cast<ZKImage*>(object) : nullptr;
}

// The representation for an image's file name: a URL, fetched now, or a path, beside the stack's file or else as the
// system resolves it; "file:" and "binfile:" before it are ignored. Null when no file of the name exists; a file that
// does not read yet, or a URL whose fetch failed, still gives its representation, whose header is read again when next
// asked for.
ZKImageRepPtr ZKImageResolveFile(ZKStringRef name, ZKStack* stack);

// A new data value with the straight bitmap as a PNG file.
bool ZKImageEncodePNG(const ZKImageBitmap& bitmap, ZKDataRef& data);
// How alpha bytes read: each a level of opacity, or a mask in which any byte but 0 is opaque.
enum class ZKAlphaBytes : bool { Levels, Mask };
// Sets each pixel's alpha from the bytes, read as `form` says. Rows are the length over the height, at most the
// width; the pixels past the data stay. The flags are rescanned.
void ZKImageBitmapApplyAlphaData(ZKImageBitmap& bitmap, std::span<const uint8_t> bytes, ZKAlphaBytes form);
