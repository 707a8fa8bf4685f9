#include "game/controls/OuyaSDK.h"

GamerInfo GamerInfo::Parse(const std::string&)
{
    return GamerInfo();
}

namespace OuyaDispatch
{
void MenuAppearing()
{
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
    const GamerInfo info = GamerInfo::Parse(jsonData);
    for (IFetchGamerInfoListener* listener : std::vector(OuyaSDK::getFetchGamerInfoListeners()))
        if (listener != nullptr)
            listener->OuyaFetchGamerInfoOnSuccess(info.uuid, info.username);
}

void FetchGamerInfoFailure(const std::string& jsonData, void (*logError)(const std::string&))
{
    logError("FetchGamerInfoFailureListener jsonData=" + jsonData);
    logError("InvokeOuyaFetchGamerInfoOnFailure: error=0 errorMessage=" + jsonData);
    for (IFetchGamerInfoListener* listener : std::vector(OuyaSDK::getFetchGamerInfoListeners()))
        if (listener != nullptr)
            listener->OuyaFetchGamerInfoOnFailure(0, jsonData);
}

void FetchGamerInfoCancel()
{
    for (IFetchGamerInfoListener* listener : std::vector(OuyaSDK::getFetchGamerInfoListeners()))
        if (listener != nullptr)
            listener->OuyaFetchGamerInfoOnCancel();
}
} // namespace OuyaDispatch
