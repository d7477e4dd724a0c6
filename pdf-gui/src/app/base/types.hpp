#pragma once
// Option values and settings records of the front end. Enums without payload are one byte holding
// the position of the value; that position is the numbering wherever a value is held or passed.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pdf_core/options.hpp"

namespace vintrelsheaf {

// The page selector, in dispatch order. The first seven values are the tools.
enum class Tab : std::uint8_t { Merge, Split, Mix, Rotate, Extract, Insert, Optimize, About, Settings };

inline constexpr std::array<Tab, 7> tool_tabs{Tab::Merge,   Tab::Split,  Tab::Mix,     Tab::Rotate,
                                              Tab::Extract, Tab::Insert, Tab::Optimize};

constexpr bool is_tool(Tab tab) { return static_cast<std::uint8_t>(tab) <= static_cast<std::uint8_t>(Tab::Optimize); }

// The fixed English name of a page ("Merge" ... "Optimize", "About", "Settings"), the same in every
// language: the settings file stores the start-up tool by it and the exit question names tools by it.
constexpr std::string_view tool_name(Tab tab) {
  constexpr std::array<std::string_view, 9> names{"Merge",  "Split",    "Mix",   "Rotate",  "Extract",
                                                  "Insert", "Optimize", "About", "Settings"};
  const auto index = static_cast<std::size_t>(tab);
  return index < names.size() ? names[index] : std::string_view{};
}

enum class OutputDirectoryMode : std::uint8_t { Manual, DocumentDirectory };
enum class Theme : std::uint8_t { Light, Dark };
enum class Language : std::uint8_t { English, Spanish };

// How many files a batch tool processes at once: Auto, or a worker count from 1 to 8.
struct BatchConcurrency {
  std::optional<std::uint8_t> workers;  // absent: Auto

  static BatchConcurrency automatic() { return {}; }
  static BatchConcurrency count(std::uint8_t workers) { return {workers}; }
  bool is_auto() const { return !workers.has_value(); }
  bool operator==(const BatchConcurrency&) const = default;
};

// The first kind of Split rule, mapped onto the core's SplitMode values of the same names.
enum class SplitAfter : std::uint8_t { EveryPage, EvenPages, OddPages };

// The one option of the Add split button over a file table: add the paths of a list file.
enum class AddMenuOption : std::uint8_t { FromList };
// The one option of a tool page's Clear split button: reset all of the page's settings.
enum class PanelMenuOption : std::uint8_t { ClearAllSettings };

inline constexpr std::string_view default_prefix_text = "Vintrelsheaf_";

// The output defaults that every tool page starts from.
struct OutputSettings {
  std::string default_prefix{default_prefix_text};
  OutputDirectoryMode output_directory = OutputDirectoryMode::DocumentDirectory;
  bool overwrite = false;
  bool discard_bookmarks = false;
  pdf_core::Compression compression = pdf_core::Compression::Compress;
  pdf_core::PdfVersion pdf_version = pdf_core::PdfVersion::V1_5;

  bool operator==(const OutputSettings&) const = default;
};

// The values of the Settings page; `output` is the [output] group that every tool page starts from.
struct AppSettings {
  Language language = Language::English;
  Theme theme = Theme::Light;
  Tab startup_tool = Tab::Extract;
  BatchConcurrency batch_concurrency;
  OutputSettings output;

  bool operator==(const AppSettings&) const = default;
};

}  // namespace vintrelsheaf
