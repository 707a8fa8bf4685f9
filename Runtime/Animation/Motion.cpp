/*
 * Tells a motion's users of a change or teardown, raising the modification count before the
 * message goes out.
 */
#include "Runtime/Animation/Motion.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"

Motion::Motion(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode), m_Users(this) {}

Motion::~Motion() = default;

void Motion::NotifyUsers()
{
    CountModification();
    MessageData data;
    m_Users.SendMessage(kOnDidModifyMotion, data);
}

void Motion::CleanupBeforeDestroy()
{
    // Users are told while the list still holds them; clearing first would reach nobody.
    NotifyUsers();
    m_Users.Clear();
    Super::CleanupBeforeDestroy();
}

VELKO_IMPLEMENT_ABSTRACT_CLASS(Motion)
