#pragma once

class Object;

// Whether a find of scene objects lists the object: no asset, nothing on an
// inactive game object (a script component without one is a scriptable
// object, and is listed).
bool PassesSceneFilter(Object& object);
