// The browser of the factory "WebView": a page in a web view of the toolkit's, with the page's object "vexel" through
// which it calls the handlers that the browser names.
#pragma once

class ZKBrowserFactory;

// A new factory with one reference, or null.
ZKBrowserFactory* ZKWebViewBrowserFactoryCreate();
