#!/usr/bin/env python3
"""Reads what `tavu -f hocr|alto|tsv` writes with the tools that consume these formats: xmllint
for well-formed XML, an XML parser for the structure of hOCR and ALTO, a TSV reader for the
table. Word boxes must contain the boxes of their characters (from `-f xml`), lie within 2
pixels of the words drawn on the rendered pages (NAME.boxes), and the TSV words must be the
words of the text output.

Usage: check_structured.py BIN_DIR FIXTURE_DIR
"""

import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

BIN, FIXTURES = sys.argv[1], sys.argv[2]
STRUCTURED = os.path.join(FIXTURES, 'structured')
XHTML = '{http://www.w3.org/1999/xhtml}'
ALTO = '{http://www.loc.gov/standards/alto/ns-v4#}'
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
    return ok


def tavu(*args):
    p = subprocess.run([os.path.join(BIN, 'tavu'), *args], capture_output=True)
    check(p.returncode == 0, f'tavu {" ".join(args)} exited with {p.returncode}')
    return p.stdout.decode('utf-8')


def well_formed(text, what):
    p = subprocess.run(['xmllint', '--noout', '-'], input=text.encode(), capture_output=True)
    return check(p.returncode == 0, f'{what} is not well-formed: {p.stderr.decode()[:300]}')


def title(el):
    return dict(p.strip().split(' ', 1) for p in el.get('title', '').split(';') if p.strip())


def bbox(el):
    """A hOCR bbox as inclusive bounds."""
    x0, y0, x1, y1 = map(int, title(el)['bbox'].split())
    return x0, y0, x1 - 1, y1 - 1


def hocr_of(*pages):
    text = tavu('-f', 'hocr', *pages)
    if not well_formed(text, f'hOCR of {pages}'):
        return None
    root = ET.fromstring(text)
    metas = {m.get('name'): m.get('content') for m in root.iter(XHTML + 'meta')}
    check(metas.get('ocr-system', '').startswith('tavu'), 'hOCR names no ocr-system')
    check({'ocr_page', 'ocr_carea', 'ocr_par', 'ocr_line', 'ocrx_word'}
          <= set(metas.get('ocr-capabilities', '').split()), 'hOCR capabilities incomplete')
    return root


def by_class(el, tag, cls):
    return [e for e in el.iter(XHTML + tag) if e.get('class') == cls]


def hocr_words(page):
    """(text, box, title) of every word of an ocr_page, checking the nesting on the way."""
    words = []
    for area in by_class(page, 'div', 'ocr_carea'):
        for par in by_class(area, 'p', 'ocr_par'):
            for line in by_class(par, 'span', 'ocr_line'):
                lx0, ly0, lx1, ly1 = bbox(line)
                for w in by_class(line, 'span', 'ocrx_word'):
                    x0, y0, x1, y1 = bbox(w)
                    check(lx0 <= x0 and ly0 <= y0 and x1 <= lx1 and y1 <= ly1,
                          f'word {w.get("id")} outside its line')
                    check(0 <= int(title(w)['x_wconf']) <= 100, f'x_wconf of {w.get("id")}')
                    words.append((''.join(w.itertext()), (x0, y0, x1, y1), title(w)))
    return words


def image_size(page):
    header = subprocess.run(['sh', '-c', f'gzip -dc "{page}" | head -c 40'],
                            capture_output=True).stdout.split()
    return int(header[1]), int(header[2])


def check_hocr(page):
    root = hocr_of(page)
    if root is None:
        return
    pages = by_class(root, 'div', 'ocr_page')
    check(len(pages) == 1, f'{page}: {len(pages)} ocr_page elements')
    w, h = image_size(page)
    t = title(pages[0])
    check(t['bbox'] == f'0 0 {w} {h}' and t['ppageno'] == '0', f'{page}: ocr_page {t}')
    for line in by_class(root, 'span', 'ocr_line'):
        check(re.fullmatch(r'-?\d+\.\d+ -?\d+', title(line).get('baseline', '')) is not None,
              f'{page}: line {line.get("id")} without a base line')
    # The characters of the line store, in reading order, and the words they make up.
    chars = [b for b in ET.fromstring(tavu('-f', 'xml', page)).iter('box')]
    words = hocr_words(pages[0])
    i = 0
    for text, (x0, y0, x1, y1), t in words:
        n = 1 if 'x_barcode' in t else len(text)
        for b in chars[i:i + n]:
            bx, by = int(b.get('x')), int(b.get('y'))
            bx1, by1 = bx + int(b.get('dx')) - 1, by + int(b.get('dy')) - 1
            check(x0 <= bx and y0 <= by and bx1 <= x1 and by1 <= y1,
                  f'{page}: word {text!r} {x0, y0, x1, y1} does not hold its character '
                  f'{b.get("value")!r} {bx, by, bx1, by1}')
        i += n
    check(i == len(chars), f'{page}: {len(chars)} characters but the words hold {i}')


def check_alto(pages):
    text = tavu('-f', 'alto', *pages)
    if not well_formed(text, f'ALTO of {pages}'):
        return
    root = ET.fromstring(text)
    check(root.tag == ALTO + 'alto', 'ALTO root')
    check(root.findtext(f'{ALTO}Description/{ALTO}MeasurementUnit') == 'pixel', 'ALTO unit')
    check(root.find(f'{ALTO}Description/{ALTO}OCRProcessing') is not None, 'ALTO processing')
    alto_pages = root.findall(f'{ALTO}Layout/{ALTO}Page')
    check(len(alto_pages) == len(pages), f'{len(alto_pages)} ALTO pages for {len(pages)}')
    tags = {t.get('ID'): t for t in root.iter(ALTO + 'OtherTag')}
    for number, (page, ap) in enumerate(zip(pages, alto_pages)):
        w, h = image_size(page)
        check((ap.get('WIDTH'), ap.get('HEIGHT')) == (str(w), str(h)), f'{page}: ALTO size')
        check(ap.get('ID') and ap.get('PHYSICAL_IMG_NR') == str(number + 1), 'ALTO page id')
        spaces = list(ap)
        check([e.tag for e in spaces] == [ALTO + 'PrintSpace'], f'{page}: no PrintSpace')
        strings = []
        for block in ap.iter(ALTO + 'TextBlock'):
            check(block.get('ID') is not None, 'TextBlock without ID')
            for line in block.findall(ALTO + 'TextLine'):
                kinds = [e.tag for e in line]
                # Strings, with one SP between each two of them.
                check(kinds[::2] == [ALTO + 'String'] * len(kinds[::2])
                      and kinds[1::2] == [ALTO + 'SP'] * len(kinds[1::2])
                      and len(kinds) % 2 == 1, f'{page}: TextLine children {kinds}')
                for s in line.findall(ALTO + 'String'):
                    box = tuple(int(s.get(a)) for a in ('HPOS', 'VPOS', 'WIDTH', 'HEIGHT'))
                    check(0 <= float(s.get('WC')) <= 1, f'{page}: WC {s.get("WC")}')
                    tag = s.get('TAGREFS')
                    check(tag is None or tag in tags, f'{page}: tag {tag} not listed')
                    strings.append((s.get('CONTENT'), box))
        hocr = [(t, (b[0], b[1], b[2] - b[0] + 1, b[3] - b[1] + 1))
                for t, b, _ in hocr_words(by_class(hocr_of(page), 'div', 'ocr_page')[0])]
        check(strings == hocr, f'{page}: ALTO strings differ from the hOCR words')


def tsv_rows(*pages):
    lines = tavu('-f', 'tsv', *pages).split('\n')
    check(lines[0].split('\t') == ['level', 'page_num', 'block_num', 'par_num', 'line_num',
                                   'word_num', 'left', 'top', 'width', 'height', 'conf', 'text'],
          'TSV header')
    rows = [l.split('\t') for l in lines[1:] if l]
    check(all(len(r) == 12 for r in rows), 'TSV rows without twelve columns')
    return rows


def check_tsv(pages):
    rows = tsv_rows(*pages)
    words = [r[11] for r in rows if r[0] == '5']
    check(words == tavu(*pages).split(), f'{pages}: TSV words differ from the text words')
    check(sorted({r[1] for r in rows}) == [str(n + 1) for n in range(len(pages))],
          f'{pages}: TSV page numbers')


def check_positions(name):
    page = os.path.join(STRUCTURED, name + '.pgm.gz')
    drawn = [l.split() for l in open(os.path.join(STRUCTURED, name + '.boxes'))]
    found = hocr_words(by_class(hocr_of(page), 'div', 'ocr_page')[0])
    check([t for t, _, _ in found] == [d[0] for d in drawn], f'{name}: words differ')
    for (text, box, _), d in zip(found, drawn):
        check(all(abs(a - int(b)) <= 2 for a, b in zip(box, d[1:])),
              f'{name}: {text!r} at {box}, drawn at {d[1:]}')


def check_barcode():
    page = os.path.join(FIXTURES, 'pages', 'barcode-markup.pgm.gz')
    words = hocr_words(by_class(hocr_of(page), 'div', 'ocr_page')[0])
    code = [(t, w['x_barcode']) for t, _, w in words if 'x_barcode' in w]
    check(code == [('a&b<c"d', '"Code 128" ok')], f'hOCR barcode {code}')
    rows = [r for r in tsv_rows(page) if r[11].startswith('Code 128:')]
    check([r[11] for r in rows] == ['Code 128:a&b<c"d'], 'TSV barcode')
    alto = ET.fromstring(tavu('-f', 'alto', page))
    tags = [(t.get('LABEL'), t.get('DESCRIPTION')) for t in alto.iter(ALTO + 'OtherTag')]
    check(tags == [('Code 128', 'check ok')], f'ALTO barcode tags {tags}')
    well_formed(tavu('-f', 'xml', page), 'the line store XML of a barcode holding & and <')


words = [os.path.join(STRUCTURED, n + '.pgm.gz') for n in ('words-1', 'words-2')]
samples = words + [os.path.join(FIXTURES, 'pages', n + '.pgm.gz')
                   for n in ('ascii-serif', 'ascii-mono', 'barcode-markup', 'accents-german-utf8')]
for page in samples:
    check_hocr(page)
check_alto(samples)
check_tsv(words + samples[2:4])
for n in ('words-1', 'words-2'):
    check_positions(n)
check_barcode()
two = hocr_of(*words)
check([title(p)['ppageno'] for p in by_class(two, 'div', 'ocr_page')] == ['0', '1'],
      'two files give two hOCR pages')

for f in failures:
    print('FAIL', f)
print(f'{len(failures)} failures')
sys.exit(1 if failures else 0)
