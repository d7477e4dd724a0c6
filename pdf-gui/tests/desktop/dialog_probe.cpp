// A small window of the toolkit's own that opens the real dialogs on keys, for the tests of the
// helpers that answer them: Ctrl+O asks for several PDF files, Ctrl+S for one file to save, and
// Ctrl+Q asks a yes/no question. Every answer is written as a line to answers.txt in the working
// folder ("path <p>" per chosen path, "cancelled", "yes" or "no").

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "toolkit/dialog.hpp"
#include "toolkit/run.hpp"
#include "toolkit/toolkit.hpp"

namespace {

using namespace toolkit;

struct OpenFiles {};
struct SaveFile {};
struct Ask {};
struct Close {};
struct Answered {
  std::vector<std::string> lines;
};
using Msg = std::variant<OpenFiles, SaveFile, Ask, Close, Answered>;
struct ProbeState {};

void record(const std::vector<std::string>& lines) {
  std::ofstream out("answers.txt", std::ios::app);
  for (const std::string& l : lines) out << l << '\n';
}

std::vector<std::string> path_lines(const std::vector<std::filesystem::path>& paths) {
  if (paths.empty()) return {"cancelled"};
  std::vector<std::string> lines;
  for (const auto& p : paths) lines.push_back("path " + p.string());
  return lines;
}

std::optional<Msg> on_key(const keyboard::KeyPressed& press) {
  const std::string* c = press.key.as_character();
  if (!press.modifiers.control || !c) return std::nullopt;
  if (*c == "o") return Msg{OpenFiles{}};
  if (*c == "s") return Msg{SaveFile{}};
  if (*c == "q") return Msg{Ask{}};
  return std::nullopt;
}

std::optional<Msg> on_close() { return Msg{Close{}}; }

Task<Msg> update(ProbeState&, Msg m) {
  if (std::holds_alternative<OpenFiles>(m))
    return Task<Msg>::perform(dialog::open_files({"Probe open", dialog::FileFilter{"PDF", {"pdf"}}}),
                              [](std::vector<std::filesystem::path> p) { return Msg{Answered{path_lines(p)}}; });
  if (std::holds_alternative<SaveFile>(m))
    return Task<Msg>::perform(
        dialog::save_file({"Probe save", dialog::FileFilter{"PDF", {"pdf"}}}),
        [](std::optional<std::filesystem::path> p) { return Msg{Answered{p ? path_lines({*p}) : path_lines({})}}; });
  if (std::holds_alternative<Ask>(m))
    return Task<Msg>::perform(dialog::ask_yes_no({"Probe question", "Yes or no?"}),
                              [](bool yes) { return Msg{Answered{{yes ? "yes" : "no"}}}; });
  if (std::holds_alternative<Close>(m)) return Task<Msg>::exit();
  record(std::get<Answered>(m).lines);
  return {};
}

Element<Msg> view(const ProbeState&) {
  return container<Msg>(text("Dialog probe")).width(Fill).height(Fill).padding(20);
}

}  // namespace

int main() {
  auto app =
      Application<ProbeState, Msg>([] { return ProbeState{}; }, update, view).subscription([](const ProbeState&) {
        return Subscription<Msg>::batch(
            {subscription::on_key_press<Msg>(&on_key), subscription::on_close_request<Msg>(&on_close)});
      });
  Settings settings;
  settings.window.title = "Dialog probe";
  settings.window.size = {400, 300};
  const RunResult result = run(std::move(app), settings);
  return result ? 0 : 1;
}
