#pragma once

#include <string>

#include "Core/Math/Rect.h"

// A web page over the game with a close button under it; the player is
// paused while it shows. In a window the page opens in the desktop's browser
// (http and https only) and closes when the window has the focus again;
// without one the load fails and the page shows its error text.
class WebViewController
{
public:
    WebViewController();
    ~WebViewController();
    WebViewController(const WebViewController&) = delete;
    WebViewController& operator=(const WebViewController&) = delete;

    // Shows the view and the button and loads the URL.
    void load(const std::string& url);
    // The close button: removes both, hides the status bar and runs the player.
    void action();
    void webViewDidStartLoad() {}
    void webViewDidFinishLoad() {}
    void webViewDidFailLoadWithError(const std::string& localizedDescription);

    bool IsShown() const { return m_Shown; }
    bool IsStatusBarShown() const { return m_StatusBarShown; }
    const std::string& GetLoadedHTML() const { return m_HTML; }
    const std::string& GetURL() const { return m_URL; }
    const Rectf& GetWebViewFrame() const { return m_WebViewFrame; }
    const Rectf& GetCloseButtonFrame() const { return m_CloseButtonFrame; }
    const std::string& GetCloseButtonTitle() const { return m_CloseButtonTitle; }

    // How the page is opened (the desktop's opener) and the player paused;
    // tests put their own in (null: the real ones).
    static void SetOpenerForTests(bool (*open)(const std::string& url), void (*setPauseState)(int state));

private:
    Rectf m_WebViewFrame;
    Rectf m_CloseButtonFrame;
    std::string m_CloseButtonTitle;
    std::string m_URL;
    std::string m_HTML;
    bool m_Shown = false;
    bool m_StatusBarShown = false;
};

// The error page: the description escaped for HTML text.
std::string WebViewErrorPage(const std::string& localizedDescription);
std::string EscapeHTMLText(const std::string& text);
// The page showing now (null when none); the shell closes it when its window
// has the focus again.
WebViewController* GetShownWebView();
