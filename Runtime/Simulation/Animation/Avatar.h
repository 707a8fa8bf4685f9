#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Simulation/Animation/kinemo/AvatarConstant.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/ObjectUserList.h"

// A character's skeleton, poses and, for a humanoid, its human
// description: one relocatable constant in the avatar's own allocator.
class Avatar : public NamedObject
{
    VELKO_DECLARE_OBJECT_CLASS(Avatar, NamedObject)
    VELKO_DECLARE_OBJECT_SERIALIZE(Avatar)

    Avatar(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Avatar() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;
    // Repairs a human skeleton index array of the wrong length.
    void CheckConsistency() override;

    kinemo::AvatarConstant* GetAvatarConstant() const { return m_Avatar; }
    bool IsHuman() const { return m_Avatar != nullptr && m_Avatar->IsHuman(); }
    kinemo::memory::ChainedAllocator& GetConstantAllocator() { return m_Allocator; }
    // Takes a constant built in the avatar's own allocator.
    void SetAvatarConstant(kinemo::AvatarConstant* constant, uint32_t size);
    // The path or name a hash was made from; empty when unknown.
    std::string HashToString(uint32_t hash) const;
    UserList& GetUsers() { return m_Users; }

    std::map<uint32_t, std::string> m_TOS;
    uint32_t m_AvatarSize = 0;

private:
    void NotifyUsers();
    // A constant read short or inconsistent is replaced by an empty one.
    void DropCorruptConstant(bool readError);

    kinemo::memory::ChainedAllocator m_Allocator{4096};
    kinemo::AvatarConstant* m_Avatar = nullptr;
    UserList m_Users;
};

VELKO_DECLARE_CLASS_CALLBACKS(Avatar)

template <class TransferFunction> void Avatar::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AvatarSize, "m_AvatarSize");
    kinemo::TransferBlobRoot(transfer, m_Allocator, m_Avatar, m_AvatarSize, "m_Avatar", [this](bool readError) { DropCorruptConstant(readError); });
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        transfer.Transfer(m_TOS, "m_TOS");
}
