/*
 * Builds the About page's element tree from the panel's icon and the program's fixed texts.
 * about_view looks up each label with tr and passes it, with its untranslated value, to
 * about_info_row, then sets the rows below the icon inside a scrolling page. Labels and colours
 * are read again on each call, so a newly built page shows the current language and palette.
 */
#include "panels/about/about.hpp"

#include "app/base/styles.hpp"
#include "main/translation/translations.hpp"

namespace vintrelsheaf {

namespace {
constexpr float label_box_width = 108;
constexpr float row_text_size = 13;
}  // namespace

// The fixed label box makes the values line up: each starts 108 + 8 = 116 px from the row's left
// edge, however short its label is.
toolkit::Element<AboutMessage> about_info_row(std::string label, std::string value) {
  using namespace toolkit;
  const ThemePalette& palette = current_palette();
  return row<AboutMessage>(
             container<AboutMessage>(text(std::move(label)).size(row_text_size).color(palette.body_text))
                 .width(label_box_width)
                 .align_x(Alignment::Start)
                 .center_y(),
             text(std::move(value)).size(row_text_size).color(palette.muted_text))
      .spacing(8)
      .align_y(Alignment::Center);
}

toolkit::Element<AboutMessage> about_view(const AboutPanel& about) {
  using namespace toolkit;
  const ThemePalette& palette = current_palette();
  auto rows = column<AboutMessage>(about_info_row(tr("about.version"), std::string(app_version)),
                                   about_info_row(tr("about.copyright"), std::string(app_copyright)),
                                   about_info_row(tr("about.license"), std::string(app_license)),
                                   about_info_row(tr("about.webpage"), std::string(app_webpage)))
                  .spacing(10);
  auto content =
      column<AboutMessage>(image(about.icon).width(72).height(72),
                           text("Vintrelsheaf").size(14).font(Font::bold()).color(palette.body_text),
                           row<AboutMessage>(Space(16, Shrink), std::move(rows)).align_y(Alignment::Center))
          .spacing(10);
  // The padding belongs to the inner container, so the background fills the whole page area while
  // the scrolling content stays 20 px inside it.
  return container<AboutMessage>(container<AboutMessage>(scrollable<AboutMessage>(std::move(content)).height(Fill))
                                     .padding(20)
                                     .height(Fill))
      .width(Fill)
      .height(Fill)
      .style(page_background_style);
}

}  // namespace vintrelsheaf
