/*
 * Turns the scene's lighting into input for realtime GI and prepares small images for it. Lights
 * become records in linear colour that share one falloff table. The environment becomes six square
 * faces of four floats a texel, either drawn from the skybox through a hidden camera and read
 * back, or filled with the ambient colours. Drawing the sky borrows the device, so the target,
 * viewport, matrices and current camera are saved first and put back afterwards. The image helpers
 * spread covered texels into empty neighbours within a chart and then halve the result.
 */
#include "Runtime/Rendering/GI/GIInput.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Drawers/SkyboxDrawing.h"
#include "Core/Allocator/MemoryManager.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Lighting/BuiltinVectorByName.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Lighting/RenderSettings.h"
#include "Core/Math/Color.h"
#include "Core/Math/Matrix4x4.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Textures/RenderTexture.h"

// Alpha is scaled too, so the flat environment's alpha carries the ambient intensity.
ColorRGBAf ScaleGIColor(const ColorRGBAf& c, float s)
{
    return ColorRGBAf(c.r * s, c.g * s, c.b * s, c.a * s);
}

// The sRGB curve below 1 and a plain power from there on, so bright values keep growing. The two
// meet, as both give 1 at 1. For example, 0.5 gives about 0.214 and 2 gives about 4.59. Negative
// values take the straight segment and stay negative.
float GIGammaToLinear(float v)
{
    if (v <= 0.04045f)
        return v / 12.92f;
    if (v < 1.0f)
        return std::pow((v + 0.055f) / 1.055f, 2.4f);
    return std::pow(v, 2.2f);
}

// Takes a squared distance, 1 being the end of the range. From 0.64, which is a distance of 0.8, a
// straight fade multiplies the curve so that it reaches zero at 1 without a jump. At 0.82 the
// curve is 1 / 21.5 and the fade one half, about 0.023.
float GILightFalloff(float s)
{
    if (s > 1.0f)
        return 0.0f;
    const float f = 1.0f / (1.0f + 25.0f * s);
    if (s < 0.64000005f)
        return f;
    return f * (1.0f - (s - 0.64000005f) / 0.35999995f);
}

const GIKit::FalloffTable* GetInputLightFalloffTable()
{
    // Built on the first call and not freed, because converted records hold a bare pointer to it.
    static const GIKit::FalloffTable* s_GIFalloffTable = []
    {
        GIKit::FalloffTable* table = new GIKit::FalloffTable();
        table->values[0] = table->values[1] = 0.0f;
        // The samples fill entries 2 to 14; the distances are squared because GILightFalloff
        // expects that.
        for (int i = 0; i < 13; ++i)
            table->values[i + 2] = GILightFalloff(GIKit::kFalloffDistances[i] * GIKit::kFalloffDistances[i]);
        return table;
    }();
    return s_GIFalloffTable;
}

// Callers must go by the result and not by `type`: a light without bounce returns false with its
// type already set and the other fields untouched.
bool ConvertLightToInputLight(const Light& light, GIKit::InputLight& record)
{
    switch (light.GetType())
    {
    case kLightSpot:
        record.type = 0;
        break;
    case kLightDirectional:
        record.type = 2;
        break;
    case kLightPoint:
        record.type = 1;
        break;
    default:
        record.type = -1;
        return false;
    }
    const float bounce = light.GetBounceIntensity();
    if (bounce == 0.0f)
        return false;
    const Vector3f position = light.GetWorldPosition();
    record.position[0] = position.x;
    record.position[1] = position.y;
    record.position[2] = position.z;
    record.position[3] = 1.0f;
    if (record.type != 1)
    {
        const Vector3f forward = light.GetForward();
        record.direction[0] = forward.x;
        record.direction[1] = forward.y;
        record.direction[2] = forward.z;
    }
    else
        record.direction[0] = record.direction[1] = record.direction[2] = 0.0f;
    record.direction[3] = 0.0f;
    const ColorRGBAf& c = light.GetColor();
    const float scale = light.GetIntensity() * bounce;
    // The scale is applied before the curve, so intensity does not act linearly: red 0.5 gives
    // about 0.214 at scale 1 but 1 at scale 2. Alpha is scaled without the curve.
    record.color[0] = GIGammaToLinear(c.r * scale);
    record.color[1] = GIGammaToLinear(c.g * scale);
    record.color[2] = GIGammaToLinear(c.b * scale);
    record.color[3] = c.a * scale;
    record.reserved2 = 0;
    record.range = light.GetRange();
    if (record.type == 0)
    {
        // The full cone in radians; 60 degrees gives about 1.047.
        const float cone = light.GetSpotAngle() / 360.0f * 2.0f * 3.1415927f;
        record.spotAngle = cone;
        // Scales the tangent of the half angle, so the inner cone's disc has 0.71875 of the outer
        // one's radius at the same distance. A 60 degree cone gets an inner one of about 45
        // degrees.
        record.innerSpotAngle = float(2.0 * std::atan(0.71875 * std::tan(double(cone) * 0.5)));
    }
    else
        record.spotAngle = record.innerSpotAngle = 0.0f;
    record.falloff = GetInputLightFalloffTable();
    return true;
}

namespace
{
void FillFace(float* face, int32_t resolution, const float color[4])
{
    for (int32_t t = 0; t < resolution * resolution; ++t)
        std::memcpy(face + size_t(t) * 4, color, 16);
}

// The camera the sky is drawn through for the capture: hidden, never
// rendering by itself, made on the first capture.
int32_t s_GICaptureCameraID = 0;

Camera* GetGICaptureCamera()
{
    // Looked up by ID, so a camera destroyed elsewhere is made anew and not reached through a dead
    // pointer.
    if (Object* kept = s_GICaptureCameraID != 0 ? Object::IDToPointer(s_GICaptureCameraID) : nullptr)
        return static_cast<Camera*>(kept);
    GameObject* holder = CreateGameObjectWithHideFlags("GI Environment Camera", true, Object::kHideAndDontSave, "Camera", nullptr);
    Camera* camera = holder != nullptr ? holder->QueryComponent<Camera>() : nullptr;
    if (camera == nullptr)
        return nullptr;
    camera->SetEnabled(false);
    // Ninety degrees at aspect 1 covers exactly one cube face. CaptureSkyboxEnvironment gives the
    // device the same projection and clip planes, so the two have to change together.
    camera->SetFieldOfView(90.0f);
    camera->SetAspect(1.0f);
    camera->SetNearClipPlane(0.1f);
    camera->SetFarClipPlane(10.0f);
    s_GICaptureCameraID = camera->GetInstanceID();
    return camera;
}

// Each face's view: rows right, up and back, no translation.
constexpr float kGIFaceAxes[6][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},  {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};

// A face looks against its back row: face 0 has back (-1, 0, 0) and looks along +x. The table's
// order is thus +x, -x, +y, -y, +z, -z, and the gradient in CaptureEnvironment counts on faces 2
// and 3 being up and down.
Matrix4x4f GIFaceViewMatrix(int face)
{
    Matrix4x4f view;
    view.SetIdentity();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            view.Get(row, column) = kGIFaceAxes[face][row][column];
    return view;
}

// An ARGB32 or RGBA float image into face `face` of the buffer, each colour
// channel to linear and times the (linearised) scale, alpha 1. (Float pixels
// are read back in red, green, blue, alpha order, which is what the devices
// give for a float read.)
void ConvertImageToFace(const ImageReference& image, int face, float scale, int32_t resolution, float* buffer)
{
    const int format = image.GetFormat();
    // An image of another format or size leaves the face's part of the buffer as it was.
    if ((format != kTexFormatARGB32 && format != kTexFormatRGBAFloat) || image.GetWidth() != resolution || image.GetHeight() != resolution)
        return;
    const float s = GIGammaToLinear(scale);
    // Matters for float images only; 8-bit ones go through the curve in either colour space.
    const bool linearProject = GetActiveColorSpace() == 1;
    float* out = buffer + size_t(face) * size_t(resolution) * size_t(resolution) * 4;
    for (int32_t y = 0; y < resolution; ++y)
    {
        // Steps by the image's own row size, which need not equal the width times the texel size.
        const uint8_t* row = image.GetImageData() + size_t(y) * size_t(image.GetRowBytes());
        for (int32_t x = 0; x < resolution; ++x, out += 4)
        {
            float rgb[3];
            if (format == kTexFormatARGB32)
                for (int c = 0; c < 3; ++c)
                    rgb[c] = GIGammaToLinear(float(row[size_t(x) * 4 + size_t(c) + 1]) / 255.0f);
            else
            {
                float rgba[4];
                std::memcpy(rgba, row + size_t(x) * 16, 16);
                for (int c = 0; c < 3; ++c)
                    rgb[c] = linearProject ? rgba[c] : GIGammaToLinear(rgba[c]);
            }
            out[0] = rgb[0] * s;
            out[1] = rgb[1] * s;
            out[2] = rgb[2] * s;
            out[3] = 1.0f;
        }
    }
}

// The sky drawn into six tiny faces around the origin and read back.
bool CaptureSkyboxEnvironment(const RenderSettings& settings, Velko::Material& sky, int32_t resolution, float* buffer)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return false;
    // A frame is opened only if the caller has none, and the exits below close only that one;
    // ending the caller's frame would cut its rendering short.
    const bool openedFrame = !device->IsInsideFrame();
    if (openedFrame)
        device->BeginFrame();
    if (!device->IsValidState())
    {
        if (openedFrame)
            device->EndFrame();
        return false;
    }
    // A half float target keeps sky values above 1, which the 8-bit fallback clamps.
    const bool half = gGraphicsCaps.supportsRenderTextureFormat[kRTFormatARGBHalf];
    RenderTexture* target = GetTemporaryRenderTexture(GetRenderBufferManager(), resolution, resolution, 1,
                                                      half ? kRTFormatARGBHalf : kRTFormatARGB32, 0, kRTReadWriteDefault, 1);
    // Null here means that either the target or the camera failed, so one branch cleans up after
    // both.
    Camera* camera = target != nullptr ? GetGICaptureCamera() : nullptr;
    if (camera == nullptr)
    {
        if (target != nullptr)
            ReleaseTemporaryRenderTexture(GetRenderBufferManager(), target);
        if (openedFrame)
            device->EndFrame();
        return false;
    }
    Image image(resolution, resolution, half ? kTexFormatRGBAFloat : kTexFormatARGB32);

    RenderManager* renderManager = GetRenderManagerPtr();
    // From here to the projection, everything is read before the first change to the device; read
    // later, it would hold the capture's own state.
    Camera* savedCamera = renderManager != nullptr ? renderManager->GetCurrentCamera() : nullptr;
    RenderTexture* savedTarget = RenderTexture::GetActive();
    const RectInt savedViewport = device->GetViewport();
    const Matrix4x4f savedView = device->GetViewMatrix();
    const Matrix4x4f savedWorld = device->GetWorldMatrix();
    const Matrix4x4f savedProjection = device->GetProjectionMatrix();

    RenderTextureSetActiveHelper(target, 0, -1, 0);
    device->SetInvertWinding(true);
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, 0.1f, 10.0f);
    device->SetProjectionMatrix(projection);
    if (renderManager != nullptr)
        renderManager->SetCurrentCamera(camera);
    // The direction towards the sun, with w 0 for a direction and not a point. Without a sun it
    // stays at -z; otherwise the same vector is turned by the light's transform, which gives the
    // reverse of the light's forward.
    Vector4f sun(0, 0, -1, 0);
    if (const Light* light = settings.GetSun())
        if (const Transform* transform =
                light->GetGameObjectPtr() != nullptr ? light->GetGameObject().QueryComponent<Transform>() : nullptr)
        {
            const Vector3f d = transform->GetLocalToWorldMatrixNoScale().MultiplyVector3(Vector3f(0, 0, -1));
            sun = Vector4f(d.x, d.y, d.z, 0.0f);
        }
    SetBuiltinVectorByName(*device, "_WorldSpaceLightPos0", sun);
    // Black, so the sky's shader gets a sun direction but no sun colour.
    SetBuiltinVectorByName(*device, "_LightColor0", Vector4f(0, 0, 0, 0));
    for (int face = 0; face < 6; ++face)
    {
        device->SetViewMatrix(GIFaceViewMatrix(face));
        device->SetWorldMatrix(Matrix4x4f());
        device->Clear(7, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        DrawSkybox(sky, *camera, false);
        // One image serves the six faces, so each has to be converted before the next readback
        // overwrites it.
        if (device->ReadbackImage(image, 0, 0, resolution, resolution, 0, 0))
            ConvertImageToFace(image, face, settings.GetAmbientIntensity(), resolution, buffer);
    }

    device->SetInvertWinding(false);
    if (renderManager != nullptr)
        renderManager->SetCurrentCamera(savedCamera);
    // The old target is active again before the temporary one is released, so the device is not
    // left pointing at a released target.
    RenderTextureSetActiveHelper(savedTarget, 0, -1, 0);
    device->SetViewport(savedViewport);
    device->SetViewMatrix(savedView);
    device->SetWorldMatrix(savedWorld);
    device->SetProjectionMatrix(savedProjection);
    ReleaseTemporaryRenderTexture(GetRenderBufferManager(), target);
    if (openedFrame)
        device->EndFrame();
    return true;
}
} // namespace

// Destroys the whole game object, since GetGICaptureCamera made it just to hold the camera. With
// the ID cleared the next capture makes a new one; without a camera this does nothing.
void ReleaseGICaptureCamera()
{
    if (Object* kept = s_GICaptureCameraID != 0 ? Object::IDToPointer(s_GICaptureCameraID) : nullptr)
        if (GameObject* holder = static_cast<Camera*>(kept)->GetGameObjectPtr())
            DestroyGameObjectHierarchy(*holder);
    s_GICaptureCameraID = 0;
}

// `buffer` must hold 6 * resolution * resolution * 4 floats, 6144 for a resolution of 16. The
// sky's drawing is tried first; a skybox mode without a material passes the gradient test too and
// ends in the flat fill.
bool CaptureEnvironment(int32_t resolution, float* buffer)
{
    if (buffer == nullptr || resolution < 1)
        return false;
    const RenderSettings* settings = GetRenderSettingsPtr();
    if (settings == nullptr)
        return false;
    const float intensity = settings->GetAmbientIntensity();
    const size_t faceFloats = size_t(resolution) * size_t(resolution) * 4;
    if (settings->GetAmbientMode() == kAmbientSkybox)
        if (Velko::Material* sky = dynamic_cast<Velko::Material*>(settings->GetSkyboxMaterial()))
            return CaptureSkyboxEnvironment(*settings, *sky, resolution, buffer);
    if (settings->GetAmbientMode() == kAmbientGradient)
    {
        const ColorRGBAf colors[3] = {ScaleGIColor(settings->GetAmbientEquatorColor(), intensity),
                                      ScaleGIColor(settings->GetAmbientSkyColor(), intensity),
                                      ScaleGIColor(settings->GetAmbientGroundColor(), intensity)};
        // Indices into `colors` in face order: up takes the sky, down the ground, and the four
        // sides the equator.
        const int faceColor[6] = {0, 0, 1, 2, 0, 0};
        for (int f = 0; f < 6; ++f)
        {
            // Through 8 bits, as the face image holds it: channels above 1 clamp.
            const ColorRGBA32 c = ColorRGBA32::FromColorRGBAf(colors[faceColor[f]]);
            const float texel[4] = {GIGammaToLinear(float(c.r) / 255.0f), GIGammaToLinear(float(c.g) / 255.0f),
                                    GIGammaToLinear(float(c.b) / 255.0f), 1.0f};
            FillFace(buffer + size_t(f) * faceFloats, resolution, texel);
        }
        return true;
    }
    // Flat, custom, and a skybox mode without a material.
    const ColorRGBAf c = ScaleGIColor(settings->GetAmbientSkyColor(), intensity);
    // No 8-bit step here, so bright values survive: 0.8 at intensity 2 is 1.6 and becomes about
    // 2.81, where the gradient gives 1. Alpha skips the curve.
    const float texel[4] = {GIGammaToLinear(c.r), GIGammaToLinear(c.g), GIGammaToLinear(c.b), c.a};
    for (int f = 0; f < 6; ++f)
        FillFace(buffer + size_t(f) * faceFloats, resolution, texel);
    return true;
}

// Alpha marks covered texels, which are copied as they are; an empty one takes the alpha-weighted
// mean of its covered neighbours. Reading one buffer and writing the other limits a pass to one
// texel of growth, so the two must not overlap.
void DilateGIImage(const uint8_t* source, uint8_t* destination, int32_t width, int32_t height, const int32_t* chartMap)
{
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const size_t t = size_t(y) * size_t(width) + size_t(x);
            if (source[t * 4 + 3] != 0)
            {
                std::memcpy(destination + t * 4, source + t * 4, 4);
                continue;
            }
            int n = 0;
            float a = 0, r = 0, g = 0, b = 0;
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx)
                {
                    const int32_t nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                        continue;
                    const size_t u = size_t(ny) * size_t(width) + size_t(nx);
                    // Keeps a chart's colours from bleeding into its neighbour; without a map the
                    // whole image counts as one chart.
                    if (source[u * 4 + 3] == 0 || (chartMap != nullptr && chartMap[u] != chartMap[t]))
                        continue;
                    const float alpha = float(source[u * 4 + 3]) / 255.0f;
                    ++n;
                    a += alpha;
                    r += float(source[u * 4]) / 255.0f * alpha;
                    g += float(source[u * 4 + 1]) / 255.0f * alpha;
                    b += float(source[u * 4 + 2]) / 255.0f * alpha;
                }
            // Nothing is written for such a texel, so the caller has to fill `destination`
            // beforehand.
            if (n == 0)
                continue;
            // `a` cannot be zero, as each counted neighbour has some alpha. Red 200 at alpha 255
            // and red 100 at alpha 51 give (200 + 20) / 1.2, stored as 183, and the alpha below
            // becomes their mean, 153.
            destination[t * 4] = uint8_t(r / a * 255.0f);
            destination[t * 4 + 1] = uint8_t(g / a * 255.0f);
            destination[t * 4 + 2] = uint8_t(b / a * 255.0f);
            destination[t * 4 + 3] = uint8_t(a / float(n) * 255.0f);
        }
}

// `output` receives the final size only, which the caller has to work out the same way. Halving
// stops once a side is below 2: an 8 by 2 image with `downsample` 3 ends as 4 by 1, 16 bytes.
void DilateAndDownsample(const uint8_t* image, int32_t width, int32_t height, int32_t downsample, int32_t dilationPasses, uint8_t* output,
                         const int32_t* chartMap)
{
    if (image == nullptr || output == nullptr || width <= 0 || height <= 0)
        return;
    const size_t bytes = size_t(width) * size_t(height) * 4;
    // Small images (a system's albedo is often a few texels) need no heap.
    constexpr size_t kStackImageBytes = 2000;
    alignas(16) uint8_t stackImages[2][kStackImageBytes];
    // One block holds both images, the second starting at `bytes`. A 22 by 22 image takes 1936
    // bytes and stays on the stack; 23 by 23 takes 2116 and comes here. If the allocation fails,
    // `output` is left untouched.
    uint8_t* heap = bytes < kStackImageBytes ? nullptr : static_cast<uint8_t*>(VELKO_MALLOC_ALIGNED(kMemTempAlloc, bytes * 2, 16));
    if (bytes >= kStackImageBytes && heap == nullptr)
        return;
    uint8_t* source = heap != nullptr ? heap : stackImages[0];
    uint8_t* destination = heap != nullptr ? heap + bytes : stackImages[1];
    std::memcpy(source, image, bytes);
    std::memset(destination, 0, bytes);
    for (int32_t pass = 0; pass < dilationPasses; ++pass)
    {
        std::memcpy(destination, source, bytes);
        DilateGIImage(source, destination, width, height, chartMap);
        // After the swap `source` is the newest image, so the halving below reads the right one
        // for any number of passes, zero included.
        std::swap(source, destination);
    }
    int32_t w = width, h = height;
    for (int32_t step = 0; step < downsample && w >= 2 && h >= 2; ++step)
    {
        // Rounds down, so an odd last column or row is dropped: a width of 5 becomes 2.
        const int32_t nw = w / 2, nh = h / 2;
        for (int32_t y = 0; y < nh; ++y)
            for (int32_t x = 0; x < nw; ++x)
                for (int c = 0; c < 4; ++c)
                {
                    const int sum = source[(size_t(2 * y) * size_t(w) + size_t(2 * x)) * 4 + size_t(c)] +
                                    source[(size_t(2 * y) * size_t(w) + size_t(2 * x + 1)) * 4 + size_t(c)] +
                                    source[(size_t(2 * y + 1) * size_t(w) + size_t(2 * x)) * 4 + size_t(c)] +
                                    source[(size_t(2 * y + 1) * size_t(w) + size_t(2 * x + 1)) * 4 + size_t(c)];
                    // Halving in place works because a texel is written at or before the first of
                    // the four it was made from, and later texels read further on. The shift
                    // rounds down: 10, 11, 11 and 11 sum to 43 and give 10.
                    source[(size_t(y) * size_t(nw) + size_t(x)) * 4 + size_t(c)] = uint8_t(sum >> 2);
                }
        w = nw;
        h = nh;
    }
    std::memcpy(output, source, size_t(w) * size_t(h) * 4);
    // Freed through `heap`, because after an odd number of swaps `source` points into the middle
    // of the block.
    if (heap != nullptr)
        VELKO_FREE(kMemTempAlloc, heap);
}
