/*
 * Writes small PDFs as text, opens them and checks page counts, rendered sizes, pixels and
 * messages. make_pdf gives a well-formed document whose pages are black on the left half, and the
 * damage test cuts or edits its bytes. failure opens and renders in one go and returns the message
 * or a fixed word, whichever step refused the file.
 */
#include "imageio/pdf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

// A PDF of pages of the given sizes in points, each with black ink over its left half.
bytes make_pdf(const std::vector<std::pair<double, double>> &sizes) {
  const int n = static_cast<int>(sizes.size());
  // The place in this list gives the object number: 1 the catalog, 2 the page tree, then 3 + 2 * i
  // for page i and 4 + 2 * i for its contents, so the order of the pushes matters.
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>"};
  std::string kids;
  for (int i = 0; i < n; ++i) kids += std::to_string(3 + 2 * i) + " 0 R ";
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(n) + " >>");
  for (int i = 0; i < n; ++i) {
    char box[128], ink[128];
    std::snprintf(box, sizeof box, "0 0 %g %g", sizes[i].first, sizes[i].second);
    std::snprintf(ink, sizeof ink, "0 g 0 0 %g %g re f", sizes[i].first / 2, sizes[i].second);
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [" + std::string(box) +
                      "] /Contents " + std::to_string(4 + 2 * i) + " 0 R >>");
    objects.push_back("<< /Length " + std::to_string(std::string(ink).size()) + " >>\nstream\n" +
                      ink + "\nendstream");
  }
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t o : offsets) {
    char entry[32];
    // An entry has to be exactly 20 bytes, which is why a space stands before the newline; readers
    // find entries by multiplying.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", o);
    pdf += entry;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return bytes(pdf.begin(), pdf.end());
}

bytes text(const std::string &s) {
  return bytes(s.begin(), s.end());
}

// Must not be copied, since both copies would free the same buffer.
struct rendered {
  tavu::pix image{nullptr, 0, 0, 1};
  tavu::page_resolution res;
  ~rendered() { std::free(image.p); }
  int at(int x, int y) const { return image.p[y * image.x + x]; }
};

std::string failure(const bytes &file, int index, int dpi) {
  try {
    tavu::pdf_document doc = tavu::open_pdf(file, 0);
    rendered page;
    tavu::render_pdf_page(doc, index, dpi, &page.image);
  } catch (const tavu::image_error &e) {
    return e.what();
  }
  return "rendered";
}

TEST(Pdf, TellsPdfByItsHeader) {
  EXPECT_TRUE(tavu::is_pdf(text("%PDF-1.7\n")));
  // The header is looked for in the first 1024 bytes: at 1000 it is found, behind 1024 it is not.
  EXPECT_TRUE(tavu::is_pdf(text(std::string(1000, 'x') + "%PDF-1.4")));
  EXPECT_FALSE(tavu::is_pdf(text(std::string(1024, 'x') + "%PDF-1.4")));
  EXPECT_FALSE(tavu::is_pdf(text("%PDF")));
  EXPECT_FALSE(tavu::is_pdf(text("")));
}

TEST(Pdf, RendersEveryPageAtTheResolutionAsked) {
  const bytes file = make_pdf({{100, 50}, {60, 40}, {80, 30}});
  tavu::pdf_document doc = tavu::open_pdf(file, 0);
  ASSERT_EQ(tavu::pdf_page_count(doc), 3);
  // Points are 1/72 inch: 60 x 40 at 144 dpi gives 120 x 80 pixels.
  const struct {
    int index, dpi, width, height;
  } cases[] = {{0, 72, 100, 50}, {1, 72, 60, 40}, {2, 72, 80, 30}, {1, 144, 120, 80}};
  for (const auto &c : cases) {
    rendered page;
    page.res = tavu::render_pdf_page(doc, c.index, c.dpi, &page.image);
    ASSERT_EQ(page.image.x, c.width) << c.index;
    ASSERT_EQ(page.image.y, c.height) << c.index;
    EXPECT_EQ(page.image.bpp, 1);
    EXPECT_EQ(page.res.x, c.dpi);
    EXPECT_EQ(page.res.y, c.dpi);
    // Both columns keep clear of the edge at half width, where smoothing could give a grey.
    EXPECT_EQ(page.at(2, c.height / 2), 0);
    EXPECT_EQ(page.at(c.width - 3, c.height / 2), 255);
  }
}

TEST(Pdf, RefusesPagesBeyondTheLimitsBeforeRendering) {
  // Sizes round up: 842 * 300 / 72 = 3508.3 gives 3509.
  const bytes wide = make_pdf({{100000, 842}});
  EXPECT_EQ(failure(wide, 0, 300),
            "PDF page of 100000 x 842 points: 416667 x 3509 pixels at 300 dpi, too large");
  // At a lower resolution the same page fits.
  EXPECT_EQ(failure(wide, 0, 20), "rendered");
  // Each side fits, the area does not.
  EXPECT_EQ(failure(make_pdf({{7000, 7000}}), 0, 300),
            "PDF page of 7000 x 7000 points: 29167 x 29167 pixels at 300 dpi, too large");
}

TEST(Pdf, RefusesDamagedDocuments) {
  const bytes file = make_pdf({{100, 50}});
  EXPECT_EQ(failure(bytes(file.begin(), file.begin() + 40), 0, 72),
            "truncated or damaged PDF document");
  EXPECT_EQ(failure(text("%PDF-1.4\ngarbage\n"), 0, 72), "truncated or damaged PDF document");
  // A page list that claims pages it does not have: more than the document has objects, or
  // just a few more.
  auto claiming = [&](const char *count) {
    std::string pdf(file.begin(), file.end());
    // /Count 3 has the old length and keeps the later offsets of the xref table true; /Count
    // 1000000 shifts them by 6 bytes.
    pdf.replace(pdf.find("/Count 1"), 8, count);
    return bytes(pdf.begin(), pdf.end());
  };
  EXPECT_EQ(failure(claiming("/Count 1000000"), 0, 72),
            "truncated or damaged PDF document: no page found");
  const bytes three = claiming("/Count 3");
  // A small excess is taken as stated; only asking for a page that is not there fails.
  ASSERT_EQ(tavu::pdf_page_count(tavu::open_pdf(three, 0)), 3);
  EXPECT_EQ(failure(three, 0, 72), "rendered");
  EXPECT_EQ(failure(three, 2, 72), "PDF page cannot be read");
}

}  // namespace
