#pragma once

#include <string>

#include "tools/content/ContentFields.h"

class AnimatorController;

// An animator controller's state machine from the fields of its recipe
// (one layer):
//   parameters = [[name, "float" | "int" | "bool" | "trigger", default], ...]
//   states = [[name, @clip, transition, ...], ...]     the first one starts
//   transition = [destination state, duration, condition, ...]
//   condition = [parameter] (true), [parameter, "!"] (false) or
//               [parameter, ">" | "<" | "==" | "!=", value]
// The names go into the controller's table of hash names.
bool IsAnimatorControllerRecipeField(const ContentObject& description, const ContentField& field);
bool BuildAnimatorControllerFromRecipe(AnimatorController& controller, const ContentObject& description,
                                       const ContentReferenceResolver& resolve, std::string& error);
