#pragma once

// Destroys the current scene's game objects, except persistent ones and
// those the caller marked to survive the scene change (hide-flag value 4),
// then the level game managers; prints the time taken.
void DestroyCurrentScene();

// The asset layer's part of the engine's graphics start and clean-up: the
// built-in resource table, registered once until the clean-up.
void InitializeAssetLayerGraphics();
void CleanupAssetLayerGraphics();
bool IsAssetLayerGraphicsInitialized();
