/*
 * Turns a PDF held in memory into grey pages through poppler and exports its entry points as one
 * table, which the module loader looks up by name. A document is opened once, then counted and
 * rendered page by page. The pixel size of a page is worked out and checked before rendering, and
 * the result is copied out of poppler's image into a malloc buffer.
 */
#include "imageio/pdf.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "imageio/modules.h"

namespace tavu {

namespace {

constexpr double POINTS_PER_INCH = 72.0;

void show_poppler_message(const std::string &message, void *) {
  std::fprintf(stderr, "# poppler: %s\n", message.c_str());
}

void drop_poppler_message(const std::string &, void *) {}

// The rendered size of a page length in points, rounded up as the renderer does.
long long rendered_pixels(double points, int dpi) {
  const double pixels = std::ceil(points * dpi / POINTS_PER_INCH);
  // Converting a NaN or an out-of-range double to an integer is undefined, so such values become
  // -1, which page_size_fits refuses. A length of 595 points at 300 dpi gives 2479.17 and so 2480
  // pixels.
  return pixels >= 0 && pixels < static_cast<double>(LLONG_MAX / 2) ? static_cast<long long>(pixels)
                                                                    : -1;
}

void close_document(poppler::document *doc) {
  delete doc;
}

}  // namespace

pdf_document open_pdf(file_bytes file, int verbose) {
  // The handler is global to poppler: the latest call decides for documents opened earlier too.
  poppler::set_debug_error_function(verbose ? show_poppler_message : drop_poppler_message, nullptr);
  // poppler takes the length as an int, so the cast below needs this bound.
  if (file.size() > static_cast<std::size_t>(INT_MAX)) throw image_error("PDF document too large");
  pdf_document doc(poppler::document::load_from_raw_data(
                       reinterpret_cast<const char *>(file.data()), static_cast<int>(file.size())),
                   pdf_close{close_document});
  if (!doc) throw image_error("truncated or damaged PDF document");
  if (doc->is_locked()) throw image_error("encrypted PDF document");
  if (doc->pages() < 1) throw image_error("truncated or damaged PDF document: no page found");
  return doc;
}

int pdf_page_count(const pdf_document &doc) {
  return doc->pages();
}

page_resolution render_pdf_page(const pdf_document &doc, int index, int dpi, pix *p) {
  std::unique_ptr<poppler::page> page(doc->create_page(index));
  if (!page) throw image_error("PDF page cannot be read");
  const poppler::rectf box = page->page_rect();
  const long long w = rendered_pixels(box.width(), dpi);
  const long long h = rendered_pixels(box.height(), dpi);
  if (!page_size_fits(w, h))
    throw image_error("PDF page of " + std::to_string(std::lround(box.width())) + " x " +
                      std::to_string(std::lround(box.height())) + " points: " + std::to_string(w) +
                      " x " + std::to_string(h) + " pixels at " + std::to_string(dpi) +
                      " dpi, too large");
  poppler::page_renderer renderer;
  renderer.set_image_format(poppler::image::format_gray8);
  renderer.set_render_hint(poppler::page_renderer::antialiasing);
  renderer.set_render_hint(poppler::page_renderer::text_antialiasing);
  const poppler::image image = renderer.render_page(page.get(), dpi, dpi);
  // The image's own size is checked again, since the allocation and the copy go by it.
  if (!image.is_valid() || !page_size_fits(image.width(), image.height()) ||
      image.format() != poppler::image::format_gray8)
    throw image_error("PDF page cannot be rendered");
  const std::size_t iw = image.width();
  const std::size_t ih = image.height();
  unsigned char *out = static_cast<unsigned char *>(std::malloc(iw * ih));
  if (!out) throw image_error("PDF page: out of memory");
  // poppler's rows may be padded, so each is copied alone: the source advances by bytes_per_row,
  // the page by iw. Nothing throws from here on, and p is set last, so a failed page leaves it
  // unchanged.
  for (std::size_t y = 0; y < ih; ++y)
    std::memcpy(out + y * iw, image.const_data() + y * image.bytes_per_row(), iw);
  *p = pix{out, image.width(), image.height(), 1};
  return page_resolution{dpi, dpi};
}

}  // namespace tavu

// A const at namespace scope is local to its file by default; the extern "C" declaration in
// modules.h makes this one visible to dlsym under its plain name.
const tavu::pdf_reader tavu_pdf_reader{tavu::open_pdf, tavu::pdf_page_count, tavu::render_pdf_page};
