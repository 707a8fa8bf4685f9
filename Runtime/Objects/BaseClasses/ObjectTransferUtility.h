#pragma once

#include "Core/Serialize/RemapPPtrTransfer.h"

class Object;

// Copies the serialized state of one object into another of the same class
// (owner references left out), then wakes the destination as created from
// code. Objects of different classes, or script components whose script
// layouts differ, report "Source and Destination Types do not match" and
// copy nothing.
void CopyObjectData(Object& source, Object& destination);

// Collects the object's instance ID and every instance ID reachable from it
// through strong references, loading referenced objects when needed.
void CollectReferencedIDs(Object& object, InstanceIDSet& ids);

// Gives the reference collector of the transfer core its way to objects:
// the object table (with loading) and the objects' reference-walk slot.
void InstallReferencedObjectAccess();
