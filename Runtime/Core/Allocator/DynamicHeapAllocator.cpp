/*
 * Instantiates the dynamic heap allocator's template over two different memory layers.
 */
#include "Runtime/Core/Allocator/DynamicHeapAllocatorImpl.h"
#include "Runtime/Core/Allocator/LargePageSystemLayer.h"

template class DynamicHeapAllocator<LowLevelAllocator>;
template class DynamicHeapAllocator<LargePageSystemLayer>;
