// The modal scan: a window over the stack's window showing the camera, waiting for a code or for Cancel.
#include "externals/tolvZXing/modal_reader.h"

#include "externals/support/vx_async.h"
#include "externals/support/vx_gobject.h"
#include "externals/tolvZXing/reader_texts.h"

#include <optional>

namespace {

constexpr int kPreviewWidth = 640;
constexpr int kPreviewHeight = 480;
constexpr int kSpacing = 6;

// One call's scanner, holding the answer until the call's wait ends.
class ModalBarcodeReader final : public tolvZXingViewDelegate {
public:
    // NoScripts sends each code through VXPostSafeBlockOnMainThread, so it still arrives during
    // the modal wait, when no script runs.
    ModalBarcodeReader() { m_readerView.setDelegate(this, ReaderView::DelegateRuns::NoScripts); }
    ~ModalBarcodeReader() override { m_readerView.stopCapture(); }
    ModalBarcodeReader(const ModalBarcodeReader&) = delete;
    ModalBarcodeReader& operator=(const ModalBarcodeReader&) = delete;

    std::string run()
    {
        makeView();
        // Capture has not begun yet, so this early return leaves no camera to stop and no window
        // to dismiss.
        if (VXInterfacePresentModalViewController(m_view.get(), true) != kVXErrorNone)
            return kUserCancelled;
        // A capture that cannot start goes through answer() too, so the wait below ends at once
        // and the window is dismissed on the common path.
        if (!m_readerView.initCapture(CameraDevice::Default))
            answer(kNotGranted);
        // The answer may come with the first frame, before the wait begins; the completion keeps it.
        m_answered.wait();
        m_readerView.stopCapture();
        VXInterfaceDismissModalViewController(m_view.get(), true);
        // A wait that ended without any answer counts as a cancel.
        return m_readBarcode.value_or(kUserCancelled);
    }

    void didScanResult(ReaderView&, const std::string& text, GdkPixbuf*) override { answer(text); }
    void failedToDecodeImage(ReaderView&) override {}

private:
    void makeView()
    {
        // Sinking the floating reference makes m_view an owner of the box, which therefore
        // outlives its dismissal.
        m_view.reset(GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, kSpacing))));
        GtkWidget* preview = m_readerView.widget();
        gtk_widget_set_size_request(preview, kPreviewWidth, kPreviewHeight);
        gtk_box_pack_start(GTK_BOX(m_view.get()), preview, TRUE, TRUE, 0);
        GtkWidget* cancel = gtk_button_new_with_label("Cancel");
        // The swapped connection passes the reader as the first argument, which is the only one
        // onCancel takes.
        g_signal_connect_swapped(cancel, "clicked", G_CALLBACK(onCancel), this);
        gtk_box_pack_start(GTK_BOX(m_view.get()), cancel, FALSE, FALSE, 0);
        gtk_widget_show_all(m_view.get());
    }

    static void onCancel(ModalBarcodeReader* reader) { reader->answer(kUserCancelled); }

    void answer(const std::string& text)
    {
        // The first answer wins: a Cancel click after a code was read, or a second frame with a
        // code, changes nothing.
        if (m_readBarcode)
            return;
        m_readBarcode = text;
        m_answered.finish();
    }

    ReaderView m_readerView;
    VXGObject<GtkWidget> m_view;
    std::optional<std::string> m_readBarcode;
    VXCompletion m_answered{kVXWaitModal};
};

} // namespace

std::string ModalBarcodeScan()
{
    ZKExternalView engine{};
    if (VXInterfaceQueryView(&engine) != kVXErrorNone)
        return kUserCancelled;
    // Asked before the reader is made, so that no window opens when there is no camera.
    if (!CameraSourceFor(CameraDevice::Default))
        return kNotGranted;
    ModalBarcodeReader reader;
    return reader.run();
}
