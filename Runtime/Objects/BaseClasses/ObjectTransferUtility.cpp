#include "Runtime/Objects/BaseClasses/ObjectTransferUtility.h"

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Serialize/TypeTree.h"

namespace
{
Object* FindOrLoadObject(int32_t instanceID)
{
    return InstanceIDToObject(instanceID);
}

void RemapObjectReferences(Object& object, RemapPPtrTransfer& transfer)
{
    object.VirtualRedirectTransfer(transfer);
}

void GenerateCopyTypeTree(Object& object, TypeTree& tree)
{
    GenerateTypeTreeTransfer transfer(tree, kLeaveOutOwnerReferences, nullptr, 0);
    object.VirtualRedirectTransfer(transfer);
}
} // namespace

void InstallReferencedObjectAccess()
{
    ReferencedObjectAccess access;
    access.findOrLoadObject = &FindOrLoadObject;
    access.remapObjectReferences = &RemapObjectReferences;
    SetReferencedObjectAccess(access);
}

void CollectReferencedIDs(Object& object, InstanceIDSet& ids)
{
    InstallReferencedObjectAccess();
    CollectReferencedIDs(object.GetInstanceID(), ids);
}

void CopyObjectData(Object& source, Object& destination)
{
    if (source.GetClassID() != destination.GetClassID())
    {
        ErrorString("Source and Destination Types do not match");
        return;
    }
    if (source.HasPerInstanceTypeTree())
    {
        TypeTree sourceTree, destinationTree;
        GenerateCopyTypeTree(source, sourceTree);
        GenerateCopyTypeTree(destination, destinationTree);
        if (!TypeTreesEqual(sourceTree.Root(), destinationTree.Root()))
        {
            ErrorString("Source and Destination Types do not match");
            return;
        }
    }
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    WriteObjectToBuffer(source, buffer, kLeaveOutOwnerReferences);
    ReadObjectFromBuffer(destination, buffer, kLeaveOutOwnerReferences, destination.GetMemoryLabel());
    destination.AwakeAfterLoad(kAwakeCreatedFromCode);
}
