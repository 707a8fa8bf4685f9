/*
 * Draws textures as screen-space quads in two ways: as GUITexture elements placed by their
 * transform, and through the DrawGUITexture functions, which take a rectangle directly. Both round
 * the edges to whole pixels, write one chunk of vertices and indices to the dynamic VBO and draw
 * it for the shader's passes. An element keeps a property sheet of its own, rebuilt when its
 * texture, data size or mip shift changes; DrawGUITexture writes into the material's sheet
 * instead. The shader and default material are shared, made on first use and dropped by
 * CleanupClass.
 */
#include "Runtime/Rendering/Drawers/GUITexture.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/AssetLoading/ResourceManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/DeviceViewUtilities.h"
#include "Runtime/Rendering/Drawers/GUIGeometry.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/GfxDevice/DynamicVBO.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/Lighting/RenderTypesSerialize.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PassApply.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Shaders/TexEnv.h"
#include "Runtime/Device/Textures/Texture.h"

using Velko::Material;

namespace
{
// The stored colour: a compound value whose floats carry meta flag 1.
struct GUIStoredColor : ColorRGBAf
{
    GUIStoredColor() = default;
    explicit GUIStoredColor(const ColorRGBAf& c) : ColorRGBAf(c) {}
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r", TransferMetaFlags(1));
        transfer.Transfer(g, "g", TransferMetaFlags(1));
        transfer.Transfer(b, "b", TransferMetaFlags(1));
        transfer.Transfer(a, "a", TransferMetaFlags(1));
    }
};

// Shared by every GUI texture draw, made on first use.
struct GUITextureResources
{
    Shader* shader = nullptr;
    Material* material = nullptr;
    // The material's own shader or, failing that, the error shader. Elements take their defaults
    // and passes from here, so it can differ from `shader`.
    Shader* drawShader = nullptr;
    bool made = false;
};

GUITextureResources s_GUITextureResources;
Shader* s_GUITextureShaderOverride = nullptr;

int GUIMainTexName()
{
    static const ShaderPropertyID s_Name("_MainTex");
    return s_Name;
}

GUITextureResources& EnsureGUITextureResources()
{
    GUITextureResources& r = s_GUITextureResources;
    if (r.made)
        return r;
    // Set before anything is loaded, so a failed load is not tried again until CleanupClass resets
    // the struct. The material can therefore stay null, which DrawGUITexture checks for.
    r.made = true;
    GUIMainTexName();
    r.shader = s_GUITextureShaderOverride;
    if (r.shader == nullptr)
        r.shader = static_cast<Shader*>(GetBuiltinResourceManager().GetResource(ClassID::Shader, "Internal-GUITexture.shader"));
    r.material = Material::CreateMaterial(r.shader, 61);
    r.drawShader = r.material != nullptr && r.material->GetShader() != nullptr ? r.material->GetShader() : Shader::GetErrorShader();
    return r;
}

int GUITextureMipShift(const Texture& texture)
{
    return texture.HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
}

// v & (v - 1) clears the lowest set bit: 64 gives 0, 96 gives 64. Zero passes too.
bool IsPowerOfTwoOrZero(int v)
{
    return (v & (v - 1)) == 0;
}

// Whether the texture's data fills only part of its allocation, which the
// UV scale then has to account for: true returns the data-to-allocation ratios.
bool GUITextureNeedsRatio(const Texture& texture, int width, int height, float& ratioX, float& ratioY)
{
    if (texture.GetDimension() != kTexDim2D)
        return false;
    if (IsPowerOfTwoOrZero(width) && IsPowerOfTwoOrZero(height))
        return false;
    if (DeviceSupportsNPOT(texture.HasMipMap()))
        return false;
    if (texture.GetUsageMode() == TextureUsageModeAlwaysPadded)
        return false;
    // Data 100 wide in an allocation of 128 at shift 1 gives 50 / 64 = 0.78125. A size shifted
    // down to 0 would divide by zero, so the ratio falls back to 1.
    const int s = GUITextureMipShift(texture);
    const int allocatedW = texture.GetGLWidth() >> s, allocatedH = texture.GetGLHeight() >> s;
    ratioX = allocatedW >= 1 ? float(texture.GetDataWidth() >> s) / float(allocatedW) : 1.0f;
    ratioY = allocatedH >= 1 ? float(texture.GetDataHeight() >> s) / float(allocatedH) : 1.0f;
    return true;
}

void SetGUIScaleOffset(Tintwork::PropertySheet::TextureProperty& property, float x, float y)
{
    property.scaleOffset[0] = x;
    property.scaleOffset[1] = y;
    property.scaleOffset[2] = 0.0f;
    property.scaleOffset[3] = 0.0f;
}

void GiveTexEnvScale(Tintwork::PropertySheet::TextureProperty& property, Texture& texture, float x, float y)
{
    property.texEnv->SetTexture(texture.GetTextureID(), texture.GetDimension(), &texture, property.scaleOffset);
    property.texEnv->SetUVScale(x, y);
}

// Writes the nine-slice grid: columns xs/us, rows ys/vs (row 0 first).
void WriteNineSliceVertices(GUIVertex* out, const float xs[4], const float us[4], const float ys[4], const float vs[4], ColorRGBA32 color)
{
    // The numbering row * 4 + column is what kNineSliceIndices expects. Rows may run up or down
    // the screen: the caller decides by the order of ys.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out[row * 4 + column] = GUIVertex{xs[column], ys[row], 0.0f, color, us[column], vs[row]};
}

void DrawGUIChunk(GfxDevice& device, const Tintwork::ChannelBindings& bindings)
{
    ChannelAssigns channels;
    ChannelAssignsFromBindings(bindings, channels);
    // No vertices are passed, as the draw takes the chunk last released by WriteGUIChunk; that is
    // how one chunk serves several passes, and another chunk must not be written between them.
    device.GetDynamicVBO().DrawChunk(channels, GetGUIVertexFormat().Get());
}

bool WriteGUIChunk(const GUIVertex* vertices, int vertexCount, const uint16_t* indices, int indexCount)
{
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vbPtr = nullptr;
    uint16_t* ibPtr = nullptr;
    // On failure there is nothing to draw, and callers must stop before DrawGUIChunk.
    if (!vbo.GetChunk(sizeof(GUIVertex), uint32_t(vertexCount), uint32_t(indexCount), kPrimitiveTriangles, &vbPtr, &ibPtr))
        return false;
    std::memcpy(vbPtr, vertices, sizeof(GUIVertex) * size_t(vertexCount));
    std::memcpy(ibPtr, indices, sizeof(uint16_t) * size_t(indexCount));
    vbo.ReleaseChunk(uint32_t(vertexCount), uint32_t(indexCount));
    return true;
}
} // namespace

void SetGUITextureShader(Shader* shader)
{
    // The override has to be set before the clean-up, since the next use remakes the resources
    // from it. Null brings back the built-in shader. Elements keep the sheets they have until
    // their next rebuild.
    s_GUITextureShaderOverride = shader;
    GUITexture::CleanupClass();
}

Shader* GetGUITextureShader()
{
    return EnsureGUITextureResources().shader;
}

Material* GetGUITextureMaterial()
{
    return EnsureGUITextureResources().material;
}

GUITexture::GUITexture(MemLabelIdentifier label, ObjectCreationMode mode) : GUIElement(label, mode)
{
    m_CachedMipShift = Texture::GetMasterTextureLimit();
}

GUITexture::~GUITexture()
{
    ReleaseSheet();
}

VELKO_IMPLEMENT_CLASS_FULL(GUITexture, &ProduceObjectHelper<GUITexture>, false, nullptr, nullptr, &GUITexture::CleanupClass)

template <class TransferFunction> void GUITexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Texture, "m_Texture", TransferMetaFlags(2048));
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        // The colour goes through a copy of the stored type, so a read has to be carried back into
        // m_Color.
        GUIStoredColor color(m_Color);
        transfer.Transfer(color, "m_Color", TransferMetaFlags(2048 | kCompoundValueMetaFlag));
        if constexpr (TransferFunction::IsReading())
            m_Color = color;
        TRANSFER(m_PixelInset);
        TRANSFER(m_LeftBorder);
        TRANSFER(m_RightBorder);
        TRANSFER(m_TopBorder);
        TRANSFER(m_BottomBorder);
    }
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(GUITexture)

void GUITexture::CleanupClass()
{
    // The material is a hidden object of its own; only the references go.
    s_GUITextureResources = GUITextureResources();
}

void GUITexture::Reset()
{
    GUIElement::Reset();
    m_Color = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    m_LeftBorder = m_RightBorder = m_TopBorder = m_BottomBorder = 0;
    m_PixelInset = Rectf();
}

void GUITexture::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    GUIElement::AwakeAfterLoad(mode);
    // Loading sets m_Texture but not the cached sizes, so this sheet may be built with stale ones;
    // DrawElement compares them with the texture and rebuilds.
    RebuildProperties();
}

void GUITexture::CleanupBeforeDestroy()
{
    // Only the textures are detached here; the sheet itself is released by the destructor.
    if (m_PropertySheet != nullptr)
        m_PropertySheet->DetachTextures();
    GUIElement::CleanupBeforeDestroy();
}

// Clears the pointer, so that a second call does nothing; RebuildProperties and the destructor
// both come through here.
void GUITexture::ReleaseSheet()
{
    if (m_PropertySheet != nullptr)
        m_PropertySheet->Release();
    m_PropertySheet = nullptr;
}

void GUITexture::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    RebuildProperties();
}

Texture* GUITexture::GetTexture() const
{
    return m_Texture.Get();
}

void GUITexture::SetTexture(Texture* texture)
{
    if (texture != nullptr)
    {
        m_Texture = PPtr<Texture>(texture);
        // The cached sizes are stored before RebuildProperties runs, as it reads them for the
        // ratio test.
        m_CachedWidth = texture->GetDataWidth();
        m_CachedHeight = texture->GetDataHeight();
        m_CachedMipShift = GUITextureMipShift(*texture);
    }
    else
    {
        m_Texture = PPtr<Texture>();
        m_CachedMipShift = Texture::GetMasterTextureLimit();
    }
    RebuildProperties();
}

void GUITexture::RebuildProperties()
{
    Texture* texture = m_Texture.Get();
    // Without a texture the current sheet is left as it is; DrawElement returns before it would
    // use it.
    if (texture == nullptr)
        return;
    GUITextureResources& shared = EnsureGUITextureResources();
    ReleaseSheet();
    const Tintwork::PropertySheet* defaults = shared.drawShader != nullptr ? shared.drawShader->GetRuntimeShaderDefaults() : nullptr;
    // Copying the shader's defaults gives the passes values for the properties this element does
    // not set.
    m_PropertySheet = defaults != nullptr ? new Tintwork::PropertySheet(*defaults) : new Tintwork::PropertySheet();
    const int mainTex = GUIMainTexName();
    m_PropertySheet->SetTexture(mainTex, texture);
    Tintwork::PropertySheet::TextureProperty* property = m_PropertySheet->GetTextureProperty(mainTex);
    if (property == nullptr || property->texEnv == nullptr || property->scaleOffset == nullptr)
        return;
    float ratioX = 1.0f, ratioY = 1.0f;
    if (GUITextureNeedsRatio(*texture, m_CachedWidth, m_CachedHeight, ratioX, ratioY))
    {
        const float sx = texture->GetUVScaleX() * ratioX, sy = texture->GetUVScaleY() * ratioY;
        GiveTexEnvScale(*property, *texture, sx, sy);
        SetGUIScaleOffset(*property, sx, sy);
    }
    else
        SetGUIScaleOffset(*property, 1.0f, 1.0f);
}

Rectf GUITexture::ComputeScreenRect(const Rectf& cameraRect)
{
    const float w = cameraRect.width, h = cameraRect.height;
    Vector3f p = Vector3f::zero, s = Vector3f::one;
    // Position and scale are fractions of the camera rectangle, and the inset adds pixels. With a
    // camera width of 800, x 0.5, scale 0.25 and an inset of x 10 and width 20, the edges are 800
    // * 0.375 + 10 = 310 and 800 * 0.625 + 30 = 530. Without a transform the element is centred on
    // the origin at scale 1.
    if (Transform* transform = QueryComponent<Transform>())
    {
        p = transform->GetPosition();
        s = transform->GetWorldScaleLossy();
    }
    const float xMin = w * (p.x - s.x * 0.5f) + m_PixelInset.x;
    const float xMax = w * (p.x + s.x * 0.5f) + m_PixelInset.x + m_PixelInset.width;
    const float yMin = h * (p.y - s.y * 0.5f) + m_PixelInset.y;
    const float yMax = h * (p.y + s.y * 0.5f) + m_PixelInset.y + m_PixelInset.height;
    return Rectf(xMin, yMin, xMax - xMin, yMax - yMin);
}

// Leaves early where nothing would show, refreshes the sheet if the texture has changed, then
// writes one nine-slice chunk and draws it pass by pass. The alpha test looks at the byte, so
// 0.001 counts as invisible: 0.001 * 255 + 0.5 truncates to 0.
void GUITexture::DrawElement(const Rectf& cameraRect)
{
    Texture* texture = m_Texture.Get();
    if (texture == nullptr || !IsGfxDevice())
        return;
    // The element blends by the texture's alpha times its colour's: at zero
    // it changes no pixel (a cover faded out would fill the screen for nothing).
    if (GUIColorToBytes(m_Color).a == 0)
        return;
    const int width = texture->GetDataWidth(), height = texture->GetDataHeight(), mipShift = GUITextureMipShift(*texture);
    // The texture can be resized and the mip limit changed without a call to this element, so both
    // are compared here on each draw.
    if (width != m_CachedWidth || height != m_CachedHeight || mipShift != m_CachedMipShift || m_PropertySheet == nullptr)
    {
        m_CachedWidth = width;
        m_CachedHeight = height;
        m_CachedMipShift = mipShift;
        RebuildProperties();
    }
    GUITextureResources& shared = EnsureGUITextureResources();
    Tintwork::RuntimeShader* runtime = shared.drawShader != nullptr ? shared.drawShader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->m_SubShaders.empty())
        return;

    GfxDevice& device = GetGfxDevice();
    DeviceMVPMatricesState savedMatrices(device);
    LoadPixelMatrix(Rectf(0.0f, 0.0f, cameraRect.width, cameraRect.height), device, true, false);
    // A renderer drawn before may have left its own world matrix.
    device.SetWorldMatrix(Matrix4x4f());

    const Rectf r = ComputeScreenRect(cameraRect);
    // Edges are rounded, not the size, so elements that share an edge meet without a gap or
    // overlap. An x of 10.4 with width 20.3 gives 10 and 31 (30.7 rounded).
    const float x0 = float(RoundGUICoordinate(r.x)), x1 = float(RoundGUICoordinate(r.x + r.width));
    const float y0 = float(RoundGUICoordinate(r.y)), y1 = float(RoundGUICoordinate(r.y + r.height));
    const float tw = float(width), th = float(height);
    // Borders are in texels and drawn at one pixel each, so corners keep their size while the
    // middle stretches. With a left border of 8 on a texture 64 wide, the second column is at x0 +
    // 8 with u 8 / 64 = 0.125.
    const float xs[4] = {x0, x0 + float(m_LeftBorder), x1 - float(m_RightBorder), x1};
    const float us[4] = {0.0f, float(m_LeftBorder) / tw, 1.0f - float(m_RightBorder) / tw, 1.0f};
    const float ys[4] = {y0, y0 + float(m_BottomBorder), y1 - float(m_TopBorder), y1};
    const float vs[4] = {0.0f, float(m_BottomBorder) / th, 1.0f - float(m_TopBorder) / th, 1.0f};
    // Borders wider than the element fold its slices past its edges, so
    // the slices' own reach tells whether any pixel is filled: an element
    // off the screen (a bar slid away) or of no size costs the device a
    // draw's set-up for nothing.
    const auto [left, right] = std::minmax_element(xs, xs + 4);
    const auto [bottom, top] = std::minmax_element(ys, ys + 4);
    // From 0 to 10 with borders of 20, xs is 0, 20, -10, 10, so the reach tested is -10 to 20
    // rather than 0 to 10.
    if (*left == *right || *bottom == *top || *right <= 0.0f || *top <= 0.0f || *left >= cameraRect.width || *bottom >= cameraRect.height)
        return;
    GUIVertex vertices[16];
    WriteNineSliceVertices(vertices, xs, us, ys, vs, GUIColorToBytes(m_Color));
    if (!WriteGUIChunk(vertices, 16, kNineSliceIndices, 54))
        return;

    Tintwork::SubShader& subShader = *runtime->m_SubShaders[0];
    // Passes come from the first subshader while the count comes from the active one; the second
    // bound in the loop keeps the index inside the first's list.
    const int passCount = int(runtime->GetActiveSubShader().m_Passes.size());
    for (int i = 0; i < passCount && i < int(subShader.m_Passes.size()); ++i)
    {
        device.AddSetPassCall();
        const Tintwork::ChannelBindings* channels = Tintwork::ApplyPass(*subShader.m_Passes[i], m_PropertySheet, GetGlobalShaderState());
        if (channels != nullptr)
            DrawGUIChunk(device, *channels);
    }
}

// In screenRect y grows downwards, while sourceRect is in texture fractions with v upwards.
// Borders are in texels, and a null material means the shared one. Matrices are not set here,
// unlike in DrawElement, so the ones already on the device apply.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA32 color, Material* material)
{
    GUITextureResources& shared = EnsureGUITextureResources();
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    if (!IsGfxDevice())
        return;
    const float tw = float(texture->GetDataWidth()), th = float(texture->GetDataHeight());
    const float x0 = float(RoundGUICoordinate(screenRect.x)), x1 = float(RoundGUICoordinate(screenRect.x + screenRect.width));
    const float y0 = float(RoundGUICoordinate(screenRect.y)), y1 = float(RoundGUICoordinate(screenRect.y + screenRect.height));
    const float uMin = sourceRect.x, vMin = sourceRect.y;
    const float uMax = uMin + sourceRect.width, vMax = vMin + sourceRect.height;

    bool written = false;
    if (leftBorder != 0 || rightBorder != 0 || topBorder != 0 || bottomBorder != 0)
    {
        // Row 0 is the bottom edge, which is y1 in GUI coordinates.
        const float xs[4] = {x0, x0 + float(leftBorder), x1 - float(rightBorder), x1};
        // Borders are divided by the whole texture's width, not the source part's: a source from
        // 0.25 to 0.75 of a texture 64 wide with borders of 8 gives 0.25, 0.375, 0.625, 0.75.
        const float us[4] = {uMin, uMin + float(leftBorder) / tw, uMax - float(rightBorder) / tw, uMax};
        const float ys[4] = {y1, y1 - float(bottomBorder), y0 + float(topBorder), y0};
        const float vs[4] = {vMin, vMin + float(bottomBorder) / th, vMax - float(topBorder) / th, vMax};
        GUIVertex vertices[16];
        WriteNineSliceVertices(vertices, xs, us, ys, vs, color);
        written = WriteGUIChunk(vertices, 16, kNineSliceIndices, 54);
    }
    else
    {
        const GUIVertex vertices[4] = {{x0, y1, 0.0f, color, uMin, vMin},
                                       {x1, y1, 0.0f, color, uMax, vMin},
                                       {x0, y0, 0.0f, color, uMin, vMax},
                                       {x1, y0, 0.0f, color, uMax, vMax}};
        // Same winding as a nine-slice cell; vertices 1 and 2 are the shared diagonal.
        static const uint16_t kQuadIndices[6] = {0, 2, 1, 1, 2, 3};
        written = WriteGUIChunk(vertices, 4, kQuadIndices, 6);
    }
    if (!written)
        return;

    Material* drawMaterial = material != nullptr ? material : shared.material;
    if (drawMaterial == nullptr)
        return;
    Tintwork::PropertySheet* sheet = drawMaterial->GetPropertySheet();
    if (sheet != nullptr)
    {
        const int mainTex = GUIMainTexName();
        // Writes into the material's own sheet, so the texture and its scale stay there after the
        // draw, in a caller's material as well.
        sheet->SetTexture(mainTex, texture);
        Tintwork::PropertySheet::TextureProperty* property = sheet->GetTextureProperty(mainTex);
        if (property != nullptr && property->texEnv != nullptr && property->scaleOffset != nullptr)
        {
            float sx = texture->GetUVScaleX(), sy = texture->GetUVScaleY();
            float ratioX = 1.0f, ratioY = 1.0f;
            if (GUITextureNeedsRatio(*texture, texture->GetDataWidth(), texture->GetDataHeight(), ratioX, ratioY))
            {
                sx *= ratioX;
                sy *= ratioY;
                GiveTexEnvScale(*property, *texture, sx, sy);
            }
            SetGUIScaleOffset(*property, sx, sy);
        }
    }
    GfxDevice& device = GetGfxDevice();
    const int passCount = drawMaterial->GetPassCount();
    for (int i = 0; i < passCount; ++i)
    {
        const Tintwork::ChannelBindings* channels = drawMaterial->SetPass(i, GetGlobalShaderState());
        if (channels != nullptr)
            DrawGUIChunk(device, *channels);
    }
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder, int bottomBorder,
                    ColorRGBA32 color, Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), leftBorder, rightBorder, topBorder, bottomBorder, color, material);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Material* material)
{
    // With zero borders this takes the four-vertex path over the whole texture.
    DrawGUITexture(screenRect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), 0, 0, 0, 0, color, material);
}
