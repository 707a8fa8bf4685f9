#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Objects/BaseClasses/Component.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Math/Color.h"

class Mesh;

namespace TextRenderingPrivate
{
class Font;

// A text placed in the scene: its own hidden mesh holds the laid-out text in
// the object's space, drawn by the game object's mesh renderer with the
// font's material.
class TextMesh : public Component
{
    VELKO_DECLARE_OBJECT_CLASS(TextMesh, Component)
    VELKO_DECLARE_OBJECT_SERIALIZE(TextMesh)

public:
    TextMesh(MemLabelIdentifier label, ObjectCreationMode mode);
    ~TextMesh() override;

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;

    Mesh* GetMesh();
    Font* GetFont() const;
    void SetupMeshRenderer();
    void ApplyToMesh();

    static void InitializeClass();

    std::string m_Text;
    PPtr<Font> m_Font;
    float m_OffsetZ = 0.0f;
    int16_t m_Alignment = 0;
    int16_t m_Anchor = 0;
    float m_CharacterSize = 1.0f;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    ColorRGBA32 m_Color{255, 255, 255, 255};
    bool m_RichText = true;

private:
    Mesh* m_Mesh = nullptr;
};

// UTF-8 text as the UTF-16 units the layout takes.
std::u16string TextToUTF16(const std::string& text);
} // namespace TextRenderingPrivate

using TextRenderingPrivate::TextMesh;

VELKO_DECLARE_CLASS_CALLBACKS(TextMesh)

namespace TextRenderingPrivate
{
template <class TransferFunction> void TextMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Text, "m_Text");
    transfer.Align();
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Color, "m_Color");
}
} // namespace TextRenderingPrivate
