// The ad banner external. No ad service serves this desktop, so every request for an ad fails, and says so to the
// script by the message of a failed request; what the external keeps is real: the banner's state and place
// along the bottom edge of the stack's window, and the managed interstitial's requests, which back off after each
// failure instead of flooding.
#include "externals/support/vx_glue.h"
#include "externals/tolvBanner/ad_requests.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr char kNotCreated[] = "tolvBanner: not created yeat";
constexpr char kOffScreen[] = "tolvBanner: off screen";
constexpr char kNoService[] = "no ad service is available";
// The banner's height in points for a window taller than wide, and for one wider than tall.
constexpr double kPortraitHeight = 50;
constexpr double kLandscapeHeight = 32;

struct Frame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

GtkWidget* engineView()
{
    ZKExternalView engine{};
    if (VXInterfaceQueryView(&engine) != kVXErrorNone || !engine.container)
        return nullptr;
    return GTK_WIDGET(engine.container);
}

// The banner sizes itself to the view: its whole width, and a height by the view's orientation.
class BannerController {
public:
    BannerController()
    {
        VXContextDefaultCard(&m_target);
        m_view = engineView();
        if (m_view) {
            g_object_add_weak_pointer(G_OBJECT(m_view), reinterpret_cast<gpointer*>(&m_view));
            m_watch = g_signal_connect_swapped(m_view, "size-allocate", G_CALLBACK(onResized), this);
        }
        fitSize();
        m_frame.y = viewHeight();
        // No ad can be received; the banner stays empty.
        post("tolvBannerError", kNoService);
    }
    ~BannerController()
    {
        if (m_view) {
            g_signal_handler_disconnect(m_view, m_watch);
            g_object_remove_weak_pointer(G_OBJECT(m_view), reinterpret_cast<gpointer*>(&m_view));
        }
        if (m_target)
            VXObjectRelease(m_target);
    }
    BannerController(const BannerController&) = delete;
    BannerController& operator=(const BannerController&) = delete;

    bool visible() const { return m_visible; }
    void setVisible(bool shown)
    {
        if (shown == m_visible)
            return;
        m_visible = shown;
        place();
    }
    std::string rect() const
    {
        char text[96];
        std::snprintf(text, sizeof text, "%1.0f,%1.0f,%1.0f,%1.0f", m_frame.x, m_frame.y, m_frame.x + m_frame.width,
                      m_frame.y + m_frame.height);
        return text;
    }
    // The view changed shape: the banner takes its new size and keeps to the bottom edge, on or off screen.
    void orientationChanged()
    {
        fitSize();
        place();
    }

private:
    double viewHeight() const { return m_view ? gtk_widget_get_allocated_height(m_view) : 0; }
    double viewWidth() const { return m_view ? gtk_widget_get_allocated_width(m_view) : 0; }
    void fitSize()
    {
        m_frame.width = viewWidth();
        m_frame.height = viewWidth() > viewHeight() ? kLandscapeHeight : kPortraitHeight;
    }
    void place() { m_frame.y = m_visible ? viewHeight() - m_frame.height : viewHeight() + m_frame.height; }
    void post(const char* message, const char* text)
    {
        if (m_target)
            VXObjectPost(m_target, message, "z", text);
    }
    static void onResized(BannerController* banner) { banner->orientationChanged(); }

    VXObjectRef m_target = nullptr;
    GtkWidget* m_view = nullptr;
    gulong m_watch = 0;
    bool m_visible = false;
    Frame m_frame;
};

std::unique_ptr<BannerController> gBanner;

void tolvBannerCreate()
{
    if (!gBanner)
        gBanner = std::make_unique<BannerController>();
}

void tolvBannerDelete()
{
    gBanner.reset();
}

void tolvBannerVisible(bool pVisible)
{
    if (gBanner)
        gBanner->setVisible(pVisible);
}

VXString tolvBannerRect()
{
    return vx_values::stringOf(!gBanner ? kNotCreated : !gBanner->visible() ? kOffScreen : gBanner->rect());
}

// Nothing is to be prepared where no interstitial can come.
void tolvBannerPrepareInterstitials() {}

// Puts false into the result: there is never an interstitial to present.
bool tolvBannerPresentInterstitial()
{
    return false;
}

void tolvBannerCreateManagedInterstitial()
{
    AdCreateManagedInterstitial();
}

void tolvBannerShowManagedInterstitial()
{
    AdShowManagedInterstitial();
}

void tolvBannerHideManagedInterstitial()
{
    AdHideManagedInterstitial();
}

void tolvBannerDeleteManagedInterstitial()
{
    AdDeleteManagedInterstitial();
}

void tolvBannerShutdown()
{
    tolvBannerDelete();
    AdDeleteManagedInterstitial();
}

constexpr VXParameter kVisibleParameters[] = {{"pVisible"}};

constexpr ZKExternalHandler kZKExternalHandlers[] = {
    VXCommand<tolvBannerCreate, kVXNoParameters>("tolvBannerCreate"),
    VXCommand<tolvBannerDelete, kVXNoParameters>("tolvBannerDelete"),
    VXCommand<tolvBannerVisible, kVisibleParameters>("tolvBannerVisible"),
    VXFunction<tolvBannerRect, kVXNoParameters>("tolvBannerRect"),
    VXCommand<tolvBannerPrepareInterstitials, kVXNoParameters>("tolvBannerPrepareInterstitials"),
    VXCommand<tolvBannerPresentInterstitial, kVXNoParameters>("tolvBannerPresentInterstitial"),
    VXCommand<tolvBannerCreateManagedInterstitial, kVXNoParameters>("tolvBannerCreateManagedInterstitial"),
    VXCommand<tolvBannerShowManagedInterstitial, kVXNoParameters>("tolvBannerShowManagedInterstitial"),
    VXCommand<tolvBannerHideManagedInterstitial, kVXNoParameters>("tolvBannerHideManagedInterstitial"),
    VXCommand<tolvBannerDeleteManagedInterstitial, kVXNoParameters>("tolvBannerDeleteManagedInterstitial"),
    VXHandlersEnd(),
};

} // namespace

VX_EXTERNAL("tolvBanner", kZKExternalHandlers, nullptr, tolvBannerShutdown)
