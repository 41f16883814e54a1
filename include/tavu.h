/* TAVU: optical character recognition of printed text and barcodes.
 *
 * A recogniser holds the settings of the engine; each recognition reads one page, given as
 * pixels or as an image file, and keeps what it found until the next one: the text in the
 * recogniser's encoding and the page with its text lines and words. Everything the library
 * returns is allocated by it and released by the matching tavu_free_... call.
 *
 * Errors are status codes (TAVU_OK is 0); tavu_error() tells what went wrong in the last call
 * on a recogniser, tavu_status_text() what a status means.
 *
 * Threads: every call may be made from any thread. The engine recognises one page at a time in
 * a process, so recognitions from several threads (on the same or on different recognisers)
 * run one after the other; each gives the same result as if it ran alone.
 *
 * The engine writes its diagnostics to standard error: always the line "# no boxes found -
 * stopped" for a page without ink and the message of a file it cannot read, more with the
 * verbose bits. Teaching (TAVU_MODE_TEACH) asks its questions on standard error and reads the
 * answers from standard input.
 *
 * Build with: cc prog.c $(pkg-config --cflags --libs tavu)
 */
#ifndef TAVU_H
#define TAVU_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TAVU_API __attribute__((visibility("default")))

#define TAVU_VERSION "0.0.1"

/* The largest page: a side of at most TAVU_MAX_SIDE pixels, at most TAVU_MAX_PIXELS in all. */
#define TAVU_MAX_SIDE 32767
#define TAVU_MAX_PIXELS (1L << 28)

/* The debug images that verbose bit TAVU_VERBOSE_DEBUG_IMAGES writes in the current
 * directory. */
#define TAVU_DEBUG_IMAGES "out10.bmp", "out20.bmp", "out30.bmp"

/* Status codes. */
enum {
  TAVU_OK = 0,
  TAVU_ERROR_ARGUMENT = 1,  /* a null pointer, or a size or option out of range */
  TAVU_ERROR_INPUT = 2,     /* the image could not be read: missing, unreadable, not an image */
  TAVU_ERROR_FAILED = 3,    /* the recognition stopped: the page has more text lines than the
                               engine holds, a database pattern could not be read, a debug
                               image or the progress file could not be written */
  TAVU_ERROR_NO_MEMORY = 4, /* memory ran out */
  TAVU_ERROR_NO_PAGE = 5    /* no page has been recognised, or the last recognition failed */
};

/* Mode bits (tavu_options.mode). */
enum {
  TAVU_MODE_DB = 0x02,         /* use the character database */
  TAVU_MODE_ZONING = 0x04,     /* find text lines zone by zone (pages with several columns) */
  TAVU_MODE_NO_COMPARE = 0x08, /* do not compare unknown cells with recognised ones */
  TAVU_MODE_NO_DIVIDE = 0x10,  /* do not cut touching characters apart */
  TAVU_MODE_NO_CONTEXT = 0x20, /* no context correction (I, l, 1, | and O, 0) */
  TAVU_MODE_CLUSTER = 0x40,    /* cluster same-shaped characters (reported with verbose 8) */
  TAVU_MODE_TEACH = 0x80,      /* ask on the console for cells the database does not know */
  TAVU_MODE_DB_ONLY = 0x100,   /* recognise with the database only */
  /* The preparation of degraded pages before the threshold. */
  TAVU_MODE_INVERT = 0x200,           /* the page is light print on dark: invert it */
  TAVU_MODE_NO_INVERT_DETECT = 0x400, /* never invert a page found to be light on dark */
  TAVU_MODE_NO_TURN_DETECT = 0x800,   /* never turn a page found to be turned */
  TAVU_MODE_NO_ADAPTIVE = 0x1000,     /* do not even out an uneven background */
  TAVU_MODE_UPSCALE = 0x2000,         /* enlarge a page of small text first */
  TAVU_MODE_NO_DESPECKLE = 0x4000,    /* keep isolated specks */
  TAVU_MODE_NO_THICKEN = 0x8000       /* keep the broken strokes of thin print */
};

/* Diagnostic bits (tavu_options.verbose), written to standard error. */
enum {
  TAVU_VERBOSE_DETAIL = 0x01,      /* threshold, line information, spaces, line assembly */
  TAVU_VERBOSE_SHAPES = 0x02,      /* the listing of shapes */
  TAVU_VERBOSE_PATTERNS = 0x04,    /* the listing with a picture of each shape */
  TAVU_VERBOSE_RECOGNITION = 0x08, /* the recognition of each cell */
  TAVU_VERBOSE_LINES = 0x10,       /* the text lines with their bounds */
  TAVU_VERBOSE_DEBUG_IMAGES = 0x20 /* the debug images TAVU_DEBUG_IMAGES */
};

/* Encodings of the text (tavu_options.encoding). */
enum {
  TAVU_ENCODING_LATIN1 = 0, /* ISO-8859-1 */
  TAVU_ENCODING_TEX = 1,
  TAVU_ENCODING_HTML = 2,
  TAVU_ENCODING_XML = 3, /* the page, line, box and space elements with the candidates */
  TAVU_ENCODING_NCR = 4, /* numeric character references &#N; */
  TAVU_ENCODING_UTF8 = 5,
  TAVU_ENCODING_ASCII = 6 /* ASCII with (0xNN) escapes */
};

/* Structured documents (tavu_document_begin). */
enum {
  TAVU_FORMAT_HOCR = 1, /* hOCR 1.2 */
  TAVU_FORMAT_ALTO = 2, /* ALTO 4, in pixels */
  TAVU_FORMAT_TSV = 3   /* twelve tab-separated columns, one row per page, block, line, word */
};

/* The settings of a recogniser: start from tavu_options_init() and change what you need. The
 * strings are copied by tavu_open(). */
typedef struct tavu_options {
  int threshold;          /* grey threshold 1 to 254: it and darker greys are ink; 0: from
                             the page */
  int dust_size;          /* objects of at most this many pixels are dust; -1: from the page */
  int space_width;        /* word space in pixels, up to TAVU_MAX_SIDE; 0: from the pitch */
  int mode;               /* TAVU_MODE_ bits */
  int digits_only;        /* nonzero: recognise digits only */
  const char *chars;      /* characters that may be recognised ("a-z0-9"); NULL: all */
  const char *db_path;    /* directory of the character database; NULL: "./db/" */
  int encoding;           /* TAVU_ENCODING_ of the text; default UTF-8 */
  int verbose;            /* TAVU_VERBOSE_ bits; 0: no diagnostics */
  const char *list_chars; /* characters whose shapes verbose 2 lists; NULL: "_", the unknown */
  int turn;               /* turn the page clockwise by 0, 90, 180 or 270 degrees first; -1:
                             by the turn the print asks for (the default) */
} tavu_options;

/* Inclusive bounds in pixels; (0, 0) is the top left pixel of the page. */
typedef struct tavu_box {
  int x0, y0, x1, y1;
} tavu_box;

/* A word: the characters between two word spaces, or a barcode. */
typedef struct tavu_word {
  const char *text;    /* UTF-8; a barcode's data as its symbology defines it */
  tavu_box box;        /* its ink */
  int confidence;      /* 0 to 100, that of its least certain character; 0 an unknown one */
  const char *barcode; /* a barcode's symbology ("EAN-13", "Code 128", ...); NULL for text */
  const char *check;   /* a barcode's check: "ok", "failed" or "none"; NULL for text */
} tavu_word;

/* A text line: the words words[first_word] to words[first_word + word_count - 1]. */
typedef struct tavu_line {
  tavu_box box; /* its characters */
  int baseline; /* its base line (the bottom row of letters without descenders) at box.x0;
                   the box's bottom row for boxes outside every text line (a barcode)
                      and on a page turned by 90 or 270 degrees */
  size_t first_word, word_count;
} tavu_line;

/* A text block (a zone with TAVU_MODE_ZONING, else the whole text of the page). */
typedef struct tavu_block {
  tavu_box box;
  size_t first_line, line_count;
} tavu_block;

/* The page as the recognition found it, blocks, lines and words in reading order. */
typedef struct tavu_page {
  int width, height;
  size_t block_count;
  const tavu_block *blocks;
  size_t line_count;
  const tavu_line *lines;
  size_t word_count;
  const tavu_word *words;
} tavu_page;

typedef struct tavu_recogniser tavu_recogniser;
typedef struct tavu_document tavu_document;

/* The library's version, "0.0.1". */
TAVU_API const char *tavu_version(void);
/* What a status code means, in a few words ("the image could not be read"). */
TAVU_API const char *tavu_status_text(int status);

/* The default settings. */
TAVU_API void tavu_options_init(tavu_options *options);
/* A new recogniser with the settings of options (NULL: the defaults), released by
 * tavu_close(). TAVU_ERROR_ARGUMENT when recogniser is NULL or a setting is out of range. */
TAVU_API int tavu_open(const tavu_options *options, tavu_recogniser **recogniser);
TAVU_API void tavu_close(tavu_recogniser *recogniser);
/* Why the last call on recogniser failed (naming the file where there is one); "" after a
 * call that succeeded. Valid until the next call on recogniser. */
TAVU_API const char *tavu_error(const tavu_recogniser *recogniser);

/* Recognises a page of width x height pixels (TAVU_MAX_SIDE, TAVU_MAX_PIXELS), rows
 * row_bytes apart, with channels bytes a pixel: 1 grey, 2 grey and alpha, 3 red, green, blue,
 * 4 red, green, blue and alpha (blue first works as well). Grey 0 is black; a colour pixel's
 * grey is the mean of its three colours; alpha is ignored. The pixels are not changed. */
TAVU_API int tavu_recognise_pixels(tavu_recogniser *recogniser, const void *pixels, int width,
                                   int height, size_t row_bytes, int channels);
/* Recognises a page the caller read from an image file, as tavu_recognise_pixels does: name is
 * the file's name, which the structured documents show (NULL: none); xres and yres are the
 * resolution the file states in pixels per inch (0: not stated), kept with the page for the
 * stages and writers that need its real size. */
TAVU_API int tavu_recognise_page(tavu_recogniser *recogniser, const void *pixels, int width,
                                 int height, size_t row_bytes, int channels, const char *name,
                                 int xres, int yres);
/* Recognises the image in the file path ("-" is standard input): PNM and PCX directly, other
 * formats through the converter program of the name's suffix (tavu(1), INPUT FORMATS).
 * TAVU_ERROR_INPUT, with the reader's message, when it cannot be read. */
TAVU_API int tavu_recognise_file(tavu_recogniser *recogniser, const char *path);

/* Recognises a PNM or PCX image held in memory, size bytes at data. TAVU_ERROR_INPUT, with the
 * reader's message, when it is neither or is damaged. */
TAVU_API int tavu_recognise_memory(tavu_recogniser *recogniser, const void *data, size_t size);

/* The text of the last page in the recogniser's encoding: each output line followed by a line
 * end; "" for a page without text. Release it with tavu_free_text(). */
TAVU_API int tavu_get_text(tavu_recogniser *recogniser, char **text);
TAVU_API void tavu_free_text(char *text);
/* The blocks, lines and words of the last page. Release it with tavu_free_page(). */
TAVU_API int tavu_get_page(tavu_recogniser *recogniser, tavu_page **page);
TAVU_API void tavu_free_page(tavu_page *page);

/* A structured document of one or more pages: tavu_document_begin() gives its opening text,
 * tavu_document_add() the text of each page recognised last by a recogniser (ALTO names the
 * barcodes of all pages before their layout, so it gives its pages with the end),
 * tavu_document_end() the closing text, and releases the document. Every text is released
 * with tavu_free_text(); write them one after the other. */
TAVU_API int tavu_document_begin(int format, tavu_document **document, char **text);
TAVU_API int tavu_document_add(tavu_document *document, tavu_recogniser *recogniser, char **text);
TAVU_API int tavu_document_end(tavu_document *document, char **text);

/* Reports the progress of every recognition of the process to the file path as lines
 * " overall stage" in per cent ("-": standard output; NULL or "": no more progress).
 * TAVU_ERROR_FAILED when the file cannot be opened. */
TAVU_API int tavu_set_progress_file(const char *path);
/* Writes the line "# TEXT" to the progress file, when one is set: where a run of many pages
 * is. */
TAVU_API int tavu_progress_note(const char *text);

#ifdef __cplusplus
}
#endif

#endif
