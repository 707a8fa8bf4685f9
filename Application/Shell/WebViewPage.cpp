/*
 * Shows a web page by handing its address to the desktop's browser and pausing the player, or
 * keeps an HTML error text when that fails. load marks its controller as the one shown, asks the
 * opener, then pauses or stores the error page; action takes the marks back and sets the player
 * running. One file-wide pointer names the controller that loaded last, and the opener and pause
 * functions are shared by all controllers.
 */
#include "Application/Shell/WebViewPage.h"

#include <SDL.h>

#include "Application/Shell/SdlBackend.h"
#include "Core/Logging/LogAssert.h"
#include "PlayerLoop/PlayerStartup.h"

namespace
{
WebViewController* s_ShownWebView = nullptr;

bool OpenWebPageOnDesktop(const std::string& url)
{
    // Only web pages: mailto and the rest are no page to show.
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
        return false;
    return OpenURLOnDesktop(url, SDL_WasInit(SDL_INIT_VIDEO) != 0, "xdg-open");
}

bool (*s_OpenWebPage)(const std::string&) = &OpenWebPageOnDesktop;
void (*s_SetWebViewPause)(int) = &SetPlayerPauseState;
} // namespace

void WebViewController::SetOpenerForTests(bool (*open)(const std::string& url), void (*setPauseState)(int state))
{
    // Each null falls back on its own, so a test can replace one function and keep the other real.
    s_OpenWebPage = open != nullptr ? open : &OpenWebPageOnDesktop;
    s_SetWebViewPause = setPauseState != nullptr ? setPauseState : &SetPlayerPauseState;
}

std::string EscapeHTMLText(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    // One pass over the input, so the ampersand of an entity just written is not escaped again:
    // a<b becomes a&lt;b, not a&amp;lt;b.
    for (const char c : text)
    {
        switch (c)
        {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string WebViewErrorPage(const std::string& localizedDescription)
{
    // The description comes from outside (a server, a resolver): it is text, never markup.
    return "<html><center><font size=+5 color='red'>An error occurred:<br>" + EscapeHTMLText(localizedDescription) +
           "</font></center></html>";
}

WebViewController* GetShownWebView()
{
    return s_ShownWebView;
}

WebViewController::WebViewController()
    : m_WebViewFrame(0.0f, 16.0f, 320.0f, 432.0f), m_CloseButtonFrame(0.0f, 448.0f, 320.0f, 32.0f), m_CloseButtonTitle("Close")
{
}

WebViewController::~WebViewController()
{
    // A later load may have put another controller here, so only its own entry is cleared; left in
    // place it would dangle.
    if (s_ShownWebView == this)
        s_ShownWebView = nullptr;
}

void WebViewController::load(const std::string& url)
{
    m_Shown = true;
    m_StatusBarShown = true;
    m_URL = url;
    // Drops the error text of an earlier load, so the HTML is non-empty only after this load
    // fails.
    m_HTML.clear();
    s_ShownWebView = this;
    webViewDidStartLoad();
    if (s_OpenWebPage(url))
    {
        // The browser shows it; the game waits for its window's focus.
        s_SetWebViewPause(kPlayerPaused);
        webViewDidFinishLoad();
        return;
    }
    // On failure the view stays marked as shown with its error text until action runs, and load
    // does not pause the player.
    LogString(("Web view: '" + url + "' cannot be shown here").c_str());
    webViewDidFailLoadWithError("The page cannot be shown without a window and a browser.");
}

void WebViewController::action()
{
    m_Shown = false;
    m_StatusBarShown = false;
    if (s_ShownWebView == this)
        s_ShownWebView = nullptr;
    s_SetWebViewPause(kPlayerRunning);
}

void WebViewController::webViewDidFailLoadWithError(const std::string& localizedDescription)
{
    m_HTML = WebViewErrorPage(localizedDescription);
}
