#include "panels/about/about.hpp"

#include "app/styles.hpp"
#include "main/translations.hpp"

namespace vintrelsheaf {

namespace {
constexpr float label_box_width = 108;
constexpr float row_text_size = 13;
}  // namespace

std::string about_copyright_text() {
  return current_locale() == "es" ? "© 2026 Los autores de Vintrelsheaf" : "© 2026 The Vintrelsheaf authors";
}

std::string about_license_text() {
  return current_locale() == "es" ? "Software libre, ofrecido tal cual y sin garantía"
                                  : "Free software, provided as is, without warranty";
}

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
                                   about_info_row(tr("about.copyright"), about_copyright_text()),
                                   about_info_row(tr("about.license"), about_license_text()),
                                   about_info_row(tr("about.webpage"), std::string(app_webpage)))
                  .spacing(10);
  auto content =
      column<AboutMessage>(image(about.icon).width(72).height(72),
                           text("Vintrelsheaf").size(14).font(Font::bold()).color(palette.body_text),
                           row<AboutMessage>(Space(16, Shrink), std::move(rows)).align_y(Alignment::Center))
          .spacing(10);
  return container<AboutMessage>(container<AboutMessage>(scrollable<AboutMessage>(std::move(content)).height(Fill))
                                     .padding(20)
                                     .height(Fill))
      .width(Fill)
      .height(Fill)
      .style(page_background_style);
}

}  // namespace vintrelsheaf
