// Rotating and extracting over a batch of 16 real files with 1, 2 and 4 workers, next to the peer
// tools run over the same files in one run.

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pdf_core/batch.hpp"
#include "pdf_core/extract.hpp"
#include "pdf_core/reader.hpp"
#include "pdf_core/rotate.hpp"
#include "report.hpp"
#include "sections.hpp"

namespace bench {
namespace {

namespace fs = std::filesystem;

constexpr int file_count = 16;
constexpr std::uint32_t range_pages = 8;  // files with at least this many pages get "1-3, 5, 8-"

struct Input {
  pdf_core::FileInfo row;
  fs::path output;  // what the batch writes for it, with the prefix "o_"
};

// Sixteen copies of the real documents, taken in turn, each under a name of its own.
std::vector<Input> prepare_inputs(const Context& context, const fs::path& in_dir, const fs::path& out_dir) {
  const std::vector<std::string> sources = {"freeculture.pdf", "tracemonkey.pdf", "TAMReview.pdf", "issue1905.pdf",
                                            "images.pdf"};
  fs::create_directories(in_dir);
  std::vector<Input> inputs;
  for (int i = 0; i < file_count; ++i) {
    const std::string& source = sources[static_cast<std::size_t>(i) % sources.size()];
    const fs::path copy = in_dir / (std::to_string(i) + "_" + source);
    if (!fs::exists(copy)) fs::copy_file(context.data_dir / source, copy);
    auto info = pdf_core::inspect_document(copy, std::nullopt);
    if (!info) {
      std::fprintf(stderr, "cannot inspect %s: %s\n", copy.c_str(), info.error().message().c_str());
      return {};
    }
    inputs.push_back({*info, out_dir / ("o_" + copy.filename().string())});
  }
  return inputs;
}

// The pages "1-3, 5, 8-" selects, or page 1 of a short file.
std::uint32_t extracted_pages(std::uint32_t pages) { return pages >= range_pages ? 3 + 1 + (pages - 7) : 1; }

std::string checked_outputs(const std::vector<Input>& inputs, const std::function<std::uint32_t(std::uint32_t)>& pages) {
  for (const Input& input : inputs) {
    const std::string check = check_output(input.output, pages(input.row.pages));
    if (check != "ok") return input.output.filename().string() + ": " + check;
  }
  return "ok";
}

std::uint64_t output_bytes(const std::vector<Input>& inputs) {
  std::uint64_t total = 0;
  for (const Input& input : inputs) {
    std::error_code error;
    const auto size = fs::file_size(input.output, error);
    if (!error) total += size;
  }
  return total;
}

void clear_outputs(const fs::path& out_dir) {
  fs::remove_all(out_dir);
  fs::create_directories(out_dir);
}

// One shell run of `command` per input: sequentially, or `parallel` at a time through xargs.
Measurement measure_peer(const std::vector<Input>& inputs, const std::function<std::string(const Input&)>& command,
                         int parallel) {
  std::string script;
  for (const Input& input : inputs) {
    script += parallel > 1 ? command(input) + "\n" : command(input) + " && ";
  }
  if (parallel > 1) {
    script = "printf '%s' '" + script + "' | xargs -P" + std::to_string(parallel) + " -I{} sh -c '{}'";
  } else {
    script += "true";
  }
  return measure_command({"sh", "-c", script});
}

void run(const Context& context) {
  const fs::path base = context.work_dir / "rotate-extract";
  const fs::path out_dir = base / "out";
  const std::vector<Input> inputs = prepare_inputs(context, base / "in", out_dir);
  if (inputs.empty()) return;
  std::uint64_t total_pages = 0;
  std::vector<pdf_core::FileInfo> rotate_rows, extract_rows;
  for (const Input& input : inputs) {
    total_pages += input.row.pages;
    rotate_rows.push_back(input.row);
    pdf_core::FileInfo extract_row = input.row;
    extract_row.page_ranges = input.row.pages >= range_pages ? "1-3, 5, 8-" : "1";
    extract_rows.push_back(extract_row);
  }
  const std::string batch = std::to_string(file_count) + " files, " + std::to_string(total_pages) + " pages";
  auto same_pages = [](std::uint32_t pages) { return pages; };

  auto ours_rotate = [&](std::uint64_t workers, pdf_core::Compression compression) {
    return best_of(context.repeats, [&] {
      clear_outputs(out_dir);
      return measure_function([&] {
        pdf_core::batch_concurrency_override = workers;
        pdf_core::RotateOptions options;
        options.files = rotate_rows;
        options.output_dir = out_dir;
        options.prefix = "o_";
        options.target = pdf_core::RotationTarget::all_pages();
        options.angle = pdf_core::RotationAngle::Cw90;
        options.cancel = pdf_core::new_cancel_token();
        options.compression = compression;
        options.version = pdf_core::PdfVersion::V1_5;
        auto summary = pdf_core::rotate_batch(std::move(options));
        return summary.ok() && summary->outputs.size() == inputs.size();
      });
    });
  };
  auto ours_extract = [&](std::uint64_t workers, pdf_core::Compression compression) {
    return best_of(context.repeats, [&] {
      clear_outputs(out_dir);
      return measure_function([&] {
        pdf_core::batch_concurrency_override = workers;
        pdf_core::ExtractOptions options;
        options.files = extract_rows;
        options.output_dir = out_dir;
        options.prefix = "o_";
        options.cancel = pdf_core::new_cancel_token();
        options.compression = compression;
        options.version = pdf_core::PdfVersion::V1_5;
        auto count = pdf_core::extract_batch(std::move(options));
        return count.ok() && *count == inputs.size();
      });
    });
  };
  auto ours_row = [&](const std::string& tool, const Measurement& m, const std::function<std::uint32_t(std::uint32_t)>& pages) {
    return Row{tool, m, m.ok ? checked_outputs(inputs, pages) : "", m.ok ? output_bytes(inputs) : 0};
  };
  auto peer_row = [&](const std::string& tool, const std::function<std::string(const Input&)>& command, int parallel,
                      const std::function<std::uint32_t(std::uint32_t)>& pages) {
    const Measurement m = best_of(context.repeats, [&] {
      clear_outputs(out_dir);
      return measure_peer(inputs, command, parallel);
    });
    return Row{tool, m, m.ok ? checked_outputs(inputs, pages) : "", m.ok ? output_bytes(inputs) : 0};
  };

  const auto quoted = [](const fs::path& path) { return path.string(); };  // the names hold no blanks
  const auto qpdf_rotate = [&](const std::string& extra) {
    return [&, extra](const Input& input) {
      return "qpdf --warning-exit-0 --rotate=+90 " + extra + quoted(input.row.path) + " " + quoted(input.output);
    };
  };
  const auto pdftk_rotate = [&](const Input& input) {
    return "pdftk " + quoted(input.row.path) + " cat 1-endright output " + quoted(input.output);
  };
  const auto qpdf_extract = [&](const std::string& extra) {
    return [&, extra](const Input& input) {
      const std::string ranges = input.row.pages >= range_pages ? "1-3,5,8-z" : "1";
      return "qpdf --warning-exit-0 --empty " + extra + "--pages " + quoted(input.row.path) + " " + ranges + " -- " +
             quoted(input.output);
    };
  };
  const auto pdftk_extract = [&](const Input& input) {
    const std::string ranges = input.row.pages >= range_pages ? "1-3 5 8-end" : "1";
    return "pdftk " + quoted(input.row.path) + " cat " + ranges + " output " + quoted(input.output);
  };
  const auto mutool_extract = [&](const Input& input) {
    const std::string ranges = input.row.pages >= range_pages ? "1-3,5,8-N" : "1";
    return "mutool merge -o " + quoted(input.output) + " " + quoted(input.row.path) + " " + ranges;
  };
  const std::string recompress = "--recompress-flate --compression-level=9 ";

  for (const auto& [label, compression] :
       {std::pair{"streams kept (Neutral)", pdf_core::Compression::Neutral},
        std::pair{"streams recompressed (Compress)", pdf_core::Compression::Compress}}) {
    const bool kept = compression == pdf_core::Compression::Neutral;
    std::vector<Row> scaling;
    for (std::uint64_t workers : {1, 2, 4}) {
      scaling.push_back(ours_row("vintrelsheaf rotate, " + std::to_string(workers) + " worker" + (workers > 1 ? "s" : ""),
                                 ours_rotate(workers, compression), same_pages));
    }
    std::vector<Row> peers{scaling.back()};
    peers.push_back(peer_row("qpdf --rotate, one run", qpdf_rotate(kept ? "" : recompress), 1, same_pages));
    peers.push_back(peer_row("qpdf --rotate, 4 at once", qpdf_rotate(kept ? "" : recompress), 4, same_pages));
    if (kept && tool_available("pdftk")) peers.push_back(peer_row("pdftk cat 1-endright, one run", pdftk_rotate, 1, same_pages));
    print_block("rotate " + batch + ", " + label + ": workers (time x = speed-up over 1 worker)", scaling);
    print_block("rotate " + batch + ", " + label + ": 4 workers against peers", peers);
  }

  for (const auto& [label, compression] :
       {std::pair{"streams kept (Neutral)", pdf_core::Compression::Neutral},
        std::pair{"streams recompressed (Compress)", pdf_core::Compression::Compress}}) {
    const bool kept = compression == pdf_core::Compression::Neutral;
    std::vector<Row> scaling;
    for (std::uint64_t workers : {1, 2, 4}) {
      scaling.push_back(ours_row("vintrelsheaf extract, " + std::to_string(workers) + " worker" + (workers > 1 ? "s" : ""),
                                 ours_extract(workers, compression), extracted_pages));
    }
    std::vector<Row> peers{scaling.back()};
    peers.push_back(peer_row("qpdf --pages, one run", qpdf_extract(kept ? "" : recompress), 1, extracted_pages));
    peers.push_back(peer_row("qpdf --pages, 4 at once", qpdf_extract(kept ? "" : recompress), 4, extracted_pages));
    if (kept && tool_available("mutool")) peers.push_back(peer_row("mutool merge, one run", mutool_extract, 1, extracted_pages));
    if (kept && tool_available("pdftk")) peers.push_back(peer_row("pdftk cat, one run", pdftk_extract, 1, extracted_pages));
    print_block("extract \"1-3, 5, 8-\" from " + batch + ", " + label + ": workers (time x = speed-up over 1 worker)",
                scaling);
    print_block("extract \"1-3, 5, 8-\" from " + batch + ", " + label + ": 4 workers against peers", peers);
  }
}

const Registration registration{"rotate-extract", run};

}  // namespace
}  // namespace bench
