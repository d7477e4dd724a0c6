#pragma once
// Benchmark sections register themselves by name; the runner calls the ones asked for.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Context {
  std::filesystem::path data_dir;    // the real documents
  std::filesystem::path work_dir;    // prepared inputs and outputs
  std::filesystem::path corpus_dir;  // real files of many producers, for their output sizes; none when empty
  int repeats = 1;
};

using Section = std::function<void(const Context&)>;

// How a section meets the core settings: run once under each by the runner, or once, measuring
// on 2 cores and on all by itself.
enum class Cores { ByRunner, OwnSettings };

struct Registration {
  Registration(std::string name, Section section, Cores cores = Cores::ByRunner);
};

struct NamedSection {
  std::string name;
  Section run;
  Cores cores = Cores::ByRunner;
};
std::vector<NamedSection>& sections();

// The real book of several hundred pages.
std::filesystem::path book(const Context& context);
// A document of `copies` copies of the book, joined once by qpdf and kept in the work directory.
std::filesystem::path joined_book(const Context& context, int copies);
// A document of `copies` distinct copies of the book joined by qpdf, so that no page shares an
// object with a page of another copy (as a merge of distinct files makes), kept in the work directory.
std::filesystem::path joined_distinct_copies(const Context& context, int copies);
std::uint32_t page_count(const std::filesystem::path& path);
// `copies` byte-for-byte copies of one of the real documents, each under a name of its own, so
// that no tool can take two inputs for one file and share its objects.
std::vector<std::filesystem::path> distinct_copies(const Context& context, const std::string& source, int copies);
// A file of 8 pages, each one large image stored as it is (about 117 MB), made once.
std::filesystem::path large_image_file(const Context& context);
// Eleven distinct copies of the book joined (3,872 pages) and stored uncompressed (about 78 MB),
// made once by qpdf.
std::filesystem::path uncompressed_book(const Context& context);

}  // namespace bench
