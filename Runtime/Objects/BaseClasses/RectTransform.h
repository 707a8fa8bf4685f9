#pragma once

#include <cstdint>

#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Math/Rect.h"
#include "Core/Math/Vector2.h"

class RectTransform;

// What a RectTransform asks of the sprite code and of the script side. Those
// install the functions when they start; a null entry answers "no sprite"
// and does nothing.
struct RectTransformHooks
{
    // The sprite of a SpriteRenderer: false when it has none. Otherwise the
    // sprite's rect size in pixels, its pixels per unit and the lower corner
    // of its local bounds (centre minus extents).
    bool (*getRendererSprite)(Component& spriteRenderer, Vector2f& rectSize, float& pixelsPerUnit, Vector2f& boundsMin);
    // Calls the static script method "SendReapplyDrivenProperties" of the
    // script class "RectTransform" with the RectTransform's wrapper.
    void (*sendReapplyDrivenProperties)(RectTransform& rectTransform);
};
// Fills the hooks "RectTransform.getRendererSprite" and
// "RectTransform.sendReapplyDrivenProperties"; null empties them. Main thread.
void SetRectTransformHooks(const RectTransformHooks* hooks);
// The script side's part alone, filled by the script API when it starts
// (null empties it). Main thread.
void SetRectTransformReapplyHook(void (*sendReapplyDrivenProperties)(RectTransform& rectTransform));

// The transform of UI elements: a rectangle placed relative to the parent's
// rectangle by anchors, a pivot, an anchored position and a size delta, from
// which the local x and y follow. Main thread only.
class RectTransform : public Transform
{
    VELKO_DECLARE_OBJECT_CLASS(RectTransform, Transform)
    VELKO_DECLARE_OBJECT_SERIALIZE(RectTransform)

public:
    // Bits of RecomputeRectAndPosition's result.
    enum
    {
        kPositionMoved = 1,
        kRectChanged = 2,
    };

    RectTransform(MemLabelIdentifier label, ObjectCreationMode mode);
    ~RectTransform() override;

    // Registers the "OnTransformChanged" handler and the stored name
    // "m_Position" of the anchored position.
    static void InitializeClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void PostReset() override;
    void SupportedMessagesDidChange(uint32_t mask) override;
    void Deactivate(DeactivateOperation operation) override;

    // --- Layout values ---

    const Vector2f& GetAnchorMin() const { return m_AnchorMin; }
    const Vector2f& GetAnchorMax() const { return m_AnchorMax; }
    const Vector2f& GetAnchoredPosition() const { return m_AnchoredPosition; }
    const Vector2f& GetSizeDelta() const { return m_SizeDelta; }
    const Vector2f& GetPivot() const { return m_Pivot; }
    // Nothing when approximately equal to the stored value; otherwise store
    // and UpdateRectTransform.
    void SetAnchorMin(const Vector2f& value);
    void SetAnchorMax(const Vector2f& value);
    void SetAnchoredPosition(const Vector2f& value);
    void SetSizeDelta(const Vector2f& value);
    void SetPivot(const Vector2f& value);

    // --- Layout ---

    // (x0, y0, width, height) in the local-position space, against the
    // parent's rect (a zero rect when the parent is not a RectTransform).
    Rectf GetRectInParentSpace();
    // The local position the layout values imply (z kept).
    Vector3f GetPositionFromAnchors();
    // kPositionMoved and kRectChanged bits.
    int RecomputeRectAndPosition();
    // Recomputes this rect and the RectTransform descendants whose parent's
    // rect changed; announces each changed rect, deepest first.
    void UpdateRectTransform();
    // The cached rect in local space; computed first while all zero.
    const Rectf& GetRect();

    // The handler of "OnTransformChanged".
    void HandleTransformChanged(int mask);

    // The component when it is a RectTransform, else null.
    static RectTransform* IsRectTransform(Component* component);

    // Driven properties carry no state here.
    Object* GetDrivingObject() const { return nullptr; }
    void SetDrivingObject(Object* object) { (void)object; }
    void SetDrivenPropertyMask(int mask) { (void)mask; }
    // Through the script side, when the script manager exists.
    void SendReapplyDrivenProperties();

protected:
    // The rect's size and the world position survive a reparent that keeps
    // the world pose: the layout values are refitted after the move.
    void BeforeReparent(ReparentRecord& record) override;
    void AfterReparent(const ReparentRecord& record) override;

private:
    static void UpdateRectTransformChildren(RectTransform& parent);
    void SetLayoutValue(Vector2f& stored, const Vector2f& value);

    Rectf m_Rect;
    Vector2f m_AnchorMin;
    Vector2f m_AnchorMax;
    Vector2f m_AnchoredPosition;
    Vector2f m_SizeDelta;
    Vector2f m_Pivot;
};

VELKO_DECLARE_CLASS_CALLBACKS(RectTransform)

template <class TransferFunction> void RectTransform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AnchorMin, "m_AnchorMin");
    transfer.Transfer(m_AnchorMax, "m_AnchorMax");
    transfer.Transfer(m_AnchoredPosition, "m_AnchoredPosition");
    transfer.Transfer(m_SizeDelta, "m_SizeDelta");
    transfer.Transfer(m_Pivot, "m_Pivot");
}
