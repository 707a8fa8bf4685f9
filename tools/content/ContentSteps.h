#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/content/ContentDescription.h"

// What the builder's costly steps make (the sounds, the generated pictures
// and terrains, the test movie, the launch picture, the bundles) can be kept
// in a folder, and taken from one by a later build instead of being made
// again. An entry is found by everything it is made from: the step's name,
// the bytes of its inputs and those of the builder program itself, and it
// is taken only when all of them are the same; so a build that takes
// entries writes the same bytes as one that makes everything.
//
// The folder entries are taken from and the one made entries are kept in
// (either may be empty: none). Several builds may keep into one folder at
// once.
void SetContentStepFolders(const std::string& reuseFolder, const std::string& keepFolder);

struct ContentStepCounts
{
    int reused = 0;
    int made = 0;
};
// Steps taken and made since the folders were set.
ContentStepCounts GetContentStepCounts();

// `result` taken from an entry of `step` made from `inputs`, or made by
// `make` (and kept); false with nothing kept when `make` fails.
bool ReuseOrMakeStep(const char* step, std::string_view inputs, std::string& result, const std::function<bool(std::string& made)>& make);

// Several pieces in one input or result: each is appended with its length,
// and read back in the same order (false past the end).
void AppendStepPiece(std::string& to, std::string_view piece);
bool ReadStepPiece(std::string_view& from, std::string& piece);

// Fields and objects (of fields only, no components) made by a step, as one
// result; read back appended to `fields` and `objects`, false when the
// result is not one.
void AppendStepFields(std::string& to, const std::vector<ContentField>& fields, const std::vector<ContentObject>& objects);
bool ReadStepFields(std::string_view from, std::vector<ContentField>& fields, std::vector<ContentObject>& objects);
