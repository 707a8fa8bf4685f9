/*
 * Turns the "parameters" and "states" fields of an AnimatorController description into a
 * kinemo::ControllerDescription and builds the controller from it. Parameters are read first, then
 * all state names, then each state with its clip, transitions and conditions, so a transition may
 * point forward. Names become CRC32 hashes in the machine, and the readable names are collected on
 * the way and added to the controller at the end. A malformed value stops the work before the
 * controller is touched, with a message that carries the value's source line.
 */
#include "tools/content/ContentControllers.h"

#include <cstdlib>
#include <map>
#include <vector>

#include "Runtime/Simulation/Animation/AnimationClip.h"
#include "Runtime/Simulation/Animation/AnimatorController.h"
#include "Runtime/Simulation/Animation/kinemo/NameHash.h"

namespace
{
const char kParametersField[] = "parameters";
const char kStatesField[] = "states";

// Holds references to the description and to the caller's error text, so it must not outlive
// either. The readers return false through Fail, which lets callers chain them with || and return
// at once.
struct RecipeReader
{
    const ContentObject& description;
    std::string& error;

    bool Fail(const ContentValue& value, const std::string& what)
    {
        error = ContentLocation(description.source, value.line) + ": " + what;
        return false;
    }
    bool Text(const ContentValue& value, std::string& out, const char* what)
    {
        if (value.kind != ContentValue::kString)
            return Fail(value, std::string(what) + " is a \"string\"");
        out = value.text;
        return true;
    }
    bool Number(const ContentValue& value, float& out, const char* what)
    {
        if (value.kind != ContentValue::kNumber)
            return Fail(value, std::string(what) + " is a number");
        // The parser keeps numbers as text; they become floats only here, so an "int" parameter's
        // default passes through a float as well.
        out = std::strtof(value.text.c_str(), nullptr);
        return true;
    }
};

// The number of items picks the form. ["Jump"] gives kConditionIf, ["Jump", "!"] gives
// kConditionIfNot, and ["Speed", ">", 0.5] gives kConditionGreater with threshold 0.5. In the
// first two forms the threshold keeps its initial value.
bool ReadCondition(RecipeReader& reader, const ContentValue& value, kinemo::ConditionDescription& out)
{
    if (value.kind != ContentValue::kList || value.items.empty() || value.items.size() > 3)
        return reader.Fail(value, "a condition is [parameter], [parameter, \"!\"] or [parameter, test, value]");
    std::string parameter;
    if (!reader.Text(value.items[0], parameter, "a condition's parameter"))
        return false;
    // The condition holds only the hash, made the same way as the parameter's id, so the two match
    // when the names are spelled alike. The name is not checked against the declared parameters.
    out.parameter = kinemo::ComputeCRC32(parameter);
    out.mode = kinemo::kConditionIf;
    if (value.items.size() == 1)
        return true;
    std::string test;
    if (!reader.Text(value.items[1], test, "a condition's test"))
        return false;
    if (value.items.size() == 2)
    {
        if (test != "!")
            return reader.Fail(value, "a condition of two items is [parameter, \"!\"]");
        out.mode = kinemo::kConditionIfNot;
        return true;
    }
    static const std::map<std::string, uint32_t> kTests = {
        {">", kinemo::kConditionGreater}, {"<", kinemo::kConditionLess}, {"==", kinemo::kConditionEquals}, {"!=", kinemo::kConditionNotEqual}};
    auto found = kTests.find(test);
    if (found == kTests.end())
        return reader.Fail(value, "a condition's test is \">\", \"<\", \"==\" or \"!=\"");
    out.mode = found->second;
    return reader.Number(value.items[2], out.threshold, "a condition's value");
}
} // namespace

// Tells the recipe's fields from an object's ordinary ones. The field names must stay the ones
// BuildAnimatorControllerFromRecipe looks for, which is why both use the same constants.
bool IsAnimatorControllerRecipeField(const ContentObject& description, const ContentField& field)
{
    return description.className == "AnimatorController" && (field.path == kParametersField || field.path == kStatesField);
}

bool BuildAnimatorControllerFromRecipe(AnimatorController& controller, const ContentObject& description,
                                       const ContentReferenceResolver& resolve, std::string& error)
{
    const ContentField* parameters = nullptr;
    const ContentField* states = nullptr;
    for (const ContentField& field : description.fields)
    {
        if (field.path == kParametersField)
            parameters = &field;
        else if (field.path == kStatesField)
            states = &field;
    }
    // Without states there is no machine to build: the controller is left as it is, and parameters
    // given alone are not even read.
    if (states == nullptr)
        return true;
    RecipeReader reader{description, error};
    kinemo::ControllerDescription machine;
    // Hash and name of every parameter and state, kept until the controller exists.
    std::vector<std::pair<uint32_t, std::string>> names;
    if (parameters != nullptr)
        for (const ContentValue& value : parameters->value.items)
        {
            if (value.kind != ContentValue::kList || value.items.size() < 2 || value.items.size() > 3)
                return reader.Fail(value, "a parameter is [name, type, default]");
            std::string name, type;
            kinemo::ParameterDescription parameter;
            if (!reader.Text(value.items[0], name, "a parameter's name") || !reader.Text(value.items[1], type, "a parameter's type"))
                return false;
            static const std::map<std::string, uint32_t> kTypes = {
                {"float", kinemo::kFloatType}, {"int", kinemo::kInt32Type}, {"bool", kinemo::kBoolType}, {"trigger", kinemo::kTriggerType}};
            auto found = kTypes.find(type);
            if (found == kTypes.end())
                return reader.Fail(value.items[1], "a parameter's type is \"float\", \"int\", \"bool\" or \"trigger\"");
            parameter.type = found->second;
            parameter.id = kinemo::ComputeCRC32(name);
            if (value.items.size() == 3)
            {
                // A default of true is stored as 1 and false as 0, whatever the declared type;
                // without a third item the description's own initial value stays.
                if (value.items[2].kind == ContentValue::kBool)
                    parameter.defaultValue = value.items[2].boolean ? 1.0f : 0.0f;
                else if (!reader.Number(value.items[2], parameter.defaultValue, "a parameter's default"))
                    return false;
            }
            machine.parameters.push_back(parameter);
            names.emplace_back(parameter.id, name);
        }

    // State names first: transitions name states that may come later.
    std::map<std::string, uint32_t> stateIndex;
    for (const ContentValue& value : states->value.items)
    {
        std::string name;
        if (value.kind != ContentValue::kList || value.items.size() < 2)
            return reader.Fail(value, "a state is [name, @clip, transition, ...]");
        if (!reader.Text(value.items[0], name, "a state's name"))
            return false;
        // The index is the map's size before the insertion, so states count 0, 1, 2 in the order
        // written. The second loop appends to machine.states in that same order, which is what
        // makes the index a valid transition destination.
        if (!stateIndex.emplace(name, uint32_t(stateIndex.size())).second)
            return reader.Fail(value, "two states are named '" + name + "'");
    }
    std::vector<AnimationClip*> clips;
    for (const ContentValue& value : states->value.items)
    {
        kinemo::StateDescription state;
        // The loop above has already checked that the item is a list of at least two with a string
        // in front.
        const std::string& name = value.items[0].text;
        state.nameID = kinemo::ComputeCRC32(name);
        names.emplace_back(state.nameID, name);
        ContentReference reference;
        const ContentValue& clipValue = value.items[1];
        // The class is checked here because the static_cast below does not check it.
        if (clipValue.kind != ContentValue::kReference || !resolve(clipValue.text, reference) || reference.classID != ClassID::AnimationClip)
            return reader.Fail(clipValue, "a state's motion is @clip, an AnimationClip");
        kinemo::BlendNodeDescription leaf;
        // Each state appends its own entry, so clipID is the clip's position in the list passed to
        // Build. Two states that play one clip list it twice.
        leaf.clipID = uint32_t(clips.size());
        clips.push_back(static_cast<AnimationClip*>(Object::IDToPointer(reference.instanceID)));
        state.tree = {leaf};
        for (size_t t = 2; t < value.items.size(); ++t)
        {
            const ContentValue& transitionValue = value.items[t];
            if (transitionValue.kind != ContentValue::kList || transitionValue.items.size() < 2)
                return reader.Fail(transitionValue, "a transition is [destination, duration, condition, ...]");
            std::string destination;
            kinemo::TransitionDescription transition;
            if (!reader.Text(transitionValue.items[0], destination, "a transition's destination") ||
                !reader.Number(transitionValue.items[1], transition.duration, "a transition's duration"))
                return false;
            auto found = stateIndex.find(destination);
            if (found == stateIndex.end())
                return reader.Fail(transitionValue, "no state is named '" + destination + "'");
            // A destination is stored as an index, so the order of the states must not change
            // after this point.
            transition.destination = found->second;
            for (size_t c = 2; c < transitionValue.items.size(); ++c)
            {
                kinemo::ConditionDescription condition;
                if (!ReadCondition(reader, transitionValue.items[c], condition))
                    return false;
                transition.conditions.push_back(condition);
            }
            state.transitions.push_back(transition);
        }
        machine.states.push_back(state);
    }
    // Everything has been read and checked by now; no error return follows.
    controller.Build(machine, clips);
    for (const auto& [id, name] : names)
        controller.AddString(id, name);
    return true;
}
