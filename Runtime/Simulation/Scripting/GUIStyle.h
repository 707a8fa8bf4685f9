#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Serialize/SerializeTraits.h"
#include "Core/Serialize/TransferFlags.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector2.h"

// The stored form of the immediate-mode GUI's style data: what script fields
// of the style classes serialize. Only the data lives here; drawing and
// layout belong to the GUI itself.

// Space around a rectangle, in pixels.
struct RectOffset
{
    int32_t m_Left = 0;
    int32_t m_Right = 0;
    int32_t m_Top = 0;
    int32_t m_Bottom = 0;

    static const char* GetTypeString() { return "RectOffset"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Left, "m_Left");
        transfer.Transfer(m_Right, "m_Right");
        transfer.Transfer(m_Top, "m_Top");
        transfer.Transfer(m_Bottom, "m_Bottom");
    }
};

// A reference to an engine object by instance ID, stored like a PPtr but with
// meta flag 1 on "m_FileID" and "m_PathID"; the remap transfer visits the
// instance ID alone.
template <class TransferFunction> void TransferObjectReferenceID(TransferFunction& transfer, int32_t& instanceID)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        transfer.TransferInstanceID(instanceID);
    else
        TransferPPtrInstanceID(instanceID, transfer, kMetaFlag0x1);
}

struct GUITextureReference
{
    int32_t m_InstanceID = 0;
    static const char* GetTypeString() { return "PPtr<Texture2D>"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TransferObjectReferenceID(transfer, m_InstanceID); }
};

struct GUIFontReference
{
    int32_t m_InstanceID = 0;
    static const char* GetTypeString() { return "PPtr<Font>"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TransferObjectReferenceID(transfer, m_InstanceID); }
};

// A colour stored as four floats under "ColorRGBA".
struct GUITextColor
{
    ColorRGBAf m_Value{0.0f, 0.0f, 0.0f, 1.0f};
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Value.r, "r", kMetaFlag0x1);
        transfer.Transfer(m_Value.g, "g", kMetaFlag0x1);
        transfer.Transfer(m_Value.b, "b", kMetaFlag0x1);
        transfer.Transfer(m_Value.a, "a", kMetaFlag0x1);
    }
};

// The look of one state of a style (normal, hovered, pressed, focused, and
// each of these when on).
struct GUIStyleState
{
    GUITextureReference m_Background;
    GUITextColor m_TextColor;

    static const char* GetTypeString() { return "GUIStyleState"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Background, "m_Background");
        transfer.Transfer(m_TextColor, "m_TextColor", kCompoundValueMetaFlag);
    }
};

struct GUIStyle
{
    enum
    {
        kStateCount = 8
    };

    std::string m_Name;
    GUIStyleState m_States[kStateCount];
    RectOffset m_Border;
    RectOffset m_Margin;
    RectOffset m_Padding;
    RectOffset m_Overflow;
    GUIFontReference m_Font;
    int32_t m_Alignment = 0;
    bool m_WordWrap = false;
    bool m_RichText = true;
    int32_t m_TextClipping = 0;
    int32_t m_ImagePosition = 0;
    Vector2f m_ContentOffset{0.0f, 0.0f};
    // Not stored: where a clipping parent has scrolled the content to.
    Vector2f m_ClipOffset{0.0f, 0.0f};
    float m_FixedWidth = 0.0f;
    float m_FixedHeight = 0.0f;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    bool m_StretchWidth = true;
    bool m_StretchHeight = false;

    static const char* GetTypeString() { return "GUIStyle"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Structures read whatever their stored type name says.
template <> struct SafeBinaryReadAcceptsAnyType<RectOffset> : std::true_type
{
};
template <> struct SafeBinaryReadAcceptsAnyType<GUIStyleState> : std::true_type
{
};
template <> struct SafeBinaryReadAcceptsAnyType<GUIStyle> : std::true_type
{
};
template <> struct SafeBinaryReadAcceptsAnyType<GUITextureReference> : std::true_type
{
};
template <> struct SafeBinaryReadAcceptsAnyType<GUIFontReference> : std::true_type
{
};
template <> struct SafeBinaryReadAcceptsAnyType<GUITextColor> : std::true_type
{
};

template <class TransferFunction> void GUIStyle::Transfer(TransferFunction& transfer)
{
    static const char* const kStateNames[kStateCount] = {"m_Normal",   "m_Hover",   "m_Active",   "m_Focused",
                                                         "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
    transfer.Transfer(m_Name, "m_Name");
    transfer.Align();
    for (int i = 0; i < kStateCount; ++i)
        transfer.Transfer(m_States[i], kStateNames[i]);
    transfer.Transfer(m_Border, "m_Border");
    transfer.Transfer(m_Margin, "m_Margin");
    transfer.Transfer(m_Padding, "m_Padding");
    transfer.Transfer(m_Overflow, "m_Overflow");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_WordWrap, "m_WordWrap");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
    transfer.Transfer(m_TextClipping, "m_TextClipping");
    transfer.Transfer(m_ImagePosition, "m_ImagePosition");
    transfer.Transfer(m_ContentOffset, "m_ContentOffset", kCompoundValueMetaFlag);
    transfer.Transfer(m_FixedWidth, "m_FixedWidth");
    transfer.Transfer(m_FixedHeight, "m_FixedHeight");
    transfer.Transfer(m_StretchWidth, "m_StretchWidth");
    transfer.Transfer(m_StretchHeight, "m_StretchHeight");
    transfer.Align();
}
