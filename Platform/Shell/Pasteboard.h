#pragma once

#include <functional>
#include <string>

// The general pasteboard: text copied and pasted across the application,
// and the desktop's clipboard while a back-end that has one hands it in.
// Main thread.
std::string GetPasteboardString();
void SetPasteboardString(const std::string& text);

// The desktop's clipboard in place of the process's own text (both empty:
// the process's own again).
void SetPasteboardBackend(std::function<std::string()> get, std::function<void(const std::string&)> set);
