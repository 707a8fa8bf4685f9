#include <LinearMath/btAlignedAllocator.h>

#include "Platform/PhysicsKit/PhysicsKitFoundation.h"
#include "Platform/PhysicsKit/PhysicsKitInternal.h"

#include "Core/Allocator/MemoryLabels.h"
#include "Core/Allocator/MemoryManager.h"

namespace
{
void* PhysicsAlignedAllocate(size_t size, int alignment)
{
    return AllocateWithLabel(size, alignment > 16 ? size_t(alignment) : 16, kMemPhysics, kAllocateOptionsNone, __FILE__, __LINE__);
}

// The host's allocator takes the physics label too, so a block made before
// the foundation changed is still freed by the same memory manager.
void* PhysicsAllocate(size_t size)
{
    if (PhysicsKit::AllocatorCallback* host = PhysicsKit::GetAllocatorCallback())
        return host->allocate(size, "Bullet", __FILE__, __LINE__);
    return AllocateWithLabel(size, 16, kMemPhysics, kAllocateOptionsNone, __FILE__, __LINE__);
}

void PhysicsFree(void* pointer)
{
    if (pointer == nullptr)
        return;
    if (PhysicsKit::AllocatorCallback* host = PhysicsKit::GetAllocatorCallback())
        host->deallocate(pointer);
    else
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
