#include "Runtime/Animation/Motion.h"

Motion::Motion(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}

Motion::~Motion() = default;

VELKO_IMPLEMENT_ABSTRACT_CLASS(Motion)
