#pragma once

#include <string>

#include "tools/content/ContentDescription.h"

// Block prefabs from short recipes ("*.blocks" under content/): one line a
// block, its name, where its "Start Point" and "End Point" markers sit and
// the content markers it carries.
//
//   file sharedassets "mainLevel"   # where the prefabs are written
//   script blockIdScript            # the block's number keeper, by name
//   spawner contentSpawnerScript    # carried by blocks with content markers
//   candidates enemies Wolf Fox     # a spawner list for the blocks after
//   # name                start x y   end x y   markers: name x y ...
//   block orchard-entrance01  0.5 0   37.5 0
//   block orchard-common-large01  0.5 0  37.5 2  Food 12 1  Enemy 25 1
//   block orchard-lesscommon-large01  0.5 0  37.5 0  Gap 20 24
//   block swamp-entrance01  0.5 0  37.5 0  Water 16 24 2.5
//   block desert-entrance01  0.5 0  37.5 0  Quicksand 16 22
//   block snow-entrance01  0.5 0  37.5 0  Ice 8 30
//   surface water waterMaterial   # the picture in front of a terrain
//   candidates food berryBush       # the spawner's "food" list from here on
//
// Every block stands on ground: box colliders named "Ground" whose tops run
// straight from the start marker to the end marker, 2 units thick, cut
// where the block has a "Gap <from x> <to x>". "Water <from x> <to x>
// <depth>" and "Quicksand <from x> <to x>" (2 deep) cut it into a basin:
// a floor, walls under the cut ends, and a trigger box filling it to 0.4
// below the rim: "underwater" on layer 4, or "Quicksand" tagged
// "quicksand" on layer 14. "Ice <from x> <to x>" lays a trigger named
// "ice" a unit high on the ground. A "surface" line gives each kind the
// material of a picture drawn in front of its trigger.
//
// In a scene, blocks stand where they are placed, under a parent, with
// their number given:
//
//   file scene "mainLevel"
//   parent terrainTransform
//   placed orchard-save-large01  0 0 0   0.5 0  37.5 0
//
// In a network game a host makes blocks on every peer: "network prefabs
// <first number>" gives the blocks after it a network view and lists them
// in the network manager's prefab table under the next numbers; "network
// scene <first view id>" gives the placed blocks after it scene views.
//
// A block becomes a game object of that name with its Transform and the
// script components, and a child game object per marker. Other content
// refers to the block's game object as @name with '-' written as '_'
// (@orchard_entrance01).

// The reference name of block `name`'s game object.
std::string BlockReferenceName(const std::string& name);

// Adds the blocks of one recipe text to `description`. False with
// "<source>:<line>: <what>" in `error` on the first fault.
bool ParseBlockRecipes(const std::string& text, const std::string& source, ContentDescription& description, std::string& error);
