#pragma once

#include <string>

// What a run leaves behind, as one hash: every scene transform (its place in
// the hierarchy and its local position, rotation and scale, bit for bit),
// every preference key with its value (the slots' saved games among them)
// and the state of the scripts' random numbers.
// Two runs with the same frames, seed and input give the same hash; the
// order objects were made in does not count.
std::string ComputeStateHash();
// The text the hash is computed over, one line per transform or key, sorted.
std::string DescribeStateForHash();
