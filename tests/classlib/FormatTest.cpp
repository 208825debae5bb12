/*
 * Checks Format against literal results for its conversions, widths, precisions and argument
 * indexes, and checks that a bad format string or an unfitting argument raises EConvertError.
 */
#include "Exception.h"
#include "Format.h"

#include <gtest/gtest.h>

TEST(Format, MatchedArguments) {
    // An index also moves the position for what follows: after %0:s the plain %s takes argument 1,
    // giving "b a b". A star takes the width from the arguments, so {4, 9} gives 9 in four
    // columns.
    const std::vector<std::pair<String, String>> cases = {
        {Format("%s has %d files", {"Group", 3}), "Group has 3 files"},
        {Format("%5d|%-5d|%.3d", {42, 42, 7}), "   42|42   |007"},
        {Format("%x %.4x %X", {255, 10, 4096}), "FF 000A 1000"},
        {Format("%.2s|%6s|%-6s|", {"abcdef", "ab", "ab"}), "ab|    ab|ab    |"},
        {Format("100%% of %s", {"it"}), "100% of it"},
        {Format("%1:s %0:s %s", {"a", "b"}), "b a b"},
        {Format("%*d", {4, 9}), "   9"},
        {Format("%d", {-2147483647LL - 1}), "-2147483648"},
        {Format("%u", {-1}), "4294967295"},
        {Format("%.2f %.0f", {3.14159, 2.5}), "3.14 2"},
        {Format("%n", {1234567.891}), "1,234,567.89"},
        {Format("%e", {1500.0}), "1.50000000000000E+003"},
        {Format("%g", {0.5}), "0.5"},
        {Format("%d%%", {100}), "100%"},
    };
    for (const auto& [got, expected] : cases) EXPECT_EQ(got, expected);
}

// Nothing is converted to fit: the integer 5 is refused by %s and by %f alike.
TEST(Format, MismatchedOrMissingArgumentsRaise) {
    EXPECT_THROW(Format("%d", {"text"}), EConvertError);
    EXPECT_THROW(Format("%s", {5}), EConvertError);
    EXPECT_THROW(Format("%f", {5}), EConvertError);
    EXPECT_THROW(Format("%s and %s", {"one"}), EConvertError);
    EXPECT_THROW(Format("%q", {1}), EConvertError);
    EXPECT_THROW(Format("trailing %", {}), EConvertError);
    try {
        Format("%d", {"x"});
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Format '%d' invalid or incompatible with argument");
    }
}

TEST(Format, OutsideTextIsNeverInterpreted) {
    // A %-sequence inside an argument stays as it is.
    EXPECT_EQ(Format("[%s]", {"%s%d%n%x"}), "[%s%d%n%x]");
}
