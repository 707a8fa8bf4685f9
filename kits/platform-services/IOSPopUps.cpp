/*
 * Puts up system alerts with two, one or three buttons, reports the pressed one, and hands videos
 * to the plug-in. Each full Create makes a game object with the alert's component, fills its
 * script fields and shows the alert at once; init shows it again from those fields. The answer
 * arrives in onPopUpCallBack as the text of a button index and becomes an OnComplete event before
 * the object is destroyed. The registrations tie the classes to their script names, fields and
 * callbacks.
 */
#include "kits/platform-services/IOSPopUps.h"

#include "Platform/Services/PopUpPlugin.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/platform-services/PavrelAppEvents.h"
#include "kits/platform-services/PavrelSettings.h"
#include "scripting-api/Object/GameObject.h"

namespace
{
// The length goes along with the pointer, so a text with a zero byte inside is not cut short
// there.
Trellis::ScriptString* PopUpScriptText(const std::string& text)
{
    return Trellis::NewStringLen(text.data(), text.size());
}

std::string PopUpUtf8(Trellis::ScriptString* text)
{
    return Pavrel::AnswerText(text);
}

template <class T> T* MakePopUp(const char* objectName)
{
    VelkoEngine::GameObject* holder = VelkoEngine::GameObject::New(Trellis::NewString(objectName));
    // The cast is unchecked: it relies on AddComponent returning an instance of the class asked
    // for, which is T.
    return static_cast<T*>(holder->AddComponent(Trellis::GetSystemType(Trellis::ClassOf<T>())));
}

// The pressed button's index; false for an answer that is no 16-bit number,
// which leaves the pop-up waiting for a well-formed one.
bool PressedButton(Trellis::ScriptString* buttonIndex, int32_t& index)
{
    // The range check runs only after a successful parse: "1" gives true with index 1, while
    // "40000" is above 32767 and gives false.
    return Pavrel::ParseInt32(PopUpUtf8(buttonIndex), index) && index >= -32768 && index <= 32767;
}
} // namespace

// The order of the two default labels matters, as the callback reads index 0 as YES and index 1 as
// NO.
IOSDialog* IOSDialog::Create(const std::string& title, const std::string& message)
{
    return Create(title, message, "Yes", "No");
}

IOSDialog* IOSDialog::Create(const std::string& title, const std::string& message, const std::string& yes, const std::string& no)
{
    IOSDialog* dialog = MakePopUp<IOSDialog>("IOSPopUp");
    // The fields keep the texts as script strings so that init can show the same alert later; the
    // plug-in call below uses the caller's strings directly.
    dialog->title = PopUpScriptText(title);
    dialog->message = PopUpScriptText(message);
    dialog->yes = PopUpScriptText(yes);
    dialog->no = PopUpScriptText(no);
    // The alert is shown last, when the component that takes the answer exists and has all its
    // texts.
    _PAV_ShowDialog(title.c_str(), message.c_str(), yes.c_str(), no.c_str());
    return dialog;
}

void IOSDialog::init()
{
    // The converted strings are temporaries that live until this whole call has returned, so their
    // pointers are good during the call only.
    _PAV_ShowDialog(PopUpUtf8(title).c_str(), PopUpUtf8(message).c_str(), PopUpUtf8(yes).c_str(), PopUpUtf8(no).c_str());
}

// Index 0 raises YES and 1 raises NO; another 16-bit index, such as 2, raises no event but still
// ends the dialog.
void IOSDialog::onPopUpCallBack(Trellis::ScriptString* buttonIndex)
{
    int32_t index = -1;
    if (!PressedButton(buttonIndex, index))
        return;
    if (index == 0)
        OnComplete.Invoke(IOSDialogResult::YES);
    else if (index == 1)
        OnComplete.Invoke(IOSDialogResult::NO);
    // Destroy comes after the event, so the handlers are called before the dialog's object is
    // given up.
    VelkoEngine::Object::Destroy(gameObject());
}

IOSMessage* IOSMessage::Create(const std::string& title, const std::string& message)
{
    return Create(title, message, "Ok");
}

IOSMessage* IOSMessage::Create(const std::string& title, const std::string& message, const std::string& ok)
{
    IOSMessage* alert = MakePopUp<IOSMessage>("IOSPopUp");
    alert->title = PopUpScriptText(title);
    alert->message = PopUpScriptText(message);
    alert->ok = PopUpScriptText(ok);
    _PAV_ShowMessage(title.c_str(), message.c_str(), ok.c_str());
    return alert;
}

void IOSMessage::init()
{
    _PAV_ShowMessage(PopUpUtf8(title).c_str(), PopUpUtf8(message).c_str(), PopUpUtf8(ok).c_str());
}

// With one button the index only has to be well formed: "0" and "5" both complete the message, and
// the event carries no result.
void IOSMessage::onPopUpCallBack(Trellis::ScriptString* buttonIndex)
{
    int32_t index = -1;
    if (!PressedButton(buttonIndex, index))
        return;
    OnComplete.Invoke();
    VelkoEngine::Object::Destroy(gameObject());
}

IOSRateUsPopUp* IOSRateUsPopUp::Create()
{
    return Create("Like the Game?", "Rate Us");
}

IOSRateUsPopUp* IOSRateUsPopUp::Create(const std::string& title, const std::string& message)
{
    return Create(title, message, "Rate Now", "Ask me later", "No, thanks");
}

// The answer texts follow the order of the callback's indexes: rate is 0, remind is 1 and declined
// is 2. Swapping two of them would report the wrong choice.
IOSRateUsPopUp* IOSRateUsPopUp::Create(const std::string& title, const std::string& message, const std::string& rate,
                                       const std::string& remind, const std::string& declined)
{
    IOSRateUsPopUp* popUp = MakePopUp<IOSRateUsPopUp>("IOSRateUsPopUp");
    popUp->title = PopUpScriptText(title);
    popUp->message = PopUpScriptText(message);
    popUp->rate = PopUpScriptText(rate);
    popUp->remind = PopUpScriptText(remind);
    popUp->declined = PopUpScriptText(declined);
    _PAV_ShowRateUsPopUp(title.c_str(), message.c_str(), rate.c_str(), remind.c_str(), declined.c_str());
    return popUp;
}

void IOSRateUsPopUp::init()
{
    _PAV_ShowRateUsPopUp(PopUpUtf8(title).c_str(), PopUpUtf8(message).c_str(), PopUpUtf8(rate).c_str(), PopUpUtf8(remind).c_str(),
                         PopUpUtf8(declined).c_str());
}

// The button index is not the enum's value: 0, 1 and 2 become RATED (2), REMIND (3) and DECLINED
// (4), so a plain cast would give YES, NO and RATED instead.
void IOSRateUsPopUp::onPopUpCallBack(Trellis::ScriptString* buttonIndex)
{
    int32_t index = -1;
    if (!PressedButton(buttonIndex, index))
        return;
    if (index == 0)
    {
        // The rating page is asked for before the event, so handlers run after the redirect call
        // has returned.
        PavrelUtility::RedirectToAppStoreRatingPage();
        OnComplete.Invoke(IOSDialogResult::RATED);
    }
    else if (index == 1)
        OnComplete.Invoke(IOSDialogResult::REMIND);
    else if (index == 2)
        OnComplete.Invoke(IOSDialogResult::DECLINED);
    VelkoEngine::Object::Destroy(gameObject());
}

namespace
{
// The shared title and message are registered here once; the alerts below name BaseIOSPopup as
// their base and add only their own fields. Objects in one file are built in order, so this one
// comes before them.
const ScriptBehaviourRegistration<BaseIOSPopup> s_BaseIOSPopupScript("KitScripts.dll", "", "BaseIOSPopup",
                                                                     [](auto& c)
                                                                     {
                                                                         c.Field("title", &BaseIOSPopup::title);
                                                                         c.Field("message", &BaseIOSPopup::message);
                                                                     });
const ScriptBehaviourRegistration<IOSDialog, BaseIOSPopup> s_IOSDialogScript("KitScripts.dll", "", "IOSDialog",
                                                                             [](auto& c)
                                                                             {
                                                                                 c.Field("yes", &IOSDialog::yes);
                                                                                 c.Field("no", &IOSDialog::no);
                                                                                 // The method is bound under this string, which must
                                                                                 // stay in step with whatever looks it up by name.
                                                                                 c.template Method<&IOSDialog::onPopUpCallBack>(
                                                                                     "onPopUpCallBack");
                                                                             });
const ScriptBehaviourRegistration<IOSMessage, BaseIOSPopup> s_IOSMessageScript("KitScripts.dll", "", "IOSMessage",
                                                                               [](auto& c)
                                                                               {
                                                                                   c.Field("ok", &IOSMessage::ok);
                                                                                   c.template Method<&IOSMessage::onPopUpCallBack>(
                                                                                       "onPopUpCallBack");
                                                                               });
const ScriptBehaviourRegistration<IOSRateUsPopUp, BaseIOSPopup>
    s_IOSRateUsPopUpScript("KitScripts.dll", "", "IOSRateUsPopUp",
                           [](auto& c)
                           {
                               c.Field("rate", &IOSRateUsPopUp::rate);
                               c.Field("remind", &IOSRateUsPopUp::remind);
                               c.Field("declined", &IOSRateUsPopUp::declined);
                               c.template Method<&IOSRateUsPopUp::onPopUpCallBack>("onPopUpCallBack");
                           });
} // namespace

void IOSVideoManager::Awake()
{
    VelkoEngine::Object::DontDestroyOnLoad(gameObject());
}

void IOSVideoManager::PlayStreamingVideo(const std::string& url)
{
    _PAV_StreamVideo(url.c_str());
}

void IOSVideoManager::OpenYouTubeVideo(const std::string& videoId)
{
    _PAV_OpenYouTubeVideo(videoId.c_str());
}

std::string IOSVideoManager::VideoSite()
{
    // An empty site would make the address relative: it takes the default,
    // as a resource without the field does.
    const std::string& site = PavrelSettings::Instance().VideoSiteBaseAddress;
    // PavrelSettings() builds fresh settings just to read the field's default. The result is
    // returned by value, so nothing refers to that temporary afterwards.
    return site.empty() ? PavrelSettings().VideoSiteBaseAddress : site;
}

namespace
{
const ScriptBehaviourRegistration<IOSVideoManager> s_IOSVideoManagerScript("KitScripts.dll", "", "IOSVideoManager",
                                                                           [](auto& c) { IOSVideoManager::AddSingletonMessages(c); });
} // namespace
