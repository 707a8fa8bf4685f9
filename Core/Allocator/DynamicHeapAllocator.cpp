/*
 * Instantiates the heap for the two system layers its header declares extern.
 */
#include "Core/Allocator/DynamicHeapAllocatorImpl.h"
#include "Core/Allocator/LargePageSystemLayer.h"

template class DynamicHeapAllocator<LowLevelAllocator>;
template class DynamicHeapAllocator<LargePageSystemLayer>;
