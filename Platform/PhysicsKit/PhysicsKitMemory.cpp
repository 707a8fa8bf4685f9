#include <LinearMath/btAlignedAllocator.h>

#include "Platform/PhysicsKit/PhysicsKitInternal.h"

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Allocator/MemoryManager.h"

namespace
{
void* PhysicsAlignedAllocate(size_t size, int alignment)
{
    return AllocateWithLabel(size, alignment > 16 ? size_t(alignment) : 16, kMemPhysics, kAllocateOptionsNone, __FILE__, __LINE__);
}

void* PhysicsAllocate(size_t size)
{
    return AllocateWithLabel(size, 16, kMemPhysics, kAllocateOptionsNone, __FILE__, __LINE__);
}

void PhysicsFree(void* pointer)
{
    if (pointer != nullptr)
        FreeWithLabel(pointer, kMemPhysics);
}

} // namespace

namespace PhysicsKit
{
PhysicsAllocatorInstaller::PhysicsAllocatorInstaller()
{
    static const bool installed = [] {
        btAlignedAllocSetCustomAligned(&PhysicsAlignedAllocate, &PhysicsFree);
        btAlignedAllocSetCustom(&PhysicsAllocate, &PhysicsFree);
        return true;
    }();
    (void)installed;
}
} // namespace PhysicsKit
