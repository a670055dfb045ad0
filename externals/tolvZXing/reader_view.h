// The reader view: the camera's picture, drawn to fill a widget of the toolkit's where there is a window, and every
// frame read for a barcode. What it reads reaches its delegate on the main thread; a still image is read the same
// way, at once.
#pragma once

#include "externals/support/vx_gobject.h"
#include "externals/tolvZXing/camera_feed.h"

#include <gtk/gtk.h>

#include <atomic>
#include <memory>
#include <string>

class ReaderView;

class tolvZXingViewDelegate {
public:
    virtual ~tolvZXingViewDelegate() = default;
    // A code was read in the picture, the part of the frame that was decoded.
    virtual void didScanResult(ReaderView& view, const std::string& text, GdkPixbuf* picture) = 0;
    // A still image held no code, or was none.
    virtual void failedToDecodeImage(ReaderView& view) = 0;
};

class ReaderView {
public:
    ReaderView();
    ~ReaderView();
    ReaderView(const ReaderView&) = delete;
    ReaderView& operator=(const ReaderView&) = delete;

    // What the delegate does with a code: whether it runs a script, or only keeps the code for a modal wait, in which
    // no script runs and which the code has to reach all the same.
    enum class DelegateRuns : bool { Scripts, NoScripts };
    void setDelegate(tolvZXingViewDelegate* delegate, DelegateRuns runs)
    {
        m_delegate = delegate;
        m_delegateRuns = runs;
    }

    // Starts reading frames of the camera; false when there is no camera to read.
    bool initCapture(CameraDevice device);
    void stopCapture();
    bool capturing() const { return m_feed.running(); }
    // Reads one picture and tells the delegate what it found before returning. A null picture counts as a failure.
    void decodeImage(GdkPixbuf* image);

    // The widget that shows the picture, made on first use; only where the toolkit runs. The view keeps a reference.
    GtkWidget* widget();
    // Capturing follows the widget: it starts as the widget is shown and stops as it is hidden.
    void followWidget(CameraDevice device);

private:
    // What the streaming thread hands over, taken on the main thread.
    struct Handoff {
        ReaderView* view;
    };
    void onFrame(PixbufPtr frame);
    void showFrame(std::shared_ptr<GdkPixbuf> frame);
    static gboolean onDraw(GtkWidget* widget, cairo_t* cairo, ReaderView* view);
    static void onMapped(GtkWidget*, ReaderView* view);
    static void onUnmapped(GtkWidget*, ReaderView* view);

    tolvZXingViewDelegate* m_delegate = nullptr;
    DelegateRuns m_delegateRuns = DelegateRuns::Scripts;
    CameraFeed m_feed;
    CameraDevice m_device = CameraDevice::Default;
    VXGObject<GtkWidget> m_widget;
    std::shared_ptr<GdkPixbuf> m_frame;
    // Cleared as the view goes, so that what was posted before finds no view.
    std::shared_ptr<Handoff> m_handoff = std::make_shared<Handoff>(Handoff{this});
    // A frame to be shown is on its way to the main thread; newer ones that bring no code are not sent after it.
    std::shared_ptr<std::atomic<bool>> m_framePending = std::make_shared<std::atomic<bool>>(false);
};
