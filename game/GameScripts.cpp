/*
 * Gives callers one function that hands on to the world scripts' link step.
 */
#include "game/GameScripts.h"

void LinkGameScripts()
{
    LinkWorldScripts();
}
