// Small helpers shared by the test programs.
#pragma once

#include "SysUtils.h"

#include <vector>

// A fresh directory under the temporary directory, removed with all it holds.
class TTempDir {
public:
    explicit TTempDir(const String& tag = "t");
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const String& Path() const { return FPath; }
    String File(const String& name) const { return FPath + "\\" + name; }

private:
    String FPath;
};

void WriteTextFile(const String& fileName, const String& text);
String ReadTextFile(const String& fileName);
bool RemoveTree(const String& dir);
// The names in a directory, sorted: its files' and subdirectories', or its files' only.
std::vector<String> DirectoryNames(const String& dir);
std::vector<String> FilesIn(const String& dir);

// A unique name for registry keys and files of one test.
String UniqueName(const String& tag);
