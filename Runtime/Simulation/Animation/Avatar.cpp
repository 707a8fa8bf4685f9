#include "Runtime/Simulation/Animation/Avatar.h"

#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"

Avatar::Avatar(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode), m_Users(this) {}

Avatar::~Avatar()
{
    m_Users.Clear();
    m_TOS.clear();
    m_Avatar = nullptr;
    m_Allocator.Reset();
}

void Avatar::NotifyUsers()
{
    MessageData data;
    m_Users.SendMessage(kOnDidModifyAvatar, data);
}

void Avatar::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    NotifyUsers();
}

void Avatar::CleanupBeforeDestroy()
{
    NotifyUsers();
    // The animators stay; the destructor may run on the deleter thread.
    m_Users.Clear();
    Super::CleanupBeforeDestroy();
}

void Avatar::SetAvatarConstant(kinemo::AvatarConstant* constant, uint32_t size)
{
    m_Avatar = constant;
    m_AvatarSize = size;
}

std::string Avatar::HashToString(uint32_t hash) const
{
    auto found = m_TOS.find(hash);
    return found != m_TOS.end() ? found->second : std::string();
}

void Avatar::CheckConsistency()
{
    if (m_Avatar == nullptr || !m_Avatar->IsHuman() || m_Avatar->m_AvatarSkeleton.IsNull())
        return;
    const kinemo::Skeleton& humanSkeleton = *m_Avatar->m_Human->m_Skeleton;
    if (m_Avatar->m_HumanSkeletonIndexCount == humanSkeleton.m_Count)
        return;
    int32_t* map = static_cast<int32_t*>(m_Allocator.Allocate(sizeof(int32_t) * humanSkeleton.m_Count, alignof(int32_t)));
    kinemo::BuildSkeletonIndexMap(map, humanSkeleton, *m_Avatar->m_AvatarSkeleton);
    m_Avatar->m_HumanSkeletonIndexCount = humanSkeleton.m_Count;
    m_Avatar->m_HumanSkeletonIndexArray.Set(map);
}

void Avatar::DropCorruptConstant(bool readError)
{
    std::string error = "the data ends inside it";
    if (m_Avatar == nullptr || (!readError && kinemo::ValidateAvatarConstant(*m_Avatar, error)))
        return;
    const std::string message = std::string("The avatar '") + GetName() + "' holds a corrupt constant: " + error + ". It is read as an empty avatar.";
    ErrorStringObject(message.c_str(), GetInstanceID());
    m_Allocator.Reset();
    m_AvatarSize = 0;
    m_Avatar = m_Allocator.Construct<kinemo::AvatarConstant>();
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(Avatar)
VELKO_IMPLEMENT_CLASS(Avatar)
