#pragma once

// Grab passes copy the current camera's frame into temporary render
// textures that later passes sample: one unnamed texture ("_GrabTexture"),
// grabbed again by every unnamed grab pass, and one per named texture,
// grabbed once per camera.
void InstallGrabPassTextures();
// The camera's rendering ends: the textures go back to the temporary pool.
void ReleaseGrabPassTextures();
// The temporary pool is emptied: the textures are forgotten, not returned.
void ResetGrabPassTextures();
