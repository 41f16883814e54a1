"""TAVU as the OCR engine of ocrmypdf.

    ocrmypdf --plugin tavu_ocrmypdf in.pdf out.pdf

ocrmypdf rasterises each page, TAVU reads it and writes hOCR, and ocrmypdf's own hOCR renderer
lays the words as invisible text over the page. --tavu-args passes options to tavu (for
example --tavu-args "--zoning -c a-z0-9"); --tavu-program names the program when it is not
the tavu on PATH.
"""

from __future__ import annotations

import logging
import shlex
import shutil
import subprocess
import xml.etree.ElementTree as ElementTree
from pathlib import Path

from ocrmypdf import hookimpl
from ocrmypdf.exceptions import MissingDependencyError, SubprocessOutputError
from ocrmypdf.hocrtransform import HocrTransform
from ocrmypdf.pluginspec import OcrEngine, OrientationConfidence

log = logging.getLogger(__name__)

XHTML = '{http://www.w3.org/1999/xhtml}'


@hookimpl
def add_options(parser):
    tavu = parser.add_argument_group('TAVU', 'Options of the TAVU OCR engine')
    tavu.add_argument('--tavu-program', metavar='PATH', default='tavu',
                      help="The tavu program to run (default: tavu on PATH).")
    tavu.add_argument('--tavu-args', metavar='ARGS', default='',
                      help="Further options for tavu, as on its command line, e.g. "
                           "'--zoning -c a-z0-9'.")


@hookimpl
def check_options(options):
    if shutil.which(options.tavu_program) is None:
        raise MissingDependencyError(f"tavu_ocrmypdf: cannot find the program '{options.tavu_program}'")
    # Our words come as hOCR; the other renderers expect a PDF from the engine, which this
    # plugin also makes from the hOCR.
    if options.pdf_renderer == 'auto':
        options.pdf_renderer = 'hocr'


def run_tavu(input_file: Path, options, fmt: str) -> str:
    args = [options.tavu_program, *shlex.split(options.tavu_args), '-f', fmt, str(input_file)]
    log.debug('running %s', shlex.join(args))
    p = subprocess.run(args, capture_output=True)
    if p.returncode != 0:
        raise SubprocessOutputError(
            f"tavu failed on {input_file} with status {p.returncode}: "
            + p.stderr.decode('utf-8', 'replace').strip())
    return p.stdout.decode('utf-8')


def hocr_text(hocr: Path) -> str:
    """The words of a hOCR file, a line of text per ocr_line."""
    root = ElementTree.parse(hocr).getroot()
    lines = []
    for line in root.iter(XHTML + 'span'):
        if line.get('class') == 'ocr_line':
            words = [''.join(w.itertext()) for w in line.iter(XHTML + 'span')
                     if w.get('class') == 'ocrx_word']
            lines.append(' '.join(words))
    return '\n'.join(lines) + '\n'


def tavu_version(program: str) -> str:
    try:
        p = subprocess.run([program, '--version'], capture_output=True, text=True)
    except OSError:
        return 'unknown'
    return p.stdout.split()[-1] if p.returncode == 0 and p.stdout.split() else 'unknown'


class TavuEngine(OcrEngine):
    @staticmethod
    def version():
        return tavu_version('tavu')

    @staticmethod
    def creator_tag(options):
        return f'TAVU {tavu_version(options.tavu_program)}'

    def __str__(self):
        return f'TAVU {self.version()}'

    @staticmethod
    def languages(options):
        # TAVU reads Latin script without language data: an empty set leaves -l unchecked.
        return set()

    @staticmethod
    def get_orientation(input_file, options):
        return OrientationConfidence(angle=0, confidence=0.0)

    @staticmethod
    def get_deskew(input_file, options) -> float:
        return 0.0

    @staticmethod
    def generate_hocr(input_file, output_hocr, output_text, options):
        Path(output_hocr).write_text(run_tavu(input_file, options, 'hocr'), encoding='utf-8')
        Path(output_text).write_text(hocr_text(Path(output_hocr)), encoding='utf-8')

    @staticmethod
    def generate_pdf(input_file, output_pdf, output_text, options):
        hocr = Path(output_pdf).with_suffix('.hocr')
        TavuEngine.generate_hocr(input_file, hocr, output_text, options)
        from PIL import Image

        with Image.open(input_file) as im:
            dpi = im.info.get('dpi', (300, 300))[0] or 300
        HocrTransform(hocr_filename=hocr, dpi=dpi).to_pdf(
            out_filename=output_pdf, image_filename=None, invisible_text=True,
            interword_spaces=True)


@hookimpl
def get_ocr_engine():
    return TavuEngine()
