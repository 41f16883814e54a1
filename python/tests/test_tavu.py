"""The Python module over the library: every kind of image, the page model, bad arguments.

Run with TAVU_LIBRARY naming the built library and PYTHONPATH the python/ folder (ctest does).
"""

import gzip
import io
import pathlib
import threading

import numpy
import pytest
from PIL import Image

import tavu

FIXTURES = pathlib.Path(__file__).resolve().parents[2] / "tests" / "fixtures"
PAGE = FIXTURES / "pages" / "pangram-sans.pgm.gz"
TEXT = (FIXTURES / "pages" / "pangram-sans.txt").read_text(encoding="utf-8")


def pnm_bytes(path=PAGE):
    return gzip.decompress(path.read_bytes())


def picture(path=PAGE):
    return Image.open(io.BytesIO(pnm_bytes(path)))


def png_bytes():
    out = io.BytesIO()
    picture().save(out, format="PNG")
    return out.getvalue()


def grey_array():
    return numpy.asarray(picture())


@pytest.mark.parametrize(
    "image",
    [
        str(PAGE),
        PAGE,
        pnm_bytes(),
        bytearray(pnm_bytes()),
        png_bytes(),
        grey_array(),
        grey_array()[:, :, numpy.newaxis],
        numpy.repeat(grey_array()[:, :, numpy.newaxis], 3, axis=2),
        numpy.dstack([grey_array()] * 3 + [numpy.zeros_like(grey_array())]),
        numpy.asfortranarray(grey_array()),
        picture(),
        picture().convert("RGB"),
        picture().convert("RGBA"),
        picture().convert("P"),
    ],
    ids=[
        "name",
        "path",
        "pnm-bytes",
        "bytearray",
        "png-bytes",
        "array-grey",
        "array-1-channel",
        "array-rgb",
        "array-rgba",
        "array-fortran-order",
        "pil-grey",
        "pil-rgb",
        "pil-rgba",
        "pil-palette",
    ],
)
def test_every_kind_of_image_reads_like_the_program(image):
    assert tavu.read(image) == TEXT


def test_the_encoding_chooses_the_text():
    page = FIXTURES / "pages" / "accents-german-utf8.pgm.gz"
    utf8 = tavu.read(page)
    assert "ä" in utf8 or "ö" in utf8 or "ü" in utf8
    assert tavu.read(page, encoding="latin1") == utf8
    assert tavu.read(page, encoding="ncr").isascii()
    assert tavu.read(page, encoding=4) == tavu.read(page, encoding="ncr")


def test_options_reach_the_engine():
    digits = tavu.read(PAGE, chars="0-9")
    assert not any(c.isalpha() for c in digits)


def test_the_page_holds_words_with_their_boxes():
    page = tavu.read_page(FIXTURES / "structured" / "words-1.pgm.gz")
    drawn = [line.split() for line in (FIXTURES / "structured" / "words-1.boxes").open()]
    assert [w.text for w in page.words] == [d[0] for d in drawn]
    for word, d in zip(page.words, drawn):
        box = tuple(map(int, d[1:]))
        assert all(abs(a - b) <= 2 for a, b in zip(vars(word.box).values(), box)), word
        assert 0 < word.confidence <= 100
        assert word.barcode is None
    assert sum(len(line.words) for line in page.lines) == len(page.words)
    assert (page.width, page.height) == picture(FIXTURES / "structured" / "words-1.pgm.gz").size


def test_a_barcode_is_a_word_with_its_symbology():
    page = tavu.read_page(FIXTURES / "pages" / "barcode-markup.pgm.gz")
    barcodes = [w for w in page.words if w.barcode]
    assert [(w.text, w.barcode, w.check) for w in barcodes] == [('a&b<c"d', "Code 128", "ok")]


@pytest.mark.parametrize(
    "image, exception, message",
    [
        (42, TypeError, "not int"),
        (numpy.zeros((4, 4), dtype=numpy.float32), TypeError, "uint8"),
        (numpy.zeros((4, 4, 5), dtype=numpy.uint8), ValueError, "shape"),
        (numpy.zeros((4,), dtype=numpy.uint8), ValueError, "shape"),
        (numpy.zeros((0, 4), dtype=numpy.uint8), ValueError, "width or height"),
        (str(FIXTURES / "errors" / "missing.pgm"), tavu.Error, "opening file"),
        (b"hello", tavu.Error, "no image"),
        (b"P5 bad", tavu.Error, "pnm L"),
    ],
    ids=["int", "float-array", "five-channels", "flat-array", "empty-array", "missing-file",
         "not-an-image", "bad-pnm"],
)
def test_bad_images_raise(image, exception, message, capfd):
    with pytest.raises(exception, match=message):
        tavu.read(image)
    capfd.readouterr()


@pytest.mark.parametrize(
    "options, exception",
    [
        ({"threshold": 255}, ValueError),
        ({"turn": 45}, ValueError),
        ({"space_width": -1}, ValueError),
        ({"encoding": "klingon"}, ValueError),
        ({"threshold": "dark"}, TypeError),
        ({"colour": 1}, TypeError),
    ],
)
def test_bad_options_raise(options, exception):
    with pytest.raises(exception):
        tavu.read(PAGE, **options)


def test_an_error_carries_its_status(capfd):
    with pytest.raises(tavu.Error) as e:
        tavu.read(FIXTURES / "errors" / "notpnm.pgm")
    assert e.value.status == 2
    assert str(e.value) == "pnm L215: first byte should be P in PNM-files"
    assert "ERROR pnm L215" in capfd.readouterr().err


def test_threads_read_what_each_page_reads_alone():
    pages = [FIXTURES / "pages" / n for n in ("pangram-serif.pgm.gz", "digits-mono.pgm.gz")]
    alone = [tavu.read(p) for p in pages]
    arrays = [numpy.asarray(picture(p)) for p in pages]
    results = {}

    def work(i):
        results[i] = tavu.read(arrays[i % 2])

    threads = [threading.Thread(target=work, args=(i,)) for i in range(6)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert [results[i] for i in range(6)] == [alone[i % 2] for i in range(6)]
