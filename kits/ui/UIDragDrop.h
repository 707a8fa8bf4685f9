#pragma once

#include "kits/ui/UIDragDropContainer.h"
#include "kits/ui/UIDragDropItem.h"
#include "kits/ui/UIDragDropRoot.h"
