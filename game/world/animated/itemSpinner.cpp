// A decoration that turns half a circle a second about the vertical axis,
// each copy starting at its own angle.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Random.h"

namespace itemSpinnerFile
{
using namespace WorldScripts;

struct itemSpinner : VelkoEngine::TrellisBehaviour
{
    void Start() { transform()->set_localEulerAngles(Vector3(0.0f, float(VelkoEngine::Random::Range(0, 180)), 0.0f)); }
    void Update() { transform()->Rotate(0.0f, 180.0f * VelkoEngine::Time::deltaTime(), 0.0f); }
};

const GameScript<itemSpinner> s_ItemSpinner("itemSpinner");
} // namespace itemSpinnerFile
