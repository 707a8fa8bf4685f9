/*
 * Draws a material's sky around the camera's eye, either as a six-sided box with one pass a face
 * or as a sphere drawn once for each suitable pass. DrawSkybox saves the device's matrices, places
 * a mesh scaled from the far plane on the eye, sets the sun and clears other lighting, then
 * applies and draws the passes and puts the matrices back. The two meshes are built on first use,
 * kept in file-level statics and dropped by ReleaseSkyboxMeshes, after which the next draw builds
 * them again. Each draw can go through a caller's trim, which is told the nearest depth the sky
 * can have.
 */
#include "Runtime/Rendering/Drawers/SkyboxDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Probes/ReflectionProbeCapture.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/Lighting/BuiltinVectorByName.h"
#include "Runtime/Device/Lighting/CullingGeometry.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Lighting/RenderSettings.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/ParsedShader.h"
#include "Runtime/Device/Shaders/PassApply.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"

using Velko::Material;

namespace
{
struct SkyMesh
{
    // Null means not built: GetBox and GetSphere test this alone, so a failed creation is tried
    // again at the next draw.
    VertexBuffer* buffer = nullptr;
    int vertexCount = 0;
    int stride = 0;
    // Floats in the texture coordinate. It must agree with what AppendVertex wrote, as
    // DrawSkyRange builds the vertex layout from it.
    int texCoordDimension = 2;
    // The least distance from the centre to a face, in the mesh's units.
    float innerRadius = 1.0f;
};

// The box keeps the default inner radius, since its faces lie at exactly 1 from the centre; the
// sphere's is measured when it is built.
SkyMesh s_Box;
SkyMesh s_Sphere;

Vector3f MidPoint(const Vector3f& a, const Vector3f& b)
{
    // Normalizing puts the new point back on the unit sphere, where a plain midpoint would lie
    // inside it. The two points must not be opposite, as their sum has no direction.
    return Normalize((a + b) * 0.5f);
}

// Splits each triangle that lies wholly within `threshold` of the horizon into three and copies
// the rest, so vertices are spent where the sky's colour tends to change fastest with height.
void RefineHorizon(std::vector<Vector3f>& tris, float threshold)
{
    std::vector<Vector3f> out;
    out.reserve(tris.size() * 2);
    for (size_t t = 0; t + 2 < tris.size(); t += 3)
    {
        const Vector3f a = tris[t], b = tris[t + 1], c = tris[t + 2];
        const float maxY = std::max(std::fabs(a.y), std::max(std::fabs(b.y), std::fabs(c.y)));
        if (maxY > threshold)
        {
            out.insert(out.end(), {a, b, c});
            continue;
        }
        // The height differences choose the edge p-q that stays whole; the other two are cut,
        // which adds rows of vertices in height. Naming the corners only rotates a, b, c, so the
        // winding is kept.
        const float ab = std::fabs(a.y - b.y), bc = std::fabs(b.y - c.y), ca = std::fabs(c.y - a.y);
        Vector3f p, q, r;
        if (ab < bc && ab < ca)
            p = a, q = b, r = c;
        else if (bc < ab && bc < ca)
            p = b, q = c, r = a;
        else
            p = c, q = a, r = b;
        const Vector3f rp = MidPoint(r, p), rq = MidPoint(r, q);
        out.insert(out.end(), {r, rp, rq});
        // The four-sided rest p, q, rq, rp is cut along its shorter diagonal, which avoids thin
        // triangles. Both forms keep the winding.
        if (SqrMagnitude(rq - p) > SqrMagnitude(rp - q))
            out.insert(out.end(), {rp, p, q, rq, rp, q});
        else
            out.insert(out.end(), {rq, rp, p, rq, p, q});
    }
    tris.swap(out);
}

// The least distance from the origin to the plane of a triangle.
float InnerRadius(const std::vector<Vector3f>& tris)
{
    // An empty list, or one with only zero-area triangles, returns this largest float.
    float radius = std::numeric_limits<float>::max();
    for (size_t t = 0; t + 2 < tris.size(); t += 3)
    {
        // The normal is not unit length, so its dot product with a corner is divided by that
        // length. Corners lie at 1, but the flat faces between them dip closer, and it is that
        // smaller distance that bounds the sky.
        const Vector3f normal = Cross(tris[t + 1] - tris[t], tris[t + 2] - tris[t]);
        const float length = Magnitude(normal);
        if (length > 0.0f)
            radius = std::min(radius, std::fabs(Dot(normal, tris[t])) / length);
    }
    return radius;
}

// The sky's nearest window depth in the viewport: every point of its mesh
// lies at least `distance` from the eye, so along the ray through a corner
// of the viewport (the widest angle off the view axis) at least that far
// times the angle's cosine ahead; the depth grows with the distance ahead.
float SkyNearestDepth(const Matrix4x4f& projection, float distance)
{
    // The corner formula holds only for a perspective matrix looking down negative z. For others
    // the answer is 0, the near end, which claims nothing about the sky's depth.
    if (projection.Get(3, 3) != 0.0f || projection.Get(3, 2) >= 0.0f)
        return 0.0f;
    float cosine = 1.0f;
    for (int corner = 0; corner < 4; ++corner)
    {
        // Adding the off-centre term and dividing by the scale turns a viewport corner into the
        // ray's slope. With scales of 1 and no offset, dx and dy are 1 or -1 and the cosine is 1 /
        // sqrt(3), about 0.577.
        const float x = ((corner & 1) != 0 ? 1.0f : -1.0f) + projection.Get(0, 2);
        const float y = ((corner & 2) != 0 ? 1.0f : -1.0f) + projection.Get(1, 2);
        const float dx = x / projection.Get(0, 0), dy = y / projection.Get(1, 1);
        cosine = std::min(cosine, 1.0f / std::sqrt(dx * dx + dy * dy + 1.0f));
    }
    const float ahead = distance * cosine;
    // View space looks down negative z, so the point ahead has z of -ahead. The quotient z / w
    // runs from -1 to 1 and is then mapped to 0 to 1.
    const float z = -projection.Get(2, 2) * ahead + projection.Get(2, 3);
    const float w = -projection.Get(3, 2) * ahead + projection.Get(3, 3);
    const float depth = (z / w + 1.0f) * 0.5f;
    return std::isfinite(depth) && w > 0.0f ? depth : 0.0f;
}

// The box's corners, four a face, in the order its triangles take them.
const float kBoxCorners[6][4][3] = {
    {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},     {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
    {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}},     {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},     {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
};

// Every corner of the face lies beyond one side of the view: it shows no
// pixel, and its pass is not drawn.
bool FaceOutsideView(const Matrix4x4f& worldViewProjection, int face)
{
    // The matrix includes the world transform, so the planes come out in the box's own units and
    // the corners can be tested unscaled. A face that is out of view but not wholly beyond a
    // single plane is still drawn.
    CullingPlane planes[kPlaneCount];
    ExtractProjectionPlanes(worldViewProjection, planes);
    return std::any_of(planes, planes + kPlaneCount, [face](const CullingPlane& plane) {
        return std::all_of(std::begin(kBoxCorners[face]), std::end(kBoxCorners[face]),
                           [&](const float* c) { return plane.GetDistanceToPoint(Vector3f(c[0], c[1], c[2])) < 0.0f; });
    });
}

void UploadSkyMesh(GfxDevice& device, SkyMesh& mesh, const std::vector<float>& data, int floatsPerVertex)
{
    // Four bytes a float: the box's 6 floats give a stride of 24, the sphere's 7 give 28.
    mesh.stride = floatsPerVertex * 4;
    mesh.vertexCount = int(data.size()) / floatsPerVertex;
    mesh.buffer = device.CreateVertexBuffer();
    if (mesh.buffer != nullptr)
        device.UpdateVertexBuffer(mesh.buffer, 0, 0, int(data.size() * sizeof(float)), data.data());
}

// Position, white colour, texture coordinate of `dimension` floats.
void AppendVertex(std::vector<float>& data, const Vector3f& position, const float* uv, int dimension)
{
    data.insert(data.end(), {position.x, position.y, position.z});
    // The four colour bytes are copied bit for bit into one float slot so that the vertex stays a
    // plain float array. This pattern is not a number as a float, so it must not be converted or
    // calculated with.
    const uint32_t white = 0xFFFFFFFFu;
    float colour;
    std::memcpy(&colour, &white, 4);
    data.push_back(colour);
    data.insert(data.end(), uv, uv + dimension);
}

const SkyMesh& GetBox(GfxDevice& device)
{
    if (s_Box.buffer != nullptr)
        return s_Box;
    static const float kUV[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // Two triangles a face, sharing the diagonal from corner 0 to corner 2. Faces are stored in
    // pass order, six vertices each, which DrawSkybox relies on to find a face's range.
    static const int kOrder[6] = {0, 1, 2, 0, 2, 3};
    std::vector<float> data;
    for (int face = 0; face < 6; ++face)
        for (int k : kOrder)
            AppendVertex(data, Vector3f(kBoxCorners[face][k][0], kBoxCorners[face][k][1], kBoxCorners[face][k][2]), kUV[k], 2);
    s_Box.texCoordDimension = 2;
    UploadSkyMesh(device, s_Box, data, 6);
    return s_Box;
}

const SkyMesh& GetSphere(GfxDevice& device)
{
    if (s_Sphere.buffer != nullptr)
        return s_Sphere;
    std::vector<float> data;
    const std::vector<Vector3f> tris = BuildSkySphere();
    s_Sphere.innerRadius = InnerRadius(tris);
    for (const Vector3f& p : tris)
    {
        // The texture coordinate is the position itself, giving the shader a direction from the
        // centre.
        const float uv[3] = {p.x, p.y, p.z};
        AppendVertex(data, p, uv, 3);
    }
    s_Sphere.texCoordDimension = 3;
    UploadSkyMesh(device, s_Sphere, data, 7);
    return s_Sphere;
}

void DrawSkyRange(GfxDevice& device, const SkyMesh& mesh, int firstVertex, int vertexCount, const ChannelAssigns& channels)
{
    if (mesh.buffer == nullptr)
        return;
    VertexChannelLayout layout;
    // The offsets mirror AppendVertex: position at byte 0, colour at 12, texture coordinate at 16.
    // Change both together.
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelColor] = ChannelInfo{0, 12, kChannelFormatColor, 4};
    layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 16, kChannelFormatFloat, uint8_t(mesh.texCoordDimension)};
    VertexStreamSource stream;
    stream.buffer = mesh.buffer;
    stream.stride = mesh.stride;
    DrawBuffersRange range;
    range.firstVertex = firstVertex;
    range.vertexCount = vertexCount;
    device.DrawBuffers(nullptr, &stream, 1, &range, 1, device.GetVertexDeclaration(layout), channels);
}

bool IsSkyLitPass(const Tintwork::Pass& pass)
{
    return pass.m_Kind == Tintwork::Pass::kNormal &&
           (pass.m_LightMode == Tintwork::Pass::kLightModeAlways || pass.m_LightMode == Tintwork::Pass::kLightModeVertex ||
            pass.m_LightMode == Tintwork::Pass::kLightModeForwardBase);
}

// The draw callback refers to locals of DrawSkybox, so a trim has to run it before returning and
// must not keep it.
void DrawSkyPass(SkyDrawTrim trim, float nearestDepth, const std::function<void()>& draw)
{
    if (trim != nullptr)
        trim(nearestDepth, draw);
    else
        draw();
}
} // namespace

std::vector<Vector3f> BuildSkySphere()
{
    const Vector3f up(0, 1, 0), down(0, -1, 0), px(1, 0, 0), nx(-1, 0, 0), pz(0, 0, 1), nz(0, 0, -1);
    // An octahedron of eight triangles. Three rounds of splitting by four give 8 * 64 = 512
    // triangles before the horizon is refined.
    std::vector<Vector3f> tris = {up, nz, px, up, px, pz, up, pz, nx, up, nx, nz, down, px, nz, down, pz, px, down, nx, pz, down, nz, nx};
    for (int level = 0; level < 3; ++level)
    {
        std::vector<Vector3f> out;
        out.reserve(tris.size() * 4);
        for (size_t t = 0; t + 2 < tris.size(); t += 3)
        {
            const Vector3f a = tris[t], b = tris[t + 1], c = tris[t + 2];
            const Vector3f ab = MidPoint(a, b), ac = MidPoint(a, c), bc = MidPoint(b, c);
            out.insert(out.end(), {a, ab, ac, ab, b, bc, bc, ac, ab, c, ac, bc});
        }
        tris.swap(out);
    }
    // The wider band goes first, so triangles within 0.25 of the horizon are split again and end
    // up the finest.
    RefineHorizon(tris, 0.5f);
    RefineHorizon(tris, 0.25f);
    return tris;
}

void DrawSkybox(Material& material, Camera& camera, bool sunColour, SkyDrawTrim trim)
{
    GfxDevice* devicePtr = GetGfxDevicePtr();
    Shader* shader = material.GetShaderOrError();
    Tintwork::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    // Leaves before any device state is touched, so there is nothing to put back.
    if (devicePtr == nullptr || runtime == nullptr || runtime->m_SubShaders.empty())
        return;
    GfxDevice& device = *devicePtr;
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();

    // An eye of a stereo camera keeps its own view and projection: the box's
    // corners reach just inside its far plane. Otherwise the sky is far
    // enough to hold every object, at a depth just inside the far end.
    const bool stereo = camera.GetIsRenderingStereo();
    const float nearPlane = camera.GetNear() * 0.01f;
    // A box corner is sqrt(3) times as far away as a face, hence the factor 0.57735026. With a far
    // plane of 1000, the stereo half-size is about 571.6 and the corners lie at 990; without
    // stereo the half-size is 10000.
    const float farPlane = stereo ? camera.GetFar() * 0.99f * 0.57735026f : camera.GetFar() * 10.0f;
    Matrix4x4f world;
    world.SetScale(Vector3f(farPlane, farPlane, farPlane));
    const Vector3f eye = camera.GetWorldPosition();
    world.Get(0, 3) = eye.x;
    world.Get(1, 3) = eye.y;
    world.Get(2, 3) = eye.z;
    Matrix4x4f projection = savedProjection;
    if (!stereo)
    {
        projection = Matrix4x4f();
        if (!camera.GetOrthographic())
            camera.GetSkyboxProjectionMatrix(nearPlane, projection);
        // With a perspective matrix, a point d ahead gets z / w = 0.999999 - 1.999999 * nearPlane
        // / d. That is -1 at nearPlane and stays below 1 however far the sky is, so the far plane
        // cannot clip it.
        projection.Get(2, 2) = -0.999999f;
        projection.Get(3, 2) = -1.0f;
        projection.Get(2, 3) = -1.999999f * nearPlane;
        device.SetProjectionMatrix(projection);
    }
    device.SetWorldMatrix(world);

    // The sun as the sky shader sees it.
    Vector4f sunDirection(0, 0, -1, 0);
    // Stays black without a sun, and also when `sunColour` is false, although the sun's direction
    // is still passed on.
    Vector4f sunLight(0, 0, 0, 0);
    RenderSettings* settings = GetRenderSettingsPtr();
    // A cube probe's capture sees a sky without a sun.
    Light* sun = settings != nullptr && GetReflectionProbeCaptureCount() == 0 ? settings->GetSun() : nullptr;
    if (sun != nullptr)
    {
        if (Transform* transform = sun->QueryComponent<Transform>())
        {
            // The sun's local negative z axis in world space; the matrix without scale keeps its
            // length at 1.
            const Vector3f dir = transform->GetLocalToWorldMatrixNoScale().MultiplyVector3(Vector3f(0, 0, -1));
            sunDirection = Vector4f(dir.x, dir.y, dir.z, 0.0f);
        }
        const ColorRGBAf& c = sun->GetFinalColor();
        if (sunColour)
            sunLight = Vector4f(c.r, c.g, c.b, c.a);
    }
    SetBuiltinVectorByName(device, "_WorldSpaceLightPos0", sunDirection);
    SetBuiltinVectorByName(device, "_LightColor0", sunLight);
    device.DisableLights(0);
    // Zeroed so that ambient light set for an earlier object does not reach the sky's passes.
    // These vectors and the sun's are not put back at the end.
    static const char* const kSH[] = {"velko_SHAr", "velko_SHAg", "velko_SHAb", "velko_SHBr", "velko_SHBg", "velko_SHBb", "velko_SHC"};
    for (const char* name : kSH)
        SetBuiltinVectorByName(device, name, Vector4f(0, 0, 0, 0));

    const Tintwork::SubShader& sub = runtime->GetActiveSubShader();
    ChannelAssigns channels;
    // The pass count alone decides: exactly six means a box with pass n drawing face n, any other
    // number means the sphere.
    if (sub.m_Passes.size() == 6)
    {
        const SkyMesh& box = GetBox(device);
        Matrix4x4f worldViewProjection;
        MultiplyMatrices4x4(projection, savedView, worldViewProjection);
        MultiplyMatrices4x4(worldViewProjection, world, worldViewProjection);
        for (int face = 0; face < 6; ++face)
        {
            // Tested before SetPass, so a hidden face costs no material state change.
            if (sub.m_Passes[size_t(face)]->m_Kind != Tintwork::Pass::kNormal || FaceOutsideView(worldViewProjection, face))
                continue;
            if (const Tintwork::ChannelBindings* bindings = material.SetPass(face, GetGlobalShaderState()))
            {
                ChannelAssignsFromBindings(*bindings, channels);
                // Face n starts at vertex n * 6, so face 2 draws vertices 12 to 17. The inner
                // radius times the scale gives the sky's least distance in world units.
                DrawSkyPass(trim, SkyNearestDepth(projection, box.innerRadius * farPlane),
                            [&] { DrawSkyRange(device, box, face * 6, 6, channels); });
            }
        }
    }
    else
    {
        const SkyMesh& sphere = GetSphere(device);
        for (size_t p = 0; p < sub.m_Passes.size(); ++p)
        {
            // The sphere can belong to a shader with passes for other uses, so only those matching
            // these light modes are drawn, each over the whole mesh.
            if (!IsSkyLitPass(*sub.m_Passes[p]))
                continue;
            if (const Tintwork::ChannelBindings* bindings = material.SetPass(int(p), GetGlobalShaderState()))
            {
                ChannelAssignsFromBindings(*bindings, channels);
                DrawSkyPass(trim, SkyNearestDepth(projection, sphere.innerRadius * farPlane),
                            [&] { DrawSkyRange(device, sphere, 0, sphere.vertexCount, channels); });
            }
        }
    }

    device.SetWorldMatrix(savedWorld);
    device.SetViewMatrix(savedView);
    device.SetProjectionMatrix(savedProjection);
}

void ReleaseSkyboxMeshes()
{
    GfxDevice* device = GetGfxDevicePtr();
    for (SkyMesh* mesh : {&s_Box, &s_Sphere})
    {
        // Without a device the handles are only forgotten, so call this while the device still
        // exists. The reset makes the next draw build the mesh anew.
        if (device != nullptr && mesh->buffer != nullptr)
            device->DeleteVertexBuffer(mesh->buffer);
        *mesh = SkyMesh();
    }
}
