/*
 * Instantiates the default allocator's template over the low-level allocator.
 */
#include "Runtime/Core/Allocator/DefaultAllocatorImpl.h"

template class VelkoDefaultAllocator<LowLevelAllocator>;
