// The embedded reader view on the stack's window, and the messages that it sends for each code it reads.
#include "externals/tolvZXing/embed_reader.h"

#include "externals/support/vx_view_layer.h"
#include "externals/tolvZXing/reader_texts.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr char kScanMessage[] = "tolvZXingDidScanResult";

// The toolkit takes no negative size; a rectangle turned inside out shows as nothing.
int toolkitLength(float length)
{
    return std::max(0, int(std::lround(length)));
}

} // namespace

ReaderFrame ReaderFrameOf(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const double scale = VXInterfaceViewScale();
    return {float(left / scale), float(top / scale), float((double(right) - left) / scale),
            float((double(bottom) - top) / scale)};
}

EmbedReaderViewController::EmbedReaderViewController(const ReaderFrame& frame) : m_frame(frame)
{
    m_readerView.setDelegate(this, ReaderView::DelegateRuns::Scripts);
}

EmbedReaderViewController::~EmbedReaderViewController()
{
    m_readerView.stopCapture();
    if (m_layer)
        g_object_remove_weak_pointer(G_OBJECT(m_layer), reinterpret_cast<gpointer*>(&m_layer));
}

bool EmbedReaderViewController::appear()
{
    m_layer = VXViewLayer();
    if (!m_layer)
        return m_readerView.initCapture(m_device);
    g_object_add_weak_pointer(G_OBJECT(m_layer), reinterpret_cast<gpointer*>(&m_layer));
    GtkWidget* view = m_readerView.widget();
    gtk_fixed_put(GTK_FIXED(m_layer), view, int(std::lround(m_frame.x)), int(std::lround(m_frame.y)));
    setFrame(m_frame);
    m_readerView.followWidget(m_device);
    return true;
}

void EmbedReaderViewController::setFrame(const ReaderFrame& frame)
{
    m_frame = frame;
    if (!m_layer)
        return;
    GtkWidget* view = m_readerView.widget();
    gtk_fixed_move(GTK_FIXED(m_layer), view, int(std::lround(frame.x)), int(std::lround(frame.y)));
    gtk_widget_set_size_request(view, toolkitLength(frame.width), toolkitLength(frame.height));
}

std::string EmbedReaderViewController::decodeImage(GdkPixbuf* image)
{
    m_readBarcode.reset();
    m_readerView.decodeImage(image);
    return m_readBarcode.value_or(kFailedToDecode);
}

void EmbedReaderViewController::didScanResult(ReaderView&, const std::string& text, GdkPixbuf* picture)
{
    // A code that stays in view is reported once.
    if (m_readBarcode == text)
        return;
    m_readBarcode = text;
    m_image.reset(GDK_PIXBUF(g_object_ref(picture)));
    if (!m_imageScan)
        dispatchBarcode();
}

void EmbedReaderViewController::failedToDecodeImage(ReaderView&)
{
    // A live reader goes on trying with the next frames.
    if (m_imageScan)
        m_readBarcode = kFailedToDecode;
}

// The message is sent later, on its own, since its handler may delete the control that read the code.
void EmbedReaderViewController::dispatchBarcode()
{
    if (!m_targetObject)
        return;
    VXPostBlockOnMainThread([target = m_targetObject, text = *m_readBarcode, png = VXPixbufToPNG(m_image.get())] {
        VXNativePool pool;
        VXNativeRef code = VXNativeAutorelease(VXNativeStringCreate(text.data(), text.size()));
        VXNativeRef picture = VXNativeAutorelease(VXNativeDataCreate(png.data(), png.size()));
        // A target that is gone takes no message; the reader goes on.
        VXObjectSend(target->get(), kScanMessage, "SD", code, picture);
    });
}
