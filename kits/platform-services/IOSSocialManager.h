/*
 * Declares the social component: calls that send something out, and answer methods that report the
 * outcome through static events.
 */
#pragma once

#include <string>

#include "kits/platform-services/PAV_Singleton.h"

namespace VelkoEngine
{
// A declaration is enough here, as the texture is only passed by pointer.
struct Texture2D;
}

// Sharing, posts and mail: the one component on "IOSSocialManager".
struct IOSSocialManager : PAV_Singleton<IOSSocialManager>
{
    // The events carry just success or failure, and listeners can be added before a component
    // exists.
    static PAV_Event<const PAV_Result&> OnTwitterPostResult;
    static PAV_Event<const PAV_Result&> OnFacebookPostResult;
    static PAV_Event<const PAV_Result&> OnMailResult;

    // A null text is allowed and is passed on as null.
    void ShareMedia(const std::string* text);
    void ShareMedia(const std::string* text, VelkoEngine::Texture2D* texture);
    void TwitterPost(const std::string* text, const std::string* url, VelkoEngine::Texture2D* texture);
    void FacebookPost(const std::string* text, const std::string* url, VelkoEngine::Texture2D* texture);
    void SendMail(const std::string& subject, const std::string& body, const std::string& recipients);
    void SendMail(const std::string& subject, const std::string& body, const std::string& recipients, VelkoEngine::Texture2D* texture);

    void Awake();

    // The six answer methods ignore data; which one is called decides the event and its flag.
    void OnTwitterPostSuccess(Trellis::ScriptString* data);
    void OnTwitterPostFailed(Trellis::ScriptString* data);
    void OnFacebookPostSuccess(Trellis::ScriptString* data);
    void OnFacebookPostFailed(Trellis::ScriptString* data);
    void OnMailSuccess(Trellis::ScriptString* data);
    void OnMailFailed(Trellis::ScriptString* data);

    // Being static, it raises the events without needing a component.
    static void HandleAnswer(const std::string& method);
    static void ResetForTests();
};
