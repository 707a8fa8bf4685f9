/*
 * Describes the rendering enums, small value structs and two asset classes to the script type
 * registry. Each description is a file-local constant whose constructor takes the engine image,
 * the namespace, the script name and a lambda that lists the members. Nothing refers to these
 * constants by name: they matter for what their constructors do during static initialization.
 * LinkRenderingAssetClasses gives other code a symbol to call here, and passes the link request on
 * to the script behaviour classes.
 */
#include "scripting-api/Rendering/RenderingScriptClasses.h"

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"

namespace VelkoEngine
{
namespace
{
// T ties a registration to its C++ type, while the script name is a separate string, so renaming
// one does not rename the other. Within this file the constants are constructed from top to
// bottom; their order relative to other files' statics is not fixed.
template <class T> using Reg = Trellis::ClassRegistrationOf<T>;

const Reg<FilterMode> s_FilterMode(kEngineImageName, "VelkoEngine", "FilterMode",
                                   [](auto& c)
                                   {
                                       c.EnumValue("Point", FilterMode::Point);
                                       c.EnumValue("Bilinear", FilterMode::Bilinear);
                                       c.EnumValue("Trilinear", FilterMode::Trilinear);
                                   });

const Reg<TextureWrapMode> s_TextureWrapMode(kEngineImageName, "VelkoEngine", "TextureWrapMode",
                                             [](auto& c)
                                             {
                                                 c.EnumValue("Repeat", TextureWrapMode::Repeat);
                                                 c.EnumValue("Clamp", TextureWrapMode::Clamp);
                                             });

// The members come from the same list macro that defines the C++ enum, so a format added there
// appears in both places with the same number.
const Reg<TextureFormat> s_TextureFormat(kEngineImageName, "VelkoEngine", "TextureFormat",
                                         [](auto& c)
                                         {
// Turns each list entry into one call: FORMAT(DXT5, 12) becomes c.EnumValue("DXT5",
// TextureFormat::DXT5). The value parameter is unused because the enumerator already carries 12.
#define VELKO_TEXTURE_FORMAT_VALUE(name, value) c.EnumValue(#name, TextureFormat::name);
                                             // The list has gaps, such as 6, 8 and 11, so a
                                             // format's number cannot be derived from its
                                             // position.
                                             VELKO_TEXTURE_FORMATS(VELKO_TEXTURE_FORMAT_VALUE)
#undef VELKO_TEXTURE_FORMAT_VALUE
                                         });

// These numbers are separate from TextureFormat's: ARGB32 is 0 here and 5 there, so a value must
// not be cast from one enum to the other.
const Reg<RenderTextureFormat> s_RenderTextureFormat(kEngineImageName, "VelkoEngine", "RenderTextureFormat",
                                                     [](auto& c)
                                                     {
#define VELKO_RENDER_TEXTURE_FORMAT_VALUE(name, value) c.EnumValue(#name, RenderTextureFormat::name);
                                                         // Code 10 is skipped: DefaultHDR is 9 and ARGBFloat
                                                         // is 11.
                                                         VELKO_RENDER_TEXTURE_FORMATS(VELKO_RENDER_TEXTURE_FORMAT_VALUE)
#undef VELKO_RENDER_TEXTURE_FORMAT_VALUE
                                                     });

const Reg<RenderTextureReadWrite> s_RenderTextureReadWrite(kEngineImageName, "VelkoEngine", "RenderTextureReadWrite",
                                                           [](auto& c)
                                                           {
                                                               c.EnumValue("Default", RenderTextureReadWrite::Default);
                                                               c.EnumValue("Linear", RenderTextureReadWrite::Linear);
                                                               c.EnumValue("sRGB", RenderTextureReadWrite::sRGB);
                                                           });

// Both fields are registered as private, although the C++ struct leaves them public for native
// code. The member pointers tie each script field to its C++ member, so a type change in the
// struct reaches this registration too.
const Reg<RenderBuffer> s_RenderBuffer(kEngineImageName, "VelkoEngine", "RenderBuffer",
                                       [](auto& c)
                                       {
                                           c.Field("m_RenderTextureInstanceID", &RenderBuffer::m_RenderTextureInstanceID,
                                                   Trellis::kFieldAttrPrivate);
                                           c.Field("m_BufferPtr", &RenderBuffer::m_BufferPtr, Trellis::kFieldAttrPrivate);
                                       });

// Registers the two data fields; the C++ constructors are not part of this description. The alpha
// key below has the same shape, with a float in place of the colour.
const Reg<GradientColorKey> s_GradientColorKey(kEngineImageName, "VelkoEngine", "GradientColorKey",
                                               [](auto& c)
                                               {
                                                   c.Field("color", &GradientColorKey::color);
                                                   c.Field("time", &GradientColorKey::time);
                                               });

const Reg<GradientAlphaKey> s_GradientAlphaKey(kEngineImageName, "VelkoEngine", "GradientAlphaKey",
                                               [](auto& c)
                                               {
                                                   c.Field("alpha", &GradientAlphaKey::alpha);
                                                   c.Field("time", &GradientAlphaKey::time);
                                               });

// The class adds no members, just its parent. The template keyword is required because c has a
// deduced type, and without it the compiler would read the angle bracket as less-than.
const Reg<Flare> s_FlareClass(kEngineImageName, "VelkoEngine", "Flare", [](auto& c) { c.template Parent<Object>(); });
const Reg<ComputeShader> s_ComputeShaderClass(kEngineImageName, "VelkoEngine", "ComputeShader", [](auto& c) { c.template Parent<Object>(); });

const Reg<LightType> s_LightType(kEngineImageName, "VelkoEngine", "LightType",
                                 [](auto& c)
                                 {
                                     c.EnumValue("Spot", LightType::Spot);
                                     c.EnumValue("Directional", LightType::Directional);
                                     c.EnumValue("Point", LightType::Point);
                                     c.EnumValue("Area", LightType::Area);
                                 });

const Reg<LightShadows> s_LightShadows(kEngineImageName, "VelkoEngine", "LightShadows",
                                       [](auto& c)
                                       {
                                           c.EnumValue("None", LightShadows::None);
                                           c.EnumValue("Hard", LightShadows::Hard);
                                           c.EnumValue("Soft", LightShadows::Soft);
                                       });

// Seven names cover six values, because Landscape and LandscapeLeft are both 3. Converting a name
// to a number is unambiguous, but the number 3 alone cannot tell which of the two names was meant.
const Reg<ScreenOrientation> s_ScreenOrientation(kEngineImageName, "VelkoEngine", "ScreenOrientation",
                                                 [](auto& c)
                                                 {
                                                     c.EnumValue("Unknown", ScreenOrientation::Unknown);
                                                     c.EnumValue("Portrait", ScreenOrientation::Portrait);
                                                     c.EnumValue("PortraitUpsideDown", ScreenOrientation::PortraitUpsideDown);
                                                     c.EnumValue("LandscapeLeft", ScreenOrientation::LandscapeLeft);
                                                     c.EnumValue("LandscapeRight", ScreenOrientation::LandscapeRight);
                                                     c.EnumValue("AutoRotation", ScreenOrientation::AutoRotation);
                                                     // Listed last although its value is 3, after
                                                     // AutoRotation with 5: the entries follow the enum's
                                                     // declaration order, not numeric order.
                                                     c.EnumValue("Landscape", ScreenOrientation::Landscape);
                                                 });

} // namespace

// When this code is linked from a static library, the linker takes in an object file only if
// something refers to it. A call to this function is such a reference, and it brings the
// registration constants above along; they are constructed by static initialization, not by the
// call.
void LinkRenderingAssetClasses()
{
    LinkScriptBehaviourClasses();
}
} // namespace VelkoEngine
