/*
 * Keeps the stack of nested clip rectangles for script GUI and turns mouse positions and drawing
 * into the coordinates of the top one. BeginScriptGUI puts a root clip on the stack; Push, Pop and
 * SetMatrix then change the state and run Apply, which derives the event's mouse data again and,
 * on a repaint, sets up the device matrices. Drawing is clipped through a small texture placed by
 * a matrix, or by the device's scissor when a clip shader is missing. The scissor path depends on
 * the target state that Apply records during a repaint. Materials and the texture are made on
 * demand and held by instance ID, so a destroyed one is noticed and made again.
 */
#include <cmath>

#include "Runtime/Objects/AssetLoading/ResourceManager.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Rendering/Drawers/GUITexture.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "Runtime/Interface/imgui/GUIState.h"

namespace
{
// The root clip spans -10000 to 30000 on both axes.
constexpr float kRootClipOrigin = -10000.0f;
constexpr float kRootClipSize = 40000.0f;

// Treats the point as (x, y, 0, 1) on a column-major matrix, with the translation in elements 12
// and 13, and divides by w. When w is almost zero the result is the origin instead of a huge or
// infinite value.
Vector2f ApplyToPoint(const Matrix4x4f& m, const Vector2f& p)
{
    const float* d = m.m_Data;
    const float x = d[0] * p.x + d[4] * p.y + d[12];
    const float y = d[1] * p.x + d[5] * p.y + d[13];
    const float w = d[3] * p.x + d[7] * p.y + d[15];
    if (std::fabs(w) <= 1e-7f)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(x / w, y / w);
}

GUIClip RootClip()
{
    GUIClip root;
    root.physicalRect = root.screenRect = Rectf(kRootClipOrigin, kRootClipOrigin, kRootClipSize, kRootClipSize);
    // The offset cancels the rectangle's origin, -10000 + 10000 = 0, so local coordinates in the
    // root clip equal absolute ones while the matrix is identity.
    root.scrollOffset = Vector2f(-kRootClipOrigin, -kRootClipOrigin);
    return root;
}

struct GUIClipTargetState
{
    int width = 0;
    int height = 0;
    // Local point to target pixel (origin top left).
    Matrix4x4f toPixels;
    // Set by Apply on a repaint and cleared by ResetGUIClipScissor; the other fields may be used
    // just while this is true.
    bool valid = false;
};

GUIClipTargetState s_GUIClipTarget;
Matrix4x4f s_GUIClipTextureMatrix;
int32_t s_GUIClipTextureID = 0;

// The three GUI materials, each from its built-in shader.
enum GUIShaderSlot
{
    kGUIBlitSlot,
    kGUIClipSlot,
    kGUIClipTextSlot,
    kGUIShaderSlotCount
};

struct GUIShaderMaterial
{
    const char* resource;
    // When set, it is used in place of the built-in shader, even after that one was reported
    // missing.
    Shader* shaderOverride = nullptr;
    int32_t materialID = 0;
    bool missingReported = false;
};

// The order has to match GUIShaderSlot, whose values index this array.
GUIShaderMaterial s_GUIShaderMaterials[kGUIShaderSlotCount] = {
    {"Internal-GUITextureBlit.shader"},
    {"Internal-GUITextureClip.shader"},
    {"Internal-GUITextureClipText.shader"},
};

// Null for ID 0, for an object that is gone and for one of another type, so callers can simply
// make a new one.
template <class T> T* LiveByID(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_cast<T*>(Object::IDToPointer(instanceID)) : nullptr;
}

// The slot's material, made on first use; null when its shader is missing
// from the resource file, which is reported once and not looked for again.
Velko::Material* GUIShaderMaterialOf(GUIShaderSlot slot)
{
    GUIShaderMaterial& entry = s_GUIShaderMaterials[slot];
    if (Velko::Material* made = LiveByID<Velko::Material>(entry.materialID))
        return made;
    entry.materialID = 0;
    if (entry.missingReported && entry.shaderOverride == nullptr)
        return nullptr;
    Shader* shader = entry.shaderOverride;
    if (shader == nullptr)
    {
        // Asked quietly: a missing shader is reported below, once.
        const int32_t id = GetBuiltinResourceManager().GetResourceInstanceID(ClassID::Shader, entry.resource);
        shader = id != 0 ? dynamic_cast<Shader*>(PPtr<Object>::FromInstanceID(id).Get()) : nullptr;
    }
    if (shader == nullptr)
    {
        if (!entry.missingReported)
        {
            entry.missingReported = true;
            WarningString((std::string("The GUI shader ") + entry.resource +
                           " is missing from the resource file: GUI drawing is clipped by the device's scissor instead")
                              .c_str());
        }
        return nullptr;
    }
    Velko::Material* material = Velko::Material::CreateMaterial(shader, Object::kHideAndDontSave);
    if (material == nullptr)
        return nullptr;
    entry.materialID = material->GetInstanceID();
    // Makes sure the clip texture exists and is set as a global property before the material is
    // drawn with.
    GetGUIClipTexture();
    return material;
}

// Without a clip shader the device's scissor clips GUI drawing.
bool GUIClipsByScissor()
{
    // Either missing shader switches to the scissor, so shapes and text are clipped the same way.
    // The blit shader has no say in this.
    return GUIShaderMaterialOf(kGUIClipSlot) == nullptr || GUIShaderMaterialOf(kGUIClipTextSlot) == nullptr;
}

int GUIClipTextureName()
{
    static const ShaderPropertyID s_Name("_GUIClipTexture");
    return s_Name;
}

int GUIClipTextureMatrixIndex()
{
    // Looked up once and kept; -1 means the name is not a built-in matrix, and the matrix is then
    // not handed to the device.
    static const int s_Index = []
    {
        int index = -1;
        return IsBuiltinMatrixName("_GUIClipTextureMatrix", &index) ? index : -1;
    }();
    return s_Index;
}

void TargetSize(int& width, int& height)
{
    if (RenderTexture* active = RenderTexture::GetActive())
    {
        width = active->GetWidth();
        height = active->GetHeight();
        return;
    }
    width = GetScreenManager().GetWidth();
    height = GetScreenManager().GetHeight();
}
} // namespace

// Undoes the matrix first and the clip's offset second, the reverse order of Clip. With an
// identity matrix, a clip at x 100 and scroll offset -20, absolute 110 becomes 110 - 80 = 30, and
// Clip turns 30 back into 110.
Vector2f GUIClipState::Unclip(const Vector2f& absolute) const
{
    Vector2f p = ApplyToPoint(m_InverseMatrix, absolute);
    if (!m_Stack.empty())
    {
        const GUIClip& top = m_Stack.back();
        p.x -= top.scrollOffset.x + top.physicalRect.x;
        p.y -= top.scrollOffset.y + top.physicalRect.y;
    }
    return p;
}

Vector2f GUIClipState::Clip(const Vector2f& local) const
{
    Vector2f p = local;
    if (!m_Stack.empty())
    {
        const GUIClip& top = m_Stack.back();
        p.x += top.scrollOffset.x + top.physicalRect.x;
        p.y += top.scrollOffset.y + top.physicalRect.y;
    }
    return ApplyToPoint(m_Matrix, p);
}

void GUIClipState::BeginScriptGUI(InputEvent& event)
{
    m_AbsoluteMousePosition = event.mousePosition;
    // The previous position is rebuilt from the delta: a mouse at 50 with delta 5 was at 45. Apply
    // later converts both positions, so the delta comes out in local units.
    m_AbsoluteLastMousePosition = Vector2f(event.mousePosition.x - event.delta.x, event.mousePosition.y - event.delta.y);
    m_Matrix.SetIdentity();
    m_InverseMatrix.SetIdentity();
    // Entries left from an unbalanced earlier run are dropped here.
    m_Stack.clear();
    m_Stack.push_back(RootClip());
    Apply(event, m_Stack.back());
}

void GUIClipState::Apply(InputEvent& event, const GUIClip& top)
{
    // Works from the saved absolute position and not from the event's current one, so repeated
    // calls do not add up their offsets.
    event.mousePosition = Unclip(m_AbsoluteMousePosition);
    // Here just the matrix is undone, which gives the space physicalRect is stored in. The left
    // and upper edges count as inside, the right and lower ones do not, so a point on a shared
    // edge hits one of two adjacent clips.
    const Vector2f q = ApplyToPoint(m_InverseMatrix, m_AbsoluteMousePosition);
    const Rectf& r = top.physicalRect;
    m_MouseInsideClip = r.x <= q.x && q.x < r.x + r.width && r.y <= q.y && q.y < r.y + r.height;
    // A scroll wheel event keeps its own delta, which is not the difference of two mouse
    // positions.
    if (event.GetType() != kEventScrollWheel)
    {
        const Vector2f last = Unclip(m_AbsoluteLastMousePosition);
        event.delta = Vector2f(event.mousePosition.x - last.x, event.mousePosition.y - last.y);
    }
    // The visible part in local coordinates: a scroll offset of -20 makes it start at 20.
    m_VisibleRect = Rectf(-top.scrollOffset.x, -top.scrollOffset.y, r.width, r.height);
    if (event.GetType() != kEventRepaint)
        return;

    const float ix = std::floor(r.x - top.renderOffset.x + 0.5f), iy = std::floor(r.y - top.renderOffset.y + 0.5f);
    // Rounded like the ortho size below, 99.6 to 100. The test for negative sizes comes first
    // because converting a negative float to unsigned is undefined.
    const float pw = r.width < 0.0f ? 0.0f : float(unsigned(r.width + 0.5f));
    const float ph = r.height < 0.0f ? 0.0f : float(unsigned(r.height + 0.5f));
    int W = 0, H = 0;
    TargetSize(W, H);
    if (W <= 0 || H <= 0)
        return;
    // The share of the target that the clip covers. The ortho projection stretches the clip to the
    // whole target and this scale shrinks it back, so one local unit stays one pixel under an
    // identity matrix.
    const Vector2f s(pw / float(W), ph / float(H));
    const Vector2f o = ApplyToPoint(m_Matrix, Vector2f(ix, iy));
    const Vector2f qs = ApplyToPoint(m_Matrix, Vector2f(-top.scrollOffset.x, -top.scrollOffset.y));
    Matrix4x4f trs;
    trs.SetIdentity();
    trs.Get(0, 0) = s.x;
    trs.Get(1, 1) = s.y;
    trs.Get(0, 3) = o.x * s.x;
    trs.Get(1, 3) = o.y * s.y;
    Matrix4x4f world;
    MultiplyMatrices4x4(trs, m_Matrix, world);
    const float left = qs.x * s.x, upper = qs.y * s.y;
    Matrix4x4f ortho;
    // Bottom is greater than top, so y grows downwards. With an identity matrix, a clip at 100,
    // scroll offset -20 and no render offset, local x 20 lands at pixel 20 + 100 - 20 = 100, the
    // clip's left edge.
    ortho.SetOrtho(left, left + std::floor(r.width + 0.5f), upper + std::floor(r.height + 0.5f), upper, -1.0f, 100.0f);
    Matrix4x4f projection;
    MultiplyMatrices4x4(ortho, world, projection);

    // Where a local point lands in target pixels: the projection followed by
    // the viewport.
    Matrix4x4f viewport;
    // Maps -1..1 to 0..W across and flips y, so that 1 becomes row 0 and -1 becomes row H.
    viewport.SetIdentity();
    viewport.Get(0, 0) = float(W) * 0.5f;
    viewport.Get(0, 3) = float(W) * 0.5f;
    viewport.Get(1, 1) = -float(H) * 0.5f;
    viewport.Get(1, 3) = float(H) * 0.5f;
    // Recorded before SetGUIClipTextureMatrix is called below, which needs it to place the
    // scissor.
    MultiplyMatrices4x4(viewport, projection, s_GUIClipTarget.toPixels);
    s_GUIClipTarget.width = W;
    s_GUIClipTarget.height = H;
    s_GUIClipTarget.valid = true;

    if (IsGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        RectInt full;
        full.width = W;
        full.height = H;
        // The viewport stays the full target; the projection alone puts the clip in its place.
        device.SetViewport(full);
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(Matrix4x4f());
        device.SetWorldMatrix(Matrix4x4f());
    }
    SetGUIClipTextureMatrix(m_VisibleRect);
}

void GUIClipState::EndScriptGUI(InputEvent& event)
{
    const int type = event.GetType();
    // Just the root clip should be left by now. An imbalance is not reported for ignored or used
    // events.
    if (m_Stack.size() != 1 && type != kEventIgnore && type != kEventUsed)
    {
        if (m_Stack.empty())
        {
            ErrorString("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)");
            return;
        }
        ErrorString("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
    }
    if (m_Stack.empty())
        return;
    m_Stack.pop_back();
    // Gives the event back its absolute values, undoing what Apply wrote into it.
    event.mousePosition = m_AbsoluteMousePosition;
    event.delta =
        Vector2f(m_AbsoluteMousePosition.x - m_AbsoluteLastMousePosition.x, m_AbsoluteMousePosition.y - m_AbsoluteLastMousePosition.y);
}

// Drops the stack without a balance error and leaves the event as it is.
void GUIClipState::EndThroughException()
{
    m_Stack.clear();
}

// r is given in the parent's local coordinates. The new clip is the part of it inside the parent,
// and the amount cut off at the left or top moves into the scroll offset, so local 0 stays at r's
// own corner.
void GUIClipState::Push(InputEvent& event, const Rectf& r, const Vector2f& scroll, const Vector2f& renderOffset, bool resetOffset)
{
    if (m_Stack.empty())
    {
        ErrorString("GUIClip pushing empty stack not allowed.");
        return;
    }
    // t refers into the stack, and push_back may move the elements, so it must not be read after
    // the push below.
    const GUIClip& t = m_Stack.back();
    const Rectf& tp = t.physicalRect;
    const float ax = r.x + tp.x + t.scrollOffset.x, ay = r.y + tp.y + t.scrollOffset.y;
    // With a parent at 100, 200 wide and unscrolled, an r of x -30 and width 80 begins at 70 and
    // ends at 150. The clip becomes 100 to 150 and its scroll offset drops by 30.
    const float ex = std::min(t.scrollOffset.x + tp.x + (r.x + r.width), tp.x + tp.width);
    const float ey = std::min(t.scrollOffset.y + tp.y + (r.y + r.height), tp.y + tp.height);
    GUIClip n;
    n.physicalRect.x = ax >= tp.x ? ax : tp.x;
    n.physicalRect.y = ay >= tp.y ? ay : tp.y;
    // A rectangle wholly outside the parent gets size 0 instead of a negative one.
    n.physicalRect.width = ex > n.physicalRect.x ? ex - n.physicalRect.x : 0.0f;
    n.physicalRect.height = ey > n.physicalRect.y ? ey - n.physicalRect.y : 0.0f;
    n.screenRect = r;
    n.scrollOffset = scroll;
    if (ax < tp.x)
        n.scrollOffset.x += ax - tp.x;
    if (ay < tp.y)
        n.scrollOffset.y += ay - tp.y;
    n.globalScrollOffset = Vector2f(n.scrollOffset.x + t.globalScrollOffset.x, n.scrollOffset.y + t.globalScrollOffset.y);
    // With resetOffset the clip's own origin is subtracted when drawing, so under an identity
    // matrix local 0 lands at pixel 0 less the given renderOffset. Otherwise the offset adds to
    // the parent's.
    if (resetOffset)
        n.renderOffset =
            Vector2f(n.physicalRect.x + n.scrollOffset.x + renderOffset.x, n.physicalRect.y + n.scrollOffset.y + renderOffset.y);
    else
        n.renderOffset = Vector2f(t.renderOffset.x + renderOffset.x, t.renderOffset.y + renderOffset.y);
    m_Stack.push_back(n);
    Apply(event, m_Stack.back());
}

void GUIClipState::Pop(InputEvent& event)
{
    // The root clip cannot be popped here; EndScriptGUI takes it off.
    if (m_Stack.size() < 2)
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    m_Stack.pop_back();
    Apply(event, m_Stack.back());
}

void GUIClipState::SetMatrix(InputEvent& event, const Matrix4x4f& matrix)
{
    // Inverted into a local first, so a matrix without an inverse leaves both members as they were
    // and still matching.
    Matrix4x4f inverse;
    if (!InvertMatrix4x4Full(matrix, inverse))
    {
        ErrorString("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 on Z-axis?");
        return;
    }
    m_Matrix = matrix;
    m_InverseMatrix = inverse;
    if (!m_Stack.empty())
        Apply(event, m_Stack.back());
}

void SetGUIClipTextureMatrix(const Rectf& r)
{
    Matrix4x4f m;
    m.SetIdentity();
    const float a = r.width > 0.0f ? 0.875f / r.width : INFINITY;
    const float b = r.height > 0.0f ? 0.875f / r.height : INFINITY;
    m.Get(0, 0) = a;
    m.Get(1, 1) = b;
    m.Get(2, 2) = 0.0f;
    m.Get(0, 3) = 0.0625f - r.x * a;
    m.Get(1, 3) = 0.0625f - r.y * b;
    m.Get(2, 3) = 1.0f;
    m.Get(3, 3) = 1.0f;
    // Stored before the device test, so GetGUIClipTextureMatrix has the value without a device
    // too.
    s_GUIClipTextureMatrix = m;
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    if (const int index = GUIClipTextureMatrixIndex(); index >= 0)
        device.GetBuiltinMatrix(index) = m;

    if (!s_GUIClipTarget.valid || !GUIClipsByScissor())
        return;
    // No clip shader: the device clips to the same rectangle with its scissor.
    const Vector2f p0 = ApplyToPoint(s_GUIClipTarget.toPixels, Vector2f(r.x, r.y));
    const Vector2f p1 = ApplyToPoint(s_GUIClipTarget.toPixels, Vector2f(r.x + r.width, r.y + r.height));
    // Minimum and maximum are taken because a mirroring matrix can swap the two corners. The
    // result is rounded to whole pixels and kept inside the target.
    const float x0 = std::max(0.0f, std::floor(std::min(p0.x, p1.x) + 0.5f));
    const float y0 = std::max(0.0f, std::floor(std::min(p0.y, p1.y) + 0.5f));
    const float x1 = std::min(float(s_GUIClipTarget.width), std::floor(std::max(p0.x, p1.x) + 0.5f));
    const float y1 = std::min(float(s_GUIClipTarget.height), std::floor(std::max(p0.y, p1.y) + 0.5f));
    // A clip that covers the whole target, such as the root clip on an ordinary screen, needs no
    // scissor, and one set by an earlier clip has to go.
    if (x0 <= 0.0f && y0 <= 0.0f && x1 >= float(s_GUIClipTarget.width) && y1 >= float(s_GUIClipTarget.height))
    {
        device.DisableScissor();
        return;
    }
    RectInt scissor;
    scissor.x = int(x0);
    // A clip beyond the target gives x1 < x0, for instance 800 and 900, and becomes width 0. For
    // rows, a target 600 high with y0 100 and height 50 gives y = 600 - 100 - 50 = 450.
    scissor.width = std::max(0, int(x1 - x0));
    scissor.height = std::max(0, int(y1 - y0));
    // The device counts rows from the bottom.
    scissor.y = s_GUIClipTarget.height - int(y0) - scissor.height;
    device.SetScissorRect(scissor);
}

const Matrix4x4f& GetGUIClipTextureMatrix()
{
    return s_GUIClipTextureMatrix;
}

// The device is touched just when a repaint has recorded a target, so valid is tested before it is
// cleared. After this the scissor stays unset until Apply records a target again.
void ResetGUIClipScissor()
{
    if (s_GUIClipTarget.valid && IsGfxDevice() && GUIClipsByScissor())
        GetGfxDevice().DisableScissor();
    s_GUIClipTarget.valid = false;
}

Texture2D* GetGUIClipTexture()
{
    if (Texture2D* made = LiveByID<Texture2D>(s_GUIClipTextureID))
        return made;
    s_GUIClipTextureID = 0;
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
    texture->SetName("VelkoGUIClip");
    texture->SetHideFlags(Object::kHideAndDontSave);
    if (!texture->CreateStorage(16, 16, kTexFormatAlpha8, 0, 1))
    {
        // The ID is still 0 at this point, so the next call tries again.
        DestroyObjectWithChecks(texture, true);
        return nullptr;
    }
    uint8_t* data = texture->GetSharedData()->GetData();
    // One byte per texel: the inner 14 by 14 are opaque and the outer ring is 0, which
    // SetGUIClipTextureMatrix relies on.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            data[y * 16 + x] = x > 0 && x < 15 && y > 0 && y < 15 ? 255 : 0;
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    texture->Apply(false, false);
    s_GUIClipTextureID = texture->GetInstanceID();
    GetGlobalProperties().SetTexture(GUIClipTextureName(), texture);
    return texture;
}

// Each material falls back to the GUI texture material, whose draws the
// scissor clips, when its shader is missing.
Velko::Material* GetGUIBlitMaterial()
{
    Velko::Material* material = GUIShaderMaterialOf(kGUIBlitSlot);
    return material != nullptr ? material : GetGUITextureMaterial();
}

Velko::Material* GetGUIClipMaterial()
{
    Velko::Material* material = GUIShaderMaterialOf(kGUIClipSlot);
    return material != nullptr ? material : GetGUITextureMaterial();
}

Velko::Material* GetGUIClipTextMaterial()
{
    // Unlike the two getters above, this one has no fallback and returns null when there is no
    // material, so callers have to handle that.
    return GUIShaderMaterialOf(kGUIClipTextSlot);
}

ColorRGBA32 GUIVertexColor(const Velko::Material* material, const ColorRGBAf& c)
{
    // The GUI texture shader doubles the vertex colour.
    if (material != nullptr && material == GetGUITextureMaterial())
        return ColorRGBA32::FromColorRGBAf(ColorRGBAf(c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, c.a * 0.5f));
    // Other materials, and null, take the colour unchanged; for the GUI texture material 1.0 is
    // passed as 0.5, alpha included.
    return ColorRGBA32::FromColorRGBAf(c);
}

void SetGUIClipShaders(Shader* blit, Shader* clip, Shader* clipText)
{
    Shader* shaders[kGUIShaderSlotCount] = {blit, clip, clipText};
    for (int slot = 0; slot < kGUIShaderSlotCount; ++slot)
        s_GUIShaderMaterials[slot].shaderOverride = shaders[slot];
    // Needed for the new shaders to take effect, since GUIShaderMaterialOf returns a live material
    // before it looks at the override. A null override brings the built-in shader back.
    ForgetGUIClipResources();
}

void ForgetGUIClipResources()
{
    for (GUIShaderMaterial& entry : s_GUIShaderMaterials)
    {
        if (Velko::Material* made = LiveByID<Velko::Material>(entry.materialID))
            DestroyObjectWithChecks(made, true);
        entry.materialID = 0;
        // Lets the built-in shader be looked up again, and reported again if it is still missing.
        // Overrides are kept.
        entry.missingReported = false;
    }
    if (Texture2D* made = LiveByID<Texture2D>(s_GUIClipTextureID))
    {
        // The global property is emptied first, so it does not refer to the destroyed texture.
        GetGlobalProperties().SetTexture(GUIClipTextureName(), nullptr);
        DestroyObjectWithChecks(made, true);
    }
    s_GUIClipTextureID = 0;
}
