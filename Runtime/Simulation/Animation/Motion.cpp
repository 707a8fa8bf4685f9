/*
 * Counts the changes of a motion and passes them as messages to the users linked to it.
 */
#include "Runtime/Simulation/Animation/Motion.h"

#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"

Motion::Motion(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode), m_Users(this) {}

Motion::~Motion() = default;

void Motion::NotifyUsers(const MessageIdentifier& message)
{
    MessageData data;
    m_Users.SendMessage(message, data);
}

void Motion::NotifyUsers()
{
    CountModification();
    NotifyUsers(kOnDidModifyMotion);
}

void Motion::CleanupBeforeDestroy()
{
    // Must come before Clear: once the links are dropped, no user would hear that the motion goes
    // away.
    NotifyUsers();
    m_Users.Clear();
    Super::CleanupBeforeDestroy();
}

VELKO_IMPLEMENT_ABSTRACT_CLASS(Motion)
