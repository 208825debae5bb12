/*
 * Checks that GetIniSectionNames replaces a list's contents with the section names of an INI file,
 * and what it does when the file or the list is missing.
 */
#include "Exception.h"
#include "TStrings.h"
#include "TestSupport.h"
#include "routines_IniText.h"

#include <gtest/gtest.h>

TEST(IniText, SectionNamesInFileOrder) {
    TTempDir dir("ini");
    String file = dir.File("repo.ini");
    // Blanks and tabs around a line are ignored. A lone "[" yields no entry while "[]" yields an
    // empty one, and brackets after a semicolon or a key do not count.
    WriteTextFile(file,
                  "[One]\r\n"
                  "  [Two]  \r\n"
                  "[\r\n"
                  "x=1\r\n"
                  "\t[Three]\t\n"
                  "[]\r\n"
                  "[Open\r\n"
                  "; [comment]\r\n"
                  "key=[value]\r\n"
                  "[One]\r\n");
    TStringList list;
    list.Add("left over");
    GetIniSectionNames(file, &list);
    // The last character goes whatever it is; a repeated section comes twice.
    EXPECT_EQ(list.Lines(), (std::vector<String>{"One", "Two", "Three", "", "Ope", "One"}));
}

TEST(IniText, MissingFileRaisesWithTheListCleared) {
    TTempDir dir("ini");
    TStringList list;
    list.Add("left over");
    EXPECT_THROW(GetIniSectionNames(dir.File("missing.ini"), &list), EFOpenError);
    EXPECT_EQ(list.Count(), 0);
    GetIniSectionNames(dir.File("missing.ini"), nullptr);  // no list: the file is not even read
}
