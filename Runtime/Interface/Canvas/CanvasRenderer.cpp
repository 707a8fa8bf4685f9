/*
 * Keeps UI geometry and its look on the component and copies changes into elements owned by the
 * nearest canvas. Setters and messages store a value, set dirty bits and queue the renderer with
 * the manager; ApplyDirtyFlags later copies the marked fields into the attached elements. Changes
 * of parent or mask role instead make the canvas list its elements again, which attaches handles
 * through RegisterWithCanvas. Groups hold no link to renderers: a change is broadcast down the
 * hierarchy, and each renderer works out its alpha again by walking up to its canvas.
 */
#include "Runtime/Interface/Canvas/CanvasRenderer.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/HierarchyQueries.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Interface/Canvas/Canvas.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/Meshes/BoundsGeometry.h"
#include "Runtime/Device/Shaders/Material.h"

namespace UI
{
namespace
{
Transform* CanvasRendererTransformOf(const Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransform()) : nullptr;
}

Canvas* FindCanvasAbove(const Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Canvas*>(FindComponentInParents(*gameObject, ClassID::Canvas)) : nullptr;
}

void HandleCanvasRendererTransformChanged(Component* receiver, int, MessageData& data)
{
    static_cast<CanvasRenderer*>(receiver)->OnTransformChanged(data.GetInt());
}

void HandleCanvasRendererGroupChanged(Component* receiver, int, MessageData&)
{
    static_cast<CanvasRenderer*>(receiver)->OnCanvasGroupChanged();
}

void HandleCanvasGroupParentChanged(Component* receiver, int, MessageData&)
{
    static_cast<CanvasGroup*>(receiver)->NotifyGroupChanged();
}

// The handle must be attached. It holds an index, not a pointer, because the element array can
// move when it grows; for the same reason the returned reference must not be kept across a
// registration.
CanvasElement& ElementOf(const ElementHandle& handle)
{
    return handle.owner->elements[size_t(handle.elementIndex)];
}

// The id is cleared even when it no longer resolves to a material, so a copy that is already gone
// is not looked up again.
void DestroyStencilCopy(int32_t& id)
{
    if (id == 0)
        return;
    if (Velko::Material* material = dynamic_cast<Velko::Material*>(InstanceIDToObject(id)))
        DestroyObjectWithChecks(material, true);
    id = 0;
}
} // namespace

VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(CanvasRenderer, &CanvasRenderer::InitializeClass, nullptr, nullptr)

CanvasRenderer::CanvasRenderer(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}

CanvasRenderer::~CanvasRenderer() = default;

void CanvasRenderer::InitializeClass()
{
    RegisterMessageHandler(ClassID::CanvasRenderer, kOnTransformChanged, &HandleCanvasRendererTransformChanged, kMessageParameterInt);
    RegisterMessageHandler(ClassID::CanvasRenderer, kOnCanvasGroupChanged, &HandleCanvasRendererGroupChanged, kMessageParameterNone);
}

// Bits accumulate until ApplyDirtyFlags clears them. The renderer is queued under its current
// m_Canvas, so that pointer must not change before the matching RemoveDirtyRenderer call.
void CanvasRenderer::MarkDirty(uint16_t bits)
{
    m_DirtyFlags |= bits;
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->AddDirtyRenderer(m_Canvas, this);
}

// Copies one field into one element. Some cases read what an earlier case stored in the same
// element, so the bits must be applied in the order ApplyDirtyFlags gives.
void CanvasRenderer::ApplyBit(uint16_t bit, ElementHandle& handle, bool maskEnd)
{
    CanvasElement& e = ElementOf(handle);
    switch (bit)
    {
    case kCanvasDirtyDrawAfter:
        // A mask end refers back to its main element. With the main at index 4 and the end at
        // index 9, both store 4; an end without a main stores -1.
        e.drawAfterIndex = maskEnd ? (m_MainHandle.IsAttached() ? m_MainHandle.elementIndex : -1) : handle.elementIndex;
        break;
    case kCanvasDirtyMatrix:
        // Takes the local-to-world matrix through the canvas's root matrix. Without a transform
        // the element keeps its former matrix.
        if (Transform* transform = CanvasRendererTransformOf(*this))
            MultiplyMatrices3x4(handle.owner->rootMatrix, transform->GetLocalToWorldMatrix(), e.matrix);
        break;
    case kCanvasDirtyVertices:
        // The element borrows the renderer's vertex storage. Any change that can move or free that
        // storage must set the vertices bit, or the element keeps a stale pointer.
        e.vertices = m_Vertices.empty() ? nullptr : m_Vertices.data();
        e.vertexCount = int32_t(m_Vertices.size());
        break;
    case kCanvasDirtyLocalBounds:
        e.localBounds = MinMaxAABB();
        for (const UIVertex& v : m_Vertices)
            e.localBounds.Encapsulate(v.position);
        break;
    case kCanvasDirtyRect:
        // Reads the element's own bounds and matrix, so both must be current by now. A move needs
        // only the matrix and rect bits, since the local bounds stay the same.
        e.rect = CanvasRectOfBounds(e.localBounds, e.matrix);
        break;
    case kCanvasDirtyKind:
        e.kind = maskEnd ? kCanvasElementMaskEnd : (m_IsMask ? kCanvasElementMask : kCanvasElementOrdinary);
        break;
    case kCanvasDirtyColor:
        e.color = m_Color;
        break;
    case kCanvasDirtyGroupAlpha:
        // The walk stops before the canvas's own object, so a group placed there is not counted in
        // this value.
        e.groupAlpha = GroupAlphaBetween(CanvasRendererTransformOf(*this), m_Canvas != nullptr ? CanvasRendererTransformOf(*m_Canvas) : nullptr, 1.0f);
        break;
    case kCanvasDirtyMaterial:
        // The choice follows the kind stored in the element, not m_IsMask, so the kind must have
        // been applied first. The texture shares this bit, which is why SetTexture marks the
        // material dirty.
        e.material = e.kind == kCanvasElementMask ? m_StencilWriteMaterial : e.kind == kCanvasElementMaskEnd ? m_StencilRestoreMaterial : m_Material;
        e.texture = m_Texture;
        break;
    default:
        break;
    }
    handle.owner->elementsDirty = true;
}

// With no element attached, or on an inactive object, the bits are kept rather than dropped, so
// the changes are applied by a later call. kCanvasDirtyEvenInactive lifts the check for activity.
void CanvasRenderer::ApplyDirtyFlags()
{
    if (m_DirtyFlags == 0 || (!m_MainHandle.IsAttached() && !m_MaskEndHandle.IsAttached()))
        return;
    if (!(m_DirtyFlags & kCanvasDirtyEvenInactive))
    {
        GameObject* gameObject = GetGameObjectPtr();
        if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
            return;
    }
    // Matrix and local bounds come before the rect computed from them, and kind comes before the
    // material chosen by it.
    static const uint16_t kOrder[] = {kCanvasDirtyDrawAfter, kCanvasDirtyMatrix,     kCanvasDirtyVertices,   kCanvasDirtyLocalBounds, kCanvasDirtyRect,
                                      kCanvasDirtyKind,      kCanvasDirtyColor,      kCanvasDirtyGroupAlpha, kCanvasDirtyMaterial};
    for (uint16_t bit : kOrder)
    {
        if (!(m_DirtyFlags & bit))
            continue;
        if (m_MainHandle.IsAttached())
            ApplyBit(bit, m_MainHandle, false);
        if (m_MaskEndHandle.IsAttached())
            ApplyBit(bit, m_MaskEndHandle, true);
    }
    m_DirtyFlags = 0;
}

// Looks up the canvas again, and attaches only if it is the one being rebuilt; otherwise the
// renderer belongs to a different canvas, or to none, and the caller learns which from the result.
// An earlier attachment of the same handle should be detached first, since its fields are
// overwritten here.
Canvas* CanvasRenderer::RegisterWithCanvas(Canvas& rebuilding, int which)
{
    m_Canvas = FindCanvasAbove(*this);
    if (m_Canvas != &rebuilding)
        return m_Canvas;
    CanvasBatchData& data = rebuilding.GetBatchData();
    ElementHandle& handle = which == 2 ? m_MaskEndHandle : m_MainHandle;
    handle.owner = &data;
    // Both indices are taken before the arrays grow, so they name the entries about to be added.
    // The table stores the address of a member of this renderer, so DetachHandles must run before
    // the renderer goes away.
    handle.elementIndex = int32_t(data.elements.size());
    handle.handleSlot = int32_t(data.handleTable.size());
    data.elements.emplace_back();
    data.handleTable.push_back(&handle);
    data.elementsDirty = data.hierarchyDirty = true;
    // 0x1ff is all nine field bits without kCanvasDirtyEvenInactive: the new element is blank and
    // needs every field.
    MarkDirty(0x1ff);
    return m_Canvas;
}

void CanvasRenderer::DetachHandles()
{
    for (ElementHandle* handle : {&m_MainHandle, &m_MaskEndHandle})
    {
        if (!handle->IsAttached())
            continue;
        CanvasBatchData& data = *handle->owner;
        // The slot is set to null, not erased, so the slot numbers held by other renderers stay
        // right. The range check covers a table that has already been shortened.
        if (handle->handleSlot >= 0 && size_t(handle->handleSlot) < data.handleTable.size())
            data.handleTable[size_t(handle->handleSlot)] = nullptr;
        data.elementsDirty = data.hierarchyDirty = true;
        *handle = ElementHandle();
    }
}

// A renderer that has since moved to another canvas is left alone. The queue entry is removed
// while m_Canvas still names the canvas it was filed under.
void CanvasRenderer::ForgetCanvas(const Canvas& canvas)
{
    if (m_Canvas != &canvas)
        return;
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveDirtyRenderer(m_Canvas, this);
    m_Canvas = nullptr;
}

// Expects m_Material to hold the new id already, since fresh copies are made from it. With an old
// id of 0 there was no source material, so there are no copies to destroy.
void CanvasRenderer::MaterialChanged(int32_t oldMaterial)
{
    if (oldMaterial != 0)
    {
        DestroyStencilCopy(m_StencilWriteMaterial);
        DestroyStencilCopy(m_StencilRestoreMaterial);
    }
    if (m_IsMask)
        UpdateStencilMaterials();
}

// Keeps the mask role and the attached elements; only the content is cleared.
void CanvasRenderer::ResetRenderer()
{
    m_Vertices.clear();
    m_Vertices.shrink_to_fit();
    m_Color = ColorRGBAf(1, 1, 1, 1);
    const int32_t old = m_Material;
    m_Material = 0;
    MaterialChanged(old);
    m_Texture = 0;
    // 0x26d is rect, local bounds, material, vertices and colour, plus kCanvasDirtyEvenInactive.
    // The vertex storage was just freed, so even an inactive object's element must have its
    // borrowed pointer replaced.
    MarkDirty(0x26d);
}

// Copies the vertices, so the caller keeps its array. A negative count is treated as zero.
void CanvasRenderer::SetVertices(const UIVertex* vertices, int count)
{
    m_Vertices.assign(vertices, vertices + std::max(count, 0));
    MarkDirty(kCanvasDirtyVertices | kCanvasDirtyLocalBounds | kCanvasDirtyRect);
}

// Setting the same id again returns early, which spares a mask from rebuilding both stencil
// copies.
void CanvasRenderer::SetMaterial(int32_t materialID)
{
    if (materialID == m_Material)
        return;
    const int32_t old = m_Material;
    m_Material = materialID;
    MaterialChanged(old);
    MarkDirty(kCanvasDirtyMaterial);
}

void CanvasRenderer::SetTexture(int32_t textureID)
{
    m_Texture = textureID;
    MarkDirty(kCanvasDirtyMaterial);
}

void CanvasRenderer::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    MarkDirty(kCanvasDirtyColor);
}

void CanvasRenderer::SetIsMask(bool isMask)
{
    if (isMask == m_IsMask)
        return;
    m_IsMask = isMask;
    if (isMask)
        UpdateStencilMaterials();
    else
    {
        DestroyStencilCopy(m_StencilWriteMaterial);
        DestroyStencilCopy(m_StencilRestoreMaterial);
    }
    // A mask gains or loses its end element: the canvas lists again.
    if (m_MainHandle.IsAttached())
        m_MainHandle.owner->hierarchyDirty = true;
    else if (m_Canvas != nullptr)
        m_Canvas->MarkHierarchyDirty();
    // Kind is marked along with material because the material is picked by the element's kind.
    MarkDirty(kCanvasDirtyKind | kCanvasDirtyMaterial);
}

// Makes two hidden copies owned by this renderer and overwrites both ids, so former copies must
// already be destroyed. If the material does not resolve, the ids are left as they are.
void CanvasRenderer::UpdateStencilMaterials()
{
    Velko::Material* material = dynamic_cast<Velko::Material*>(InstanceIDToObject(m_Material));
    if (material == nullptr)
        return;
    static const ShaderPropertyID kStencil("_Stencil");
    static const ShaderPropertyID kStencilOp("_StencilOp");
    static const ShaderPropertyID kStencilReadMask("_StencilReadMask");
    static const ShaderPropertyID kStencilWriteMask("_StencilWriteMask");
    static const ShaderPropertyID kColorMask("_ColorMask");
    const bool hasStencil = material->HasProperty(kStencil.Get());
    const float stencil = hasStencil ? material->GetFloat(kStencil.Get()) : 0.0f;
    const int s = int(stencil);
    // Adds the next stencil bit to those in use: 0 gives 1, 1 gives 3, 3 gives 7. For a stencil of
    // 1 the write copy gets read mask 1, write mask 2 and reference 3, so it compares only the
    // outer bit and changes only the new one.
    const float merged = float(s | (s + 1));

    Velko::Material* write = Velko::Material::CreateMaterialCopy(*material, Object::kHideAndDontSave);
    if (material->HasProperty(kStencilOp.Get()))
        write->SetFloat(kStencilOp.Get(), 2.0f);
    if (hasStencil && material->HasProperty(kStencilReadMask.Get()))
        write->SetFloat(kStencilReadMask.Get(), stencil);
    if (hasStencil && material->HasProperty(kStencilWriteMask.Get()))
        write->SetFloat(kStencilWriteMask.Get(), float(s + 1));
    if (hasStencil)
        write->SetFloat(kStencil.Get(), merged);
    m_StencilWriteMaterial = write->GetInstanceID();

    Velko::Material* restore = Velko::Material::CreateMaterialCopy(*material, Object::kHideAndDontSave);
    restore->SetFloat(kStencilOp.Get(), 1.0f);
    restore->SetFloat(kColorMask.Get(), 0.0f);
    // Here the read mask is the merged value, so the comparison covers this mask's own bit too.
    // The write mask is still s + 1, which leaves the outer masks' bits untouched.
    if (hasStencil && material->HasProperty(kStencilReadMask.Get()))
        restore->SetFloat(kStencilReadMask.Get(), merged);
    if (hasStencil && material->HasProperty(kStencilWriteMask.Get()))
        restore->SetFloat(kStencilWriteMask.Get(), float(s + 1));
    if (hasStencil)
        restore->SetFloat(kStencil.Get(), merged);
    m_StencilRestoreMaterial = restore->GetInstanceID();
}

void CanvasRenderer::FindCanvasAndMarkHierarchy()
{
    m_Canvas = FindCanvasAbove(*this);
    if (m_Canvas == nullptr)
        return;
    m_Canvas->MarkHierarchyDirty();
    // Up the chain, stopping after the first canvas that already lists elements.
    for (Canvas* up = m_Canvas->GetParentCanvas(); up != nullptr; up = up->GetParentCanvas())
    {
        // The mark comes before the test, so the first ancestor that has elements is marked as
        // well.
        up->MarkHierarchyDirty();
        if (!up->GetBatchData().elements.empty())
            break;
    }
}

// Bit 0x20 makes the renderer find its canvas again; the other bits tested ask for a new listing,
// a dimensions message or plain dirty bits.
void CanvasRenderer::OnTransformChanged(int mask)
{
    CanvasManager* manager = GetCanvasManagerPtr();
    if (mask & 0x20)
    {
        // Must run while m_Canvas is still the old canvas, because the renderer is queued under
        // it.
        if (manager != nullptr)
            manager->RemoveDirtyRenderer(m_Canvas, this);
        Canvas* found = FindCanvasAbove(*this);
        if (found != nullptr)
        {
            // The element still lies in the old canvas's list, so that canvas has to list again as
            // well as the new one.
            if (m_MainHandle.IsAttached() && m_MainHandle.owner != &found->GetBatchData())
                m_MainHandle.owner->hierarchyDirty = true;
            FindCanvasAndMarkHierarchy();
        }
        else
        {
            m_Canvas = nullptr;
            if (m_MainHandle.IsAttached())
                m_MainHandle.owner->hierarchyDirty = true;
        }
    }
    if ((mask & 0x80) && m_MainHandle.IsAttached())
        m_MainHandle.owner->hierarchyDirty = true;
    if ((mask & (1 | 2 | 8)) && m_Canvas != nullptr && m_Canvas->GetEffectiveRenderMode() != kCanvasWorldSpace &&
        m_Canvas->GetEffectivePixelPerfect())
    {
        MessageData data;
        SendMessageAny(kOnRectTransformDimensionsChange, data);
    }
    // A canvas about to list again gives this renderer a fresh element and marks every field then,
    // so marking now would be wasted.
    if (m_MainHandle.IsAttached() && m_MainHandle.owner->hierarchyDirty)
        return;
    // 0x193 is rect, matrix, kind, group alpha and draw-after. Vertices, local bounds, colour and
    // material do not depend on the transform.
    MarkDirty(0x193);
}

void CanvasRenderer::OnCanvasGroupChanged()
{
    MarkDirty(kCanvasDirtyGroupAlpha);
}

// Asks for a listing only when the object is active and has no element yet; mode bit 1 suppresses
// it.
void CanvasRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy() && !m_MainHandle.IsAttached() && !(mode & 1))
        FindCanvasAndMarkHierarchy();
}

void CanvasRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_MainHandle.IsAttached())
        m_MainHandle.owner->hierarchyDirty = true;
}

// ResetRenderer marks the renderer dirty and so queues it again. RemoveDirtyRenderer must
// therefore come after it, or the manager would keep a pointer to a destroyed object.
void CanvasRenderer::CleanupBeforeDestroy()
{
    DetachHandles();
    ResetRenderer();
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveDirtyRenderer(m_Canvas, this);
    Super::CleanupBeforeDestroy();
}

// --- CanvasGroup ---

VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(CanvasGroup, &CanvasGroup::InitializeClass, nullptr, nullptr)

template <class TransferFunction> void CanvasGroup::Transfer(TransferFunction& transfer)
{
    // The strings are the names the fields are stored under, so renaming one breaks the match with
    // saved data. Align follows the three bools, whose size need not end on an aligned position.
    Super::Transfer(transfer);
    transfer.Transfer(m_Alpha, "m_Alpha", TransferMetaFlags(2048));
    transfer.Transfer(m_Interactable, "m_Interactable", TransferMetaFlags(2048));
    transfer.Transfer(m_BlocksRaycasts, "m_BlocksRaycasts", TransferMetaFlags(2048));
    transfer.Transfer(m_IgnoreParentGroups, "m_IgnoreParentGroups", TransferMetaFlags(2048 | 0x4000));
    transfer.Align();
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(CanvasGroup)

CanvasGroup::CanvasGroup(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

CanvasGroup::~CanvasGroup() = default;

void CanvasGroup::InitializeClass()
{
    RegisterMessageHandler(ClassID::CanvasGroup, kOnTransformParentChanged, &HandleCanvasGroupParentChanged, kMessageParameterNone);
}

void CanvasGroup::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // The broadcast is skipped only when bits 1 and 4 are both set; a mode of 1 or 4 alone still
    // sends it.
    if ((mode & 5) != 5)
        NotifyGroupChanged();
}

void CanvasGroup::CheckConsistency()
{
    Super::CheckConsistency();
    m_Alpha = std::clamp(m_Alpha, 0.0f, 1.0f);
}

void CanvasGroup::SetAlpha(float alpha)
{
    m_Alpha = std::clamp(alpha, 0.0f, 1.0f);
    NotifyGroupChanged();
}

void CanvasGroup::SetIgnoreParentGroups(bool value)
{
    m_IgnoreParentGroups = value;
    NotifyGroupChanged();
}

// An inactive group sends nothing. Listeners get no value, only the notice to compute their alpha
// again.
void CanvasGroup::NotifyGroupChanged()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    MessageData data;
    static_cast<Transform*>(gameObject->GetTransform())->BroadcastMessageToHierarchy(kOnCanvasGroupChanged, data);
}

// Enabling or disabling changes the result for the whole subtree, because GroupAlphaBetween skips
// disabled groups.
void CanvasGroup::AddToManager()
{
    NotifyGroupChanged();
}

void CanvasGroup::RemoveFromManager()
{
    NotifyGroupChanged();
}

// Alphas of 0.5 on `from` and 0.8 on its parent with `inherited` 1 give 0.4. If the lower group
// ignores its parents, the result is 0.5: its own alpha still counts, but neither the parent's nor
// `inherited` does. A null `stop` lets the walk run to the root, and a null `from` returns
// `inherited`.
float GroupAlphaBetween(Transform* from, Transform* stop, float inherited)
{
    float a = 1.0f;
    for (Transform* t = from; t != nullptr && t != stop; t = t->GetParent())
    {
        GameObject* gameObject = t->GetGameObjectPtr();
        CanvasGroup* group = gameObject != nullptr ? static_cast<CanvasGroup*>(gameObject->QueryComponentExact(ClassID::CanvasGroup)) : nullptr;
        if (group == nullptr || !group->GetEnabled())
            continue;
        a *= group->GetAlpha();
        if (group->GetIgnoreParentGroups())
            return a;
    }
    return a * inherited;
}
} // namespace UI
