/*
 * Supplies the boxed equality, hash and text of the script rectangle and registers them; all three
 * work on the four stored fields, so the derived xMax and yMax play no part.
 */
#include "scripting-api/Math/Rect.h"

#include "scripting-api/Math/MathBoxing.h"
#include "scripting-api/Math/MathText.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
bool Rect::Equals(ScriptingObjectPtr other) const
{
    // Null here means that other is not a boxed Rect, and the test below must come before any
    // field is read.
    const Rect* r = Detail::UnboxAs<Rect>(other);
    return r != nullptr && Detail::FloatEquals(m_XMin, r->m_XMin) && Detail::FloatEquals(m_YMin, r->m_YMin) &&
           Detail::FloatEquals(m_Width, r->m_Width) && Detail::FloatEquals(m_Height, r->m_Height);
}

int32_t Rect::GetHashCode() const
{
    // Note the order: x, width, y, height.
    return Detail::FloatBits(m_XMin) ^ Detail::ShiftLeft(Detail::FloatBits(m_Width), 2) ^ (Detail::FloatBits(m_YMin) >> 2) ^
           (Detail::FloatBits(m_Height) >> 1);
}

ScriptingStringPtr Rect::ToString() const
{
    // Each field gets two decimals, where the vector texts use one.
    std::string text = "(x:" + FormatSingleFixed(m_XMin, 2) + ", y:" + FormatSingleFixed(m_YMin, 2) +
                       ", width:" + FormatSingleFixed(m_Width, 2) + ", height:" + FormatSingleFixed(m_Height, 2) + ")";
    return Detail::ToScriptString(text);
}

static const ScriptApiRows<Rect> s_RectRows{
    ScriptApiRow::Method<&Rect::Equals>("Equals"),
    ScriptApiRow::Method<&Rect::GetHashCode>("GetHashCode"),
    ScriptApiRow::Method<&Rect::ToString>("ToString"),
};

} // namespace VelkoEngine
