#include "Runtime/Objects/BaseClasses/Behaviour.h"

#include "Core/Serialize/TransferKinds.h"

namespace
{
BehaviourManager* s_BehaviourManager = nullptr;
FixedBehaviourManager* s_FixedBehaviourManager = nullptr;
LateBehaviourManager* s_LateBehaviourManager = nullptr;
UpdateManager* s_UpdateManager = nullptr;
} // namespace

BehaviourManager& GetBehaviourManager()
{
    return *s_BehaviourManager;
}

FixedBehaviourManager& GetFixedBehaviourManager()
{
    return *s_FixedBehaviourManager;
}

LateBehaviourManager& GetLateBehaviourManager()
{
    return *s_LateBehaviourManager;
}

UpdateManager& GetUpdateManager()
{
    return *s_UpdateManager;
}

Behaviour::Behaviour(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}

Behaviour::~Behaviour() = default;

VELKO_IMPLEMENT_CLASS_FULL(Behaviour, nullptr, true, &Behaviour::InitializeClass, nullptr, &Behaviour::CleanupClass)

template <class TransferFunction> void Behaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", TransferMetaFlags(0x101));
    transfer.Align();
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(Behaviour)

// Subclasses in other areas run the base template from their own Transfer.
template void Behaviour::Transfer(StreamedBinaryWrite&);
template void Behaviour::Transfer(StreamedBinaryRead<false>&);
template void Behaviour::Transfer(RemapPPtrTransfer&);
template void Behaviour::Transfer(GenerateTypeTreeTransfer&);
template void Behaviour::Transfer(StreamedBinaryRead<true>&);
template void Behaviour::Transfer(SafeBinaryRead&);

void Behaviour::InitializeClass()
{
    s_BehaviourManager = new BehaviourManager();
    s_FixedBehaviourManager = new FixedBehaviourManager();
    s_LateBehaviourManager = new LateBehaviourManager();
    s_UpdateManager = new UpdateManager();
}

void Behaviour::CleanupClass()
{
    delete s_BehaviourManager;
    s_BehaviourManager = nullptr;
    delete s_FixedBehaviourManager;
    s_FixedBehaviourManager = nullptr;
    delete s_LateBehaviourManager;
    s_LateBehaviourManager = nullptr;
    delete s_UpdateManager;
    s_UpdateManager = nullptr;
}

void Behaviour::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    m_Enabled = enabled ? 1 : 0;
    UpdateEnabledState(IsActive());
}

void Behaviour::UpdateEnabledState(bool active)
{
    if (active)
    {
        if (m_AddedToManager == GetEnabled())
            return;
        if (GetEnabled())
        {
            m_AddedToManager = true;
            AddToManager();
        }
        else
        {
            m_AddedToManager = false;
            RemoveFromManager();
        }
    }
    else if (m_AddedToManager)
    {
        m_AddedToManager = false;
        RemoveFromManager();
    }
}

void Behaviour::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateEnabledState(IsActive());
}

void Behaviour::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    if (m_AddedToManager)
    {
        m_AddedToManager = false;
        RemoveFromManager();
    }
}
