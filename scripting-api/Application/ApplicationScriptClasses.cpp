#include "scripting-api/Application/ApplicationScriptClasses.h"

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/Debug.h"
#include "scripting-api/Application/Device.h"
#include "scripting-api/Application/PlayerPrefs.h"
#include "scripting-api/Application/QualitySettings.h"
#include "scripting-api/Application/SystemInfo.h"
#include "scripting-api/Application/UserAuthorizationDialog.h"

namespace VelkoEngine
{
namespace
{
using Trellis::ScriptObject;
using Trellis::ScriptString;

template <class T> using Reg = Trellis::ClassRegistrationOf<T>;

// The static classes have no instances; these stand for them in the runtime.
struct PlayerPrefsTag : ScriptObject
{
};
struct DebugTag : ScriptObject
{
};
struct ApplicationTag : ScriptObject
{
};
struct SystemInfoTag : ScriptObject
{
};
struct CursorTag : ScriptObject
{
};
struct DeviceTag : ScriptObject
{
};
struct NotificationServicesTag : ScriptObject
{
};

const Reg<PlayerPrefsExceptionObject> s_PlayerPrefsException(kEngineImageName, "VelkoEngine", "PlayerPrefsException",
                                                             [](auto& c)
                                                             {
                                                                 c.template Parent<Trellis::ScriptExceptionObject>();
                                                                 c.template Throws<PlayerPrefsException>();
                                                                 c.template Method<&PlayerPrefsExceptionObject::Construct>(".ctor");
                                                             });

const Reg<PlayerPrefsTag>
    s_PlayerPrefs(kEngineImageName, "VelkoEngine", "PlayerPrefs",
                  [](auto& c)
                  {
                      c.Sealed();
                      c.template Method<&PlayerPrefs::TrySetInt>("TrySetInt");
                      c.template Method<&PlayerPrefs::TrySetFloat>("TrySetFloat");
                      c.template Method<&PlayerPrefs::TrySetSetString>("TrySetSetString");
                      c.template Method<&PlayerPrefs::SetInt>("SetInt");
                      c.template Method<&PlayerPrefs::SetFloat>("SetFloat");
                      c.template Method<&PlayerPrefs::SetString>("SetString");
                      c.template Method<static_cast<int32_t (*)(ScriptString*, int32_t)>(&PlayerPrefs::GetInt)>("GetInt");
                      c.template Method<static_cast<int32_t (*)(ScriptString*)>(&PlayerPrefs::GetInt)>("GetInt");
                      c.template Method<static_cast<float (*)(ScriptString*, float)>(&PlayerPrefs::GetFloat)>("GetFloat");
                      c.template Method<static_cast<float (*)(ScriptString*)>(&PlayerPrefs::GetFloat)>("GetFloat");
                      c.template Method<static_cast<ScriptString* (*)(ScriptString*, ScriptString*)>(&PlayerPrefs::GetString)>("GetString");
                      c.template Method<static_cast<ScriptString* (*)(ScriptString*)>(&PlayerPrefs::GetString)>("GetString");
                      c.template Method<&PlayerPrefs::HasKey>("HasKey");
                      c.template Method<&PlayerPrefs::DeleteKey>("DeleteKey");
                  });

const Reg<DebugTag>
    s_Debug(kEngineImageName, "VelkoEngine", "Debug",
            [](auto& c)
            {
                c.Sealed();
                c.template Method<&Debug::Internal_Log>("Internal_Log");
                c.template Method<&Debug::Log>("Log");
                c.template Method<static_cast<void (*)(ScriptObject*)>(&Debug::LogWarning)>("LogWarning");
                c.template Method<static_cast<void (*)(ScriptObject*, ScriptingObjectWrapper*)>(&Debug::LogWarning)>("LogWarning");
                c.template Method<static_cast<void (*)(ScriptObject*)>(&Debug::LogError)>("LogError");
                c.template Method<static_cast<void (*)(ScriptObject*, ScriptingObjectWrapper*)>(&Debug::LogError)>("LogError");
                c.template Method<&Debug::DrawLine>("DrawLine");
                c.template Method<&Debug::INTERNAL_CALL_DrawLine>("INTERNAL_CALL_DrawLine");
                c.template Method<&Debug::isDebugBuild>("get_isDebugBuild");
            });

const Reg<LogType> s_LogType(kEngineImageName, "VelkoEngine", "LogType",
                             [](auto& c)
                             {
                                 c.EnumValue("Error", LogType::Error);
                                 c.EnumValue("Assert", LogType::Assert);
                                 c.EnumValue("Warning", LogType::Warning);
                                 c.EnumValue("Log", LogType::Log);
                                 c.EnumValue("Exception", LogType::Exception);
                             });

const Reg<RuntimePlatform> s_RuntimePlatform(kEngineImageName, "VelkoEngine", "RuntimePlatform",
                                             [](auto& c)
                                             {
                                                 c.EnumValue("OSXEditor", RuntimePlatform::OSXEditor);
                                                 c.EnumValue("OSXPlayer", RuntimePlatform::OSXPlayer);
                                                 c.EnumValue("WindowsPlayer", RuntimePlatform::WindowsPlayer);
                                                 c.EnumValue("OSXWebPlayer", RuntimePlatform::OSXWebPlayer);
                                                 c.EnumValue("OSXDashboardPlayer", RuntimePlatform::OSXDashboardPlayer);
                                                 c.EnumValue("WindowsWebPlayer", RuntimePlatform::WindowsWebPlayer);
                                                 c.EnumValue("WindowsEditor", RuntimePlatform::WindowsEditor);
                                                 c.EnumValue("IPhonePlayer", RuntimePlatform::IPhonePlayer);
                                                 c.EnumValue("PS3", RuntimePlatform::PS3);
                                                 c.EnumValue("XBOX360", RuntimePlatform::XBOX360);
                                                 c.EnumValue("Android", RuntimePlatform::Android);
                                                 c.EnumValue("NaCl", RuntimePlatform::NaCl);
                                                 c.EnumValue("LinuxPlayer", RuntimePlatform::LinuxPlayer);
                                                 c.EnumValue("FlashPlayer", RuntimePlatform::FlashPlayer);
                                                 c.EnumValue("WebGLPlayer", RuntimePlatform::WebGLPlayer);
                                                 c.EnumValue("MetroPlayerX86", RuntimePlatform::MetroPlayerX86);
                                                 c.EnumValue("WSAPlayerX86", RuntimePlatform::WSAPlayerX86);
                                                 c.EnumValue("MetroPlayerX64", RuntimePlatform::MetroPlayerX64);
                                                 c.EnumValue("WSAPlayerX64", RuntimePlatform::WSAPlayerX64);
                                                 c.EnumValue("MetroPlayerARM", RuntimePlatform::MetroPlayerARM);
                                                 c.EnumValue("WSAPlayerARM", RuntimePlatform::WSAPlayerARM);
                                                 c.EnumValue("WP8Player", RuntimePlatform::WP8Player);
                                                 c.EnumValue("BlackBerryPlayer", RuntimePlatform::BlackBerryPlayer);
                                                 c.EnumValue("TizenPlayer", RuntimePlatform::TizenPlayer);
                                                 c.EnumValue("PSP2", RuntimePlatform::PSP2);
                                                 c.EnumValue("PS4", RuntimePlatform::PS4);
                                                 c.EnumValue("PSM", RuntimePlatform::PSM);
                                                 c.EnumValue("XboxOne", RuntimePlatform::XboxOne);
                                                 c.EnumValue("SamsungTVPlayer", RuntimePlatform::SamsungTVPlayer);
                                             });

const Reg<NetworkReachability>
    s_NetworkReachability(kEngineImageName, "VelkoEngine", "NetworkReachability",
                          [](auto& c)
                          {
                              c.EnumValue("NotReachable", NetworkReachability::NotReachable);
                              c.EnumValue("ReachableViaCarrierDataNetwork", NetworkReachability::ReachableViaCarrierDataNetwork);
                              c.EnumValue("ReachableViaLocalAreaNetwork", NetworkReachability::ReachableViaLocalAreaNetwork);
                          });

const Reg<LogCallback> s_LogCallback(kEngineImageName, "VelkoEngine", "Application/LogCallback",
                                     [](auto& c)
                                     {
                                         c.Sealed();
                                         c.Field("m_Target", &LogCallback::m_Target, Trellis::kFieldAttrPrivate);
                                         c.Field("m_Next", &LogCallback::m_Next, Trellis::kFieldAttrPrivate);
                                         c.template Method<&LogCallback::Invoke>("Invoke");
                                     });

const Reg<ApplicationTag>
    s_Application(kEngineImageName, "VelkoEngine", "Application",
                  [](auto& c)
                  {
                      c.Sealed();
                      c.StaticField("s_LogCallbackHandler", &Application::s_LogCallbackHandler, Trellis::kFieldAttrPrivate);
                      c.StaticField("s_LogCallbackHandlerThreaded", &Application::s_LogCallbackHandlerThreaded, Trellis::kFieldAttrPrivate);
                      c.template Method<&Application::Quit>("Quit");
                      c.template Method<&Application::loadedLevelName>("get_loadedLevelName");
                      c.template Method<&Application::LoadLevelAsync>("LoadLevelAsync");
                      c.template Method<&Application::LoadLevel>("LoadLevel");
                      c.template Method<&Application::isPlaying>("get_isPlaying");
                      c.template Method<&Application::isEditor>("get_isEditor");
                      c.template Method<&Application::platform>("get_platform");
                      c.template Method<&Application::dataPath>("get_dataPath");
                      c.template Method<&Application::persistentDataPath>("get_persistentDataPath");
                      c.template Method<&Application::OpenURL>("OpenURL");
                      c.template Method<&Application::set_targetFrameRate>("set_targetFrameRate");
                      c.template Method<&Application::internetReachability>("get_internetReachability");
                      c.template Method<&Application::CallLogCallback>("CallLogCallback");
                  });

const Reg<SystemInfoTag> s_SystemInfo(kEngineImageName, "VelkoEngine", "SystemInfo",
                                      [](auto& c)
                                      {
                                          c.Sealed();
                                          c.template Method<&SystemInfo::graphicsShaderLevel>("get_graphicsShaderLevel");
                                          c.template Method<&SystemInfo::supportsRenderTextures>("get_supportsRenderTextures");
                                          c.template Method<&SystemInfo::supportsImageEffects>("get_supportsImageEffects");
                                          c.template Method<&SystemInfo::supports3DTextures>("get_supports3DTextures");
                                          c.template Method<&SystemInfo::supportsComputeShaders>("get_supportsComputeShaders");
                                          c.template Method<&SystemInfo::SupportsRenderTextureFormat>("SupportsRenderTextureFormat");
                                          c.template Method<&SystemInfo::deviceUniqueIdentifier>("get_deviceUniqueIdentifier");
                                      });

const Reg<CursorTag> s_Cursor(kEngineImageName, "VelkoEngine", "Cursor",
                              [](auto& c)
                              {
                                  c.Sealed();
                                  c.template Method<&Cursor::set_visible>("set_visible");
                              });

const Reg<ColorSpace> s_ColorSpace(kEngineImageName, "VelkoEngine", "ColorSpace",
                                   [](auto& c)
                                   {
                                       c.EnumValue("Uninitialized", ColorSpace::Uninitialized);
                                       c.EnumValue("Gamma", ColorSpace::Gamma);
                                       c.EnumValue("Linear", ColorSpace::Linear);
                                   });

const Reg<UserAuthorizationDialog>
    s_UserAuthorizationDialog(kEngineImageName, "VelkoEngine", "UserAuthorizationDialog",
                              [](auto& c)
                              {
                                  c.template Parent<TrellisBehaviour>();
                                  const uint32_t kConstant =
                                      Trellis::kFieldAttrPrivate | Trellis::kFieldAttrLiteral | Trellis::kFieldAttrHasDefault;
                                  c.StaticField("width", &UserAuthorizationDialog::width, kConstant);
                                  c.StaticField("height", &UserAuthorizationDialog::height, kConstant);
                                  c.Field("windowRect", &UserAuthorizationDialog::windowRect, Trellis::kFieldAttrPrivate);
                                  c.Field("warningIcon", &UserAuthorizationDialog::warningIcon, Trellis::kFieldAttrPrivate);
                                  c.template Method<&UserAuthorizationDialog::Start>("Start");
                                  c.template Method<&UserAuthorizationDialog::OnGUI>("OnGUI");
                                  c.template Method<&UserAuthorizationDialog::DoUserAuthorizationDialog>("DoUserAuthorizationDialog");
                              });

// ---- VelkoEngine.iOS ---------------------------------------------------------

const char* const kIOS = "VelkoEngine.iOS";

const Reg<iOS::DeviceGeneration> s_DeviceGeneration(kEngineImageName, kIOS, "DeviceGeneration",
                                                    [](auto& c)
                                                    {
                                                        using G = iOS::DeviceGeneration;
                                                        c.EnumValue("Unknown", G::Unknown);
                                                        c.EnumValue("iPhone", G::iPhone);
                                                        c.EnumValue("iPhone3G", G::iPhone3G);
                                                        c.EnumValue("iPhone3GS", G::iPhone3GS);
                                                        c.EnumValue("iPodTouch1Gen", G::iPodTouch1Gen);
                                                        c.EnumValue("iPodTouch2Gen", G::iPodTouch2Gen);
                                                        c.EnumValue("iPodTouch3Gen", G::iPodTouch3Gen);
                                                        c.EnumValue("iPad1Gen", G::iPad1Gen);
                                                        c.EnumValue("iPhone4", G::iPhone4);
                                                        c.EnumValue("iPodTouch4Gen", G::iPodTouch4Gen);
                                                        c.EnumValue("iPad2Gen", G::iPad2Gen);
                                                        c.EnumValue("iPhone4S", G::iPhone4S);
                                                        c.EnumValue("iPad3Gen", G::iPad3Gen);
                                                        c.EnumValue("iPhone5", G::iPhone5);
                                                        c.EnumValue("iPodTouch5Gen", G::iPodTouch5Gen);
                                                        c.EnumValue("iPadMini1Gen", G::iPadMini1Gen);
                                                        c.EnumValue("iPad4Gen", G::iPad4Gen);
                                                        c.EnumValue("iPhone5C", G::iPhone5C);
                                                        c.EnumValue("iPhone5S", G::iPhone5S);
                                                        c.EnumValue("iPadAir1", G::iPadAir1);
                                                        c.EnumValue("iPad5Gen", G::iPad5Gen);
                                                        c.EnumValue("iPadMini2Gen", G::iPadMini2Gen);
                                                        c.EnumValue("iPhone6", G::iPhone6);
                                                        c.EnumValue("iPhone6Plus", G::iPhone6Plus);
                                                        c.EnumValue("iPadMini3Gen", G::iPadMini3Gen);
                                                        c.EnumValue("iPadAir2", G::iPadAir2);
                                                        c.EnumValue("iPhoneUnknown", G::iPhoneUnknown);
                                                        c.EnumValue("iPadUnknown", G::iPadUnknown);
                                                        c.EnumValue("iPodTouchUnknown", G::iPodTouchUnknown);
                                                    });

const Reg<DeviceTag> s_Device(kEngineImageName, kIOS, "Device",
                              [](auto& c)
                              {
                                  c.Sealed();
                                  c.template Method<&iOS::Device::generation>("get_generation");
                              });

const Reg<iOS::LocalNotification> s_LocalNotification(kEngineImageName, kIOS, "LocalNotification",
                                                      [](auto& c)
                                                      {
                                                          c.Sealed();
                                                          c.Field("m_Ptr", &iOS::LocalNotification::m_Ptr, Trellis::kFieldAttrPrivate);
                                                          c.StaticField("m_NSReferenceDateTicks",
                                                                        &iOS::LocalNotification::m_NSReferenceDateTicks,
                                                                        Trellis::kFieldAttrPrivate);
                                                          c.template Method<&iOS::LocalNotification::alertBody>("get_alertBody");
                                                          c.template Method<&iOS::LocalNotification::userInfo>("get_userInfo");
                                                          c.template Method<&iOS::LocalNotification::Destroy>("Destroy");
                                                          c.template Method<&iOS::LocalNotification::Finalize>("Finalize");
                                                      });

const Reg<NotificationServicesTag>
    s_NotificationServices(kEngineImageName, kIOS, "NotificationServices",
                           [](auto& c)
                           {
                               c.Sealed();
                               c.template Method<&iOS::NotificationServices::localNotificationCount>("get_localNotificationCount");
                               c.template Method<&iOS::NotificationServices::GetLocalNotification>("GetLocalNotification");
                               c.template Method<&iOS::NotificationServices::localNotifications>("get_localNotifications");
                           });
} // namespace
} // namespace VelkoEngine

void LinkApplicationScriptClasses() {}
