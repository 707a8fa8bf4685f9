#pragma once

#include <string>

// What the desktop does with URLs: which ones the player hands to it, and
// whether an installed application takes a scheme.

// The URL's scheme in lower case; empty when it has none, is no scheme
// (a letter, then letters, digits, "+", "-" or "."), or the URL holds a
// control character.
std::string DesktopURLScheme(const std::string& url);
// The URLs the player hands to the desktop: http, https and mailto ones.
bool IsDesktopOpenableURL(const std::string& url);
// True when an installed application handles the scheme, as the desktop's
// MIME associations say for "x-scheme-handler/<scheme>": the defaults and
// added associations of the mimeapps.list files, less the removed ones of
// those files and of the ones before them, and the MimeType lists of the
// installed .desktop files (a hidden one counts as not installed).
bool DesktopHandlesURLScheme(const std::string& scheme);
