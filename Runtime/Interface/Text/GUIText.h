#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Runtime/Rendering/Drawers/GUIElement.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector2.h"

namespace Velko
{
class Material;
}

namespace TextRenderingPrivate
{
class Font;
class TextMeshGenerator;

// One text drawn in screen space at its transform's x and y (viewport units
// of the camera's pixel rectangle). It keeps no mesh: each draw takes the
// cached generator of its current settings.
class GUIText : public GUIElement
{
    VELKO_DECLARE_OBJECT_CLASS(GUIText, GUIElement)
    VELKO_DECLARE_OBJECT_SERIALIZE(GUIText)

public:
    GUIText(MemLabelIdentifier label, ObjectCreationMode mode);
    ~GUIText() override;

    void Reset() override;

    // Font and material to draw with; either is null when neither this text
    // nor the built-in font has one.
    void GetFontAndMaterial(Font*& font, Velko::Material*& material);
    void DrawElement(const Rectf& cameraRect) override;
    Rectf ComputeScreenRect(const Rectf& cameraRect) override;
    // In screen pixels of the window (the GUI layer's hit test).
    Rectf GetScreenRect();

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }
    ColorRGBA32 GetColor() const { return m_Color; }
    void SetColor(ColorRGBA32 color) { m_Color = color; }

    std::string m_Text;
    int16_t m_Alignment = 0;
    int16_t m_Anchor = 0;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    bool m_PixelCorrect = true;
    bool m_RichText = true;
    Vector2f m_PixelOffset{0.0f, 0.0f};
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    ColorRGBA32 m_Color{255, 255, 255, 255};
    PPtr<Font> m_Font;
    PPtr<Velko::Material> m_Material;

private:
    TextMeshGenerator* GetGenerator(Font& font);
    Rectf ScreenRectFor(float width, float height);
};
} // namespace TextRenderingPrivate

using TextRenderingPrivate::GUIText;

VELKO_DECLARE_CLASS_CALLBACKS(GUIText)

namespace TextRenderingPrivate
{
template <class TransferFunction> void GUIText::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Text, "m_Text", kMetaFlag0x800);
    transfer.Align();
    transfer.Transfer(m_Anchor, "m_Anchor", kMetaFlag0x800);
    transfer.Transfer(m_Alignment, "m_Alignment", kMetaFlag0x800);
    transfer.Transfer(m_PixelOffset, "m_PixelOffset", kCompoundValueMetaFlag);
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
    transfer.Transfer(m_RichText, "m_RichText");
}
} // namespace TextRenderingPrivate
