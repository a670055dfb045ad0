// Web views over WebKitGTK. The page's object "vexel" is a user script of the top frame that posts to a script message
// channel; frames have no load signal of their own, so their loads are told from the policy decisions on their
// responses and from the resources that carry them.
#include "platform/core/javascript.h"
#include "platform/core/web_view.h"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <memory>
#include <set>
#include <sys/random.h>

namespace {

// The channel that the page's object posts to.
constexpr char kChannel[] = "vexel";
// The key under which a web view widget knows the object that drives it; it is cleared when that object goes, so
// that signals which arrive after it find nothing.
constexpr char kOwnerKey[] = "vexel-web-view";
// A shown page is pictured again this often, so that a snapshot of its card is at most this old.
constexpr guint kPictureSeconds = 2;
// Deeper values are taken for a cycle, and the call that passes one gets no arguments.
constexpr int kDeepestValue = 32;
// The length of the secret that the page's object calls with.
constexpr size_t kSecretBytes = 16;
// A navigation to another scheme is left to the host.
constexpr const char* kSchemes[] = {"http", "https", "file", "data", "about", "blob"};

struct GObjectReleaser {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GOwned = std::unique_ptr<T, GObjectReleaser>;

struct GFreer {
    void operator()(gpointer block) const { g_free(block); }
};
using GText = std::unique_ptr<char, GFreer>;

struct CairoSurfaceReleaser {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoReleaser {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};

std::string textOf(JSCValue* value)
{
    GText text(jsc_value_to_string(value));
    return text ? text.get() : "";
}

bool convert(JSCValue* value, int depth, ZKWebValue& result);

bool convertObject(JSCValue* value, int depth, ZKWebValue& result)
{
    result.kind = ZKWebValue::Kind::Dictionary;
    gchar** names = jsc_value_object_enumerate_properties(value);
    bool converted = true;
    for (gchar** name = names; name && *name && converted; ++name) {
        GOwned<JSCValue> property(jsc_value_object_get_property(value, *name));
        ZKWebValue element;
        converted = property && convert(property.get(), depth + 1, element);
        result.keys.emplace_back(*name);
        result.elements.push_back(std::move(element));
    }
    g_strfreev(names);
    return converted;
}

// Undefined and functions have no form of the host's. JavaScript's numbers are all doubles, and are passed as such.
bool convert(JSCValue* value, int depth, ZKWebValue& result)
{
    using Kind = ZKWebValue::Kind;
    if (depth > kDeepestValue || jsc_value_is_undefined(value) || jsc_value_is_function(value))
        return false;
    if (jsc_value_is_null(value)) {
        result.kind = Kind::Null;
    } else if (jsc_value_is_boolean(value)) {
        result.kind = Kind::Boolean;
        result.boolean = jsc_value_to_boolean(value);
    } else if (jsc_value_is_number(value)) {
        result.kind = Kind::Double;
        result.number = jsc_value_to_double(value);
    } else if (jsc_value_is_string(value)) {
        result.kind = Kind::String;
        result.text = textOf(value);
    } else if (jsc_value_is_object(value)) {
        return convertObject(value, depth, result);
    } else {
        return false;
    }
    return true;
}

std::optional<std::vector<ZKWebValue>> argumentsOf(JSCValue* array)
{
    if (!array || !jsc_value_is_array(array))
        return std::nullopt;
    GOwned<JSCValue> length(jsc_value_object_get_property(array, "length"));
    const int32_t count = length ? jsc_value_to_int32(length.get()) : 0;
    std::vector<ZKWebValue> arguments(std::max(count, 0));
    for (int32_t index = 0; index < count; ++index) {
        GOwned<JSCValue> element(jsc_value_object_get_property_at_index(array, index));
        if (!element || !convert(element.get(), 1, arguments[index]))
            return std::nullopt;
    }
    return arguments;
}

// A secret of the view's own that the page's object sends with each call. Every frame of a page may post to the
// channel, but only the top frame's object holds the secret, so a frame of another origin cannot call the handlers.
std::string secret()
{
    unsigned char bytes[kSecretBytes];
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
        return {};
    std::string text;
    for (unsigned char byte : bytes)
        text += GText(g_strdup_printf("%02x", byte)).get();
    return text;
}

// The page's object: any method may be called, and those named reach the host with their arguments.
std::string bridgeScript(const std::vector<std::string>& names, const std::string& token)
{
    std::string list = "[";
    for (const std::string& name : names) {
        GText quoted(g_strescape(name.c_str(), nullptr));
        list += std::string(list.size() > 1 ? "," : "") + "\"" + quoted.get() + "\"";
    }
    list += "]";
    return "(function () {\n"
           "  var names = " +
           list +
           ";\n"
           "  var token = \"" +
           token +
           "\";\n"
           "  var channel = window.webkit.messageHandlers." +
           kChannel +
           ";\n"
           "  window.vexel = new Proxy({}, {get: function (target, name) {\n"
           "    if (typeof name !== 'string') return undefined;\n"
           "    return function () {\n"
           "      if (names.indexOf(name) >= 0)\n"
           "        channel.postMessage({token: token, handler: name, arguments: "
           "Array.prototype.slice.call(arguments)});\n"
           "    };\n"
           "  }});\n"
           "})();\n";
}

// WebKit draws a band of its view at the rows mirrored about the view's middle, which are the right ones only when the
// band is the view's whole height. A view whose top lies above its parent's, as in a scrolled group, would lose as
// many rows at its bottom, and a redraw of a band of it would draw nothing there. Such a band is painted from a
// picture of the whole view instead.
gboolean drawWholeHeight(GtkWidget* view, cairo_t* context, gpointer)
{
    GdkRectangle band;
    const int width = gtk_widget_get_allocated_width(view);
    const int height = gtk_widget_get_allocated_height(view);
    if (!gdk_cairo_get_clip_rectangle(context, &band) || (band.y <= 0 && band.y + band.height >= height))
        return FALSE;
    // The picture's size is in the pixels of the screen, which a scaled window has more of than points.
    const int scale = gtk_widget_get_scale_factor(view);
    const std::unique_ptr<cairo_surface_t, CairoSurfaceReleaser> whole(gdk_window_create_similar_image_surface(
        gtk_widget_get_window(view), CAIRO_FORMAT_ARGB32, width * scale, height * scale, scale));
    {
        const std::unique_ptr<cairo_t, CairoReleaser> wholeContext(cairo_create(whole.get()));
        GTK_WIDGET_GET_CLASS(view)->draw(view, wholeContext.get());
    }
    cairo_set_source_surface(context, whole.get(), 0, 0);
    cairo_paint(context);
    return TRUE;
}

void refuseDrag(GtkWidget*, GdkDragContext* context, gpointer)
{
    gtk_drag_cancel(context);
}

class WebKitView final : public ZKWebView {
public:
    explicit WebKitView(ZKWebViewListener& listener);
    ~WebKitView() override;
    WebKitView(const WebKitView&) = delete;
    WebKitView& operator=(const WebKitView&) = delete;

    void* widget() override { return m_view.get(); }
    void loadURL(const std::string& url) override;
    void loadHTML(const std::string& html, const std::string& baseURL) override;
    std::string currentURL() override;
    void goBack() override { webkit_web_view_go_back(view()); }
    void goForward() override { webkit_web_view_go_forward(view()); }
    void setUserAgent(const std::string& agent) override;
    void setHandlerNames(const std::vector<std::string>& names) override;
    void evaluate(const std::string& script, std::function<void(std::optional<std::string>)> done) override;

private:
    WebKitWebView* view() const { return WEBKIT_WEB_VIEW(m_view.get()); }
    static WebKitView* ownerOf(gpointer view)
    {
        return static_cast<WebKitView*>(g_object_get_data(G_OBJECT(view), kOwnerKey));
    }

    static void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer view);
    static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer view);
    static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer view);
    static void resourceLoadStarted(WebKitWebView*, WebKitWebResource*, WebKitURIRequest*, gpointer view);
    static void resourceFinished(WebKitWebResource*, gpointer view);
    static void resourceFailed(WebKitWebResource*, GError* error, gpointer view);
    static void messageReceived(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer view);
    static void evaluated(GObject* view, GAsyncResult* result, gpointer done);
    static void takePicture(GtkWidget* view);
    static void pictureTaken(GObject* view, GAsyncResult* result, gpointer);
    static gboolean pictureDue(gpointer view);

    // The frame a load is in: the page's own, or one of the frames within it.
    enum class Frame : bool { Top, Inner };

    bool fromTheObject(JSCValue* message) const;
    bool decideNavigation(WebKitNavigationPolicyDecision* decision);
    bool decideResponse(WebKitResponsePolicyDecision* decision);
    void report(ZKWebLoad load, ZKWebLoadState state, Frame frame, const std::string& url,
                const std::string& error = {})
    {
        m_listener.loadChanged(load, state, frame == Frame::Inner, url, error);
    }

    ZKWebViewListener& m_listener;
    GOwned<WebKitUserContentManager> m_content;
    // One reference of its own, sunk when it is made.
    GOwned<GtkWidget> m_view;
    std::vector<std::string> m_names;
    // Messages without it did not come from the top frame's object.
    const std::string m_token = secret();
    // The page now loading, empty when none is reported; a load of text is not.
    std::string m_mainURL;
    bool m_loadingText = false;
    // Documents of frames that have answered and not yet finished.
    std::set<std::string> m_frameDocuments;
    guint m_pictureTimer = 0;
};

WebKitView::WebKitView(ZKWebViewListener& listener)
    : m_listener(listener), m_content(webkit_user_content_manager_new()),
      m_view(GTK_WIDGET(g_object_ref_sink(webkit_web_view_new_with_user_content_manager(m_content.get()))))
{
    GtkWidget* widget = m_view.get();
    g_object_set_data(G_OBJECT(widget), kOwnerKey, this);
    g_signal_connect(widget, "load-changed", G_CALLBACK(loadChanged), widget);
    g_signal_connect(widget, "load-failed", G_CALLBACK(loadFailed), widget);
    g_signal_connect(widget, "decide-policy", G_CALLBACK(decidePolicy), widget);
    g_signal_connect(widget, "resource-load-started", G_CALLBACK(resourceLoadStarted), widget);
    const std::string signal = std::string("script-message-received::") + kChannel;
    g_signal_connect_object(m_content.get(), signal.c_str(), G_CALLBACK(messageReceived), widget, GConnectFlags());
    webkit_user_content_manager_register_script_message_handler(m_content.get(), kChannel);
    m_pictureTimer = g_timeout_add_seconds(kPictureSeconds, pictureDue, widget);
    // Nothing is dragged into the page or out of it.
    gtk_drag_dest_unset(widget);
    g_signal_connect(widget, "drag-begin", G_CALLBACK(refuseDrag), nullptr);
    g_signal_connect(widget, "draw", G_CALLBACK(drawWholeHeight), nullptr);
    gtk_widget_show(widget);
}

// The widget may outlive this while its window still holds it; it then only shows what it has.
WebKitView::~WebKitView()
{
    GtkWidget* widget = m_view.get();
    g_object_set_data(G_OBJECT(widget), kOwnerKey, nullptr);
    g_source_remove(m_pictureTimer);
    g_signal_handlers_disconnect_by_data(widget, widget);
    webkit_user_content_manager_unregister_script_message_handler(m_content.get(), kChannel);
    webkit_web_view_stop_loading(view());
}

void WebKitView::loadURL(const std::string& url)
{
    webkit_web_view_load_uri(view(), url.c_str());
}

void WebKitView::loadHTML(const std::string& html, const std::string& baseURL)
{
    m_loadingText = true;
    webkit_web_view_load_html(view(), html.c_str(), baseURL.c_str());
}

std::string WebKitView::currentURL()
{
    const gchar* uri = webkit_web_view_get_uri(view());
    return uri ? uri : "";
}

void WebKitView::setUserAgent(const std::string& agent)
{
    webkit_settings_set_user_agent(webkit_web_view_get_settings(view()), agent.empty() ? nullptr : agent.c_str());
}

// The object is made again for each document, and at once for the one shown now.
void WebKitView::setHandlerNames(const std::vector<std::string>& names)
{
    m_names = names;
    webkit_user_content_manager_remove_all_scripts(m_content.get());
    if (names.empty())
        return;
    const std::string source = bridgeScript(names, m_token);
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(m_content.get(), script);
    webkit_user_script_unref(script);
    webkit_web_view_evaluate_javascript(view(), source.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void WebKitView::evaluate(const std::string& script, std::function<void(std::optional<std::string>)> done)
{
    auto* pending = new std::function<void(std::optional<std::string>)>(std::move(done));
    webkit_web_view_evaluate_javascript(view(), script.c_str(), -1, nullptr, nullptr, nullptr, evaluated, pending);
}

void WebKitView::evaluated(GObject* view, GAsyncResult* result, gpointer done)
{
    std::unique_ptr<std::function<void(std::optional<std::string>)>> pending(
        static_cast<std::function<void(std::optional<std::string>)>*>(done));
    GError* error = nullptr;
    GOwned<JSCValue> value(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error));
    g_clear_error(&error);
    // The script may have changed what the page shows.
    takePicture(GTK_WIDGET(view));
    if (!value || jsc_value_is_undefined(value.get()))
        return (*pending)(std::nullopt);
    (*pending)(textOf(value.get()));
}

void WebKitView::takePicture(GtkWidget* view)
{
    if (gtk_widget_get_mapped(view))
        webkit_web_view_get_snapshot(WEBKIT_WEB_VIEW(view), WEBKIT_SNAPSHOT_REGION_VISIBLE,
                                     WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr, pictureTaken, nullptr);
}

void WebKitView::pictureTaken(GObject* view, GAsyncResult* result, gpointer)
{
    GError* error = nullptr;
    cairo_surface_t* picture = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, &error);
    g_clear_error(&error);
    if (picture)
        g_object_set_data_full(view, kZKViewPictureKey, picture,
                               reinterpret_cast<GDestroyNotify>(cairo_surface_destroy));
}

gboolean WebKitView::pictureDue(gpointer view)
{
    takePicture(GTK_WIDGET(view));
    return G_SOURCE_CONTINUE;
}

void WebKitView::loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer view)
{
    WebKitView* self = ownerOf(view);
    if (!self)
        return;
    if (event == WEBKIT_LOAD_STARTED) {
        self->m_mainURL = std::exchange(self->m_loadingText, false) ? std::string() : self->currentURL();
        if (!self->m_mainURL.empty())
            self->report(ZKWebLoad::Navigation, ZKWebLoadState::Begun, Frame::Top, self->m_mainURL);
    } else if (event == WEBKIT_LOAD_COMMITTED && !self->m_mainURL.empty()) {
        self->report(ZKWebLoad::Document, ZKWebLoadState::Begun, Frame::Top, self->m_mainURL);
    } else if (event == WEBKIT_LOAD_FINISHED && !self->m_mainURL.empty()) {
        const std::string url = std::exchange(self->m_mainURL, {});
        takePicture(self->m_view.get());
        self->report(ZKWebLoad::Document, ZKWebLoadState::Completed, Frame::Top, url);
        // The report may have run scripts that released the view.
        if (ownerOf(view))
            self->report(ZKWebLoad::Navigation, ZKWebLoadState::Completed, Frame::Top, url);
    }
}

// The finished event that follows a failure finds no page to report. A failure that the host does not hear of gets
// WebKit's page about it.
gboolean WebKitView::loadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer view)
{
    WebKitView* self = ownerOf(view);
    if (!self || self->m_mainURL.empty())
        return FALSE;
    const std::string url = std::exchange(self->m_mainURL, {});
    const std::string reason = error && error->message ? error->message : "";
    self->report(ZKWebLoad::Document, ZKWebLoadState::Failed, Frame::Top, url, reason);
    if (ownerOf(view))
        self->report(ZKWebLoad::Navigation, ZKWebLoadState::Failed, Frame::Top, url, reason);
    // Told, the failure needs no page of WebKit's own about it, whose load would be told as another navigation.
    return TRUE;
}

gboolean WebKitView::decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                  gpointer view)
{
    WebKitView* self = ownerOf(view);
    if (!self)
        return FALSE;
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
        return self->decideResponse(WEBKIT_RESPONSE_POLICY_DECISION(decision));
    return self->decideNavigation(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
}

bool WebKitView::decideNavigation(WebKitNavigationPolicyDecision* decision)
{
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(decision);
    const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const char* scheme = uri ? g_uri_peek_scheme(uri) : nullptr;
    const bool handled = scheme && std::any_of(std::begin(kSchemes), std::end(kSchemes), [&](const char* known) {
                             return g_ascii_strcasecmp(scheme, known) == 0;
                         });
    if (handled)
        return false;
    webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
    report(ZKWebLoad::Navigation, ZKWebLoadState::Unhandled, Frame::Top, uri ? uri : "");
    return true;
}

// The answer to a frame's own request is where the frame's document begins.
bool WebKitView::decideResponse(WebKitResponsePolicyDecision* decision)
{
    const bool inFrame = !webkit_response_policy_decision_is_main_frame_main_resource(decision);
    const gchar* uri = webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(decision));
    const std::string url = uri ? uri : "";
    if (!webkit_response_policy_decision_is_mime_type_supported(decision)) {
        webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
        report(ZKWebLoad::Navigation, ZKWebLoadState::Unhandled, inFrame ? Frame::Inner : Frame::Top, url);
        return true;
    }
    if (inFrame) {
        m_frameDocuments.insert(url);
        report(ZKWebLoad::Document, ZKWebLoadState::Begun, Frame::Inner, url);
    }
    return false;
}

void WebKitView::resourceLoadStarted(WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest*, gpointer view)
{
    g_signal_connect_object(resource, "finished", G_CALLBACK(resourceFinished), view, GConnectFlags());
    g_signal_connect_object(resource, "failed", G_CALLBACK(resourceFailed), view, GConnectFlags());
}

void WebKitView::resourceFinished(WebKitWebResource* resource, gpointer view)
{
    WebKitView* self = ownerOf(view);
    const gchar* uri = webkit_web_resource_get_uri(resource);
    if (self && uri && self->m_frameDocuments.erase(uri))
        self->report(ZKWebLoad::Document, ZKWebLoadState::Completed, Frame::Inner, uri);
}

void WebKitView::resourceFailed(WebKitWebResource* resource, GError* error, gpointer view)
{
    WebKitView* self = ownerOf(view);
    const gchar* uri = webkit_web_resource_get_uri(resource);
    if (self && uri && self->m_frameDocuments.erase(uri))
        self->report(ZKWebLoad::Document, ZKWebLoadState::Failed, Frame::Inner, uri, error ? error->message : "");
}

bool WebKitView::fromTheObject(JSCValue* message) const
{
    GOwned<JSCValue> token(jsc_value_object_get_property(message, "token"));
    return !m_token.empty() && token && jsc_value_is_string(token.get()) && textOf(token.get()) == m_token;
}

// Only the names given are heard, and only from the top frame's object.
void WebKitView::messageReceived(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer view)
{
    WebKitView* self = ownerOf(view);
    JSCValue* message = self ? webkit_javascript_result_get_js_value(result) : nullptr;
    if (!message || !jsc_value_is_object(message) || !self->fromTheObject(message))
        return;
    GOwned<JSCValue> handler(jsc_value_object_get_property(message, "handler"));
    const std::string name = handler && jsc_value_is_string(handler.get()) ? textOf(handler.get()) : "";
    if (std::find(self->m_names.begin(), self->m_names.end(), name) == self->m_names.end())
        return;
    GOwned<JSCValue> arguments(jsc_value_object_get_property(message, "arguments"));
    self->m_listener.handlerCalled(name, argumentsOf(arguments.get()));
}

} // namespace

extern "C" __attribute__((visibility("default"))) ZKWebView* ZKWebViewCreate(ZKWebViewListener& listener)
{
    // The first view starts WebKit, and JavaScriptCore with it.
    WebKitView* view = nullptr;
    ZKJavaScriptCoreStart([&] { view = new WebKitView(listener); });
    return view;
}
