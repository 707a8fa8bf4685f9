#pragma once

// Plugs the asset layer into the player: the persistent manager's creation,
// scene loads through the loading thread, the per-frame integration and the
// preload manager's stop and release. The player executable calls it before
// start-up; the player library itself does not link the asset layer.
void InstallAssetLoadingPlayerServices();
