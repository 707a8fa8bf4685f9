/*
 * Declares the kit's shared arithmetic as static functions, so nothing here is ever instantiated.
 * The short overloads are inline and forward to the full versions with default limits or roots,
 * which leaves one body to change for each operation. The rectangles, widgets, transforms and
 * camera are passed by reference or pointer and stay with the caller.
 */
#pragma once

#include <cstdint>
#include <string>

#include "kits/ui/UITypes.h"

// Forward declarations are enough for the references and pointers below; a source file that uses
// the members has to include the real headers.
class Camera;
class Transform;

namespace UI
{
class UIRect;
class UIWidget;

// The kit's stateless helpers: index and angle wrapping, colour codes,
// pixel and texture coordinates, frame-rate independent springs, picking
// distances, and the widget operations (pivots, bounds, moving, resizing).
class WexelMath
{
public:
    // The factor is not clamped, so 1.5 carries on past to: from 0 to 10 it gives 15.
    static float Lerp(float from, float to, float factor) { return from * (1.0f - factor) + to * factor; }
    static int ClampIndex(int val, int max);
    static int RepeatIndex(int val, int max);
    static float WrapAngle(float angle);
    static float Wrap01(float val);
    static int HexToDecimal(char ch);
    static char DecimalToHexChar(int num);
    static std::string DecimalToHex(int num);
    static int32_t ColorToInt(const Color& c);
    static Color IntToColor(int32_t val);
    // Takes the digits in red, green, blue, alpha order, so 0xFF0000FF is opaque red. A six-digit
    // code would be read with its channels shifted.
    static Color HexToColor(uint32_t val) { return IntToColor(static_cast<int32_t>(val)); }
    static std::string IntToBinary(int val, int bits);

    static Rect ConvertToTexCoords(const Rect& rect, int width, int height);
    static Rect ConvertToPixels(const Rect& rect, int width, int height, bool round);
    static Rect MakePixelPerfect(const Rect& rect);
    static Rect MakePixelPerfect(const Rect& rect, int width, int height);
    static Vector2 ConstrainRect(Vector2 minRect, Vector2 maxRect, Vector2 minArea, Vector2 maxArea);

    // velocity is read and then reduced, so the caller keeps it between frames and adds the
    // returned step to its position.
    static Vector3 SpringDampen(Vector3& velocity, float strength, float deltaTime);
    static Vector2 SpringDampen(Vector2& velocity, float strength, float deltaTime);
    // Returns the share of the gap to close this frame; the vector and quaternion overloads blend
    // by it once.
    static float SpringLerp(float strength, float deltaTime);
    static float SpringLerp(float from, float to, float strength, float deltaTime);
    static Vector2 SpringLerp(const Vector2& from, const Vector2& to, float strength, float deltaTime);
    static Vector3 SpringLerp(const Vector3& from, const Vector3& to, float strength, float deltaTime);
    static Quaternion SpringLerp(const Quaternion& from, const Quaternion& to, float strength, float deltaTime);
    static float RotateTowards(float from, float to, float maxAngle);

    static float DistancePointToLineSegment(const Vector2& point, const Vector2& a, const Vector2& b);
    // Taking the array by reference makes the compiler insist on exactly four corners.
    static float DistanceToRectangle(const Vector2 (&screenPoints)[4], const Vector2& mousePos);
    static float DistanceToRectangle(const Vector3 (&worldPoints)[4], const Vector2& mousePos, Camera& cam);
    // The height for a screen of 96 dots per inch; dpi 0 counts as the
    // platform's default (160 on phones, 96 elsewhere).
    static int AdjustByDPI(float height, float dpi, bool phonePlatform);
    static int AdjustByDPI(float height);

    static Vector2 GetPivotOffset(Pivot pv);
    static Pivot GetPivot(const Vector2& offset);

    // Widget operations, over the kit's rectangles and the engine's transforms.
    static Bounds CalculateAbsoluteWidgetBounds(Transform* trans);
    // With one transform given, the bounds are measured in that transform's own space.
    static Bounds CalculateRelativeWidgetBounds(Transform* trans) { return CalculateRelativeWidgetBounds(trans, trans, false); }
    static Bounds CalculateRelativeWidgetBounds(Transform* trans, bool considerInactive)
    {
        return CalculateRelativeWidgetBounds(trans, trans, considerInactive);
    }
    // Measures the widgets under child, but expresses the result in root's space.
    static Bounds CalculateRelativeWidgetBounds(Transform* root, Transform* child) { return CalculateRelativeWidgetBounds(root, child, false); }
    static Bounds CalculateRelativeWidgetBounds(Transform* root, Transform* child, bool considerInactive);
    static void MoveWidget(UIRect& w, float x, float y) { MoveRect(w, x, y); }
    static void MoveRect(UIRect& rect, float x, float y);
    static void ResizeWidget(UIWidget& w, Pivot pivot, float x, float y, int minWidth, int minHeight)
    {
        // 100000 is the size limit used when the caller names none.
        ResizeWidget(w, pivot, x, y, minWidth, minHeight, 100000, 100000);
    }
    static void ResizeWidget(UIWidget& w, Pivot pivot, float x, float y, int minWidth, int minHeight, int maxWidth, int maxHeight);
    // The four values are movements of the sides, not a new size: right 10 widens the widget by
    // 10, and left 10 narrows it by 10.
    static void AdjustWidget(UIWidget& w, float left, float bottom, float right, float top)
    {
        AdjustWidget(w, left, bottom, right, top, 2, 2, 100000, 100000);
    }
    static void AdjustWidget(UIWidget& w, float left, float bottom, float right, float top, int minWidth, int minHeight)
    {
        AdjustWidget(w, left, bottom, right, top, minWidth, minHeight, 100000, 100000);
    }
    static void AdjustWidget(UIWidget& w, float left, float bottom, float right, float top, int minWidth, int minHeight, int maxWidth,
                             int maxHeight);
};
} // namespace UI
