/*
 * Writes pages as hOCR, each as a string of its own that depends on no other page. hocr_begin
 * opens the html and body elements that hocr_end closes, so the page strings have to stand between
 * them. Within a page the nesting is block, paragraph, line, word, and the geometry of each
 * element goes into its title attribute as properties parted by semicolons.
 */
#include "output/write_hocr.h"

#include "output/markup.h"

namespace tavu {

namespace {

std::string bbox(int x0, int y0, int x1, int y1) {
  // hOCR boxes end one past the last pixel.
  return format("bbox %d %d %d %d", x0, y0, x1 + 1, y1 + 1);
}

// The base line as hOCR gives it: slope, and offset from the bottom left corner of the box.
// Boxes outside every text line (a barcode, say) stand on their bottom.
std::string baseline(const page_model &page, const page_line &l) {
  // The slope is the descent over the full page width, so it is the same for all lines of the
  // page; a page of width 0 gets 0 instead of a division by zero.
  const double slope = page.width > 0 ? static_cast<double>(page.dy) / page.width : 0;
  if (l.m3 <= 0 || page.width <= 0) return format("; baseline %.4f 0", slope);
  // m3 holds for page column 0 and is moved down the slope to the left edge of the box. With m3 =
  // 200, dy = 10, width = 1000, x0_box = 300 and y1_box = 204 this gives 203, and 203 - 205 = -2:
  // the base line starts two pixels above the bottom of the box.
  const int at_left = l.m3 + l.x0_box * page.dy / page.width;
  return format("; baseline %.4f %d", slope, at_left - (l.y1_box + 1));
}

}  // namespace

std::string hocr_begin() {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"\n"
      "    \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
      "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">\n"
      " <head>\n"
      "  <title></title>\n"
      "  <meta http-equiv=\"Content-Type\" content=\"text/html;charset=utf-8\" />\n"
      "  <meta name=\"ocr-system\" content=\"";
  out += OCR_SYSTEM;
  out +=
      "\" />\n"
      "  <meta name=\"ocr-capabilities\" content=\"ocr_page ocr_carea ocr_par ocr_line "
      "ocrx_word ocrp_wconf\" />\n"
      " </head>\n"
      " <body>\n";
  return out;
}

std::string hocr_page(const page_model &page, int number) {
  const int p = number + 1;
  std::string out = format("  <div class=\"ocr_page\" id=\"page_%d\" title=\"image &quot;", p);
  append_escaped(out, page.image);
  // The title attribute itself stands in double quotes, so the quotes around the image name are
  // written as entities. ppageno counts from 0, while the ids count from 1.
  out += "&quot;; " + bbox(0, 0, page.width - 1, page.height - 1) + format("; ppageno %d", number);
  if (page.xres > 0 && page.yres > 0) out += format("; scan_res %d %d", page.xres, page.yres);
  out += "\">\n";
  int b_no = 0, l_no = 0, w_no = 0;
  for (const page_block &b : page.blocks) {
    // Each block holds exactly one paragraph, so both elements share the number and the box.
    b_no++;
    const std::string box = bbox(b.x0, b.y0, b.x1, b.y1);
    out += format("   <div class=\"ocr_carea\" id=\"block_%d_%d\" title=\"", p, b_no) + box +
           "\">\n" + format("    <p class=\"ocr_par\" id=\"par_%d_%d\" title=\"", p, b_no) + box +
           "\">\n";
    for (std::size_t i = b.first; i < b.end; i++) {
      const page_line &l = page.lines[i];
      if (l.words.empty()) continue;
      out += format("     <span class=\"ocr_line\" id=\"line_%d_%d\" title=\"", p, ++l_no) +
             bbox(l.x0_box, l.y0_box, l.x1_box, l.y1_box) + baseline(page, l) + "\">";
      // The line break stands before each word's span, not after it, so the text of a word is
      // never followed by white space inside its own element.
      for (const page_word &w : l.words) {
        out += format("\n      <span class=\"ocrx_word\" id=\"word_%d_%d\" title=\"", p, ++w_no) +
               bbox(w.x0, w.y0, w.x1, w.y1) + format("; x_wconf %d", w.confidence);
        const page_item &first = l.items[w.first];
        if (first.is_barcode) {
          out += "; x_barcode &quot;";
          append_escaped(out, first.barcode.symbology);
          out += "&quot; " + first.barcode.check;
        }
        out += "\">";
        append_escaped(out, word_text(l, w));
        out += "</span>";
      }
      out += "\n     </span>\n";
    }
    out += "    </p>\n   </div>\n";
  }
  out += "  </div>\n";
  return out;
}

std::string hocr_end() {
  return " </body>\n</html>\n";
}

}  // namespace tavu
