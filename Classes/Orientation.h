#pragma once

#include "Runtime/Input/ScreenManagerIPhone.h"

// Interface orientations use the engine's ScreenOrientation numbers 1..4.

struct AffineTransform
{
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;
};

// The rotation of an orientation: none for portrait (and unknown values), pi
// upside down, pi/2 landscape left, -pi/2 landscape right.
AffineTransform OrientationRotation(int orientation);
// t1 followed by t2.
AffineTransform ConcatAffineTransforms(const AffineTransform& t1, const AffineTransform& t2);
// The inverse; a transform that cannot be inverted is returned as it is.
AffineTransform InvertAffineTransform(const AffineTransform& t);
// inverse(rotation(from)) followed by rotation(to).
AffineTransform TransformBetweenOrientations(int from, int to);
// The orientation after turning by the transform's angle, which must be a
// multiple of 90 degrees.
int OrientationAfterTransform(int orientation, const AffineTransform& transform);
// 0..4 unchanged; anything else portrait.
int ToInterfaceOrientation(int orientation);

// The view controllers the game view moves between: one per fixed
// orientation and one that turns with the device, each made on first use.
// The root controller follows the orientation the engine requests.
class RootViewControllers
{
public:
    enum
    {
        kAutorotating = 0,
        kControllerSlots = 5,
    };

    // The platform's orientation mask a controller answers: bit (1 << o) per
    // orientation; the autorotating one from the screen's enabled set.
    static unsigned SupportedOrientations(int controller, const ScreenManagerIPhone& screen);

    // At launch: the autorotating controller or the one of the requested
    // orientation.
    void CreateRootViewController(const ScreenManagerIPhone& screen);
    // Before each repaint. Once the application is ready, a turn first lets
    // the graphics device finish what it has queued.
    void CheckOrientationRequest(const ScreenManagerIPhone& screen, bool appReady = false);
    // `orientation` must be 1..4 (a programming error otherwise).
    void OrientInterface(int orientation, bool appReady = false);

    int GetRootController() const { return m_Root; }
    int GetCurrentOrientation() const { return m_CurrentOrientation; }
    // How many controllers were made (each slot once).
    int GetCreatedCount() const { return m_Created; }
    // The game view's content orientation as the rotations left it.
    int GetContentOrientation() const { return m_ContentOrientation; }

private:
    int ControllerFor(int orientation);
    int RootControllerForOrientation(int orientation);
    void TransitionTo(int controller);
    void WillRotate(int to, int from);

    bool m_Slots[kControllerSlots] = {};
    int m_Root = -1;
    int m_Created = 0;
    int m_CurrentOrientation = 0;
    int m_ContentOrientation = 0;
};
