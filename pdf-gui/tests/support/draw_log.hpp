// A renderer that draws nothing and writes down what a view asks it to draw (boxes, texts, SVGs,
// in order), so that a test can check the texts, sizes, colours and places of a view's parts.
// Layout uses the same Qt text metrics as the pictures.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/screen.hpp"

namespace vintrelsheaf::testing {

struct DrawnQuad {
  toolkit::Rectangle bounds;
  toolkit::Border border;
  toolkit::Shadow shadow;
  toolkit::Color background;
};

struct DrawnText {
  std::string content;
  toolkit::Point position;
  toolkit::Size bounds;  // the room the paragraph was given
  float size = 0;
  toolkit::Font font;
  toolkit::Color color;
};

struct DrawnSvg {
  std::uint64_t id = 0;
  std::optional<toolkit::Color> tint;
  toolkit::Rectangle bounds;
};

struct DrawLog {
  std::vector<DrawnQuad> quads;
  std::vector<DrawnText> texts;
  std::vector<DrawnSvg> svgs;

  // The first text drawn with this content, if any.
  const DrawnText* text(const std::string& content) const {
    for (const DrawnText& t : texts)
      if (t.content == content) return &t;
    return nullptr;
  }
};

class RecordingRenderer final : public toolkit::Renderer {
 public:
  RecordingRenderer(const toolkit::Metrics& metrics, DrawLog& log) : metrics_(&metrics), log_(&log) {}

  const toolkit::Metrics& metrics() const override { return *metrics_; }
  float scale_factor() const override { return 1; }
  void fill_quad(const toolkit::Quad& quad, toolkit::Color background) override {
    log_->quads.push_back({quad.bounds.translated(offset_), quad.border, quad.shadow, background});
  }
  void fill_text(const toolkit::Paragraph& p, toolkit::Point position, toolkit::Color color,
                 const toolkit::Rectangle&) override {
    log_->texts.push_back({std::string(p.content), position + offset_, p.bounds, p.size, p.font, color});
  }
  void draw_image(const toolkit::ImageHandle&, const toolkit::Rectangle&, float) override {}
  void draw_svg(const toolkit::SvgHandle& handle, std::optional<toolkit::Color> tint,
                const toolkit::Rectangle& bounds) override {
    log_->svgs.push_back({handle.id(), tint, bounds.translated(offset_)});
  }
  void start_layer(const toolkit::Rectangle&) override {}
  void end_layer() override {}
  void start_translation(toolkit::Vector by) override {
    translations_.push_back(by);
    offset_ = offset_ + by;
  }
  void end_translation() override {
    offset_ = offset_ + toolkit::Vector{-translations_.back().x, -translations_.back().y};
    translations_.pop_back();
  }

 private:
  const toolkit::Metrics* metrics_;
  DrawLog* log_;
  toolkit::Vector offset_{};
  std::vector<toolkit::Vector> translations_;
};

// What one frame of the screen draws, overlays included, in the current theme.
template <class Message>
DrawLog record(Screen<Message>& screen) {
  screen.prepare_frame();
  DrawLog log;
  RecordingRenderer renderer(headless_platform().metrics(), log);
  const toolkit::Theme& theme = is_dark_theme() ? toolkit::Theme::dark() : toolkit::Theme::light();
  screen.ui().draw(renderer, theme, toolkit::InheritedStyle{current_palette().body_text}, screen.cursor());
  return log;
}

}  // namespace vintrelsheaf::testing
