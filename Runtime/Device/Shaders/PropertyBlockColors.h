#pragma once

class PropertyBlock;
struct ColorRGBAf;

// Authored colours in a property block: in linear rendering the block holds
// them converted to linear space (alpha as it is) and gives them back in
// gamma space, as materials do.
void AddPropertyBlockColor(PropertyBlock& block, int name, const ColorRGBAf& color);
// One component of a colour, converted whatever its index (alpha too).
void ReplacePropertyBlockPartialColor(PropertyBlock& block, int name, int cols, int component, float value);
bool GetPropertyBlockColor(const PropertyBlock& block, int name, ColorRGBAf& outColor);
