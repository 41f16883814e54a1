// Structured documents through the C interface: the hOCR, ALTO and TSV writers over the pages
// of one or more recognitions.
#include "api/api.h"
#include "output/write_alto.h"
#include "output/write_hocr.h"
#include "output/write_tsv.h"

// A document holds a format and a page count, and hands its text out in pieces: begin gives the
// opening, each add gives one recogniser's current page, and end gives the closing, to be joined
// in that order. hOCR and TSV pages come back at once, whereas ALTO pages gather in the document,
// so begin and add give empty strings for that format and end gives the text. Only add takes the
// engine lock, since only it reads a recogniser.
struct tavu_document {
  int format;
  int pages = 0;
  tavu::alto_document alto;
};

extern "C" {

int tavu_document_begin(int format, tavu_document **document, char **text) {
  if (document) *document = nullptr;
  if (text) *text = nullptr;
  if (!document || !text || format < TAVU_FORMAT_HOCR || format > TAVU_FORMAT_TSV)
    return TAVU_ERROR_ARGUMENT;
  return tavu::guarded(nullptr, [&]() -> int {
    auto d = std::make_unique<tavu_document>();
    d->format = format;
    const std::string begin = format == TAVU_FORMAT_HOCR  ? tavu::hocr_begin()
                              : format == TAVU_FORMAT_TSV ? tavu::tsv_begin()
                                                          : "";
    // The document still belongs to d here, so a failed copy frees it and the caller's pointer
    // stays null.
    if (int status = tavu::give_text(begin, text)) return status;
    *document = d.release();
    return TAVU_OK;
  });
}

int tavu_document_add(tavu_document *d, tavu_recogniser *r, char **text) {
  if (text) *text = nullptr;
  if (!d || !r) return TAVU_ERROR_ARGUMENT;
  return tavu::guarded(r, [&]() -> int {
    std::lock_guard<std::mutex> lock(tavu::engine_lock());
    if (int status = tavu::check_page(r, text)) return status;
    std::string page;
    if (d->format == TAVU_FORMAT_HOCR) page = tavu::hocr_page(*r->page, d->pages);
    if (d->format == TAVU_FORMAT_ALTO) tavu::alto_page(d->alto, *r->page, d->pages);
    if (d->format == TAVU_FORMAT_TSV) page = tavu::tsv_page(*r->page, d->pages);
    // The writers were given the count before this page, so the first page has number 0.
    d->pages++;
    return tavu::give_text(page, text);
  });
}

int tavu_document_end(tavu_document *d, char **text) {
  if (text) *text = nullptr;
  if (!d) return TAVU_ERROR_ARGUMENT;
  // Ownership is taken before text is checked, so the document is gone even when this call fails,
  // and the caller must not use it again.
  std::unique_ptr<tavu_document> document(d);
  if (!text) return TAVU_ERROR_ARGUMENT;
  return tavu::guarded(nullptr, [&]() -> int {
    const std::string end = d->format == TAVU_FORMAT_HOCR   ? tavu::hocr_end()
                            : d->format == TAVU_FORMAT_ALTO ? tavu::alto_end(d->alto)
                                                            : "";
    return tavu::give_text(end, text);
  });
}

}  // extern "C"
