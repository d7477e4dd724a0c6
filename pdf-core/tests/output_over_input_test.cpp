// An output that is one of its run's inputs, by any spelling (another path, a symbolic link, a hard
// link, a linked folder): every operation refuses it before it creates or writes anything, with
// overwrite on or off and whatever pages it takes of that input.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <thread>

#include "batch_fixtures.hpp"
#include "fixtures.hpp"
#include "pdf_core/extract.hpp"
#include "pdf_core/insert.hpp"
#include "pdf_core/merge.hpp"
#include "pdf_core/mix.hpp"
#include "pdf_core/optimize.hpp"
#include "pdf_core/rotate.hpp"
#include "pdf_core/split.hpp"

namespace pdf_core {
namespace {

// The files every case starts from, all in one folder but `d`.
struct Files {
  fs::path dir;
  fs::path a, b, c;  // three, two and one pages
  fs::path one;      // "1.pdf", named like the first chunk of a split without prefix
  fs::path d;        // in the subfolder "sub"
  fs::path hard;     // h.pdf: a hard link to a.pdf
  fs::path soft;     // s.pdf: a symbolic link to a.pdf
  fs::path folder;   // "link": a symbolic link to the folder
};

template <class T>
std::string failure_of(const Result<T>& result) {
  return result ? std::string() : result.error().message();
}

MergeOptions merge_into(const fs::path& output, std::vector<FileInfo> rows, bool overwrite = true) {
  MergeOptions options;
  options.inputs = std::move(rows);
  options.output = output;
  options.overwrite = overwrite;
  return options;
}

MixOptions mix_into(const fs::path& output, std::vector<FileInfo> rows) {
  MixOptions options;
  for (FileInfo& row : rows) options.inputs.push_back(MixInput{std::move(row), 1, false});
  options.output = output;
  options.overwrite = true;
  return options;
}

InsertOptions insert_into(const fs::path& output, const fs::path& base, const fs::path& inserted, bool overwrite) {
  InsertOptions options;
  options.base = base;
  options.insert = inserted;
  options.repeat_every_n = 1;
  options.output = output;
  options.overwrite = overwrite;
  return options;
}

RotateOptions rotate_into(const fs::path& folder, std::vector<FileInfo> rows, std::string prefix, bool overwrite) {
  RotateOptions options;
  options.files = std::move(rows);
  options.output_dir = folder;
  options.prefix = std::move(prefix);
  options.overwrite = overwrite;
  return options;
}

OptimizeJob optimize_job(const fs::path& input, const fs::path& output) {
  OptimizeJob job;
  job.input = input;
  job.output = output;
  job.name = input.filename().string();
  job.overwrite = true;
  job.remove_annotations = job.remove_forms = job.remove_attachments = job.optimize_images = true;
  return job;
}

// The Optimize run's job body on a thread of its own, as the front end runs it: its failures'
// texts; no file may have started.
std::string optimize_batch(std::vector<OptimizeJob> jobs) {
  auto [sender, receiver] = bounded_channel<ProgressEvent>(progress_channel_capacity);
  RunFlag flag = new_run_flag();
  std::thread body(run_optimize_batch, std::move(jobs), std::move(sender), new_cancel_token(), flag);
  std::vector<ProgressEvent> events;
  while (auto event = receiver.recv()) events.push_back(std::move(*event));
  body.join();
  EXPECT_FALSE(flag.is_set());
  std::string failures;
  for (const ProgressEvent& event : events) {
    EXPECT_FALSE(std::holds_alternative<event::FileStarted>(event) || std::holds_alternative<event::FileDone>(event));
    if (const auto* failed = std::get_if<event::FileFailed>(&event)) failures += failed->error;
  }
  EXPECT_TRUE(!events.empty() && std::holds_alternative<event::Finished>(events.back()));
  return failures;
}

// Every file of the folder and of "sub" with its bytes, links followed.
std::map<std::string, std::string> contents(const Files& f) {
  std::map<std::string, std::string> seen;
  for (const fs::path& folder : {f.dir, f.dir / "sub"}) {
    for (const std::string& name : fixtures::file_names(folder)) {
      const fs::path path = folder / name;
      seen[path.string()] = fs::is_regular_file(path) ? fixtures::read_file(path) : std::string("(folder)");
    }
  }
  return seen;
}

TEST(OutputOverInput, EveryOperationRefusesAnOutputThatIsOneOfItsInputs) {
  const std::string refusal = "output file would replace an input file: ";
  struct Case {
    std::string what;
    std::function<std::string(const Files&)> run;  // the failure's text
    std::function<std::string(const Files&)> expected;
  };
  const auto replaces = [&](fs::path Files::*file) {
    return [&, file](const Files& f) { return refusal + (f.*file).string(); };
  };
  const std::vector<Case> cases = {
      {"Merge of a and b into a, overwrite on",
       [](const Files& f) {
         return failure_of(merge_documents(merge_into(f.a, {fixtures::row(f.a), fixtures::row(f.b)})));
       },
       replaces(&Files::a)},
      {"Merge of b and a into a, overwrite off",
       [](const Files& f) {
         return failure_of(merge_documents(merge_into(f.a, {fixtures::row(f.b), fixtures::row(f.a)}, false)));
       },
       replaces(&Files::a)},
      {"Merge of two rows of a that hold all its pages between them",
       [](const Files& f) {
         return failure_of(merge_documents(merge_into(f.a, {fixtures::row(f.a, "3"), fixtures::row(f.a, "1-2")})));
       },
       replaces(&Files::a)},
      {"Merge with a range on the output's row",
       [](const Files& f) {
         return failure_of(merge_documents(merge_into(f.a, {fixtures::row(f.a, "2-3"), fixtures::row(f.b)})));
       },
       replaces(&Files::a)},
      {"Merge into a hard link of an input",
       [](const Files& f) {
         return failure_of(merge_documents(merge_into(f.hard, {fixtures::row(f.b), fixtures::row(f.a)})));
       },
       replaces(&Files::hard)},
      {"Merge into a symbolic link to an input",
       [](const Files& f) {
         return failure_of(merge_documents(merge_into(f.soft, {fixtures::row(f.a), fixtures::row(f.b)})));
       },
       replaces(&Files::soft)},
      {"Merge of an input given through a symbolic link, into the file itself",
       [](const Files& f) {
         return failure_of(merge_documents(merge_into(f.a, {fixtures::row(f.soft), fixtures::row(f.b)})));
       },
       replaces(&Files::a)},
      {"Merge into an input spelled through a linked folder",
       [](const Files& f) {
         return failure_of(merge_documents(merge_into(f.folder / "a.pdf", {fixtures::row(f.a), fixtures::row(f.b)})));
       },
       [&](const Files& f) { return refusal + (f.folder / "a.pdf").string(); }},
      {"Mix of b and the whole of a into a",
       [](const Files& f) {
         return failure_of(mix_documents(mix_into(f.a, {fixtures::row(f.b), fixtures::row(f.a)})));
       },
       replaces(&Files::a)},
      {"Mix with a range on the output's row",
       [](const Files& f) {
         return failure_of(mix_documents(mix_into(f.a, {fixtures::row(f.a, "1-2"), fixtures::row(f.b)})));
       },
       replaces(&Files::a)},
      {"Mix into an input spelled with \".\"",
       [](const Files& f) {
         return failure_of(mix_documents(mix_into(f.dir / "." / "b.pdf", {fixtures::row(f.b), fixtures::row(f.a)})));
       },
       [&](const Files& f) { return refusal + (f.dir / "." / "b.pdf").string(); }},
      {"Insert into the insert file, all its pages placed",
       [](const Files& f) { return failure_of(insert_pages_every(insert_into(f.a, f.b, f.a, true))); },
       replaces(&Files::a)},
      {"Insert into the base, overwrite on",
       [](const Files& f) { return failure_of(insert_pages_every(insert_into(f.a, f.a, f.c, true))); },
       replaces(&Files::a)},
      {"Insert into the base, overwrite off",
       [](const Files& f) { return failure_of(insert_pages_every(insert_into(f.a, f.a, f.c, false))); },
       replaces(&Files::a)},
      {"Split into the input's folder through a link, overwrite off",
       [](const Files& f) {
         SplitOptions options;
         options.input = f.one;
         options.output_dir = f.folder;
         options.split_after = SplitMode::every_page();
         return failure_of(split_document(std::move(options)));
       },
       [&](const Files& f) { return "Failed writing chunk 1: " + refusal + (f.folder / "1.pdf").string(); }},
      {"Extract of the whole input into its folder, overwrite off",
       [](const Files& f) {
         ExtractOptions options;
         options.files = {fixtures::row(f.c)};
         options.output_dir = f.dir;
         return failure_of(extract_batch(std::move(options)));
       },
       replaces(&Files::c)},
      {"Rotate into the input's folder, empty prefix, overwrite on",
       [](const Files& f) { return failure_of(rotate_batch(rotate_into(f.dir, {fixtures::row(f.a)}, "", true))); },
       replaces(&Files::a)},
      {"Rotate into the input's folder, empty prefix, overwrite off",
       [](const Files& f) { return failure_of(rotate_batch(rotate_into(f.dir, {fixtures::row(f.a)}, "", false))); },
       replaces(&Files::a)},
      {"Rotate whose second row would replace its input, the first's output free",
       [](const Files& f) {
         return failure_of(rotate_batch(rotate_into(f.dir, {fixtures::row(f.d), fixtures::row(f.b)}, "", true)));
       },
       replaces(&Files::b)},
      {"Rotate into the inputs' folder spelled through a link",
       [](const Files& f) {
         return failure_of(rotate_batch(rotate_into(f.folder, {fixtures::row(f.d), fixtures::row(f.c)}, "", true)));
       },
       [&](const Files& f) { return refusal + (f.folder / "c.pdf").string(); }},
      {"Optimize whose second job writes its input, the first's output free",
       [](const Files& f) {
         return optimize_batch(
             {optimize_job(f.b, f.dir / "b_optimized.pdf"), optimize_job(f.a, f.dir / "." / "a.pdf")});
       },
       [&](const Files& f) { return refusal + (f.dir / "." / "a.pdf").string(); }},
      {"Optimize whose output is another job's input",
       [](const Files& f) {
         return optimize_batch({optimize_job(f.c, f.hard), optimize_job(f.a, f.dir / "a_optimized.pdf")});
       },
       replaces(&Files::hard)},
      {"One Optimize file written over itself, overwrite on",
       [](const Files& f) { return failure_of(optimize_file(optimize_job(f.a, f.soft))); }, replaces(&Files::soft)},
  };
  for (const Case& c : cases)
    [&] {
      SCOPED_TRACE(c.what);
      fixtures::TempDir dir;
      fs::create_directory(dir / "sub");
      const Files files{dir.path(),
                        fixtures::write_file(dir / "a.pdf", fixtures::make_pdf({.pages = 3, .label = "A"})),
                        fixtures::write_file(dir / "b.pdf", fixtures::make_pdf({.pages = 2, .label = "B"})),
                        fixtures::write_file(dir / "c.pdf", fixtures::make_pdf({.pages = 1, .label = "C"})),
                        fixtures::write_file(dir / "1.pdf", fixtures::make_pdf({.pages = 2, .label = "N"})),
                        fixtures::write_file(dir / "sub" / "d.pdf", fixtures::make_pdf({.pages = 1, .label = "D"})),
                        dir / "h.pdf",
                        dir / "s.pdf",
                        dir / "link"};
      fs::create_hard_link(files.a, files.hard);
      fs::create_symlink("a.pdf", files.soft);
      fs::create_directory_symlink(dir.path(), files.folder);
      const auto before = contents(files);
      EXPECT_EQ(c.run(files), c.expected(files));
      EXPECT_EQ(contents(files), before) << "a file was written";
    }();
}

// The same file named by another path that is not the same file is no clash: a copy of an input
// may be written over, and an output beside its input is written.
TEST(OutputOverInput, AnotherFileOfTheSameBytesOrNameIsNoClash) {
  fixtures::TempDir dir;
  fs::create_directory(dir / "out");
  const std::string bytes = fixtures::make_pdf({.pages = 2, .label = "A"});
  const fs::path a = fixtures::write_file(dir / "a.pdf", bytes);
  const fs::path copy = fixtures::write_file(dir / "out" / "a.pdf", bytes);
  EXPECT_TRUE(refuse_outputs_over_inputs({copy, dir / "fresh.pdf"}, {a}));

  auto merged = merge_documents(merge_into(copy, {fixtures::row(a), fixtures::row(a)}));
  ASSERT_TRUE(merged) << merged.error().message();
  EXPECT_EQ(fixtures::page_texts(copy), (std::vector<std::string>{"A1", "A2", "A1", "A2"}));
  auto rotated = rotate_batch(rotate_into(dir / "out", {fixtures::row(a)}, "", true));
  ASSERT_TRUE(rotated) << rotated.error().message();
  EXPECT_EQ(rotated->outputs, std::vector<std::string>{copy.string()});
  EXPECT_EQ(fixtures::read_file(a), bytes);
}

}  // namespace
}  // namespace pdf_core
