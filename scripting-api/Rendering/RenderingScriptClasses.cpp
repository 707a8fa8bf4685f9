#include "scripting-api/Rendering/RenderingScriptClasses.h"

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/Math/MathCallSlot.h"
#include "scripting-api/Rendering/GUIElementBindings.h"
#include "scripting-api/Rendering/LightingBindings.h"
#include "scripting-api/Rendering/MaterialBindings.h"
#include "scripting-api/Rendering/RendererBindings.h"
#include "scripting-api/Rendering/TextureBindings.h"

namespace VelkoEngine
{
namespace
{
using namespace GUIElementBindings;
using namespace LightingBindings;
using namespace MaterialBindings;
using namespace RendererBindings;
using namespace TextureBindings;
using Detail::AsNative;

template <class T> T* AsScript(ScriptingObjectPtr wrapper)
{
    return static_cast<T*>(wrapper);
}

template <class T> Trellis::ScriptArrayOf<T>* AsScriptArray(ScriptingArrayPtr array)
{
    return static_cast<Trellis::ScriptArrayOf<T>*>(array);
}

// Ids of the properties the shorthand members use, interned once.
int32_t ColorPropertyID()
{
    static const int32_t s_ColorID = Shader_PropertyToID(Trellis::NewString("_Color"));
    return s_ColorID;
}

int32_t MainTexPropertyID()
{
    static const int32_t s_MainTexID = Shader_PropertyToID(Trellis::NewString("_MainTex"));
    return s_MainTexID;
}
} // namespace

int32_t Texture::width()
{
    return Texture_Internal_GetWidth(this);
}
int32_t Texture::height()
{
    return Texture_Internal_GetHeight(this);
}
void Texture::set_filterMode(int32_t value)
{
    Texture_set_filterMode(this, value);
}
void Texture::set_anisoLevel(int32_t value)
{
    Texture_set_anisoLevel(this, value);
}
void Texture::set_wrapMode(int32_t value)
{
    Texture_set_wrapMode(this, value);
}
Vector2 Texture::texelSize()
{
    return AsNative<Vector2>(Texture_get_texelSize(this));
}

Texture2D* Texture2D::New(int32_t width, int32_t height, int32_t format, bool mipmap, bool linear)
{
    Texture2D* texture = Trellis::New<Texture2D>();
    Texture2D_Internal_Create(texture, width, height, format, mipmap, linear, 0);
    return texture;
}

void Texture2D::SetPixel(int32_t x, int32_t y, const Color& color)
{
    Texture2D_INTERNAL_CALL_SetPixel(this, x, y, AsNative<ColorRGBAf>(color));
}

Trellis::ScriptArrayOf<Color>* Texture2D::GetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, int32_t mipLevel)
{
    return AsScriptArray<Color>(Texture2D_GetPixels(this, x, y, blockWidth, blockHeight, mipLevel));
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    Texture2D_Apply(this, updateMipmaps, makeNoLongerReadable);
}
bool Texture2D::LoadImage(Trellis::ScriptArrayOf<uint8_t>* data)
{
    return Texture2D_LoadImage(this, data);
}
Trellis::ScriptArrayOf<uint8_t>* Texture2D::EncodeToPNG()
{
    return AsScriptArray<uint8_t>(Texture2D_EncodeToPNG(this));
}

Texture3D* Texture3D::New(int32_t width, int32_t height, int32_t depth, int32_t format, bool mipmap)
{
    Texture3D* texture = Trellis::New<Texture3D>();
    Texture3D_Internal_Create(texture, width, height, depth, format, mipmap);
    return texture;
}
void Texture3D::SetPixels(Trellis::ScriptArrayOf<Color>* colors, int32_t miplevel)
{
    Texture3D_SetPixels(this, colors, miplevel);
}
void Texture3D::Apply(bool updateMipmaps)
{
    Texture3D_Apply(this, updateMipmaps);
}

RenderTexture* RenderTexture::GetTemporary(int32_t width, int32_t height, int32_t depthBuffer, int32_t format, int32_t readWrite,
                                           int32_t antiAliasing)
{
    return AsScript<RenderTexture>(RenderTexture_GetTemporary(width, height, depthBuffer, format, readWrite, antiAliasing));
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture)
{
    RenderTexture_ReleaseTemporary(texture);
}
void RenderTexture::set_active(RenderTexture* texture)
{
    RenderTexture_set_active(texture);
}
int32_t RenderTexture::format()
{
    return RenderTexture_get_format(this);
}
void RenderTexture::set_format(int32_t value)
{
    RenderTexture_set_format(this, value);
}
void RenderTexture::set_depth(int32_t bits)
{
    RenderTexture_set_depth(this, bits);
}

Shader* Shader::Find(Trellis::ScriptString* name)
{
    return AsScript<Shader>(Shader_Find(name));
}
int32_t Shader::PropertyToID(Trellis::ScriptString* name)
{
    return Shader_PropertyToID(name);
}
void Shader::EnableKeyword(Trellis::ScriptString* keyword)
{
    Shader_EnableKeyword(keyword);
}
void Shader::DisableKeyword(Trellis::ScriptString* keyword)
{
    Shader_DisableKeyword(keyword);
}
bool Shader::isSupported()
{
    return Shader_get_isSupported(this);
}

Material* Material::New(Shader* shader)
{
    Material* material = Trellis::New<Material>();
    Material_Internal_CreateWithShader(material, shader);
    return material;
}

Material* Material::New(Material* source)
{
    Material* material = Trellis::New<Material>();
    Material_Internal_CreateWithMaterial(material, source);
    return material;
}

Shader* Material::shader()
{
    return AsScript<Shader>(Material_get_shader(this));
}
void Material::set_shader(Shader* value)
{
    Material_set_shader(this, value);
}
Color Material::color()
{
    return GetColor(ColorPropertyID());
}
void Material::set_color(const Color& value)
{
    SetColor(ColorPropertyID(), value);
}
Texture* Material::mainTexture()
{
    return AsScript<Texture>(Material_GetTexture(this, MainTexPropertyID()));
}
void Material::set_mainTexture(Texture* value)
{
    Material_SetTexture(this, MainTexPropertyID(), value);
}
void Material::SetColor(Trellis::ScriptString* propertyName, const Color& value)
{
    SetColor(Shader_PropertyToID(propertyName), value);
}
void Material::SetColor(int32_t nameID, const Color& value)
{
    Material_INTERNAL_CALL_SetColor(this, nameID, AsNative<ColorRGBAf>(value));
}
Color Material::GetColor(Trellis::ScriptString* propertyName)
{
    return GetColor(Shader_PropertyToID(propertyName));
}
Color Material::GetColor(int32_t nameID)
{
    return AsNative<Color>(Material_GetColor(this, nameID));
}
void Material::SetTexture(Trellis::ScriptString* propertyName, Texture* value)
{
    Material_SetTexture(this, Shader_PropertyToID(propertyName), value);
}
Texture* Material::GetTexture(Trellis::ScriptString* propertyName)
{
    return AsScript<Texture>(Material_GetTexture(this, Shader_PropertyToID(propertyName)));
}

void Material::SetTextureOffset(Trellis::ScriptString* propertyName, const Vector2& offset)
{
    Material_INTERNAL_CALL_SetTextureOffset(this, propertyName, AsNative<Vector2f>(offset));
}

void Material::SetTextureScale(Trellis::ScriptString* propertyName, const Vector2& scale)
{
    Material_INTERNAL_CALL_SetTextureScale(this, propertyName, AsNative<Vector2f>(scale));
}

void Material::SetFloat(Trellis::ScriptString* propertyName, float value)
{
    Material_SetFloat(this, Shader_PropertyToID(propertyName), value);
}
float Material::GetFloat(Trellis::ScriptString* propertyName)
{
    return Material_GetFloat(this, Shader_PropertyToID(propertyName));
}
bool Material::HasProperty(Trellis::ScriptString* propertyName)
{
    return Material_HasProperty(this, Shader_PropertyToID(propertyName));
}
int32_t Material::passCount()
{
    return Material_get_passCount(this);
}
int32_t Material::renderQueue()
{
    return Material_get_renderQueue(this);
}
void Material::set_renderQueue(int32_t value)
{
    Material_set_renderQueue(this, value);
}
void Material::CopyPropertiesFromMaterial(Material* source)
{
    Material_CopyPropertiesFromMaterial(this, source);
}

Mesh* Mesh::New()
{
    Mesh* mesh = Trellis::New<Mesh>();
    Mesh_Internal_Create(mesh);
    return mesh;
}

void Mesh::Clear()
{
    Mesh_Clear(this, true);
}
Trellis::ScriptArrayOf<Vector3>* Mesh::vertices()
{
    return AsScriptArray<Vector3>(Mesh_get_vertices(this));
}
void Mesh::set_vertices(Trellis::ScriptArrayOf<Vector3>* value)
{
    Mesh_set_vertices(this, value);
}
void Mesh::set_uv(Trellis::ScriptArrayOf<Vector2>* value)
{
    Mesh_set_uv(this, value);
}
void Mesh::set_colors(Trellis::ScriptArrayOf<Color>* value)
{
    Mesh_set_colors(this, value);
}
void Mesh::set_triangles(Trellis::ScriptArrayOf<int32_t>* value)
{
    Mesh_set_triangles(this, value);
}
void Mesh::RecalculateBounds()
{
    Mesh_RecalculateBounds(this);
}
void Mesh::RecalculateNormals()
{
    Mesh_RecalculateNormals(this);
}
int32_t Mesh::vertexCount()
{
    return Mesh_get_vertexCount(this);
}

Bounds Mesh::bounds()
{
    ScriptBounds value;
    Mesh_INTERNAL_get_bounds(this, value);
    return AsNative<Bounds>(value);
}

Mesh* MeshFilter::mesh()
{
    return AsScript<Mesh>(MeshFilter_get_mesh(this));
}
void MeshFilter::set_mesh(Mesh* value)
{
    MeshFilter_set_mesh(this, value);
}
Mesh* MeshFilter::sharedMesh()
{
    return AsScript<Mesh>(MeshFilter_get_sharedMesh(this));
}
void MeshFilter::set_sharedMesh(Mesh* value)
{
    MeshFilter_set_sharedMesh(this, value);
}

bool Renderer::enabled()
{
    return Renderer_get_enabled(this);
}
void Renderer::set_enabled(bool value)
{
    Renderer_set_enabled(this, value);
}
Material* Renderer::material()
{
    return AsScript<Material>(Renderer_get_material(this));
}
void Renderer::set_material(Material* value)
{
    Renderer_set_material(this, value);
}
Material* Renderer::sharedMaterial()
{
    return AsScript<Material>(Renderer_get_sharedMaterial(this));
}
void Renderer::set_sharedMaterial(Material* value)
{
    Renderer_set_material(this, value);
}
Bounds Renderer::bounds()
{
    return AsNative<Bounds>(Renderer_get_bounds(this));
}
int32_t Renderer::sortingOrder()
{
    return Renderer_get_sortingOrder(this);
}
void Renderer::set_sortingOrder(int32_t value)
{
    Renderer_set_sortingOrder(this, value);
}
void Renderer::set_sortingLayerName(Trellis::ScriptString* value)
{
    Renderer_set_sortingLayerName(this, value);
}

void Light::set_type(LightType value)
{
    Light_set_type(this, int32_t(value));
}

Color Light::color()
{
    ColorRGBAf value;
    Light_INTERNAL_get_color(this, value);
    return AsNative<Color>(value);
}

void Light::set_color(const Color& value)
{
    Light_INTERNAL_set_color(this, AsNative<ColorRGBAf>(value));
}
float Light::intensity()
{
    return Light_get_intensity(this);
}
void Light::set_intensity(float value)
{
    Light_set_intensity(this, value);
}
void Light::set_shadows(LightShadows value)
{
    Light_set_shadows(this, int32_t(value));
}

Material* Skybox::material()
{
    return AsScript<Material>(Skybox_get_material(this));
}
void Skybox::set_material(Material* value)
{
    Skybox_set_material(this, value);
}

Color GUITexture::color()
{
    ColorRGBAf value;
    GUITexture_INTERNAL_get_color(this, value);
    return AsNative<Color>(value);
}

void GUITexture::set_color(const Color& value)
{
    GUITexture_INTERNAL_set_color(this, AsNative<ColorRGBAf>(value));
}

Texture* GUITexture::texture()
{
    return AsScript<Texture>(GUITexture_get_texture(this));
}

void GUITexture::set_texture(Texture* value)
{
    GUITexture_set_texture(this, value);
}

GUIElement* GUILayer::HitTest(const Vector3& screenPosition)
{
    return AsScript<GUIElement>(GUILayer_INTERNAL_CALL_HitTest(this, AsNative<Vector3f>(screenPosition)));
}

void RenderSettings::set_fog(bool value)
{
    RenderSettings_set_fog(value);
}
void RenderSettings::set_fogColor(const Color& value)
{
    RenderSettings_INTERNAL_set_fogColor(AsNative<ColorRGBAf>(value));
}
void RenderSettings::set_fogEndDistance(float value)
{
    RenderSettings_set_fogEndDistance(value);
}
void RenderSettings::set_ambientLight(const Color& value)
{
    RenderSettings_INTERNAL_set_ambientLight(AsNative<ColorRGBAf>(value));
}
Material* RenderSettings::skybox()
{
    return AsScript<Material>(RenderSettings_get_skybox());
}

int32_t Screen::width()
{
    return Screen_get_width();
}
int32_t Screen::height()
{
    return Screen_get_height();
}
float Screen::dpi()
{
    return Screen_get_dpi();
}
ScreenOrientation Screen::orientation()
{
    return ScreenOrientation(Screen_get_orientation());
}

namespace
{
template <class T> using Reg = Trellis::ClassRegistrationOf<T>;

// The static classes have no instances; these stand for them in the runtime.
struct RenderSettingsTag : Trellis::ScriptObject
{
};
struct ScreenTag : Trellis::ScriptObject
{
};

typedef void (Material::*SetColorByName)(Trellis::ScriptString*, const Color&);
typedef void (Material::*SetColorByID)(int32_t, const Color&);
typedef Color (Material::*GetColorByName)(Trellis::ScriptString*);
typedef Color (Material::*GetColorByID)(int32_t);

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

const Reg<ScreenOrientation> s_ScreenOrientation(kEngineImageName, "VelkoEngine", "ScreenOrientation",
                                                 [](auto& c)
                                                 {
                                                     c.EnumValue("Unknown", ScreenOrientation::Unknown);
                                                     c.EnumValue("Portrait", ScreenOrientation::Portrait);
                                                     c.EnumValue("PortraitUpsideDown", ScreenOrientation::PortraitUpsideDown);
                                                     c.EnumValue("LandscapeLeft", ScreenOrientation::LandscapeLeft);
                                                     c.EnumValue("LandscapeRight", ScreenOrientation::LandscapeRight);
                                                     c.EnumValue("AutoRotation", ScreenOrientation::AutoRotation);
                                                     c.EnumValue("Landscape", ScreenOrientation::Landscape);
                                                 });

const Reg<Texture> s_TextureClass(kEngineImageName, "VelkoEngine", "Texture",
                                  [](auto& c)
                                  {
                                      c.template Parent<Object>();
                                      c.template Method<&Texture::width>("get_width");
                                      c.template Method<&Texture::height>("get_height");
                                      c.template Method<&Texture::set_filterMode>("set_filterMode");
                                      c.template Method<&Texture::set_anisoLevel>("set_anisoLevel");
                                      c.template Method<&Texture::set_wrapMode>("set_wrapMode");
                                      c.template Method<&Texture::texelSize>("get_texelSize");
                                  });

const Reg<Texture2D> s_Texture2DClass(kEngineImageName, "VelkoEngine", "Texture2D",
                                      [](auto& c)
                                      {
                                          c.template Parent<Texture>();
                                          c.template Method<&Texture2D::SetPixel>("SetPixel");
                                          c.template Method<&Texture2D::GetPixels>("GetPixels");
                                          c.template Method<&Texture2D::Apply>("Apply");
                                          c.template Method<&Texture2D::LoadImage>("LoadImage");
                                          c.template Method<&Texture2D::EncodeToPNG>("EncodeToPNG");
                                      });

const Reg<Texture3D> s_Texture3DClass(kEngineImageName, "VelkoEngine", "Texture3D",
                                      [](auto& c)
                                      {
                                          c.template Parent<Texture>();
                                          c.template Method<&Texture3D::SetPixels>("SetPixels");
                                          c.template Method<&Texture3D::Apply>("Apply");
                                      });

const Reg<RenderTexture> s_RenderTextureClass(kEngineImageName, "VelkoEngine", "RenderTexture",
                                              [](auto& c)
                                              {
                                                  c.template Parent<Texture>();
                                                  c.template Method<&RenderTexture::GetTemporary>("GetTemporary");
                                                  c.template Method<&RenderTexture::ReleaseTemporary>("ReleaseTemporary");
                                                  c.template Method<&RenderTexture::set_active>("set_active");
                                                  c.template Method<&RenderTexture::format>("get_format");
                                                  c.template Method<&RenderTexture::set_format>("set_format");
                                                  c.template Method<&RenderTexture::set_depth>("set_depth");
                                              });

const Reg<Shader> s_ShaderClass(kEngineImageName, "VelkoEngine", "Shader",
                                [](auto& c)
                                {
                                    c.template Parent<Object>();
                                    c.template Method<&Shader::Find>("Find");
                                    c.template Method<&Shader::PropertyToID>("PropertyToID");
                                    c.template Method<&Shader::EnableKeyword>("EnableKeyword");
                                    c.template Method<&Shader::DisableKeyword>("DisableKeyword");
                                    c.template Method<&Shader::isSupported>("get_isSupported");
                                });

const Reg<Material> s_MaterialClass(kEngineImageName, "VelkoEngine", "Material",
                                    [](auto& c)
                                    {
                                        c.template Parent<Object>();
                                        c.template Method<&Material::shader>("get_shader");
                                        c.template Method<&Material::set_shader>("set_shader");
                                        c.template Method<&Material::color>("get_color");
                                        c.template Method<&Material::set_color>("set_color");
                                        c.template Method<&Material::mainTexture>("get_mainTexture");
                                        c.template Method<&Material::set_mainTexture>("set_mainTexture");
                                        c.template Method<static_cast<SetColorByName>(&Material::SetColor)>("SetColor");
                                        c.template Method<static_cast<SetColorByID>(&Material::SetColor)>("SetColor");
                                        c.template Method<static_cast<GetColorByName>(&Material::GetColor)>("GetColor");
                                        c.template Method<static_cast<GetColorByID>(&Material::GetColor)>("GetColor");
                                        c.template Method<&Material::SetTexture>("SetTexture");
                                        c.template Method<&Material::GetTexture>("GetTexture");
                                        c.template Method<&Material::SetTextureOffset>("SetTextureOffset");
                                        c.template Method<&Material::SetTextureScale>("SetTextureScale");
                                        c.template Method<&Material::SetFloat>("SetFloat");
                                        c.template Method<&Material::GetFloat>("GetFloat");
                                        c.template Method<&Material::HasProperty>("HasProperty");
                                        c.template Method<&Material::passCount>("get_passCount");
                                        c.template Method<&Material::renderQueue>("get_renderQueue");
                                        c.template Method<&Material::set_renderQueue>("set_renderQueue");
                                        c.template Method<&Material::CopyPropertiesFromMaterial>("CopyPropertiesFromMaterial");
                                    });

const Reg<Mesh> s_MeshClass(kEngineImageName, "VelkoEngine", "Mesh",
                            [](auto& c)
                            {
                                c.template Parent<Object>();
                                c.template Method<&Mesh::Clear>("Clear");
                                c.template Method<&Mesh::vertices>("get_vertices");
                                c.template Method<&Mesh::set_vertices>("set_vertices");
                                c.template Method<&Mesh::set_uv>("set_uv");
                                c.template Method<&Mesh::set_colors>("set_colors");
                                c.template Method<&Mesh::set_triangles>("set_triangles");
                                c.template Method<&Mesh::RecalculateBounds>("RecalculateBounds");
                                c.template Method<&Mesh::RecalculateNormals>("RecalculateNormals");
                                c.template Method<&Mesh::vertexCount>("get_vertexCount");
                                c.template Method<&Mesh::bounds>("get_bounds");
                            });

const Reg<MeshFilter> s_MeshFilterClass(kEngineImageName, "VelkoEngine", "MeshFilter",
                                        [](auto& c)
                                        {
                                            c.template Parent<Component>();
                                            c.template Method<&MeshFilter::mesh>("get_mesh");
                                            c.template Method<&MeshFilter::set_mesh>("set_mesh");
                                            c.template Method<&MeshFilter::sharedMesh>("get_sharedMesh");
                                            c.template Method<&MeshFilter::set_sharedMesh>("set_sharedMesh");
                                        });

const Reg<Renderer> s_RendererClass(kEngineImageName, "VelkoEngine", "Renderer",
                                    [](auto& c)
                                    {
                                        c.template Parent<Component>();
                                        c.template Method<&Renderer::enabled>("get_enabled");
                                        c.template Method<&Renderer::set_enabled>("set_enabled");
                                        c.template Method<&Renderer::material>("get_material");
                                        c.template Method<&Renderer::set_material>("set_material");
                                        c.template Method<&Renderer::sharedMaterial>("get_sharedMaterial");
                                        c.template Method<&Renderer::set_sharedMaterial>("set_sharedMaterial");
                                        c.template Method<&Renderer::bounds>("get_bounds");
                                        c.template Method<&Renderer::sortingOrder>("get_sortingOrder");
                                        c.template Method<&Renderer::set_sortingOrder>("set_sortingOrder");
                                        c.template Method<&Renderer::set_sortingLayerName>("set_sortingLayerName");
                                    });

const Reg<Light> s_LightClass(kEngineImageName, "VelkoEngine", "Light",
                              [](auto& c)
                              {
                                  c.template Parent<Behaviour>();
                                  c.template Method<&Light::set_type>("set_type");
                                  c.template Method<&Light::color>("get_color");
                                  c.template Method<&Light::set_color>("set_color");
                                  c.template Method<&Light::intensity>("get_intensity");
                                  c.template Method<&Light::set_intensity>("set_intensity");
                                  c.template Method<&Light::set_shadows>("set_shadows");
                              });

const Reg<Skybox> s_SkyboxClass(kEngineImageName, "VelkoEngine", "Skybox",
                                [](auto& c)
                                {
                                    c.template Parent<Behaviour>();
                                    c.template Method<&Skybox::material>("get_material");
                                    c.template Method<&Skybox::set_material>("set_material");
                                });

const Reg<GUIElement> s_GUIElementClass(kEngineImageName, "VelkoEngine", "GUIElement", [](auto& c) { c.template Parent<Behaviour>(); });

const Reg<GUITexture> s_GUITextureClass(kEngineImageName, "VelkoEngine", "GUITexture",
                                        [](auto& c)
                                        {
                                            c.template Parent<GUIElement>();
                                            c.template Method<&GUITexture::color>("get_color");
                                            c.template Method<&GUITexture::set_color>("set_color");
                                            c.template Method<&GUITexture::texture>("get_texture");
                                            c.template Method<&GUITexture::set_texture>("set_texture");
                                        });

const Reg<GUILayer> s_GUILayerClass(kEngineImageName, "VelkoEngine", "GUILayer",
                                    [](auto& c)
                                    {
                                        c.template Parent<Behaviour>();
                                        c.template Method<&GUILayer::HitTest>("HitTest");
                                    });

const Reg<RenderSettingsTag> s_RenderSettingsClass(kEngineImageName, "VelkoEngine", "RenderSettings",
                                                   [](auto& c)
                                                   {
                                                       c.Sealed();
                                                       c.template Method<&RenderSettings::set_fog>("set_fog");
                                                       c.template Method<&RenderSettings::set_fogColor>("set_fogColor");
                                                       c.template Method<&RenderSettings::set_fogEndDistance>("set_fogEndDistance");
                                                       c.template Method<&RenderSettings::set_ambientLight>("set_ambientLight");
                                                       c.template Method<&RenderSettings::skybox>("get_skybox");
                                                   });

const Reg<ScreenTag> s_ScreenClass(kEngineImageName, "VelkoEngine", "Screen",
                                   [](auto& c)
                                   {
                                       c.Sealed();
                                       c.template Method<&Screen::width>("get_width");
                                       c.template Method<&Screen::height>("get_height");
                                       c.template Method<&Screen::dpi>("get_dpi");
                                       c.template Method<&Screen::orientation>("get_orientation");
                                   });
} // namespace

void LinkRenderingAssetClasses()
{
    LinkScriptBehaviourClasses();
}
} // namespace VelkoEngine
