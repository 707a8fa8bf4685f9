#include "Runtime/Device/Settings/FrameHeap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

bool KeepHeapForFrames()
{
#if defined(__GLIBC__)
    // Setting any of these stops the C library from raising its mapping
    // threshold as large blocks are freed; left at its start (128 KB), every
    // larger block would be a fresh mapping faulted in page by page. The
    // threshold and the trim point are where the library's own raising stops.
    return mallopt(M_TOP_PAD, int(kFrameHeapTopPad)) == 1 && mallopt(M_MMAP_THRESHOLD, int(kFrameHeapMapThreshold)) == 1 &&
           mallopt(M_TRIM_THRESHOLD, int(kFrameHeapTrimThreshold)) == 1;
#else
    return false;
#endif
}
