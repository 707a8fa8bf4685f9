/*
 * Describes the math value types to the script runtime. Each static registration object carries
 * the image, namespace and class name and a callback that fills in the class: constants first
 * where there are some, then fields, then, for all but Plane, the methods through
 * AddScriptApiMethods. The static_asserts after them pin the C++ layouts that the field lists
 * mirror, so a change to a type has to be made in its struct, its field list and its assert
 * together. The objects are local to this unit, and LinkMathScriptClasses is the one symbol it
 * offers to others.
 */
#include <cstddef>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/Math/Bounds.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Math/MathScriptRegistration.h"
#include "scripting-api/Math/Matrix4x4.h"
#include "scripting-api/Math/Plane.h"
#include "scripting-api/Math/Quaternion.h"
#include "scripting-api/Math/Ray.h"
#include "scripting-api/Math/Rect.h"
#include "scripting-api/Math/SphericalHarmonicsL2.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/ScriptApi.h"

// One registration per value type: the fields in layout order (which is
// what crosses into the engine), the kEpsilon constants, and the members the
// runtime looks up by name.
namespace MathScriptClassesFile
{
namespace
{
using Trellis::ClassRegistrationOf;
using Trellis::kFieldAttrHasDefault;
using Trellis::kFieldAttrLiteral;
using Trellis::kFieldAttrPrivate;
using Trellis::kFieldAttrPublic;

// The script types by name, in this file only: the engine has a Ray and a
// Plane of its own.
using VelkoEngine::Bounds;
using VelkoEngine::Color;
using VelkoEngine::Color32;
using VelkoEngine::Matrix4x4;
using VelkoEngine::Plane;
using VelkoEngine::Quaternion;
using VelkoEngine::Ray;
using VelkoEngine::Rect;
using VelkoEngine::Vector2;
using VelkoEngine::Vector3;
using VelkoEngine::Vector4;

// The attributes of a public literal with a default value, used for kEpsilon in the three vector
// types and Quaternion.
constexpr uint32_t kConstant = kFieldAttrPublic | kFieldAttrLiteral | kFieldAttrHasDefault;

// Each entry pairs a name string with a C++ member pointer. The compiler checks the pointer but
// not the string, so a renamed C++ member stops the build, while a mistyped string still compiles.
const ClassRegistrationOf<Vector2> s_Vector2(kEngineImageName, "VelkoEngine", "Vector2",
                                             [](auto& c)
                                             {
                                                 // Static, so it takes no room in the value: the 8
                                                 // bytes of a Vector2 are x and y alone.
                                                 c.StaticField("kEpsilon", &Vector2::kEpsilon, kConstant);
                                                 c.Field("x", &Vector2::x);
                                                 c.Field("y", &Vector2::y);
                                                 AddScriptApiMethods<Vector2>(c);
                                             });

// Bounds embeds two of these, so a further field here would also move Bounds::m_Extents away from
// byte 12 and fail the asserts below.
const ClassRegistrationOf<Vector3> s_Vector3(kEngineImageName, "VelkoEngine", "Vector3",
                                             [](auto& c)
                                             {
                                                 c.StaticField("kEpsilon", &Vector3::kEpsilon, kConstant);
                                                 c.Field("x", &Vector3::x);
                                                 c.Field("y", &Vector3::y);
                                                 c.Field("z", &Vector3::z);
                                                 AddScriptApiMethods<Vector3>(c);
                                             });

// Color converts to and from this type channel by channel, with w as alpha, so w has to stay the
// last of the four.
const ClassRegistrationOf<Vector4> s_Vector4(kEngineImageName, "VelkoEngine", "Vector4",
                                             [](auto& c)
                                             {
                                                 c.StaticField("kEpsilon", &Vector4::kEpsilon, kConstant);
                                                 c.Field("x", &Vector4::x);
                                                 c.Field("y", &Vector4::y);
                                                 c.Field("z", &Vector4::z);
                                                 c.Field("w", &Vector4::w);
                                                 AddScriptApiMethods<Vector4>(c);
                                             });

// The same four floats as Vector4 but a class of its own. UnboxAs compares classes exactly, so a
// boxed Vector4 does not unbox as a Quaternion.
const ClassRegistrationOf<Quaternion> s_Quaternion(kEngineImageName, "VelkoEngine", "Quaternion",
                                                   [](auto& c)
                                                   {
                                                       c.StaticField("kEpsilon", &Quaternion::kEpsilon, kConstant);
                                                       c.Field("x", &Quaternion::x);
                                                       c.Field("y", &Quaternion::y);
                                                       c.Field("z", &Quaternion::z);
                                                       c.Field("w", &Quaternion::w);
                                                       AddScriptApiMethods<Quaternion>(c);
                                                   });

const ClassRegistrationOf<Matrix4x4> s_Matrix4x4(kEngineImageName, "VelkoEngine", "Matrix4x4",
                                                 [](auto& c)
                                                 {
                                                     // Storage order: column by column.
                                                     c.Field("m00", &Matrix4x4::m00);
                                                     // The first digit of a name is the row and the
                                                     // second the column, which puts an element at byte
                                                     // (row + 4 * column) * 4. For m23 that is (2 + 12) *
                                                     // 4 = 56.
                                                     c.Field("m10", &Matrix4x4::m10);
                                                     c.Field("m20", &Matrix4x4::m20);
                                                     c.Field("m30", &Matrix4x4::m30);
                                                     // The second column starts here, at byte 16. Listing
                                                     // the elements row by row would put m01 at byte 4,
                                                     // where m10 lies.
                                                     c.Field("m01", &Matrix4x4::m01);
                                                     c.Field("m11", &Matrix4x4::m11);
                                                     c.Field("m21", &Matrix4x4::m21);
                                                     c.Field("m31", &Matrix4x4::m31);
                                                     c.Field("m02", &Matrix4x4::m02);
                                                     c.Field("m12", &Matrix4x4::m12);
                                                     c.Field("m22", &Matrix4x4::m22);
                                                     c.Field("m32", &Matrix4x4::m32);
                                                     c.Field("m03", &Matrix4x4::m03);
                                                     c.Field("m13", &Matrix4x4::m13);
                                                     c.Field("m23", &Matrix4x4::m23);
                                                     c.Field("m33", &Matrix4x4::m33);
                                                     AddScriptApiMethods<Matrix4x4>(c);
                                                 });

// Held as a minimum corner and a size; no maximum edge is among the fields.
const ClassRegistrationOf<Rect> s_Rect(kEngineImageName, "VelkoEngine", "Rect",
                                       [](auto& c)
                                       {
                                           c.Field("m_XMin", &Rect::m_XMin, kFieldAttrPrivate);
                                           c.Field("m_YMin", &Rect::m_YMin, kFieldAttrPrivate);
                                           c.Field("m_Width", &Rect::m_Width, kFieldAttrPrivate);
                                           c.Field("m_Height", &Rect::m_Height, kFieldAttrPrivate);
                                           AddScriptApiMethods<Rect>(c);
                                       });

// The two fields are public in the C++ struct but registered as private. The second holds half the
// size: a box built with size (2, 2, 2) stores extents (1, 1, 1).
const ClassRegistrationOf<Bounds> s_Bounds(kEngineImageName, "VelkoEngine", "Bounds",
                                           [](auto& c)
                                           {
                                               c.Field("m_Center", &Bounds::m_Center, kFieldAttrPrivate);
                                               c.Field("m_Extents", &Bounds::m_Extents, kFieldAttrPrivate);
                                               AddScriptApiMethods<Bounds>(c);
                                           });

// Bounds::Internal_IntersectRay takes a whole Ray by reference and reads both fields from it, so
// origin and direction must lie where both sides expect them.
const ClassRegistrationOf<Ray> s_Ray(kEngineImageName, "VelkoEngine", "Ray",
                                     [](auto& c)
                                     {
                                         c.Field("m_Origin", &Ray::m_Origin, kFieldAttrPrivate);
                                         c.Field("m_Direction", &Ray::m_Direction, kFieldAttrPrivate);
                                         AddScriptApiMethods<Ray>(c);
                                     });

// Registers the two fields only; this callback adds no methods.
const ClassRegistrationOf<Plane> s_Plane(kEngineImageName, "VelkoEngine", "Plane",
                                         [](auto& c)
                                         {
                                             c.Field("m_Normal", &Plane::m_Normal, kFieldAttrPrivate);
                                             c.Field("m_Distance", &Plane::m_Distance, kFieldAttrPrivate);
                                         });

// The channels follow the x, y, z, w order of Vector4, which Color's hash and operator== convert
// to.
const ClassRegistrationOf<Color> s_Color(kEngineImageName, "VelkoEngine", "Color",
                                         [](auto& c)
                                         {
                                             c.Field("r", &Color::r);
                                             c.Field("g", &Color::g);
                                             c.Field("b", &Color::b);
                                             c.Field("a", &Color::a);
                                             AddScriptApiMethods<Color>(c);
                                         });

// One byte per channel where Color has four, so g is at byte 1 here and at byte 4 there. Memory of
// one cannot be read as the other; values go through the conversions in Color32, which map 255 to
// 1.0 and back.
const ClassRegistrationOf<Color32> s_Color32(kEngineImageName, "VelkoEngine", "Color32",
                                             [](auto& c)
                                             {
                                                 c.Field("r", &Color32::r);
                                                 c.Field("g", &Color32::g);
                                                 c.Field("b", &Color32::b);
                                                 c.Field("a", &Color32::a);
                                                 AddScriptApiMethods<Color32>(c);
                                             });

typedef VelkoEngine::Rendering::SphericalHarmonicsL2 SH;
// The one type here registered under the script namespace VelkoEngine.Rendering instead of
// VelkoEngine.
const ClassRegistrationOf<SH>
    s_SphericalHarmonicsL2(kEngineImageName, "VelkoEngine.Rendering", "SphericalHarmonicsL2",
                           [](auto& c)
                           {
                               // The position in this array decides the offset, as no member
                               // pointer ties a name to its field. Nine shr names come first, then
                               // nine shg and nine shb, so shg0 has index 9 and lies 9 * 4 = 36
                               // bytes past the object header. Swapping two names would still
                               // compile but would make each read the other's value.
                               static const char* const kNames[27] = {
                                   "shr0", "shr1", "shr2", "shr3", "shr4", "shr5", "shr6", "shr7", "shr8",
                                   "shg0", "shg1", "shg2", "shg3", "shg4", "shg5", "shg6", "shg7", "shg8",
                                   "shb0", "shb1", "shb2", "shb3", "shb4", "shb5", "shb6", "shb7", "shb8",
                               };
                               // The coefficients follow each other without a gap.
                               for (int i = 0; i < 27; ++i)
                                   c.AddField(kNames[i], Trellis::TypeOf<float>::Class()->GetType(),
                                              static_cast<int32_t>(Trellis::kObjectHeaderSize + i * sizeof(float)), kFieldAttrPrivate);
                               AddScriptApiMethods<SH>(c);
                           });

// The layouts that cross into the engine by address.
static_assert(sizeof(Vector2) == 8 && sizeof(Vector3) == 12 && sizeof(Vector4) == 16 && sizeof(Quaternion) == 16);
// m01 at byte 16, after the four floats of the first column, proves the column order; in row order
// it would be at 4. m33 at 60 shows that the last element ends the 64 bytes.
static_assert(sizeof(Matrix4x4) == 64 && offsetof(Matrix4x4, m01) == 16 && offsetof(Matrix4x4, m33) == 60);
// With m_Height at byte 12 as the last float, four floats fill the 16 bytes without padding.
static_assert(sizeof(Rect) == 16 && offsetof(Rect, m_Height) == 12);
// The second Vector3 must start right after the 12 bytes of the first. AsNative checks sizes but
// not offsets, so reordered members would get past it.
static_assert(sizeof(Bounds) == 24 && offsetof(Bounds, m_Extents) == 12);
// The same shape as Bounds, two vectors of 12 bytes each, so the size alone could not tell whether
// m_Direction comes second.
static_assert(sizeof(Ray) == 24 && offsetof(Ray, m_Direction) == 12);
// Here the second field is a single float: 12 bytes of normal and 4 of distance make 16.
static_assert(sizeof(Plane) == 16 && offsetof(Plane, m_Distance) == 12);
// Four floats against four bytes. A Color of another size would also stop matching Vector4, which
// is 16 bytes too.
static_assert(sizeof(Color) == 16 && sizeof(Color32) == 4);
// The callback above computes its offsets by hand, and this is what backs them: 27 floats make 108
// bytes, and shb8, at index 26, must start at byte 104. A gap or an added member changes one of
// the two numbers and stops the build.
static_assert(sizeof(SH) == 27 * sizeof(float) && offsetof(SH, shb8) == 26 * sizeof(float));
} // namespace
} // namespace MathScriptClassesFile

// RegisterMathInternalCalls calls this before it registers its tables. The registrations above
// have internal linkage, so without such a call a linker taking this unit from a static library
// could drop it, and the math types would go unregistered with no build error.
void LinkMathScriptClasses()
{
    // Referenced at start-up so that this unit and its registrations are
    // linked.
}
