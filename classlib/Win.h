// The one place that includes <windows.h>. The A-function macros that collide with
// method names of the component set (CopyFile, DeleteFile, ...) are removed here;
// code calls the A-functions by their full names.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef STRICT
#define STRICT
#endif
#include <windows.h>

#undef CopyFile
#undef DeleteFile
#undef MoveFile
#undef CreateFile
#undef CreateDirectory
#undef RemoveDirectory
#undef GetObject
#undef FindWindow
#undef GetMessage
#undef SendMessage
#undef PostMessage
#undef LoadString
#undef CreateWindow
#undef DrawText
#undef TextOut
#undef GetClassName
#undef GetUserName
#undef GetComputerName
#undef FindResource
#undef LoadBitmap
#undef LoadIcon
#undef LoadCursor
#undef MessageBox
#undef GetCurrentDirectory
#undef SetCurrentDirectory
#undef GetTempPath
#undef GetTempFileName
#undef GetFileAttributes
#undef SetFileAttributes
#undef GetShortPathName
#undef GetWindowsDirectory
#undef GetSystemDirectory
#undef GetModuleFileName
#undef GetVersion
#undef GetProp
#undef SetProp
#undef RemoveProp
#undef ExitWindows
#undef Yield
