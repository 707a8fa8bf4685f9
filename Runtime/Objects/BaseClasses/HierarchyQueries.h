#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/Strings/TempString.h"

class Component;
class GameObject;
class Object;
struct MessageData;
struct MessageIdentifier;

// Small queries that reach objects from the object table, the lists of
// active game objects and the transform hierarchy. Main thread only.

// Null for 0; the loaded object, else the object loaded from its file.
Object* GetObjectByInstanceID(int32_t instanceID);

// The first active game object with the tag, in the order they joined the
// tagged list; null when none.
GameObject* FindGameObjectWithTag(uint32_t tag);
// The first enabled Camera (exact class) of the active game objects tagged
// "MainCamera", in list order; null when none.
Component* FindMainCamera();

// The component of exactly the class on the game object, else on its
// parent's game object, and so on up to the root; null when none.
Component* FindComponentInParents(GameObject& gameObject, int32_t classID);
// The first component derived from the class. For script components: the
// first whose script instance exists and whose script class is the script's
// class or derives from it; null when the script is null or has no class.
Component* GetComponentByClassOrScript(GameObject& gameObject, int32_t classID, Object* script);

// Components derived from the class of the game object (only when active in
// the hierarchy, unless inactive ones are included), then of each child's
// game object in child order, depth first. Appended to the output.
void GetComponentsInChildren(GameObject& gameObject, bool includeInactive, int32_t classID, std::vector<Component*>& output);
// Every component derived from the class in the hierarchy, active or not.
void CollectComponentsDerivedInHierarchy(GameObject& gameObject, int32_t classID, std::vector<Component*>& output);
// Every component of exactly the class in the hierarchy, active or not.
void CollectComponentsExactInHierarchy(GameObject& gameObject, int32_t classID, std::vector<Component*>& output);

// "Root/Arm/Hand" for a game object or a component attached to one; empty
// for any other object and for null.
TempString GetHierarchyPath(const Object* object);
// "Scene hierarchy path \"<path>\"", or empty when the path is.
TempString GetHierarchyPathMessage(const Object* object);

// "null", or "<name> (<type>)" with the script's full class name for script
// components and "VelkoEngine.<class>" for every other object.
std::string ObjectToString(Object* object);

// Delivers the message to every game object active in the hierarchy, in
// ascending instance-ID order. Game objects destroyed or deactivated while
// the messages go out are skipped; those activated meanwhile are not reached.
void SendMessageToEveryActiveGameObject(const MessageIdentifier& message, MessageData& data);
