// The clipboard that text inputs copy to and paste from. The runtime provides the system's;
// MemoryClipboard keeps the text in memory (tests, headless use).
#pragma once

#include <optional>
#include <string>

namespace toolkit {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // The clipboard's text, if it holds any.
  virtual std::optional<std::string> read() const = 0;
  virtual void write(std::string text) = 0;
};

class MemoryClipboard final : public Clipboard {
 public:
  std::optional<std::string> read() const override { return text_; }
  void write(std::string text) override { text_ = std::move(text); }

 private:
  std::optional<std::string> text_;
};

}  // namespace toolkit
