#pragma once

#include <cstdint>

#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Runtime/Rendering/Drawers/GUIElement.h"
#include "Core/Math/Color.h"
#include "Core/Math/Rect.h"

class Texture;
class Shader;
namespace Velko
{
class Material;
}
namespace Tintwork
{
class PropertySheet;
}

// A GUI element drawing a texture over a rectangle given by its transform
// (position and scale in fractions of the camera rectangle) plus a pixel
// inset, with borders that are not stretched.
class GUITexture : public GUIElement
{
    VELKO_DECLARE_OBJECT_CLASS(GUITexture, GUIElement)
    VELKO_DECLARE_OBJECT_SERIALIZE(GUITexture)

public:
    GUITexture(MemLabelIdentifier label, ObjectCreationMode mode);
    ~GUITexture() override;

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;

    static void CleanupClass();

    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    void RebuildProperties();

    const Rectf& GetPixelInset() const { return m_PixelInset; }
    void SetPixelInset(const Rectf& inset) { m_PixelInset = inset; }
    void SetBorders(int left, int right, int top, int bottom)
    {
        m_LeftBorder = left;
        m_RightBorder = right;
        m_TopBorder = top;
        m_BottomBorder = bottom;
    }
    int GetLeftBorder() const { return m_LeftBorder; }
    int GetRightBorder() const { return m_RightBorder; }
    int GetTopBorder() const { return m_TopBorder; }
    int GetBottomBorder() const { return m_BottomBorder; }
    const Tintwork::PropertySheet* GetPropertySheet() const { return m_PropertySheet; }

    void DrawElement(const Rectf& cameraRect) override;
    Rectf ComputeScreenRect(const Rectf& cameraRect) override;

private:
    void ReleaseSheet();

    int32_t m_LeftBorder = 0;
    int32_t m_RightBorder = 0;
    int32_t m_TopBorder = 0;
    int32_t m_BottomBorder = 0;
    PPtr<Texture> m_Texture;
    ColorRGBAf m_Color{0.5f, 0.5f, 0.5f, 0.5f};
    StoredRectf m_PixelInset;
    Tintwork::PropertySheet* m_PropertySheet = nullptr;
    int32_t m_CachedWidth = 0;
    int32_t m_CachedHeight = 0;
    int32_t m_CachedMipShift = 0;
};

VELKO_DECLARE_CLASS_CALLBACKS(GUITexture)

// Draws a texture into a screen rectangle in GUI coordinates (origin
// top-left, y downwards), sourceRect in texture coordinates, with optional
// nine-slice borders, a colour and a material (the shared GUI texture
// material when null).
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA32 color, Velko::Material* material);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder, int bottomBorder,
                    ColorRGBA32 color, Velko::Material* material);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Velko::Material* material);

// The shader GUI textures draw with: the built-in "Internal-GUITexture.shader"
// resource, or the one given here (programs without the built-in resource
// file, such as tests, parse it themselves). Giving one replaces the shared
// material.
void SetGUITextureShader(Shader* shader);
Shader* GetGUITextureShader();
Velko::Material* GetGUITextureMaterial();
