#pragma once

#include <cstdint>

#include "Runtime/Scripting/ScriptBehaviourClasses.h"
#include "scripting-api/Math/Bounds.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Math/Vector.h"

// The script face of rendering assets and components: textures, shaders,
// materials, meshes, renderers, lights, the skybox, the level's render
// settings and the screen. Members forward to the *Bindings.h functions;
// called on a dead object they raise the null-reference error.
namespace VelkoEngine
{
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
    void set_filterMode(int32_t value);
    void set_anisoLevel(int32_t value);
    void set_wrapMode(int32_t value);
    Vector2 texelSize();
};

struct Texture2D : Texture
{
    // A new readable texture of that size and format (mipmapped, sRGB).
    static Texture2D* New(int32_t width, int32_t height, int32_t format = 4, bool mipmap = true, bool linear = false);
    void SetPixel(int32_t x, int32_t y, const Color& color);
    Trellis::ScriptArrayOf<Color>* GetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, int32_t mipLevel = 0);
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    bool LoadImage(Trellis::ScriptArrayOf<uint8_t>* data);
    Trellis::ScriptArrayOf<uint8_t>* EncodeToPNG();
};

struct Texture3D : Texture
{
    static Texture3D* New(int32_t width, int32_t height, int32_t depth, int32_t format, bool mipmap);
    void SetPixels(Trellis::ScriptArrayOf<Color>* colors, int32_t miplevel = 0);
    void Apply(bool updateMipmaps = true);
};

struct RenderTexture : Texture
{
    static RenderTexture* GetTemporary(int32_t width, int32_t height, int32_t depthBuffer = 0, int32_t format = 7, int32_t readWrite = 0,
                                       int32_t antiAliasing = 1);
    static void ReleaseTemporary(RenderTexture* texture);
    static void set_active(RenderTexture* texture);
    int32_t format();
    void set_format(int32_t value);
    void set_depth(int32_t bits);
};

struct Shader : Object
{
    static Shader* Find(Trellis::ScriptString* name);
    static int32_t PropertyToID(Trellis::ScriptString* name);
    static void EnableKeyword(Trellis::ScriptString* keyword);
    static void DisableKeyword(Trellis::ScriptString* keyword);
    bool isSupported();
};

struct Material : Object
{
    // new Material(shader) / new Material(source): the engine material is made
    // for the new script object.
    static Material* New(Shader* shader);
    static Material* New(Material* source);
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
    void SetTexture(Trellis::ScriptString* propertyName, Texture* value);
    Texture* GetTexture(Trellis::ScriptString* propertyName);
    void SetTextureOffset(Trellis::ScriptString* propertyName, const Vector2& offset);
    void SetTextureScale(Trellis::ScriptString* propertyName, const Vector2& scale);
    void SetFloat(Trellis::ScriptString* propertyName, float value);
    float GetFloat(Trellis::ScriptString* propertyName);
    bool HasProperty(Trellis::ScriptString* propertyName);
    int32_t passCount();
    int32_t renderQueue();
    void set_renderQueue(int32_t value);
    void CopyPropertiesFromMaterial(Material* source);
};

struct Mesh : Object
{
    static Mesh* New();
    void Clear();
    Trellis::ScriptArrayOf<Vector3>* vertices();
    void set_vertices(Trellis::ScriptArrayOf<Vector3>* value);
    void set_uv(Trellis::ScriptArrayOf<Vector2>* value);
    void set_colors(Trellis::ScriptArrayOf<Color>* value);
    void set_triangles(Trellis::ScriptArrayOf<int32_t>* value);
    void RecalculateBounds();
    void RecalculateNormals();
    int32_t vertexCount();
    Bounds bounds();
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
    Material* material();
    void set_material(Material* value);
    Material* sharedMaterial();
    void set_sharedMaterial(Material* value);
    Bounds bounds();
    int32_t sortingOrder();
    void set_sortingOrder(int32_t value);
    void set_sortingLayerName(Trellis::ScriptString* value);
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
};

struct Skybox : Behaviour
{
    Material* material();
    void set_material(Material* value);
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

void LinkRenderingAssetClasses();
} // namespace VelkoEngine
