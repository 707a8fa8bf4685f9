/*
 * Renders the cube maps of baked reflection probes by casting one ray per texel into the triangles
 * of the probe's own file. When the first probe that needs pixels is met, the file's renderers,
 * lights and ambient colour are gathered into a ReflectionBakeScene, which later probes of that
 * file share. Triangles are stored in world space with one flat colour each, and the ray structure
 * is built after the last of them is added. BakeReflectionCube then turns texels into directions,
 * shades what the rays hit and rebuilds the mip chain from the finished faces.
 */
#include "tools/content/ContentReflectionProbes.h"

#include "tools/content/ContentLightBaking.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/Probes/ReflectionProbe.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Lighting/RenderSettings.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Textures/Cubemap.h"
#include "Runtime/Device/Textures/SharedTextureData.h"

namespace
{
// A light reduced to what shading needs. The colour already includes the intensity, and the range
// is kept above 0 because shading divides by its square. A directional light uses neither position
// nor range.
struct ReflectionBakeLight
{
    int type = kLightDirectional;
    Vector3f position, direction; // direction: where the light shines
    ColorRGBAf color;
    float range = 10.0f, cosHalfAngle = 0.5f;
};

// One file's surroundings, the same for each of its probes. `rays` can be queried only after
// Build, which follows the last AddTriangle. The ambient stays black in a file without
// RenderSettings.
struct ReflectionBakeScene
{
    BakeRayScene rays;
    std::vector<ReflectionBakeLight> lights;
    ColorRGBAf ambient{0, 0, 0, 1};
};

// An object is reflected only if it and all its ancestors are active; the first inactive one ends
// the walk.
bool ReflectedObjectActive(const GameObject& gameObject)
{
    for (const Transform* t = gameObject.QueryComponent<Transform>(); t != nullptr; t = t->GetParent())
    {
        const GameObject* owner = t->GetGameObjectPtr();
        if (owner == nullptr || !owner->IsSelfActive())
            return false;
    }
    return true;
}

// The material's colour times the average of its main texture.
ColorRGBAf ReflectedSurfaceAlbedo(Velko::Material* material)
{
    // White is the neutral start: no material, no "_Color" or no readable texture each leave their
    // factor at 1.
    ColorRGBAf albedo(1, 1, 1, 1);
    if (material == nullptr)
        return albedo;
    const int colorID = FastPropertyName::FindOrCreate("_Color");
    if (material->HasProperty(colorID))
    {
        const Vector4f c = material->GetColor(colorID);
        albedo = ColorRGBAf(c.x, c.y, c.z, 1);
    }
    const int textureID = FastPropertyName::FindOrCreate("_MainTex");
    Object* object = material->HasProperty(textureID) ? material->GetTexture(textureID) : nullptr;
    Texture2D* texture = dynamic_cast<Texture2D*>(object);
    const SharedTextureData* data = texture != nullptr ? texture->GetSharedData() : nullptr;
    // Only RGBA32 texels are averaged, as their bytes can be summed directly. With another format
    // the surface keeps the plain material colour.
    if (data != nullptr && texture->GetTextureFormat() == kTexFormatRGBA32)
    {
        const uint8_t* pixels = data->GetLevelData(0, 0);
        const size_t count = size_t(texture->GetDataWidth()) * size_t(texture->GetDataHeight());
        double sum[3] = {0, 0, 0};
        for (size_t i = 0; pixels != nullptr && i < count; ++i)
            for (int c = 0; c < 3; ++c)
                sum[c] += pixels[i * 4 + size_t(c)];
        // The byte sums are scaled to 0-1 before they multiply the colour. A red channel half 255
        // and half 0 averages 0.5, so a "_Color" red of 0.8 ends as 0.4. Texture alpha plays no
        // part.
        if (count > 0 && pixels != nullptr)
            albedo = ColorRGBAf(albedo.r * float(sum[0] / (255.0 * double(count))), albedo.g * float(sum[1] / (255.0 * double(count))),
                                albedo.b * float(sum[2] / (255.0 * double(count))), 1);
    }
    return albedo;
}

// Adds a renderer's triangles in world space, so rays need no transform per object. Renderers that
// are disabled, inactive or without a mesh, a Transform or vertices add nothing.
void AddReflectedRenderer(const MeshRenderer& renderer, ReflectionBakeScene& scene)
{
    const GameObject* gameObject = renderer.GetGameObjectPtr();
    const MeshFilter* filter = gameObject != nullptr ? gameObject->QueryComponent<MeshFilter>() : nullptr;
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    Mesh* mesh = filter != nullptr ? static_cast<Mesh*>(filter->GetSharedMesh()) : nullptr;
    if (mesh == nullptr || transform == nullptr || !renderer.GetEnabled() || !ReflectedObjectActive(*gameObject))
        return;
    std::vector<Vector3f> positions(mesh->GetVertexCount());
    if (positions.empty())
        return;
    mesh->GetVertices(positions.data());
    std::vector<uint32_t> indices;
    mesh->GetTriangles(indices);
    const Matrix4x4f world = transform->GetLocalToWorldMatrix();
    for (Vector3f& p : positions)
        p = world.MultiplyPoint3(p);
    Velko::Material* material = nullptr;
    // The first material gives the one colour used for all the triangles added here; further
    // materials are not looked at.
    if (renderer.GetMaterialCount() > 0)
        material = dynamic_cast<Velko::Material*>(Object::IDToPointer(renderer.GetMaterialInstanceID(0)));
    const ColorRGBAf albedo = ReflectedSurfaceAlbedo(material);
    // An incomplete triple at the end is ignored, and a triangle with an index past the vertices
    // is skipped, which keeps the reads inside `positions`.
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
        if (indices[i] < positions.size() && indices[i + 1] < positions.size() && indices[i + 2] < positions.size())
            scene.rays.AddTriangle(positions[indices[i]], positions[indices[i + 1]], positions[indices[i + 2]], albedo);
}

void AddReflectedLight(const Light& light, ReflectionBakeScene& scene)
{
    const GameObject* gameObject = light.GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (transform == nullptr || !light.GetEnabled() || !ReflectedObjectActive(*gameObject))
        return;
    ReflectionBakeLight baked;
    baked.type = light.GetType();
    baked.position = transform->GetPosition();
    // The light shines along its local z axis. The matrix without scale keeps a stretched parent
    // from bending that direction.
    baked.direction = Normalize(transform->GetLocalToWorldMatrixNoScale().MultiplyVector3(Vector3f(0, 0, 1)));
    const ColorRGBAf& c = light.GetColor();
    baked.color = ColorRGBAf(c.r * light.GetIntensity(), c.g * light.GetIntensity(), c.b * light.GetIntensity(), 1);
    // The lower bound keeps the division by the squared range in ShadeReflectedSurface from
    // meeting zero.
    baked.range = std::max(light.GetRange(), 0.0001f);
    // The spot angle spans the whole cone in degrees, so half of it is turned into radians: 60
    // degrees gives cos 30 = 0.866. Shading can then compare a dot product with it and needs no
    // arc cosine.
    baked.cosHalfAngle = std::cos(light.GetSpotAngle() * 0.5f * 3.14159265f / 180.0f);
    scene.lights.push_back(baked);
}

// What a camera at the probe sees of the surface hit: its colour lit by the
// ambient and the lights that reach the point.
ColorRGBAf ShadeReflectedSurface(const ReflectionBakeScene& scene, const BakeRayScene::Hit& surface, const Vector3f& point, const Vector3f& view)
{
    // Seen from the probe's side.
    const Vector3f n = Dot(surface.normal, view) > 0.0f ? -surface.normal : surface.normal;
    // The ambient is added without a shadow test. The sum may pass 1, and the clamp in
    // ReflectionTexelByte takes care of that when the texel is written.
    ColorRGBAf light(scene.ambient.r * 2.0f, scene.ambient.g * 2.0f, scene.ambient.b * 2.0f, 1);
    for (const ReflectionBakeLight& l : scene.lights)
    {
        Vector3f towards = -l.direction;
        float attenuation = 1.0f;
        // For directional lights this bounds the shadow ray: a blocker farther than 1000 units
        // away casts no shadow.
        float reach = 1000.0f;
        // Types other than directional and spot are lit as point lights: they fade with distance
        // but have no cone.
        if (l.type != kLightDirectional)
        {
            const Vector3f offset = l.position - point;
            // The squared distance as a share of the squared range. At half the range d2 is 0.25
            // and the attenuation 1 / (1 + 6.25) = 0.138; from the full range on, the light is
            // skipped.
            const float d2 = Dot(offset, offset) / (l.range * l.range);
            if (d2 >= 1.0f)
                continue;
            attenuation = 1.0f / (1.0f + 25.0f * d2);
            reach = Magnitude(offset);
            // A point right at the light has no direction to it, so up is taken instead of
            // dividing by zero.
            towards = reach > 1e-6f ? offset / reach : Vector3f(0, 1, 0);
            if (l.type == kLightSpot && Dot(-towards, l.direction) < l.cosHalfAngle)
                continue;
        }
        const float facing = std::max(0.0f, Dot(n, towards)) * attenuation;
        // The shadow ray starts slightly off the surface so that it does not hit the triangle it
        // leaves, and it ends just short of the light. Surfaces facing away are dropped first,
        // which saves them the ray.
        if (facing <= 0.0f || scene.rays.Occluded(point + n * 0.002f, towards, reach - 0.004f))
            continue;
        light.r += l.color.r * facing;
        light.g += l.color.g * facing;
        light.b += l.color.b * facing;
    }
    return ColorRGBAf(surface.albedo.r * light.r, surface.albedo.g * light.g, surface.albedo.b * light.b, 1);
}

// The direction of a face's texel, as cube sampling reads a face's rows
// from its first one.
Vector3f ReflectionFaceTexelDirection(int face, float sc, float tc)
{
    // Faces run +x, -x, +y, -y, +z, -z, with sc and tc from -1 to 1 across the face. On the four
    // side faces y is -tc, so their first row looks upwards. The result is not of unit length; the
    // caller normalises it.
    switch (face)
    {
    case 0: return Vector3f(1, -tc, -sc);
    case 1: return Vector3f(-1, -tc, sc);
    case 2: return Vector3f(sc, 1, tc);
    case 3: return Vector3f(sc, -1, -tc);
    case 4: return Vector3f(sc, -tc, 1);
    default: return Vector3f(-sc, -tc, -1);
    }
}

// Clamping keeps bright values from wrapping round in the byte, and the added 0.5 rounds to the
// nearest: 0.5 becomes 128.
uint8_t ReflectionTexelByte(float value)
{
    return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

void BakeReflectionCube(const ReflectionProbe& probe, const ReflectionBakeScene& scene, Cubemap& cube)
{
    const int size = probe.GetResolution();
    // The storage must exist before the shared data is fetched. It also marks the cube as done:
    // another probe that names the same cube finds pixels there and leaves them.
    cube.CreateStorage(size, size, kTexFormatRGBA32, kTexCreateMipMap, 6);
    SharedTextureData* data = cube.GetSharedData();
    const Transform* transform = probe.QueryComponent<Transform>();
    const Vector3f origin = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    // With clear flags of 2, rays that hit nothing take the probe's own background colour;
    // otherwise they take the ambient.
    const ColorRGBAf background = probe.GetClearFlags() == 2 ? probe.GetBackgroundColor() : scene.ambient;
    for (int face = 0; face < 6; ++face)
    {
        uint8_t* pixels = data->GetLevelData(face, 0);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                // Texel centres are mapped to -1..1: at size 4 the columns give -0.75, -0.25, 0.25
                // and 0.75, so no ray runs exactly along a face's edge.
                const float sc = (float(x) + 0.5f) / float(size) * 2.0f - 1.0f;
                const float tc = (float(y) + 0.5f) / float(size) * 2.0f - 1.0f;
                const Vector3f direction = Normalize(ReflectionFaceTexelDirection(face, sc, tc));
                // The near plane: what lies closer is not seen.
                BakeRayScene::Hit hit;
                const float nearClip = probe.GetNearClip();
                // The ray starts nearClip along its direction, so its length is the far clip less
                // the near one, and hit.distance counts from that start. That is why nearClip is
                // added again for the shaded point. Measured along each ray, the near limit is a
                // sphere round the probe.
                const bool seen = scene.rays.Intersect(origin + direction * nearClip, direction, probe.GetFarClip() - nearClip, hit);
                const ColorRGBAf c = seen ? ShadeReflectedSurface(scene, hit, origin + direction * (nearClip + hit.distance), direction) : background;
                uint8_t* texel = pixels + (size_t(y) * size_t(size) + size_t(x)) * 4;
                texel[0] = ReflectionTexelByte(c.r);
                texel[1] = ReflectionTexelByte(c.g);
                texel[2] = ReflectionTexelByte(c.b);
                texel[3] = 255;
            }
    }
    cube.RebuildMipLevels();
}
} // namespace

bool BakeSceneReflectionProbes(const std::map<std::string, std::map<int64_t, Object*>>& objectsByFile, std::string& error)
{
    for (const auto& [path, objects] : objectsByFile)
    {
        ReflectionBakeScene scene;
        bool sceneGathered = false;
        for (const auto& [pathID, object] : objects)
        {
            const ReflectionProbe* probe = dynamic_cast<const ReflectionProbe*>(object);
            if (probe == nullptr || probe->GetMode() != kReflectionProbeBaked || probe->GetType() != kReflectionProbeCube)
                continue;
            Object* target = Object::IDToPointer(probe->GetBakedTextureInstanceID());
            Cubemap* cube = dynamic_cast<Cubemap*>(target);
            // A texture of another kind is an error, but a probe whose ID leads to no object is
            // simply passed over below.
            if (target != nullptr && cube == nullptr)
            {
                error = "\"" + path + "\": the baked reflection probe on \"" + std::string(probe->GetName()) + "\" names a texture that is no cube map";
                return false;
            }
            // A cube map that has pixels was made elsewhere.
            if (cube == nullptr || cube->GetSharedData() != nullptr)
                continue;
            // Gathering waits for a probe that needs it, so files without one skip the cost of
            // reading meshes and textures.
            if (!sceneGathered)
            {
                for (const auto& [otherID, other] : objects)
                {
                    if (const MeshRenderer* renderer = dynamic_cast<const MeshRenderer*>(other))
                        AddReflectedRenderer(*renderer, scene);
                    else if (const Light* light = dynamic_cast<const Light*>(other))
                        AddReflectedLight(*light, scene);
                    else if (const RenderSettings* settings = dynamic_cast<const RenderSettings*>(other))
                        scene.ambient = settings->GetAmbientSkyColor();
                }
                scene.rays.Build();
                sceneGathered = true;
            }
            BakeReflectionCube(*probe, scene, *cube);
        }
    }
    return true;
}
