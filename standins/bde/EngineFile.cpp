// A file of the database engine as the stand-in engine has it: a library of no code
// of its own that carries the version information of its release, so that an
// installation decides by version and date whether it replaces one.
#include <windows.h>

extern "C" BOOL WINAPI EngineFileEntry(HINSTANCE, DWORD, LPVOID) { return TRUE; }
