/*
 * Writes pages as ALTO into two strings held by the document: alto_page adds the blocks, lines,
 * words and gaps of a page to layout and its barcodes to tags. alto_end then wraps both in the
 * header and the closing elements, with the tags first. All pages must go through the same
 * alto_document, as its barcode count links each string to its tag.
 */
#include "output/write_alto.h"

#include "output/markup.h"

namespace tavu {

namespace {

std::string position(int x0, int y0, int x1, int y1) {
  // Bounds are inclusive: a box from column 10 to 19 is 19 - 10 + 1 = 10 pixels wide.
  return format(" HPOS=\"%d\" VPOS=\"%d\" WIDTH=\"%d\" HEIGHT=\"%d\"", x0, y0, x1 - x0 + 1,
                y1 - y0 + 1);
}

}  // namespace

void alto_page(alto_document &doc, const page_model &page, int number) {
  const int p = number + 1;
  std::string &out = doc.layout;
  out += format("    <Page ID=\"page_%d\" PHYSICAL_IMG_NR=\"%d\" WIDTH=\"%d\" HEIGHT=\"%d\">\n", p,
                p, page.width, page.height);
  out += "      <PrintSpace" + position(0, 0, page.width - 1, page.height - 1) + ">\n";
  // The counters run over the whole page and do not restart in a block; with the page number in
  // front, pages of different numbers never share an id.
  int b_no = 0, l_no = 0, w_no = 0;
  for (const page_block &b : page.blocks) {
    out += format("        <TextBlock ID=\"block_%d_%d\"", p, ++b_no) +
           position(b.x0, b.y0, b.x1, b.y1) + ">\n";
    for (std::size_t i = b.first; i < b.end; i++) {
      const page_line &l = page.lines[i];
      // The range of a block may enclose lines without words, which have no box to write.
      if (l.words.empty()) continue;
      out += format("          <TextLine ID=\"line_%d_%d\"", p, ++l_no) +
             position(l.x0_box, l.y0_box, l.x1_box, l.y1_box) + ">\n";
      for (std::size_t k = 0; k < l.words.size(); k++) {
        const page_word &w = l.words[k];
        if (k > 0) {
          const page_word &v = l.words[k - 1];
          // The gap lies strictly between the boxes: after a word ending at column 19, one
          // starting at 25 leaves 25 - 19 - 1 = 5 pixels from column 20. Words that overlap give
          // 0, not a negative width.
          out += format("            <SP WIDTH=\"%d\" HPOS=\"%d\" VPOS=\"%d\" />\n",
                        std::max(w.x0 - v.x1 - 1, 0), v.x1 + 1, v.y0);
        }
        out += format("            <String ID=\"string_%d_%d\"", p, ++w_no) +
               position(w.x0, w.y0, w.x1, w.y1) + format(" WC=\"%.2f\"", w.confidence / 100.0);
        const page_item &first = l.items[w.first];
        if (first.is_barcode) {
          // Counted over all pages, because the document has a single tag list; the same number
          // has to go into TAGREFS here and into the ID of the tag.
          const int t = ++doc.barcodes;
          out += format(" TAGREFS=\"barcode_%d\"", t);
          doc.tags += format("    <OtherTag ID=\"barcode_%d\" TYPE=\"barcode\" LABEL=\"", t);
          append_escaped(doc.tags, first.barcode.symbology);
          doc.tags += "\" DESCRIPTION=\"check " + first.barcode.check + "\" />\n";
        }
        out += " CONTENT=\"";
        append_escaped(out, word_text(l, w));
        out += "\" />\n";
      }
      out += "          </TextLine>\n";
    }
    out += "        </TextBlock>\n";
  }
  out += "      </PrintSpace>\n    </Page>\n";
}

std::string alto_end(const alto_document &doc) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<alto xmlns=\"http://www.loc.gov/standards/alto/ns-v4#\"\n"
      "      xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
      "      xsi:schemaLocation=\"http://www.loc.gov/standards/alto/ns-v4# "
      "http://www.loc.gov/standards/alto/v4/alto-4-2.xsd\">\n"
      "  <Description>\n"
      "    <MeasurementUnit>pixel</MeasurementUnit>\n"
      "    <OCRProcessing ID=\"ocr\">\n"
      "      <ocrProcessingStep>\n"
      "        <processingSoftware>\n"
      "          <softwareName>";
  out += OCR_SYSTEM;
  out +=
      "</softwareName>\n"
      "        </processingSoftware>\n"
      "      </ocrProcessingStep>\n"
      "    </OCRProcessing>\n"
      "  </Description>\n";
  if (!doc.tags.empty()) out += "  <Tags>\n" + doc.tags + "  </Tags>\n";
  out += "  <Layout>\n" + doc.layout + "  </Layout>\n</alto>\n";
  return out;
}

}  // namespace tavu
