/*
 * Draws and measures styled GUI boxes made of a background, text and an image, and builds an
 * immediate-mode label and button on top of that. Drawing takes one path: the control entry points
 * turn mouse, hot control and keyboard focus into hover, active and focused flags, and the layer
 * routine then picks a style state, sets the clip and draws back to front. Measuring, cursor
 * placement and hit testing mostly request their text mesh through the same helper as drawing, so
 * line breaks agree as long as callers pass the same style, content and rectangle. Input and tint
 * come from the shared GUI state, which the draw calls also update with tooltips and mouse use.
 * Fonts, textures and images are held as instance IDs and looked up at each use, so a lookup that
 * yields null has to be handled everywhere.
 */
#include "Runtime/Interface/imgui/GUIStyle.h"

#include <algorithm>
#include <cmath>

#include "Platform/Shell/Pasteboard.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Rendering/Camera/DeviceViewUtilities.h"
#include "Runtime/Rendering/Drawers/GUITexture.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Interface/Text/Font.h"
#include "Runtime/Interface/Text/TextMeshCache.h"
#include "Runtime/Device/Textures/BuiltinTextures.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "Runtime/Interface/imgui/GUIState.h"

using TextRenderingPrivate::Font;
using TextRenderingPrivate::TextMeshGenerator;

namespace
{
// Fonts are remembered as instance IDs, with 0 for none, and looked up again on each read instead
// of being kept as pointers.
int32_t s_GUIDefaultFont = 0;
int32_t s_GUIBuiltinFont = 0;
GUIDrawCounters s_GUIDrawCounters;

// Looks the ID up with IDToPointer, where ReferencedObject goes through InstanceIDToObject. The
// dynamic_cast turns an object of another type into null, so callers need just one null check.
template <class T> T* LiveObject(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_cast<T*>(Object::IDToPointer(instanceID)) : nullptr;
}

// A style's references as references: a stored skin's pictures and fonts
// load on their first use.
template <class T> T* ReferencedObject(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_cast<T*>(InstanceIDToObject(instanceID)) : nullptr;
}

// A state counts as usable only if its background resolves to a Texture2D. One that sets just a
// text colour is therefore passed over when drawing picks hover, active or focused looks.
bool Qualifies(const GUIStyleState& state)
{
    return ReferencedObject<Texture2D>(state.m_Background.m_InstanceID) != nullptr;
}

ColorRGBAf Multiply(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

// Text colour for measuring and cursor queries, where no state has been picked: state 0 with the
// GUI tints, and half alpha when disabled. It accepts a missing GUI state and then returns the
// plain style colour.
ColorRGBAf CalculationColor(const GUIStyle& style)
{
    GUIState* state = GetGUIStatePtr();
    ColorRGBAf c = style.m_States[0].m_TextColor.m_Value;
    if (state != nullptr)
    {
        c = Multiply(Multiply(c, state->color), state->contentColor);
        if (!state->enabled)
            c.a *= 0.5f;
    }
    return c;
}

// The length is taken from the content, so the text needs no terminator; a null pointer gives an
// empty string.
std::u16string TextOf(const GUIContent& content)
{
    return content.text != nullptr ? std::u16string(content.text, size_t(content.textLength)) : std::u16string();
}

Texture* LiveImage(const GUIContent& content)
{
    return LiveObject<Texture>(content.image);
}

// Where the two parts go, plus the size of the block they form. The totals drive both alignment
// and the overflow test for clipping, and a part whose width is zero is not drawn.
struct ContentLayout
{
    Rectf image;
    Rectf text;
    float totalWidth = 0.0f;
    float totalHeight = 0.0f;
};

float ClampUnit(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

// Shrinks the image to fit beside or above the text, aligns the block in c, then places both
// parts. Example: c is 100x20 at the origin, the image 40x40, the text 30x16, image left,
// alignment 4. The scale is min(70/40, 20/40) = 0.5, so the image becomes 20x20 and the block
// 50x20. It starts at X = 25, Y = 0, and the text lands at (46, 2) after a one-pixel gap.
ContentLayout LayOutContent(const Rectf& c, float iw, float ih, float tw, float th, int imagePosition, int alignment,
                            const Vector2f& offset)
{
    ContentLayout out;
    float iw2 = iw, ih2 = ih;
    // Rounds the scaled image to whole pixels. A tiny scale can round to zero, in which case no
    // image rectangle is produced.
    auto fit = [&](float k)
    {
        if (iw <= 0.0f)
            return;
        iw2 = std::floor(k * iw + 0.5f);
        ih2 = std::floor(k * ih + 0.5f);
    };
    switch (imagePosition)
    {
    case kImageLeft:
        // The text keeps its full width and the image gets what is left. Text wider than c makes
        // the first ratio negative, so the clamp brings the scale to 0 and the image disappears;
        // the upper limit of 1 keeps images from being enlarged.
        if (iw > 0.0f)
            fit(ClampUnit(std::min((c.width - tw) / iw, c.height / ih)));
        out.totalWidth = iw2 + tw;
        out.totalHeight = std::max(ih2, th);
        break;
    case kImageAbove:
        // The same sharing by height: the text's height is reserved first and the image is scaled
        // into the rest.
        if (iw > 0.0f)
            fit(ClampUnit(std::min(c.width / iw, (c.height - th) / ih)));
        out.totalWidth = std::max(iw2, tw);
        out.totalHeight = ih2 + th;
        break;
    case kImageOnly:
        if (iw > 0.0f)
            fit(std::min(1.0f, std::min(c.width / iw, c.height / ih)));
        out.totalWidth = iw2;
        out.totalHeight = ih2;
        break;
    case kTextOnly:
        out.totalWidth = tw;
        out.totalHeight = th;
        break;
    default:
        // An unknown image position yields an empty layout, so neither part is drawn.
        return out;
    }
    float fx = 0.0f, fy = 0.0f;
    // Alignments 0 to 8 form a 3x3 grid read row by row: the remainder gives the column and the
    // quotient the row. For example 5 gives fx = 1 and fy = 0.5, the middle of the right edge.
    // Other values fall back to the top left.
    if (alignment >= 0 && alignment <= 8)
    {
        fx = float(alignment % 3) * 0.5f;
        fy = float(alignment / 3) * 0.5f;
    }
    // Adding 0.5 and flooring snaps the block to whole pixels. If the block is larger than c the
    // slack is negative, so centred content sticks out equally on both sides, give or take the
    // rounding.
    const float X = std::floor(c.x + fx * (c.width - out.totalWidth) + offset.x + 0.5f);
    const float Y = std::floor(c.y + fy * (c.height - out.totalHeight) + offset.y + 0.5f);
    const float TW = out.totalWidth, TH = out.totalHeight;
    switch (imagePosition)
    {
    case kImageLeft:
        if (iw2 > 0.0f)
            out.image = Rectf(X, Y + (TH - ih2) * 0.5f, iw2, ih2);
        if (tw > 0.0f)
            out.text = Rectf(iw2 > 0.0f ? X + iw2 + 1.0f : X, Y + (TH - th) * 0.5f, tw, th);
        break;
    case kImageAbove:
        // Centring the narrower part can bring back half a pixel, so x is snapped again: a block
        // 31 wide with an image 20 wide gives 5.5, which becomes 6.
        if (iw2 > 0.0f)
            out.image = Rectf(std::floor(X + (TW - iw2) * 0.5f + 0.5f), Y, iw2, ih2);
        if (tw > 0.0f)
            out.text = Rectf(std::floor(X + (TW - tw) * 0.5f + 0.5f), Y + ih2, tw, th);
        break;
    case kImageOnly:
        if (iw2 > 0.0f)
            out.image = Rectf(std::floor(X + (TW - iw2) * 0.5f + 0.5f), Y, iw2, ih2);
        break;
    default:
        if (tw > 0.0f)
            out.text = Rectf(X, Y, tw, th);
        break;
    }
    return out;
}

// Writes out in both cases, with sizes held at zero or above. Rectangles that merely touch share
// no area and return false.
bool Intersect(const Rectf& a, const Rectf& b, Rectf& out)
{
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    out = Rectf(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    return out.width > 0.0f && out.height > 0.0f;
}

// Draws an already generated mesh at textRect, moving it with the view matrix so that the mesh
// itself stays unchanged. Without a font, a device or any vertices it returns before touching
// device state or the counter.
void DrawTextMesh(const GUIStyle& style, const Rectf& textRect, TextMeshGenerator& generator)
{
    Font* font = ResolveGUIStyleFont(style);
    if (font == nullptr || !IsGfxDevice())
        return;
    Mesh* mesh = generator.GetMesh();
    if (mesh == nullptr || mesh->GetVertexCount() == 0)
        return;
    Velko::Material* material = GetGUIClipTextMaterial();
    if (material != nullptr)
    {
        if (Tintwork::PropertySheet* sheet = material->GetPropertySheet())
        {
            static const ShaderPropertyID s_Color("_Color"), s_MainTex("_MainTex");
            // The text colour was already given to the generator, so the material's own colour is
            // set to white to avoid tinting the text twice.
            sheet->SetVector(s_Color, Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
            if (Texture* glyphs = font->GetTexture().Get())
                sheet->SetTexture(s_MainTex, glyphs);
        }
    }
    else
    {
        // Without the clip-text shader: the font's own material, clipped by
        // the device's scissor, showing the glyph texture unless it was given
        // another one.
        material = font->m_DefaultMaterial.Get();
        if (material == nullptr)
            return;
        font->ShowTextureInMaterial();
    }
    GfxDevice& device = GetGfxDevice();
    // Both matrices belong to whoever is drawing around this call. They are saved here and put
    // back after the passes; otherwise later drawing would inherit the text offset.
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    float ox = 0.0f, oy = 0.0f;
    generator.GetTextOffset(textRect, ox, oy);
    Matrix4x4f view;
    view.SetIdentity();
    // Column 3 of the view matrix holds the translation, so the generator's offset shifts the
    // whole mesh.
    view.Get(0, 3) = ox;
    view.Get(1, 3) = oy;
    device.SetViewMatrix(view);
    device.SetWorldMatrix(Matrix4x4f());
    TextRenderingPrivate::DrawTextMeshAllPasses(*mesh, *material);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
    ++s_GUIDrawCounters.texts;
}
} // namespace

// Returns a pointer into the style itself, so writes change the style and the pointer lasts only
// as long as it does. An index outside the range gives null.
GUIStyleState* GetGUIStyleStatePtr(GUIStyle& style, int index)
{
    return index >= 0 && index < GUIStyle::kStateCount ? &style.m_States[index] : nullptr;
}

// The index order is border, margin, padding, overflow. The array is local, but the pointers in it
// refer to the style's own members and stay valid after the return.
RectOffset* GetGUIStyleRectOffsetPtr(GUIStyle& style, int index)
{
    RectOffset* offsets[] = {&style.m_Border, &style.m_Margin, &style.m_Padding, &style.m_Overflow};
    return index >= 0 && index < 4 ? offsets[index] : nullptr;
}

// Passing null clears the default, and styles without a font of their own then fall through to the
// built-in one.
void SetGUIDefaultFont(Font* font)
{
    s_GUIDefaultFont = font != nullptr ? font->GetInstanceID() : 0;
}

Font* GetGUIDefaultFont()
{
    return LiveObject<Font>(s_GUIDefaultFont);
}

// Tries the style's own font, then the default, then the remembered built-in font, and only then
// asks for the built-in font. The result is null, with a logged message, when all of these fail,
// so callers must check it.
Font* ResolveGUIStyleFont(const GUIStyle& style)
{
    if (Font* own = ReferencedObject<Font>(style.m_Font.m_InstanceID))
        return own;
    if (Font* fallback = LiveObject<Font>(s_GUIDefaultFont))
        return fallback;
    if (Font* builtin = LiveObject<Font>(s_GUIBuiltinFont))
        return builtin;
    Font* builtin = TextRenderingPrivate::GetBuiltinFont();
    if (builtin == nullptr)
    {
        ReportMessage("Couldn't load default font or font material!", 0, __FILE__, __LINE__, kLog, 0);
        return nullptr;
    }
    // Remembering the ID lets later calls stop at the lookup above. If that lookup ever fails, the
    // font is simply requested again.
    s_GUIBuiltinFont = builtin->GetInstanceID();
    return builtin;
}

// Scales the font's line spacing to the style's size: a spacing of 18 at font size 16 becomes 27
// for a style size of 24. A style size of 0 means the font's own size, and a font size of 0 skips
// the division.
float ComputeGUIStyleLineHeight(const GUIStyle& style)
{
    Font* f = ResolveGUIStyleFont(style);
    if (f == nullptr)
        return 0.0f;
    if (style.m_FontSize != 0 && f->m_FontSize != 0)
        return f->m_LineSpacing * float(style.m_FontSize) / float(f->m_FontSize);
    return f->m_LineSpacing;
}

// Builds the text request shared by drawing, sizing and cursor queries. A different rectangle can
// wrap differently, so cursor results match the drawn text only for the same rect. Callers must
// accept null.
static TextMeshGenerator* GUIStyleTextFor(const GUIStyle& style, const Rectf& rect, const GUIContent& content, ColorRGBA32 color)
{
    const Rectf c = RectOffsetRemove(style.m_Padding, rect);
    // Zero stays in place when word wrap is off; only wrapping styles pass the content width.
    float wrapWidth = 0.0f;
    if (style.m_WordWrap)
    {
        if (style.m_ImagePosition == kImageOnly)
            return nullptr;
        wrapWidth = c.width;
        if (style.m_ImagePosition == kImageLeft)
        {
            if (Texture* image = LiveImage(content))
            {
                const float iw = float(image->GetDataWidth()), ih = float(image->GetDataHeight());
                // Wrapping leaves room for the image at its scaled width. The text size is not
                // known yet, so the scale uses the whole content box: 100x20 with a 40x40 image
                // gives 0.5, an image 20 wide and a wrap width of 80. The size check avoids
                // dividing by zero.
                if (iw > 0.0f && ih > 0.0f)
                    wrapWidth -= std::floor(iw * ClampUnit(std::min(c.width / iw, c.height / ih)) + 0.5f);
            }
        }
    }
    return TextRenderingPrivate::GetTextMeshGenerator(TextOf(content), ResolveGUIStyleFont(style), style.m_Alignment, 3, style.m_RichText,
                                                      true, color, style.m_FontSize, wrapWidth, 16.0f, 1.0f, style.m_FontStyle);
}

namespace
{
// A flat fill: the engine's white texture, or the clip texture's opaque
// middle, which only gives black.
void FillGUIRect(const Rectf& rect, const ColorRGBAf& colour)
{
    ::Texture* white = GetWhiteTexture();
    if (white == nullptr)
        white = GetGUIClipTexture();
    // Empty and negative rectangles are dropped here, which lets the selection code pass spans
    // that turn out to have no area.
    if (white == nullptr || rect.width <= 0.0f || rect.height <= 0.0f)
        return;
    Velko::Material* material = GetGUIClipMaterial();
    DrawGUITexture(rect, white, Rectf(0.25f, 0.25f, 0.5f, 0.5f), 0, 0, 0, 0, GUIVertexColor(material, colour), material);
}

// The selected span's rectangles, line by line: from its start to the
// content's right edge, whole lines between, and from the left edge to its
// end.
void DrawGUITextSelection(const GUIStyle& style, const Rectf& rect, const GUIContent& content, const GUITextSelection& selection)
{
    // The span may have been made backwards, with end before start, so it is put in order first.
    // An empty span draws nothing.
    const int first = std::min(selection.start, selection.end), last = std::max(selection.start, selection.end);
    if (first == last)
        return;
    const Vector2f a = ComputeGUIStyleCursorPixelPosition(style, rect, content, first);
    const Vector2f b = ComputeGUIStyleCursorPixelPosition(style, rect, content, last);
    const float lineHeight = std::max(1.0f, ComputeGUIStyleLineHeight(style));
    // The selection is filled at half opacity whatever alpha its colour carries.
    const ColorRGBAf colour(selection.selectionColor.r, selection.selectionColor.g, selection.selectionColor.b, 0.5f);
    // Both ends count as being on one line when their heights differ by less than half a pixel,
    // which absorbs float error.
    if (std::fabs(a.y - b.y) < 0.5f)
    {
        FillGUIRect(Rectf(a.x, a.y, b.x - a.x, lineHeight), colour);
        return;
    }
    const Rectf c = RectOffsetRemove(style.m_Padding, rect);
    const float left = c.x + style.m_ContentOffset.x, right = left + c.width;
    FillGUIRect(Rectf(a.x, a.y, right - a.x, lineHeight), colour);
    // Covers the whole lines in between. With a.y = 10 and a line height of 15, b.y = 40 leaves a
    // band 15 high starting at 25, while b.y = 25 leaves height 0 and FillGUIRect skips it.
    FillGUIRect(Rectf(left, a.y + lineHeight, right - left, b.y - a.y - lineHeight), colour);
    FillGUIRect(Rectf(left, b.y, b.x - left, lineHeight), colour);
}

// The style's background, then (for a text field) its selection, then its
// text and image, then the cursor: the selection lies under the text.
void DrawGUIStyleLayers(const GUIStyle& style, const Rectf& rect, const GUIContent& content, bool hover, bool active, bool on, bool focused,
                        const GUITextSelection* selection)
{
    GUIState& state = GetGUIState();
    // Hover needs the global permission as well as the caller's flag. The active look below also
    // tests hover, so it is blocked along with it.
    hover = hover && state.globalState->hoverAllowed;
    const float w = style.m_FixedWidth != 0.0f ? style.m_FixedWidth : rect.width;
    const float h = style.m_FixedHeight != 0.0f ? style.m_FixedHeight : rect.height;
    // The edges are rounded, not the width, so boxes that meet at a fractional position still meet
    // after snapping. An x of 10.4 with width 20.3 spans 10 to 31, and a neighbour starting at
    // 30.7 also begins at 31.
    const float x0 = std::floor(rect.x + 0.5f), y0 = std::floor(rect.y + 0.5f);
    const float x1 = std::floor(rect.x + w + 0.5f), y1 = std::floor(rect.y + h + 0.5f);
    const Rectf r(x0, y0, x1 - x0, y1 - y0);
    const Rectf& visible = state.clip.GetVisibleRect();
    // Rows wholly above or below the visible area stop here, before any background is looked up or
    // text generated. The test is vertical only.
    if (y1 < visible.y || y0 > visible.y + visible.height)
        return;

    const GUIStyleState* s = &style.m_States[0];
    if (!on)
    {
        // Later choices override earlier ones: hover (state 1), then focused (3, borrowing 1 if 3
        // has no picture), then active while hovered (2), and finally disabled, which forces state
        // 0. State 0 is also the fallback and needs no picture.
        const GUIStyleState* candidate = hover && Qualifies(style.m_States[1]) ? &style.m_States[1] : nullptr;
        if (focused)
            candidate = Qualifies(style.m_States[3]) ? &style.m_States[3] : Qualifies(style.m_States[1]) ? &style.m_States[1] : candidate;
        if (active && hover && Qualifies(style.m_States[2]))
            candidate = &style.m_States[2];
        if (!state.enabled)
            candidate = &style.m_States[0];
        s = candidate != nullptr && Qualifies(*candidate) ? candidate : &style.m_States[0];
    }
    else
    {
        // States 4 to 7 repeat that order for controls that are on. When disabled, or when no
        // candidate has a picture, state 4 is used if it has a background, and otherwise state 0.
        const GUIStyleState* candidate = hover && Qualifies(style.m_States[5]) ? &style.m_States[5] : nullptr;
        if (focused)
            candidate = Qualifies(style.m_States[7]) ? &style.m_States[7] : Qualifies(style.m_States[5]) ? &style.m_States[5] : candidate;
        if (active && hover && Qualifies(style.m_States[6]))
            candidate = &style.m_States[6];
        if (state.enabled && candidate != nullptr && Qualifies(*candidate))
            s = candidate;
        else
            s = Qualifies(style.m_States[4]) ? &style.m_States[4] : &style.m_States[0];
    }

    // The clip has to be set before the first draw. It may be narrowed for the content further
    // down, and every exit after that sets it back to the visible rectangle.
    SetGUIClipTextureMatrix(visible);
    if (Texture2D* background = ReferencedObject<Texture2D>(s->m_Background.m_InstanceID))
    {
        ColorRGBAf c = Multiply(state.color, state.backgroundColor);
        if (!state.enabled)
            c.a *= 0.5f;
        Velko::Material* material = GetGUIClipMaterial();
        // Overflow enlarges only the painted background. Text and image are still laid out from r,
        // so changing it does not move the content.
        DrawGUITexture(RectOffsetAdd(style.m_Overflow, r), background, style.m_Border.m_Left, style.m_Border.m_Right, style.m_Border.m_Top,
                       style.m_Border.m_Bottom, GUIVertexColor(material, c), material);
        ++s_GUIDrawCounters.backgrounds;
    }
    // The image takes just the GUI tints, while the text is also multiplied by the chosen state's
    // colour. The background above uses backgroundColor instead of contentColor.
    const ColorRGBAf base = Multiply(state.color, state.contentColor);
    ColorRGBAf textColour = Multiply(s->m_TextColor.m_Value, base);
    ColorRGBAf imageColour = base;
    if (!state.enabled)
    {
        textColour.a *= 0.5f;
        imageColour.a *= 0.5f;
    }
    TextMeshGenerator* generator = nullptr;
    float tw = 0.0f, th = 0.0f;
    if (style.m_ImagePosition != kImageOnly && content.textLength > 0)
    {
        generator = GUIStyleTextFor(style, r, content, ColorRGBA32::FromColorRGBAf(textColour));
        if (generator != nullptr)
        {
            tw = generator->GetRect().width;
            th = generator->GetRect().height;
        }
    }
    Texture* image = style.m_ImagePosition != kTextOnly ? LiveImage(content) : nullptr;
    const float iw = image != nullptr ? float(image->GetDataWidth()) : 0.0f, ih = image != nullptr ? float(image->GetDataHeight()) : 0.0f;
    const Rectf c = RectOffsetRemove(style.m_Padding, r);
    const ContentLayout layout = LayOutContent(c, iw, ih, tw, th, style.m_ImagePosition, style.m_Alignment, style.m_ContentOffset);
    bool clipped = false;
    // The narrower clip is used only when the style asks for clipping and the block really exceeds
    // the content box. The clip box follows the content offset plus the clip offset, so scrolled
    // content stays lined up with it.
    if (style.m_TextClipping != 0 && (layout.totalWidth > c.width || layout.totalHeight > c.height))
    {
        Rectf clipRect(c.x + style.m_ContentOffset.x + style.m_ClipOffset.x, c.y + style.m_ContentOffset.y + style.m_ClipOffset.y, c.width,
                       c.height);
        Rectf intersection;
        // Nothing of the content can show, so selection, text, image and cursor are all skipped;
        // the background is already drawn.
        if (!Intersect(clipRect, visible, intersection))
        {
            SetGUIClipTextureMatrix(visible);
            return;
        }
        SetGUIClipTextureMatrix(intersection);
        clipped = true;
    }
    if (selection != nullptr)
        DrawGUITextSelection(style, r, content, *selection);
    if (layout.text.width != 0.0f && generator != nullptr)
        DrawTextMesh(style, layout.text, *generator);
    if (layout.image.width != 0.0f && image != nullptr)
    {
        Velko::Material* material = GetGUIClipMaterial();
        DrawGUITexture(layout.image, image, 0, 0, 0, 0, GUIVertexColor(material, imageColour), material);
        ++s_GUIDrawCounters.images;
    }
    if (selection != nullptr)
    {
        // The cursor is drawn whenever a selection is passed, even an empty one. It is one pixel
        // wide, at least one pixel high and fully opaque, and still falls under the narrowed clip.
        const Vector2f at = ComputeGUIStyleCursorPixelPosition(style, r, content, selection->cursor);
        const ColorRGBAf& cursor = selection->cursorColor;
        FillGUIRect(Rectf(at.x, at.y, 1.0f, std::max(1.0f, ComputeGUIStyleLineHeight(style))), ColorRGBAf(cursor.r, cursor.g, cursor.b, 1.0f));
    }
    if (clipped)
        SetGUIClipTextureMatrix(visible);
}

// Derives the flags for one control from the current event and shared state, draws it, then
// reports its tooltip. The rect must be in the same coordinates as the event's mouse position.
void DrawStyleForControl(const GUIStyle& style, const Rectf& rect, const GUIContent& content, int32_t controlID, bool on,
                         const GUITextSelection* selection)
{
    GUIState& state = GetGUIState();
    const Vector2f& m = state.GetCurrentEvent().mousePosition;
    // The left and top edges are inside, the right and bottom ones are not, so the mouse cannot be
    // in two adjoining controls at once.
    const bool inside = rect.x <= m.x && m.x < rect.x + rect.width && rect.y <= m.y && m.y < rect.y + rect.height;
    const int32_t hot = state.globalState->hotControl;
    bool hover = false;
    if (inside && state.clip.IsMouseInsideClip())
    {
        // The mouse counts as used even when another control is hot, though hover is then
        // withheld: while one control is held, others do not light up.
        state.mouseUsed = true;
        hover = hot == controlID || hot == 0;
    }
    // Being hot is not enough: dragging off a held control drops the pressed look, and coming back
    // restores it.
    const bool active = hot == controlID && state.enabled && inside;
    const bool focused = state.keyboardControl == controlID && state.enabled && state.keyboardFocusShown != 0;
    DrawGUIStyleLayers(style, rect, content, hover, active, on, focused, selection);
    if (content.tooltip != nullptr && content.tooltipLength > 0)
    {
        // A held control keeps offering its tooltip after the mouse leaves it.
        if ((inside && state.clip.IsMouseInsideClip()) || hot == controlID)
            state.SetMouseTooltip(content.tooltip, content.tooltipLength);
        if (focused)
            state.SetKeyboardTooltip(content.tooltip, content.tooltipLength);
    }
}
} // namespace

// Draws with the caller's flags as given, without a control ID, and sets no tooltip.
void DrawGUIStyleWithFlags(const GUIStyle& style, const Rectf& rect, const GUIContent& content, bool hover, bool active, bool on,
                           bool focused)
{
    DrawGUIStyleLayers(style, rect, content, hover, active, on, focused, nullptr);
}

void DrawGUIStyleForControl(const GUIStyle& style, const Rectf& rect, const GUIContent& content, int32_t controlID, bool on)
{
    DrawStyleForControl(style, rect, content, controlID, on, nullptr);
}

// Uses the control path with the on flag fixed to false, so text fields draw from states 0 to 3.
void DrawGUIStyleWithTextSelection(const GUIStyle& style, const Rectf& rect, const GUIContent& content, int32_t controlID,
                                   const GUITextSelection& selection)
{
    DrawStyleForControl(style, rect, content, controlID, false, &selection);
}

// The natural size with the image unscaled, since there is no rectangle to fit it to. Text 50x16
// beside a 20x20 image gives 70x20, and padding of 4 on each side makes it 78x28. A nonzero fixed
// dimension replaces the result, padding included; with both fixed, no text is generated.
Vector2f ComputeGUIStyleSize(const GUIStyle& style, const GUIContent& content)
{
    if (style.m_FixedWidth != 0.0f && style.m_FixedHeight != 0.0f)
        return Vector2f(style.m_FixedWidth, style.m_FixedHeight);
    float tw = 0.0f, th = 0.0f;
    if (style.m_ImagePosition != kImageOnly && content.textLength > 0)
    {
        if (TextMeshGenerator* g = GUIStyleTextFor(style, Rectf(0, 0, 0, 0), content, ColorRGBA32::FromColorRGBAf(CalculationColor(style))))
        {
            tw = g->GetRect().width;
            th = g->GetRect().height;
        }
    }
    Texture* image = style.m_ImagePosition != kTextOnly ? LiveImage(content) : nullptr;
    const float iw = image != nullptr ? float(image->GetDataWidth()) : 0.0f, ih = image != nullptr ? float(image->GetDataHeight()) : 0.0f;
    float w = 0.0f, h = 0.0f;
    switch (style.m_ImagePosition)
    {
    case kImageLeft:
        w = tw + iw, h = std::max(th, ih);
        break;
    case kImageAbove:
        w = std::max(tw, iw), h = th + ih;
        break;
    case kImageOnly:
        w = iw, h = ih;
        break;
    case kTextOnly:
        w = tw, h = th;
        break;
    default:
        break;
    }
    // Without text or image the height is one line, so an empty field does not collapse to its
    // padding.
    if (style.m_ImagePosition != kImageOnly && content.textLength == 0 && image == nullptr)
        h = ComputeGUIStyleLineHeight(style);
    w += float(RectOffsetHorizontal(style.m_Padding));
    h += float(RectOffsetVertical(style.m_Padding));
    if (style.m_FixedWidth != 0.0f)
        w = style.m_FixedWidth;
    if (style.m_FixedHeight != 0.0f)
        h = style.m_FixedHeight;
    return Vector2f(w, h);
}

// The height needed at a given width, which matters when text wraps. A fixed height wins outright;
// otherwise the image counts at its full height.
float ComputeGUIStyleHeight(const GUIStyle& style, const GUIContent& content, float width)
{
    if (style.m_FixedHeight != 0.0f)
        return style.m_FixedHeight;
    float th = 0.0f;
    // The rect's height of 1000 leaves ample room, so the width is normally what limits an image
    // beside wrapped text.
    if (TextMeshGenerator* g =
            GUIStyleTextFor(style, Rectf(0, 0, width, 1000), content, ColorRGBA32::FromColorRGBAf(CalculationColor(style))))
        th = g->GetRect().height;
    Texture* image = LiveImage(content);
    const float ih = image != nullptr ? float(image->GetDataHeight()) : 0.0f;
    float h = 0.0f;
    switch (style.m_ImagePosition)
    {
    case kImageLeft:
        h = std::max(ih, th);
        break;
    case kImageAbove:
        h = ih + th;
        break;
    case kImageOnly:
        h = ih;
        break;
    case kTextOnly:
        h = th;
        break;
    default:
        break;
    }
    return h + float(RectOffsetVertical(style.m_Padding));
}

// Gives the range a layout may choose from. The text is measured without wrapping, so maxWidth is
// its one-line width.
void ComputeGUIStyleMinMaxWidth(const GUIStyle& style, const GUIContent& content, float& minWidth, float& maxWidth)
{
    if (style.m_FixedWidth != 0.0f)
    {
        minWidth = maxWidth = style.m_FixedWidth;
        return;
    }
    // The style's font size and font style are passed on only when it has its own font; for a
    // fallback font both are sent as 0.
    const bool ownFont = ReferencedObject<Font>(style.m_Font.m_InstanceID) != nullptr;
    TextMeshGenerator* g = TextRenderingPrivate::GetTextMeshGenerator(
        TextOf(content), ResolveGUIStyleFont(style), style.m_Alignment, 3, style.m_RichText, true, ColorRGBA32(255, 255, 255, 255),
        ownFont ? style.m_FontSize : 0, 0.0f, 16.0f, 1.0f, ownFont ? style.m_FontStyle : 0);
    maxWidth = g != nullptr ? g->GetRect().width : 0.0f;
    minWidth = style.m_WordWrap ? std::min(maxWidth, 32.0f) : maxWidth;
    if (Texture* image = LiveImage(content))
    {
        const float iw = float(image->GetDataWidth());
        if (style.m_ImagePosition == kImageOnly)
            minWidth = maxWidth = iw;
        else if (style.m_ImagePosition == kImageAbove)
        {
            minWidth = std::max(minWidth, iw);
            maxWidth = std::max(maxWidth, iw);
        }
        else if (style.m_ImagePosition == kImageLeft)
        {
            minWidth += iw;
            maxWidth += iw;
        }
    }
    minWidth += float(RectOffsetHorizontal(style.m_Padding));
    maxWidth += float(RectOffsetHorizontal(style.m_Padding));
}

// Asks the generator for the position inside the padded box, then adds the content and clip
// offsets. Without a generator it returns (0, 0), which is not relative to rect.
Vector2f ComputeGUIStyleCursorPixelPosition(const GUIStyle& style, const Rectf& rect, const GUIContent& content, int cursorIndex)
{
    TextMeshGenerator* g = GUIStyleTextFor(style, rect, content, ColorRGBA32::FromColorRGBAf(CalculationColor(style)));
    if (g == nullptr)
        return Vector2f(0.0f, 0.0f);
    float x = 0.0f, y = 0.0f;
    g->GetCursorPosition(RectOffsetRemove(style.m_Padding, rect), cursorIndex, x, y);
    return Vector2f(x + style.m_ContentOffset.x + style.m_ClipOffset.x, y + style.m_ContentOffset.y + style.m_ClipOffset.y);
}

// The reverse of the pixel position query: the same two offsets are taken off before the generator
// is asked. Keep the two in step, or clicks will land beside the drawn cursor. Returns 0 without a
// generator.
int ComputeGUIStyleCursorIndex(const GUIStyle& style, const Rectf& rect, const GUIContent& content, const Vector2f& position)
{
    TextMeshGenerator* g = GUIStyleTextFor(style, rect, content, ColorRGBA32::FromColorRGBAf(CalculationColor(style)));
    if (g == nullptr)
        return 0;
    return g->GetCursorIndexAtPosition(RectOffsetRemove(style.m_Padding, rect), position.x - style.m_ContentOffset.x - style.m_ClipOffset.x,
                                       position.y - style.m_ContentOffset.y - style.m_ClipOffset.y);
}

// Acts on repaint only and takes no control ID. It therefore has no hot or focus state and checks
// the mouse for its tooltip itself, against both its rect and the visible area.
void DoGUILabel(const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    GUIState& state = GetGUIState();
    InputEvent& event = state.GetCurrentEvent();
    if (event.GetType() != kEventRepaint)
        return;
    DrawGUIStyleWithFlags(style, rect, content, false, false, false, false);
    if (content.tooltip != nullptr && content.tooltipLength > 0)
    {
        const Vector2f& m = event.mousePosition;
        const Rectf& v = state.clip.GetVisibleRect();
        const bool inRect = rect.x <= m.x && m.x < rect.x + rect.width && rect.y <= m.y && m.y < rect.y + rect.height;
        const bool inVisible = v.x <= m.x && m.x < v.x + v.width && v.y <= m.y && m.y < v.y + v.height;
        if (inRect && inVisible)
            state.SetMouseTooltip(content.tooltip, content.tooltipLength);
    }
}

// Returns true for the one event that completes a click: a mouse release inside after a press that
// began here, or a space key while focused. That event is used and changed is set.
bool DoGUIButton(const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    GUIState& state = GetGUIState();
    // The ID is requested on every event, before its type is examined, so the sequence of IDs does
    // not depend on the kind of event.
    const int32_t id = state.GetControlID(2001146706, kFocusNative);
    InputEvent& event = state.GetCurrentEvent();
    const Vector2f& m = event.mousePosition;
    const bool inside = rect.x <= m.x && m.x < rect.x + rect.width && rect.y <= m.y && m.y < rect.y + rect.height;
    // A reference into the global state, so the assignments below change the hot control for the
    // whole GUI.
    int32_t& hot = state.globalState->hotControl;
    switch (state.GetEventTypeForControl(event, id))
    {
    case kEventMouseDown:
        if (inside)
        {
            // Becoming hot ties the later release to this button. The press itself does not count
            // as a click.
            hot = id;
            event.Use();
        }
        return false;
    case kEventMouseUp:
        if (hot != id)
            return false;
        // Hot is released before the position is tested, so letting go outside cancels the click
        // without leaving the button held.
        hot = 0;
        event.Use();
        if (inside)
        {
            state.changed = true;
            return true;
        }
        return false;
    case kEventMouseDrag:
        // Drags are used up while the button is held, so that controls handled later do not react
        // to them.
        if (hot == id)
            event.Use();
        return false;
    case kEventKeyDown:
        // Character 32 is the space. This path never touches the hot control and fires on the key
        // press, not on its release.
        if (event.character == 32 && state.keyboardControl == id)
        {
            event.Use();
            state.changed = true;
            return true;
        }
        return false;
    case kEventRepaint:
        DrawGUIStyleForControl(style, rect, content, id, false);
        return false;
    default:
        return false;
    }
}

std::string GetGUISystemCopyBuffer()
{
    return GetPasteboardString();
}

void SetGUISystemCopyBuffer(const std::string& text)
{
    SetPasteboardString(text);
}

// Returns the live counters by reference, so a caller can reset them as well as read them. Drawing
// only ever adds to them.
GUIDrawCounters& GetGUIDrawCounters()
{
    return s_GUIDrawCounters;
}
