/*
 * Checks the page that shows a URL or an error text, with the browser and the player's pause
 * replaced by two recording functions. A load goes to the opener, whose answer decides between the
 * error page and a paused game; the close button undoes either.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Application/Shell/WebViewPage.h"
#include "PlayerLoop/PlayerStartup.h"
#include "tests/Support/ShellTestSupport.h"

namespace WebViewPageTestsFile
{
// At file scope because the hooks are plain function pointers and cannot carry state.
std::vector<std::string> s_Opened;
int s_PauseState = 0;
void SetPause(int state)
{
    s_PauseState = state;
}
bool OpenInBrowser(const std::string& url)
{
    s_Opened.push_back(url);
    // rfind from position 0 tests for a prefix: https addresses count as opened, and others are
    // recorded but refused.
    return url.rfind("https://", 0) == 0;
}

TEST(WebViewPage, TheErrorPageEscapesTheDescription)
{
    // An ampersand made by the escaping must not be escaped again: "<" gives "&lt;", not
    // "&amp;lt;".
    const struct
    {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"Not found", "Not found"},
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"a & b", "a &amp; b"},
        {"'x' \"y\"", "&#39;x&#39; &quot;y&quot;"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeHTMLText(c.text), c.escaped) << c.text;
    EXPECT_EQ(WebViewErrorPage("<b>"), "<html><center><font size=+5 color='red'>An error occurred:<br>&lt;b&gt;</font></center></html>");
}

TEST(WebViewPage, APageThatCannotShowGivesItsErrorAndTheButtonCloses)
{
    ReportRecorder recorder;
    s_Opened.clear();
    WebViewController::SetOpenerForTests(&OpenInBrowser, &SetPause);
    // Starts as running, so a pause by mistake would be seen.
    s_PauseState = kPlayerRunning;
    {
        WebViewController page;
        EXPECT_EQ(page.GetWebViewFrame().y, 16.0f);
        EXPECT_EQ(page.GetWebViewFrame().height, 432.0f);
        // 16 + 432 = 448: the button begins where the web view ends.
        EXPECT_EQ(page.GetCloseButtonFrame().y, 448.0f);
        EXPECT_EQ(page.GetCloseButtonTitle(), "Close");
        page.load("file:///etc/passwd");
        EXPECT_TRUE(page.IsShown());
        EXPECT_TRUE(page.IsStatusBarShown());
        EXPECT_EQ(GetShownWebView(), &page);
        EXPECT_NE(page.GetLoadedHTML().find("An error occurred:<br>"), std::string::npos);
        EXPECT_NE(s_PauseState, kPlayerPaused) << "nothing shows: the game goes on";
        page.action();
        EXPECT_FALSE(page.IsShown());
        EXPECT_FALSE(page.IsStatusBarShown());
        EXPECT_EQ(GetShownWebView(), nullptr);

        // A page the browser shows pauses the game until the close.
        page.load("https://example.org/");
        // The error page of the load before must be gone.
        EXPECT_TRUE(page.GetLoadedHTML().empty());
        EXPECT_EQ(s_PauseState, kPlayerPaused);
        page.action();
        EXPECT_EQ(s_PauseState, kPlayerRunning);
    }
    EXPECT_EQ(s_Opened, (std::vector<std::string>{"file:///etc/passwd", "https://example.org/"}));
    // The hooks are static and would otherwise stay in place for later tests.
    WebViewController::SetOpenerForTests(nullptr, nullptr);
}
} // namespace WebViewPageTestsFile
