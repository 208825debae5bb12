// Trailing backslashes, delimited lists of text, file names made from remote names and
// the tail of the command line.
#pragma once

#include "SysUtils.h"

class TStrings;

// The text with a backslash appended, unless it is empty or already ends with one.
// Both look at the last character, not the last byte: a double-byte character whose
// trail byte is 0x5C is no backslash.
String AddBackslash(const String& s);
// The text without its last character when that is a backslash (one only).
String RemoveBackslash(const String& s);

// The number of items of a delimited list: one per delimiter, and one more for a
// last item that is not ended by a delimiter ("a;b" and "a;b;" both hold 2, ";"
// holds 1, "" holds none).
int CountItems(const String& s, char delimiter);
// Item n (1-based; 1 or less gives the first) of a delimited list; empty when the
// list has fewer items.
String GetItem(const String& s, int n, char delimiter);
// Replaces the contents of List with items 1 to CountItems of the text, in order.
// Nothing happens when List is nil.
void SplitToStrings(const String& s, char delimiter, TStrings* list);

// Result := everything after the first ":" of the text; Result is left as it was
// when the text holds no ":".
void TextAfterColon(const String& s, String& result);

// A remote directory name made usable as a local one: "/" becomes "-", and the
// characters " * : ; < > ? \ | are dropped. The text is walked by character of the
// ANSI code page: a double-byte character is never taken apart.
String MakeValidFileName(const String& s);

// S in double quotes, as a command line takes a path or argument that may hold blanks.
String Quoted(const String& s);

// The program's arguments from number First to the last, joined by single blanks as
// the command-line parser split them; empty when First is beyond the last.
String CommandLineTail(int first);
// The same rule for a list of arguments in which item 0 is the program.
String ArgumentTail(const std::vector<String>& args, int first);

void routines_Strings_Initialize();
void routines_Strings_Finalize();
