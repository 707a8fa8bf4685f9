#pragma once

// The game's scripts: C++ script classes of the game assembly, each with its
// registration beside it.

// The assembly the game's script classes belong to.
inline constexpr const char* kGameAssemblyName = "Assembly-CSharp";

// A script registration in a static library is only linked when its unit is
// referenced: the player calls this before the script runtime starts.
void LinkGameScripts();

// One per folder of scripts.
void LinkWorldScripts();
