#include "Core/Jobs/ProcessorCount.h"

#include <unistd.h>

namespace
{
int QueryProcessorCount()
{
    long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count < 1 ? 1 : static_cast<int>(count);
}
} // namespace

int GetProcessorCount()
{
    // A function-local static: thread-safe, and asked of the kernel only once.
    static const int s_ProcessorCount = QueryProcessorCount();
    return s_ProcessorCount;
}
