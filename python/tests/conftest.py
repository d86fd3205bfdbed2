"""Shared by the tests of the quarn package. They import the package as installed (scripts/test puts
PREFIX/lib/python3/dist-packages on PYTHONPATH) and compare it with the quarn tool (QUARN_TOOL, or
PREFIX/bin/quarn of the same installation)."""

import json
import os
import subprocess
import zlib
from pathlib import Path

import pytest

import quarn

REPO = Path(__file__).resolve().parents[2]
SAMPLES = REPO / "samples"
DATA = REPO / "PRC" / "tests" / "data"
FINDINGS = REPO / "fuzz" / "findings"
SHARED = Path(os.environ.get("QUARN_SHARED_DIR", REPO.parent / "shared"))
CORPUS = SHARED / "corpus"
# PREFIX/lib/python3/dist-packages/quarn/__init__.py
PREFIX = Path(quarn.__file__).resolve().parents[4]


def corpus_file(name: str) -> Path:
    path = CORPUS / name
    if not path.is_file():
        pytest.skip(f"the corpus is not beside the project ({CORPUS})")
    return path


@pytest.fixture(scope="session")
def tool() -> Path:
    given = os.environ.get("QUARN_TOOL")
    path = Path(given) if given else PREFIX / "bin" / "quarn"
    if not path.is_file():
        pytest.fail(f"the quarn tool is needed to compare with: {path} is not there (set QUARN_TOOL)")
    return path


def run_tool(tool: Path, *arguments, check_status=None) -> subprocess.CompletedProcess:
    result = subprocess.run([str(tool), *map(str, arguments)], capture_output=True, text=True, timeout=300)
    if check_status is not None:
        assert result.returncode == check_status, result.stderr
    return result


def tool_json(tool: Path, *arguments):
    """What `quarn info --json ARGUMENTS` prints, parsed."""
    return json.loads(run_tool(tool, "info", "--json", *arguments).stdout)


def make_pdf(streams) -> bytes:
    """A one-page PDF with a 3D annotation per PRC stream (Flate-compressed), as 3D PDFs carry them."""
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>", None, None]
    annotations = []
    for data in streams:
        packed = zlib.compress(data)
        artwork = len(objects) + 2
        objects.append(b"<< /Type /Annot /Subtype /3D /Rect [72 72 540 720] /3DD %d 0 R >>" % artwork)
        annotations.append(len(objects))
        objects.append(
            b"<< /Type /3D /Subtype /PRC /Filter /FlateDecode /Length %d >>\nstream\n" % len(packed)
            + packed
            + b"\nendstream"
        )
    objects[1] = b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>"
    objects[2] = b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [%s] >>" % b" ".join(
        b"%d 0 R" % n for n in annotations
    )
    out = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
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


# The versions a section finding's control byte picks (bits 3-4), as the section fuzz target has them.
FINDING_VERSIONS = [(8137, 8137), (7094, 7094), (8137, 15216), (7308, 7308)]


def _word(data: bytes, at: int) -> int:
    return int.from_bytes(data[at : at + 4], "little")


def splice_finding(prc: bytes, finding: bytes) -> bytes:
    """A whole PRC file around a section fuzz finding: `prc` (one file structure) with the section the
    finding's control byte names (bits 0-1: globals, tree, tessellation, tree; bit 5: geometry)
    replaced by the finding's bytes, compressed, and the header's offsets and versions set to match."""
    control, inflated = finding[0], finding[1:]
    which = 4 if control & 0x20 else {0: 1, 1: 2, 2: 3, 3: 2}[control & 3]
    # Header: "PRC", two versions, two identifiers; the file structures' count at 43; per structure
    # its identifier, a word, its section count and offsets; then the model file's start and end.
    at = 47
    fields = []
    for _ in range(_word(prc, 43)):
        at += 20
        count = _word(prc, at)
        at += 4
        fields += [at + 4 * k for k in range(count)]
        at += 4 * count
    fields += [at, at + 4]
    sections = fields[:6]
    start, end = _word(prc, sections[which]), _word(prc, sections[which + 1])
    blob = zlib.compress(inflated)
    out = bytearray(prc[:start] + blob + prc[end:])
    for field in fields:
        if _word(prc, field) >= end:
            out[field : field + 4] = (_word(prc, field) + len(blob) - (end - start)).to_bytes(4, "little")
    minimal, authoring = FINDING_VERSIONS[(control >> 3) & 3]
    for versions in (3, _word(prc, sections[0]) + 3):
        out[versions : versions + 8] = minimal.to_bytes(4, "little") + authoring.to_bytes(4, "little")
    return bytes(out)


def touch_everything(model) -> int:
    """Asks the model for every object and array it gives out (what a hostile file must not turn into a
    crash); returns how many values it saw."""
    seen = 0
    stack = list(model.roots)
    while stack:
        node = stack.pop()
        seen += len(node.attribute_entries) + len(node.annotations) + len(node.views)
        stack.extend(node.children)
    for part in model.parts:
        seen += len(part.attribute_entries)
        for mesh in part.meshes:
            seen += mesh.points.size + mesh.triangles.size + len(mesh.attribute_entries)
            for corners in (mesh.corner_normals(), mesh.corner_colors(), mesh.corner_uv()):
                seen += 0 if corners is None else corners.size
        for lines in part.polyline_sets:
            seen += lines.points.size + lines.segments().size + len(lines.polylines()) + lines.offsets().size
        for points in part.point_sets:
            seen += points.points.size + (0 if points.colors is None else points.colors.size)
    for annotation in model.annotations:
        drawings = [annotation.drawing] + [leader.drawing for leader in annotation.leaders]
        for drawing in drawings:
            seen += drawing.points.size + len(drawing.primitives) + len(drawing.blocks)
            seen += len(drawing.polylines()) + len(drawing.triangles()) + len(drawing.point_runs())
            seen += sum(len(text.text) + text.origin.size for text in drawing.texts)
        seen += len(annotation.links) + len(annotation.attribute_entries)
        seen += sum(leader.start is not None for leader in annotation.leaders)
    for view in model.views:
        if view.camera is not None:
            view.camera.frame()
        seen += len(view.annotations) + len(view.overrides) + len(view.filters) + len(view.attribute_entries)
    return seen
