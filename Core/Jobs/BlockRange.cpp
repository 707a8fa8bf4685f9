/*
 * Decides into how many batches a loop is split and fills in the index ranges. The batch count
 * weighs items against workers; ConfigureBlockRanges then rounds the range size up, so it may
 * produce fewer ranges than batches asked for.
 */
#include "Core/Jobs/BlockRange.h"

#include <algorithm>

#include "Core/Jobs/JobQueue.h"

int CalculateJobBatchCountForWorkers(int items, int minimumItemsPerBatch, int workerCount)
{
    if (workerCount <= 0)
        return 1;
    if (items <= 0)
        return 0;
    // A minimum of 0 would divide by zero: every item may then be a batch.
    const int minimum = std::max(minimumItemsPerBatch, 1);
    // Rounding up through the remainder avoids the overflow that items + minimum - 1 could cause.
    // 100 items with a minimum of 8 give 13; 4 workers allow 10, so 10 wins.
    const int bySize = items / minimum + (items % minimum != 0 ? 1 : 0);
    // From 8 workers on the maximum is used directly, so doubling a huge count cannot overflow.
    const int byWorkers = workerCount > (kMaxJobBatchCount - 2) / 2 ? kMaxJobBatchCount : 2 * workerCount + 2;
    return std::min({byWorkers, bySize, static_cast<int>(kMaxJobBatchCount)});
}

int CalculateJobBatchCount(int items, int minimumItemsPerBatch)
{
    return CalculateJobBatchCountForWorkers(items, minimumItemsPerBatch, GetJobQueueThreadCount());
}

int ConfigureBlockRanges(BlockRange* ranges, int items, int batches)
{
    if (items <= 0 || batches <= 0)
        return 0;
    const size_t total = static_cast<size_t>(items);
    const size_t per = (total + batches - 1) / batches;
    // 9 items in 6 batches give per = 2 and count = 5, with sizes 2, 2, 2, 2, 1. Counting again
    // from `per` avoids an empty sixth range.
    const size_t count = (total + per - 1) / per;
    for (size_t i = 0; i < count; ++i)
    {
        ranges[i].startIndex = i * per;
        ranges[i].rangeSize = i + 1 < count ? per : total - (count - 1) * per;
        ranges[i].rangesTotal = count;
    }
    return static_cast<int>(count);
}

int ConfigureBlockRangesWithMinIndices(BlockRange* ranges, int items, int minimumItemsPerBatch)
{
    return ConfigureBlockRanges(ranges, items, CalculateJobBatchCount(items, minimumItemsPerBatch));
}
