/*
 * Compiles the instantiation over LowLevelAllocator that the header declares extern.
 */
#include "Core/Allocator/DefaultAllocatorImpl.h"

template class VelkoDefaultAllocator<LowLevelAllocator>;
