/*
 * Checks that a path is judged a PDF by its text alone, with no file behind it.
 */
#include "panels/pdf_path.hpp"

#include <gtest/gtest.h>

namespace vintrelsheaf {
namespace {

TEST(PdfPaths, OnlyTheExtensionPdfInAnyCaseCounts) {
  struct Case {
    const char* path;
    bool pdf;
  };
  // "/a/.pdf" is a name starting with a dot, not an extension, and the trailing slash leaves
  // "/a/b.pdf/" without a file name.
  for (const Case c : {Case{"/a/b.pdf", true},
                       {"/a/B.PDF", true},
                       {"c.Pdf", true},
                       {"/a/b.pdfx", false},
                       {"/a/b.pd", false},
                       {"/a/b", false},
                       {"/a/.pdf", false},
                       {"/a/b.pdf/", false},
                       {"/a/b.txt", false},
                       {"archive.tar.pdf", true}}) {
    EXPECT_EQ(is_pdf_path(c.path), c.pdf) << c.path;
  }
}

}  // namespace
}  // namespace vintrelsheaf
