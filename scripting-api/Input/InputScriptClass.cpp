/*
 * Describes the input enums, the touch struct, the Input class and the on-screen keyboard to the
 * script runtime. Each is a constant object at namespace scope that pairs an image, a namespace
 * and a script name with a lambda listing values, fields and methods. The names in quotes are the
 * script side's view, and the C++ enumerators and member pointers beside them supply the values
 * and code. Nothing here calls these objects, so the empty function at the end gives other code a
 * symbol to refer to.
 */
#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Input/TouchScreenKeyboard.h"

namespace VelkoEngine
{
namespace
{
using Trellis::ScriptString;
// Shortens the declarations below; the type argument is the C++ type that the member pointers and
// enumerators in the lambda belong to.
template <class T> using Reg = Trellis::ClassRegistrationOf<T>;

// The static class has no instances; this stands for it in the runtime.
struct InputTag : Trellis::ScriptObject
{
};

// The numbers come from the C++ enumerators, so Began is registered as 0 and Canceled as 4 without
// being written a second time. Renaming an enumerator in C++ leaves the script name alone until
// the string changes too.
const Reg<TouchPhase> s_TouchPhase(kEngineImageName, "VelkoEngine", "TouchPhase",
                                   [](auto& c)
                                   {
                                       c.EnumValue("Began", TouchPhase::Began);
                                       c.EnumValue("Moved", TouchPhase::Moved);
                                       c.EnumValue("Stationary", TouchPhase::Stationary);
                                       c.EnumValue("Ended", TouchPhase::Ended);
                                       c.EnumValue("Canceled", TouchPhase::Canceled);
                                   });

// This is the parameter type of set_imeCompositionMode, registered below, so scripts pass one of
// these values there.
const Reg<IMECompositionMode> s_IMECompositionMode(kEngineImageName, "VelkoEngine", "IMECompositionMode",
                                                   [](auto& c)
                                                   {
                                                       c.EnumValue("Auto", IMECompositionMode::Auto);
                                                       c.EnumValue("On", IMECompositionMode::On);
                                                       c.EnumValue("Off", IMECompositionMode::Off);
                                                   });

const Reg<KeyCode> s_KeyCode(kEngineImageName, "VelkoEngine", "KeyCode",
                             [](auto& c)
                             {
// The list macro applies this to each of its entries. An entry (Foo, 5) would become
// c.EnumValue("Foo", KeyCode::Foo), so the script name and the C++ name cannot drift apart. The
// value parameter goes unused because the enumerator already carries the number.
#define VELKO_KEY_CODE_VALUE(name, value) c.EnumValue(#name, KeyCode::name);
                                 VELKO_KEY_CODES(VELKO_KEY_CODE_VALUE)
#undef VELKO_KEY_CODE_VALUE
                             });

// A value type: GetTouch hands out a Touch by value, so a script holds its own copy of the data.
const Reg<Touch> s_Touch(kEngineImageName, "VelkoEngine", "Touch",
                         [](auto& c)
                         {
                             // The fields are listed in the order the struct declares them, and
                             // the member pointers tie each script field to its C++ member. They
                             // are private to scripts, which read through the accessors below. A
                             // field added to the struct needs a line here at the matching place.
                             c.Field("m_FingerId", &Touch::m_FingerId, Trellis::kFieldAttrPrivate);
                             c.Field("m_Position", &Touch::m_Position, Trellis::kFieldAttrPrivate);
                             c.Field("m_RawPosition", &Touch::m_RawPosition, Trellis::kFieldAttrPrivate);
                             c.Field("m_PositionDelta", &Touch::m_PositionDelta, Trellis::kFieldAttrPrivate);
                             c.Field("m_TimeDelta", &Touch::m_TimeDelta, Trellis::kFieldAttrPrivate);
                             c.Field("m_TapCount", &Touch::m_TapCount, Trellis::kFieldAttrPrivate);
                             c.Field("m_Phase", &Touch::m_Phase, Trellis::kFieldAttrPrivate);
                             // The builder's type depends on the lambda's auto parameter, so the
                             // word template is required; without it the angle bracket would parse
                             // as a less-than sign. The script name carries a get_ prefix that the
                             // C++ method lacks.
                             c.template Method<&Touch::fingerId>("get_fingerId");
                             c.template Method<&Touch::position>("get_position");
                             c.template Method<&Touch::deltaPosition>("get_deltaPosition");
                             c.template Method<&Touch::deltaTime>("get_deltaTime");
                             c.template Method<&Touch::tapCount>("get_tapCount");
                             c.template Method<&Touch::phase>("get_phase");
                         });

// The class is registered through InputTag, yet every method pointer below comes from Input. Those
// are static functions, so no InputTag object is needed to call them.
const Reg<InputTag> s_Input(kEngineImageName, "VelkoEngine", "Input",
                            [](auto& c)
                            {
                                c.Sealed();
                                // GetKey has three overloads in C++, so its bare address is
                                // ambiguous as a template argument; the cast selects one by
                                // signature. Changing a parameter type in the declaration makes
                                // the cast fail to compile instead of silently binding another
                                // overload.
                                c.template Method<static_cast<bool (*)(int32_t)>(&Input::GetKey)>("GetKey");
                                // Repeats the script name on purpose: the integer and string forms
                                // are overloads there too, told apart by their parameter.
                                c.template Method<static_cast<bool (*)(ScriptString*)>(&Input::GetKey)>("GetKey");
                                c.template Method<static_cast<bool (*)(int32_t)>(&Input::GetKeyDown)>("GetKeyDown");
                                c.template Method<static_cast<bool (*)(ScriptString*)>(&Input::GetKeyDown)>("GetKeyDown");
                                c.template Method<static_cast<bool (*)(int32_t)>(&Input::GetKeyUp)>("GetKeyUp");
                                c.template Method<static_cast<bool (*)(ScriptString*)>(&Input::GetKeyUp)>("GetKeyUp");
                                // The axis and button queries also have an InputName overload, and
                                // the cast picks the string one. InputName has a consteval
                                // constructor, so it serves names fixed when C++ is compiled,
                                // while a script passes its name at run time.
                                c.template Method<static_cast<float (*)(ScriptString*)>(&Input::GetAxis)>("GetAxis");
                                c.template Method<static_cast<bool (*)(ScriptString*)>(&Input::GetButton)>("GetButton");
                                c.template Method<static_cast<bool (*)(ScriptString*)>(&Input::GetButtonDown)>("GetButtonDown");
                                c.template Method<static_cast<bool (*)(ScriptString*)>(&Input::GetButtonUp)>("GetButtonUp");
                                // Functions with a single signature need no cast. Adding an
                                // overload to one of them would make its line here ambiguous until
                                // a cast is added.
                                c.template Method<&Input::GetMouseButton>("GetMouseButton");
                                c.template Method<&Input::GetMouseButtonDown>("GetMouseButtonDown");
                                c.template Method<&Input::GetMouseButtonUp>("GetMouseButtonUp");
                                // Accessors are registered under get_ and set_ names, while plain
                                // calls such as GetJoystickNames keep their C++ name.
                                c.template Method<&Input::mousePosition>("get_mousePosition");
                                c.template Method<&Input::inputString>("get_inputString");
                                c.template Method<&Input::GetJoystickNames>("GetJoystickNames");
                                c.template Method<&Input::ResetInputAxes>("ResetInputAxes");
                                c.template Method<&Input::touchCount>("get_touchCount");
                                c.template Method<&Input::GetTouch>("GetTouch");
                                c.template Method<&Input::touches>("get_touches");
                                // The third overload of each key query. These are the inline
                                // forwarders, which convert the KeyCode to int32_t and call the
                                // integer version, so both give the same answer for the same code:
                                // false for 0 and an exception outside the range.
                                c.template Method<static_cast<bool (*)(KeyCode)>(&Input::GetKey)>("GetKey");
                                c.template Method<static_cast<bool (*)(KeyCode)>(&Input::GetKeyDown)>("GetKeyDown");
                                c.template Method<static_cast<bool (*)(KeyCode)>(&Input::GetKeyUp)>("GetKeyUp");
                                c.template Method<&Input::multiTouchEnabled>("get_multiTouchEnabled");
                                c.template Method<&Input::set_multiTouchEnabled>("set_multiTouchEnabled");
                                c.template Method<&Input::set_imeCompositionMode>("set_imeCompositionMode");
                                c.template Method<&Input::compositionString>("get_compositionString");
                                c.template Method<&Input::set_compositionCursorPos>("set_compositionCursorPos");
                            });
// The values again come from the C++ enum, so this table only has to keep the names in step. An
// enumerator added there stays unknown to scripts until it gets a line here.
const Reg<TouchScreenKeyboardType> s_KeyboardType(kEngineImageName, "VelkoEngine", "TouchScreenKeyboardType",
                                                  [](auto& c)
                                                  {
                                                      c.EnumValue("Default", TouchScreenKeyboardType::Default);
                                                      c.EnumValue("ASCIICapable", TouchScreenKeyboardType::ASCIICapable);
                                                      c.EnumValue("NumbersAndPunctuation", TouchScreenKeyboardType::NumbersAndPunctuation);
                                                      c.EnumValue("URL", TouchScreenKeyboardType::URL);
                                                      c.EnumValue("NumberPad", TouchScreenKeyboardType::NumberPad);
                                                      c.EnumValue("PhonePad", TouchScreenKeyboardType::PhonePad);
                                                      c.EnumValue("NamePhonePad", TouchScreenKeyboardType::NamePhonePad);
                                                      c.EnumValue("EmailAddress", TouchScreenKeyboardType::EmailAddress);
                                                  });

// Unlike Input this class has instances, so the real C++ type is registered instead of a tag,
// along with the field that its objects carry.
const Reg<TouchScreenKeyboard> s_Keyboard(kEngineImageName, "VelkoEngine", "TouchScreenKeyboard",
                                          [](auto& c)
                                          {
                                              c.Sealed();
                                              // Registered as private, so the pointer is part of
                                              // the script object's layout but is not offered to
                                              // scripts as a public member.
                                              c.Field("m_Ptr", &TouchScreenKeyboard::m_Ptr, Trellis::kFieldAttrPrivate);
                                              c.template Method<&TouchScreenKeyboard::Open>("Open");
                                              c.template Method<&TouchScreenKeyboard::text>("get_text");
                                              c.template Method<&TouchScreenKeyboard::set_text>("set_text");
                                              c.template Method<&TouchScreenKeyboard::set_hideInput>("set_hideInput");
                                              c.template Method<&TouchScreenKeyboard::active>("get_active");
                                              c.template Method<&TouchScreenKeyboard::set_active>("set_active");
                                              c.template Method<&TouchScreenKeyboard::done>("get_done");
                                              c.template Method<&TouchScreenKeyboard::wasCanceled>("get_wasCanceled");
                                              c.template Method<&TouchScreenKeyboard::Destroy>("Destroy");
                                              c.template Method<&TouchScreenKeyboard::Finalize>("Finalize");
                                          });
} // namespace

// The registration objects sit in an unnamed namespace, so no other translation unit can refer to
// them. When this code is linked from a static library, a linker takes in the object file only if
// something needs a symbol from it, and a call to this function creates that need. The body is
// empty because the reference alone does the work; removing the call could drop the registrations
// without any build error.
void LinkInputScriptClass() {}
} // namespace VelkoEngine
