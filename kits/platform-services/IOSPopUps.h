#pragma once

#include <string>

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/platform-services/PAV_Singleton.h"
#include "kits/platform-services/Pavrel.h"

enum class IOSDialogResult : int32_t
{
    YES = 0,
    NO = 1,
    RATED = 2,
    REMIND = 3,
    DECLINED = 4,
};

// A system alert on a game object of its own, until the answer names the
// pressed button; then the object is destroyed.
struct BaseIOSPopup : VelkoEngine::TrellisBehaviour
{
    Trellis::ScriptString* title = nullptr;
    Trellis::ScriptString* message = nullptr;
};

struct IOSDialog : BaseIOSPopup
{
    Trellis::ScriptString* yes = nullptr;
    Trellis::ScriptString* no = nullptr;
    PAV_Event<IOSDialogResult> OnComplete;

    static IOSDialog* Create(const std::string& title, const std::string& message);
    static IOSDialog* Create(const std::string& title, const std::string& message, const std::string& yes, const std::string& no);
    void init();
    void onPopUpCallBack(Trellis::ScriptString* buttonIndex);
};

struct IOSMessage : BaseIOSPopup
{
    Trellis::ScriptString* ok = nullptr;
    PAV_Event<> OnComplete;

    static IOSMessage* Create(const std::string& title, const std::string& message);
    static IOSMessage* Create(const std::string& title, const std::string& message, const std::string& ok);
    void init();
    void onPopUpCallBack(Trellis::ScriptString* buttonIndex);
};

struct IOSRateUsPopUp : BaseIOSPopup
{
    Trellis::ScriptString* rate = nullptr;
    Trellis::ScriptString* remind = nullptr;
    Trellis::ScriptString* declined = nullptr;
    PAV_Event<IOSDialogResult> OnComplete;

    static IOSRateUsPopUp* Create();
    static IOSRateUsPopUp* Create(const std::string& title, const std::string& message);
    static IOSRateUsPopUp* Create(const std::string& title, const std::string& message, const std::string& rate, const std::string& remind,
                                  const std::string& declined);
    void init();
    void onPopUpCallBack(Trellis::ScriptString* buttonIndex);
};


// Videos from an address or by a video site's identifier, played by the
// desktop's opener. It survives scene loads, as the other wrappers do.
struct IOSVideoManager : PAV_Singleton<IOSVideoManager>
{
    void Awake();
    void PlayStreamingVideo(const std::string& url);
    void OpenYouTubeVideo(const std::string& videoId);
    // The settings' video site, what the video opener asks for.
    static std::string VideoSite();
};
