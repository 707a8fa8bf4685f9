#include "Runtime/Interface/Canvas/Canvas.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/HierarchyQueries.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/RectTransform.h"
#include "Runtime/Objects/BaseClasses/TagManager.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Interface/Canvas/CanvasRenderer.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Device/Meshes/BoundsGeometry.h"
#include "Runtime/Device/Meshes/Mesh.h"

namespace UI
{
namespace
{
std::unique_ptr<CanvasManager> s_CanvasManager;

Transform* CanvasTransformOf(const Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransform()) : nullptr;
}

void HandleCanvasTransformChanged(Component* receiver, int, MessageData& data)
{
    static_cast<Canvas*>(receiver)->OnTransformChanged(data.GetInt());
}

void HandleCanvasHierarchyChanged(Component* receiver, int, MessageData&)
{
    static_cast<Canvas*>(receiver)->OnCanvasHierarchyChanged();
}

void BroadcastToCanvasHierarchy(Component& component, const MessageIdentifier& message)
{
    if (Transform* transform = CanvasTransformOf(component))
    {
        MessageData data;
        transform->BroadcastMessageToHierarchy(message, data);
    }
}

bool CanvasVectorDiffers(const Vector3f& a, const Vector3f& b)
{
    return SqrMagnitude(a - b) > 1e-10f;
}

bool CanvasRotationDiffers(const Quaternionf& a, const Quaternionf& b)
{
    const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return dot < 0.999999f;
}
} // namespace

CanvasManager* GetCanvasManagerPtr()
{
    return s_CanvasManager.get();
}

uint32_t CanvasSortingKey(int sortingLayerIndex, int sortingOrder)
{
    const uint32_t high = uint32_t(int16_t(sortingLayerIndex) + 0x8000) & 0xFFFFu;
    const uint32_t low = uint32_t(int16_t(sortingOrder) + 0x8000) & 0xFFFFu;
    return high << 16 | low;
}

VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(Canvas, &Canvas::InitializeClass, nullptr, &Canvas::CleanupClass)

template <class TransferFunction> void Canvas::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TRANSFER(m_RenderMode);
    transfer.Transfer(m_Camera, "m_Camera", TransferMetaFlags(2048));
    TRANSFER(m_PlaneDistance);
    TRANSFER(m_PixelPerfect);
    TRANSFER(m_ReceivesEvents);
    TRANSFER(m_OverrideSorting);
    TRANSFER(m_OverridePixelPerfect);
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", TransferMetaFlags(1));
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", TransferMetaFlags(1));
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(Canvas)

Canvas::Canvas(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

Canvas::~Canvas()
{
    ClearCanvasBatches(m_Batches);
}

// --- Queries ---

int Canvas::GetEffectiveRenderMode() const
{
    const Canvas* root = this;
    while (root->m_Parent != nullptr)
        root = root->m_Parent;
    if (root->m_RenderMode == kCanvasScreenSpaceCamera && root->GetCamera() == nullptr)
        return kCanvasScreenSpaceOverlay;
    return root->m_RenderMode;
}

bool Canvas::GetEffectivePixelPerfect() const
{
    const Canvas* canvas = this;
    while (canvas->m_Parent != nullptr && !canvas->m_OverridePixelPerfect)
        canvas = canvas->m_Parent;
    return canvas->m_PixelPerfect;
}

float Canvas::GetAlpha() const
{
    const float inherited = m_Parent != nullptr ? m_Parent->GetAlpha() : 1.0f;
    return GroupAlphaBetween(CanvasTransformOf(*this), m_Parent != nullptr ? CanvasTransformOf(*m_Parent) : nullptr, inherited);
}

Canvas* Canvas::GetRootCanvas()
{
    Canvas* root = this;
    while (root->m_Parent != nullptr)
        root = root->m_Parent;
    return root;
}

Matrix4x4f Canvas::GetRootMatrix()
{
    Transform* transform = CanvasTransformOf(*GetRootCanvas());
    return transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f();
}

Matrix4x4f Canvas::GetRootWorldToLocal()
{
    Transform* transform = CanvasTransformOf(*GetRootCanvas());
    return transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f();
}

Camera* Canvas::GetCamera() const
{
    return m_Camera.Get();
}

// --- Setters ---

void Canvas::SettingsChanged()
{
    if (!IsAddedToManager())
        return;
    MarkElementsDirty();
    MarkHierarchyDirty();
    MarkBoundsDirtyUpwards();
    if (m_Parent == nullptr || m_OverrideSorting)
    {
        // The root keeps its place by its new mode and order.
        s_CanvasManager->RemoveRoot(*this);
        s_CanvasManager->AddRoot(*this);
    }
    else
        m_Parent->MarkHierarchyDirty();
}

void Canvas::SetRenderMode(int mode)
{
    m_RenderMode = mode;
    SettingsChanged();
}

void Canvas::SetCamera(Camera* camera)
{
    m_Camera = PPtr<Camera>(camera);
    SettingsChanged();
}

void Canvas::SetPlaneDistance(float distance)
{
    m_PlaneDistance = distance;
    SettingsChanged();
}

void Canvas::SetSortingOrder(int order)
{
    m_SortingOrder = int16_t(order);
    SettingsChanged();
}

void Canvas::SetSortingLayerID(int32_t id)
{
    m_SortingLayerID = id;
    RefreshSortingLayerIndex();
    SettingsChanged();
}

void Canvas::SetOverrideSorting(bool value)
{
    m_OverrideSorting = value;
    CheckConsistency();
    SettingsChanged();
}

void Canvas::SetScaleFactor(float factor)
{
    m_ScaleFactor = std::max(factor, 0.001f);
    SettingsChanged();
}

void Canvas::SetPixelPerfect(bool value)
{
    m_PixelPerfect = value;
    SettingsChanged();
}

void Canvas::RefreshSortingLayerIndex()
{
    TagManager* tags = GetTagManagerPtr();
    m_SortingLayerIndex = tags != nullptr ? int16_t(tags->SortingLayerIDToIndex(uint32_t(m_SortingLayerID))) : 0;
}

// --- Class and lifetime ---

void Canvas::InitializeClass()
{
    RegisterMessageHandler(ClassID::Canvas, kOnTransformChanged, &HandleCanvasTransformChanged, kMessageParameterInt);
    RegisterMessageHandler(ClassID::Canvas, kOnCanvasHierarchyChanged, &HandleCanvasHierarchyChanged, kMessageParameterNone);
    s_CanvasManager = std::make_unique<CanvasManager>();
}

void Canvas::CleanupClass()
{
    s_CanvasManager.reset();
}

void Canvas::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    MarkElementsDirty();
    MarkHierarchyDirty();
    if (IsAddedToManager() && mode == 0)
    {
        FitRootRectTransform(true);
        BroadcastToCanvasHierarchy(*this, kOnRectTransformDimensionsChange);
    }
    if (mode & (1 | 4 | 8))
        RefreshSortingLayerIndex();
}

void Canvas::CheckConsistency()
{
    Super::CheckConsistency();
    m_ScaleFactor = std::max(m_ScaleFactor, 0.001f);
    if (m_Parent != nullptr && IsAddedToManager() && s_CanvasManager != nullptr)
    {
        auto found = std::find(m_Parent->m_Children.begin(), m_Parent->m_Children.end(), this);
        if (found != m_Parent->m_Children.end() && m_OverrideSorting)
        {
            m_Parent->m_Children.erase(found);
            m_Parent->MarkHierarchyDirty();
            s_CanvasManager->AddRoot(*this);
        }
        else if (found == m_Parent->m_Children.end() && !m_OverrideSorting)
        {
            s_CanvasManager->RemoveRoot(*this);
            m_Parent->m_Children.push_back(this);
            m_Parent->MarkHierarchyDirty();
        }
    }
    if (GetEffectiveRenderMode() == kCanvasScreenSpaceOverlay && s_CanvasManager != nullptr)
        s_CanvasManager->SortRoots();
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->QueryComponentExact(ClassID::RectTransform) == nullptr)
        AddComponent(*gameObject, ClassID::RectTransform, nullptr, nullptr);
}

void Canvas::AddToManager()
{
    s_CanvasManager->AddRoot(*this);
    BroadcastToCanvasHierarchy(*this, kOnCanvasHierarchyChanged);
    m_BatchData.rootMatrix = GetRootWorldToLocal();
    MarkElementsDirty();
    MarkHierarchyDirty();
    if (m_Parent != nullptr)
    {
        m_Parent->MarkElementsDirty();
        m_Parent->MarkHierarchyDirty();
    }
}

void Canvas::RemoveFromManager()
{
    MarkBoundsDirtyUpwards();
    Detach();
    Canvas* oldParent = m_Parent;
    m_Parent = nullptr;
    BroadcastToCanvasHierarchy(*this, kOnCanvasHierarchyChanged);
    if (oldParent != nullptr)
        oldParent->MarkBoundsDirtyUpwards();
    ClearCanvasBatches(m_Batches);
    ClearCanvasElements();
    // Renderers that named this canvas find theirs again when it is listed.
    if (GameObject* gameObject = GetGameObjectPtr())
    {
        std::vector<Component*> renderers;
        GetComponentsInChildren(*gameObject, true, ClassID::CanvasRenderer, renderers);
        for (Component* renderer : renderers)
            static_cast<CanvasRenderer*>(renderer)->ForgetCanvas(*this);
    }
}

// --- The tree ---

void Canvas::MarkBoundsDirtyUpwards()
{
    for (Canvas* c = this; c != nullptr; c = c->m_Parent)
        c->m_BoundsDirty = true;
}

void Canvas::Detach()
{
    if (s_CanvasManager == nullptr)
        return;
    if (m_Parent == nullptr || m_OverrideSorting)
        s_CanvasManager->RemoveRoot(*this);
    else
    {
        auto& siblings = m_Parent->m_Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        m_Parent->MarkHierarchyDirty();
    }
}

void Canvas::Attach(Canvas* parent)
{
    m_Parent = parent;
    if (parent == nullptr || m_OverrideSorting)
        s_CanvasManager->AddRoot(*this);
    else
    {
        parent->m_Children.push_back(this);
        parent->MarkHierarchyDirty();
    }
}

void Canvas::UpdateParentCanvas()
{
    Transform* transform = CanvasTransformOf(*this);
    Canvas* found = nullptr;
    Transform* from = transform != nullptr ? transform->GetParent() : nullptr;
    while (from != nullptr)
    {
        GameObject* gameObject = from->GetGameObjectPtr();
        Canvas* candidate = gameObject != nullptr ? static_cast<Canvas*>(FindComponentInParents(*gameObject, ClassID::Canvas)) : nullptr;
        if (candidate == nullptr)
            break;
        if (candidate->IsAddedToManager())
        {
            found = candidate;
            break;
        }
        Transform* candidateTransform = CanvasTransformOf(*candidate);
        from = candidateTransform != nullptr ? candidateTransform->GetParent() : nullptr;
    }
    if (found == m_Parent)
        return;
    MarkBoundsDirtyUpwards();
    if (found != nullptr)
        found->MarkBoundsDirtyUpwards();
    Detach();
    Attach(found);
}

void Canvas::OnTransformChanged(int mask)
{
    if (!IsAddedToManager())
        return;
    if (mask & 0x20)
        UpdateParentCanvas();
    if ((mask & 0x80) && m_Parent != nullptr)
        m_Parent->MarkHierarchyDirty();
    m_BatchData.rootMatrix = GetRootWorldToLocal();
    if (m_Parent != nullptr)
        m_Parent->MarkElementsDirty();
}

void Canvas::OnCanvasHierarchyChanged()
{
    if (IsAddedToManager())
        UpdateParentCanvas();
}

// --- Elements ---

void Canvas::ClearCanvasElements()
{
    for (ElementHandle* handle : m_BatchData.handleTable)
        if (handle != nullptr && handle->owner == &m_BatchData)
            *handle = ElementHandle();
    m_BatchData.handleTable.clear();
    m_BatchData.elements.clear();
}

void Canvas::InitNestedCanvasElement(Canvas& child, CanvasElement& element)
{
    element = CanvasElement();
    element.nestedCanvas = true;
    Transform* childTransform = CanvasTransformOf(child);
    const Matrix4x4f childWorld = childTransform != nullptr ? childTransform->GetLocalToWorldMatrix() : Matrix4x4f();
    MultiplyMatrices4x4(m_BatchData.rootMatrix, childWorld, element.matrix);
    Rectf r;
    if (RectTransform* rect = dynamic_cast<RectTransform*>(childTransform))
        r = rect->GetRect();
    element.localBounds = MinMaxAABB(Vector3f(std::min(r.x, r.x + r.width), std::min(r.y, r.y + r.height), 0),
                                     Vector3f(std::max(r.x, r.x + r.width), std::max(r.y, r.y + r.height), 0));
    element.rect = CanvasRectOfBounds(element.localBounds, element.matrix);
}

void Canvas::SortChildren()
{
    std::sort(m_Children.begin(), m_Children.end(),
              [](const Canvas* a, const Canvas* b)
              {
                  if (a->GetEffectiveRenderMode() != kCanvasScreenSpaceOverlay && a->m_SortingLayerIndex != b->m_SortingLayerIndex)
                      return a->m_SortingLayerIndex < b->m_SortingLayerIndex;
                  if (a->m_SortingOrder != b->m_SortingOrder)
                      return a->m_SortingOrder < b->m_SortingOrder;
                  return a->m_PlaceholderIndex != -1.0f && (a->m_PlaceholderIndex < b->m_PlaceholderIndex || b->m_PlaceholderIndex == -1.0f);
              });
}

void Canvas::RebuildElements()
{
    if (!m_BatchData.hierarchyDirty)
        return;
    GameObject* gameObject = GetGameObjectPtr();
    std::vector<Component*> renderers;
    if (gameObject != nullptr)
        GetComponentsInChildren(*gameObject, true, ClassID::CanvasRenderer, renderers);
    ClearCanvasElements();
    for (Canvas* child : m_Children)
        child->m_PlaceholderIndex = -1.0f;
    std::vector<CanvasRenderer*> masks;
    int placeholders = 0;
    auto endMask = [this](CanvasRenderer& mask) { mask.RegisterWithCanvas(*this, 2); };
    for (Component* component : renderers)
    {
        CanvasRenderer& r = *static_cast<CanvasRenderer*>(component);
        Transform* rTransform = CanvasTransformOf(r);
        while (!masks.empty() && masks.back() != &r)
        {
            Transform* maskTransform = CanvasTransformOf(*masks.back());
            if (maskTransform != nullptr && rTransform != nullptr && rTransform != maskTransform &&
                Transform::IsChildOrSameTransform(*rTransform, *maskTransform))
                break;
            endMask(*masks.back());
            masks.pop_back();
        }
        if (r.GetIsMask())
            masks.push_back(&r);
        Canvas* owner = r.RegisterWithCanvas(*this, r.GetIsMask() ? 1 : 0);
        if (owner != nullptr && owner != this)
        {
            Canvas* child = owner;
            while (child != nullptr && child->m_Parent != this)
                child = child->m_Parent;
            if (child != nullptr && child->m_PlaceholderIndex == -1.0f)
            {
                m_BatchData.elements.emplace_back();
                InitNestedCanvasElement(*child, m_BatchData.elements.back());
                child->m_PlaceholderIndex = float(placeholders++);
            }
        }
    }
    while (!masks.empty())
    {
        endMask(*masks.back());
        masks.pop_back();
    }
    SortChildren();
    m_BatchData.elementsDirty = true;
    m_BatchData.hierarchyDirty = false;
}

bool Canvas::UpdateCanvas()
{
    const float alpha = GetAlpha();
    RebuildElements();
    if (s_CanvasManager != nullptr)
        s_CanvasManager->FlushDirtyRenderers(*this);
    if (m_BatchData.elementsDirty)
    {
        BuildCanvasBatches(m_BatchData.elements.data(), alpha > 0.0f ? int(m_BatchData.elements.size()) : 0, m_Batches, alpha);
        m_BatchData.elementsDirty = false;
        MarkBoundsDirtyUpwards();
    }
    int subMeshes = 0;
    for (const auto& entry : m_Batches)
        subMeshes += entry.second.GetSubMeshCount();
    return subMeshes > 0;
}

// --- Fitting ---

void Canvas::FitRootRectTransform(bool placeCamera)
{
    const int mode = GetEffectiveRenderMode();
    RectTransform* rect = dynamic_cast<RectTransform*>(CanvasTransformOf(*this));
    if (rect != nullptr && mode != kCanvasWorldSpace && m_Parent == nullptr)
    {
        rect->SetAnchorMin(Vector2f(0, 0));
        rect->SetAnchorMax(Vector2f(0, 0));
        rect->SetPivot(Vector2f(0.5f, 0.5f));
        float w = 0, h = 0, scale = m_ScaleFactor;
        if (mode == kCanvasScreenSpaceCamera)
        {
            Camera* camera = GetCamera();
            const Rectf pixels = camera->GetPixelRect();
            w = pixels.width;
            h = pixels.height;
            float f = 1.0f;
            if (h != 0.0f && !std::isnan(h))
                f = camera->GetOrthographic() ? 2.0f * camera->GetOrthographicSize() / h
                                              : 2.0f * m_PlaneDistance * std::tan(camera->GetFieldOfView() * 0.5f * float(M_PI) / 180.0f) / h;
            scale = f * m_ScaleFactor;
        }
        else
        {
            w = float(GetScreenManager().GetWidth());
            h = float(GetScreenManager().GetHeight());
        }
        rect->SetSizeDelta(Vector2f(w / m_ScaleFactor, h / m_ScaleFactor));
        int mask = 0;
        const Vector3f wanted(scale, scale, scale);
        if (rect->GetLocalScale() != wanted)
        {
            rect->SetLocalScale(wanted);
            mask |= 8;
        }
        if (mode == kCanvasScreenSpaceOverlay)
        {
            rect->SetAnchoredPosition(Vector2f(w / 2, h / 2));
            if (CanvasRotationDiffers(rect->GetRotation(), Quaternionf::identity))
            {
                rect->SetRotationWithoutNotification(Quaternionf::identity);
                mask |= 2;
            }
        }
        else if (placeCamera)
            mask |= PlaceInFrontOfCamera();
        if (mask != 0)
            rect->SendTransformChanged(mask);
    }
    for (Canvas* child : m_Children)
        child->FitRootRectTransform(true);
}

int Canvas::PlaceInFrontOfCamera()
{
    if (m_Parent != nullptr || GetEffectiveRenderMode() != kCanvasScreenSpaceCamera)
        return 0;
    Camera* camera = GetCamera();
    Transform* transform = CanvasTransformOf(*this);
    Transform* cameraTransform = camera != nullptr ? CanvasTransformOf(*camera) : nullptr;
    if (transform == nullptr || cameraTransform == nullptr || Transform::IsChildOrSameTransform(*cameraTransform, *transform))
        return 0;
    int mask = 0;
    const Vector3f target = cameraTransform->GetPosition() + cameraTransform->TransformDirection(Vector3f(0, 0, 1)) * m_PlaneDistance;
    if (CanvasVectorDiffers(transform->GetPosition(), target))
    {
        transform->SetPositionWithoutNotification(target);
        mask |= 1;
    }
    if (CanvasRotationDiffers(transform->GetRotation(), cameraTransform->GetRotation()))
    {
        transform->SetRotationWithoutNotification(cameraTransform->GetRotation());
        mask |= 2;
    }
    return mask;
}

// --- Manager ---

bool CanvasManager::IsRoot(const Canvas& canvas) const
{
    return std::find(m_Roots.begin(), m_Roots.end(), &canvas) != m_Roots.end();
}

void CanvasManager::AddRoot(Canvas& canvas)
{
    if (IsRoot(canvas))
        return;
    if (canvas.GetEffectiveRenderMode() != kCanvasScreenSpaceOverlay)
    {
        m_Roots.push_back(&canvas);
        return;
    }
    auto at = std::find_if(m_Roots.begin(), m_Roots.end(), [&](const Canvas* root) { return root->GetSortingOrder() > canvas.GetSortingOrder(); });
    m_Roots.insert(at, &canvas);
}

void CanvasManager::RemoveRoot(Canvas& canvas)
{
    m_Roots.erase(std::remove(m_Roots.begin(), m_Roots.end(), &canvas), m_Roots.end());
    m_DirtyRenderers.erase(&canvas);
}

void CanvasManager::SortRoots()
{
    // The roots of one mode are ordered among themselves in the places the
    // others leave them: one sort that calls roots of two modes equal is no
    // strict weak order, undefined and free to read past the range.
    std::vector<size_t> places;
    std::vector<Canvas*> roots;
    for (const int mode : {int(kCanvasScreenSpaceCamera), int(kCanvasScreenSpaceOverlay)})
    {
        places.clear();
        roots.clear();
        for (size_t i = 0; i < m_Roots.size(); ++i)
            if (m_Roots[i]->GetEffectiveRenderMode() == mode)
            {
                places.push_back(i);
                roots.push_back(m_Roots[i]);
            }
        if (mode == kCanvasScreenSpaceCamera)
            std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) { return a->GetPlaneDistance() > b->GetPlaneDistance(); });
        else
            std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) { return a->GetSortingOrder() < b->GetSortingOrder(); });
        for (size_t k = 0; k < places.size(); ++k)
            m_Roots[places[k]] = roots[k];
    }
}

void CanvasManager::AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    if (canvas != nullptr)
        m_DirtyRenderers[canvas].insert(renderer);
}

void CanvasManager::RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    if (canvas == nullptr)
        return;
    auto found = m_DirtyRenderers.find(canvas);
    if (found != m_DirtyRenderers.end())
        found->second.erase(renderer);
}

void CanvasManager::FlushDirtyRenderers(Canvas& canvas)
{
    auto found = m_DirtyRenderers.find(&canvas);
    if (found == m_DirtyRenderers.end())
        return;
    // Applying may not add to the set being walked: take it first.
    std::set<CanvasRenderer*> renderers;
    renderers.swap(found->second);
    for (CanvasRenderer* renderer : renderers)
        renderer->ApplyDirtyFlags();
}

void CanvasManager::FitRootCanvases()
{
    const std::vector<Canvas*> roots = m_Roots;
    for (Canvas* root : roots)
        root->FitRootRectTransform(false);
}

void CanvasManager::PlaceCameraCanvases()
{
    const std::vector<Canvas*> roots = m_Roots;
    for (Canvas* root : roots)
    {
        if (root->GetEffectiveRenderMode() != kCanvasScreenSpaceCamera)
            continue;
        const int mask = root->PlaceInFrontOfCamera();
        if (mask != 0)
            if (Transform* transform = CanvasTransformOf(*root))
                transform->SendTransformChanged(mask);
    }
}
} // namespace UI
