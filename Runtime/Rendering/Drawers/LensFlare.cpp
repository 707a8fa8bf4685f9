/*
 * Draws lens flares for the current camera as textured quads laid along the line from each source
 * through the view axis. A LensFlare takes a slot in the single FlareManager and copies its
 * settings there whenever its transform or data changes, while a FlareLayer registers its camera
 * for fading. RenderFlares advances that camera's fades by visibility, then has each Flare asset
 * write its quads straight into the dynamic vertex buffer. Slot numbers tie it together: a handle
 * indexes both the records and each camera's fade list, so the two must grow together and records
 * are never erased.
 */
#include "Runtime/Rendering/Drawers/LensFlare.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Drawers/GUIGeometry.h"
#include "Runtime/Rendering/Drawers/ImageFilters.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/GfxDevice/DynamicVBO.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/Lighting/RenderSettings.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/ParsedShader.h"
#include "Runtime/Device/Shaders/PassApply.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderColorSpace.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Textures/Texture.h"

using Velko::Material;

Hook<bool(const Vector3f&, const Vector3f&, float, uint32_t)> g_FlareRaycast("FlareRaycast");

namespace
{
std::unique_ptr<FlareManager> s_FlareManager;

struct FlareVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};
// These vertices are drawn with the GUI vertex format, so the size must stay 12 bytes of position,
// 4 of colour and 8 of texture coordinates.
static_assert(sizeof(FlareVertex) == 24, "the GUI vertex");

void HandleLensFlareTransformChanged(Component* receiver, int, MessageData&)
{
    // A handle of -1 means the component holds no slot, and AddToManager will write a full record
    // when it gets one.
    LensFlare* flare = static_cast<LensFlare*>(receiver);
    if (flare->GetFlareHandle() != -1)
        flare->WriteRecord();
}

Material* GetFlareMaterial()
{
    static int32_t s_FlareMaterialID = 0;
    return KeptHiddenMaterial(s_FlareMaterialID, "Hidden/Internal-Flare");
}

// Linear brightness to the sRGB curve, its exponent as the data has it.
float EncodeFlareBrightness(float b)
{
    // Also keeps a negative value away from std::pow, which gives NaN for a negative base with a
    // fractional exponent.
    if (b <= 0.0f)
        return 0.0f;
    if (b <= 0.0031308f)
        return 12.92f * b;
    if (b < 1.0f)
        return 1.055f * std::pow(b, 0.41666f) - 0.055f;
    // Values above one are not clamped: they follow a plain power that meets the curve at 1, so a
    // brightness of 4 gives about 1.88.
    return std::pow(b, 0.45454547f);
}

uint8_t FlareLinearByte(uint8_t value)
{
    // The cast truncates, so adding 0.5 rounds to the nearest byte; the clamp keeps the sum at
    // 255.5 or less, which still fits.
    return uint8_t(std::clamp(GammaToLinearSpace(float(value) / 255.0f), 0.0f, 1.0f) * 255.0f + 0.5f);
}
} // namespace

// --- FlareElement and Flare ---

template <class TransferFunction> void FlareElement::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ImageIndex, "m_ImageIndex", TransferMetaFlags(0x800));
    transfer.Transfer(m_Position, "m_Position", TransferMetaFlags(0x800));
    transfer.Transfer(m_Size, "m_Size", TransferMetaFlags(0x800));
    transfer.Transfer(m_Color, "m_Color", TransferMetaFlags(0x800));
    transfer.Transfer(m_UseLightColor, "m_UseLightColor");
    transfer.Transfer(m_Rotate, "m_Rotate");
    transfer.Transfer(m_Zoom, "m_Zoom");
    transfer.Transfer(m_Fade, "m_Fade");
}

Flare::Flare(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

Flare::~Flare() = default;

VELKO_IMPLEMENT_CLASS(Flare)

template <class TransferFunction> void Flare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FlareTexture, "m_FlareTexture", TransferMetaFlags(0x800));
    transfer.Transfer(m_TextureLayout, "m_TextureLayout", TransferMetaFlags(0x800));
    transfer.Transfer(m_Elements, "m_Elements", TransferMetaFlags(0x800));
    transfer.Transfer(m_UseFog, "m_UseFog");
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(Flare)

void Flare::Reset()
{
    Super::Reset();
    m_Elements.assign(1, FlareElement());
    m_TextureLayout = 0;
    m_UseFog = true;
}

void Flare::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Negative one marks the half texel as unknown, so the next WriteQuads measures the texture
    // again after a load.
    m_HalfTexel = Vector2f(-1.0f, -1.0f);
}

void Flare::GetImageRect(int k, float& uMin, float& tMin, float& uMax, float& tMax)
{
    // WriteQuads must have replaced the -1 marker by now, or the inset below would widen the
    // rectangle by a whole texture on each side.
    const float hx = m_HalfTexel.x, hy = m_HalfTexel.y;
    bool insetLow = true;
    // Layout 0 gives image 0 the top half and images 1 to 4 a two by two grid below. Image 4 has i
    // = 3, column 1, row 1, so u runs 0.5 to 1 and t 0.75 to 1.
    if (m_TextureLayout == 0)
    {
        if (k == 0)
            uMin = 0, uMax = 1, tMin = 0, tMax = 0.5f;
        else
        {
            const int i = k - 1, column = i & 1, row = i >> 1;
            uMin = 0.5f * float(column), uMax = 0.5f * float(column + 1);
            tMin = 0.5f + 0.25f * float(row), tMax = 0.5f + 0.25f * float(row + 1);
        }
    }
    else if (m_TextureLayout == 1)
    {
        // Layout 1 gives image 0 the top half, images 1 and 2 the lower left quarter stacked, and
        // images 3 to 10 two columns of four at the lower right. Image 10 has i = 7, column 1, row
        // 3, so u runs 0.75 to 1 and t 0.875 to 1.
        if (k <= 2)
        {
            // The three large images are inset on their high edges only.
            insetLow = false;
            uMin = 0, uMax = k == 0 ? 1.0f : 0.5f;
            tMin = k == 0 ? 0.0f : (k == 1 ? 0.5f : 0.75f);
            tMax = k == 0 ? 0.5f : (k == 1 ? 0.75f : 1.0f);
        }
        else
        {
            const int i = k - 3, column = i & 1, row = i >> 1;
            uMin = 0.5f + 0.25f * float(column), uMax = 0.5f + 0.25f * float(column + 1);
            tMin = 0.5f + 0.125f * float(row), tMax = 0.5f + 0.125f * float(row + 1);
        }
    }
    else
    {
        // Higher layouts are square grids, one cell narrower than the layout number. Layout 4
        // makes g = 3, so image 5 is column 2, row 1. The lower bound of 1 keeps a negative layout
        // from dividing by zero or less.
        const int g = std::max(1, m_TextureLayout - 1);
        const int column = k % g, row = k / g;
        uMin = float(column) / float(g), uMax = float(column + 1) / float(g);
        tMin = float(row) / float(g), tMax = float(row + 1) / float(g);
    }
    // Half a texel off the edges keeps bilinear filtering from pulling in the neighbouring image.
    if (insetLow)
    {
        uMin += hx;
        tMin += hy;
    }
    uMax -= hx;
    tMax -= hy;
}

int Flare::WriteQuads(const Vector3f& p, float brightness, const ColorRGBAf& sourceColor, void* out)
{
    // Measured once and kept until the next load; without a texture the inset is zero.
    if (m_HalfTexel.x == -1.0f)
    {
        const Texture* texture = m_FlareTexture.Get();
        m_HalfTexel = texture != nullptr ? Vector2f(0.5f * texture->GetTexelSizeX(), 0.5f * texture->GetTexelSizeY()) : Vector2f(0, 0);
    }
    const float lengthSquared = p.x * p.x + p.y * p.y;
    // The unit direction from the view axis to the source, used by rotating elements. A source
    // almost on the axis has no usable direction, so it falls back to +x instead of dividing by
    // nearly zero.
    float dx = 1.0f, dy = 0.0f;
    if (lengthSquared > 1e-5f)
    {
        const float length = std::sqrt(lengthSquared);
        dx = p.x / length;
        dy = p.y / length;
    }
    float b = brightness;
    // View space looks down -z, so -p.z is the positive depth the fog is worked out for.
    if (m_UseFog)
        if (RenderSettings* settings = GetRenderSettingsPtr())
            b *= 1.0f - settings->CalcFogFactor(-p.z);
    // Colours are scaled by the encoded brightness g, while the zoom below uses the plain b.
    const float g = EncodeFlareBrightness(b);
    const bool linear = GetShaderActiveColorSpace() == 1;
    FlareVertex* vertex = static_cast<FlareVertex*>(out);
    for (const FlareElement& e : m_Elements)
    {
        float uMin, tMin, uMax, tMax;
        GetImageRect(int(e.m_ImageIndex), uMin, tMin, uMax, tMax);
        // Scaling by depth keeps the size on screen constant under perspective. In front of the
        // camera p.z is negative, and so is h: size 10 at p.z = -10 without zoom gives -1, a quad
        // two units wide. That sign is why the first corner, at centre minus (a, c), is the top
        // right one and takes uMax.
        const float h = e.m_Size * p.z * (e.m_Zoom ? 0.01f * b : 0.01f);
        // A rotating element points a corner along the source direction. 1.4 is close to the
        // square root of 2, the ratio of half diagonal to half side, so turning barely changes its
        // size.
        const float a = e.m_Rotate ? 1.4f * h * dx : h;
        const float c = e.m_Rotate ? 1.4f * h * dy : h;
        // Position 0 sits on the source, 1 on the view axis and 2 mirrored on the far side, all at
        // the source's depth.
        const Vector3f centre((1.0f - e.m_Position) * p.x, (1.0f - e.m_Position) * p.y, p.z);
        ColorRGBAf color = e.m_Color;
        if (e.m_UseLightColor)
        {
            // Fade counts only for elements that take the light's colour; the others are always
            // dimmed by g.
            color = ColorRGBAf(color.r * sourceColor.r, color.g * sourceColor.g, color.b * sourceColor.b, color.a * sourceColor.a);
            if (e.m_Fade)
                color = ColorRGBAf(color.r * g, color.g * g, color.b * g, color.a * g);
        }
        else
            color = ColorRGBAf(color.r * g, color.g * g, color.b * g, color.a * g);
        ColorRGBA32 bytes = ColorRGBA32::FromColorRGBAf(color);
        // In linear colour space the three colour channels are converted from gamma, and alpha is
        // left as it is.
        if (linear)
            bytes = ColorRGBA32(FlareLinearByte(bytes.r), FlareLinearByte(bytes.g), FlareLinearByte(bytes.b), bytes.a);
        *vertex++ = {Vector3f(centre.x - a, centre.y - c, centre.z), bytes, uMax, 1.0f - tMin};
        *vertex++ = {Vector3f(centre.x + c, centre.y - a, centre.z), bytes, uMin, 1.0f - tMin};
        *vertex++ = {Vector3f(centre.x + a, centre.y + c, centre.z), bytes, uMin, 1.0f - tMax};
        *vertex++ = {Vector3f(centre.x - c, centre.y + a, centre.z), bytes, uMax, 1.0f - tMax};
    }
    // Must equal the vertex count RenderFlares reserved, as it is passed on when the chunk is
    // released.
    return int(m_Elements.size()) * 4;
}

// --- FlareManager ---

FlareManager& GetFlareManager()
{
    // Made on first use, so a call after DestroyFlareManager starts an empty manager in which old
    // handles mean nothing.
    if (s_FlareManager == nullptr)
        s_FlareManager = std::make_unique<FlareManager>();
    return *s_FlareManager;
}

void DestroyFlareManager()
{
    s_FlareManager.reset();
}

int FlareManager::AddFlare()
{
    // The lowest free slot is taken first: with 0, 1 and 2 made and 1 removed, the next handle is
    // 1. The record keeps its former contents until UpdateFlare overwrites them.
    for (size_t i = 0; i < m_Records.size(); ++i)
        if (!m_Records[i].used)
        {
            m_Records[i].used = 1;
            // Every camera's fade restarts at zero, so the new source does not inherit the
            // visibility of the slot's previous owner.
            for (auto& [camera, fades] : m_Fades)
                fades[i] = 0.0f;
            return int(i);
        }
    m_Records.emplace_back();
    // Grows every camera's list along with the records, so that the new handle is a valid index in
    // both.
    for (auto& [camera, fades] : m_Fades)
        fades.push_back(0.0f);
    return int(m_Records.size()) - 1;
}

void FlareManager::UpdateFlare(int handle, const Flare* flare, const Vector3f& position, bool directional, const ColorRGBAf& color,
                               uint32_t ignoreLayers, float brightness, float fadeSpeed)
{
    if (handle < 0 || size_t(handle) >= m_Records.size())
        return;
    FlareRecord& record = m_Records[size_t(handle)];
    // Keeping the ID instead of the pointer lets RenderFlares look the asset up afresh for each
    // draw; 0 draws nothing.
    record.flare = flare != nullptr ? flare->GetInstanceID() : 0;
    record.position = position;
    record.directional = directional ? 1 : 0;
    record.color = color;
    record.ignoreLayers = ignoreLayers;
    record.brightness = brightness;
    record.fadeSpeed = fadeSpeed;
}

void FlareManager::RemoveFlare(int handle)
{
    // The slot is only marked free, since erasing it would shift the handles other components
    // hold.
    if (handle >= 0 && size_t(handle) < m_Records.size())
        m_Records[size_t(handle)].used = 0;
}

void FlareManager::AddCamera(Camera* camera)
{
    std::vector<float>& fades = m_Fades[camera];
    // Sized to the records made so far; adding a camera again restarts its fades from zero.
    fades.assign(m_Records.size(), 0.0f);
}

void FlareManager::RemoveCamera(Camera* camera)
{
    m_Fades.erase(camera);
}

const std::vector<float>* FlareManager::GetFades(const Camera* camera) const
{
    auto it = m_Fades.find(camera);
    return it != m_Fades.end() ? &it->second : nullptr;
}

void FlareManager::UpdateFades(Camera& camera)
{
    auto found = m_Fades.find(&camera);
    if (found == m_Fades.end() || m_Records.empty())
        return;
    std::vector<float>& fades = found->second;
    const float far = camera.GetFar();
    TimeManager* time = GetTimeManagerPtr();
    // When the world is not playing the step is a full second's worth, so at the default speed of
    // 3 a fade reaches its target in one update.
    const float dt = IsWorldPlaying() && time != nullptr ? time->GetDeltaTime() : 1.0f;
    const Vector3f eye = camera.GetWorldPosition();
    for (size_t i = 0; i < m_Records.size() && i < fades.size(); ++i)
    {
        const FlareRecord& record = m_Records[i];
        if (!record.used)
            continue;
        const float step = record.fadeSpeed * dt;
        // A directional record holds a direction, not a place, so it is offset from the eye, and
        // the far plane test does not apply to it.
        const Vector3f viewport = camera.WorldToViewportPoint(record.directional ? eye + record.position : record.position);
        float target = 0.0f;
        const bool inFront = record.directional || viewport.z < far;
        if (inFront && viewport.x > 0.0f && viewport.x < 1.0f && viewport.y > 0.0f && viewport.y < 1.0f)
        {
            target = 1.0f;
            // With no raycast filled in, nothing hides a flare and the viewport test alone
            // decides.
            if (g_FlareRaycast.IsFilled())
            {
                Vector3f direction;
                float distance;
                if (record.directional)
                {
                    // The record holds the light's forward axis, so the ray goes the opposite way,
                    // towards where the light comes from.
                    direction = -record.position;
                    distance = 10000.0f;
                }
                else
                {
                    direction = record.position - eye;
                    distance = Magnitude(direction);
                    // A source exactly at the eye has no direction; a fixed one avoids dividing by
                    // zero.
                    direction = distance > 0.0f ? direction / distance : Vector3f(0, 0, 1);
                }
                // The record lists layers to ignore and the ray wants layers to hit, hence the
                // inversion. The default 6 sets bits 1 and 2, so those two layers do not block.
                if (g_FlareRaycast(eye, direction, distance, ~record.ignoreLayers))
                    target = 0.0f;
            }
        }
        // Fading out runs at half the speed of fading in. At speed 3 and 0.02 seconds a frame the
        // step is 0.06, so a full rise takes 17 frames and a full fall 34. The clamps make it land
        // exactly on 0 or 1.
        float& fade = fades[i];
        if (target > fade)
            fade = std::min(1.0f, fade + step);
        else if (target < fade)
            fade = std::max(0.0f, fade - step * 0.5f);
    }
}

void FlareManager::RenderFlares()
{
    // Cleared before any early return, so a pass that draws nothing reports zero.
    m_LastDrawCount = 0;
    Material* material = GetFlareMaterial();
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    GfxDevice* device = GetGfxDevicePtr();
    if (material == nullptr || material->GetShaderOrError() == nullptr || camera == nullptr || device == nullptr)
        return;
    Shader* shader = material->GetShaderOrError();
    const float nearClip = camera->GetNear();
    // Fades advance each time this runs for a camera, and before drawing, so the quads use this
    // pass's visibility.
    UpdateFades(*camera);
    const std::vector<float>* fades = GetFades(camera);
    if (fades == nullptr)
        return;
    // WriteQuads produces view space positions, so the camera's matrices must not be applied
    // again. Both are put back after the loop, which skips records with continue and never returns
    // early.
    const Matrix4x4f savedView = device->GetViewMatrix();
    const Matrix4x4f savedWorld = device->GetWorldMatrix();
    device->SetViewMatrix(Matrix4x4f());
    device->SetWorldMatrix(Matrix4x4f());
    const Matrix4x4f& m = camera->GetWorldToCameraMatrix();
    static const ShaderPropertyID s_FlareTextureID("_FlareTexture");
    const Texture* lastTexture = nullptr;
    ChannelAssigns channels;
    bool haveChannels = false;
    for (size_t i = 0; i < m_Records.size() && i < fades->size(); ++i)
    {
        const FlareRecord& record = m_Records[i];
        const float f = (*fades)[i];
        if (!record.used || f <= 0.0f)
            continue;
        // The asset may be gone since the record was written, so the ID is resolved and its class
        // checked before the cast.
        Object* object = record.flare != 0 ? Object::IDToPointer(record.flare) : nullptr;
        Flare* flare = object != nullptr && object->GetClassID() == ClassID::Flare ? static_cast<Flare*>(object) : nullptr;
        if (flare == nullptr)
            continue;
        // A directional source is placed twice the near distance away, against the light's
        // direction; with a near plane of 0.3 that is 0.6 units. As quads scale with depth, this
        // distance does not affect their size on screen.
        const Vector3f p = record.directional ? m.MultiplyVector3(record.position) * (-2.0f * nearClip) : m.MultiplyPoint3(record.position);
        const Texture* texture = flare->m_FlareTexture.Get();
        if (texture == nullptr)
            continue;
        // The pass is set up again only when the texture differs from the last one. Records go in
        // slot order without sorting, so textures A, A, B, A cost three set-ups. The channels and
        // haveChannels carry over to the records that share a texture.
        if (texture != lastTexture)
        {
            GetGlobalProperties().SetTexture(s_FlareTextureID, const_cast<Texture*>(texture));
            const Tintwork::ChannelBindings* bindings =
                material->SetPassWithShader(0, shader, GetGlobalShaderState(), shader->GetActiveSubShaderIndex());
            haveChannels = bindings != nullptr;
            if (haveChannels)
                ChannelAssignsFromBindings(*bindings, channels);
            lastTexture = texture;
        }
        DynamicVBO& vbo = device->GetDynamicVBO();
        void* vertices = nullptr;
        const uint32_t count = uint32_t(flare->m_Elements.size()) * 4;
        if (count == 0 || !vbo.GetChunk(sizeof(FlareVertex), count, 0, kPrimitiveQuads, &vertices, nullptr))
            continue;
        const int written = flare->WriteQuads(p, f * record.brightness, record.color, vertices);
        // The chunk is released with the real vertex count before it is drawn, and also when the
        // pass gave no channels and the draw is skipped.
        vbo.ReleaseChunk(uint32_t(written), 0);
        if (haveChannels)
        {
            vbo.DrawChunk(channels, GetGUIVertexFormat().Get());
            ++m_LastDrawCount;
        }
    }
    device->SetViewMatrix(savedView);
    device->SetWorldMatrix(savedWorld);
}

// --- LensFlare ---

LensFlare::LensFlare(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

LensFlare::~LensFlare() = default;

VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(LensFlare, &LensFlare::InitializeClass, nullptr, nullptr)

template <class TransferFunction> void LensFlare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Flare, "m_Flare", TransferMetaFlags(0x800));
    transfer.Transfer(m_Color, "m_Color", TransferMetaFlags(0x800));
    transfer.Transfer(m_Brightness, "m_Brightness");
    transfer.Transfer(m_FadeSpeed, "m_FadeSpeed");
    transfer.Transfer(m_IgnoreLayers, "m_IgnoreLayers");
    transfer.Transfer(m_Directional, "m_Directional");
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(LensFlare)

void LensFlare::InitializeClass()
{
    // Without this handler a moving flare would stay where its record was last written.
    RegisterMessageHandler(ClassID::LensFlare, kOnTransformChanged, &HandleLensFlareTransformChanged, kMessageParameterInt);
}

void LensFlare::Reset()
{
    Super::Reset();
    m_Color = ColorRGBAf(1, 1, 1, 0);
    m_Brightness = 1.0f;
    m_FadeSpeed = 3.0f;
    m_IgnoreLayers.m_Bits = 6;
    m_Directional = false;
}

void LensFlare::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Refreshes the record of a component that already has a slot, unless the mode's low bit is
    // set.
    if (!(int(mode) & 1) && m_FlareHandle != -1)
        WriteRecord();
}

void LensFlare::WriteRecord()
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (transform == nullptr)
        return;
    // A directional flare stores its world forward axis in place of a position, and UpdateFades
    // and RenderFlares read it according to the directional flag.
    const Vector3f position = m_Directional ? transform->TransformDirection(Vector3f(0, 0, 1)) : transform->GetPosition();
    GetFlareManager().UpdateFlare(m_FlareHandle, m_Flare.Get(), position, m_Directional, m_Color, m_IgnoreLayers.m_Bits, m_Brightness,
                                  m_FadeSpeed);
}

void LensFlare::AddToManager()
{
    // The handle has to be set first, because WriteRecord passes it on and UpdateFlare ignores -1.
    m_FlareHandle = GetFlareManager().AddFlare();
    WriteRecord();
}

void LensFlare::RemoveFromManager()
{
    GetFlareManager().RemoveFlare(m_FlareHandle);
    // Forgetting the handle stops later transform changes from writing into a slot that another
    // flare may have taken.
    m_FlareHandle = -1;
}

// --- FlareLayer ---

FlareLayer::FlareLayer(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

FlareLayer::~FlareLayer() = default;

VELKO_IMPLEMENT_CLASS(FlareLayer)

template <class TransferFunction> void FlareLayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(FlareLayer)

void FlareLayer::AddToManager()
{
    GameObject* gameObject = GetGameObjectPtr();
    // The camera is the one on the same game object. Until it is registered it has no fade list,
    // and RenderFlares draws nothing for it.
    GetFlareManager().AddCamera(gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr);
}

void FlareLayer::RemoveFromManager()
{
    GameObject* gameObject = GetGameObjectPtr();
    // Drops the camera's whole fade list, so enabling the layer again fades every flare in from
    // zero.
    GetFlareManager().RemoveCamera(gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr);
}
