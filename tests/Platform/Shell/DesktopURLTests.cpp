// Which URLs the player hands to the desktop, and whether an installed
// application takes a scheme, as the desktop's MIME associations say.
#include <functional>

#include <gtest/gtest.h>

#include "Platform/Shell/DesktopURL.h"
#include "tests/Support/DesktopFolders.h"

namespace DesktopURLTestsFile
{
// Reading a scheme and allowing it are checked apart: fb and a scheme with digits, plus, dot and
// minus read well, yet neither may be opened.
TEST(DesktopURL, SchemesAreReadAndOnlyWebAndMailAddressesAreOpenable)
{
    const struct
    {
        const char* url;
        // Empty when the text has no well-formed scheme. HTTP reads as lower-case http; 1st fails
        // on its leading digit, ht tp on its space, and the address with a line break fails
        // although http and its colon come before the break.
        const char* scheme;
        bool openable;
    } cases[] = {
        {"https://example.org/deer", "https", true},
        {"HTTP://example.org", "http", true},
        {"mailto:doe@example.org", "mailto", true},
        {"fb://profile", "fb", false},
        {"x-deer+v1.2:go", "x-deer+v1.2", false},
        {"no scheme here", "", false},
        {":empty", "", false},
        {"1st:x", "", false},
        {"ht tp://x", "", false},
        {"http://a\nb", "", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(DesktopURLScheme(c.url), c.scheme) << c.url;
        EXPECT_EQ(IsDesktopOpenableURL(c.url), c.openable) << c.url;
    }
}

TEST(DesktopURL, AnInstalledApplicationTakesASchemeAsTheAssociationsSay)
{
    const struct
    {
        const char* what;
        // Writes the row's files into the folders it is given, before the query is made.
        std::function<void(const DesktopFoldersForTest&)> install;
        bool handled;
    } cases[] = {
        {"nothing installed", [](const DesktopFoldersForTest&) {}, false},
        {"an application lists the scheme",
         [](const DesktopFoldersForTest& d) { d.Application("deer.desktop", "MimeType=text/plain;x-scheme-handler/deer;\n"); }, true},
        {"an application lists another scheme",
         [](const DesktopFoldersForTest& d) { d.Application("deer.desktop", "MimeType=x-scheme-handler/fawn\n"); }, false},
        {"a hidden application",
         [](const DesktopFoldersForTest& d) { d.Application("deer.desktop", "Hidden=true\nMimeType=x-scheme-handler/deer\n"); }, false},
        {"a default of an installed application",
         [](const DesktopFoldersForTest& d)
         {
             // A desktop file in a subfolder is known by its path with dashes for slashes, so this
             // one answers to tools-deer.desktop. The list names an application that is not
             // installed first, so the lookup has to go on to the second name.
             d.Application("tools/deer.desktop", "");
             d.UserAssociations("[Default Applications]\nx-scheme-handler/deer=gone.desktop;tools-deer.desktop\n");
         },
         true},
        {"a default of no installed application",
         [](const DesktopFoldersForTest& d) { d.UserAssociations("[Default Applications]\nx-scheme-handler/deer=gone.desktop\n"); }, false},
        {"an added association in the shared list",
         [](const DesktopFoldersForTest& d)
         {
             // The application lists no scheme itself, so the shared list alone makes the row
             // true.
             d.Application("deer.desktop", "");
             d.SharedAssociations("[Added Associations]\nx-scheme-handler/deer=deer.desktop;\n");
         },
         true},
        {"the user removed what the application lists",
         [](const DesktopFoldersForTest& d)
         {
             d.Application("deer.desktop", "MimeType=x-scheme-handler/deer\n");
             d.UserAssociations("[Removed Associations]\nx-scheme-handler/deer=deer.desktop\n");
         },
         false},
        {"the user removed what the shared list adds",
         [](const DesktopFoldersForTest& d)
         {
             // Here the user's removal has to outrank the addition in the shared list.
             d.Application("deer.desktop", "");
             d.UserAssociations("[Removed Associations]\nx-scheme-handler/deer=deer.desktop\n");
             d.SharedAssociations("[Added Associations]\nx-scheme-handler/deer=deer.desktop\n");
         },
         false},
    };
    for (const auto& c : cases)
    {
        // Fresh folders for each row keep one row's files out of the next, and they have to live
        // until the query is done.
        const DesktopFoldersForTest desktop;
        c.install(desktop);
        EXPECT_EQ(DesktopHandlesURLScheme("deer"), c.handled) << c.what;
    }
    const DesktopFoldersForTest desktop;
    // An application for deer is installed, so the two refusals below come from the scheme text
    // alone: one is empty, the other holds a slash.
    desktop.Application("deer.desktop", "MimeType=x-scheme-handler/deer\n");
    EXPECT_FALSE(DesktopHandlesURLScheme("")) << "no scheme";
    EXPECT_FALSE(DesktopHandlesURLScheme("de/er")) << "no scheme";
}
} // namespace DesktopURLTestsFile
