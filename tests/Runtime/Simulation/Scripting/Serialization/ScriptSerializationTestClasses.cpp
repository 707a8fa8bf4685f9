/*
 * Registers the script classes that serialization tests work on, together with a few engine value
 * types, and gives the tests a way to look the classes up. Each registration is a namespace-scope
 * object whose constructor runs during static initialization, naming the image, namespace and
 * class and, for most, passing a lambda that describes the fields. Two of the classes also have
 * serialization callbacks, which append a letter to one shared log so that a test can compare the
 * order of calls with a string. ClassNamed finds a class registered under the test image.
 */
#include "tests/Runtime/Simulation/Scripting/Serialization/ScriptSerializationTestClasses.h"

#include <cstring>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Simulation/Scripting/Serialization/ScriptSerialization.h"

using namespace Trellis;

namespace FieldTests
{
// Static storage starts out all zero, so the log begins as an empty string. Log writes no
// terminator of its own and relies on the zeros behind the last entry. To reset the log, clear the
// whole array: after "bBaA", zeroing just the first byte and logging 'b' would bring back "bBaA".
char g_CallbackLog[64];

namespace
{
// Appends one letter and keeps the last byte zero. With 62 letters stored, 63 < 64 holds and index
// 62 is filled; with 63 stored, 64 < 64 fails and the letter is dropped, so a full log stays a
// valid string.
void Log(char entry)
{
    const size_t length = std::strlen(g_CallbackLog);
    if (length + 1 < sizeof(g_CallbackLog))
        g_CallbackLog[length] = entry;
}
} // namespace

// Before registers no field called m_Added, so data written from it has no value for this one.
// Starting at 7 and not 0 lets a test tell a kept default from a zeroed field.
After::After() : m_Added(7) {}
// Listener logs in lower case and Speaker in upper case, 'b' before serializing and 'a' after
// deserializing. One string therefore shows both which class was called and in what order.
void Listener::OnBeforeSerialize()
{
    Log('b');
}
void Listener::OnAfterDeserialize()
{
    Log('a');
}
void Speaker::OnBeforeSerialize()
{
    Log('B');
}
void Speaker::OnAfterDeserialize()
{
    Log('A');
}

namespace
{
// A constant-initialized pointer, so it is set before any of the registration objects below run
// their constructors.
const char* const kImage = "FieldTests";

// Nothing refers to these objects after their definition. Removing one as unused would take its
// class out of the registry, and ClassNamed could no longer find it.
const ClassRegistrationOf<BoolArray> s_BoolArray(kImage, "Tests", "BoolArray", [](auto& c) { c.Field("m_Flags", &BoolArray::m_Flags); });
const ClassRegistrationOf<ByteThenLong> s_ByteThenLong(kImage, "Tests", "ByteThenLong",
                                                       [](auto& c)
                                                       {
                                                           c.Field("m_Byte", &ByteThenLong::m_Byte);
                                                           c.Field("m_Long", &ByteThenLong::m_Long);
                                                       });
const ClassRegistrationOf<Text> s_Text(kImage, "Tests", "Text", [](auto& c) { c.Field("m_Text", &Text::m_Text); });

const ClassRegistrationOf<Mix> s_Mix(kImage, "Tests", "Mix",
                                     [](auto& c)
                                     {
                                         c.Field("m_Flag", &Mix::m_Flag);
                                         c.Field("m_Letter", &Mix::m_Letter);
                                         c.Field("m_Small", &Mix::m_Small);
                                         c.Field("m_Count", &Mix::m_Count);
                                         c.Field("m_Speed", &Mix::m_Speed);
                                         c.Field("m_Precise", &Mix::m_Precise);
                                         c.Field("m_Name", &Mix::m_Name);
                                         c.Field("m_Shorts", &Mix::m_Shorts);
                                         c.Field("m_Tags", &Mix::m_Tags);
                                         c.Field("m_Target", &Mix::m_Target);
                                     });

// Unlike the classes above it, Point is marked Serializable. The mark is a separate step from
// listing fields, and registering a class does not imply it.
const ClassRegistrationOf<Point> s_Point(kImage, "Tests", "Point",
                                         [](auto& c)
                                         {
                                             c.Serializable();
                                             c.Field("x", &Point::x);
                                             c.Field("y", &Point::y);
                                         });

const ClassRegistrationOf<Item> s_Item(kImage, "Tests", "Item",
                                       [](auto& c)
                                       {
                                           c.Serializable();
                                           c.Field("m_Count", &Item::m_Count);
                                           c.Field("m_Name", &Item::m_Name);
                                           c.Field("m_Target", &Item::m_Target);
                                           c.Field("m_Weights", &Item::m_Weights);
                                       });

const ClassRegistrationOf<Inventory> s_Inventory(kImage, "Tests", "Inventory",
                                                 [](auto& c)
                                                 {
                                                     c.Field("m_Main", &Inventory::m_Main);
                                                     c.Field("m_Items", &Inventory::m_Items);
                                                     c.Field("m_Points", &Inventory::m_Points);
                                                     c.Field("m_Origin", &Inventory::m_Origin);
                                                     c.Field("m_Refs", &Inventory::m_Refs);
                                                     c.Field("m_Names", &Inventory::m_Names);
                                                 });

// Before and After share m_Score, m_Speed, m_Values and m_Spot. m_OldTitle and m_Removed exist
// only here, m_Title and m_Added only in After, so loading one class from the other's data meets
// both missing and surplus fields.
const ClassRegistrationOf<Before> s_Before(kImage, "Tests", "Before",
                                           [](auto& c)
                                           {
                                               c.Field("m_Score", &Before::m_Score);
                                               c.Field("m_Speed", &Before::m_Speed);
                                               c.Field("m_OldTitle", &Before::m_OldTitle);
                                               c.Field("m_Removed", &Before::m_Removed);
                                               c.Field("m_Values", &Before::m_Values);
                                               c.Field("m_Spot", &Before::m_Spot);
                                           });

const ClassRegistrationOf<After> s_After(kImage, "Tests", "After",
                                         [](auto& c)
                                         {
                                             c.Field("m_Score", &After::m_Score);
                                             c.Field("m_Speed", &After::m_Speed);
                                             c.Field("m_Title", &After::m_Title);
                                             c.Field("m_Added", &After::m_Added);
                                             c.Field("m_Values", &After::m_Values);
                                             c.Field("m_Spot", &After::m_Spot);
                                         });

// Registered without a lambda, so the class can be found by name but no fields are described for
// it.
const ClassRegistrationOf<Wide> s_Wide(kImage, "Tests", "Wide");

// Each field varies one property that can decide whether it is serialized, and the start of its
// name gives the expected outcome. Keep the flags and the names in step when adding a case.
const ClassRegistrationOf<Selection>
    s_Selection(kImage, "Tests", "Selection",
                [](auto& c)
                {
                    c.Serializable();
                    c.Field("keptPublic", &Selection::keptPublic);
                    // Differs from droppedPrivate only in carrying the SerializeField attribute,
                    // so the pair isolates what that attribute does for a private field.
                    c.Field("keptPrivate", &Selection::keptPrivate, kFieldAttrPrivate).AddAttribute(GetSerializeFieldAttributeClass());
                    c.Field("droppedPrivate", &Selection::droppedPrivate, kFieldAttrPrivate);
                    c.Field("droppedNotSerialized", &Selection::droppedNotSerialized, kFieldAttrPublic | kFieldAttrNotSerialized);
                    c.Field("droppedReadOnly", &Selection::droppedReadOnly, kFieldAttrPublic | kFieldAttrInitOnly);
                    // The registered name is a free string and need not match the C++ member,
                    // which could not contain a dot.
                    c.Field("dropped.Dotted", &Selection::droppedDotted);
                    c.Field("droppedSelf", &Selection::droppedSelf);
                    c.Field("droppedWideEnum", &Selection::droppedWideEnum);
                    // Placed after several dropped fields, to show that skipping those does not
                    // end the walk or disturb what follows.
                    c.Field("keptAfterEnum", &Selection::keptAfterEnum);
                });

const ClassRegistrationOf<Ring> s_Ring(kImage, "Tests", "Ring",
                                       [](auto& c)
                                       {
                                           c.Serializable();
                                           c.Field("m_Value", &Ring::m_Value);
                                           c.Field("m_Next", &Ring::m_Next);
                                       });
// Like Ring but without a value field: m_Next is all it registers.
const ClassRegistrationOf<Loop> s_Loop(kImage, "Tests", "Loop",
                                       [](auto& c)
                                       {
                                           c.Serializable();
                                           c.Field("m_Next", &Loop::m_Next);
                                       });

const ClassRegistrationOf<Listener> s_Listener(kImage, "Tests", "Listener",
                                               [](auto& c)
                                               {
                                                   c.Serializable();
                                                   // The interface and the two methods are registered
                                                   // separately; declaring the C++ functions alone
                                                   // would not make them known to the runtime.
                                                   c.AddInterface(GetSerializationCallbackReceiverClass());
                                                   c.Field("m_Value", &Listener::m_Value);
                                                   // The lambda parameter has a deduced type, so the
                                                   // template keyword is needed for the compiler to
                                                   // read the angle bracket as a template argument
                                                   // list.
                                                   c.template Method<&Listener::OnBeforeSerialize>("OnBeforeSerialize");
                                                   c.template Method<&Listener::OnAfterDeserialize>("OnAfterDeserialize");
                                               });
// Carries the same callback interface as Listener but is not marked Serializable. Its m_Inner
// field gives the serializer something to descend into between Speaker's own callbacks.
const ClassRegistrationOf<Speaker> s_Speaker(kImage, "Tests", "Speaker",
                                             [](auto& c)
                                             {
                                                 c.AddInterface(GetSerializationCallbackReceiverClass());
                                                 c.Field("m_Inner", &Speaker::m_Inner);
                                                 c.template Method<&Speaker::OnBeforeSerialize>("OnBeforeSerialize");
                                                 c.template Method<&Speaker::OnAfterDeserialize>("OnAfterDeserialize");
                                             });

// These types go under the engine's image and namespace, so ClassNamed, which searches only the
// test image, does not find them.
const char* const kEngineImage = "VelkoEngine";
const ClassRegistrationOf<Vector3> s_Vector3(kEngineImage, "VelkoEngine", "Vector3",
                                             [](auto& c)
                                             {
                                                 c.Field("x", &Vector3::x);
                                                 c.Field("y", &Vector3::y);
                                                 c.Field("z", &Vector3::z);
                                             });
// Vector3 lists its fields, while this type and the three after it are registered by name alone.
const ClassRegistrationOf<Matrix4x4> s_Matrix4x4(kEngineImage, "VelkoEngine", "Matrix4x4");
const ClassRegistrationOf<Color32> s_Color32(kEngineImage, "VelkoEngine", "Color32");
const ClassRegistrationOf<Rect> s_Rect(kEngineImage, "VelkoEngine", "Rect");
const ClassRegistrationOf<Bounds> s_Bounds(kEngineImage, "VelkoEngine", "Bounds");

const ClassRegistrationOf<Values> s_Values(kImage, "Tests", "Values",
                                           [](auto& c)
                                           {
                                               c.Field("m_Position", &Values::m_Position);
                                               c.Field("m_Matrix", &Values::m_Matrix);
                                               c.Field("m_Tint", &Values::m_Tint);
                                               c.Field("m_Area", &Values::m_Area);
                                               c.Field("m_Box", &Values::m_Box);
                                               c.Field("m_Path", &Values::m_Path);
                                           });

const ClassRegistrationOf<Palette> s_Palette(kImage, "Tests", "Palette",
                                             [](auto& c)
                                             {
                                                 c.Field("m_Colors", &Palette::m_Colors);
                                                 c.Field("m_Areas", &Palette::m_Areas);
                                                 c.Field("m_Frames", &Palette::m_Frames);
                                             });

// Registers only its own m_Bonus and names Item as parent for the rest. Initializers in one file
// run from top to bottom, so Item is already registered at this point; keep that order.
const ClassRegistrationOf<SpecialItem> s_SpecialItem(kImage, "Tests", "SpecialItem",
                                                     [](auto& c)
                                                     {
                                                         c.template Parent<Item>();
                                                         c.Field("m_Bonus", &SpecialItem::m_Bonus);
                                                     });
} // namespace

// The namespace is fixed to "Tests", so the bare class name is enough: "Item" finds Item, but
// "Vector3" is not looked for in the engine image. Call it after static initialization, once the
// registrations have run.
ScriptingClassPtr ClassNamed(const char* name)
{
    return FindClass(FindImage(kImage), "Tests", name);
}
} // namespace FieldTests
