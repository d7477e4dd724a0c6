/*
 * Stamps a running page number and the page total onto a document's pages, in page order. For each
 * page it measures the visible box, registers the font in the page's resources, and wraps the
 * existing content between a shared opening stream and a footer stream of the page's own. An error
 * or cancellation returns at once, leaving the footers already added in place.
 */
#include <algorithm>

#include "operations/merge/footers.hpp"
#include "operations/merge/generated_text.hpp"
#include "operations/merge/normalize.hpp"
#include "operations/merge/page_contents.hpp"

namespace pdf_core {

VoidResult add_page_footers(PdfDocument& document, const CancelToken& cancel, PageProgress& progress) {
  return guarded([&]() -> VoidResult {
    send_status_text(progress.sender(), "Adding page footers…");
    const std::vector<ObjectRef> pages = document.page_refs();
    const std::string total = std::to_string(pages.size());
    // One font and one "save the state" stream serve every page.
    std::optional<ObjectRef> font;
    std::optional<ObjectRef> save;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      if (is_cancelled(cancel)) return PdfCoreError::cancelled();
      PdfObject* object = document.get(pages[i]);
      if (!object) return PdfCoreError::pdf("page object " + to_string(pages[i]) + " not found");
      PdfDictionary* page = object->as_dictionary();
      if (!page) return PdfCoreError::pdf("page object " + to_string(pages[i]) + " is not a dictionary");
      auto box = read_visible_box(document, *page);
      if (!box) return box.error();
      // On a box 612 wide starting at 0 the text starts at 266; on one 100 wide, 10 would be too
      // close to the edge, so 36 is used.
      const double x = std::max(box->llx + box->width * 0.5 - 40, box->llx + 36);
      const double y = box->lly + 24;

      if (!font) font = document.add(helvetica_font());
      auto fonts = page_resource_category(document, *page, "Font");
      if (!fonts) return fonts.error();
      (*fonts)->set("VsFt", *font);

      // The first Q closes the q of the `save` stream, dropping whatever graphics state the page
      // left; the leading newline keeps it apart from the page's last operator.
      std::string footer = "\nQ\nq\nBT\n/VsFt 9 Tf\n0 g\n0 Tr\n";
      append_number(footer, x);
      footer += ' ';
      append_number(footer, y);
      footer += " Td\n";
      append_show_text(footer, "Page " + std::to_string(i + 1) + " of " + total);
      footer += "ET\nQ\n";
      if (!save) save = add_content_stream(document, "q\n");
      surround_contents(document, *page, *save, add_content_stream(document, std::move(footer)));
      progress.count_page();
    }
    return {};
  });
}

}  // namespace pdf_core
