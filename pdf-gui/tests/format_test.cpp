/*
 * Compares file sizes, page counts and fixed-decimal numbers as text with expected strings, then
 * repeats some of them under a foreign number format and a second interface language. Tests may
 * change the language and the process locales freely, since the fixture's teardown puts them back.
 * The size table also pins the rounding: kilobytes are cut to whole numbers, megabytes rounded to
 * one decimal.
 */
#include "app/base/format.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

#include "main/translation/translations.hpp"

namespace vintrelsheaf {
namespace {

// A German-like number format: "," as the decimal point and "." grouping every three digits.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The single group size of 3 repeats leftwards, so a stream using this facet would print 1234567
  // as 1.234.567.
  std::string do_grouping() const override { return "\3"; }
};

class FormatTest : public ::testing::Test {
 protected:
  void TearDown() override {
    set_locale(Language::English);
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
  }
};

TEST_F(FormatTest, FileSizesUseTheUnitForTheirRange) {
  struct Case {
    std::uint64_t size;
    std::string_view text;
  };
  const Case cases[] = {
      {0, "0 B"},          {1023, "1023 B"},          {1024, "1 KB"},
      {2047, "1 KB"},      {1048575, "1023 KB"},      {1048576, "1.0 MB"},
      {1310720, "1.2 MB"},  // 1.25 MiB: the tie goes to the even digit
      {1835008, "1.8 MB"},  // 1.75 MiB
      {1363149, "1.3 MB"},  // just above 1.3 MiB
      {1572864, "1.5 MB"}, {1073741824, "1024.0 MB"}, {18446744073709551615ull, "17592186044416.0 MB"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_file_size(c.size), c.text) << c.size;
}

TEST_F(FormatTest, NumbersIgnoreTheProcessLocale) {
  // The new locale owns the facet and deletes it, so no delete is needed here.
  std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  // Where the system has a German locale, let the C functions use it too.
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  set_locale(Language::Spanish);
  EXPECT_EQ(format_file_size(1572864), "1.5 MB");
  // 5000000000 / 1048576 is about 4768.37; with the facet's marks it would read 4.768,4.
  EXPECT_EQ(format_file_size(5000000000ull), "4768.4 MB");
  EXPECT_EQ(format_file_size(1048575), "1023 KB");
  EXPECT_EQ(format_fixed(37.25, 1), "37.2");
  EXPECT_EQ(format_page_count(1234567), "Total de páginas: 1234567");
}

TEST_F(FormatTest, PageCountIsTheFullNumber) {
  EXPECT_EQ(format_page_count(0), "Total pages: 0");
  EXPECT_EQ(format_page_count(4294967295u), "Total pages: 4294967295");
  set_locale(Language::Spanish);
  EXPECT_EQ(format_page_count(12), "Total de páginas: 12");
}

TEST_F(FormatTest, FixedDecimals) {
  struct Case {
    double value;
    int decimals;
    std::string_view text;
  };
  // Exact ties go to the even digit (2.5 to 2, 3.5 to 4). The double nearest 0.05 lies slightly
  // above it, hence 0.1. A negative number of decimals works as 0.
  const Case cases[] = {
      {12.5, 1, "12.5"}, {0.05, 1, "0.1"},   {2.5, 0, "2"},
      {3.5, 0, "4"},     {-1.25, 1, "-1.2"}, {1e20, 1, "100000000000000000000.0"},
      {7, 2, "7.00"},    {1.0, -3, "1"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_fixed(c.value, c.decimals), c.text) << c.value;
}

}  // namespace
}  // namespace vintrelsheaf
