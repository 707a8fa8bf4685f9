/*
 * Runs a camera's image filters as chains and provides the full-screen copies that go with them.
 * Filters are registered in two lists; Prepare takes a pair of camera-sized textures from the
 * pool, and DoRender then passes the picture through one list, from one of those textures to the
 * final target. Prepare has to come before DoRender, and the after-opaque chain before the other
 * one, because the latter returns the pair to the pool. File-level state describes the running
 * chain and is saved around each one, so a filter may start another. The blit functions draw a
 * unit quad with a material, binding the source as "_MainTex" just for that draw.
 */
#include "Runtime/Rendering/Drawers/ImageFilters.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/DeviceViewUtilities.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PassApply.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "Runtime/Device/Textures/Texture.h"

using Velko::Material;

namespace
{
// The running chain, saved and restored around nested chains.
struct ChainState
{
    // The chain's starting texture; it stays put while DoRender's local `source` moves on, and
    // supplies the depth surface for later drawing.
    RenderTexture* source = nullptr;
    RenderTexture* finalDestination = nullptr;
    // Set just around a filter's function call, so the chain's own work between filters does not
    // count as being inside one.
    bool insideFilter = false;
};
ChainState s_Chain;
// Prepare may fail many times over; the error is held back after the first until
// ResetImageFilterState clears this.
bool s_ReportedUnsupported = false;

int MainTexID()
{
    // Function-local, so the property is looked up at the first call and not during static
    // initialisation.
    static const ShaderPropertyID s_ID("_MainTex");
    return s_ID;
}

int BlurOffsetsID()
{
    static const ShaderPropertyID s_ID("_BlurOffsets");
    return s_ID;
}

int ComponentPosition(const Behaviour* component)
{
    // A component without a game object gets -1, which makes Add sort it ahead of attached ones.
    GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr ? gameObject->GetComponentIndex(component) : -1;
}

// The pixel size of the camera being rendered (the active target without one).
void CurrentCameraPixelSize(int& width, int& height)
{
    RenderManager* manager = GetRenderManagerPtr();
    if (Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr)
    {
        const RectInt rect = RectfToRectInt(camera->GetPixelRect(true));
        width = rect.width;
        height = rect.height;
        return;
    }
    // With neither a camera nor an active texture the size is 0 x 0, which NewFilterTexture turns
    // into a null result.
    RenderTexture* active = RenderTexture::GetActive();
    width = active != nullptr ? active->GetWidth() : 0;
    height = active != nullptr ? active->GetHeight() : 0;
}

RenderTexture* NewFilterTexture(bool depth, bool hdr, int antiAliasing)
{
    // Callers have to cope with null, and each texture taken here has to go back through
    // ReleaseFilterTexture.
    int width = 0, height = 0;
    CurrentCameraPixelSize(width, height);
    if (width < 1 || height < 1)
        return nullptr;
    RenderTexture* texture = GetTemporaryRenderTexture(GetRenderBufferManager(), width, height, depth ? 2 : 0,
                                                       hdr ? kRTFormatDefaultHDR : kRTFormatDefault, 0, kRTReadWriteDefault, antiAliasing);
    if (texture != nullptr)
    {
        texture->SetFlipY(true);
        texture->SetName("ImageEffects Temp");
    }
    return texture;
}

void ReleaseFilterTexture(RenderTexture* texture)
{
    if (texture != nullptr)
        ReleaseTemporaryRenderTexture(GetRenderBufferManager(), texture);
}

// The destination's colour with, for the final destination of the source's
// size, the source's depth so later drawing keeps depth testing.
void BindFilterDestination(RenderTexture* destination, RenderTexture* source, bool isFinal)
{
    if (destination != nullptr && !destination->IsCreated())
        destination->Create();
    // Colour and depth are attached together, so the sizes have to agree. A null destination or a
    // different size falls through to the plain activation below.
    if (isFinal && destination != nullptr && source != nullptr && source->GetDepthSurface() != nullptr &&
        destination->GetWidth() == source->GetWidth() && destination->GetHeight() == source->GetHeight())
    {
        RenderSurfaceHandle color = destination->GetColorSurface();
        SetRenderTargetSurfaces(1, &color, source->GetDepthSurface(), destination, 0, -1, 0);
        return;
    }
    RenderTextureSetActiveHelper(destination, 0, -1, 0);
}

void MakeDestinationActive(RenderTexture* destination, bool setRenderTarget, int face)
{
    // With setRenderTarget false, `destination` is ignored and the draw goes to whatever is
    // active, unless that is multisampled; then the target is set regardless, with the extra
    // flags.
    RenderTexture* active = RenderTexture::GetActive();
    const bool activeMultisampled = active != nullptr && active->GetAntiAliasing() > 1;
    if (activeMultisampled || setRenderTarget)
        RenderTextureSetActiveHelper(destination, 0, face, activeMultisampled ? 4 | 8 : 0);
}

// Sets "_MainTex" to the source for the draw when the material has it.
bool BindSource(Material& material, Texture* source)
{
    // False leaves the material's own "_MainTex" in place and tells the caller there is nothing to
    // unbind afterwards.
    if (source == nullptr || !material.HasProperty(MainTexID()))
        return false;
    material.SetTexture(MainTexID(), source->GetInstanceID(), source);
    return true;
}

void DrawBlitQuad(Material& material, int pass, float uMax, float vStart, float vEnd, const Vector2f* offsets, int offsetCount,
                  float texelX, float texelY, bool flipped)
{
    // The pass comes first because its channel bindings decide which vertex channels the quad
    // feeds. A pass that yields null is skipped.
    const Tintwork::ChannelBindings* bindings = material.SetPass(pass, GetGlobalShaderState());
    if (bindings == nullptr)
        return;
    ChannelAssigns channels;
    ChannelAssignsFromBindings(*bindings, channels);
    GfxDevice& device = GetGfxDevice();
    device.ImmediateBegin(kPrimitiveQuads, &channels);
    device.ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
    // Each row is x, y, u, v. vStart belongs to the bottom edge and vEnd to the top, so callers
    // handle a flipped source by swapping them.
    const float corners[4][4] = {{0, 0, 0, vStart}, {0, 1, 0, vEnd}, {1, 1, uMax, vEnd}, {1, 0, uMax, vStart}};
    for (const auto& c : corners)
    {
        // Coordinates precede ImmediateVertex because they apply to the vertex that follows. An x
        // offset of 2 on a source 256 wide moves u by 2 / 256 = 0.0078125. For a flipped source v
        // runs the other way, hence the sign change on y.
        if (offsetCount > 0)
            for (int j = 0; j < offsetCount; ++j)
                device.ImmediateTexCoord(j, offsets[j].x * texelX + c[2], (flipped ? -offsets[j].y : offsets[j].y) * texelY + c[3], 0.0f);
        else
            device.ImmediateTexCoordAll(c[2], c[3], 0.0f);
        device.ImmediateVertex(c[0], c[1], 0.1f);
    }
    device.ImmediateEnd();
}

bool CheckPass(Material& material, int pass)
{
    // With three passes, -1, 0, 1 and 2 are accepted while 3 and -2 are reported. BlitMaterial
    // then returns before touching the target or the material.
    const int passCount = material.GetPassCount();
    if (pass == -1 || (pass >= 0 && pass < passCount))
        return true;
    const std::string message = "Invalid pass number (" + std::to_string(pass) + ") for Graphics.Blit. Material=" + material.GetName() +
                                ", npasses=" + std::to_string(passCount);
    ErrorString(message.c_str());
    return false;
}
} // namespace

bool IsInsideImageFilter()
{
    return s_Chain.insideFilter;
}

bool CanUseImageFilters()
{
    return gGraphicsCaps.hasRenderToTexture && gGraphicsCaps.npotRenderTextureSupport > 0 && GetRenderBufferManager() != nullptr;
}

ImageEffectLists::~ImageEffectLists()
{
    ReleaseTextures();
}

void ImageEffectLists::Add(const ImageEffectEntry& entry)
{
    std::vector<ImageEffectEntry>& list = entry.afterOpaque ? m_AfterOpaque : m_AfterEverything;
    const int position = ComponentPosition(entry.component);
    // Walks back from the end past entries with a higher position: adding 2 to {1, 3} gives {1, 2,
    // 3}. Equal positions keep the order they were added in, so one component's filters stay in
    // sequence. Positions are read now; a later reordering of components does not re-sort the
    // list.
    auto at = list.end();
    while (at != list.begin() && ComponentPosition(std::prev(at)->component) > position)
        --at;
    list.insert(at, entry);
}

void ImageEffectLists::Remove(Behaviour* component, ImageFilterFunction function)
{
    // Both fields have to match, so other functions of the same component stay registered.
    for (std::vector<ImageEffectEntry>* list : {&m_AfterOpaque, &m_AfterEverything})
        std::erase_if(*list, [&](const ImageEffectEntry& e) { return e.component == component && e.function == function; });
}

void ImageEffectLists::RemoveComponent(Behaviour* component)
{
    for (std::vector<ImageEffectEntry>* list : {&m_AfterOpaque, &m_AfterEverything})
        std::erase_if(*list, [&](const ImageEffectEntry& e) { return e.component == component; });
}

void ImageEffectLists::Prepare(bool needsTexture, bool hdr, int antiAliasing)
{
    if (IsEmpty() && !needsTexture)
        return;
    if (!CanUseImageFilters())
    {
        if (!s_ReportedUnsupported)
            ErrorString("can't use image filters (npot-RT are not supported or RT are disabled completely)");
        s_ReportedUnsupported = true;
        return;
    }
    // The previous pair goes back before new textures are taken, so repeated calls do not pile
    // them up.
    ReleaseTextures();
    // Only the first texture asks for depth; the second borrows it through BindFilterDestination
    // when the sizes agree.
    m_FirstTexture = NewFilterTexture(true, hdr, antiAliasing);
    // The second texture receives the after-opaque result. Once one of those filters outputs LDR,
    // the result has no HDR range left to store.
    const bool ldrAfterOpaque =
        std::any_of(m_AfterOpaque.begin(), m_AfterOpaque.end(), [](const ImageEffectEntry& e) { return e.transformsToLDR; });
    m_SecondTexture = NewFilterTexture(false, hdr && !ldrAfterOpaque, antiAliasing);
}

void ImageEffectLists::ReleaseTextures()
{
    // Without a buffer manager there is no pool to return to, and the pointers are simply dropped.
    if (GetRenderBufferManager() != nullptr)
    {
        ReleaseFilterTexture(m_FirstTexture);
        ReleaseFilterTexture(m_SecondTexture);
    }
    // Compared before the fields are cleared, so m_LastTarget never keeps pointing at a texture
    // that went back to the pool here.
    if (m_LastTarget == m_SecondTexture || m_LastTarget == m_FirstTexture)
        m_LastTarget = nullptr;
    m_FirstTexture = m_SecondTexture = nullptr;
}

RenderTexture* ImageEffectLists::GetTargetAfterOpaque(bool needsTexture, bool afterOpaque) const
{
    // The after-opaque result sits in the second texture if something still has to read it;
    // without such filters the picture never leaves the first.
    if (afterOpaque && !m_AfterOpaque.empty() && (needsTexture || !m_AfterEverything.empty()))
        return m_SecondTexture;
    return m_FirstTexture;
}

void ImageEffectLists::DoRender(RenderTexture* finalTarget, bool needsTexture, bool afterOpaque, bool straightToBackBuffer, bool hdr)
{
    if (!CanUseImageFilters())
        return;
    // Stands as the last target if no filter runs and nothing is copied; otherwise it is replaced
    // near the end.
    m_LastTarget = RenderTexture::GetActive();
    RenderTexture* source = nullptr;
    RenderTexture* finalDestination = finalTarget;
    if (afterOpaque)
    {
        source = m_FirstTexture;
        // The result is still needed as a texture, so this chain stops in the second texture
        // instead of finalTarget.
        if ((!m_AfterEverything.empty() && !straightToBackBuffer) || needsTexture)
            finalDestination = m_SecondTexture;
    }
    else
    {
        // Has to mirror the choice in the after-opaque branch: the condition reduces to
        // needsTexture, or later filters without straightToBackBuffer, provided an after-opaque
        // filter ran. If the two disagreed, this chain would read a texture nobody wrote.
        const bool fromSecond = !m_AfterOpaque.empty() && (!m_AfterEverything.empty() || needsTexture) && (!straightToBackBuffer || needsTexture);
        source = fromSecond ? m_SecondTexture : m_FirstTexture;
    }

    // A filter may itself cause another DoRender; the outer chain's state, including insideFilter,
    // comes back at the end.
    const ChainState saved = s_Chain;
    s_Chain = ChainState{source, finalDestination, false};
    // A copy, so that a filter adding or removing entries cannot invalidate the loop.
    const std::vector<ImageEffectEntry> filters = afterOpaque ? m_AfterOpaque : m_AfterEverything;
    // Read up front because the switch to LDR may set m_FirstTexture to null during the loop.
    const int antiAliasing = m_FirstTexture != nullptr ? m_FirstTexture->GetAntiAliasing() : 1;
    std::vector<RenderTexture*> created;
    bool chainHDR = hdr;
    // The free texture of the ping-pong. Three filters starting from the first texture, with a new
    // spare A, run first to A, A to first, then first to finalDestination.
    RenderTexture* spare = nullptr;
    // Replaces a pooled texture in whichever field holds it.
    auto replaceField = [&](RenderTexture* old, RenderTexture* replacement)
    {
        // Keeps ownership in step with the pool: a released texture must vanish from the fields
        // and from `created`, or it would be released twice.
        if (m_FirstTexture == old)
            m_FirstTexture = replacement;
        if (m_SecondTexture == old)
            m_SecondTexture = replacement;
        std::erase(created, old);
    };

    for (size_t i = 0; i < filters.size(); ++i)
    {
        const ImageEffectEntry& filter = filters[i];
        const bool last = i + 1 == filters.size();
        RenderTexture* hdrSourceToDrop = nullptr;
        RenderTexture* destination = finalDestination;
        if (!last)
        {
            // From this filter on the chain needs no HDR textures. The last filter is exempt, as
            // it writes straight to finalDestination.
            if (filter.transformsToLDR && chainHDR)
            {
                RenderTexture* ldr = NewFilterTexture(false, false, antiAliasing);
                if (spare != nullptr)
                {
                    ReleaseFilterTexture(spare);
                    replaceField(spare, ldr);
                }
                spare = ldr;
                // If the old spare was held by a field, the LDR texture has taken its place there;
                // otherwise `created` has to remember it for release.
                if (ldr != nullptr && ldr != m_FirstTexture && ldr != m_SecondTexture)
                    created.push_back(ldr);
                chainHDR = false;
                hdrSourceToDrop = source;
            }
            if (spare == nullptr)
            {
                spare = NewFilterTexture(false, chainHDR, antiAliasing);
                if (spare != nullptr)
                    created.push_back(spare);
            }
            destination = spare;
        }
        // The destination is bound before the call, so a filter that draws without setting a
        // target still lands in it.
        BindFilterDestination(destination, source, destination == finalDestination);
        s_Chain.insideFilter = true;
        if (filter.component != nullptr && filter.function != nullptr)
            filter.function(*filter.component, source, destination);
        s_Chain.insideFilter = false;

        // The texture just read becomes the next filter's target. A dropped HDR source goes back
        // to the pool instead, and the null spare makes the next intermediate step take a new LDR
        // one.
        RenderTexture* nextSpare = source;
        if (hdrSourceToDrop != nullptr)
        {
            ReleaseFilterTexture(hdrSourceToDrop);
            replaceField(hdrSourceToDrop, nullptr);
            nextSpare = nullptr;
        }
        else if (source != nullptr)
            source->SetFlipY(true);
        spare = nextSpare;
        source = destination;
    }

    bool copied = false;
    // With no filter to carry the picture out of the texture, a plain copy has to do it.
    if (!afterOpaque && filters.empty() && needsTexture && !straightToBackBuffer)
    {
        Blit(source, finalDestination);
        copied = true;
    }
    // Drawing that follows into the final destination keeps depth testing.
    if (IsGfxDevice() && s_Chain.source != nullptr && finalDestination != nullptr)
    {
        // After the loop `source` is the last destination, so the depth has to come from the
        // texture the chain started with.
        RenderTexture* depthSource = filters.empty() ? source : s_Chain.source;
        GfxDevice& device = GetGfxDevice();
        if (depthSource != nullptr && depthSource->GetDepthSurface() != nullptr &&
            depthSource->GetDepthSurface() != device.GetActiveRenderDepthSurface() &&
            depthSource->GetWidth() == finalDestination->GetWidth() && depthSource->GetHeight() == finalDestination->GetHeight())
        {
            // The bound colour surface is kept and only the depth surface is exchanged.
            RenderSurfaceHandle color = device.GetActiveRenderColorSurface(0);
            SetRenderTargetSurfaces(1, &color, depthSource->GetDepthSurface(), RenderTexture::GetActive(), 0, -1, 0);
        }
    }
    if (!filters.empty() || copied)
        m_LastTarget = finalDestination;
    // Textures that ended up in a field are skipped, as ReleaseTextures returns those.
    for (RenderTexture* texture : created)
        if (texture != m_FirstTexture && texture != m_SecondTexture)
            ReleaseFilterTexture(texture);
    // After the after-opaque chain the pair stays, since the second chain reads from it.
    if (!afterOpaque)
        ReleaseTextures();
    s_Chain = saved;
}

void ResetImageFilterState()
{
    s_Chain = ChainState();
    s_ReportedUnsupported = false;
}

Material* KeptHiddenMaterial(int32_t& materialID, const char* shaderName)
{
    // An ID is kept rather than a pointer, so a material destroyed elsewhere is looked up as null
    // instead of dangling.
    Object* object = materialID != 0 ? Object::IDToPointer(materialID) : nullptr;
    if (object != nullptr && static_cast<Material*>(object)->GetShader() != nullptr)
        return static_cast<Material*>(object);
    // Destroyed before its ID is overwritten, since this function would lose track of it
    // otherwise.
    if (object != nullptr)
        DestroyObjectWithChecks(object, true);
    // Cleared first, so a missing shader leaves no stale ID and a later call tries again.
    materialID = 0;
    Shader* shader = Shader::Find(shaderName);
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, Object::kHideAndDontSave);
    materialID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

Material* GetBlitCopyMaterial()
{
    static int32_t s_MaterialID = 0;
    return KeptHiddenMaterial(s_MaterialID, "Hidden/BlitCopy");
}

void Blit(Texture* source, RenderTexture* destination)
{
    if (source != nullptr || destination == nullptr)
    {
        Material* material = GetBlitCopyMaterial();
        if (material == nullptr)
        {
            ErrorString("Unable to use Blit. Shader is not yet initialized!");
            return;
        }
        BlitMaterial(source, destination, *material, -1, true);
        return;
    }
    // No source: the current camera's part of the active target.
    if (!IsGfxDevice())
        return;
    RectInt rect{0, 0, destination->GetWidth(), destination->GetHeight()};
    RenderManager* manager = GetRenderManagerPtr();
    if (Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr)
        rect = RectfToRectInt(camera->GetPixelRect(false));
    if (!destination->IsCreated() && !destination->Create())
        return;
    // The pixels are uploaded into a texture, so a multisampled destination is written through its
    // resolve surface.
    RenderSurfaceHandle target = destination->GetAntiAliasing() > 1 ? destination->GetResolveSurface() : destination->GetColorSurface();
    int x = rect.x, y = rect.y, width = rect.width, height = rect.height;
    ClipReadRectToTarget(x, y, width, height);
    // The copy never scales: a camera area larger than the destination is cut off, and a smaller
    // one fills just part of it, from texel 0, 0.
    width = std::min(width, destination->GetWidth());
    height = std::min(height, destination->GetHeight());
    if (target == nullptr || width <= 0 || height <= 0)
        return;
    GfxDevice& device = GetGfxDevice();
    // Four bytes per pixel, passing through main memory: 1920 x 1080 needs 8,294,400 bytes and a
    // wait for the GPU.
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    if (device.CaptureScreenshot(x, y, width, height, pixels.data()))
        device.UploadTextureSubData2D(target->textureID != 0 ? target->textureID : destination->GetTextureID(), pixels.data(),
                                      int(pixels.size()), 0, 0, 0, width, height, kTexFormatRGBA32, destination->GetSRGBReadWrite() ? 1 : 0);
}

void BlitMaterial(Texture* source, RenderTexture* destination, Material& material, int pass, bool setRenderTarget, int face)
{
    if (!IsGfxDevice() || !CheckPass(material, pass))
        return;
    MakeDestinationActive(destination, setRenderTarget, face);
    const bool boundSource = BindSource(material, source);
    float uMax = 1.0f, vMax = 1.0f;
    bool flipped = false;
    if (source != nullptr)
    {
        flipped = source->GetTexelSizeY() < 0.0f;
        // A padded texture holds its image in one corner. With 640 x 480 data in a 1024 x 512
        // texture, uMax is 0.625 and vMax 0.9375, which keeps the padding out of the picture.
        if (source->GetUsageMode() == TextureUsageModeAlwaysPadded && source->GetGLWidth() > 0 && source->GetGLHeight() > 0)
        {
            uMax = float(source->GetDataWidth()) / float(source->GetGLWidth());
            vMax = float(source->GetDataHeight()) / float(source->GetGLHeight());
        }
    }
    GfxDevice& device = GetGfxDevice();
    {
        DeviceMVPMatricesState savedMatrices(device);
        LoadFullScreenOrthoMatrix(false, device, -1.0f, 100.0f);
        device.SetWorldMatrix(Matrix4x4f());
        const float vStart = flipped ? vMax : 0.0f, vEnd = flipped ? 0.0f : vMax;
        // Pass -1 becomes the range from 0 to the pass count, any other pass a range of one.
        const int first = pass < 0 ? 0 : pass;
        const int end = pass < 0 ? material.GetPassCount() : pass + 1;
        for (int p = first; p < end; ++p)
            DrawBlitQuad(material, p, uMax, vStart, vEnd, nullptr, 0, 0.0f, 0.0f, false);
    }
    // Unbound so that the material does not hold on to a source that may return to the pool. An
    // earlier "_MainTex" is not put back.
    if (boundSource)
        material.SetTexture(MainTexID(), 0, nullptr);
}

void BlitMultiTap(Texture* source, RenderTexture* destination, Material& material, int count, const Vector2f* offsets)
{
    if (!IsGfxDevice())
        return;
    MakeDestinationActive(destination, true, -1);
    const bool boundSource = BindSource(material, source);
    float texelX = 0.0f, texelY = 0.0f;
    bool flipped = false;
    if (source != nullptr)
    {
        texelX = 1.0f / float(std::max(1, source->GetWidth()));
        texelY = 1.0f / float(std::max(1, source->GetHeight()));
        flipped = source->GetTexelSizeY() < 0.0f;
    }
    // At most eight taps are used; null offsets or a count of 0 give plain, unshifted coordinates.
    count = offsets != nullptr ? std::clamp(count, 0, 8) : 0;
    GfxDevice& device = GetGfxDevice();
    {
        DeviceMVPMatricesState savedMatrices(device);
        LoadFullScreenOrthoMatrix(false, device, -1.0f, 100.0f);
        device.SetWorldMatrix(Matrix4x4f());
        for (int p = 0; p < material.GetPassCount(); ++p)
        {
            const Vector2f first = count > 0 ? offsets[0] : Vector2f(0.0f, 0.0f);
            // Set before DrawBlitQuad, whose SetPass applies the material. The shader receives the
            // first offset in texels, not scaled to the source, and the flip in w.
            material.SetColor(BlurOffsetsID(), Vector4f(first.x, first.y, 0.0f, flipped ? 1.0f : 0.0f));
            DrawBlitQuad(material, p, 1.0f, flipped ? 1.0f : 0.0f, flipped ? 0.0f : 1.0f, offsets, count, texelX, texelY, flipped);
        }
    }
    if (boundSource)
        material.SetTexture(MainTexID(), 0, nullptr);
}
