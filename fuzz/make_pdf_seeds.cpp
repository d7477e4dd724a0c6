// Writes the PDF files the core's test fixtures build into a directory, as fuzzing seeds: pages
// with inherited attributes, outlines, forms, links, rotations, encryption and deep page trees,
// images of every kind Optimize recodes, and the page trees that are not trees, the deep
// nesting, the loosely linked forms, the field graphs that lead back into themselves and the
// entries naming objects of another role that the operations once mishandled.
//
//   fuzz-make-pdf-seeds DIRECTORY

#include <cstdio>
#include <filesystem>
#include <string>

#include "batch_fixtures.hpp"
#include "damaged_fixtures.hpp"
#include "fixtures.hpp"
#include "merge_fixtures.hpp"
#include "optimize_fixtures.hpp"
#include "split_fixtures.hpp"

namespace {

// One page drawing small images of the kinds the image step recodes: JPEG in RGB, gray and
// CMYK, Flate RGB behind a PNG predictor with a soft mask, and an indexed one.
std::string image_seed() {
  constexpr int side = 16;
  fixtures::ImagePdf pdf;
  const std::string rgb = fixtures::pattern_samples(side, side, 3);
  const std::string dct = " /BitsPerComponent 8 /Filter /DCTDecode";
  const int mask = pdf.add_image(side, side, "/ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode",
                                 fixtures::zlib(fixtures::pattern_samples(side, side, 1, 3)));
  std::vector<int> images = {
      pdf.add_image(side, side, "/ColorSpace /DeviceRGB" + dct, fixtures::make_jpeg(rgb, side, side, 3, 90)),
      pdf.add_image(side, side, "/ColorSpace /DeviceGray" + dct,
                    fixtures::make_jpeg(fixtures::pattern_samples(side, side, 1), side, side, 1, 90)),
      pdf.add_image(side, side, "/ColorSpace /DeviceCMYK" + dct,
                    fixtures::make_jpeg(fixtures::pattern_samples(side, side, 4), side, side, 4, 90)),
      pdf.add_image(side, side,
                    "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /DecodeParms << /Predictor 15 "
                    "/Colors 3 /BitsPerComponent 8 /Columns 16 >> /SMask " +
                        std::to_string(mask) + " 0 R",
                    fixtures::zlib(fixtures::png_filtered(rgb, side, side, 3))),
      pdf.add_image(side, side, "/ColorSpace [/Indexed /DeviceRGB 1 <000000FFFFFF>] /BitsPerComponent 8",
                    std::string(side * side, '\1')),
  };
  pdf.add_page(images);
  return pdf.build();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  const std::filesystem::path directory = argv[1];
  std::filesystem::create_directories(directory);
  const auto write = [&](const std::string& name, const std::string& bytes) {
    fixtures::write_file(directory / (name + ".pdf"), bytes);
  };

  fixtures::DocSpec plain;
  plain.pages = 3;
  plain.title = "Three pages";
  write("fixture-plain", fixtures::make_pdf(plain));

  fixtures::DocSpec inherited;
  inherited.pages = 2;
  inherited.inherit = true;
  inherited.rotate = 270;
  inherited.version = "1.4";
  inherited.outlines = {{"First", 1, {{"Child", 2, {}}}}, {"Second", 2, {}}};
  write("fixture-inherited-outlines", fixtures::make_pdf(inherited));

  write("fixture-rc4", fixtures::encrypt_pdf(fixtures::make_pdf(plain), fixtures::Cipher::Rc4_40, "", "owner"));
  write("fixture-aes256", fixtures::encrypt_pdf(fixtures::make_pdf(plain), fixtures::Cipher::Aes256, "", "owner"));
  write("fixture-damaged", fixtures::damaged_pdf());
  fixtures::FormSpec form;
  form.fields = {{"Name", "Ada"}, {"Agree", "Yes", true, "Btn"}};
  form.link = true;
  write("fixture-form", fixtures::form_pdf(form));
  write("fixture-pages", fixtures::pages_pdf({{}, {300, 400, 90, "Small", "[0 0 200 200]", ""}}));
  write("fixture-rotations", fixtures::pdf_with_rotations({"/Rotate 90", "/Rotate -450", ""}));
  write("fixture-deep-tree", fixtures::deep_page_tree_pdf(6));
  write("fixture-pageless", fixtures::pageless_pdf());

  std::vector<fixtures::TangleCase> tangles = fixtures::tangle_cases();
  tangles.insert(tangles.end(), fixtures::page_as_tree_cases().begin(), fixtures::page_as_tree_cases().end());
  for (const fixtures::TangleCase& tangle : tangles) {
    std::string name = tangle.name;
    for (char& c : name) c = c == ' ' ? '-' : c;
    write("tangle-" + name, fixtures::tangle_pdf(tangle.kind));
  }
  write("deep-dictionaries-300", fixtures::deeply_nested_pdf(300, false));
  write("form-need-appearances", fixtures::need_appearances_form_pdf());
  write("form-kids-only", fixtures::linked_form_pdf(fixtures::FieldLinks::Kids, true));
  write("form-fields-a-name", fixtures::linked_form_pdf(fixtures::FieldLinks::Parent, false));
  // Fields, outlines, name trees and resources that lead back into themselves; the forms also with
  // each form-field policy stated after their end (the operations target reads its options there),
  // so Merge joins and flattens them from the start.
  for (const fixtures::LoopCase& loop : fixtures::loop_cases()) {
    std::string name = loop.name;
    for (char& c : name) c = c == ' ' ? '-' : c;
    const std::string bytes = fixtures::loop_pdf(loop.kind);
    write("loop-" + name, bytes);
    if (!fixtures::is_form_loop(loop.kind)) continue;
    for (char policy : std::string("0123")) write("loop-" + name + "-forms-" + policy, bytes + policy);
  }
  // Entries that Optimize's removals take, naming a page, the tree, the catalog or what the pages
  // use; each also with every switch stated after its end (the Optimize target reads its options
  // there: the image level, then the switches).
  for (const fixtures::MisnamedCase& misnamed : fixtures::misnamed_cases()) {
    std::string name;
    for (const char c : misnamed.name) {
      if (c != '\'') name += c == ' ' ? '-' : c;
    }
    const std::string bytes = fixtures::misnamed_pdf(misnamed.kind);
    write("misnamed-" + name, bytes);
    write("misnamed-" + name + "-every-switch", bytes + "111111111");
  }
  write("images", image_seed());
  return 0;
}
