#!/usr/bin/env python3
"""Writes the OCR and PDF fixtures of this folder. Run it from anywhere:

    python3 core/ocr/testdata/make_fixtures.py

It needs ImageMagick, the Liberation fonts, img2pdf and qpdf (all installed by
scripts/setup). The outputs are committed, so tests never run this.
"""
import struct
import subprocess
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
FONT = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"
LINES = [
    "Klientka uvádza zlepšenie spánku",
    "Ďalšie sedenie o týždeň, ľahšie dýchanie, pôvodný plán.",
]


SECOND_PAGE = "Druhá strana: spánok bez prerušenia"


def scanned_page():
    """Two lines of Slovak text as a 200 dpi gray scan, A4 wide."""
    png = HERE / "scan.png"
    subprocess.run(
        ["convert", "-size", "1654x220", "xc:white", "-font", FONT, "-pointsize", "34",
         "-fill", "black", "-annotate", "+110+80", LINES[0], "-annotate", "+110+160", LINES[1],
         "-colorspace", "Gray", "-depth", "8", "-units", "PixelsPerInch", "-density", "200",
         "-define", "png:exclude-chunks=date,time,tEXt,zTXt,iTXt", f"png:{png}"],
        check=True)
    # The same page inside a PDF with no text layer: just the image.
    subprocess.run(["img2pdf", "--output", str(HERE / "scan.pdf"), str(png)], check=True)


def photographed_sideways():
    """The page as a phone stores a photo taken sideways: the pixels turned a
    quarter counter-clockwise, and an EXIF note (orientation 6) saying to turn
    them a quarter clockwise for viewing."""
    turned = subprocess.run(
        ["convert", str(HERE / "scan.png"), "-rotate", "-90", "-strip", "-quality", "85", "jpg:-"],
        check=True, capture_output=True).stdout
    tiff = (b"MM\x00\x2a" + struct.pack(">I", 8) + struct.pack(">H", 1)
            + struct.pack(">HHIHH", 0x0112, 3, 1, 6, 0) + struct.pack(">I", 0))
    app1 = b"Exif\x00\x00" + tiff
    segment = b"\xff\xe1" + struct.pack(">H", len(app1) + 2) + app1
    (HERE / "sideways-exif6.jpg").write_bytes(turned[:2] + segment + turned[2:])


def scanned_pages():
    """A scanner's two-page TIFF: the scanned page, then a second one."""
    second = subprocess.run(
        ["convert", "-size", "1654x120", "xc:white", "-font", FONT, "-pointsize", "34",
         "-fill", "black", "-annotate", "+110+80", SECOND_PAGE, "-colorspace", "Gray",
         "-depth", "8", "png:-"], check=True, capture_output=True).stdout
    subprocess.run(["convert", str(HERE / "scan.png"), "png:-", "-compress", "zip",
                    "-units", "PixelsPerInch", "-density", "200", "-strip",
                    f"tiff:{HERE / 'pages.tif'}"], input=second, check=True)


def pdf(objects):
    """A PDF file of the given object bodies (object 1 is the catalogue)."""
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return bytes(out)


def stream(content):
    return b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream"


def text_pdf():
    """Three pages: A4 portrait with the first line (its diacritics all in
    WinAnsi), A4 landscape with a second text, and an empty page."""
    first = LINES[0].encode("cp1252")
    page1 = b"BT /F1 14 Tf 72 760 Td (" + first + b") Tj ET"
    page2 = b"BT /F1 14 Tf 72 500 Td (Druha strana na sirku) Tj ET"
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [4 0 R 6 0 R 8 0 R] /Count 3 >>",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 5 0 R"
        b" /Resources << /Font << /F1 3 0 R >> >> >>",
        stream(page1),
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 842 595] /Contents 7 0 R"
        b" /Resources << /Font << /F1 3 0 R >> >> >>",
        stream(page2),
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 9 0 R >>",
        stream(b""),
    ]
    (HERE / "text.pdf").write_bytes(pdf(objects))
    # The same file behind a user password: it opens only with the password.
    subprocess.run(["qpdf", "--encrypt", "heslo", "vlastnik", "256", "--", str(HERE / "text.pdf"),
                    str(HERE / "locked.pdf")], check=True)
    # A PDF cut off after its first object.
    (HERE / "broken.pdf").write_bytes(pdf(objects)[:120])


def png(width, height, rows=None):
    """A gray PNG; without rows, only its header (a file no decoder can
    finish, so a refusal proves the size was read first)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0))
    body = b"" if rows is None else chunk(b"IDAT", zlib.compress(rows, 9))
    return b"\x89PNG\r\n\x1a\n" + header + body + chunk(b"IEND", b"")


def gif(screen, frames):
    """A GIF whose frames have the given sizes and no picture data."""
    out = b"GIF89a" + struct.pack("<HHBBB", screen[0], screen[1], 0, 0, 0)
    for width, height in frames:
        out += b"\x2c" + struct.pack("<HHHHB", 0, 0, width, height, 0) + b"\x02\x02\x4c\x01\x00"
    return out + b"\x3b"


def bmp(width, height):
    """A 24-bit BMP header with no pixels."""
    return (b"BM" + struct.pack("<IHHI", 54, 0, 0, 54)
            + struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, 0, 2835, 2835, 0, 0))


def oversized():
    wide_rows = b"".join(b"\x00" + b"\xff" * 12000 for _ in range(10))
    (HERE / "wide-12000x10.png").write_bytes(png(12000, 10, wide_rows))
    (HERE / "header-60000x60000.png").write_bytes(png(60000, 60000))
    (HERE / "header-10x20000.bmp").write_bytes(bmp(10, 20000))
    # A small first frame hides a second one too tall to decode.
    (HERE / "frames-11000.gif").write_bytes(gif((10, 10), [(10, 10), (10, 11000)]))
    # 30 frames of 4 Mpx each: every one is allowed, together too many pixels.
    (HERE / "frames-120mpx.gif").write_bytes(gif((2000, 2000), [(2000, 2000)] * 30))


scanned_page()
photographed_sideways()
scanned_pages()
text_pdf()
oversized()
