#pragma once

// Two-dimensional improved gradient noise at (|x|, |y|, 0), unscaled: 0 at
// integer points, symmetric under negation.
float PerlinNoise2D(float x, float y);
