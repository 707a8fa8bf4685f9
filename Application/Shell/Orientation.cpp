/*
 * Decides which way the interface faces and carries each turn to the game view. The free functions
 * turn orientation numbers into rotations and a rotation back into an orientation;
 * RootViewControllers keeps the root controller and the current orientation. Turns come in two
 * ways: CheckOrientationRequest follows what the engine asks for, and ViewWillTransitionToSize
 * follows a size change from the platform. Both tell the view in two halves, will-change and
 * did-change, with the keyboard's reorientation calls around them. CreateRootViewController picks
 * the first controller.
 */
#include "Application/Shell/Orientation.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "Application/Shell/AppNotificationCenter.h"
#include "Application/Shell/KeyboardDelegate.h"
#include "Application/Shell/ShellApplication.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/Settings/PlatformQueries.h"

namespace
{
bool s_ViewAnimationsEnabled = true;

// The sine goes in b and its negative in c, so atan2(b, a) gives the angle back;
// OrientationAfterTransform depends on this.
AffineTransform Rotation(float angle)
{
    AffineTransform t;
    t.a = std::cos(angle);
    t.b = std::sin(angle);
    t.c = -t.b;
    t.d = t.a;
    return t;
}

float Angle(int orientation)
{
    const float pi = std::numbers::pi_v<float>;
    switch (orientation)
    {
    case kPortraitUpsideDown:
        return pi;
    case kLandscapeLeft:
        return pi / 2.0f;
    case kLandscapeRight:
        return -pi / 2.0f;
    default:
        return 0.0f;
    }
}

} // namespace

void SetViewAnimationsEnabled(bool enabled)
{
    s_ViewAnimationsEnabled = enabled;
}

bool AreViewAnimationsEnabled()
{
    return s_ViewAnimationsEnabled;
}

// Points are row vectors, so t1 acts first and its translation passes through t2. Moving by (10,
// 0) and then turning by 90 degrees gives a translation of about (0, 10).
AffineTransform ConcatAffineTransforms(const AffineTransform& t1, const AffineTransform& t2)
{
    AffineTransform r;
    r.a = t1.a * t2.a + t1.b * t2.c;
    r.b = t1.a * t2.b + t1.b * t2.d;
    r.c = t1.c * t2.a + t1.d * t2.c;
    r.d = t1.c * t2.b + t1.d * t2.d;
    r.tx = t1.tx * t2.a + t1.ty * t2.c + t2.tx;
    r.ty = t1.tx * t2.b + t1.ty * t2.d + t2.ty;
    return r;
}

AffineTransform InvertAffineTransform(const AffineTransform& t)
{
    const float determinant = t.a * t.d - t.b * t.c;
    if (determinant == 0.0f)
        return t;
    AffineTransform r;
    r.a = t.d / determinant;
    r.b = -t.b / determinant;
    r.c = -t.c / determinant;
    r.d = t.a / determinant;
    // The translation is built from the inverted a to d, so those must be set first.
    r.tx = -(t.tx * r.a + t.ty * r.c);
    r.ty = -(t.tx * r.b + t.ty * r.d);
    return r;
}

AffineTransform OrientationRotation(int orientation)
{
    return Rotation(Angle(orientation));
}

AffineTransform TransformBetweenOrientations(int from, int to)
{
    // Turning by the negative angle is the inverse rotation. From landscape left to upside down
    // this is -90 + 180 = 90 degrees.
    return ConcatAffineTransforms(Rotation(-Angle(from)), Rotation(Angle(to)));
}

int OrientationAfterTransform(int orientation, const AffineTransform& transform)
{
    // Sine and cosine of a float pi are not exact, so the angle is rounded to whole degrees before
    // it is compared. A half turn can come out with either sign.
    const long degrees = std::lround(double(std::atan2(transform.b, transform.a) * 57.29577951308232f));
    if (degrees != 0 && degrees != 90 && degrees != -90 && degrees != 180 && degrees != -180)
    {
        std::fprintf(stderr, "rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180\n");
        std::abort();
    }
    if (degrees == 0)
        return orientation;
    // A zero turn has already returned, so an unknown orientation gets here only with a real turn;
    // it is logged and kept, since the tables have rows for 1 to 4 alone.
    if (orientation < 1 || orientation > 4)
    {
        PrintConsole("rotation unhandled: %d\n", int(degrees));
        return orientation;
    }
    // Rows are the orientation minus one. A quarter turn takes 1 to 3, and the back quarter turn
    // takes 3 to 1: the last two tables must stay inverses of each other.
    static const int kHalfTurn[4] = {2, 1, 4, 3};
    static const int kQuarterTurn[4] = {3, 4, 2, 1};
    static const int kBackQuarterTurn[4] = {4, 3, 1, 2};
    const int row = orientation - 1;
    if (degrees == 180 || degrees == -180)
        return kHalfTurn[row];
    return degrees == 90 ? kQuarterTurn[row] : kBackQuarterTurn[row];
}

int ToInterfaceOrientation(int orientation)
{
    // Zero passes through, so callers that need a real orientation replace it with portrait
    // themselves.
    return orientation >= 0 && orientation <= 4 ? orientation : kPortrait;
}

unsigned RootViewControllers::SupportedOrientations(int controller, const ScreenManagerIPhone& screen)
{
    if (controller != kAutorotating)
        return 1u << ToInterfaceOrientation(controller);
    // The autorotating controller may be asked only while the screen autorotates; otherwise the
    // process ends.
    if (!screen.IsAutorotating())
    {
        std::fprintf(stderr, "VelkoDefaultViewController should be used only if velko is set to autorotate\n");
        std::abort();
    }
    // With orientations 1 and 3 enabled the mask is 2 + 8 = 10.
    unsigned mask = 0;
    for (int o = kPortrait; o <= kLandscapeRight; ++o)
    {
        if (screen.IsOrientationEnabled(o))
            mask |= 1u << o;
    }
    return mask;
}

int RootViewControllers::RootControllerForOrientation(int orientation)
{
    // A programming error: the view can only be given one of the four.
    if (orientation == 0)
    {
        std::fprintf(stderr, "Bad UIInterfaceOrientation provided\n");
        std::abort();
    }
    if (orientation < kPortrait || orientation > kLandscapeRight)
    {
        std::fprintf(stderr, "bad UIInterfaceOrientation provided\n");
        std::abort();
    }
    // The orientation is now 1 to 4 and doubles as the slot number. Slot 0 is the autorotating
    // controller's, which callers get from ControllerFor directly.
    return ControllerFor(orientation);
}

int RootViewControllers::ControllerFor(int orientation)
{
    if (!m_Slots[orientation])
    {
        m_Slots[orientation] = true;
        ++m_Created;
    }
    return orientation;
}

void RootViewControllers::InterfaceWillChangeOrientationTo(int orientation)
{
    const int old = m_CurrentOrientation;
    // Set before the view is told, so code that asks during the call sees the new orientation.
    m_CurrentOrientation = orientation;
    if (m_GameView != nullptr)
        m_GameView->WillRotateToOrientation(orientation, old);
}

void RootViewControllers::InterfaceDidChangeOrientationFrom(int)
{
    if (m_GameView != nullptr)
        m_GameView->DidRotate();
}

void RootViewControllers::UpdateAppOrientation(int orientation)
{
    m_CurrentOrientation = orientation;
    if (m_GameView != nullptr)
    {
        // Both halves of the turn run at once, with 0 passed in place of the previous orientation.
        m_GameView->WillRotateToOrientation(orientation, 0);
        m_GameView->DidRotate();
    }
}

void RootViewControllers::TransitionTo(int controller)
{
    // The window shows the new controller's view in place of the old one's.
    const int old = m_Root;
    if (old == controller)
        return;
    // A root of -1 means there was none yet, so the first transition posts only the two appear
    // notifications.
    if (old >= 0)
        PostRootViewControllerNotification(kVelkoViewWillDisappear);
    m_Root = controller;
    // A controller of one orientation gives it to the application as it
    // appears.
    if (controller != kAutorotating)
        UpdateAppOrientation(controller);
    PostRootViewControllerNotification(kVelkoViewWillAppear);
    if (old >= 0)
        PostRootViewControllerNotification(kVelkoViewDidDisappear);
    PostRootViewControllerNotification(kVelkoViewDidAppear);
    if (m_GameView != nullptr)
        m_GameView->LayoutSubviews(m_GameView->GetWidth(), m_GameView->GetHeight());
}

void RootViewControllers::CreateRootViewController(const ScreenManagerIPhone& screen)
{
    const int requested = ToInterfaceOrientation(screen.GetRequestedOrientation());
    const int controller = screen.IsAutorotating() ? ControllerFor(kAutorotating) : RootControllerForOrientation(requested != 0 ? requested : kPortrait);
    TransitionTo(controller);
    // A fixed controller has already set the orientation through TransitionTo; zero is left only
    // for the autorotating one.
    if (m_CurrentOrientation == 0)
    {
        // The autorotating controller starts in the screen's orientation.
        const int orientation = ToInterfaceOrientation(screen.GetScreenOrientation());
        UpdateAppOrientation(orientation != 0 ? orientation : kPortrait);
    }
}

void RootViewControllers::OrientInterface(int orientation, bool appReady)
{
    // Under the autorotating controller an equal orientation is not enough to stop: the root must
    // still change to the fixed controller.
    if (orientation == m_CurrentOrientation && m_Root != kAutorotating)
        return;
    // Frames already queued were drawn for the old orientation.
    if (appReady)
        if (GfxDevice* device = GetGfxDevicePtr())
            device->FinishRendering();
    // The keyboard's field hides while the view turns and comes back after.
    KeyboardDelegate::StartReorientation();
    // Saved first, because the next call overwrites it.
    const int old = m_CurrentOrientation;
    InterfaceWillChangeOrientationTo(orientation);
    TransitionTo(RootControllerForOrientation(orientation));
    InterfaceDidChangeOrientationFrom(old);
    KeyboardDelegate::FinishReorientation();
}

bool RootViewControllers::ViewWillTransitionToSize(float width, float height, const AffineTransform& targetTransform,
                                                   const ScreenManagerIPhone& screen)
{
    const int current = GetRootInterfaceOrientation();
    const int target = OrientationAfterTransform(current, targetTransform);
    // The root is tested first, since SupportedOrientations would treat -1 as a portrait
    // controller. A refused turn returns before anything has changed. A fixed controller supports
    // just its own orientation, so it accepts a resize but no real turn.
    if (m_Root < 0 || (SupportedOrientations(m_Root, screen) & (1u << ToInterfaceOrientation(target))) == 0)
        return false;
    SetViewAnimationsEnabled(GetUseOSAutorotation());
    KeyboardDelegate::StartReorientation();
    InterfaceWillChangeOrientationTo(target);
    // Every turn here comes as a size transition; the observers beside the
    // shell (the advertisement views) still hear of it.
    PostRootViewControllerNotification(kVelkoInterfaceWillChangeOrientation);
    // The transition's completion.
    if (m_GameView != nullptr)
        m_GameView->LayoutSubviews(width, height);
    // The layout has run, so the view has its new size when the second half of the turn reaches
    // it.
    InterfaceDidChangeOrientationFrom(current);
    KeyboardDelegate::FinishReorientation();
    SetViewAnimationsEnabled(true);
    PostRootViewControllerNotification(kVelkoInterfaceDidChangeOrientation);
    return true;
}

void RootViewControllers::CheckOrientationRequest(const ScreenManagerIPhone& screen, bool appReady)
{
    if (screen.IsAutorotating())
    {
        // Only the controller is swapped; the current orientation stays until the device turns.
        if (m_Root != kAutorotating)
            TransitionTo(ControllerFor(kAutorotating));
        return;
    }
    const int requested = ToInterfaceOrientation(screen.GetRequestedOrientation());
    // Zero would abort in RootControllerForOrientation, so it becomes portrait. When nothing
    // changed, OrientInterface returns at once, which keeps the check cheap on each repaint.
    OrientInterface(requested == 0 ? kPortrait : requested, appReady);
}
