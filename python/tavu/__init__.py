"""TAVU: optical character recognition of printed text and barcodes.

    >>> import tavu
    >>> text = tavu.read("page.png")
    >>> page = tavu.read_page("page.png")
    >>> [w.text for w in page.words]

An image is a file name, the bytes of a PNM or PCX file (other formats when Pillow can open
them), a NumPy array of uint8 (height x width grey, or height x width x channels with 1 to 4
channels: grey, grey and alpha, RGB, RGBA) or a Pillow image.

The module calls the C library libtavu.so.0 through ctypes. It finds the library through the
loader's search path (after installing it, run ldconfig or set LD_LIBRARY_PATH), or at the
path in the environment variable TAVU_LIBRARY.

Recognitions from several threads are safe; the library runs them one after the other.
"""

from __future__ import annotations

import ctypes
import os
from dataclasses import dataclass, field
from typing import Any, List, Optional, Union

__all__ = [
    "Block",
    "Box",
    "Error",
    "Line",
    "Page",
    "Word",
    "read",
    "read_page",
    "MODE_DB",
    "MODE_ZONING",
    "MODE_NO_COMPARE",
    "MODE_NO_DIVIDE",
    "MODE_NO_CONTEXT",
    "MODE_CLUSTER",
    "MODE_DB_ONLY",
    "MODE_INVERT",
    "MODE_NO_INVERT_DETECT",
    "MODE_NO_TURN_DETECT",
    "MODE_NO_ADAPTIVE",
    "MODE_UPSCALE",
    "MODE_NO_DESPECKLE",
    "MODE_NO_THICKEN",
]

# Mode bits (the mode option), as tavu.h has them.
MODE_DB = 0x02
MODE_ZONING = 0x04
MODE_NO_COMPARE = 0x08
MODE_NO_DIVIDE = 0x10
MODE_NO_CONTEXT = 0x20
MODE_CLUSTER = 0x40
MODE_DB_ONLY = 0x100
MODE_INVERT = 0x200
MODE_NO_INVERT_DETECT = 0x400
MODE_NO_TURN_DETECT = 0x800
MODE_NO_ADAPTIVE = 0x1000
MODE_UPSCALE = 0x2000
MODE_NO_DESPECKLE = 0x4000
MODE_NO_THICKEN = 0x8000

ENCODINGS = ("latin1", "tex", "html", "xml", "ncr", "utf8", "ascii")

_OK, _ARGUMENT, _INPUT, _FAILED, _NO_MEMORY, _NO_PAGE = range(6)


class Error(Exception):
    """A recognition that failed: the image could not be read, or the engine stopped.

    ``status`` is the library's status code, ``str(error)`` says why.
    """

    def __init__(self, status: int, message: str) -> None:
        super().__init__(message)
        self.status = status


@dataclass(frozen=True)
class Box:
    """Inclusive bounds in pixels; (0, 0) is the top left pixel of the page."""

    x0: int
    y0: int
    x1: int
    y1: int


@dataclass(frozen=True)
class Word:
    """The characters between two word spaces, or a barcode."""

    text: str
    box: Box
    confidence: int  #: 0 to 100, that of its least certain character
    barcode: Optional[str] = None  #: a barcode's symbology ("EAN-13", "Code 128", ...)
    check: Optional[str] = None  #: a barcode's check: "ok", "failed" or "none"


@dataclass(frozen=True)
class Line:
    """A text line: its characters' box, its base line at the left edge, its words."""

    box: Box
    baseline: int
    words: List[Word] = field(default_factory=list)


@dataclass(frozen=True)
class Block:
    """A text block: a zone with MODE_ZONING, else the whole text of the page."""

    box: Box
    lines: List[Line] = field(default_factory=list)


@dataclass(frozen=True)
class Page:
    """A recognised page: its size and its blocks, lines and words in reading order."""

    width: int
    height: int
    blocks: List[Block] = field(default_factory=list)

    @property
    def lines(self) -> List[Line]:
        return [line for block in self.blocks for line in block.lines]

    @property
    def words(self) -> List[Word]:
        return [word for line in self.lines for word in line.words]


class _Options(ctypes.Structure):
    _fields_ = [
        ("threshold", ctypes.c_int),
        ("dust_size", ctypes.c_int),
        ("space_width", ctypes.c_int),
        ("mode", ctypes.c_int),
        ("digits_only", ctypes.c_int),
        ("chars", ctypes.c_char_p),
        ("db_path", ctypes.c_char_p),
        ("encoding", ctypes.c_int),
        ("verbose", ctypes.c_int),
        ("list_chars", ctypes.c_char_p),
        ("turn", ctypes.c_int),
    ]


class _Box(ctypes.Structure):
    _fields_ = [(n, ctypes.c_int) for n in ("x0", "y0", "x1", "y1")]


class _Word(ctypes.Structure):
    _fields_ = [
        ("text", ctypes.c_char_p),
        ("box", _Box),
        ("confidence", ctypes.c_int),
        ("barcode", ctypes.c_char_p),
        ("check", ctypes.c_char_p),
    ]


class _Line(ctypes.Structure):
    _fields_ = [
        ("box", _Box),
        ("baseline", ctypes.c_int),
        ("first_word", ctypes.c_size_t),
        ("word_count", ctypes.c_size_t),
    ]


class _Block(ctypes.Structure):
    _fields_ = [("box", _Box), ("first_line", ctypes.c_size_t), ("line_count", ctypes.c_size_t)]


class _Page(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("block_count", ctypes.c_size_t),
        ("blocks", ctypes.POINTER(_Block)),
        ("line_count", ctypes.c_size_t),
        ("lines", ctypes.POINTER(_Line)),
        ("word_count", ctypes.c_size_t),
        ("words", ctypes.POINTER(_Word)),
    ]


def _load() -> ctypes.CDLL:
    name = os.environ.get("TAVU_LIBRARY") or "libtavu.so.0"
    try:
        lib = ctypes.CDLL(name)
    except OSError as e:
        raise ImportError(
            f"tavu: cannot load {name} ({e}); install the library (cmake --install, then "
            "ldconfig), or set LD_LIBRARY_PATH or TAVU_LIBRARY"
        ) from e
    recogniser = ctypes.c_void_p
    signatures = {
        "tavu_options_init": (None, [ctypes.POINTER(_Options)]),
        "tavu_open": (ctypes.c_int, [ctypes.POINTER(_Options), ctypes.POINTER(recogniser)]),
        "tavu_close": (None, [recogniser]),
        "tavu_error": (ctypes.c_char_p, [recogniser]),
        "tavu_status_text": (ctypes.c_char_p, [ctypes.c_int]),
        "tavu_recognise_pixels": (
            ctypes.c_int,
            [recogniser, ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_size_t, ctypes.c_int],
        ),
        "tavu_recognise_file": (ctypes.c_int, [recogniser, ctypes.c_char_p]),
        "tavu_recognise_memory": (ctypes.c_int, [recogniser, ctypes.c_char_p, ctypes.c_size_t]),
        "tavu_get_text": (ctypes.c_int, [recogniser, ctypes.POINTER(ctypes.c_void_p)]),
        "tavu_free_text": (None, [ctypes.c_void_p]),
        "tavu_get_page": (ctypes.c_int, [recogniser, ctypes.POINTER(ctypes.POINTER(_Page))]),
        "tavu_free_page": (None, [ctypes.POINTER(_Page)]),
    }
    for fn, (restype, argtypes) in signatures.items():
        f = getattr(lib, fn)
        f.restype, f.argtypes = restype, argtypes
    return lib


_lib = _load()


def _encoding_number(encoding: Union[str, int]) -> int:
    if isinstance(encoding, int) and not isinstance(encoding, bool):
        return encoding
    if isinstance(encoding, str) and encoding in ENCODINGS:
        return ENCODINGS.index(encoding)
    raise ValueError(f"tavu: unknown encoding {encoding!r}; one of {', '.join(ENCODINGS)}")


class _Recogniser:
    """One recogniser of the library, closed on leaving the with block."""

    def __init__(self, encoding: Union[str, int], options: dict) -> None:
        o = _Options()
        _lib.tavu_options_init(ctypes.byref(o))
        o.encoding = _encoding_number(encoding)
        for name, value in options.items():
            if name not in ("threshold", "dust_size", "space_width", "mode", "digits_only",
                            "chars", "db_path", "verbose", "list_chars", "turn"):
                raise TypeError(f"tavu: unknown option {name!r}")
            if name in ("chars", "db_path", "list_chars"):
                value = None if value is None else os.fsencode(value)
            elif name == "digits_only":
                value = int(bool(value))
            elif not isinstance(value, int) or isinstance(value, bool):
                raise TypeError(f"tavu: option {name} takes a whole number, not {value!r}")
            setattr(o, name, value)
        self._handle = ctypes.c_void_p()
        status = _lib.tavu_open(ctypes.byref(o), ctypes.byref(self._handle))
        if status == _ARGUMENT:
            raise ValueError("tavu: an option is out of range")
        self._check(status)

    def __enter__(self) -> "_Recogniser":
        return self

    def __exit__(self, *exc: Any) -> None:
        _lib.tavu_close(self._handle)

    def _check(self, status: int) -> None:
        if status == _OK:
            return
        message = (_lib.tavu_error(self._handle) or b"").decode("utf-8", "replace")
        message = message or _lib.tavu_status_text(status).decode()
        if status == _ARGUMENT:
            raise ValueError(f"tavu: {message}")
        if status == _NO_MEMORY:
            raise MemoryError(f"tavu: {message}")
        raise Error(status, message)

    def recognise(self, image: Any) -> None:
        if isinstance(image, (str, os.PathLike)):
            self._check(_lib.tavu_recognise_file(self._handle, os.fsencode(image)))
        elif isinstance(image, (bytes, bytearray, memoryview)):
            self._recognise_bytes(bytes(image))
        elif hasattr(image, "__array_interface__") and not hasattr(image, "getbands"):
            self._recognise_array(image)
        elif hasattr(image, "getbands") and hasattr(image, "tobytes"):
            self._recognise_pil(image)
        else:
            raise TypeError(
                "tavu: an image is a file name, bytes, a NumPy array or a PIL image, "
                f"not {type(image).__name__}"
            )

    def _recognise_bytes(self, data: bytes) -> None:
        # PNM and PCX are the library's own; other formats are Pillow's to decode.
        if data[:1] in (b"P", b"\x0a") or not data:
            self._check(_lib.tavu_recognise_memory(self._handle, data, len(data)))
            return
        try:
            from PIL import Image
        except ImportError:
            self._check(_lib.tavu_recognise_memory(self._handle, data, len(data)))
            return
        import io

        try:
            picture = Image.open(io.BytesIO(data))
            picture.load()
        except OSError as e:
            raise Error(_INPUT, f"the bytes are no image: {e}") from e
        self._recognise_pil(picture)

    def _recognise_array(self, array: Any) -> None:
        import numpy

        a = numpy.asarray(array)
        if a.dtype != numpy.uint8:
            raise TypeError(f"tavu: a NumPy image holds uint8 values, not {a.dtype}")
        if a.ndim == 2:
            a = a[:, :, numpy.newaxis]
        if a.ndim != 3 or not 1 <= a.shape[2] <= 4:
            raise ValueError(
                "tavu: a NumPy image is height x width, or height x width x 1 to 4 channels, "
                f"not of shape {a.shape}"
            )
        a = numpy.ascontiguousarray(a)
        height, width, channels = a.shape
        self._recognise_pixels(a.ctypes.data, width, height, channels)

    def _recognise_pil(self, picture: Any) -> None:
        if picture.mode not in ("L", "LA", "RGB", "RGBA"):
            bands = picture.getbands()
            colour = len(bands) >= 3 or picture.mode == "P"
            picture = picture.convert("RGBA" if "A" in bands else "RGB" if colour else "L")
        data = picture.tobytes()
        width, height = picture.size
        pixels = ctypes.create_string_buffer(data, len(data))
        self._recognise_pixels(ctypes.addressof(pixels), width, height, len(picture.getbands()))

    def _recognise_pixels(self, address: int, width: int, height: int, channels: int) -> None:
        # The caller holds the pixels at address through the call.
        self._check(
            _lib.tavu_recognise_pixels(
                self._handle, address, width, height, width * channels, channels
            )
        )

    def text(self, encoding: int) -> str:
        pointer = ctypes.c_void_p()
        self._check(_lib.tavu_get_text(self._handle, ctypes.byref(pointer)))
        try:
            data = ctypes.string_at(pointer.value) if pointer.value else b""
        finally:
            _lib.tavu_free_text(pointer)
        return data.decode("latin-1" if encoding == ENCODINGS.index("latin1") else "utf-8")

    def page(self) -> Page:
        p = ctypes.POINTER(_Page)()
        self._check(_lib.tavu_get_page(self._handle, ctypes.byref(p)))
        try:
            return _copy_page(p.contents)
        finally:
            _lib.tavu_free_page(p)


def _box(b: _Box) -> Box:
    return Box(b.x0, b.y0, b.x1, b.y1)


def _text(s: Optional[bytes]) -> Optional[str]:
    return None if s is None else s.decode("utf-8")


def _copy_page(p: _Page) -> Page:
    words = [
        Word(_text(w.text) or "", _box(w.box), w.confidence, _text(w.barcode), _text(w.check))
        for w in (p.words[i] for i in range(p.word_count))
    ]
    lines = [
        Line(_box(l.box), l.baseline, words[l.first_word : l.first_word + l.word_count])
        for l in (p.lines[i] for i in range(p.line_count))
    ]
    blocks = [
        Block(_box(b.box), lines[b.first_line : b.first_line + b.line_count])
        for b in (p.blocks[i] for i in range(p.block_count))
    ]
    return Page(p.width, p.height, blocks)


#: A file name, the bytes of an image file, a NumPy array or a PIL image.
ImageLike = Union[str, "os.PathLike[str]", bytes, bytearray, memoryview, Any]


def read(image: ImageLike, *, encoding: Union[str, int] = "utf8", **options: Any) -> str:
    """The text of the page image: each output line followed by a line end.

    ``encoding`` is one of ``latin1``, ``tex``, ``html``, ``xml``, ``ncr``, ``utf8`` and
    ``ascii`` (or its number 0 to 6). The options are those of the tavu program:
    ``threshold`` (1 to 254; 0 from the page), ``dust_size`` (-1 from the page),
    ``space_width`` (0 from the pitch), ``mode`` (MODE_ bits), ``digits_only``, ``chars``
    (e.g. ``"a-z0-9"``), ``db_path``, ``verbose``, ``list_chars`` and ``turn`` (0, 90, 180 or
    270 degrees clockwise first; -1 by the turn the print asks for).

    Raises ``tavu.Error`` when the image cannot be read or the engine stops, ``TypeError`` and
    ``ValueError`` for arguments it cannot take.
    """
    number = _encoding_number(encoding)
    with _Recogniser(number, options) as r:
        r.recognise(image)
        return r.text(number)


def read_page(image: ImageLike, **options: Any) -> Page:
    """The page with its blocks, lines and words, each with its box, and the words with their
    confidences; a barcode is a word with its symbology and check. Options as for ``read``."""
    with _Recogniser("utf8", options) as r:
        r.recognise(image)
        return r.page()
