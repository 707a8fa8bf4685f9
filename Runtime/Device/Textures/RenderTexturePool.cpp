/*
 * Hands out render textures for short use and takes them back for reuse, working on a pool record
 * the caller passes in. A request first normalises its format, size and colour space, then looks
 * for an exact match in the free list, and makes a new texture when there is none. A texture's
 * instance ID sits in the in-use set while lent and moves to the free list on release, stamped
 * with the pool's frame counter. Each aging pass advances that counter and destroys entries that
 * have waited too long.
 */
#include <cstdio>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Device/Shaders/ShaderColorSpace.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "Runtime/Device/Textures/RenderTexturePool.h"

namespace
{
// The pool keeps instance IDs rather than pointers, so a texture destroyed elsewhere resolves to
// null here instead of leaving a dangling pointer. Callers must handle null.
RenderTexture* FindRenderTexture(int32_t instanceID)
{
    Object* o = Object::IDToPointer(instanceID);
    return o != nullptr && o->IsDerivedFrom<RenderTexture>() ? static_cast<RenderTexture*>(o) : nullptr;
}

// A power of two has a single set bit, which v - 1 clears: 64 & 63 is 0, while 96 & 95 leaves 64.
// The first test rejects zero and negative edges.
bool IsPowerOfTwoEdge(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}
} // namespace

Hook<bool(int& width, int& height)> g_TemporaryCameraSize("TemporaryCameraSize");

RenderTexture* GetTemporaryRenderTexture(RenderBufferManager* pool, int width, int height, int depthFormat, int colorFormat, int flags,
                                         int readWrite, int antiAliasing)
{
    if (pool == nullptr)
        return nullptr;
    const int defaultFormat = IsGfxDevice() ? GetGfxDevice().GetDefaultRTFormat() : kRTFormatARGB32;
    const int hdrFormat = IsGfxDevice() ? GetGfxDevice().GetDefaultHDRRTFormat() : kRTFormatARGBHalf;
    // The two default formats are placeholders and must become concrete before the search below,
    // which compares them with the formats stored in pooled textures.
    if (colorFormat == kRTFormatDefaultHDR)
        colorFormat = hdrFormat;
    else if (colorFormat == kRTFormatDefault)
        colorFormat = defaultFormat;
    const int dimension = (flags & 1) ? kTexDimCube : kTexDim2D;
    // The HDR format is never marked sRGB, even when the caller asks for it explicitly.
    const bool sRGB = (readWrite == kRTReadWriteSRGB || (readWrite == kRTReadWriteDefault && GetShaderActiveColorSpace() == 1)) &&
                      colorFormat != hdrFormat;
    if (width < 1 || height < 1)
    {
        int cameraWidth = 0, cameraHeight = 0;
        if ((flags & 1) || !g_TemporaryCameraSize.CallOr(false, cameraWidth, cameraHeight))
            return nullptr;
        // A negative edge divides the camera's: -2 on a 1920 wide camera gives 960, and 0 gives
        // the full 1920. One edge below 1 makes both camera-relative, so a positive height passed
        // with it is replaced too.
        width = width < 0 ? cameraWidth / -width : cameraWidth;
        height = height < 0 ? cameraHeight / -height : cameraHeight;
    }
    if ((flags & 1) && (width != height || !IsPowerOfTwoEdge(width)))
        return nullptr;
    if (antiAliasing != 1 && antiAliasing != 2 && antiAliasing != 4 && antiAliasing != 8)
        return nullptr;

    for (auto it = pool->m_FreeList.begin(); it != pool->m_FreeList.end(); ++it)
    {
        // An entry whose texture is gone is passed over here and stays listed until it ages out.
        RenderTexture* t = FindRenderTexture(it->instanceID);
        if (t == nullptr || t->GetDepthFormat() != depthFormat || t->GetColorFormat() != colorFormat || t->GetDimension() != dimension ||
            t->GetSRGBReadWrite() != sRGB || t->GetAntiAliasing() != antiAliasing || t->GetDepthCreationOption() != ((flags & 4) != 0) ||
            t->GetWidth() != width || t->GetHeight() != height)
            continue;
        // The ID is read before the erase, which invalidates the iterator.
        pool->m_InUse.insert(it->instanceID);
        pool->m_FreeList.erase(it);
        // The previous borrower may have changed the sampler settings, so they return to a fixed
        // state before the texture is lent again.
        GLTextureSettings& settings = t->GetSettingsForEdit();
        settings.Reset();
        settings.m_Aniso = 0;
        settings.m_WrapMode = 1;
        t->ApplySettings();
        t->SetCreatedByScript((flags & 2) != 0);
        if (flags & 2)
            t->DiscardContents();
        return t;
    }

    ++pool->m_CreatedCount;
    RenderTexture* t = static_cast<RenderTexture*>(Object::Produce(ClassID::RenderTexture));
    t->Reset();
    t->SetHideFlags(Object::kHideAndDontSave);
    char name[64];
    snprintf(name, sizeof(name), "TempBuffer %d %ix%i", pool->m_CreatedCount, width, height);
    t->SetName(name);
    t->SetWidth(width);
    t->SetHeight(height);
    t->SetColorFormat(colorFormat);
    t->SetDepthFormat(depthFormat);
    t->SetDimension(dimension);
    t->SetSRGBReadWrite(sRGB);
    t->SetAntiAliasing(antiAliasing);
    t->SetDepthCreationOption((flags & 4) != 0);
    // The description is complete before the object awakes, and the ID is recorded as in use after
    // that.
    t->AwakeAfterLoad(kAwakeCreatedFromCode);
    pool->m_InUse.insert(t->GetInstanceID());
    return t;
}

void ReleaseTemporaryRenderTexture(RenderBufferManager* pool, RenderTexture* texture)
{
    if (pool == nullptr || texture == nullptr)
        return;
    const int32_t id = texture->GetInstanceID();
    // Erasing from the in-use set doubles as the ownership check: a second release of the same
    // texture, or one the pool never lent, finds nothing and is reported without entering the free
    // list.
    if (pool->m_InUse.erase(id) == 0)
    {
        ErrorStringObject("Attempting to release RenderTexture that were not gotten as a temp buffer", id);
        return;
    }
    pool->m_FreeList.push_back({pool->m_FrameCounter, id});
}

void ReleaseAgedTemporaries(RenderBufferManager* pool, int maxAge)
{
    if (pool == nullptr)
        return;
    ++pool->m_FrameCounter;
    for (auto it = pool->m_FreeList.begin(); it != pool->m_FreeList.end();)
    {
        // With maxAge 2, a texture released at frame 10 survives the passes that reach 11 and 12
        // and is destroyed at 13. A negative age, where the counter is behind the stamp, also
        // counts as expired.
        const int32_t age = pool->m_FrameCounter - it->releaseFrame;
        if (age > maxAge || age < 0)
        {
            if (RenderTexture* t = FindRenderTexture(it->instanceID))
                ObjectDestroyAndUnregister(t);
            it = pool->m_FreeList.erase(it);
        }
        else
            ++it;
    }
}

// Lent textures are destroyed as well, so pointers borrowers still hold are invalid afterwards.
void DestroyAllTemporaries(RenderBufferManager* pool)
{
    if (pool == nullptr)
        return;
    for (int32_t id : pool->m_InUse)
        if (RenderTexture* t = FindRenderTexture(id))
            ObjectDestroyAndUnregister(t);
    pool->m_InUse.clear();
    for (const RenderBufferManager::FreeEntry& entry : pool->m_FreeList)
        if (RenderTexture* t = FindRenderTexture(entry.instanceID))
            ObjectDestroyAndUnregister(t);
    pool->m_FreeList.clear();
}
