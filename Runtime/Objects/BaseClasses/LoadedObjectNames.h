#pragma once

#include <string>

class Object;

// How errors about a loaded object name it: "'Deer' (Transform, pathID 5 of
// 'level1')" when the persistent manager knows its file, else "'Deer'
// (Transform) of 'level1'" with the file being integrated (see
// LoadSourceScope), else "'Deer' (Transform)".
std::string DescribeLoadedObject(const Object& object);

// Names the file whose objects are being checked while it lives, on this
// thread: a scene's objects no longer know their file once it is read.
class LoadSourceScope
{
public:
    explicit LoadSourceScope(const std::string& source);
    ~LoadSourceScope();
    LoadSourceScope(const LoadSourceScope&) = delete;
    LoadSourceScope& operator=(const LoadSourceScope&) = delete;

private:
    const std::string* m_Previous;
};
