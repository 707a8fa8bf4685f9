#include "Platform/Services/PopUpPlugin.h"

#include <SDL.h>
#include <string>
#include <vector>

#include "Platform/Services/ServicesKit.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Misc/PluginMessageQueue.h"

namespace
{
std::string PopUpText(const char* text)
{
    return text != nullptr ? text : "";
}

// The index of the pressed button: SDL's box in a window, else the first.
int ShowPopUp(const std::string& title, const std::string& message, const std::vector<std::string>& buttons)
{
    std::string line = "Services: pop-up \"" + title + "\": " + message + " [";
    for (size_t i = 0; i < buttons.size(); ++i)
        line += (i != 0 ? " | " : "") + buttons[i];
    PrintConsole("%s]\n", line.c_str());
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return 0;
    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < buttons.size(); ++i)
        data.push_back({i == 0 ? Uint32(SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT) : 0u, int(i), buttons[i].c_str()});
    const SDL_MessageBoxData box = {SDL_MESSAGEBOX_INFORMATION, nullptr,     title.c_str(), message.c_str(),
                                    int(data.size()),           data.data(), nullptr};
    int pressed = 0;
    if (SDL_ShowMessageBox(&box, &pressed) != 0 || pressed < 0)
        return 0;
    return pressed;
}
} // namespace

namespace Services
{
Hook<std::string()> g_ServicesVideoSite("ServicesVideoSite");
} // namespace Services

extern "C"
{
    void _PAV_ShowDialog(const char* title, const char* message, const char* yes, const char* no)
    {
        const int pressed = ShowPopUp(PopUpText(title), PopUpText(message), {PopUpText(yes), PopUpText(no)});
        PluginSendMessage("IOSPopUp", "onPopUpCallBack", std::to_string(pressed).c_str());
    }

    void _PAV_ShowMessage(const char* title, const char* message, const char* ok)
    {
        const int pressed = ShowPopUp(PopUpText(title), PopUpText(message), {PopUpText(ok)});
        PluginSendMessage("IOSPopUp", "onPopUpCallBack", std::to_string(pressed).c_str());
    }

    void _PAV_ShowRateUsPopUp(const char* title, const char* message, const char* rate, const char* remind, const char* declined)
    {
        const int pressed = ShowPopUp(PopUpText(title), PopUpText(message), {PopUpText(rate), PopUpText(remind), PopUpText(declined)});
        PluginSendMessage("IOSRateUsPopUp", "onPopUpCallBack", std::to_string(pressed).c_str());
    }

    void _PAV_DismissCurrentAlert()
    {
        // The boxes here close before the call that shows them returns: none is
        // on screen to dismiss.
    }

    void _PAV_StreamVideo(const char* url)
    {
        Services::OpenServicesURL(PopUpText(url));
    }

    void _PAV_OpenYouTubeVideo(const char* videoId)
    {
        if (!Services::g_ServicesVideoSite.IsFilled())
        {
            PrintConsole("Services: no video site is set; the video \"%s\" is not opened\n", PopUpText(videoId).c_str());
            return;
        }
        Services::OpenServicesURL(Services::g_ServicesVideoSite() + "/v/" + PopUpText(videoId));
    }
}
