#pragma once

// Deletes every loaded object that nothing in the running scene, the game
// managers or (optionally) the script heap refers to: a mark-and-sweep over
// the object table. Deleted persistent objects keep their file identity and
// load again on their next use. Prints a summary with timings. Main thread.
void UnloadUnusedAssets(bool includeScriptReferences);
