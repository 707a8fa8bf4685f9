#pragma once

#include <cstdint>

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "scripting-api/Math/Bounds.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Math/Matrix4x4.h"
#include "scripting-api/Math/Rect.h"
#include "scripting-api/Math/Vector.h"

// The script face of rendering assets and components: textures, shaders,
// materials, meshes, renderers, lights, the skybox, the level's render
// settings and the screen. Called on a dead object the members raise the
// null-reference error.
// The engine's pixel-format codes, passed unchanged: FORMAT(Name, value).
#define VELKO_TEXTURE_FORMATS(FORMAT)                                                                                                      \
    FORMAT(Alpha8, 1)                                                                                                                      \
    FORMAT(ARGB4444, 2)                                                                                                                    \
    FORMAT(RGB24, 3)                                                                                                                       \
    FORMAT(RGBA32, 4)                                                                                                                      \
    FORMAT(ARGB32, 5)                                                                                                                      \
    FORMAT(RGB565, 7)                                                                                                                      \
    FORMAT(R16, 9)                                                                                                                         \
    FORMAT(DXT1, 10)                                                                                                                       \
    FORMAT(DXT5, 12)                                                                                                                       \
    FORMAT(RGBA4444, 13)                                                                                                                   \
    FORMAT(BGRA32, 14)                                                                                                                     \
    FORMAT(RHalf, 15)                                                                                                                      \
    FORMAT(RGHalf, 16)                                                                                                                     \
    FORMAT(RGBAHalf, 17)                                                                                                                   \
    FORMAT(RFloat, 18)                                                                                                                     \
    FORMAT(RGFloat, 19)                                                                                                                    \
    FORMAT(RGBAFloat, 20)                                                                                                                  \
    FORMAT(YUY2, 21)                                                                                                                       \
    FORMAT(PVRTC_RGB2, 30)                                                                                                                 \
    FORMAT(PVRTC_RGBA2, 31)                                                                                                                \
    FORMAT(PVRTC_RGB4, 32)                                                                                                                 \
    FORMAT(PVRTC_RGBA4, 33)                                                                                                                \
    FORMAT(ETC_RGB4, 34)                                                                                                                   \
    FORMAT(ATC_RGB4, 35)                                                                                                                   \
    FORMAT(ATC_RGBA8, 36)                                                                                                                  \
    FORMAT(EAC_R, 41)                                                                                                                      \
    FORMAT(EAC_R_SIGNED, 42)                                                                                                               \
    FORMAT(EAC_RG, 43)                                                                                                                     \
    FORMAT(EAC_RG_SIGNED, 44)                                                                                                              \
    FORMAT(ETC2_RGB, 45)                                                                                                                   \
    FORMAT(ETC2_RGBA1, 46)                                                                                                                 \
    FORMAT(ETC2_RGBA8, 47)                                                                                                                 \
    FORMAT(ASTC_RGB_4x4, 48)                                                                                                               \
    FORMAT(ASTC_RGB_5x5, 49)                                                                                                               \
    FORMAT(ASTC_RGB_6x6, 50)                                                                                                               \
    FORMAT(ASTC_RGB_8x8, 51)                                                                                                               \
    FORMAT(ASTC_RGB_10x10, 52)                                                                                                             \
    FORMAT(ASTC_RGB_12x12, 53)                                                                                                             \
    FORMAT(ASTC_RGBA_4x4, 54)                                                                                                              \
    FORMAT(ASTC_RGBA_5x5, 55)                                                                                                              \
    FORMAT(ASTC_RGBA_6x6, 56)                                                                                                              \
    FORMAT(ASTC_RGBA_8x8, 57)                                                                                                              \
    FORMAT(ASTC_RGBA_10x10, 58)                                                                                                            \
    FORMAT(ASTC_RGBA_12x12, 59)

#define VELKO_RENDER_TEXTURE_FORMATS(FORMAT)                                                                                               \
    FORMAT(ARGB32, 0)                                                                                                                      \
    FORMAT(Depth, 1)                                                                                                                       \
    FORMAT(ARGBHalf, 2)                                                                                                                    \
    FORMAT(Shadowmap, 3)                                                                                                                   \
    FORMAT(RGB565, 4)                                                                                                                      \
    FORMAT(ARGB4444, 5)                                                                                                                    \
    FORMAT(ARGB1555, 6)                                                                                                                    \
    FORMAT(Default, 7)                                                                                                                     \
    FORMAT(ARGB2101010, 8)                                                                                                                 \
    FORMAT(DefaultHDR, 9)                                                                                                                  \
    FORMAT(ARGBFloat, 11)                                                                                                                  \
    FORMAT(RGFloat, 12)                                                                                                                    \
    FORMAT(RGHalf, 13)                                                                                                                     \
    FORMAT(RFloat, 14)                                                                                                                     \
    FORMAT(RHalf, 15)                                                                                                                      \
    FORMAT(R8, 16)                                                                                                                         \
    FORMAT(ARGBInt, 17)                                                                                                                    \
    FORMAT(RGInt, 18)                                                                                                                      \
    FORMAT(RInt, 19)

namespace VelkoEngine
{
enum class FilterMode : int32_t
{
    Point = 0,
    Bilinear = 1,
    Trilinear = 2,
};

enum class TextureWrapMode : int32_t
{
    Repeat = 0,
    Clamp = 1,
};

#define VELKO_ENUMERATOR(name, value) name = value,
enum class TextureFormat : int32_t
{
    VELKO_TEXTURE_FORMATS(VELKO_ENUMERATOR)
};

enum class RenderTextureFormat : int32_t
{
    VELKO_RENDER_TEXTURE_FORMATS(VELKO_ENUMERATOR)
};
#undef VELKO_ENUMERATOR

enum class RenderTextureReadWrite : int32_t
{
    Default = 0,
    Linear = 1,
    sRGB = 2,
};

// A colour or depth surface: the render texture it belongs to (0 for the
// screen's) and the device surface. The engine's ScriptRenderBuffer layout.
struct RenderBuffer
{
    int32_t m_RenderTextureInstanceID = 0;
    void* m_BufferPtr = nullptr;
};

struct ComputeBuffer;
struct Flare;

enum class LightType : int32_t
{
    Spot = 0,
    Directional = 1,
    Point = 2,
    Area = 3,
};

enum class LightShadows : int32_t
{
    None = 0,
    Hard = 1,
    Soft = 2,
};

enum class ScreenOrientation : int32_t
{
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5,
    Landscape = 3,
};

struct Texture : Object
{
    int32_t width();
    int32_t height();
    // Only a render texture can be resized: any other texture throws "not
    // implemented" and stays as it was.
    void set_width(int32_t value);
    void set_height(int32_t value);
    void set_filterMode(FilterMode value);
    void set_anisoLevel(int32_t value);
    void set_wrapMode(TextureWrapMode value);
    Vector2 texelSize();
};

struct Texture2D : Texture
{
    // A new readable texture of that size and format (mipmapped, sRGB).
    static Texture2D* New(int32_t width, int32_t height, TextureFormat format = TextureFormat::RGBA32, bool mipmap = true,
                          bool linear = false);
    // The script constructor of a size: ARGB32, mipmapped, not linear.
    void Construct(int32_t width, int32_t height);
    // The constructor's internal call: the new engine texture is bound to
    // this script object.
    void Internal_Create(int32_t width, int32_t height, TextureFormat format, bool mipmap, bool linear, intptr_t nativeTexture);
    void SetPixel(int32_t x, int32_t y, const Color& color);
    Trellis::ScriptArrayOf<Color>* GetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, int32_t mipLevel = 0);
    // The whole of a mip level: the size shifted down by the level, at
    // least 1 x 1.
    Trellis::ScriptArrayOf<Color>* GetPixels(int32_t mipLevel);
    Trellis::ScriptArrayOf<Color>* GetPixels();
    // The current render target's rectangle into the texture at (destX,
    // destY), mipmaps recalculated.
    void ReadPixels(const Rect& source, int32_t destX, int32_t destY);
    void ReadPixels(const Rect& source, int32_t destX, int32_t destY, bool recalculateMipMaps);
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    bool LoadImage(Trellis::ScriptArrayOf<uint8_t>* data);
    Trellis::ScriptArrayOf<uint8_t>* EncodeToPNG();
};

struct Texture3D : Texture
{
    static Texture3D* New(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipmap);
    void Internal_Create(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipmap);
    void SetPixels(Trellis::ScriptArrayOf<Color>* colors, int32_t miplevel = 0);
    void Apply(bool updateMipmaps = true);
};

// A camera's live picture (stored in data or made by the engine).
struct WebCamTexture : Texture
{
    void Play();
    void Pause();
    void Stop();
    bool isPlaying();
};

struct RenderTexture : Texture
{
    // new RenderTexture(width, height, depth[, format]): sRGB reads and
    // writes exactly when the active colour space is linear.
    static RenderTexture* New(int32_t width, int32_t height, int32_t depth, RenderTextureFormat format = RenderTextureFormat::Default);
    void Internal_CreateRenderTexture();
    void Internal_SetSRGBReadWrite(bool sRGB);
    static RenderTexture* GetTemporary(int32_t width, int32_t height, int32_t depthBuffer = 0,
                                       RenderTextureFormat format = RenderTextureFormat::Default,
                                       RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default, int32_t antiAliasing = 1);
    static void ReleaseTemporary(RenderTexture* texture);
    static void set_active(RenderTexture* texture);
    int32_t width();
    void set_width(int32_t value);
    int32_t height();
    void set_height(int32_t value);
    RenderTextureFormat format();
    void set_format(RenderTextureFormat value);
    void set_depth(int32_t bits);
    // The engine ignores the value.
    void set_isPowerOfTwo(bool value);
    void DiscardContents();
    void MarkRestoreExpected();
    // Empty (instance ID 0, no surface) for a destroyed texture, without an error.
    RenderBuffer colorBuffer();
    RenderBuffer depthBuffer();
};

struct Shader : Object
{
    static Shader* Find(Trellis::ScriptString* name);
    static int32_t PropertyToID(Trellis::ScriptString* name);
    static void EnableKeyword(Trellis::ScriptString* keyword);
    static void DisableKeyword(Trellis::ScriptString* keyword);
    bool isSupported();
    void set_maximumLOD(int32_t lod);
    static void set_globalMaximumLOD(int32_t lod);
};

struct Material : Object
{
    // new Material(shader) / new Material(source): the engine material is made
    // for the new script object.
    static Material* New(Shader* shader);
    static Material* New(Material* source);
    // The constructors' internal calls: the new engine material is bound to
    // this script object. A null or dead argument raises the null-reference
    // error.
    void Internal_CreateWithShader(Shader* shader);
    void Internal_CreateWithMaterial(Material* source);
    Shader* shader();
    void set_shader(Shader* value);
    // "_Color".
    Color color();
    void set_color(const Color& value);
    // "_MainTex".
    Texture* mainTexture();
    void set_mainTexture(Texture* value);
    void SetColor(Trellis::ScriptString* propertyName, const Color& value);
    void SetColor(int32_t nameID, const Color& value);
    Color GetColor(Trellis::ScriptString* propertyName);
    Color GetColor(int32_t nameID);
    // A vector goes in as the colour (x, y, z, w) and comes out as (r, g, b, a).
    void SetVector(Trellis::ScriptString* propertyName, const Vector4& vector);
    Vector4 GetVector(Trellis::ScriptString* propertyName);
    void SetTexture(Trellis::ScriptString* propertyName, Texture* value);
    void SetTexture(int32_t nameID, Texture* value);
    Texture* GetTexture(Trellis::ScriptString* propertyName);
    Texture* GetTexture(int32_t nameID);
    // "_MainTex"'s offset and scale.
    void set_mainTextureOffset(const Vector2& offset);
    void set_mainTextureScale(const Vector2& scale);
    void SetTextureOffset(Trellis::ScriptString* propertyName, const Vector2& offset);
    void SetTextureScale(Trellis::ScriptString* propertyName, const Vector2& scale);
    void SetMatrix(Trellis::ScriptString* propertyName, const Matrix4x4& matrix);
    void SetMatrix(int32_t nameID, const Matrix4x4& matrix);
    void SetFloat(Trellis::ScriptString* propertyName, float value);
    void SetFloat(int32_t nameID, float value);
    float GetFloat(Trellis::ScriptString* propertyName);
    float GetFloat(int32_t nameID);
    // A null buffer (or a released one) stores null.
    void SetBuffer(Trellis::ScriptString* propertyName, ComputeBuffer* buffer);
    bool HasProperty(Trellis::ScriptString* propertyName);
    bool HasProperty(int32_t nameID);
    // The shader's tag, or defaultValue (the empty string) when it has none.
    Trellis::ScriptString* GetTag(Trellis::ScriptString* tag, bool searchFallbacks, Trellis::ScriptString* defaultValue);
    Trellis::ScriptString* GetTag(Trellis::ScriptString* tag, bool searchFallbacks);
    // A pass outside the material's is reported and refused (false).
    bool SetPass(int32_t pass);
    int32_t passCount();
    int32_t renderQueue();
    void set_renderQueue(int32_t value);
    void CopyPropertiesFromMaterial(Material* source);
};

struct Mesh : Object
{
    static Mesh* New();
    void Internal_Create();
    void Clear(bool keepVertexLayout);
    // Keeps the vertex layout.
    void Clear();
    Trellis::ScriptArrayOf<Vector3>* vertices();
    void set_vertices(Trellis::ScriptArrayOf<Vector3>* value);
    Trellis::ScriptArrayOf<Vector3>* normals();
    void set_normals(Trellis::ScriptArrayOf<Vector3>* value);
    void set_tangents(Trellis::ScriptArrayOf<Vector4>* value);
    void set_uv(Trellis::ScriptArrayOf<Vector2>* value);
    // The second texture-coordinate set.
    void set_uv2(Trellis::ScriptArrayOf<Vector2>* value);
    void set_colors(Trellis::ScriptArrayOf<Color>* value);
    void set_colors32(Trellis::ScriptArrayOf<Color32>* value);
    // One submesh of exactly these triangles.
    void set_triangles(Trellis::ScriptArrayOf<int32_t>* value);
    void SetTriangles(Trellis::ScriptArrayOf<int32_t>* triangles, int32_t submesh);
    void set_subMeshCount(int32_t count);
    void MarkDynamic();
    void RecalculateBounds();
    void RecalculateNormals();
    int32_t vertexCount();
    Bounds bounds();
    void set_bounds(const Bounds& value);
};

struct MeshFilter : Component
{
    Mesh* mesh();
    void set_mesh(Mesh* value);
    Mesh* sharedMesh();
    void set_sharedMesh(Mesh* value);
};

struct Renderer : Component
{
    bool enabled();
    void set_enabled(bool value);
    // The renderer's own copy of its first material.
    Ref<Material> material();
    void set_material(Material* value);
    Material* sharedMaterial();
    void set_sharedMaterial(Material* value);
    // Every slot: the renderer's own copies, or the shared materials. A
    // null array raises "material array is null".
    void set_materials(Trellis::ScriptArrayOf<Material*>* value);
    void set_sharedMaterials(Trellis::ScriptArrayOf<Material*>* value);
    void set_castShadows(bool value);
    void set_receiveShadows(bool value);
    Bounds bounds();
    int32_t sortingOrder();
    void set_sortingOrder(int32_t value);
    void set_sortingLayerName(Trellis::ScriptString* value);
};

// The renderer of a mesh filter's mesh: named so that a script class can
// require it; its members are the renderer's.
struct MeshRenderer : Renderer
{
};

struct Light : Behaviour
{
    void set_type(LightType value);
    Color color();
    void set_color(const Color& value);
    float intensity();
    // Clamped to [0, 8].
    void set_intensity(float value);
    void set_shadows(LightShadows value);
    void set_flare(Flare* value);
};

// A lens flare asset, held by lights by reference only.
struct Flare : Object
{
};

// A compute-shader asset, as scripts hold it.
struct ComputeShader : Object
{
};

struct Skybox : Behaviour
{
    Material* material();
    void set_material(Material* value);
};

// Lets a camera draw the lens flares it sees; no members of its own.
struct FlareLayer : Behaviour
{
};

// The base of the legacy screen-space GUI elements (textures and texts).
struct GUIElement : Behaviour
{
};

struct GUITexture : GUIElement
{
    Color color();
    // Screen fades change only the alpha of a full-screen texture's colour.
    void set_color(const Color& value);
    Texture* texture();
    void set_texture(Texture* value);
};

struct GUILayer : Behaviour
{
    // The element under the screen position, or null.
    GUIElement* HitTest(const Vector3& screenPosition);
};

struct RenderSettings
{
    static void set_fog(bool value);
    static void set_fogColor(const Color& value);
    static void set_fogEndDistance(float value);
    static void set_ambientLight(const Color& value);
    static Material* skybox();
};

struct Screen
{
    static int32_t width();
    static int32_t height();
    static float dpi();
    static ScreenOrientation orientation();
};

// One colour of a gradient at a time in [0, 1].
struct GradientColorKey
{
    Color color;
    float time = 0.0f;
    GradientColorKey() = default;
    GradientColorKey(const Color& col, float t) : color(col), time(t) {}
};

struct GradientAlphaKey
{
    float alpha = 0.0f;
    float time = 0.0f;
    GradientAlphaKey() = default;
    GradientAlphaKey(float a, float t) : alpha(a), time(t) {}
};

// A colour gradient (the script class "VelkoEngine.Gradient" the script
// bridge registers): owns its native gradient from construction until the
// collector finalizes it, or until Cleanup.
struct Gradient : Trellis::ScriptObject
{
    void* m_Ptr;
    static Gradient* New();
    void Init();
    void Cleanup();
};

void LinkRenderingAssetClasses();
} // namespace VelkoEngine
