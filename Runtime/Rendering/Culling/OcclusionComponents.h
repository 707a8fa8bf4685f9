#pragma once

#include "Runtime/Objects/BaseClasses/Component.h"
#include "Core/Math/Vector3.h"

// A box of the scene that occlusion culling treats as a cell; at run time it
// only keeps its values.
class OcclusionArea : public Component
{
    VELKO_DECLARE_OBJECT_CLASS(OcclusionArea, Component)
    VELKO_DECLARE_OBJECT_SERIALIZE(OcclusionArea)

public:
    OcclusionArea(MemLabelIdentifier label, ObjectCreationMode mode);
    ~OcclusionArea() override;
    void Reset() override;

    Vector3f m_Size{1, 1, 1};
    Vector3f m_Center{0, 0, 0};
    bool m_IsViewVolume = true;
};

// A box the occlusion data treats as a portal, open or closed; a closed
// portal hides what lies only behind it.
class OcclusionPortal : public Component
{
    VELKO_DECLARE_OBJECT_CLASS(OcclusionPortal, Component)
    VELKO_DECLARE_OBJECT_SERIALIZE(OcclusionPortal)

public:
    OcclusionPortal(MemLabelIdentifier label, ObjectCreationMode mode);
    ~OcclusionPortal() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;

    // Open without a game object, on an inactive one, or when set open.
    bool IsOpen() const;
    // Sets the flag and, once the portal is known to the occlusion data, its state there.
    void SetOpen(bool open);
    int32_t GetPortalIndex() const { return m_PortalIndex; }
    void SetPortalIndex(int32_t index) { m_PortalIndex = index; }

    Vector3f m_Center{0, 0, 0};
    Vector3f m_Size{1, 1, 1};
    bool m_Open = true;

private:
    int32_t m_PortalIndex = -1;
};

VELKO_DECLARE_CLASS_CALLBACKS(OcclusionArea)
VELKO_DECLARE_CLASS_CALLBACKS(OcclusionPortal)

template <class TransferFunction> void OcclusionArea::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TRANSFER(m_Size);
    TRANSFER(m_Center);
    TRANSFER(m_IsViewVolume);
    transfer.Align();
}

template <class TransferFunction> void OcclusionPortal::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Open);
    transfer.Align();
    TRANSFER(m_Center);
    TRANSFER(m_Size);
}
