/*
 * Derives a transform's local x and y, and a cached rect in its own space, from anchors, pivot,
 * anchored position and size delta. Setters, loading and parent changes lead to
 * UpdateRectTransform, which recomputes this rect, walks down through children whose rects change,
 * and then announces the new dimensions. A move made from outside takes the opposite path:
 * HandleTransformChanged turns it into an anchored position. The kLayoutChanged bit separates the
 * two directions, so the layout does not react to its own moves.
 */
#include "Runtime/Objects/BaseClasses/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Core/Misc/Hook.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Serialize/TypeTreeConversion.h"

namespace
{
Hook<bool(Component& spriteRenderer, Vector2f& rectSize, float& pixelsPerUnit, Vector2f& boundsMin)> s_RectTransformRendererSprite(
    "RectTransform.getRendererSprite");
Hook<void(RectTransform& rectTransform)> s_RectTransformReapply("RectTransform.sendReapplyDrivenProperties");

// The script manager's slot in the manager table.
const int kScriptManagerSlot = 5;

// Relative to the larger magnitude, with a floor for values near zero.
bool ApproximatelyEqual(float a, float b)
{
    // The floor rules for magnitudes up to 80, where the relative part is at most 8e-5. At 100 the
    // relative part wins with 1e-4.
    const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8e-5f);
    return std::fabs(b - a) < tolerance;
}

bool ApproximatelyEqual(const Vector2f& a, const Vector2f& b)
{
    return ApproximatelyEqual(a.x, b.x) && ApproximatelyEqual(a.y, b.y);
}

void HandleTransformChangedMessage(Component* receiver, int, MessageData& data)
{
    // Test environments may give class 224 to objects of another class.
    if (RectTransform* rectTransform = dynamic_cast<RectTransform*>(receiver))
        rectTransform->HandleTransformChanged(data.GetInt());
}

void SendToGameObject(Transform& transform, const MessageIdentifier& message)
{
    MessageData data;
    transform.SendMessageAny(message, data);
}
} // namespace

void SetRectTransformHooks(const RectTransformHooks* hooks)
{
    s_RectTransformRendererSprite.Fill(hooks ? hooks->getRendererSprite : nullptr);
    s_RectTransformReapply.Fill(hooks ? hooks->sendReapplyDrivenProperties : nullptr);
}

void SetRectTransformReapplyHook(void (*sendReapplyDrivenProperties)(RectTransform& rectTransform))
{
    s_RectTransformReapply.Fill(sendReapplyDrivenProperties);
}

RectTransform::RectTransform(MemLabelIdentifier label, ObjectCreationMode mode)
    : Transform(label, mode), m_AnchorMin(0.5f, 0.5f), m_AnchorMax(0.5f, 0.5f), m_SizeDelta(100.0f, 100.0f), m_Pivot(0.5f, 0.5f)
{
    // Always hears its own moves.
    m_WantsChangedMessages = 1;
}

RectTransform::~RectTransform() = default;

VELKO_IMPLEMENT_CLASS_FULL(RectTransform, &ProduceObjectHelper<RectTransform>, false, &RectTransform::InitializeClass, nullptr, nullptr)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(RectTransform)

void RectTransform::InitializeClass()
{
    // The parameter kind has to stay int, because the handler reads the change mask with GetInt.
    RegisterMessageHandler(ClassID::RectTransform, kOnTransformChanged, &HandleTransformChangedMessage, kMessageParameterInt);
    RegisterAllowNameConversion("RectTransform", "m_Position", "m_AnchoredPosition");
}

// --- Object and component operations ---

void RectTransform::Reset()
{
    Super::Reset();
    // These assignments bypass the setters, so they neither recompute the cached rect nor send a
    // dimensions message.
    m_AnchorMin = Vector2f(0.5f, 0.5f);
    m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_AnchoredPosition = Vector2f::zero;
    m_SizeDelta = Vector2f(100.0f, 100.0f);
    m_Pivot = Vector2f(0.5f, 0.5f);
}

void RectTransform::PostReset()
{
    Super::PostReset();
    GameObject* gameObject = GetGameObjectPtr();
    Component* spriteRenderer = gameObject ? gameObject->QueryComponentExact(ClassID::SpriteRenderer) : nullptr;
    if (spriteRenderer == nullptr)
        return;

    Vector2f rectSize;
    float pixelsPerUnit = 0.0f;
    Vector2f boundsMin;
    if (!s_RectTransformRendererSprite.CallOr(false, *spriteRenderer, rectSize, pixelsPerUnit, boundsMin))
    {
        SetSizeDelta(Vector2f::one);
        return;
    }
    // Pixels become local units: a 200 by 100 pixel sprite at 100 pixels per unit gives a size of
    // 2 by 1. With its lower bounds corner at (-1, -0.5), the pivot below becomes (0.5, 0.5).
    const Vector2f size(rectSize.x / pixelsPerUnit, rectSize.y / pixelsPerUnit);
    SetSizeDelta(size);
    // A zero extent would divide by zero, so the pivot then keeps its value.
    if (size.x != 0.0f && size.y != 0.0f)
        SetPivot(Vector2f(-boundsMin.x / size.x, -boundsMin.y / size.y));
}

void RectTransform::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateRectTransform();
    SendReapplyDrivenProperties();
}

void RectTransform::SupportedMessagesDidChange(uint32_t)
{
    // The supported-message mask is ignored: the layout needs to hear outside moves even when no
    // other component listens.
    m_WantsChangedMessages = 1;
}

void RectTransform::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // The removal broadcast belongs to this one operation, while the reapply call below follows
    // every deactivation.
    if (operation == kWillDestroySingleComponentDeactivate)
    {
        MessageData data;
        BroadcastMessageToHierarchy(kOnRectTransformRemoved, data);
    }
    SendReapplyDrivenProperties();
}

// --- Layout values ---

void RectTransform::SetLayoutValue(Vector2f& stored, const Vector2f& value)
{
    // The comparison is with the stored value, so a slow drift passed in as absolute values is
    // taken up once its total exceeds the tolerance.
    if (ApproximatelyEqual(stored, value))
        return;
    stored = value;
    UpdateRectTransform();
}

void RectTransform::SetAnchorMin(const Vector2f& value)
{
    SetLayoutValue(m_AnchorMin, value);
}

void RectTransform::SetAnchorMax(const Vector2f& value)
{
    SetLayoutValue(m_AnchorMax, value);
}

void RectTransform::SetAnchoredPosition(const Vector2f& value)
{
    SetLayoutValue(m_AnchoredPosition, value);
}

void RectTransform::SetSizeDelta(const Vector2f& value)
{
    SetLayoutValue(m_SizeDelta, value);
}

void RectTransform::SetPivot(const Vector2f& value)
{
    SetLayoutValue(m_Pivot, value);
}

// --- Layout ---

Rectf RectTransform::GetRectInParentSpace()
{
    // Without a RectTransform parent this stays zero, so both anchor points fall on the origin and
    // the size is the size delta alone.
    Rectf parentRect;
    if (RectTransform* parent = IsRectTransform(GetParent()))
        parentRect = parent->GetRect();
    const Vector2f anchorMinPoint(parentRect.x + parentRect.width * m_AnchorMin.x, parentRect.y + parentRect.height * m_AnchorMin.y);
    const Vector2f anchorMaxPoint(parentRect.x + parentRect.width * m_AnchorMax.x, parentRect.y + parentRect.height * m_AnchorMax.y);
    // On one axis, take a parent rect starting at -100 with width 200, anchors 0.25 and 0.75,
    // anchored position 10, size delta 20 and pivot 0.5. The anchor points are -50 and 50, the
    // start is -50 + 10 - 10 = -50 and the width is 100 + 20 = 120. The pivot then lies at -50 +
    // 60 = 10.
    return Rectf(anchorMinPoint.x + m_AnchoredPosition.x - m_SizeDelta.x * m_Pivot.x,
                 anchorMinPoint.y + m_AnchoredPosition.y - m_SizeDelta.y * m_Pivot.y, anchorMaxPoint.x - anchorMinPoint.x + m_SizeDelta.x,
                 anchorMaxPoint.y - anchorMinPoint.y + m_SizeDelta.y);
}

Vector3f RectTransform::GetPositionFromAnchors()
{
    const Rectf rect = GetRectInParentSpace();
    return Vector3f(rect.x + rect.width * m_Pivot.x, rect.y + rect.height * m_Pivot.y, m_LocalPosition.z);
}

int RectTransform::RecomputeRectAndPosition()
{
    const Rectf inParent = GetRectInParentSpace();
    const Vector3f position(inParent.x + inParent.width * m_Pivot.x, inParent.y + inParent.height * m_Pivot.y, m_LocalPosition.z);
    int result = 0;
    // z is copied from the current position, so only x and y can make the two differ.
    if (!(m_LocalPosition == position))
    {
        m_LocalPosition.x = position.x;
        m_LocalPosition.y = position.y;
        m_PendingChangeMask |= kPositionChanged;
        // kLayoutChanged makes HandleTransformChanged ignore this move. Without it, the layout's
        // own result would be fed back into the anchored position.
        SendTransformChanged(kLayoutChanged | kPositionChanged);
        result |= kPositionMoved;
    }
    // Local space has its origin at the pivot, so a width of 120 with pivot 0.5 starts at -60. The
    // anchored position cancels out, which is why a pure move leaves the rect alone.
    const Rectf rect(inParent.x - position.x, inParent.y - position.y, inParent.width, inParent.height);
    if (rect != m_Rect)
    {
        m_Rect = rect;
        result |= kRectChanged;
    }
    return result;
}

void RectTransform::UpdateRectTransformChildren(RectTransform& parent)
{
    const size_t count = parent.m_Children.size();
    // A receiver may reparent: the live size bounds the walk as well.
    for (size_t i = 0; i < count && i < parent.m_Children.size(); ++i)
    {
        // A plain Transform child ends the walk on its branch; RectTransforms below it do not
        // depend on this rect.
        RectTransform* child = IsRectTransform(parent.m_Children[i]);
        if (child == nullptr || (child->RecomputeRectAndPosition() & kRectChanged) == 0)
            continue;
        UpdateRectTransformChildren(*child);
        SendToGameObject(*child, kOnRectTransformDimensionsChange);
    }
}

void RectTransform::UpdateRectTransform()
{
    // A change of position alone stops here, since children are laid out against the local rect
    // and simply move along.
    if ((RecomputeRectAndPosition() & kRectChanged) == 0)
        return;
    UpdateRectTransformChildren(*this);
    SendToGameObject(*this, kOnRectTransformDimensionsChange);
}

const Rectf& RectTransform::GetRect()
{
    // All zero doubles as the mark for not yet computed, so a rect that really is zero is
    // recomputed on each call. The computation asks the parent for its rect, and so climbs through
    // ancestors that are still uncomputed. The result bits are dropped: no dimensions message is
    // sent from here.
    if (m_Rect.x == 0.0f && m_Rect.y == 0.0f && m_Rect.width == 0.0f && m_Rect.height == 0.0f)
        RecomputeRectAndPosition();
    return m_Rect;
}

void RectTransform::HandleTransformChanged(int mask)
{
    if (mask & kParentChanged)
    {
        // The layout values are kept and the position follows from them under the new parent.
        UpdateRectTransform();
        return;
    }
    // Only a plain move from outside: not the layout's own, not a parent change.
    if ((mask & (kPositionChanged | kLayoutChanged | kExternalParentChanged)) != kPositionChanged)
        return;
    const Vector3f fromAnchors = GetPositionFromAnchors();
    // The distance from the layout's position is added to the anchored position. If that was 10,
    // the layout implies x = 40 and the transform was moved to 45, the new value is 45 + 10 - 40 =
    // 15.
    SetAnchoredPosition(
        Vector2f(m_LocalPosition.x + m_AnchoredPosition.x - fromAnchors.x, m_LocalPosition.y + m_AnchoredPosition.y - fromAnchors.y));
}

RectTransform* RectTransform::IsRectTransform(Component* component)
{
    if (component == nullptr || !Object::IsDerivedFrom(component->GetClassID(), ClassID::RectTransform))
        return nullptr;
    return static_cast<RectTransform*>(component);
}

void RectTransform::SendReapplyDrivenProperties()
{
    if (GetManagerFromContext(kScriptManagerSlot) != nullptr)
        s_RectTransformReapply.CallIfFilled(*this);
}

// --- Reparenting ---

void RectTransform::BeforeReparent(ReparentRecord& record)
{
    // Must run while the old parent is still in place, since both the rect and the world position
    // depend on it.
    const Rectf& rect = GetRect();
    record.size = Vector2f(rect.width, rect.height);
    record.worldPosition = GetPosition();
}

void RectTransform::AfterReparent(const ReparentRecord& record)
{
    // Measures the rect under the new parent with the old values. Width is anchor span plus size
    // delta, so the lost width can be added to the delta: with an old width of 120 and a new one
    // of 70 from span 50 and delta 20, the delta becomes 70 and the width is 120 again.
    RecomputeRectAndPosition();
    m_SizeDelta.x += record.size.x - m_Rect.width;
    m_SizeDelta.y += record.size.y - m_Rect.height;
    RecomputeRectAndPosition();

    // Taken after the size is refitted, so it holds only the position error that remains.
    const Vector3f d = record.worldPosition - GetPosition();
    const Matrix4x4f worldToLocal = GetParent() ? GetParent()->GetWorldToLocalMatrix() : GetWorldToLocalMatrix();
    // The offset is a difference of two points, so the matrix's translation column is left out.
    // There is no z row because the layout does not control z.
    m_AnchoredPosition.x += worldToLocal(0, 0) * d.x + worldToLocal(0, 1) * d.y + worldToLocal(0, 2) * d.z;
    m_AnchoredPosition.y += worldToLocal(1, 0) * d.x + worldToLocal(1, 1) * d.y + worldToLocal(1, 2) * d.z;
    UpdateRectTransform();
}
