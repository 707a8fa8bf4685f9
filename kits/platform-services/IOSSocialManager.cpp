/*
 * Shares texts and pictures, posts to Twitter and Facebook and sends mail through the plug-in. A
 * picture travels as Base64 text in the same call as the words. The outcome comes back through one
 * of six methods bound by name, which hand their own name to HandleAnswer; that raises the static
 * event of the service with a success flag.
 */
#include "kits/platform-services/IOSSocialManager.h"

#include "Platform/Services/SocialPlugin.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

PAV_Event<const PAV_Result&> IOSSocialManager::OnTwitterPostResult;
PAV_Event<const PAV_Result&> IOSSocialManager::OnFacebookPostResult;
PAV_Event<const PAV_Result&> IOSSocialManager::OnMailResult;

namespace
{
// The picture as Base64 text of its PNG file; empty without one.
std::string EncodedPicture(VelkoEngine::Texture2D* texture)
{
    // A missing texture and a failed encoding, where EncodeToPNG gives null, both end as an empty
    // text, so the plug-in calls go on without a picture.
    if (texture == nullptr)
        return std::string();
    Trellis::ScriptArrayOf<uint8_t>* png = texture->EncodeToPNG();
    return png != nullptr ? Pavrel::Base64Encode(png->Data(), png->Length()) : std::string();
}

// Turns a null text into an empty one for the posts. The pointer belongs to the caller's string
// and is good only while that string is unchanged.
const char* SocialArgument(const std::string* text)
{
    return text != nullptr ? text->c_str() : "";
}
} // namespace

void IOSSocialManager::ShareMedia(const std::string* text)
{
    ShareMedia(text, nullptr);
}

void IOSSocialManager::ShareMedia(const std::string* text, VelkoEngine::Texture2D* texture)
{
    // Unlike the posts, sharing passes a null text on as null, so the plug-in can tell it from an
    // empty one. The encoded picture is a temporary that lives until the call returns.
    _PAV_MediaShare(text != nullptr ? text->c_str() : nullptr, EncodedPicture(texture).c_str());
}

void IOSSocialManager::TwitterPost(const std::string* text, const std::string* url, VelkoEngine::Texture2D* texture)
{
    // Text and address may each be null; they reach the plug-in as empty strings.
    _PAV_TwPost(SocialArgument(text), SocialArgument(url), EncodedPicture(texture).c_str());
}

void IOSSocialManager::FacebookPost(const std::string* text, const std::string* url, VelkoEngine::Texture2D* texture)
{
    _PAV_FbPost(SocialArgument(text), SocialArgument(url), EncodedPicture(texture).c_str());
}

// The null texture makes this a mail without a picture, by way of the full version below.
void IOSSocialManager::SendMail(const std::string& subject, const std::string& body, const std::string& recipients)
{
    SendMail(subject, body, recipients, nullptr);
}

void IOSSocialManager::SendMail(const std::string& subject, const std::string& body, const std::string& recipients,
                                VelkoEngine::Texture2D* texture)
{
    _PAV_SendMail(subject.c_str(), body.c_str(), recipients.c_str(), EncodedPicture(texture).c_str());
}

void IOSSocialManager::Awake()
{
    VelkoEngine::Object::DontDestroyOnLoad(gameObject());
}

// Each pair of names shares one event, and the comparison with the success name gives the flag:
// "OnMailFailed" raises OnMailResult with false. Other names raise nothing.
void IOSSocialManager::HandleAnswer(const std::string& method)
{
    if (method == "OnTwitterPostSuccess" || method == "OnTwitterPostFailed")
        OnTwitterPostResult.Invoke(PAV_Result(method == "OnTwitterPostSuccess"));
    else if (method == "OnFacebookPostSuccess" || method == "OnFacebookPostFailed")
        OnFacebookPostResult.Invoke(PAV_Result(method == "OnFacebookPostSuccess"));
    else if (method == "OnMailSuccess" || method == "OnMailFailed")
        OnMailResult.Invoke(PAV_Result(method == "OnMailSuccess"));
}

// Makes one answer method whose name is also the text given to HandleAnswer. Renaming a method
// therefore means changing the comparisons there and its registration too, or the answer is
// dropped. The argument is unused, as the name alone tells the outcome.
#define VELKO_SOCIAL_ANSWER(name)                                                                                                          \
    void IOSSocialManager::name(Trellis::ScriptString*)                                                                                    \
    {                                                                                                                                      \
        HandleAnswer(#name);                                                                                                               \
    }
VELKO_SOCIAL_ANSWER(OnTwitterPostSuccess)
VELKO_SOCIAL_ANSWER(OnTwitterPostFailed)
VELKO_SOCIAL_ANSWER(OnFacebookPostSuccess)
VELKO_SOCIAL_ANSWER(OnFacebookPostFailed)
VELKO_SOCIAL_ANSWER(OnMailSuccess)
VELKO_SOCIAL_ANSWER(OnMailFailed)
#undef VELKO_SOCIAL_ANSWER

void IOSSocialManager::ResetForTests()
{
    ResetSingletonForTests();
    // The events are static and keep their listeners when the component goes, so a test would
    // otherwise hear those of the one before.
    OnTwitterPostResult.Clear();
    OnFacebookPostResult.Clear();
    OnMailResult.Clear();
}

namespace
{
const ScriptBehaviourRegistration<IOSSocialManager>
    s_IOSSocialManagerScript("KitScripts.dll", "", "IOSSocialManager",
                             [](auto& c)
                             {
                                 IOSSocialManager::AddSingletonMessages(c);
                                 // The bound strings repeat the method names, since answers are
                                 // found by text.
                                 c.template Method<&IOSSocialManager::OnTwitterPostSuccess>("OnTwitterPostSuccess");
                                 c.template Method<&IOSSocialManager::OnTwitterPostFailed>("OnTwitterPostFailed");
                                 c.template Method<&IOSSocialManager::OnFacebookPostSuccess>("OnFacebookPostSuccess");
                                 c.template Method<&IOSSocialManager::OnFacebookPostFailed>("OnFacebookPostFailed");
                                 c.template Method<&IOSSocialManager::OnMailSuccess>("OnMailSuccess");
                                 c.template Method<&IOSSocialManager::OnMailFailed>("OnMailFailed");
                             });
} // namespace
