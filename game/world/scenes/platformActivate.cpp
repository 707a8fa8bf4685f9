// Scenery kept per platform: an object not meant for this one is switched
// off.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"

namespace platformActivateFile
{
using namespace WorldScripts;

// Decides once, at Start, whether its object stays active: either forIos or keep is enough, and
// with neither set the object switches itself off.
struct platformActivate : VelkoEngine::TrellisBehaviour
{
    bool forIos = false;
    bool forStandalone = false;
    bool forAndroid = false;
    bool keep = false;

    void Start()
    {
        // forIos is tested first and also raises keep, so keep reads true afterwards. With forIos
        // false and keep true nothing changes; with both false the object is deactivated.
        if (forIos)
            keep = true;
        else if (!keep)
            gameObject()->SetActive(false);
    }
};

const GameScript<platformActivate> s_PlatformActivate("platformActivate",
                                                      [](auto& c)
                                                      {
                                                          c.Field("forIos", &platformActivate::forIos);
                                                          c.Field("forStandalone", &platformActivate::forStandalone);
                                                          c.Field("forAndroid", &platformActivate::forAndroid);
                                                          c.Field("keep", &platformActivate::keep);
                                                      });
} // namespace platformActivateFile
