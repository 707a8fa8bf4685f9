/*
 * Draws a text in screen space and works out the rectangle it covers. DrawElement picks a font and
 * material, takes a generator for the current settings, puts the placement into the view matrix
 * and hands the mesh to DrawTextMeshAllPasses. ScreenRectFor repeats the same placement arithmetic
 * without drawing, so a change to one has to be made in the other. Both have two modes: whole
 * pixels with the transform's scale ignored, or a size that follows the scale and the screen.
 */
#include "Runtime/Interface/Text/GUIText.h"

#include <cmath>

#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/DeviceViewUtilities.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PassApply.h"
#include "Runtime/Device/Shaders/ShaderSystem.h"
#include "Runtime/Interface/Text/Font.h"
#include "Runtime/Interface/Text/TextMesh.h"
#include "Runtime/Interface/Text/TextMeshCache.h"

using Velko::Material;

namespace TextRenderingPrivate
{
namespace
{
// Kept between calls and shared by the texts that lack a font or a material.
Font* s_DefaultFont = nullptr;

Matrix4x4f Translation(float x, float y)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, 0.0f));
    return m;
}

Matrix4x4f Scaling(float x, float y)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(x, y, 1.0f));
    return m;
}

Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(a, b, out);
    return out;
}
} // namespace

GUIText::GUIText(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

GUIText::~GUIText() = default;

// Restores the layout fields alone; text, font, material, colour, font size, font style and rich
// text keep their values.
void GUIText::Reset()
{
    Super::Reset();
    m_PixelCorrect = true;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_PixelOffset = Vector2f(0.0f, 0.0f);
}

// The text's own choice comes first, then the font's default material, then the built-in font for
// whatever is still null. A text with a material but no font thus keeps its material. If the
// built-in font cannot be loaded, both results are null, even one that was set.
void GUIText::GetFontAndMaterial(Font*& font, Material*& material)
{
    font = m_Font.Get();
    material = m_Material.Get();
    if (font != nullptr && material == nullptr)
        material = font->m_DefaultMaterial.Get();
    if (font != nullptr && material != nullptr)
        return;
    if (s_DefaultFont == nullptr || Object::IDToPointer(s_DefaultFont->GetInstanceID()) != s_DefaultFont)
    {
        s_DefaultFont = GetBuiltinFont();
        if (s_DefaultFont == nullptr)
        {
            ReportMessage("Couldn't load default font!", 0, __FILE__, __LINE__, kLog, 0);
            font = nullptr;
            material = nullptr;
            return;
        }
        if (s_DefaultFont->m_DefaultMaterial.Get() == nullptr)
        {
            ReportMessage("Couldn't load default font material!", 0, __FILE__, __LINE__, kLog, 0);
            font = nullptr;
            material = nullptr;
            return;
        }
    }
    if (font == nullptr)
        font = s_DefaultFont;
    if (material == nullptr)
        material = s_DefaultFont->m_DefaultMaterial.Get();
}

// Drawing and measuring both get their generator here, so the rectangle belongs to the text as
// drawn.
TextMeshGenerator* GUIText::GetGenerator(Font& font)
{
    return GetTextMeshGenerator(TextToUTF16(m_Text), &font, m_Anchor, m_Alignment, m_RichText, m_PixelCorrect, m_Color, m_FontSize, 0.0f,
                                m_TabSize, m_LineSpacing, m_FontStyle);
}

void GUIText::DrawElement(const Rectf& cameraRect)
{
    Font* font = nullptr;
    Material* material = nullptr;
    if (m_Text.empty())
        return;
    GetFontAndMaterial(font, material);
    if (font == nullptr || material == nullptr || !IsGfxDevice())
        return;
    TextMeshGenerator* generator = GetGenerator(*font);
    Mesh* mesh = generator != nullptr ? generator->GetMesh() : nullptr;
    if (mesh == nullptr || mesh->GetVertexCount() == 0)
        return;

    GfxDevice& device = GetGfxDevice();
    DeviceMVPMatricesState savedMatrices(device);
    const float w = generator->GetRect().width, h = generator->GetRect().height;
    float ox = 0.0f, oy = 0.0f;
    generator->GetTextOffset(Rectf(0, 0, -w, 2 * h), ox, oy);
    // ox is the left edge of the text, while x is where the mesh's origin goes: the middle for
    // alignment 1, the right edge for 2. The half width is rounded in pixel mode, so a width of
    // 101 gives 51 and not 50.5.
    float x = ox;
    if (m_Alignment == 1)
        x += m_PixelCorrect ? std::floor(w / 2 + 0.5f) : w / 2;
    else if (m_Alignment == 2)
        x += w;

    Vector3f p = Vector3f::zero, s = Vector3f::one;
    if (Transform* transform = QueryComponent<Transform>())
    {
        p = transform->GetPosition();
        s = transform->GetWorldScaleLossy();
    }
    Matrix4x4f view;
    if (m_PixelCorrect)
    {
        // The position is rounded to whole pixels, which keeps glyphs sharp: 0.5 * 1023 = 511.5
        // becomes 512. The product acts from right to left: offset the mesh, flip its y, then move
        // it to the pixel.
        LoadPixelMatrix(Rectf(0.0f, 0.0f, cameraRect.width, cameraRect.height), device, true, false);
        const float tx = std::floor(p.x * cameraRect.width + m_PixelOffset.x + 0.5f);
        const float ty = std::floor(p.y * cameraRect.height + m_PixelOffset.y + 0.5f);
        view = Translation(tx, ty) * Scaling(1.0f, -1.0f) * Translation(x, -oy);
    }
    else
    {
        LoadFullScreenOrthoMatrix(false, device, -1.0f, 100.0f);
        // Here the position is used directly as a fraction of the screen. With scale 1 and an
        // m_PixelScale of 0.1, sx is 0.005, so a text 100 units wide takes half the width. The
        // minus in sy flips the mesh upright.
        const float k = font->m_PixelScale;
        const float sx = s.x * k * 0.05f, sy = s.y * k * -0.05f;
        view = Translation(p.x + x * sx, p.y - oy * sy) * Scaling(sx, sy);
    }
    device.SetViewMatrix(view);
    device.SetWorldMatrix(Matrix4x4f());
    DrawTextMeshAllPasses(*mesh, *material);
}

// Channel bindings depend on the pass, so they are converted anew after each SetPass. A pass
// without bindings is skipped and the later ones still run.
void DrawTextMeshAllPasses(Mesh& mesh, Material& material)
{
    GfxDevice& device = GetGfxDevice();
    const int passCount = material.GetPassCount();
    for (int i = 0; i < passCount; ++i)
    {
        const Tintwork::ChannelBindings* bindings = material.SetPass(i, GetGlobalShaderState());
        if (bindings == nullptr)
            continue;
        ChannelAssigns channels;
        ChannelAssignsFromBindings(*bindings, channels);
        for (uint32_t sub = 0; sub < mesh.GetSubMeshCount(); ++sub)
            mesh.DrawSubMesh(device, sub, channels);
    }
}

Rectf GUIText::ScreenRectFor(float windowWidth, float windowHeight)
{
    Font* font = nullptr;
    Material* material = nullptr;
    if (m_Text.empty())
        return Rectf();
    GetFontAndMaterial(font, material);
    if (font == nullptr)
        return Rectf();
    TextMeshGenerator* generator = GetGenerator(*font);
    if (generator == nullptr)
        return Rectf();
    const float w = generator->GetRect().width, h = generator->GetRect().height;
    float ox = 0.0f, oy = 0.0f;
    generator->GetTextOffset(Rectf(0, 0, -w, 2 * h), ox, oy);
    Vector3f p = Vector3f::zero, s = Vector3f::one;
    if (Transform* transform = QueryComponent<Transform>())
    {
        p = transform->GetPosition();
        s = transform->GetWorldScaleLossy();
    }
    // y is the lower edge, hence the - h. With zero offsets, a 40 by 10 text at (0.5, 0.5) in a
    // 200 by 100 window gives (100, 50 - 10, 40, 10).
    if (m_PixelCorrect)
        return Rectf(std::floor(windowWidth * p.x + m_PixelOffset.x + 0.5f) + ox,
                     std::floor(windowHeight * p.y + m_PixelOffset.y + 0.5f) + oy - h, w, h);
    const float k = font->m_PixelScale;
    const float sx = s.x * k * 0.05f, sy = s.y * k * -0.05f;
    Rectf r((p.x + ox * sx) * windowWidth, (p.y - oy * sy) * windowHeight, w * sx * windowWidth, h * sy * windowHeight);
    // sy is negative for an upright text, so the rectangle starts at its top with a negative
    // height. It is turned over to start at the lower edge: y 50 with height -10 becomes y 40 with
    // height 10.
    if (r.height < 0.0f)
    {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}

// Without a render manager the window counts as 128 by 128. Just its size is used, so the result
// is relative to the window's corner.
Rectf GUIText::GetScreenRect()
{
    Rectf window(0.0f, 0.0f, 128.0f, 128.0f);
    if (RenderManager* manager = GetRenderManagerPtr())
        window = manager->GetWindowRect();
    return ScreenRectFor(window.width, window.height);
}

Rectf GUIText::ComputeScreenRect(const Rectf& cameraRect)
{
    return ScreenRectFor(cameraRect.width, cameraRect.height);
}
} // namespace TextRenderingPrivate

VELKO_IMPLEMENT_CLASS(GUIText)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(GUIText)
