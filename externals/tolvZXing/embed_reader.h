// The embedded reader: one live reader view on the stack's window, placed by a script's rectangle, that sends each
// newly read code to the object that made it as "tolvZXingDidScanResult" with the code's text and a PNG of the
// picture. Switched to still-image mode and never shown, the same controller reads one image.
#pragma once

#include "externals/support/vx_async.h"
#include "externals/tolvZXing/reader_view.h"

#include <memory>
#include <optional>
#include <string>

// A place in points: left, top, width and height.
struct ReaderFrame {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

// The frame of a rectangle in the engine's coordinates, divided by the engine view's scale.
ReaderFrame ReaderFrameOf(int32_t left, int32_t top, int32_t right, int32_t bottom);

class EmbedReaderViewController final : public tolvZXingViewDelegate {
public:
    explicit EmbedReaderViewController(const ReaderFrame& frame);
    ~EmbedReaderViewController() override;
    EmbedReaderViewController(const EmbedReaderViewController&) = delete;
    EmbedReaderViewController& operator=(const EmbedReaderViewController&) = delete;

    void setTargetObject(std::shared_ptr<VXSharedObject> target) { m_targetObject = std::move(target); }
    void setImageScan(bool imageScan) { m_imageScan = imageScan; }
    void setDevice(CameraDevice device) { m_device = device; }
    ReaderView& readerView() { return m_readerView; }

    // Puts the reader view on the stack's window, where it captures while it shows; with no window to show it on, as
    // under -ui, it captures from now on. False when capturing cannot start there.
    bool appear();
    void setFrame(const ReaderFrame& frame);
    // Still-image mode: the code's text, or the failure text.
    std::string decodeImage(GdkPixbuf* image);

    void didScanResult(ReaderView& view, const std::string& text, GdkPixbuf* picture) override;
    void failedToDecodeImage(ReaderView& view) override;

private:
    void dispatchBarcode();

    std::shared_ptr<VXSharedObject> m_targetObject;
    ReaderView m_readerView;
    std::optional<std::string> m_readBarcode;
    PixbufPtr m_image;
    bool m_imageScan = false;
    CameraDevice m_device = CameraDevice::Default;
    ReaderFrame m_frame;
    GtkWidget* m_layer = nullptr;
};
