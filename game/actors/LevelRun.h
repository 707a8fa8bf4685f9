#pragma once

// The level generator's run: blocks picked at random, laid edge to edge
// along X until the laid length reaches the level's (the last block may run
// past it).
#include <cstdint>
#include <functional>
#include <vector>

namespace LevelRun
{
struct Placed
{
    int32_t block = 0;
    // Offset along X from the starting position.
    int32_t x = 0;
};

// `pick(count)` draws an index below count; `laid` is the length laid
// before, so a run that reached the level's length lays nothing more. Blocks
// of no positive length lay nothing: a run of them would never end.
inline std::vector<Placed> Lay(int32_t levelLength, const std::vector<int32_t>& lengths, const std::function<int32_t(int32_t)>& pick,
                               int32_t laid = 0)
{
    std::vector<Placed> run;
    if (lengths.empty())
        return run;
    for (int32_t length : lengths)
        if (length <= 0)
            return run;
    while (laid < levelLength)
    {
        const int32_t block = pick(int32_t(lengths.size()));
        if (block < 0 || block >= int32_t(lengths.size()))
            break;
        run.push_back({block, laid});
        laid += lengths[size_t(block)];
    }
    return run;
}
} // namespace LevelRun
