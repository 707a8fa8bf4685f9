#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectUserList.h"
#include "Runtime/Math/Vector3.h"

// What a state of an animator plays: a clip (or, with the animator, a blend
// tree). The queries the evaluation and the animator ask of it.
class Motion : public NamedObject
{
    VELKO_DECLARE_OBJECT_CLASS(Motion, NamedObject)

    Motion(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Motion() override;

    virtual float GetClipDuration() const { return 0.0f; }
    virtual float GetAverageAngularSpeed() const { return 0.0f; }
    virtual Vector3f GetAverageSpeed() const { return Vector3f(0.0f, 0.0f, 0.0f); }
    virtual float GetApparentSpeed() const { return 0.0f; }
    virtual bool IsLooping() const { return false; }
    virtual bool IsHumanMotion() const { return false; }
    virtual bool IsLegacy() const { return false; }

    // The animators bound to this motion; told "OnDidModifyMotion" before
    // what they hold of it changes or goes away.
    UserList& GetUsers() { return m_Users; }
    // Grows with every change of the motion: what was derived from it at one
    // count is stale at another.
    uint32_t GetModificationCount() const { return m_ModificationCount; }

protected:
    void NotifyUsers();
    void CountModification() { ++m_ModificationCount; }
    void CleanupBeforeDestroy() override;

private:
    UserList m_Users;
    uint32_t m_ModificationCount = 0;
};

VELKO_DECLARE_CLASS_CALLBACKS(Motion)
