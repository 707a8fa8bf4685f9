/*
 * Passes console events on to the listeners held in OuyaSDK's registries. The plugin's answers
 * about the gamer go through a FetchGamerInfo function to the matching Invoke function, which does
 * the notifying. Each loop walks a copy of its registry, so a listener may register or unregister
 * while it is being called.
 */
#include "game/controls/OuyaSDK.h"

GamerInfo GamerInfo::Parse(const std::string&)
{
    return GamerInfo();
}

namespace OuyaDispatch
{
void MenuAppearing()
{
    // Without the copy, a listener that unregisters itself would invalidate the iterators of this
    // loop. One removed during the round is still called in it, so it has to live until the round
    // ends.
    for (IMenuAppearingListener* listener : std::vector(OuyaSDK::getMenuAppearingListeners()))
        if (listener != nullptr)
            listener->OuyaMenuAppearing();
}

void Pause()
{
    for (IPauseListener* listener : std::vector(OuyaSDK::getPauseListeners()))
        if (listener != nullptr)
            listener->OuyaOnPause();
}

void Resume()
{
    for (IResumeListener* listener : std::vector(OuyaSDK::getResumeListeners()))
        if (listener != nullptr)
            listener->OuyaOnResume();
}

void FetchGamerInfoSuccess(const std::string& jsonData)
{
    // Parse returns an empty record for any text, so the listeners hear of a success with an empty
    // uuid and username.
    const GamerInfo info = GamerInfo::Parse(jsonData);
    InvokeFetchGamerInfoOnSuccess(info.uuid, info.username);
}

void FetchGamerInfoFailure(const std::string& jsonData, void (*logError)(const std::string&))
{
    logError("FetchGamerInfoFailureListener jsonData=" + jsonData);
    // The text is passed on whole as the message, with 0 as the code. One failure therefore logs
    // two lines, the one above and the one in the function called here.
    InvokeFetchGamerInfoOnFailure(0, jsonData, logError);
}

void FetchGamerInfoCancel()
{
    InvokeFetchGamerInfoOnCancel();
}

void InvokeFetchGamerInfoOnSuccess(const std::string& uuid, const std::string& username)
{
    for (IFetchGamerInfoListener* listener : std::vector(OuyaSDK::getFetchGamerInfoListeners()))
        if (listener != nullptr)
            listener->OuyaFetchGamerInfoOnSuccess(uuid, username);
}

void InvokeFetchGamerInfoOnFailure(int32_t errorCode, const std::string& errorMessage, void (*logError)(const std::string&))
{
    logError("InvokeOuyaFetchGamerInfoOnFailure: error=" + std::to_string(errorCode) + " errorMessage=" + errorMessage);
    for (IFetchGamerInfoListener* listener : std::vector(OuyaSDK::getFetchGamerInfoListeners()))
        if (listener != nullptr)
            listener->OuyaFetchGamerInfoOnFailure(errorCode, errorMessage);
}

void InvokeFetchGamerInfoOnCancel()
{
    for (IFetchGamerInfoListener* listener : std::vector(OuyaSDK::getFetchGamerInfoListeners()))
        if (listener != nullptr)
            listener->OuyaFetchGamerInfoOnCancel();
}
} // namespace OuyaDispatch
