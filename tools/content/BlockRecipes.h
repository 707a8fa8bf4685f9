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
// Every line the recipes take, with its fields ("#" starts a comment; a
// line's settings hold for the lines after it):
//
//   file [scene|sharedassets|bundle [scene|sharedassets]] "<name>"
//       the file the next objects go into, named as in a description
//       (ContentDescription.h): a scene's level file or shared assets by the
//       scene's name, a bundle's files by the bundle's, or a file by its own
//   script <name>          the script asset of each block's number keeper
//   spawner <name>         the script asset of the content spawner that
//                          blocks with content markers carry
//   candidates <field> <prefab>...
//       the spawner's list field <field> (its prefabs by name) for the
//       blocks after it; with no prefab, an empty list
//   quad <name>            a quad mesh of that name, made in the file: the
//                          ground, earth, backdrops and surfaces after it use it
//   material <name> <shader> <texture> <tile x> <tile y> [offset <x> <y>] [<r> <g> <b> <a>]
//       a material of the built-in shader <shader> ("Unlit-AlphaTest") with
//       <texture> (a Texture2D by name) as its "_MainTex", tiled and offset
//       so, its "_Color" the four numbers when given
//   ground <biome> <material> [<earth material> [<chasm material>]]
//       how the ground of the blocks of <biome> (the block name's part before
//       its first '-') looks: its face, the earth hanging under it, the
//       chasm's far wall under its gaps; needs a 'quad' before it
//   backdrop <biome> <material> <height> [<mesh> <body mesh> <body material>]
//       a picture <height> high behind each block of <biome>, as wide as the
//       block and standing on its lower end's ground; given a mesh, cut out
//       on it (in place of the quad) above an opaque body of the body mesh
//       and material, the child "Backdrop Body"; needs a 'quad'
//   surface <water|quicksand|ice> <material>
//       the picture drawn in front of each trigger of that kind; needs a 'quad'
//   parent <name>          the Transform (by name) placed blocks go under
//   network prefabs <first number> | network scene <first view id>
//       as above
//   block <name> <start x> <start y> <end x> <end y> [<marker> <x> <y>]...
//       a block prefab: "Start Point" and "End Point" at those places of its
//       root, a child game object per marker ("Food 12 1", "Enemy 25 1"; any
//       name), and the terrain markers "Gap <from x> <to x>",
//       "Water <from x> <to x> <depth>", "Quicksand <from x> <to x>" and
//       "Ice <from x> <to x>"; needs a 'file' and a 'script', and a
//       'spawner' when it has content markers
//   placed <name> <x> <y> <number> <start x> <start y> <end x> <end y> [<marker> <x> <y>]...
//       a block standing in a scene at (x, y) under the 'parent', its number
//       keeper's blockId <number>, its markers as for a block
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
