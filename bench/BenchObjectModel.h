#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform.h"

// The scene classes a benchmark builds game objects from, its own component
// class and the message tables.
inline void StartBenchObjectModel(void (*registerOwnClass)())
{
    GameObject::RegisterThisClass();
    Transform::RegisterThisClass();
    registerOwnClass();
    Object::InitializeAllClasses();
    CreateMessageHandler();
    InitializeMessageHandlers();
}
