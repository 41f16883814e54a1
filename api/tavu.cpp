// The C interface of the shared library: recognisers, recognition of pixels and files, and the
// text of the last page.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>

#include "api/api.h"
#include "cli/input.h"
#include "database/database.h"
#include "engine/job.h"
#include "engine/pgm2asc.h"
#include "output/lines.h"

// Each recognition takes one path: an entry point checks its arguments, then recognise locks the
// engine, sets up a fresh job from the recogniser's options, lets a callback fill the source
// image, runs the engine and keeps text and page model in the recogniser for later copying.
// Failures below travel as exceptions until recognise or guarded turns them into a status and a
// stored reason. The assertions that come first tie the public constants to the engine's, because
// option values are handed over as plain numbers without translation.
static_assert(TAVU_MODE_DB == tavu::MODE_USE_DB && TAVU_MODE_ZONING == tavu::MODE_ZONING &&
              TAVU_MODE_NO_COMPARE == tavu::MODE_NO_COMPARE &&
              TAVU_MODE_NO_DIVIDE == tavu::MODE_NO_DIVIDE &&
              TAVU_MODE_NO_CONTEXT == tavu::MODE_NO_CONTEXT &&
              TAVU_MODE_CLUSTER == tavu::MODE_CLUSTER && TAVU_MODE_TEACH == tavu::MODE_TEACH &&
              TAVU_MODE_DB_ONLY == tavu::MODE_DB_ONLY && TAVU_MODE_INVERT == tavu::MODE_INVERT &&
              TAVU_MODE_NO_INVERT_DETECT == tavu::MODE_NO_INVERT_DETECT &&
              TAVU_MODE_NO_TURN_DETECT == tavu::MODE_NO_TURN_DETECT &&
              TAVU_MODE_NO_ADAPTIVE == tavu::MODE_NO_ADAPTIVE &&
              TAVU_MODE_UPSCALE == tavu::MODE_UPSCALE &&
              TAVU_MODE_NO_DESPECKLE == tavu::MODE_NO_DESPECKLE &&
              TAVU_MODE_NO_THICKEN == tavu::MODE_NO_THICKEN);
static_assert(TAVU_VERBOSE_DETAIL == tavu::VERBOSE_DETAIL &&
              TAVU_VERBOSE_SHAPES == tavu::VERBOSE_SHAPES &&
              TAVU_VERBOSE_PATTERNS == tavu::VERBOSE_PATTERNS &&
              TAVU_VERBOSE_RECOGNITION == tavu::VERBOSE_RECOGNITION &&
              TAVU_VERBOSE_LINES == tavu::VERBOSE_LINES &&
              TAVU_VERBOSE_DEBUG_IMAGES == tavu::VERBOSE_DEBUG_IMAGES);
static_assert(TAVU_MAX_SIDE == tavu::MAX_IMAGE_SIDE && TAVU_MAX_PIXELS == tavu::MAX_IMAGE_PIXELS);
// The names are compared one by one and then counted, so a name added on one side only stops the
// build.
static_assert([] {
  const char *names[] = {TAVU_DEBUG_IMAGES};
  for (int i = 0; i < 3; i++)
    if (std::string_view(names[i]) != tavu::DEBUG_IMAGE_NAMES[i]) return false;
  return std::size(names) == std::size(tavu::DEBUG_IMAGE_NAMES);
}());
static_assert(TAVU_ENCODING_LATIN1 == tavu::FORMAT_ISO8859_1 &&
              TAVU_ENCODING_TEX == tavu::FORMAT_TEX && TAVU_ENCODING_HTML == tavu::FORMAT_HTML &&
              TAVU_ENCODING_XML == tavu::FORMAT_XML && TAVU_ENCODING_NCR == tavu::FORMAT_NCR &&
              TAVU_ENCODING_UTF8 == tavu::FORMAT_UTF8 && TAVU_ENCODING_ASCII == tavu::FORMAT_ASCII);

namespace tavu {

// The mutex is built on the first call, whatever the order of static initialisation. It is not
// recursive: code that holds it must not call refuse or recognise, which take it themselves.
std::mutex &engine_lock() {
  static std::mutex lock;
  return lock;
}

void note_error(tavu_recogniser *r, const char *why) noexcept {
  if (!r) return;
  // The assignment may allocate and throw, which would end the program in a noexcept function;
  // clearing needs no memory.
  try {
    r->error = why;
  } catch (...) {
    r->error.clear();
  }
}

// Takes the lock itself, so it has to run before recognise and not inside it. Dropping the old
// page keeps a caller who overlooks the status from reading an earlier result as this call's.
int refuse(tavu_recogniser *r, const char *why) {
  std::lock_guard<std::mutex> lock(engine_lock());
  r->text.clear();
  r->page.reset();
  note_error(r, why);
  return TAVU_ERROR_ARGUMENT;
}

int check_page(tavu_recogniser *r, const void *result) {
  if (!result) {
    note_error(r, "no place for the result");
    return TAVU_ERROR_ARGUMENT;
  }
  if (!r->page) {
    note_error(r, "no page has been recognised");
    return TAVU_ERROR_NO_PAGE;
  }
  // Cleared before the caller's copying starts, so a reason that guarded notes during that work is
  // kept.
  r->error.clear();
  return TAVU_OK;
}

// The memory comes from malloc because tavu_free_text releases it with free. One byte more than
// the size takes the terminator, so an empty string still gives an allocated "" and not null.
int give_text(const std::string &s, char **text) {
  *text = static_cast<char *>(std::malloc(s.size() + 1));
  if (!*text) return TAVU_ERROR_NO_MEMORY;
  std::memcpy(*text, s.c_str(), s.size() + 1);
  return TAVU_OK;
}

namespace {

// The turn may be -1, 0, 90, 180 or 270. The lower bound is tested separately because -90 % 90 is
// also 0. For mode and verbose only negative values are refused, so unknown bits pass.
bool options_in_range(const tavu_options &o) {
  // At 255 every grey value would be ink: the page would be one dark object. The pitch stage
  // multiplies the space width by a line height.
  return o.threshold >= 0 && o.threshold <= 254 && o.dust_size >= -1 && o.space_width >= 0 &&
         o.space_width <= TAVU_MAX_SIDE && o.mode >= 0 && o.encoding >= TAVU_ENCODING_LATIN1 &&
         o.encoding <= TAVU_ENCODING_ASCII && o.verbose >= 0 &&
         (o.turn == -1 || (o.turn >= 0 && o.turn <= 270 && o.turn % 90 == 0));
}

// Null and "" stay different: null becomes an empty optional, which text_or_null turns back into
// null.
std::optional<std::string> copy(const char *s) {
  return s ? std::optional<std::string>(s) : std::nullopt;
}

// The pointer lasts only while the optional lives and its string is unchanged.
const char *text_or_null(const std::optional<std::string> &s) {
  return s ? s->c_str() : nullptr;
}

// The strings passed on lie in r, so r must stay open and unchanged while the job runs.
void configure(job_t *job, const tavu_recogniser &r) {
  const tavu_options &o = r.options;
  job->cfg.cs = o.threshold;
  job->cfg.space_width = o.space_width;
  job->cfg.mode = o.mode;
  job->cfg.dust_size = o.dust_size;
  job->cfg.digits_only = o.digits_only;
  job->cfg.verbose = o.verbose;
  job->cfg.output_format = o.encoding;
  job->cfg.char_filter = text_or_null(r.chars);
  // Unlike the filter and the database path, this setting falls back to a string instead of null.
  job->cfg.list_chars = r.list_chars ? r.list_chars->c_str() : "_";
  job->cfg.db_path = text_or_null(r.db_path);
  job->cfg.turn = o.turn;
}

// Reads a page with read (which fills the source image or throws after its message) and
// recognises it; the recogniser keeps the page's text and model. The page has the resolution
// xres x yres (0: unknown).
template <class Read>
int recognise(tavu_recogniser *r, const char *name, Read read, int xres = 0, int yres = 0) {
  // Held through reading, recognition and clean-up, since JOB and the text lines are shared by the
  // whole process. It also keeps tavu_get_text and tavu_get_page from seeing a half-replaced page.
  std::lock_guard<std::mutex> lock(engine_lock());
  r->error.clear();
  r->text.clear();
  r->page.reset();
  job_t job;
  // Engine code such as the barcode decoders reads its settings through JOB. It points at a local
  // variable, so stages that use it must finish before this function returns.
  JOB = &job;
  job_init(&job);
  job.src.name = name;
  job.src.xres = xres;
  job.src.yres = yres;
  configure(&job, *r);
  int status = TAVU_OK;
  bool read_done = false;
  try {
    read(&job.src.image);
    read_done = true;
    pgm2asc(&job);
    // getTextLine gives null after the last line. Each line gets its own newline, so "ab" and "cd"
    // become "ab\ncd\n". The copy has to be made before free_textlines below.
    for (int i = 0; const char *line = getTextLine(i); i++) (r->text += line) += '\n';
    if (job.res.page) {
      // The model changes owner here; clearing the job's pointer leaves the recogniser as the only
      // one.
      r->page.reset(job.res.page);
      job.res.page = nullptr;
    } else {
      // A page without any dark object has no assembled lines, but it is still a page.
      r->page = std::make_unique<page_model>();
      // Without a model check_page would answer TAVU_ERROR_NO_PAGE for a blank page. This one has
      // a size and no blocks, and its text is whatever lines were found.
      r->page->image = name;
      r->page->width = job.src.image.x;
      r->page->height = job.src.image.y;
    }
  } catch (const fatal_error &e) {
    // The reader or the stage has written its message; the recogniser keeps it too.
    note_error(r, e.what());
    // The same exception type comes from reader and engine, so read_done decides whether the image
    // or the recognition is to blame.
    status = read_done ? TAVU_ERROR_FAILED : TAVU_ERROR_INPUT;
  } catch (const std::bad_alloc &) {
    // This handler must stand before the one for std::exception, the base class of bad_alloc, or
    // it would never be reached.
    note_error(r, "out of memory");
    status = TAVU_ERROR_NO_MEMORY;
  } catch (const std::exception &e) {
    note_error(r, e.what());
    status = TAVU_ERROR_FAILED;
  }
  if (status != TAVU_OK) {
    // The failure may have come after some lines were appended; text and page are kept together or
    // not at all.
    r->text.clear();
    r->page.reset();
  }
  // The handlers above do not return, so success and caught failures both pass here. free_patterns
  // takes the job and so comes before job_free.
  free_textlines();
  free_patterns(&job);
  job_free(&job);
  return status;
}

// The grey of each pixel: the first byte of grey pixels, the mean of the three colours of
// colour ones.
void grey_page(const unsigned char *pixels, int width, int height, std::size_t row_bytes,
               int channels, pix *out) {
  auto *p = static_cast<unsigned char *>(std::malloc(static_cast<std::size_t>(width) * height));
  if (!p) throw std::bad_alloc();
  for (int y = 0; y < height; y++) {
    // Rows start row_bytes apart, which may include padding, while the grey copy is packed at one
    // byte per pixel.
    const unsigned char *row = pixels + y * row_bytes;
    unsigned char *to = p + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; x++) {
      const unsigned char *b = row + x * channels;
      // Two channels use the first byte only, and a fourth channel is ignored. Colours 200, 100
      // and 50 add up as int to 350 and give 116.
      to[x] = channels >= 3 ? static_cast<unsigned char>((b[0] + b[1] + b[2]) / 3) : b[0];
    }
  }
  *out = pix{p, width, height, 1};
}

// Why a page of these dimensions cannot be taken, or null.
const char *bad_pixels(const void *pixels, int width, int height, std::size_t row_bytes,
                       int channels) {
  if (!pixels) return "no pixels";
  if (channels < 1 || channels > 4) return "channels is not 1 to 4";
  if (width < 1 || height < 1 || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE)
    return "width or height is not 1 to 32767";
  // The side limits alone would let through about four times as many pixels: 16384 x 16384 is
  // exactly 2^28 and passes, 16385 x 16384 does not.
  if (static_cast<long long>(width) * height > MAX_IMAGE_PIXELS) return "more than 2^28 pixels";
  const std::size_t row = static_cast<std::size_t>(width) * channels;
  // Longer rows are allowed: ten pixels of three channels need 30 bytes, and 32 is accepted as
  // padding.
  if (row_bytes < row) return "row bytes is less than width times channels";
  // Keeps height * row_bytes + row within size_t, so the offsets in grey_page cannot wrap. The
  // division relies on the height having been checked to be at least 1.
  if (row_bytes > (SIZE_MAX - row) / static_cast<std::size_t>(height))
    return "row bytes is too large";
  return nullptr;
}

}  // namespace

}  // namespace tavu

using tavu::guarded;

extern "C" {

const char *tavu_version(void) {
  return TAVU_VERSION;
}

// The texts are literals, which the caller must not free.
const char *tavu_status_text(int status) {
  switch (status) {
    case TAVU_OK:
      return "success";
    case TAVU_ERROR_ARGUMENT:
      return "a null pointer, or a size or option out of range";
    case TAVU_ERROR_INPUT:
      return "the image could not be read";
    case TAVU_ERROR_FAILED:
      return "the recognition stopped";
    case TAVU_ERROR_NO_MEMORY:
      return "out of memory";
    case TAVU_ERROR_NO_PAGE:
      return "no page has been recognised";
  }
  return "unknown status";
}

// These defaults must stay within options_in_range, since tavu_open checks them too when it is
// given no options.
void tavu_options_init(tavu_options *o) {
  if (!o) return;
  *o = tavu_options{};
  o->dust_size = -1;
  o->encoding = TAVU_ENCODING_UTF8;
  o->turn = -1;
}

int tavu_open(const tavu_options *options, tavu_recogniser **recogniser) {
  if (!recogniser) return TAVU_ERROR_ARGUMENT;
  *recogniser = nullptr;
  tavu_options o;
  tavu_options_init(&o);
  // The caller's struct replaces the defaults as a whole. One that was merely zeroed asks for
  // dust_size 0 and turn 0, not -1, so callers should start from tavu_options_init.
  if (options) o = *options;
  if (!tavu::options_in_range(o)) return TAVU_ERROR_ARGUMENT;
  return guarded(nullptr, [&]() -> int {
    auto r = std::make_unique<tavu_recogniser>();
    r->options = o;
    r->chars = tavu::copy(o.chars);
    r->db_path = tavu::copy(o.db_path);
    r->list_chars = tavu::copy(o.list_chars);
    // The engine joins the directory and the file names directly.
    if (r->db_path && (r->db_path->empty() || r->db_path->back() != '/')) *r->db_path += '/';
    // Until here the options still point at the caller's strings. They are redirected after the
    // slash is added, because appending may move the characters. Releasing r moves nothing, so the
    // pointers stay valid until tavu_close.
    r->options.chars = tavu::text_or_null(r->chars);
    r->options.db_path = tavu::text_or_null(r->db_path);
    r->options.list_chars = tavu::text_or_null(r->list_chars);
    *recogniser = r.release();
    return TAVU_OK;
  });
}

// Takes no lock, so no other call may still be using the recogniser. Null is allowed.
void tavu_close(tavu_recogniser *recogniser) {
  delete recogniser;
}

// The text belongs to the recogniser: it may change with the next call on it and is gone after
// tavu_close.
const char *tavu_error(const tavu_recogniser *recogniser) {
  return recogniser ? recogniser->error.c_str() : "";
}

int tavu_recognise_pixels(tavu_recogniser *r, const void *pixels, int width, int height,
                          size_t row_bytes, int channels) {
  return tavu_recognise_page(r, pixels, width, height, row_bytes, channels, nullptr, 0, 0);
}

int tavu_recognise_page(tavu_recogniser *r, const void *pixels, int width, int height,
                        size_t row_bytes, int channels, const char *name, int xres, int yres) {
  if (!r) return TAVU_ERROR_ARGUMENT;
  return guarded(r, [&]() -> int {
    // The checks run inside guarded because refuse locks a mutex, which may throw, and nothing may
    // be thrown across the C interface.
    if (const char *why = tavu::bad_pixels(pixels, width, height, row_bytes, channels))
      return tavu::refuse(r, why);
    if (xres < 0 || yres < 0) return tavu::refuse(r, "a resolution is negative");
    // The pixels are read during this call and copied to grey, so the caller may release them once
    // it returns.
    return tavu::recognise(
        r, name ? name : "",
        [&](tavu::pix *p) {
          tavu::grey_page(static_cast<const unsigned char *>(pixels), width, height, row_bytes,
                          channels, p);
        },
        xres, yres);
  });
}

int tavu_recognise_file(tavu_recogniser *r, const char *path) {
  if (!r) return TAVU_ERROR_ARGUMENT;
  return guarded(r, [&]() -> int {
    if (!path) return tavu::refuse(r, "no file name");
    return tavu::recognise(r, path,
                           [&](tavu::pix *p) { tavu::read_image(path, p, r->options.verbose); });
  });
}

int tavu_recognise_memory(tavu_recogniser *r, const void *data, size_t size) {
  if (!r) return TAVU_ERROR_ARGUMENT;
  return guarded(r, [&]() -> int {
    if (!data) return tavu::refuse(r, "no data");
    // The stream is opened for reading, so the const_cast leads to no write into the caller's
    // data. The unique_ptr closes it even when the reader throws.
    return tavu::recognise(r, "", [&](tavu::pix *p) {
      std::unique_ptr<std::FILE, decltype(&std::fclose)> f(
          fmemopen(const_cast<void *>(data), size, "rb"), std::fclose);
      if (!f) throw std::bad_alloc();
      tavu::read_image_stream(f.get(), p, r->options.verbose);
    });
  });
}

int tavu_get_text(tavu_recogniser *r, char **text) {
  if (text) *text = nullptr;
  if (!r) return TAVU_ERROR_ARGUMENT;
  return guarded(r, [&]() -> int {
    // Keeps a recognition on another thread from replacing the text while it is copied. The copy
    // is the caller's own and outlasts the next recognition.
    std::lock_guard<std::mutex> lock(tavu::engine_lock());
    if (int status = tavu::check_page(r, text)) return status;
    return tavu::give_text(r->text, text);
  });
}

void tavu_free_text(char *text) {
  std::free(text);
}

int tavu_set_progress_file(const char *path) {
  // No recogniser takes part, so a failure leaves only the status and no reason for tavu_error.
  return guarded(nullptr, [&]() -> int {
    std::lock_guard<std::mutex> lock(tavu::engine_lock());
    return tavu::ini_progress(path) == 0 ? TAVU_OK : TAVU_ERROR_FAILED;
  });
}

int tavu_progress_note(const char *text) {
  if (!text) return TAVU_ERROR_ARGUMENT;
  return guarded(nullptr, [&]() -> int {
    // Waits for a running recognition to end, so a note cannot be written in the middle of one.
    std::lock_guard<std::mutex> lock(tavu::engine_lock());
    tavu::progress_note(text);
    return TAVU_OK;
  });
}

}  // extern "C"
