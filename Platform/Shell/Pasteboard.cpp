#include "Platform/Shell/Pasteboard.h"

#include <utility>

namespace
{
struct PasteboardState
{
    std::string text;
    std::function<std::string()> get;
    std::function<void(const std::string&)> set;
};

PasteboardState& Pasteboard()
{
    static PasteboardState s_Pasteboard;
    return s_Pasteboard;
}
} // namespace

std::string GetPasteboardString()
{
    PasteboardState& p = Pasteboard();
    return p.get ? p.get() : p.text;
}

void SetPasteboardString(const std::string& text)
{
    PasteboardState& p = Pasteboard();
    if (p.set)
        p.set(text);
    else
        p.text = text;
}

void SetPasteboardBackend(std::function<std::string()> get, std::function<void(const std::string&)> set)
{
    PasteboardState& p = Pasteboard();
    p.get = std::move(get);
    p.set = std::move(set);
}
