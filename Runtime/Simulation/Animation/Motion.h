#pragma once

#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/ObjectUserList.h"
#include "Core/Math/Vector3.h"

// What a state of an animator plays: a clip (or, with the animator, a blend
// tree). The queries the evaluation and the animator ask of it.
class Motion : public NamedObject
{
    VELKO_DECLARE_OBJECT_CLASS(Motion, NamedObject)

    Motion(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Motion() override;

    virtual float GetClipDuration() const = 0;
    virtual float GetAverageAngularSpeed() const = 0;
    virtual Vector3f GetAverageSpeed() const = 0;
    virtual float GetApparentSpeed() const = 0;
    virtual bool IsLooping() const = 0;
    virtual bool IsHumanMotion() const = 0;
    virtual bool IsLegacy() const = 0;

    // The animators bound to this motion; told "OnDidModifyMotion" before
    // what they hold of it changes or goes away.
    UserList& GetUsers() { return m_Users; }
    // Links the user's list and this motion's users both ways: the user
    // hears this motion's messages, and either side's clean-up drops the link.
    virtual void LinkUser(UserList& user) { m_Users.AddUserList(user); }
    // Sends the message to every user.
    void NotifyUsers(const MessageIdentifier& message);
    // Grows with every change of the motion: what was derived from it at one
    // count is stale at another.
    uint32_t GetModificationCount() const { return m_ModificationCount; }

protected:
    // Counts the change and tells the users "OnDidModifyMotion".
    void NotifyUsers();
    void CountModification() { ++m_ModificationCount; }
    void CleanupBeforeDestroy() override;

private:
    UserList m_Users;
    uint32_t m_ModificationCount = 0;
};

VELKO_DECLARE_CLASS_CALLBACKS(Motion)
