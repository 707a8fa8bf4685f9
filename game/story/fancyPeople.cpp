// One of the fancy people: runs in, faces the deer, can be given a flower,
// which makes a heart appear over the other; when the flower is stolen
// the heart breaks, the people follow the deer and the church opens.
#include <cmath>

#include "game/GameScripts.h"
#include "game/story/StoryFigures.h"
#include "game/story/StoryScriptSupport.h"
#include "scripting-api/Application/Time.h"

namespace fancyPeopleFile {
using namespace StoryScripts;

Collider* OwnCollider(VelkoEngine::Component* self)
{
    static Trellis::ScriptSystemType* type = EngineType("Collider");
    return EngineComponent<Collider>(self, type);
}

// Update moves the figure every frame, while the messages only change its mode: doRunIn makes it
// run in and then stand, and lostFlower makes it follow the deer once OnTriggerEnter has found
// one.
struct fancyPeople : VelkoEngine::TrellisBehaviour
{
    bool holdingFlower = false;
    GameObject* flowerItem = nullptr;
    GameObject* heartHolder = nullptr;
    GameObject* churchTrigger = nullptr;
    bool hasHeart = false;
    GameObject* heartObject = nullptr;
    float distanceFromDeer = 4.0f;
    float speed = 6.0f;
    float runInTime = 1.0f;
    float yVel = 0.0f;
    // Also passed back in as the previous speed, which FancyPersonSpeed returns unchanged while
    // the figure neither runs in nor follows.
    float xMove = 0.0f;
    VelkoEngine::CharacterController* controller = nullptr;
    GameObject* target = nullptr;
    bool followTarget = false;
    float origX = 0.0f;
    bool inChurch = false;
    bool churchRun = false;

    void Start()
    {
        controller = EngineComponent<VelkoEngine::CharacterController>(this, ControllerType());
        // Stored without its sign, so that origX always means facing right and -origX facing left,
        // however the object was placed.
        origX = std::fabs(transform()->localScale().x);
    }

    void Face(float x)
    {
        Transform* transform = this->transform();
        Vector3 scale = transform->localScale();
        scale.x = x;
        transform->set_localScale(scale);
    }

    ScriptEnumerator* doRunIn()
    {
        // Nothing in this class clears inChurch again, and FancyPersonSpeed tests it first, so
        // following has no effect from here on. churchRun then decides between running and
        // standing: speed 6 for 1 s covers about 6 units to the right.
        inChurch = true;
        churchRun = true;
        Face(origX);
        co_yield VelkoEngine::WaitForSeconds::New(runInTime);
        churchRun = false;
    }

    void Update()
    {
        if (!Alive(controller))
            return;
        const float dt = VelkoEngine::Time::deltaTime();
        // On the ground a steady -3 presses the figure down so that the controller keeps reporting
        // contact. In the air the fall gains 50 a second: 0.1 s after leaving the ground, yVel is
        // about -8.
        yVel = controller->isGrounded() ? -3.0f : yVel - 50.0f * dt;
        bool faceLeft = false;
        const float ownX = transform()->position().x;
        const float targetX = Alive(target) ? target->transform()->position().x : ownX;
        // With a distance of 4 and a speed of 6, a figure at x 10 and a deer at 5 are 5 apart, so
        // it walks left at -6. It stands once the gap is 4 or less, and also when the deer is to
        // its right.
        xMove = FancyPersonSpeed(inChurch, churchRun, followTarget && Alive(target), speed, ownX, targetX, distanceFromDeer, xMove, faceLeft);
        if (faceLeft)
            Face(-origX);
        controller->Move(Vector3(xMove * dt, yVel * dt, 0.0f));
    }

    void OnTriggerEnter(Collider* other)
    {
        if (!Alive(other))
            return;
        // The first deer to enter is kept as the target for as long as it is alive.
        if (!Alive(target))
            if (GameObject* deer = DeerOf(other))
                target = deer;
        const std::string tag = ToText(other->gameObject()->tag());
        Collider* own = OwnCollider(this);
        // Ends the blocking between this figure and the character, so they can walk past each
        // other.
        if ((tag == "Player" || tag == "invisible" || tag == "Enemy" || tag == "Friendly") && Alive(own) && own != other)
            VelkoEngine::Physics::IgnoreCollision(other, own);
    }

    void presentFlower()
    {
        // Without the flower the call does nothing, so it may reach either of the people.
        if (!holdingFlower)
            return;
        if (Alive(flowerItem))
            flowerItem->SetActive(true);
        // Goes to this object, where fancyAnimator switches to its flower picture; the next line
        // makes the heart appear at heartHolder.
        Broadcast(gameObject(), "holdingFlower");
        Broadcast(heartHolder, "activateHeart");
    }

    ScriptEnumerator* lostFlower()
    {
        // The two tests are independent: one informs the heart's holder, the other breaks the
        // heart. Whichever applies, following and the church trigger come half a second later.
        if (holdingFlower)
            Send(heartHolder, "lostFlower");
        if (hasHeart)
            Send(heartObject, "breakHeart");
        co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        followTarget = true;
        if (Alive(churchTrigger))
            churchTrigger->SetActive(true);
    }
};

// The three methods are bound because they are started by name from outside; no code in the class
// calls them.
const GameScript<fancyPeople> s_FancyPeople("fancyPeople", [](auto& c) {
    c.Field("holdingFlower", &fancyPeople::holdingFlower);
    c.Field("flowerItem", &fancyPeople::flowerItem);
    c.Field("heartHolder", &fancyPeople::heartHolder);
    c.Field("churchTrigger", &fancyPeople::churchTrigger);
    c.Field("hasHeart", &fancyPeople::hasHeart);
    c.Field("heartObject", &fancyPeople::heartObject);
    c.Field("distanceFromDeer", &fancyPeople::distanceFromDeer);
    c.Field("speed", &fancyPeople::speed);
    c.Field("runInTime", &fancyPeople::runInTime);
    c.Field("yVel", &fancyPeople::yVel);
    c.Field("xMove", &fancyPeople::xMove);
    c.Field("controller", &fancyPeople::controller);
    c.Field("target", &fancyPeople::target);
    c.Field("followTarget", &fancyPeople::followTarget);
    c.Field("origX", &fancyPeople::origX);
    c.Field("inChurch", &fancyPeople::inChurch);
    c.Field("churchRun", &fancyPeople::churchRun);
    c.template Method<&fancyPeople::doRunIn>("doRunIn");
    c.template Method<&fancyPeople::presentFlower>("presentFlower");
    c.template Method<&fancyPeople::lostFlower>("lostFlower");
});
} // namespace fancyPeopleFile
