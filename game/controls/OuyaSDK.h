#pragma once

// The console controller's script side: a class-wide facade with registries
// of listeners. No console plugin exists on this platform, so its platform
// calls do nothing and nothing sends the plugin's callbacks; controllers
// reach the game through the input manager instead.
#include <cstdint>
#include <string>
#include <vector>

class IJoystickCalibrationListener
{
public:
    virtual ~IJoystickCalibrationListener() = default;
    virtual void OuyaOnJoystickCalibration() = 0;
};
class IMenuAppearingListener
{
public:
    virtual ~IMenuAppearingListener() = default;
    virtual void OuyaMenuAppearing() = 0;
};
class IPauseListener
{
public:
    virtual ~IPauseListener() = default;
    virtual void OuyaOnPause() = 0;
};
class IResumeListener
{
public:
    virtual ~IResumeListener() = default;
    virtual void OuyaOnResume() = 0;
};
class IFetchGamerInfoListener
{
public:
    virtual ~IFetchGamerInfoListener() = default;
    virtual void OuyaFetchGamerInfoOnSuccess(const std::string& uuid, const std::string& username) = 0;
    virtual void OuyaFetchGamerInfoOnFailure(int32_t errorCode, const std::string& errorMessage) = 0;
    virtual void OuyaFetchGamerInfoOnCancel() = 0;
};

struct GamerInfo
{
    std::string uuid;
    std::string username;
    // The text is not read on this platform.
    static GamerInfo Parse(const std::string& jsonData);
};

class OuyaSDK
{
public:
    static void initialize(const std::string& developerId) { Registries().developerId = developerId; }
    static const std::string& getDeveloperId() { return Registries().developerId; }
    static void UpdateJoysticks() {}
    static void fetchGamerInfo() {}
    static void putGameData(const std::string&, const std::string&) {}
    static std::string getGameData(const std::string&) { return std::string(); }
    static bool isRunningOnOUYASupportedHardware() { return false; }

#define OUYA_LISTENERS(Kind, Interface, field)                                                                                             \
    static std::vector<Interface*>& get##Kind##Listeners() { return Registries().field; }                                                  \
    static void register##Kind##Listener(Interface* listener) { Add(Registries().field, listener); }                                     \
    static void unregister##Kind##Listener(Interface* listener) { Remove(Registries().field, listener); }
    OUYA_LISTENERS(JoystickCalibration, IJoystickCalibrationListener, joystickCalibration)
    OUYA_LISTENERS(MenuAppearing, IMenuAppearingListener, menuAppearing)
    OUYA_LISTENERS(Pause, IPauseListener, pause)
    OUYA_LISTENERS(Resume, IResumeListener, resume)
    OUYA_LISTENERS(FetchGamerInfo, IFetchGamerInfoListener, fetchGamerInfo)
#undef OUYA_LISTENERS

private:
    struct State
    {
        std::string developerId;
        std::vector<IJoystickCalibrationListener*> joystickCalibration;
        std::vector<IMenuAppearingListener*> menuAppearing;
        std::vector<IPauseListener*> pause;
        std::vector<IResumeListener*> resume;
        std::vector<IFetchGamerInfoListener*> fetchGamerInfo;
    };
    static State& Registries()
    {
        static State s_OuyaState;
        return s_OuyaState;
    }
    template <class T> static void Add(std::vector<T*>& list, T* listener)
    {
        for (T* held : list)
            if (held == listener)
                return;
        list.push_back(listener);
    }
    template <class T> static void Remove(std::vector<T*>& list, T* listener) { std::erase(list, listener); }
};

// What the scene object's message handlers do, without the object: each
// calls the listeners of its registry in registration order, skipping empty
// entries; `logError` hears the error lines.
namespace OuyaDispatch
{
void MenuAppearing();
void Pause();
void Resume();
void FetchGamerInfoSuccess(const std::string& jsonData);
void FetchGamerInfoFailure(const std::string& jsonData, void (*logError)(const std::string&));
void FetchGamerInfoCancel();
// The three answers to a gamer-information request, to every listener.
void InvokeFetchGamerInfoOnSuccess(const std::string& uuid, const std::string& username);
void InvokeFetchGamerInfoOnFailure(int32_t errorCode, const std::string& errorMessage, void (*logError)(const std::string&));
void InvokeFetchGamerInfoOnCancel();
} // namespace OuyaDispatch
