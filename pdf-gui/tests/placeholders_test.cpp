#include "main/translation/placeholders.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace vintrelsheaf {
namespace {

TEST(Placeholders, ReplaceNamedValuesLeftToRight) {
  struct Case {
    std::string_view text;
    std::vector<Placeholder> values;
    std::string_view expected;
  };
  const Case cases[] = {
      {"PDF operations are still running in %{a} and %{b}.",
       {{"a", "Merge"}, {"b", "Split"}},
       "PDF operations are still running in Merge and Split."},
      {"%{a}-%{a}", {{"a", 7}}, "7-7"},
      {"%{a}", {{"a", "first"}, {"a", "second"}}, "first"},
      // A name the text lacks is ignored; a placeholder without a value stays as written.
      {"Total pages: %{total}", {{"count", 3}}, "Total pages: %{total}"},
      {"%{a} %{b}", {{"a", 1}}, "1 %{b}"},
      // Inserted values are not scanned again.
      {"%{a}%{b}", {{"a", "%{b}"}, {"b", "X"}}, "%{b}X"},
      // A "%" that opens no placeholder stays.
      {"%{pct}%", {{"pct", "37.5"}}, "37.5%"},
      {"100% {a} %%{a}", {{"a", 1}}, "100% {a} %1"},
      {"50 %", {}, "50 %"},
      // An opening "%{" without a later "}" leaves the rest unchanged.
      {"done %{a} then %{b and more", {{"a", 1}, {"b", 2}}, "done 1 then %{b and more"},
      {"%{", {}, "%{"},
      {"", {{"a", 1}}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fill_placeholders(c.text, c.values), c.expected) << c.text;
  }
}

TEST(Placeholders, IntegersArePlainDecimalDigits) {
  EXPECT_EQ(Placeholder("n", std::numeric_limits<std::uint64_t>::max()).value, "18446744073709551615");
  EXPECT_EQ(Placeholder("n", std::numeric_limits<std::int64_t>::min()).value, "-9223372036854775808");
  EXPECT_EQ(Placeholder("n", std::uint8_t{8}).value, "8");
  EXPECT_EQ(Placeholder("n", 1234567).value, "1234567");
}

}  // namespace
}  // namespace vintrelsheaf
