// A PDF file from anywhere, through Optimize with the image level and the switches the Optimize
// page offers drawn from the input (see OptionDraw). A file that loads with pages must come out
// as one that the core and qpdf read with as many pages, each a page whose content reads as it
// did and whose resources are all still there, without what each removal chosen takes, and in
// proportion to the input's size; a file without a readable page must be refused with nothing
// written; no failure may show a library's own text.

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "driver/fuzz_target.hpp"
#include "pdf_checks.hpp"
#include "pdf_core/optimize.hpp"
#include "pdf_core/reader.hpp"
#include "pdf_core/stream_codec.hpp"

namespace {

namespace fs = std::filesystem;
using namespace pdf_core;
using namespace fuzz_checks;

// What a reader sees of a page that Optimize must leave as it was.
struct PageFacts {
  std::optional<std::string> content;  // the decoded content; none when a stream does not decode
  std::set<std::string> resources;     // "Font/F1" and the like, for each name that leads to an object
};

// An image is recoded by the image step wherever it is named, even as a page's content.
bool is_image(const PdfStream& stream) {
  return stream.dict.get_name("Subtype") == "Image" || (stream.dict.has("Width") && stream.dict.has("Height"));
}

std::optional<std::string> decoded_content(const PdfDocument& document, const PdfDictionary& page,
                                           StreamDecoder& decoder) {
  const PdfObject* contents = document.resolve(page.get("Contents"));
  if (!contents) return std::string();
  std::vector<const PdfObject*> parts;
  if (const PdfArray* array = contents->as_array()) {
    for (const PdfObject& item : *array) parts.push_back(document.resolve(item));
  } else {
    parts.push_back(contents);
  }
  std::string content;
  for (const PdfObject* part : parts) {
    const PdfStream* stream = part ? part->as_stream() : nullptr;
    if (!stream) continue;
    if (is_image(*stream)) return std::nullopt;
    std::optional<std::string> decoded = decoder.decode(*stream, &document);
    if (!decoded) return std::nullopt;
    content += *decoded + "\n";
  }
  return content;
}

std::vector<PageFacts> page_facts(const PdfDocument& document) {
  StreamDecoder decoder;
  std::vector<PageFacts> facts;
  for (const ObjectRef& ref : document.page_refs()) {
    PageFacts page;
    const PdfDictionary* dict = document.get_dictionary(ref);
    if (!dict) found("a page is no dictionary");
    page.content = decoded_content(document, *dict, decoder);
    if (const PdfDictionary* resources = document.resolve_dictionary(dict->get("Resources"))) {
      for (const char* category :
           {"Font", "XObject", "ExtGState", "ColorSpace", "Pattern", "Shading", "Properties"}) {
        const PdfDictionary* names = document.resolve_dictionary(resources->get(category));
        if (!names) continue;
        for (const DictEntry& entry : *names) {
          const PdfObject* target = document.resolve(entry.value);
          if (target && !target->is_null())
            page.resources.insert(std::string(category) + "/" + std::string(entry.key));
        }
      }
    }
    facts.push_back(std::move(page));
  }
  return facts;
}

// The switches and the level of the Optimize page, drawn in the order of OptimizeJob's members.
OptimizeJob drawn_job(OptionDraw& draw) {
  OptimizeJob job;
  job.image_quality = draw.choice<ImageQuality>(5);
  job.remove_metadata = draw.flag();
  job.remove_unused = draw.flag();
  job.compress_streams = draw.flag();
  job.rebuild_structure = draw.flag();
  job.optimize_images = draw.flag();
  job.remove_annotations = draw.flag();
  job.remove_forms = draw.flag();
  job.remove_attachments = draw.flag();
  return job;
}

std::string job_text(const OptimizeJob& job) {
  std::string text = "quality " + std::to_string(static_cast<int>(job.image_quality)) + ", switches ";
  for (const bool on : {job.remove_metadata, job.remove_unused, job.compress_streams, job.rebuild_structure,
                        job.optimize_images, job.remove_annotations, job.remove_forms, job.remove_attachments}) {
    text += on ? '1' : '0';
  }
  return text;
}

bool is_structure(const PdfDocument& document, const PdfObject& value) {
  const auto ref = value.as_reference();
  if (ref && ref == document.catalog_ref()) return true;
  const PdfDictionary* dict = document.resolve_dictionary(&value);
  const std::string_view type = dict ? dict->type() : std::string_view();
  return type == "Page" || type == "Pages" || type == "Catalog";
}

// What each removal chosen takes is nowhere in the written document.
void check_removals(const OptimizeJob& job, const PdfDocument& output) {
  const PdfDictionary* catalog = output.catalog();
  if (job.remove_metadata) {
    if (output.trailer.has("Info")) found("removing metadata left the document information");
    for (const auto& [ref, object] : output.objects) {
      const PdfDictionary* dict = object.dictionary_of();
      if (dict && dict->has("Metadata")) found("removing metadata left a Metadata entry");
    }
  }
  if (job.remove_forms && catalog && catalog->has("AcroForm")) found("removing forms left the catalog's form");
  if (job.remove_attachments && catalog) {
    if (catalog->has("AF")) found("removing attachments left the catalog's associated files");
    const PdfDictionary* names = output.resolve_dictionary(catalog->get("Names"));
    if (names && names->has("EmbeddedFiles")) found("removing attachments left the embedded files");
  }
  for (const ObjectRef& ref : output.page_refs()) {
    const PdfDictionary* page = output.get_dictionary(ref);
    if (job.remove_annotations && page->has("Annots")) found("removing annotations left a page's annotations");
    if (job.remove_forms && page->has("AA")) found("removing forms left a page's actions");
    if (!job.remove_attachments) continue;
    if (page->has("AF")) found("removing attachments left a page's associated files");
    const PdfObject* annots = output.resolve(page->get("Annots"));
    for (const PdfObject& item : annots && annots->is_array() ? *annots->as_array() : PdfArray()) {
      const PdfDictionary* annotation = output.resolve_dictionary(&item);
      if (annotation && annotation->get_name("Subtype") == "FileAttachment" && !is_structure(output, item)) {
        found("removing attachments left an attachment annotation");
      }
    }
  }
}

void check_output(const fs::path& file, std::size_t input_size, const std::vector<PageFacts>& before,
                  const OptimizeJob& job) {
  if (fs::file_size(file) > 4 * 1024 * 1024 + 200 * input_size) found("Optimize wrote a file out of all proportion");
  auto output = load_document(file, std::nullopt);
  if (!output) found("Optimize wrote a file the core cannot load");
  const std::vector<PageFacts> after = page_facts(*output);
  if (after.size() != before.size()) found("Optimize wrote another page count than the input has");
  for (const ObjectRef& page : output->page_refs()) {
    const PdfDictionary* dict = output->get_dictionary(page);
    if (dict->type() != "Page" || dict->has("Kids")) found("a written page is not only a page");
  }
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i].content && after[i].content != before[i].content) found("Optimize changed what a page shows");
    for (const std::string& name : before[i].resources) {
      if (!after[i].resources.count(name)) found("Optimize lost a resource of a page");
    }
  }
  check_removals(job, *output);
  if (qpdf_pages(file) != before.size()) found("qpdf counts other pages in a written file than the core");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<PageFacts> before;
  {
    auto document = load_document_from_memory(input, std::nullopt, "fuzz input");
    if (!document) return 0;
    before = page_facts(*document);
  }

  const fs::path work = fuzz::scratch_directory() / "run";
  std::error_code ignored;
  fs::remove_all(work, ignored);
  fs::create_directories(work);
  OptionDraw draw(input);
  OptimizeJob job = drawn_job(draw);
  job.input = work / "in.pdf";
  job.output = work / "out.pdf";
  {
    std::ofstream out(job.input, std::ios::binary);
    out.write(input.data(), static_cast<std::streamsize>(input.size()));
  }
  context = "Optimize (" + job_text(job) + ")";
  const Result<OptimizeSummary> result = optimize_file(job);
  if (!result) {
    context += " failed: " + result.error().message();
    check_message(result.error());
  }
  const bool wrote = fs::exists(job.output);
  if (before.empty()) {
    if (result) found("Optimize took a document without pages");
    if (wrote) found("Optimize wrote a file from a document without pages");
  } else if (!result) {
    // An encrypted file that opens with the empty password still asks for one.
    if (result.error().kind() != ErrorKind::PasswordRequired)
      found("Optimize refused a document that loads with pages");
    if (wrote) found("Optimize refused a file and wrote one");
  } else {
    check_output(job.output, input.size(), before, job);
  }
  fs::remove_all(work, ignored);
  return 0;
}
