#pragma once

#include <string>

// Where the application's folders are.

// The read-only data folder: the contents folder joined with "Data" (or the
// data folder override).
std::string GetDataPath();
// The folder for files the game writes, created when missing; empty when the
// platform gives none or it cannot be created.
std::string GetPersistentDataPath();
// The same for the cache folder.
std::string GetTemporaryCachePath();
// Creates the directory and its missing parents, parent first.
bool CreateDirectoryRecursive(const std::string& path);
