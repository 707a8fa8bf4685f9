// Animator controllers as a serialized file stores them: the controller read
// from the input by the streamed reader (first byte: 1 = the other byte
// order), then bound to an animator over a small hierarchy and played:
// parameters set, triggers fired, states crossed into, frames stepped. The
// seeds are what the content builder writes for controller recipes
// (parameters and states with transitions, ContentControllers.h), and
// controllers with blend trees from the same builder library.
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Simulation/Animation/AnimationClip.h"
#include "Runtime/Simulation/Animation/Animator.h"
#include "Runtime/Simulation/Animation/AnimatorController.h"
#include "Runtime/Simulation/Animation/kinemo/ControllerBuilder.h"
#include "Runtime/Simulation/Animation/kinemo/NameHash.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/StreamedObjectFuzz.h"
#include "tests/Support/HeldPositionClip.h"
#include "tools/content/ContentControllers.h"
#include "tools/content/ContentDescription.h"

using namespace kinemo;

namespace
{
// The clips the stored controllers name: made first, so their instance IDs
// are the same in every run.
std::vector<AnimationClip*> s_Clips;

// The path is relative to the animator's object, so it must match the hierarchy the fuzz entry
// builds: "bone" or "bone/tip".
AnimationClip* HeldClip(const char* name, const char* path, float x)
{
    AnimationClip* clip = MakeFuzzObject<AnimationClip>();
    clip->SetName(name);
    BakeHeldPositionClip(*clip, path, x);
    return clip;
}

// A recipe as a content description carries it, built by the builder's code.
std::vector<uint8_t> RecipeSeed(const std::string& fields)
{
    ContentDescription description;
    std::string error;
    // The fields are only the body of the object; the file and object lines are wrapped round them
    // here. A text that parses but holds no object is refused too, since the first object of the
    // first file is read below.
    if (!ParseContentDescription("file \"fuzzData\"\nobject AnimatorController deer {\n" + fields + "\n}\n", "fuzz.content", description, error) ||
        description.files.empty() || description.files[0].objects.empty())
    {
        // A refused recipe is reported and gives an empty seed; the other seeds are still made.
        std::fprintf(stderr, "a seed recipe was refused: %s\n", error.c_str());
        return {};
    }
    AnimatorController* controller = MakeFuzzObject<AnimatorController>();
    controller->SetName("deer");
    // Turns a clip name such as @idle into the instance ID of the made clip. It searches s_Clips,
    // so those clips must exist before a recipe is built; an unknown name returns false.
    auto resolve = [](const std::string& name, ContentReference& out)
    {
        for (AnimationClip* clip : s_Clips)
            if (clip->GetName() == name)
            {
                out.instanceID = clip->GetInstanceID();
                out.classID = ClassID::AnimationClip;
                return true;
            }
        return false;
    };
    std::vector<uint8_t> seed;
    if (BuildAnimatorControllerFromRecipe(*controller, description.files[0].objects[0], resolve, error))
        seed = StreamedFuzzSeed(*controller, false);
    else
        std::fprintf(stderr, "a seed recipe was refused: %s\n", error.c_str());
    // Reached whether the build succeeded or not, and the seed holds its own bytes by then.
    DestroyObjectWithChecks(controller, true);
    return seed;
}

// Builds a controller of two states directly from a description, without the recipe text: "moving"
// plays a blend tree of three clips and goes to "still" on the trigger "go".
std::vector<uint8_t> BlendSeed(uint32_t blendType, bool swapped)
{
    ControllerDescription description;
    description.parameters = {{ComputeCRC32("speed"), kFloatType, 0.5f}, {ComputeCRC32("turn"), kFloatType, 0.25f},
                              {ComputeCRC32("go"), kTriggerType, 0.0f}};
    StateDescription moving;
    moving.nameID = ComputeCRC32("moving");
    moving.speedParameter = ComputeCRC32("speed");
    BlendNodeDescription root;
    root.type = blendType;
    root.parameterX = ComputeCRC32("speed");
    root.parameterY = ComputeCRC32("turn");
    // Children are indices into the state's tree list: the root is node 0 and the three leaves are
    // nodes 1 to 3.
    root.children = {1, 2, 3};
    // Thresholds and positions are both filled so that one description serves the 1D and 2D types.
    // In 1D, the default speed of 0.5 lies halfway between the first two leaves.
    root.thresholds = {0.0f, 1.0f, 2.0f};
    root.positions = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}};
    BlendNodeDescription leaf;
    leaf.clipID = 0;
    // The leaves are copies that differ only in clipID, an index into s_Clips: 0 is idle, 1 walk,
    // 2 run.
    moving.tree = {root, leaf, leaf, leaf};
    moving.tree[2].clipID = 1;
    moving.tree[3].clipID = 2;
    StateDescription still;
    still.nameID = ComputeCRC32("still");
    // The leaf itself was never changed after copying, so this state plays clip 0.
    still.tree = {leaf};
    TransitionDescription go;
    // An index into description.states, where "still" is second; reordering that list changes the
    // target.
    go.destination = 1;
    go.duration = 0.25f;
    go.conditions = {{kConditionIf, ComputeCRC32("go"), 0.0f}};
    moving.transitions = {go};
    // Copies both states, so the tree and transitions must be complete before this.
    description.states = {moving, still};
    AnimatorController* controller = MakeFuzzObject<AnimatorController>();
    controller->Build(description, s_Clips);
    std::vector<uint8_t> seed = StreamedFuzzSeed(*controller, swapped);
    DestroyObjectWithChecks(controller, true);
    return seed;
}
} // namespace

// After the animation engine's start-up (AnimationFuzzEngine.cpp).
void StartAnimatorControllerClips()
{
    // Called for the seeds and again for every input; the clips are made once and kept for the
    // whole run.
    if (!s_Clips.empty())
        return;
    // The order is relied on by the clip indices in BlendSeed, and the names by the @ references
    // in the recipes.
    s_Clips = {HeldClip("idle", "bone", 1.0f), HeldClip("walk", "bone", 3.0f), HeldClip("run", "bone/tip", -2.0f)};
}

FuzzSeeds VelkoFuzzSeeds()
{
    StartAnimatorControllerClips();
    FuzzSeeds seeds;
    // Covers the four parameter types, transitions with two conditions, and one of zero duration.
    seeds.push_back(RecipeSeed(R"(
    parameters = [["go", "trigger"], ["speed", "float", 0.5], ["grounded", "bool", true], ["jumps", "int", 2]]
    states = [["idle", @idle, ["walk", 0.25, ["go"]], ["run", 0.1, ["speed", ">", 2]]],
              ["walk", @walk, ["idle", 0.2, ["grounded", "!"]], ["run", 0, ["jumps", "==", 3], ["speed", "<", 9]]],
              ["run", @run, ["idle", 0.5, ["jumps", "!=", 3]]]])"));
    seeds.push_back(RecipeSeed(R"(
    parameters = [["hit", "trigger"]]
    states = [["stand", @idle, ["fall", 0, ["hit"]]], ["fall", @run]])"));
    seeds.push_back(BlendSeed(kBlend1D, false));
    seeds.push_back(BlendSeed(kBlend1D, true));
    seeds.push_back(BlendSeed(kBlend2DCartesianBand, false));
    seeds.push_back(BlendSeed(kBlend2DPolarBand, false));
    seeds.push_back(BlendSeed(kBlendDirect, false));
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    StartAnimatorControllerClips();
    AnimatorController* controller = MakeFuzzObject<AnimatorController>();
    ReadStreamedFuzzInput(*controller, data, size);
    controller->AwakeAfterLoad(kAwakeDefault);
    // Root, bone and tip form the chain that the clip paths "bone" and "bone/tip" lead through.
    GameObject* root = CreateGameObjectWithComponents("root", "Transform", "Animator", nullptr);
    GameObject* bone = CreateGameObjectWithComponents("bone", "Transform", nullptr);
    GameObject* tip = CreateGameObjectWithComponents("tip", "Transform", nullptr);
    static_cast<Transform*>(bone->GetTransform())->SetParent(static_cast<Transform*>(root->GetTransform()));
    static_cast<Transform*>(tip->GetTransform())->SetParent(static_cast<Transform*>(bone->GetTransform()));
    Animator* animator = root->QueryComponent<Animator>();
    animator->SetRuntimeAnimatorController(controller);
    // The parameter names of the seeds; twelve frames visit each one twice.
    const char* names[] = {"go", "speed", "grounded", "jumps", "hit", "turn"};
    for (int frame = 0; frame < 12; ++frame)
    {
        const char* name = names[frame % 6];
        // Each name gets a float, an integer and a bool whatever type the controller stored for
        // it. "speed" comes up on frames 1 and 7 as -1.3 and 2.9, so the second passes the
        // recipe's "> 2"; "jumps" gets 3 on frame 3, which meets "== 3".
        animator->SetFloat(name, float(frame) * 0.7f - 2.0f);
        animator->SetInteger(name, frame);
        animator->SetBool(name, (frame & 1) != 0);
        if (frame % 3 == 0)
            animator->SetTrigger(name);
        // Only the first recipe and inputs like it have a state "walk", so the request is also
        // made of controllers without one.
        if (frame == 7)
            animator->CrossFade("walk", 0.3f, 0, 0.5f);
        // Frame 5 advances 75 times as far as the others, so one update can run past whole clips
        // and transitions.
        animator->Update(frame == 5 ? 2.5f : 1.0f / 30.0f);
    }
    // The animator lets go of the controller before either is destroyed. Bone and tip are children
    // of root and go with it.
    animator->SetRuntimeAnimatorController(nullptr);
    DestroyGameObjectHierarchy(*root);
    DestroyObjectWithChecks(controller, true);
    return 0;
}
