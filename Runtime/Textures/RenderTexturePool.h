#pragma once

// Where a camera-relative temporary (width or height below 1) takes its
// size: the current camera's pixel size; false when no camera renders. Set
// by the camera code; without it such requests are refused.
void SetTemporaryCameraSizeProvider(bool (*provider)(int& width, int& height));
