#pragma once

// The evaluation core's allocators and the blob transfer's scope live in the
// core, where the audio mixer uses them as well.
#include "Core/Allocator/KinemoAllocator.h"
