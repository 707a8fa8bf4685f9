/*
 * Sets glibc's heap top padding through mallopt, which answers 1 on success.
 */
#include "Runtime/Player/FrameHeap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

bool KeepHeapForFrames()
{
#if defined(__GLIBC__)
    return mallopt(M_TOP_PAD, int(kFrameHeapTopPad)) == 1;
#else
    return false;
#endif
}
