#pragma once

// Prints what the started engine registered, one a line and sorted: "class
// <name>" for every class, then "internal call <name>" for every internal
// call. Programs that start the engine from different module lists compare
// their lists with it.
void PrintEngineRegistrations();
