#include "scripting-api/Rendering/RenderingScriptClasses.h"

#include <algorithm>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Scripting/Serialization/NativeBackedScriptClasses.h"
#include "Runtime/Shaders/Material.h"
#include "scripting-api/Application/QualitySettings.h"
#include "scripting-api/Math/MathCallSlot.h"
#include "scripting-api/Rendering/GUIElementBindings.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"
#include "scripting-api/Rendering/LightingBindings.h"
#include "scripting-api/Rendering/MaterialBindings.h"
#include "scripting-api/Rendering/RendererBindings.h"
#include "scripting-api/Rendering/RenderingBindingSupport.h"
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
using Detail::FloatsFromScript;

template <class T> T* AsScript(ScriptingObjectPtr wrapper)
{
    return static_cast<T*>(wrapper);
}

template <class T> Trellis::ScriptArrayOf<T>* AsScriptArray(ScriptingArrayPtr array)
{
    return static_cast<Trellis::ScriptArrayOf<T>*>(array);
}

// Ids of the properties the shorthand members use, interned once.
inline int32_t ColorPropertyID()
{
    static const ShaderPropertyID s_ColorID("_Color");
    return s_ColorID;
}

int32_t MainTexPropertyID()
{
    static const ShaderPropertyID s_MainTexID("_MainTex");
    return s_MainTexID;
}

// Plain textures keep their size; only render textures take a new one.
RenderTexture* AsRenderTexture(Texture* texture)
{
    return texture->m_Class->IsSubclassOf(Trellis::ClassOf<RenderTexture>()) ? static_cast<RenderTexture*>(texture) : nullptr;
}

[[noreturn]] void RaiseNotImplemented()
{
    RaiseManagedException("System", "Exception", "not implemented");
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
void Texture::set_width(int32_t value)
{
    RenderTexture* renderTexture = AsRenderTexture(this);
    if (renderTexture == nullptr)
        RaiseNotImplemented();
    renderTexture->set_width(value);
}
void Texture::set_height(int32_t value)
{
    RenderTexture* renderTexture = AsRenderTexture(this);
    if (renderTexture == nullptr)
        RaiseNotImplemented();
    renderTexture->set_height(value);
}
void Texture::set_filterMode(FilterMode value)
{
    Texture_set_filterMode(this, int32_t(value));
}
void Texture::set_anisoLevel(int32_t value)
{
    Texture_set_anisoLevel(this, value);
}
void Texture::set_wrapMode(TextureWrapMode value)
{
    Texture_set_wrapMode(this, int32_t(value));
}
Vector2 Texture::texelSize()
{
    return AsNative<Vector2>(Texture_get_texelSize(this));
}

Texture2D* Texture2D::New(int32_t width, int32_t height, TextureFormat format, bool mipmap, bool linear)
{
    Texture2D* texture = Trellis::New<Texture2D>();
    Texture2D_Internal_Create(texture, width, height, int32_t(format), mipmap, linear, 0);
    return texture;
}

void Texture2D::SetPixel(int32_t x, int32_t y, const Color& color)
{
    Texture2D_INTERNAL_CALL_SetPixel(this, x, y, FloatsFromScript<ColorRGBAf>(color));
}

Trellis::ScriptArrayOf<Color>* Texture2D::GetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, int32_t mipLevel)
{
    return AsScriptArray<Color>(Texture2D_GetPixels(this, x, y, blockWidth, blockHeight, mipLevel));
}

Trellis::ScriptArrayOf<Color>* Texture2D::GetPixels(int32_t mipLevel)
{
    // The script's shift: the count taken modulo 32, sign kept.
    const int32_t shift = mipLevel & 31;
    const int32_t mipWidth = std::max(width() >> shift, 1);
    const int32_t mipHeight = std::max(height() >> shift, 1);
    return GetPixels(0, 0, mipWidth, mipHeight, mipLevel);
}

void Texture2D::ReadPixels(const Rect& source, int32_t destX, int32_t destY)
{
    Texture2D_INTERNAL_CALL_ReadPixels(this, AsNative<Rectf>(source), destX, destY, true);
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

Texture3D* Texture3D::New(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipmap)
{
    Texture3D* texture = Trellis::New<Texture3D>();
    Texture3D_Internal_Create(texture, width, height, depth, int32_t(format), mipmap);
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

RenderTexture* RenderTexture::New(int32_t width, int32_t height, int32_t depth, RenderTextureFormat format)
{
    RenderTexture* texture = Trellis::New<RenderTexture>();
    RenderTexture_Internal_CreateRenderTexture(texture);
    texture->set_width(width);
    texture->set_height(height);
    texture->set_depth(depth);
    texture->set_format(format);
    RenderTexture_Internal_SetSRGBReadWrite(texture, QualitySettings::activeColorSpace() == ColorSpace::Linear);
    return texture;
}

RenderTexture* RenderTexture::GetTemporary(int32_t width, int32_t height, int32_t depthBuffer, RenderTextureFormat format,
                                           RenderTextureReadWrite readWrite, int32_t antiAliasing)
{
    return AsScript<RenderTexture>(
        RenderTexture_GetTemporary(width, height, depthBuffer, int32_t(format), int32_t(readWrite), antiAliasing));
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture)
{
    RenderTexture_ReleaseTemporary(texture);
}
void RenderTexture::set_active(RenderTexture* texture)
{
    RenderTexture_set_active(texture);
}
int32_t RenderTexture::width()
{
    return RenderTexture_Internal_GetWidth(this);
}
void RenderTexture::set_width(int32_t value)
{
    RenderTexture_Internal_SetWidth(this, value);
}
int32_t RenderTexture::height()
{
    return RenderTexture_Internal_GetHeight(this);
}
void RenderTexture::set_height(int32_t value)
{
    RenderTexture_Internal_SetHeight(this, value);
}
RenderTextureFormat RenderTexture::format()
{
    return RenderTextureFormat(RenderTexture_get_format(this));
}
void RenderTexture::set_format(RenderTextureFormat value)
{
    RenderTexture_set_format(this, int32_t(value));
}
void RenderTexture::set_isPowerOfTwo(bool value)
{
    RenderTexture_set_isPowerOfTwo(this, value);
}
void RenderTexture::DiscardContents()
{
    RenderTexture_INTERNAL_CALL_DiscardContents(this);
}
void RenderTexture::MarkRestoreExpected()
{
    RenderTexture_INTERNAL_CALL_MarkRestoreExpected(this);
}
RenderBuffer RenderTexture::colorBuffer()
{
    GraphicsBindings::ScriptRenderBuffer buffer;
    RenderTexture_GetColorBuffer(this, buffer);
    return AsNative<RenderBuffer>(buffer);
}
RenderBuffer RenderTexture::depthBuffer()
{
    GraphicsBindings::ScriptRenderBuffer buffer;
    RenderTexture_GetDepthBuffer(this, buffer);
    return AsNative<RenderBuffer>(buffer);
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
void Shader::set_maximumLOD(int32_t lod)
{
    Shader_set_maximumLOD(this, lod);
}
void Shader::set_globalMaximumLOD(int32_t lod)
{
    Shader_set_globalMaximumLOD(lod);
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
    // Straight to the engine's material (what the internal call does): a
    // colour set is among the calls scripts make most, and each layer costs.
    RenderingBindings::SelfOf<::Velko::Material>(this).SetColor(nameID, FloatsFromScript<Vector4f>(value));
}
Color Material::GetColor(Trellis::ScriptString* propertyName)
{
    return GetColor(Shader_PropertyToID(propertyName));
}
Color Material::GetColor(int32_t nameID)
{
    return AsNative<Color>(Material_GetColor(this, nameID));
}
void Material::SetVector(Trellis::ScriptString* propertyName, const Vector4& vector)
{
    SetColor(propertyName, Color(vector.x, vector.y, vector.z, vector.w));
}
Vector4 Material::GetVector(Trellis::ScriptString* propertyName)
{
    const Color color = GetColor(propertyName);
    return Vector4(color.r, color.g, color.b, color.a);
}
void Material::SetTexture(Trellis::ScriptString* propertyName, Texture* value)
{
    SetTexture(Shader_PropertyToID(propertyName), value);
}
void Material::SetTexture(int32_t nameID, Texture* value)
{
    Material_SetTexture(this, nameID, value);
}
Texture* Material::GetTexture(Trellis::ScriptString* propertyName)
{
    return GetTexture(Shader_PropertyToID(propertyName));
}
Texture* Material::GetTexture(int32_t nameID)
{
    return AsScript<Texture>(Material_GetTexture(this, nameID));
}
void Material::set_mainTextureOffset(const Vector2& offset)
{
    Material_INTERNAL_CALL_SetTextureOffset(this, Trellis::NewString("_MainTex"), AsNative<Vector2f>(offset));
}
void Material::set_mainTextureScale(const Vector2& scale)
{
    Material_INTERNAL_CALL_SetTextureScale(this, Trellis::NewString("_MainTex"), AsNative<Vector2f>(scale));
}
void Material::SetMatrix(Trellis::ScriptString* propertyName, const Matrix4x4& matrix)
{
    SetMatrix(Shader_PropertyToID(propertyName), matrix);
}
void Material::SetMatrix(int32_t nameID, const Matrix4x4& matrix)
{
    Material_INTERNAL_CALL_SetMatrix(this, nameID, AsNative<Matrix4x4f>(matrix));
}
void Material::SetBuffer(Trellis::ScriptString* propertyName, ComputeBuffer* buffer)
{
    Material_SetBuffer(this, propertyName, reinterpret_cast<ScriptingObjectPtr>(buffer));
}
Trellis::ScriptString* Material::GetTag(Trellis::ScriptString* tag, bool searchFallbacks, Trellis::ScriptString* defaultValue)
{
    return Material_GetTag(this, tag, searchFallbacks, defaultValue);
}
Trellis::ScriptString* Material::GetTag(Trellis::ScriptString* tag, bool searchFallbacks)
{
    return GetTag(tag, searchFallbacks, Trellis::NewString(""));
}
bool Material::SetPass(int32_t pass)
{
    return Material_SetPass(this, pass);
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
    SetFloat(Shader_PropertyToID(propertyName), value);
}
void Material::SetFloat(int32_t nameID, float value)
{
    Material_SetFloat(this, nameID, value);
}
float Material::GetFloat(Trellis::ScriptString* propertyName)
{
    return GetFloat(Shader_PropertyToID(propertyName));
}
float Material::GetFloat(int32_t nameID)
{
    return Material_GetFloat(this, nameID);
}
bool Material::HasProperty(Trellis::ScriptString* propertyName)
{
    return HasProperty(Shader_PropertyToID(propertyName));
}
bool Material::HasProperty(int32_t nameID)
{
    return Material_HasProperty(this, nameID);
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

void Mesh::Clear(bool keepVertexLayout)
{
    Mesh_Clear(this, keepVertexLayout);
}
Trellis::ScriptArrayOf<Vector3>* Mesh::vertices()
{
    return AsScriptArray<Vector3>(Mesh_get_vertices(this));
}
void Mesh::set_vertices(Trellis::ScriptArrayOf<Vector3>* value)
{
    Mesh_set_vertices(this, value);
}
Trellis::ScriptArrayOf<Vector3>* Mesh::normals()
{
    return AsScriptArray<Vector3>(Mesh_get_normals(this));
}
void Mesh::set_normals(Trellis::ScriptArrayOf<Vector3>* value)
{
    Mesh_set_normals(this, value);
}
void Mesh::set_tangents(Trellis::ScriptArrayOf<Vector4>* value)
{
    Mesh_set_tangents(this, value);
}
void Mesh::set_uv(Trellis::ScriptArrayOf<Vector2>* value)
{
    Mesh_set_uv(this, value);
}
void Mesh::set_uv2(Trellis::ScriptArrayOf<Vector2>* value)
{
    Mesh_set_uv2(this, value);
}
void Mesh::set_colors(Trellis::ScriptArrayOf<Color>* value)
{
    Mesh_set_colors(this, value);
}
void Mesh::set_colors32(Trellis::ScriptArrayOf<Color32>* value)
{
    Mesh_set_colors32(this, value);
}
void Mesh::set_triangles(Trellis::ScriptArrayOf<int32_t>* value)
{
    Mesh_set_triangles(this, value);
}
void Mesh::SetTriangles(Trellis::ScriptArrayOf<int32_t>* triangles, int32_t submesh)
{
    Mesh_SetTriangles(this, triangles, submesh);
}
void Mesh::set_subMeshCount(int32_t count)
{
    Mesh_set_subMeshCount(this, count);
}
void Mesh::MarkDynamic()
{
    Mesh_MarkDynamic(this);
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

void Mesh::set_bounds(const Bounds& value)
{
    Mesh_INTERNAL_set_bounds(this, AsNative<ScriptBounds>(value));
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
void Renderer::set_materials(Trellis::ScriptArrayOf<Material*>* value)
{
    Renderer_set_materials(this, value);
}
void Renderer::set_sharedMaterials(Trellis::ScriptArrayOf<Material*>* value)
{
    Renderer_set_sharedMaterials(this, value);
}
void Renderer::set_castShadows(bool value)
{
    Renderer_set_castShadows(this, value);
}
void Renderer::set_receiveShadows(bool value)
{
    Renderer_set_receiveShadows(this, value);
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
    Light_INTERNAL_set_color(this, FloatsFromScript<ColorRGBAf>(value));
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
void Light::set_flare(Flare* value)
{
    Light_set_flare(this, value);
}

Gradient* Gradient::New()
{
    auto* gradient = static_cast<Gradient*>(ScriptingObjectNew(GetNativeBackedScriptClass(kNativeGradient)));
    gradient->Init();
    return gradient;
}
void Gradient::Init()
{
    Gradient_Init(this);
}
void Gradient::Cleanup()
{
    Gradient_Cleanup(this);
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
    GUITexture_INTERNAL_set_color(this, FloatsFromScript<ColorRGBAf>(value));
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
    return AsScript<GUIElement>(GUILayer_INTERNAL_CALL_HitTest(this, FloatsFromScript<Vector3f>(screenPosition)));
}

void RenderSettings::set_fog(bool value)
{
    RenderSettings_set_fog(value);
}
void RenderSettings::set_fogColor(const Color& value)
{
    RenderSettings_INTERNAL_set_fogColor(FloatsFromScript<ColorRGBAf>(value));
}
void RenderSettings::set_fogEndDistance(float value)
{
    RenderSettings_set_fogEndDistance(value);
}
void RenderSettings::set_ambientLight(const Color& value)
{
    RenderSettings_INTERNAL_set_ambientLight(FloatsFromScript<ColorRGBAf>(value));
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
typedef void (Material::*SetTextureByName)(Trellis::ScriptString*, Texture*);
typedef void (Material::*SetTextureByID)(int32_t, Texture*);
typedef Texture* (Material::*GetTextureByName)(Trellis::ScriptString*);
typedef Texture* (Material::*GetTextureByID)(int32_t);
typedef void (Material::*SetMatrixByName)(Trellis::ScriptString*, const Matrix4x4&);
typedef void (Material::*SetMatrixByID)(int32_t, const Matrix4x4&);
typedef void (Material::*SetFloatByName)(Trellis::ScriptString*, float);
typedef void (Material::*SetFloatByID)(int32_t, float);
typedef float (Material::*GetFloatByName)(Trellis::ScriptString*);
typedef float (Material::*GetFloatByID)(int32_t);
typedef bool (Material::*HasPropertyByName)(Trellis::ScriptString*);
typedef bool (Material::*HasPropertyByID)(int32_t);
typedef Trellis::ScriptString* (Material::*GetTagWithDefault)(Trellis::ScriptString*, bool, Trellis::ScriptString*);
typedef Trellis::ScriptString* (Material::*GetTagOrEmpty)(Trellis::ScriptString*, bool);
typedef Trellis::ScriptArrayOf<Color>* (Texture2D::*GetPixelsBlock)(int32_t, int32_t, int32_t, int32_t, int32_t);
typedef Trellis::ScriptArrayOf<Color>* (Texture2D::*GetPixelsOfMip)(int32_t);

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

const Reg<TextureFormat> s_TextureFormat(kEngineImageName, "VelkoEngine", "TextureFormat",
                                         [](auto& c)
                                         {
#define VELKO_TEXTURE_FORMAT_VALUE(name, value) c.EnumValue(#name, TextureFormat::name);
                                             VELKO_TEXTURE_FORMATS(VELKO_TEXTURE_FORMAT_VALUE)
#undef VELKO_TEXTURE_FORMAT_VALUE
                                         });

const Reg<RenderTextureFormat> s_RenderTextureFormat(kEngineImageName, "VelkoEngine", "RenderTextureFormat",
                                                     [](auto& c)
                                                     {
#define VELKO_RENDER_TEXTURE_FORMAT_VALUE(name, value) c.EnumValue(#name, RenderTextureFormat::name);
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

const Reg<RenderBuffer> s_RenderBuffer(kEngineImageName, "VelkoEngine", "RenderBuffer",
                                       [](auto& c)
                                       {
                                           c.Field("m_RenderTextureInstanceID", &RenderBuffer::m_RenderTextureInstanceID,
                                                   Trellis::kFieldAttrPrivate);
                                           c.Field("m_BufferPtr", &RenderBuffer::m_BufferPtr, Trellis::kFieldAttrPrivate);
                                       });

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

const Reg<Flare> s_FlareClass(kEngineImageName, "VelkoEngine", "Flare", [](auto& c) { c.template Parent<Object>(); });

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
                                      c.template Method<&Texture::set_width>("set_width");
                                      c.template Method<&Texture::set_height>("set_height");
                                      c.template Method<&Texture::set_filterMode>("set_filterMode");
                                      c.template Method<&Texture::set_anisoLevel>("set_anisoLevel");
                                      c.template Method<&Texture::set_wrapMode>("set_wrapMode");
                                      c.template Method<&Texture::texelSize>("get_texelSize");
                                  });

const Reg<Texture2D> s_Texture2DClass(
    kEngineImageName, "VelkoEngine", "Texture2D",
    [](auto& c)
    {
        c.template Parent<Texture>();
        c.template Method<&Texture2D::SetPixel>("SetPixel");
        c.template Method<static_cast<GetPixelsBlock>(&Texture2D::GetPixels)>("GetPixels");
        c.template Method<static_cast<GetPixelsOfMip>(&Texture2D::GetPixels)>("GetPixels");
        c.template Method<static_cast<Trellis::ScriptArrayOf<Color>* (Texture2D::*)()>(&Texture2D::GetPixels)>("GetPixels");
        c.template Method<&Texture2D::ReadPixels>("ReadPixels");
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
                                                  c.template Method<&RenderTexture::width>("get_width");
                                                  c.template Method<&RenderTexture::set_width>("set_width");
                                                  c.template Method<&RenderTexture::height>("get_height");
                                                  c.template Method<&RenderTexture::set_height>("set_height");
                                                  c.template Method<&RenderTexture::set_isPowerOfTwo>("set_isPowerOfTwo");
                                                  c.template Method<&RenderTexture::DiscardContents>("DiscardContents");
                                                  c.template Method<&RenderTexture::MarkRestoreExpected>("MarkRestoreExpected");
                                                  c.template Method<&RenderTexture::colorBuffer>("get_colorBuffer");
                                                  c.template Method<&RenderTexture::depthBuffer>("get_depthBuffer");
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
                                    c.template Method<&Shader::set_maximumLOD>("set_maximumLOD");
                                    c.template Method<&Shader::set_globalMaximumLOD>("set_globalMaximumLOD");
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
                                        c.template Method<&Material::SetVector>("SetVector");
                                        c.template Method<&Material::GetVector>("GetVector");
                                        c.template Method<static_cast<SetTextureByName>(&Material::SetTexture)>("SetTexture");
                                        c.template Method<static_cast<SetTextureByID>(&Material::SetTexture)>("SetTexture");
                                        c.template Method<static_cast<GetTextureByName>(&Material::GetTexture)>("GetTexture");
                                        c.template Method<static_cast<GetTextureByID>(&Material::GetTexture)>("GetTexture");
                                        c.template Method<&Material::set_mainTextureOffset>("set_mainTextureOffset");
                                        c.template Method<&Material::set_mainTextureScale>("set_mainTextureScale");
                                        c.template Method<&Material::SetTextureOffset>("SetTextureOffset");
                                        c.template Method<&Material::SetTextureScale>("SetTextureScale");
                                        c.template Method<static_cast<SetMatrixByName>(&Material::SetMatrix)>("SetMatrix");
                                        c.template Method<static_cast<SetMatrixByID>(&Material::SetMatrix)>("SetMatrix");
                                        c.template Method<static_cast<SetFloatByName>(&Material::SetFloat)>("SetFloat");
                                        c.template Method<static_cast<SetFloatByID>(&Material::SetFloat)>("SetFloat");
                                        c.template Method<static_cast<GetFloatByName>(&Material::GetFloat)>("GetFloat");
                                        c.template Method<static_cast<GetFloatByID>(&Material::GetFloat)>("GetFloat");
                                        c.template Method<&Material::SetBuffer>("SetBuffer");
                                        c.template Method<static_cast<HasPropertyByName>(&Material::HasProperty)>("HasProperty");
                                        c.template Method<static_cast<HasPropertyByID>(&Material::HasProperty)>("HasProperty");
                                        c.template Method<static_cast<GetTagWithDefault>(&Material::GetTag)>("GetTag");
                                        c.template Method<static_cast<GetTagOrEmpty>(&Material::GetTag)>("GetTag");
                                        c.template Method<&Material::SetPass>("SetPass");
                                        c.template Method<&Material::passCount>("get_passCount");
                                        c.template Method<&Material::renderQueue>("get_renderQueue");
                                        c.template Method<&Material::set_renderQueue>("set_renderQueue");
                                        c.template Method<&Material::CopyPropertiesFromMaterial>("CopyPropertiesFromMaterial");
                                    });

const Reg<Mesh> s_MeshClass(kEngineImageName, "VelkoEngine", "Mesh",
                            [](auto& c)
                            {
                                c.template Parent<Object>();
                                c.template Method<static_cast<void (Mesh::*)(bool)>(&Mesh::Clear)>("Clear");
                                c.template Method<static_cast<void (Mesh::*)()>(&Mesh::Clear)>("Clear");
                                c.template Method<&Mesh::vertices>("get_vertices");
                                c.template Method<&Mesh::set_vertices>("set_vertices");
                                c.template Method<&Mesh::normals>("get_normals");
                                c.template Method<&Mesh::set_normals>("set_normals");
                                c.template Method<&Mesh::set_tangents>("set_tangents");
                                c.template Method<&Mesh::set_uv>("set_uv");
                                c.template Method<&Mesh::set_uv2>("set_uv2");
                                c.template Method<&Mesh::set_colors>("set_colors");
                                c.template Method<&Mesh::set_colors32>("set_colors32");
                                c.template Method<&Mesh::set_triangles>("set_triangles");
                                c.template Method<&Mesh::SetTriangles>("SetTriangles");
                                c.template Method<&Mesh::set_subMeshCount>("set_subMeshCount");
                                c.template Method<&Mesh::MarkDynamic>("MarkDynamic");
                                c.template Method<&Mesh::set_bounds>("set_bounds");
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
                                        c.template Method<&Renderer::set_materials>("set_materials");
                                        c.template Method<&Renderer::set_sharedMaterials>("set_sharedMaterials");
                                        c.template Method<&Renderer::set_castShadows>("set_castShadows");
                                        c.template Method<&Renderer::set_receiveShadows>("set_receiveShadows");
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
                                  c.template Method<&Light::set_flare>("set_flare");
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
