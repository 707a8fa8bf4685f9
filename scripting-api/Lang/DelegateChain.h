#pragma once

// The chain functions belong to the runtime's delegates.
#include "Platform/Trellis/TrellisDelegate.h"

using Trellis::CombineDelegateChains;
using Trellis::RemoveDelegateChain;
