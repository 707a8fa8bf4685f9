#pragma once

#include <string>

namespace VexoKit
{
// The kit's error reports go to the engine's error log (Debug.LogError);
// a test may route them to itself for its own duration.
using VexoLogSink = void (*)(const std::string& message);
void VexoLogError(const std::string& message);
// An information line (Debug.Log); it goes to the same sink, marked "info: ".
void VexoLogInfo(const std::string& message);
// Returns the sink it replaces; null restores the engine's log.
VexoLogSink SetVexoLogSink(VexoLogSink sink);
} // namespace VexoKit
