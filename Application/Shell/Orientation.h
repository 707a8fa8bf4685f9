#pragma once

#include "Runtime/Objects/Input/ScreenManagerIPhone.h"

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

class ShellGameView;

// UIView's animation switch: off while the user interface is made, on once
// the game view shows; during a rotation the player setting
// "useOSAutorotation".
void SetViewAnimationsEnabled(bool enabled);
bool AreViewAnimationsEnabled();

// The view controllers the game view moves between: one per fixed
// orientation and one that turns with the device, each made on first use.
// The root controller follows the orientation the engine requests; every
// turn reaches the game view, which re-creates its surface when its size
// changed.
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

    // The view the turns are told to (null: none).
    void SetGameView(ShellGameView* view) { m_GameView = view; }
    // At launch: the autorotating controller or the one of the requested
    // orientation.
    void CreateRootViewController(const ScreenManagerIPhone& screen);
    // Before each repaint. Once the application is ready, a turn first lets
    // the graphics device finish what it has queued.
    void CheckOrientationRequest(const ScreenManagerIPhone& screen, bool appReady = false);
    // `orientation` must be 1..4 (a programming error otherwise).
    void OrientInterface(int orientation, bool appReady = false);

    // The application delegate's side of a turn: the game view turns its
    // content from the old orientation to the new one, then re-creates its
    // surface if its size changed.
    void InterfaceWillChangeOrientationTo(int orientation);
    void InterfaceDidChangeOrientationFrom(int orientation);
    // A controller of a fixed orientation appears: the content takes it at
    // once.
    void UpdateAppOrientation(int orientation);

    // The root controller's size-transition handler: the view becomes
    // width x height points while turned by `targetTransform`. Only when the
    // controller supports the orientation the turn leads to does anything
    // happen (answers true): the keyboard's field hides, observers hear
    // "kVelkoInterfaceWillChangeOrientation", the view turns and is laid out
    // at its new size, the field comes back and
    // "kVelkoInterfaceDidChangeOrientation" follows.
    bool ViewWillTransitionToSize(float width, float height, const AffineTransform& targetTransform, const ScreenManagerIPhone& screen);

    int GetRootController() const { return m_Root; }
    int GetCurrentOrientation() const { return m_CurrentOrientation; }
    // The root controller's interface orientation: its own for a fixed one.
    int GetRootInterfaceOrientation() const { return m_Root > kAutorotating ? m_Root : m_CurrentOrientation; }
    // How many controllers were made (each slot once).
    int GetCreatedCount() const { return m_Created; }

private:
    int ControllerFor(int orientation);
    int RootControllerForOrientation(int orientation);
    void TransitionTo(int controller);

    ShellGameView* m_GameView = nullptr;
    bool m_Slots[kControllerSlots] = {};
    int m_Root = -1;
    int m_Created = 0;
    int m_CurrentOrientation = 0;
};
