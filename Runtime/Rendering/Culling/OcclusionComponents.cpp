/*
 * Gives the two occlusion components their defaults and passes a portal's state on to the renderer
 * scene when it loads, changes or is deactivated. Nothing is passed on while the portal index is
 * -1; the occlusion module assigns the index when it builds its gate states.
 */
#include "Runtime/Rendering/Culling/OcclusionComponents.h"

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Rendering/Renderers/RendererScene.h"
#include "Core/Serialize/TransferKinds.h"

OcclusionArea::OcclusionArea(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

OcclusionArea::~OcclusionArea() = default;

VELKO_IMPLEMENT_CLASS(OcclusionArea)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(OcclusionArea)

void OcclusionArea::Reset()
{
    Super::Reset();
    m_Size = Vector3f(1, 1, 1);
    m_Center = Vector3f(0, 0, 0);
    m_IsViewVolume = true;
}

OcclusionPortal::OcclusionPortal(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

OcclusionPortal::~OcclusionPortal() = default;

VELKO_IMPLEMENT_CLASS(OcclusionPortal)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(OcclusionPortal)

bool OcclusionPortal::IsOpen() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject == nullptr || !gameObject->IsActiveInHierarchy() || m_Open;
}

void OcclusionPortal::SetOpen(bool open)
{
    m_Open = open;
    // Sends IsOpen() rather than `open`, so closing a portal on an inactive game object still
    // reports it as open.
    if (m_PortalIndex != -1)
        GetRendererScene().SetOcclusionPortalOpen(m_PortalIndex, IsOpen());
}

void OcclusionPortal::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (m_PortalIndex != -1)
        GetRendererScene().SetOcclusionPortalOpen(m_PortalIndex, IsOpen());
}

void OcclusionPortal::Deactivate(DeactivateOperation operation)
{
    // The state sent below is a plain true, as IsOpen() can still be false while the game object
    // is active.
    Super::Deactivate(operation);
    // A deactivated portal counts as open.
    if (m_PortalIndex != -1)
        GetRendererScene().SetOcclusionPortalOpen(m_PortalIndex, true);
}
