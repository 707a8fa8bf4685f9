#include "scripting-api/Math/Color.h"

#include <cstdio>

#include "scripting-api/Math/MathBoxing.h"
#include "scripting-api/Math/MathText.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
VELKO_API(Color, bool, Equals, (ScriptingObjectPtr other) const, "Equals")
{
    const Color* c = Detail::UnboxAs<Color>(other);
    return c != nullptr && Detail::FloatEquals(r, c->r) && Detail::FloatEquals(g, c->g) && Detail::FloatEquals(b, c->b) &&
           Detail::FloatEquals(a, c->a);
}

VELKO_API(Color, int32_t, GetHashCode, () const, "GetHashCode")
{
    return Vector4(*this).GetHashCode();
}

VELKO_API(Color, ScriptingStringPtr, ToString, () const, "ToString")
{
    std::string text = "RGBA(" + FormatSingleFixed(r, 3) + ", " + FormatSingleFixed(g, 3) + ", " + FormatSingleFixed(b, 3) + ", " +
                       FormatSingleFixed(a, 3) + ")";
    return Detail::ToScriptString(text);
}

VELKO_API(Color32, ScriptingStringPtr, ToString, () const, "ToString")
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "RGBA(%u, %u, %u, %u)", r, g, b, a);
    return Detail::ToScriptString(buffer);
}
} // namespace VelkoEngine
