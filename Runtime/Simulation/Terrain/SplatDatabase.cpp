/*
 * Bakes a terrain's painted layers into two maps, one of base colour and one of specular or
 * metallic colour. Each alpha texture holds the weights of up to four layers, one per channel;
 * GetAlphamaps unpacks them into one array, and RecalculateBasemap blends the layers by it. On the
 * loading thread the blended pixels wait in m_PendingBasemap until AwakeAfterLoad uploads them.
 * m_BasemapDirty marks the maps as out of date, and m_ColorSpace records the colour space they
 * were last blended for.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Core/Threads/Thread.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Objects/Images/ImagePixels.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Settings/PlatformQueries.h"
#include "Runtime/Simulation/Terrain/TerrainData.h"
#include "Runtime/Device/Textures/Texture2D.h"

namespace
{
const int kSplatTextureWrapClamp = 1;

int32_t SplatOwnerID(const TerrainData* owner)
{
    return owner != nullptr ? owner->GetInstanceID() : 0;
}

// A hidden, mip-mapped RGBA texture of the size, made or re-made as needed.
bool PrepareSplatTexture(OwnedObject<Texture2D>& owned, int size, const char* name)
{
    Texture2D* texture = owned.Get();
    // A texture that already fits is kept. Otherwise its storage is made anew inside the same
    // object, so its instance ID stays valid.
    if (texture != nullptr && texture->GetWidth() == size && texture->GetHeight() == size &&
        texture->GetTextureFormat() == kTexFormatRGBA32)
        return true;
    if (texture == nullptr)
    {
        texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
        texture->SetHideFlags(Object::kHideAndDontSave);
        texture->SetName(name);
        // Owned before the storage is made, so that a failure below doesn't leave the object
        // without an owner.
        owned.Reset(texture);
    }
    if (!texture->CreateStorage(size, size, kTexFormatRGBA32, kTexCreateMipMap, 1))
        return false;
    texture->SetWrapMode(kSplatTextureWrapClamp);
    return true;
}

// A texture reference as the thread reading it may resolve it: the loading
// thread sees the table under its lock and the objects it produced.
Texture2D* ResolveSplatTexture(const PPtr<Texture2D>& reference, bool loadingThread)
{
    if (!loadingThread)
        return reference;
    const int32_t id = reference.GetInstanceID();
    return id != 0 ? dynamic_cast<Texture2D*>(Object::IDToPointerLocked(id, 1)) : nullptr;
}

// One layer's texture read once at the mip its tiling needs, sampled in
// 16.16 fixed point with wrap-around.
struct SplatSampler
{
    // The defaults describe a single texel with zero steps, which is what a layer without a
    // texture uses.
    std::vector<ImageColor32> pixels;
    int width = 1, height = 1;
    // The size in 16.16 less one. ANDing a coordinate with it can't give more than the mask, so
    // the read stays inside pixels. For a width of 4 the mask is 0x3FFFF, and 5.5 wraps to 1.5.
    uint32_t maskX = 0xFFFF, maskY = 0xFFFF;
    uint32_t stepX = 0, stepY = 0, startX = 0, startY = 0;

    // Takes the nearest texel by dropping the fraction. Both coordinates must have been masked
    // already.
    ImageColor32 At(uint32_t x, uint32_t y) const { return pixels[size_t(y >> 16) * size_t(width) + size_t(x >> 16)]; }
};

} // namespace

// Both computed maps' pixels, made before any texture is touched.
struct SplatDatabase::BasemapPixels
{
    int baseSize = 0, specularSize = 0;
    int colorSpaceUsage = 0;
    std::vector<ImageColor32> base, specular;
};

SplatDatabase::SplatDatabase(TerrainData* owner) : m_Owner(owner) {}

// Defined here, where BasemapPixels is a complete type, as destroying the pending pixels needs.
SplatDatabase::~SplatDatabase()
{
    CleanupBeforeDelete();
}

// Destroys just the two baked maps; the alpha textures are references and are left alone. A second
// call finds nothing to do.
void SplatDatabase::CleanupBeforeDelete()
{
    m_Basemap.Destroy();
    m_SpecularMetallicMap.Destroy();
}

Texture2D* SplatDatabase::GetSpecularMetallicMap()
{
    return m_SpecularMetallicMap.Get();
}

Texture2D* SplatDatabase::GetAlphaTexture(int index) const
{
    return index >= 0 && size_t(index) < m_AlphaTextures.size() ? m_AlphaTextures[size_t(index)].Get() : nullptr;
}

// The flag changes what goes into the baked map, so a real change marks it dirty; setting the same
// value again costs no rebuild.
void SplatDatabase::SetMaterialRequiresMetallic(bool value)
{
    if (value != m_MaterialRequiresMetallic)
        m_BasemapDirty = true;
    m_MaterialRequiresMetallic = value;
}

void SplatDatabase::SetMaterialRequiresSmoothness(bool value)
{
    if (value != m_MaterialRequiresSmoothness)
        m_BasemapDirty = true;
    m_MaterialRequiresSmoothness = value;
}

// Fills weights with n bytes per alphamap texel, n being the layer count: layer j of texel p is at
// p * n + j. The first loop checks the sizes and may change m_AlphamapResolution, and the second
// copies. Textures that are missing, of the wrong size or unreadable are reported and leave their
// layers at weight 0, so the result is true even then.
bool SplatDatabase::GetAlphamaps(std::vector<uint8_t>& weights, bool loadingThread)
{
    const int32_t owner = SplatOwnerID(m_Owner);
    for (size_t i = 0; i < m_AlphaTextures.size(); ++i)
    {
        Texture2D* texture = ResolveSplatTexture(m_AlphaTextures[i], loadingThread);
        if (texture == nullptr)
        {
            ErrorStringObject(FormatString("splatdatabase alphamap %d is null", int(i)).c_str(), owner);
            continue;
        }
        if (texture->GetWidth() == m_AlphamapResolution)
            continue;
        // The first texture decides: its width replaces the stored resolution, and the later ones
        // are measured against that.
        if (i == 0)
        {
            WarningStringObject(FormatString("splatdatabase alphamap %d texture size doesn't match alphamap resolution setting: please resave "
                                             "the terrain asset.",
                                             0)
                                    .c_str(),
                                owner);
            m_AlphamapResolution = texture->GetWidth();
        }
        else
            ErrorStringObject(FormatString("splatdatabase alphamap %d texture size doesn't match to other alphamap textures.", int(i)).c_str(),
                              owner);
    }
    const size_t n = m_Splats.size(), area = size_t(m_AlphamapResolution) * size_t(m_AlphamapResolution);
    weights.assign(n * area, 0);
    std::vector<ImageColor32> pixels;
    // Textures past the last layer are ignored.
    for (size_t i = 0; i < m_AlphaTextures.size() && 4 * i < n; ++i)
    {
        Texture2D* texture = ResolveSplatTexture(m_AlphaTextures[i], loadingThread);
        if (texture == nullptr || texture->GetWidth() != m_AlphamapResolution || texture->GetHeight() != m_AlphamapResolution)
        {
            ErrorStringObject(FormatString("splatdatabase alphamap %d is invalid", int(i)).c_str(), owner);
            continue;
        }
        pixels.resize(area);
        if (!texture->GetPixels32(0, pixels.data(), int(area)))
        {
            ErrorStringObject(FormatString("splatdatabase alphamap %d is invalid", int(i)).c_str(), owner);
            continue;
        }
        // The last texture may be partly used: with 6 layers, texture 1 supplies 6 - 4 = 2
        // channels, for layers 4 and 5.
        const size_t channels = std::min<size_t>(4, n - 4 * i);
        for (size_t p = 0; p < area; ++p)
        {
            const uint8_t c[4] = {pixels[p].r, pixels[p].g, pixels[p].b, pixels[p].a};
            for (size_t k = 0; k < channels; ++k)
                weights[p * n + 4 * i + k] = c[k];
        }
    }
    return true;
}

// Samples each layer as it tiles over the terrain, weights it by the alphamap and sums the layers
// per pixel. The work has three stages: prepare a sampler per layer, blend the base map, then
// blend the specular map at its lower resolution. Everything is computed into plain arrays, so the
// same code serves both threads and only the last step differs.
void SplatDatabase::RecalculateBasemap(bool loadingThread)
{
    const int32_t owner = SplatOwnerID(m_Owner);
    // The specular map is at most a quarter of the base map's side and no finer than the alphamap:
    // B = 1024 and A = 512 give M = 256. Zero sizes are raised to 1, as they are divided by below.
    const int B = std::max(1, m_BaseMapResolution), A = std::max(1, m_AlphamapResolution), M = std::max(1, std::min(A, B / 4));
    // The loading thread makes no objects and uploads nothing: it leaves the
    // pixels for the main thread's load step.
    if (!loadingThread &&
        (!PrepareSplatTexture(m_Basemap, B, "BaseMap") || !PrepareSplatTexture(m_SpecularMetallicMap, M, "SpecularMetallicMap")))
    {
        ErrorStringObject("Unable to create base map", owner);
        return;
    }
    const size_t n = m_Splats.size();
    const Vector3f size = m_Owner != nullptr ? m_Owner->m_Heightmap.GetSize() : Vector3f(1.0f, 1.0f, 1.0f);
    std::vector<SplatSampler> samplers(n);
    bool colourSpace = false;
    for (size_t i = 0; i < n; ++i)
    {
        const SplatPrototype& splat = m_Splats[i];
        SplatSampler& s = samplers[i];
        Texture2D* texture = ResolveSplatTexture(splat.texture, loadingThread);
        if (texture == nullptr)
        {
            ErrorStringObject(FormatString("TerrainData is missing splat texture %d.", int(i)).c_str(), owner);
            // One white texel stands in for the missing texture, so the layer still takes part
            // with its weight.
            s.pixels.assign(1, ImageColor32{255, 255, 255, 255});
            s.maskX = s.maskY = 0xFFFF;
            continue;
        }
        colourSpace = colourSpace || texture->GetColorSpace() != 0;
        // How often the texture repeats across the terrain. The tile size is two-dimensional, so
        // its y goes with the terrain's z.
        const float tx = size.x / splat.tileSize.x, tz = size.z / splat.tileSize.y;
        // K is the number of base map pixels one tile covers, and ratio the number of texels per
        // such pixel; half its log2 is the mip where they roughly match. A 1000-unit terrain with
        // 10-unit tiles and B = 1024 has 100 repeats and K = 10 * 10 = 100. A 512 x 512 texture
        // then has ratio 2621 and mip 5, which is 16 x 16.
        const int K = std::max(1, int(float(B) / tx)) * std::max(1, int(float(B) / tz));
        const int w = texture->GetWidth(), h = texture->GetHeight();
        const int ratio = std::max(1, (w * h) / K);
        const int mip = std::clamp(int(0.5 * std::log2(double(ratio))), 0, std::max(0, texture->CountMipmaps() - 1));
        const int minimum = GetMinTextureSizeForFormat(uint32_t(texture->GetTextureFormat()));
        // Small mips are no smaller than the format's minimum, and the buffer has to match that
        // size for GetPixels32.
        s.width = std::max(w >> mip, minimum);
        s.height = std::max(h >> mip, minimum);
        s.pixels.assign(size_t(s.width) * size_t(s.height), ImageColor32{});
        if (!texture->GetPixels32(mip, s.pixels.data(), int(s.pixels.size())))
        {
            std::fill(s.pixels.begin(), s.pixels.end(), ImageColor32{});
            ErrorStringObject("Failed to get pixels of splat texture", owner);
        }
        else if (m_MaterialRequiresSmoothness && !HasAlphaTextureFormat(uint32_t(texture->GetTextureFormat())))
            for (ImageColor32& c : s.pixels)
                c.a = uint8_t(splat.smoothness * 255.0f);
        s.maskX = uint32_t(s.width) * 65536u - 1u;
        s.maskY = uint32_t(s.height) * 65536u - 1u;
        // Texels to advance per base map pixel, in 16.16: 100 repeats of a 16-wide mip over 1024
        // pixels step 1.5625 texels, or 102400.
        s.stepX = uint32_t(int64_t(tx * float(s.width) / float(B) * 65536.0f));
        s.stepY = uint32_t(int64_t(tz * float(s.height) / float(B) * 65536.0f));
        // The offset in tiles, turned into texels. Going through int64_t lets a negative offset
        // wrap, where converting a negative float straight to unsigned is undefined. Four texels
        // to the left on a 16-wide mip becomes 12 once masked.
        s.startX = uint32_t(int64_t(tx * (splat.tileOffset.x / size.x) * float(s.width) * 65536.0f));
        // The half step that centres the sample on the pixel is added here for y, but at the start
        // of each row for x.
        s.startY = (uint32_t(int64_t(tz * (splat.tileOffset.y / size.z) * float(s.height) * 65536.0f)) + s.stepY / 2) & s.maskY;
    }
    // Squaring approximates the step from stored colour to linear light, and the square root below
    // undoes it. White at weight 128 over black gives sqrt(0.502) * 255 = 180 this way, against
    // 127 when the bytes are blended directly. It is used when at least one layer texture has a
    // nonzero colour space and the project is linear.
    const bool quadratic = colourSpace && IsLinearColorSpace();
    std::vector<uint8_t> weights;
    GetAlphamaps(weights, loadingThread);
    BasemapPixels result;
    result.baseSize = B;
    result.specularSize = M;
    result.colorSpaceUsage = colourSpace ? 1 : 0;
    std::vector<ImageColor32>& base = result.base;
    // White is what remains when there are no layers.
    base.assign(size_t(B) * size_t(B), ImageColor32{255, 255, 255, 255});
    // Alphamap texels per base pixel in 16.16, computed in 64 bits because A * 65536 no longer
    // fits an int from A = 32768 on. With A = 512 and B = 1024 the step is 0.5, and pixel 3 reads
    // at 0.25 + 1.5 = 1.75, so texel 1.
    const uint32_t alphaStep = uint32_t((int64_t(A) * 65536) / B);
    if (n > 0)
    {
        std::vector<uint32_t> rowY(n), x(n);
        for (size_t i = 0; i < n; ++i)
            rowY[i] = samplers[i].startY;
        uint32_t ay = alphaStep / 2;
        for (int py = 0; py < B; ++py, ay += alphaStep)
        {
            for (size_t i = 0; i < n; ++i)
                x[i] = (samplers[i].startX + samplers[i].stepX / 2) & samplers[i].maskX;
            uint32_t ax = alphaStep / 2;
            for (int px = 0; px < B; ++px, ax += alphaStep)
            {
                // The clamp to A - 1 keeps the index inside the last row and column.
                const size_t alphaPixel = size_t(std::min<uint32_t>(ay >> 16, uint32_t(A - 1))) * size_t(A) +
                                          size_t(std::min<uint32_t>(ax >> 16, uint32_t(A - 1)));
                float sum[4] = {0, 0, 0, 0};
                uint32_t linear[4] = {0, 0, 0, 0};
                for (size_t i = 0; i < n; ++i)
                {
                    const SplatSampler& s = samplers[i];
                    const ImageColor32 c = s.At(x[i] & s.maskX, rowY[i] & s.maskY);
                    // The array is empty when the alphamap resolution is 0; each layer then weighs
                    // nothing.
                    const uint32_t w = weights.empty() ? 0 : weights[alphaPixel * n + i];
                    const uint8_t channels[4] = {c.r, c.g, c.b, c.a};
                    for (int k = 0; k < 4; ++k)
                    {
                        if (quadratic)
                        {
                            const float v = float(channels[k]) / 255.0f;
                            sum[k] += v * v * (float(w) / 255.0f);
                        }
                        else
                            linear[k] += (uint32_t(channels[k]) * w) >> 8;
                    }
                    // Each layer advances by its own step for every pixel, even where its weight
                    // is 0, or its tiling would slip.
                    x[i] = (x[i] + s.stepX) & s.maskX;
                }
                ImageColor32& out = base[size_t(py) * size_t(B) + size_t(px)];
                // Writes the channels through one pointer, which relies on r, g, b and a being
                // adjacent bytes in that order.
                uint8_t* o = &out.r;
                for (int k = 0; k < 4; ++k)
                    o[k] = quadratic ? uint8_t(sum[k] > 0.0f ? std::min(255.0f, 255.0f * std::sqrt(sum[k])) : 0.0f)
                                     : uint8_t(std::min<uint32_t>(255, linear[k]));
            }
            for (size_t i = 0; i < n; ++i)
                rowY[i] = (rowY[i] + samplers[i].stepY) & samplers[i].maskY;
        }
    }

    // The specular or metallic colour of each layer, blended the same way.
    std::vector<ImageColor32> colours(n);
    for (size_t i = 0; i < n; ++i)
    {
        const Vector4f& v = m_Splats[i].specularMetallic;
        // The metallic value is in w and is spread over all three colour channels; otherwise the
        // layer's specular colour is used. Alpha is fixed at 255 in both cases.
        const Vector4f c = m_MaterialRequiresMetallic ? Vector4f(v.w, v.w, v.w, 1.0f) : v;
        colours[i] = ImageColor32{ColorRGBA32::UnitToByte(c.x), ColorRGBA32::UnitToByte(c.y), ColorRGBA32::UnitToByte(c.z), 255};
    }
    std::vector<ImageColor32>& specular = result.specular;
    specular.assign(size_t(M) * size_t(M), ImageColor32{});
    const uint32_t specularStep = uint32_t((int64_t(A) * 65536) / M);
    // Each pixel's centre is worked out directly instead of by a running sum. Without layers the
    // loop is skipped and the map keeps its initial fill.
    for (int py = 0; py < M && n > 0; ++py)
        for (int px = 0; px < M; ++px)
        {
            const size_t alphaPixel = size_t(std::min<uint32_t>((uint32_t(py) * specularStep + specularStep / 2) >> 16, uint32_t(A - 1))) * size_t(A) +
                                      size_t(std::min<uint32_t>((uint32_t(px) * specularStep + specularStep / 2) >> 16, uint32_t(A - 1)));
            uint32_t sum[4] = {0, 0, 0, 0};
            for (size_t i = 0; i < n; ++i)
            {
                const uint32_t w = weights.empty() ? 0 : weights[alphaPixel * n + i];
                const uint8_t c[4] = {colours[i].r, colours[i].g, colours[i].b, colours[i].a};
                for (int k = 0; k < 4; ++k)
                    sum[k] += (uint32_t(c[k]) * w) >> 8;
            }
            ImageColor32& out = specular[size_t(py) * size_t(M) + size_t(px)];
            out = ImageColor32{uint8_t(std::min<uint32_t>(255, sum[0])), uint8_t(std::min<uint32_t>(255, sum[1])),
                               uint8_t(std::min<uint32_t>(255, sum[2])), uint8_t(std::min<uint32_t>(255, sum[3]))};
        }
    // Recorded on both threads, so that GetBasemap can tell when the project's colour space has
    // changed since the blend.
    m_ColorSpace = IsLinearColorSpace() ? 1 : 0;
    m_BasemapDirty = false;
    if (loadingThread)
    {
        // The dirty flag is already cleared, so these pixels are the current result until
        // AwakeAfterLoad takes them.
        m_PendingBasemap = std::make_unique<BasemapPixels>(std::move(result));
        return;
    }
    UploadBasemap(result);
}

void SplatDatabase::UploadBasemap(const BasemapPixels& pixels)
{
    // Needed for pixels from the loading thread, whose textures may not exist yet. After a
    // main-thread blend both already fit and are returned at once.
    if (!PrepareSplatTexture(m_Basemap, pixels.baseSize, "BaseMap") ||
        !PrepareSplatTexture(m_SpecularMetallicMap, pixels.specularSize, "SpecularMetallicMap"))
    {
        ErrorStringObject("Unable to create base map", SplatOwnerID(m_Owner));
        return;
    }
    Texture2D* basemap = m_Basemap.Get();
    Texture2D* specularMap = m_SpecularMetallicMap.Get();
    // Set before the pixels are uploaded, and for the base map alone; the flag comes from the
    // layers' textures, which the specular map doesn't read.
    basemap->SetStoredColorSpaceNoApply(pixels.colorSpaceUsage);
    basemap->SetPixels32(0, pixels.base.data(), int(pixels.base.size()));
    basemap->Apply(true, false);
    specularMap->SetPixels32(0, pixels.specular.data(), int(pixels.specular.size()));
    specularMap->Apply(true, false);
}

void SplatDatabase::UpdateBasemapIfDirty()
{
    if (m_BasemapDirty)
        RecalculateBasemap();
}

// Rebuilds for a changed colour space but doesn't look at the dirty flag, so call
// UpdateBasemapIfDirty first to see edits to the layers. The result can be null if the texture
// couldn't be made.
Texture2D* SplatDatabase::GetBasemap()
{
    if (m_ColorSpace != (IsLinearColorSpace() ? 1 : 0))
        RecalculateBasemap();
    return m_Basemap.Get();
}

void SplatDatabase::CreateMissingAlphaTextures()
{
    // Four layers to a texture, rounded up: 5 layers need 2. The list grows when needed but is
    // never cut here.
    const size_t needed = (m_Splats.size() + 3) / 4;
    if (m_AlphaTextures.size() < needed)
        m_AlphaTextures.resize(needed);
    for (size_t i = 0; i < needed; ++i)
    {
        if (m_AlphaTextures[i].Get() != nullptr)
            continue;
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
        texture->SetHideFlags(Object::kHideAndDontSave);
        texture->SetName(FormatString("SplatAlpha %u", unsigned(m_AlphaTextures.size())).c_str());
        const int A = std::max(1, m_AlphamapResolution);
        if (!texture->CreateStorage(A, A, kTexFormatARGB32, kTexCreateMipMap, 1))
        {
            ErrorStringObject("Unable to retrieve image reference", SplatOwnerID(m_Owner));
            // The slot stays null, so a later call tries again.
            DestroyObjectWithChecks(texture, true);
            continue;
        }
        texture->SetWrapMode(kSplatTextureWrapClamp);
        // The first texture starts with red at 255 and the rest at 0, which gives layer 0 the full
        // weight everywhere.
        const ImageColor32 fill = i == 0 ? ImageColor32{255, 0, 0, 0} : ImageColor32{0, 0, 0, 0};
        std::vector<ImageColor32> pixels(size_t(A) * size_t(A), fill);
        if (!texture->SetPixels32(0, pixels.data(), int(pixels.size())))
            ErrorStringObject("Unable to retrieve image reference", SplatOwnerID(m_Owner));
        texture->Apply(true, false);
        m_AlphaTextures[i] = texture;
        // A new alpha texture changes the weights, so maps blended before it are out of date.
        m_BasemapDirty = true;
    }
}

// Bakes early if everything the blend reads is already in memory. At the first layer or alpha
// texture that isn't, it returns with the dirty flag untouched, and AwakeAfterLoad does the work
// instead.
void SplatDatabase::AwakeAfterRead()
{
    // Only what is loaded already counts: a read never loads other objects.
    const bool loadingThread = !CurrentThread::IsMainThread();
    auto loaded = [loadingThread](int32_t id) {
        return id != 0 && (loadingThread ? Object::IDToPointerLocked(id, 1) : Object::IDToPointer(id)) != nullptr;
    };
    for (const SplatPrototype& splat : m_Splats)
        if (!loaded(splat.texture.GetInstanceID()))
            return;
    for (const PPtr<Texture2D>& alpha : m_AlphaTextures)
    {
        // The ID is tested first, because resolving the reference on the main thread could load
        // the texture.
        const Texture2D* texture = loaded(alpha.GetInstanceID()) ? ResolveSplatTexture(alpha, loadingThread) : nullptr;
        if (texture == nullptr || texture->GetSharedData() == nullptr)
            return;
    }
    if (m_BasemapDirty)
        RecalculateBasemap(loadingThread);
}

void SplatDatabase::AwakeAfterLoad()
{
    // Must come first: a texture made here sets the dirty flag, which rules out the pending pixels
    // below.
    CreateMissingAlphaTextures();
    // Built on the loading thread: only made, registered and uploaded here.
    if (std::unique_ptr<BasemapPixels> pending = std::move(m_PendingBasemap); pending != nullptr && !m_BasemapDirty)
        UploadBasemap(*pending);
    else if (m_BasemapDirty || m_Basemap.Get() == nullptr)
        RecalculateBasemap();
}
