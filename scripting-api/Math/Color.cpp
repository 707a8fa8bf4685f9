/*
 * Gives both colour types their script text, and Color its exact equality and hash, then lists
 * these members by name for the script runtime. Hashing goes through the conversion to Vector4, so
 * a Color and a Vector4 with the same components share a hash.
 */
#include "scripting-api/Math/Color.h"

#include <cstdio>

#include "scripting-api/Math/MathBoxing.h"
#include "scripting-api/Math/MathText.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
bool Color::Equals(ScriptingObjectPtr other) const
{
    // The null test must come first, as the channel comparisons read through c.
    const Color* c = Detail::UnboxAs<Color>(other);
    return c != nullptr && Detail::FloatEquals(r, c->r) && Detail::FloatEquals(g, c->g) && Detail::FloatEquals(b, c->b) &&
           Detail::FloatEquals(a, c->a);
}

int32_t Color::GetHashCode() const
{
    return Vector4(*this).GetHashCode();
}

ScriptingStringPtr Color::ToString() const
{
    std::string text = "RGBA(" + FormatSingleFixed(r, 3) + ", " + FormatSingleFixed(g, 3) + ", " + FormatSingleFixed(b, 3) + ", " +
                       FormatSingleFixed(a, 3) + ")";
    return Detail::ToScriptString(text);
}

ScriptingStringPtr Color32::ToString() const
{
    // The longest text, with 255 in all four channels, takes 24 characters and a terminator, so 32
    // bytes suffice.
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "RGBA(%u, %u, %u, %u)", r, g, b, a);
    return Detail::ToScriptString(buffer);
}

static const ScriptApiRows<Color> s_ColorRows{
    ScriptApiRow::Method<&Color::Equals>("Equals"),
    ScriptApiRow::Method<&Color::GetHashCode>("GetHashCode"),
    ScriptApiRow::Method<&Color::ToString>("ToString"),
};

static const ScriptApiRows<Color32> s_Color32Rows{
    ScriptApiRow::Method<&Color32::ToString>("ToString"),
};

} // namespace VelkoEngine
