// The reader view: showing the camera's frames, reading each for a barcode and telling its delegate.
#include "externals/tolvZXing/reader_view.h"

#include "externals/support/vx_async.h"

#include <algorithm>
#include <optional>

ReaderView::ReaderView() = default;

ReaderView::~ReaderView()
{
    stopCapture();
    m_handoff->view = nullptr;
    if (m_widget) {
        g_signal_handlers_disconnect_by_data(m_widget.get(), this);
        if (GtkWidget* parent = gtk_widget_get_parent(m_widget.get()))
            gtk_container_remove(GTK_CONTAINER(parent), m_widget.get());
    }
}

bool ReaderView::initCapture(CameraDevice device)
{
    m_device = device;
    const std::optional<CameraSource> source = CameraSourceFor(device);
    return source && m_feed.start(*source, [this](PixbufPtr frame) { onFrame(std::move(frame)); });
}

void ReaderView::stopCapture()
{
    m_feed.stop();
}

void ReaderView::decodeImage(GdkPixbuf* image)
{
    const std::optional<BarcodeRead> read = ReadBarcodeInPicture(image);
    if (!m_delegate)
        return;
    if (read)
        m_delegate->didScanResult(*this, read->text, image);
    else
        m_delegate->failedToDecodeImage(*this);
}

// On the streaming thread: the frame is read here, so that the main thread only shows it and passes the code on.
void ReaderView::onFrame(PixbufPtr frame)
{
    std::optional<BarcodeRead> read = ReadBarcodeInPicture(frame.get());
    if (!read && m_framePending->exchange(true))
        return;
    // Shared, so that a closure dropped at shutdown lets the picture go too.
    std::shared_ptr<GdkPixbuf> picture(frame.release(), VXRelease<g_object_unref>{});
    auto handOver = [handoff = m_handoff, pending = m_framePending, picture, read = std::move(read)] {
        pending->store(false);
        ReaderView* view = handoff->view;
        if (!view)
            return;
        if (read && view->m_delegate)
            view->m_delegate->didScanResult(*view, read->text, picture.get());
        // The delegate may have let the view go.
        if (handoff->view)
            view->showFrame(picture);
    };
    if (m_delegateRuns == DelegateRuns::NoScripts)
        VXPostSafeBlockOnMainThread(std::move(handOver));
    else
        VXPostBlockOnMainThread(std::move(handOver));
}

void ReaderView::showFrame(std::shared_ptr<GdkPixbuf> frame)
{
    m_frame = std::move(frame);
    if (m_widget)
        gtk_widget_queue_draw(m_widget.get());
}

GtkWidget* ReaderView::widget()
{
    if (m_widget)
        return m_widget.get();
    m_widget.reset(GTK_WIDGET(g_object_ref_sink(gtk_drawing_area_new())));
    g_signal_connect(m_widget.get(), "draw", G_CALLBACK(onDraw), this);
    gtk_widget_show(m_widget.get());
    return m_widget.get();
}

void ReaderView::followWidget(CameraDevice device)
{
    m_device = device;
    g_signal_connect(widget(), "map", G_CALLBACK(onMapped), this);
    g_signal_connect(widget(), "unmap", G_CALLBACK(onUnmapped), this);
    if (gtk_widget_get_mapped(m_widget.get()))
        initCapture(m_device);
}

void ReaderView::onMapped(GtkWidget*, ReaderView* view)
{
    view->initCapture(view->m_device);
}

void ReaderView::onUnmapped(GtkWidget*, ReaderView* view)
{
    view->stopCapture();
}

// The picture fills the view and keeps its proportions; what falls outside is cut off. Before the first frame the
// view is black.
gboolean ReaderView::onDraw(GtkWidget* widget, cairo_t* cairo, ReaderView* view)
{
    const double width = gtk_widget_get_allocated_width(widget);
    const double height = gtk_widget_get_allocated_height(widget);
    cairo_set_source_rgb(cairo, 0, 0, 0);
    cairo_paint(cairo);
    GdkPixbuf* frame = view->m_frame.get();
    if (!frame)
        return TRUE;
    const double frameWidth = gdk_pixbuf_get_width(frame);
    const double frameHeight = gdk_pixbuf_get_height(frame);
    const double scale = std::max(width / frameWidth, height / frameHeight);
    cairo_translate(cairo, (width - frameWidth * scale) / 2, (height - frameHeight * scale) / 2);
    cairo_scale(cairo, scale, scale);
    gdk_cairo_set_source_pixbuf(cairo, frame, 0, 0);
    cairo_paint(cairo);
    return TRUE;
}
