/*
 * Builds the Settings page from the current settings as rows of a label, a control and a help
 * badge, grouped into titled sections. Each control wraps its new value in a SettingsMessage, and
 * the page shows that value once it is built again from changed settings. settings_view chooses
 * the layout from the width it is given: two separately scrolling cards, or one scrolling column
 * when they do not fit. The constants below feed both the rows and the sums that make this choice,
 * so a change to a row's make-up must be carried into those sums.
 */
#include "app/settings_page.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "app/base/labels.hpp"
#include "app/base/styles.hpp"
#include "app/prefix_refusal.hpp"
#include "main/translation/translations.hpp"
#include "widgets/min_width.hpp"
#include "widgets/view_builders.hpp"

namespace vintrelsheaf {

namespace {
using namespace toolkit;
namespace sm = settings_message;
using Msg = SettingsMessage;

// Sizes in pixels. The label widths, control_width, row_spacing and the holder sizes also enter
// settings_columns_width, so changing one moves the width at which the page goes from two columns
// to one.
constexpr float text_size = 13;
constexpr float control_width = 180;
constexpr float narrow_label = 108;  // appearance and advanced: labels end at their lists
constexpr float wide_label = 200;    // output: labels start at the left
constexpr float row_spacing = 8;
constexpr float section_spacing = 10;
constexpr float column_spacing = 24;
constexpr float holder_gap = 20;
constexpr float holder_padding = 20;
constexpr Padding control_padding{6, 8};

// The fixed width lines up the controls of a section, whatever the length of the translated
// labels.
Element<Msg> label_box(std::string label, float width, Alignment align) {
  return container<Msg>(text(std::move(label)).size(text_size).color(current_palette().body_text))
      .width(width)
      .align_x(align)
      .center_y();
}

// `to_label` turns an option into its shown text and `select` turns the chosen option into a
// message. The list fills its slot, and min_width_of is given control_width for that slot, the
// same figure that row_end counts for a control. `selected` should be one of `options`, since the
// list offers nothing else.
template <class T, class Select, class Label>
Element<Msg> pick_list_row(const char* label_key, const char* help_key, float label_width, Alignment label_align,
                           std::vector<T> options, T selected, Select select, Label to_label) {
  auto list = pick_list<Msg>(std::move(options), std::optional<T>(selected), std::move(select), std::move(to_label))
                  .width(Fill)
                  .text_size(text_size)
                  .padding(control_padding)
                  .style(pick_list_style)
                  .menu_style(menu_style);
  return row<Msg>(label_box(tr(label_key), label_width, label_align),
                  min_width_of<Msg>(control_width, std::nullopt, std::move(list)),
                  settings_help_badge<Msg>(tr(help_key)))
      .spacing(row_spacing)
      .align_y(Alignment::Center);
}

template <class Toggle>
Element<Msg> settings_checkbox_row(bool ticked, std::string label, Toggle toggle, std::string help) {
  return settings_control_row<Msg>(option_checkbox<Msg>(ticked, std::move(label), std::move(toggle)),
                                   std::move(help));
}

// The rows sit one indent to the right of the title, which is why the width sums in this file
// subtract or add view_builders::indent.
Element<Msg> section(const char* title_key, std::vector<Element<Msg>> rows) {
  return column<Msg>(settings_section_title(tr(title_key)),
                     indented_row<Msg>(column<Msg>(std::move(rows)).spacing(section_spacing)))
      .spacing(section_spacing);
}

// The two directory buttons form a group through `current`: each is given the same mode and is
// marked when its own `value` equals it. A click sends the button's own value.
Radio<Msg> radio_button(std::string label, OutputDirectoryMode value, OutputDirectoryMode current) {
  return radio<Msg>(std::move(label), value, std::optional<OutputDirectoryMode>(current),
                    [](OutputDirectoryMode m) { return Msg{sm::OutputDirectorySelected{m}}; })
      .size(14)
      .spacing(8)
      .text_size(text_size)
      .style(radio_style);
}

// Auto first, then 1 to 8: nine entries. parse_batch_concurrency accepts the same range, so each
// count offered here survives a save and a reload; a larger one would come back as Auto.
std::vector<BatchConcurrency> concurrency_options() {
  std::vector<BatchConcurrency> options{BatchConcurrency::automatic()};
  for (std::uint8_t n = 1; n <= 8; ++n) options.push_back(BatchConcurrency::count(n));
  return options;
}

Element<Msg> appearance_section(const AppSettings& s) {
  std::vector<Element<Msg>> rows;
  rows.push_back(pick_list_row(
      "settings.language", "settings.language_help", narrow_label, Alignment::End,
      std::vector<Language>{Language::English, Language::Spanish}, s.language,
      [](Language l) { return Msg{sm::LanguageSelected{l}}; }, language_label));
  // The tools are listed by hand in an order of their own, so a new Tab value does not appear here
  // until it is added.
  rows.push_back(pick_list_row(
      "settings.startup_tool", "settings.startup_tool_help", narrow_label, Alignment::End,
      std::vector<Tab>{Tab::Extract, Tab::Split, Tab::Mix, Tab::Rotate, Tab::Merge, Tab::Insert, Tab::Optimize},
      s.startup_tool, [](Tab t) { return Msg{sm::StartupToolSelected{t}}; }, tab_label));
  rows.push_back(pick_list_row(
      "settings.theme", "settings.theme_help", narrow_label, Alignment::End,
      std::vector<Theme>{Theme::Light, Theme::Dark}, s.theme, [](Theme t) { return Msg{sm::ThemeSelected{t}}; },
      theme_label));
  return section("settings.appearance", std::move(rows));
}

Element<Msg> advanced_section(const AppSettings& s) {
  std::vector<Element<Msg>> rows;
  rows.push_back(pick_list_row(
      "settings.batch_concurrency", "settings.batch_concurrency_help", narrow_label, Alignment::End,
      concurrency_options(), s.batch_concurrency,
      [](BatchConcurrency b) { return Msg{sm::BatchConcurrencySelected{b}}; }, batch_concurrency_label));
  return section("settings.advanced", std::move(rows));
}

// `width`: the room the output column has for its rows.
Element<Msg> output_section(const OutputSettings& s, float width) {
  using pdf_core::Compression;
  using pdf_core::PdfVersion;
  std::vector<Element<Msg>> rows;
  rows.push_back(pick_list_row(
      "settings.default_pdf_version", "settings.default_pdf_version_help", wide_label, Alignment::Start,
      std::vector<PdfVersion>{PdfVersion::V1_3, PdfVersion::V1_4, PdfVersion::V1_5, PdfVersion::V1_6,
                              PdfVersion::V1_7, PdfVersion::V2_0},
      s.pdf_version, [](PdfVersion v) { return Msg{sm::PdfVersionSelected{v}}; }, pdf_version_label));
  rows.push_back(pick_list_row(
      "settings.output_compression", "settings.output_compression_help", wide_label, Alignment::Start,
      std::vector<Compression>{Compression::Compress, Compression::Neutral, Compression::Uncompress}, s.compression,
      [](Compression c) { return Msg{sm::CompressionSelected{c}}; }, compression_label));
  rows.push_back(radio_button(tr("settings.output_dir_manual"), OutputDirectoryMode::Manual, s.output_directory));
  // The longest label of the page: it wraps rather than push its help badge out of the column.
  const float radio_room = width - view_builders::indent - row_spacing - view_builders::badge_size;
  // `radio_room` is the column less the indent, the gap and the badge. It can go below zero on a
  // very narrow page, so it is held at 0 before it becomes a width limit. At the narrowest
  // two-column page `width` is 430, and with indent and badge together 34 px the label gets 430 -
  // 34 - 8 = 388.
  rows.push_back(settings_control_row<Msg>(
      container<Msg>(radio_button(tr("settings.output_dir_document"), OutputDirectoryMode::DocumentDirectory,
                                  s.output_directory))
          .max_width(std::max(radio_room, 0.f)),
      tr("settings.output_dir_document_help")));
  rows.push_back(settings_checkbox_row(
      s.overwrite, tr("settings.overwrite"), [](bool on) { return Msg{sm::OverwriteToggled{on}}; },
      tr("settings.overwrite_help")));
  rows.push_back(settings_checkbox_row(
      s.discard_bookmarks, tr("settings.discard_bookmarks"),
      [](bool on) { return Msg{sm::DiscardBookmarksToggled{on}}; }, tr("settings.discard_bookmarks_help")));
  // The field shows the prefix held in the settings, so a refused text must be kept there as well,
  // or it would vanish while the user is still typing it.
  auto prefix = text_input<Msg>(tr("common.default_prefix_placeholder"), s.default_prefix)
                    .on_input([](std::string text) { return Msg{sm::DefaultPrefixChanged{std::move(text)}}; })
                    .width(Fill)
                    .padding(control_padding)
                    .size(text_size)
                    .style(text_input_style);
  rows.push_back(
      settings_control_row<Msg>(row<Msg>(label_box(tr("settings.default_prefix"), wide_label, Alignment::Start),
                                         min_width_of<Msg>(control_width, std::nullopt, std::move(prefix)))
                                    .spacing(row_spacing)
                                    .align_y(Alignment::Center),
                                tr("settings.default_prefix_help")));
  // A prefix the settings file would read back changed is kept on the page but not saved: say so
  // under the field, so the user knows the next start brings the saved one back.
  if (auto refusal = prefix_refusal_message(s.default_prefix)) {
    // The blank space is the label plus its gap, 200 + 8 = 208, which puts the message's left edge
    // under the field's. The message takes the room to the right of that and wraps there, but is
    // never narrower than the field's 180, even if it then runs past a narrow column.
    const float field_left = wide_label + row_spacing;
    const float room = width - view_builders::indent - field_left;
    rows.push_back(row<Msg>(Space(field_left, Shrink), text(std::move(*refusal))
                                                           .size(12)
                                                           .color(current_palette().error_color)
                                                           .width(std::max(room, control_width)))
                       .width(Shrink));
  }
  return section("settings.output", std::move(rows));
}
}  // namespace

Element<Msg> settings_section_title(std::string title) {
  return text(std::move(title)).size(14).font(Font::bold()).color(current_palette().body_text);
}

// The scroll area follows the card: it fills a card that fills and shrinks to its content in one
// that shrinks, so the left card stays as narrow as its rows.
Element<Msg> settings_card(Element<Msg> content, Length width) {
  const bool fills = width.is_fill();
  auto area = scrollable<Msg>(std::move(content)).height(Fill).width(fills ? Length(Fill) : Length(Shrink));
  return container<Msg>(std::move(area)).width(width).height(Fill).padding(holder_padding);
}

namespace {
// What follows the label in a row: gap, control, gap and badge, so 8 + 180 + 8 = 196 plus the
// badge size.
constexpr float row_end = row_spacing + control_width + row_spacing + view_builders::badge_size;
// The left holder: its rows are all of fixed widths.
constexpr float left_holder_width = 2 * holder_padding + view_builders::indent + narrow_label + row_end;
}  // namespace

// The left holder takes 344 and the right one 436, each plus an indent and a badge (34 together),
// so 378 + 20 + 470 = 868. The sum counts each control at control_width, and the right holder
// differs from the left by its wider labels alone.
float settings_columns_width() {
  const float right = 2 * holder_padding + view_builders::indent + wide_label + row_end;
  return left_holder_width + holder_gap + right;
}

// The builder runs when the page's size is known, possibly after this call has returned, so it
// captures its own copy of the settings and not the caller's reference. It builds the sections
// afresh for each size it is given.
Element<Msg> settings_view(const AppSettings& settings) {
  auto page = Responsive<Msg>([settings](Size available) -> Element<Msg> {
    auto left = column<Msg>(appearance_section(settings), advanced_section(settings)).spacing(column_spacing);
    if (available.width >= settings_columns_width()) {
      // The output column gets what the left holder, the gap and its own two paddings leave: at
      // 868 that is 868 - 378 - 20 - 40 = 430. output_section needs the number because it limits
      // its long texts itself.
      const float room = available.width - left_holder_width - holder_gap - 2 * holder_padding;
      return row<Msg>(settings_card(std::move(left), Shrink), Space(holder_gap, Shrink),
                      settings_card(output_section(settings.output, room), FillPortion(1)))
          .width(Fill)
          .height(Fill);
    }
    // Too narrow for the two columns: one under the other, scrolling together.
    left.add(output_section(settings.output, available.width - 2 * holder_padding));
    // There is one scroll area around both groups here, and the padding is inside it, so it
    // scrolls with the content. The output rows were given the page width less both paddings, for
    // example 600 - 40 = 560.
    return scrollable<Msg>(container<Msg>(std::move(left)).padding(holder_padding)).width(Fill).height(Fill);
  });
  return container<Msg>(std::move(page)).width(Fill).height(Fill).style(page_background_style);
}

}  // namespace vintrelsheaf
