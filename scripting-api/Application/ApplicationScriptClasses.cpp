/*
 * Describes the application script classes, enums and the log delegate to the Trellis runtime.
 * Each static constant pairs a C++ type with an image, a namespace and a class name, plus a lambda
 * that fills in the class through the builder c: parent, flags, fields, enum values, methods.
 * Nothing refers to these constants by name; constructing them is what counts.
 * LinkApplicationScriptClasses at the end therefore gives other code something to call, so that
 * this object file is linked in.
 */
#include "scripting-api/Application/ApplicationScriptClasses.h"

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/Debug.h"
#include "scripting-api/Application/Device.h"
#include "scripting-api/Application/PlayerPrefs.h"
#include "scripting-api/Application/QualitySettings.h"
#include "scripting-api/Application/SystemInfo.h"
#include "scripting-api/Application/UserAuthorizationDialog.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
namespace
{
using Trellis::ScriptObject;
using Trellis::ScriptString;

// T is the C++ type the registration stands for: the object type itself where scripts have
// instances, a tag for a static class, or the enum.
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

// Two C++ types take part here: PlayerPrefsExceptionObject is the script object being registered,
// and PlayerPrefsException is the type named to Throws.
const Reg<PlayerPrefsExceptionObject> s_PlayerPrefsException(kEngineImageName, "VelkoEngine", "PlayerPrefsException",
                                                             [](auto& c)
                                                             {
                                                                 // The lambda's parameter is auto, so the type of c
                                                                 // depends on a template argument. The word template
                                                                 // is needed before a member called with explicit
                                                                 // type arguments; without it the < would be read as
                                                                 // less-than.
                                                                 c.template Parent<Trellis::ScriptExceptionObject>();
                                                                 c.template Throws<PlayerPrefsException>();
                                                                 AddScriptApiMethods<PlayerPrefsExceptionObject>(c);
                                                             });

// The tag only identifies the class to the registration. The methods come from PlayerPrefs, the
// type given to AddScriptApiMethods, and the other static classes below follow the same pattern.
const Reg<PlayerPrefsTag> s_PlayerPrefs(kEngineImageName, "VelkoEngine", "PlayerPrefs",
                                        [](auto& c)
                                        {
                                            // Sealed, so no script class can derive from it. In
                                            // .NET metadata a static class is both abstract and
                                            // sealed.
                                            c.Sealed();
                                            AddScriptApiMethods<PlayerPrefs>(c);
                                        });

const Reg<DebugTag> s_Debug(kEngineImageName, "VelkoEngine", "Debug",
                            [](auto& c)
                            {
                                c.Sealed();
                                AddScriptApiMethods<Debug>(c);
                            });

// Name and value are separate arguments, and the compiler does not check that they agree. Renaming
// or adding an enumerator in the header needs the same change here, or scripts and native code
// will disagree about it.
const Reg<LogType> s_LogType(kEngineImageName, "VelkoEngine", "LogType",
                             [](auto& c)
                             {
                                 c.EnumValue("Error", LogType::Error);
                                 c.EnumValue("Assert", LogType::Assert);
                                 c.EnumValue("Warning", LogType::Warning);
                                 c.EnumValue("Log", LogType::Log);
                                 c.EnumValue("Exception", LogType::Exception);
                             });

// The numbers come from the C++ enum and are not consecutive: 6, 14 and 16 have no name. The order
// of these calls therefore does not define the values, and a new platform needs its explicit
// number in the header.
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
                                                 // The MetroPlayer and WSAPlayer names are pairs with
                                                 // one value each: X86 is 18, X64 is 19 and ARM is
                                                 // 20. Both names of a pair are registered so that
                                                 // either can be used, but a number such as 18 alone
                                                 // cannot tell which was meant.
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

// Application::internetReachability returns this type, while the native query behind it returns a
// plain int32_t, so the values 0 to 2 must stay the same on both sides.
const Reg<NetworkReachability>
    s_NetworkReachability(kEngineImageName, "VelkoEngine", "NetworkReachability",
                          [](auto& c)
                          {
                              c.EnumValue("NotReachable", NetworkReachability::NotReachable);
                              c.EnumValue("ReachableViaCarrierDataNetwork", NetworkReachability::ReachableViaCarrierDataNetwork);
                              c.EnumValue("ReachableViaLocalAreaNetwork", NetworkReachability::ReachableViaLocalAreaNetwork);
                          });

// The slash marks a nested type: the script class is LogCallback inside Application. The C++
// struct is not nested, so the nesting exists only in this name.
const Reg<LogCallback> s_LogCallback(kEngineImageName, "VelkoEngine", "Application/LogCallback",
                                     [](auto& c)
                                     {
                                         c.Sealed();
                                         // Only the two fields that refer to script objects, the
                                         // target and the next delegate in the chain, are
                                         // registered. The function pointers m_Method and
                                         // m_NativeMethod are left out, as they are native
                                         // addresses and not script values.
                                         c.Field("m_Target", &LogCallback::m_Target, Trellis::kFieldAttrPrivate);
                                         c.Field("m_Next", &LogCallback::m_Next, Trellis::kFieldAttrPrivate);
                                         AddScriptApiMethods<LogCallback>(c);
                                     });

// Application has only static members and does not derive from ScriptObject, so the tag takes its
// place as the registered type.
const Reg<ApplicationTag>
    s_Application(kEngineImageName, "VelkoEngine", "Application",
                  [](auto& c)
                  {
                      c.Sealed();
                      // For a static member, & yields the ordinary address of the variable,
                      // whereas in Field it yields a pointer to member that needs an instance.
                      // That is why the two kinds go through different calls.
                      c.StaticField("s_LogCallbackHandler", &Application::s_LogCallbackHandler, Trellis::kFieldAttrPrivate);
                      c.StaticField("s_LogCallbackHandlerThreaded", &Application::s_LogCallbackHandlerThreaded, Trellis::kFieldAttrPrivate);
                      AddScriptApiMethods<Application>(c);
                  });

const Reg<SystemInfoTag> s_SystemInfo(kEngineImageName, "VelkoEngine", "SystemInfo",
                                      [](auto& c)
                                      {
                                          c.Sealed();
                                          AddScriptApiMethods<SystemInfo>(c);
                                      });

const Reg<CursorTag> s_Cursor(kEngineImageName, "VelkoEngine", "Cursor",
                              [](auto& c)
                              {
                                  c.Sealed();
                                  AddScriptApiMethods<Cursor>(c);
                              });

// An enum is registered under its own type and needs no tag, sealing or methods, only its names
// and values.
const Reg<ColorSpace> s_ColorSpace(kEngineImageName, "VelkoEngine", "ColorSpace",
                                   [](auto& c)
                                   {
                                       c.EnumValue("Uninitialized", ColorSpace::Uninitialized);
                                       c.EnumValue("Gamma", ColorSpace::Gamma);
                                       c.EnumValue("Linear", ColorSpace::Linear);
                                   });

// Unlike the static classes, this one has instances and a parent, TrellisBehaviour, so the real
// type is registered and the class is left unsealed.
const Reg<UserAuthorizationDialog>
    s_UserAuthorizationDialog(kEngineImageName, "VelkoEngine", "UserAuthorizationDialog",
                              [](auto& c)
                              {
                                  c.template Parent<TrellisBehaviour>();
                                  // These flags together describe a private C# const: in .NET
                                  // metadata a constant is a static field marked literal, with a
                                  // default value. This is why width and height are registered
                                  // with StaticField although scripts cannot assign them.
                                  const uint32_t kConstant =
                                      Trellis::kFieldAttrPrivate | Trellis::kFieldAttrLiteral | Trellis::kFieldAttrHasDefault;
                                  c.StaticField("width", &UserAuthorizationDialog::width, kConstant);
                                  c.StaticField("height", &UserAuthorizationDialog::height, kConstant);
                                  // windowRect and warningIcon belong to each dialog object, so
                                  // they are registered through pointers to members and carry the
                                  // private flag alone.
                                  c.Field("windowRect", &UserAuthorizationDialog::windowRect, Trellis::kFieldAttrPrivate);
                                  c.Field("warningIcon", &UserAuthorizationDialog::warningIcon, Trellis::kFieldAttrPrivate);
                                  AddScriptApiMethods<UserAuthorizationDialog>(c);
                              });

// ---- VelkoEngine.iOS ---------------------------------------------------------

const char* const kIOS = "VelkoEngine.iOS";

// From here on the classes sit in the namespace held in kIOS, but still in the engine image. The
// namespace is part of a class's identity, so a lookup under VelkoEngine would not name these.
const Reg<iOS::DeviceGeneration> s_DeviceGeneration(kEngineImageName, kIOS, "DeviceGeneration",
                                                    [](auto& c)
                                                    {
                                                        using G = iOS::DeviceGeneration;
                                                        // Unknown is also the answer when no device services
                                                        // are installed, since the generation is then 0.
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
                                                        // The three family values are separate from Unknown,
                                                        // so code that handles unrecognised devices has four
                                                        // values to consider, not one.
                                                        c.EnumValue("iPhoneUnknown", G::iPhoneUnknown);
                                                        c.EnumValue("iPadUnknown", G::iPadUnknown);
                                                        c.EnumValue("iPodTouchUnknown", G::iPodTouchUnknown);
                                                    });

const Reg<DeviceTag> s_Device(kEngineImageName, kIOS, "Device",
                              [](auto& c)
                              {
                                  c.Sealed();
                                  AddScriptApiMethods<iOS::Device>(c);
                              });

// Registered under its real type because scripts hold instances: each received notification
// becomes an object that owns a native handle until it is released.
const Reg<iOS::LocalNotification> s_LocalNotification(kEngineImageName, kIOS, "LocalNotification",
                                                      [](auto& c)
                                                      {
                                                          c.Sealed();
                                                          c.Field("m_Ptr", &iOS::LocalNotification::m_Ptr, Trellis::kFieldAttrPrivate);
                                                          // One value shared by all notifications, so its
                                                          // address is registered, while m_Ptr exists once per
                                                          // object.
                                                          c.StaticField("m_NSReferenceDateTicks",
                                                                        &iOS::LocalNotification::m_NSReferenceDateTicks,
                                                                        Trellis::kFieldAttrPrivate);
                                                          AddScriptApiMethods<iOS::LocalNotification>(c);
                                                      });

// Static like Device, so it too is registered through a tag, with its methods taken from
// iOS::NotificationServices.
const Reg<NotificationServicesTag> s_NotificationServices(kEngineImageName, kIOS, "NotificationServices",
                                                          [](auto& c)
                                                          {
                                                              c.Sealed();
                                                              AddScriptApiMethods<iOS::NotificationServices>(c);
                                                          });
} // namespace

// The body is empty, but the definition is required: the rows below take the method's address, and
// linking would fail without it. The same holds for the next two methods.
void UserAuthorizationDialog::Start() {}

void UserAuthorizationDialog::OnGUI() {}

// The parameter has no name because it is not used. It has to stay, since the row is built from
// the member pointer, whose type includes the int32_t.
void UserAuthorizationDialog::DoUserAuthorizationDialog(int32_t) {}

// Pairs each method with the name scripts know it by; the strings must match the script side, as
// the compiler cannot check them. Statics in one file are constructed from top to bottom, so this
// object is constructed after s_UserAuthorizationDialog, and code that needs the rows has to run
// later than that.
static const ScriptApiRows<UserAuthorizationDialog> s_UserAuthorizationDialogRows{
    ScriptApiRow::Method<&UserAuthorizationDialog::Start>("Start"),
    ScriptApiRow::Method<&UserAuthorizationDialog::OnGUI>("OnGUI"),
    ScriptApiRow::Method<&UserAuthorizationDialog::DoUserAuthorizationDialog>("DoUserAuthorizationDialog"),
};

} // namespace VelkoEngine

// Empty on purpose: the call itself is what matters. The registrations have internal linkage, so
// no other file can refer to them, and a linker taking objects from a static library could leave
// this one out, along with every class registered here. RegisterApplicationInternalCalls calls
// this function and so keeps the file in the program.
void LinkApplicationScriptClasses() {}
