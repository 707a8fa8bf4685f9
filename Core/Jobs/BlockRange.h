#pragma once

#include <cstddef>

// One range of a split: items [startIndex, startIndex + rangeSize) and the
// number of ranges in the split.
struct BlockRange
{
    size_t startIndex;
    size_t rangeSize;
    size_t rangesTotal;
};

enum
{
    kMaxJobBatchCount = 16
};

// Batches for `items`, sized for the main queue's workers: 1 without workers,
// otherwise min(2 * workers + 2, ceil(items / minimum)), at most 16.
int CalculateJobBatchCount(int items, int minimumItemsPerBatch);
// The same for a given worker count.
int CalculateJobBatchCountForWorkers(int items, int minimumItemsPerBatch, int workerCount);

// Splits `items` into at most `batches` ranges of equal size (the last may be
// smaller); `ranges` needs room for `batches` entries. Returns the range count,
// 0 when items or batches is 0.
int ConfigureBlockRanges(BlockRange* ranges, int items, int batches);
// ConfigureBlockRanges with CalculateJobBatchCount batches; `ranges` needs
// room for kMaxJobBatchCount entries.
int ConfigureBlockRangesWithMinIndices(BlockRange* ranges, int items, int minimumItemsPerBatch);
