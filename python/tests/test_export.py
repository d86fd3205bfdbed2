"""Writing: every format as the tool writes it, round trips of the geometry, and the write errors."""

import collections
import errno
import json
import re
import struct

import numpy as np
import pytest

import quarn
from conftest import DATA, SAMPLES, make_pdf, run_tool

CASES = [
    ("out.glb", {}, []),
    ("out.glb", {"unit": "mm", "up": "z", "normals": False}, ["--unit", "mm", "--up", "z", "--no-normals"]),
    ("out.gltf", {}, []),
    ("out.stl", {"unit": "in"}, ["--unit", "in"]),
    ("out.obj", {"up": "y"}, ["--up", "y"]),
    ("out.html", {}, []),
]


def written_files(folder):
    return {path.name: path.read_bytes() for path in sorted(folder.iterdir())}


@pytest.mark.parametrize("name, options, flags", CASES)
def test_export_writes_what_the_tool_writes(tool, tmp_path, name, options, flags):
    source = SAMPLES / "groups.prc"
    ours, theirs = tmp_path / "ours", tmp_path / "tool"
    ours.mkdir()
    theirs.mkdir()
    written = quarn.read(source).export(ours / name, **options)
    run_tool(tool, "convert", source, theirs / name, *flags, check_status=0)
    assert written_files(ours) == written_files(theirs)
    assert written["output"] == str(ours / name) and written["format"] == name.split(".")[1]
    assert written["triangles"] == 24


def test_step_is_written_with_its_figures(tool, tmp_path):
    written = quarn.read(SAMPLES / "groups.prc").export(tmp_path / "out.step")
    assert written == {
        "output": str(tmp_path / "out.step"),
        "format": "step",
        "parts": 2,
        "exact_parts": 0,
        "faceted_parts": 2,
        "instances": 5,
        "faces": 24,
        "triangles": 24,
    }
    run_tool(tool, "convert", SAMPLES / "groups.prc", tmp_path / "tool.step", check_status=0)
    # The same entities (Open CASCADE's writer numbers them differently from run to run).
    ours, theirs = (
        collections.Counter(re.findall(r"\b([A-Z][A-Z0-9_]+)\(", (tmp_path / name).read_text()))
        for name in ("out.step", "tool.step")
    )
    # Each triangle is a face bounded by a poly loop.
    assert ours == theirs and ours["FACE_SURFACE"] == 24 and ours["POLY_LOOP"] == 24


def test_stl_round_trip_places_every_triangle(tmp_path):
    model = quarn.read(SAMPLES / "groups.prc")
    summary = model.summary()
    model.export(tmp_path / "out.stl", unit="mm")
    data = (tmp_path / "out.stl").read_bytes()
    (count,) = struct.unpack_from("<I", data, 80)
    facets = np.frombuffer(data, dtype=np.dtype([("n", "<f4", 3), ("v", "<f4", (3, 3)), ("a", "<u2")]), offset=84)
    assert count == len(facets) == sum(len(mesh.triangles) for _, _, mesh in model.world_meshes())
    corners = facets["v"].reshape(-1, 3).astype(np.float64)
    box = np.array(summary["bbox"]) * model.unit_mm
    np.testing.assert_allclose(np.concatenate([corners.min(0), corners.max(0)]), box, rtol=1e-5, atol=1e-4)
    # Each placed mesh's triangles, placed by its world transform, in the order written.
    expected = np.concatenate(
        [(mesh.points @ world[:3, :3].T + world[:3, 3])[mesh.triangles] for _, world, mesh in model.world_meshes()]
    )
    np.testing.assert_allclose(facets["v"], expected * model.unit_mm, rtol=1e-6, atol=1e-4)


def test_convert_writes_a_pdf_as_the_tool_does(tool, tmp_path):
    groups = (SAMPLES / "groups.prc").read_bytes()
    pdf = tmp_path / "doc.pdf"
    pdf.write_bytes(make_pdf([groups, groups[:300], (SAMPLES / "triangles.prc").read_bytes()]))
    written = quarn.convert(pdf, tmp_path / "ours.glb")
    assert written["streams_skipped"] == 1 and written["triangles"] == 27
    run_tool(tool, "convert", pdf, tmp_path / "tool.glb", check_status=0)
    assert (tmp_path / "ours.glb").read_bytes() == (tmp_path / "tool.glb").read_bytes()
    # strict: the damaged stream fails the conversion, with the tool's sentence.
    with pytest.raises(quarn.FormatError) as caught:
        quarn.convert(pdf, tmp_path / "strict.glb", strict=True)
    refused = run_tool(tool, "convert", "--strict", pdf, tmp_path / "strict.glb", check_status=1)
    assert f"quarn: {caught.value}" == refused.stderr.splitlines()[-1]
    assert not (tmp_path / "strict.glb").exists()
    # One stream of it, by number.
    quarn.convert(pdf, tmp_path / "third.stl", stream=3)
    run_tool(tool, "convert", "--stream", "3", pdf, tmp_path / "third-tool.stl", check_status=0)
    assert (tmp_path / "third.stl").read_bytes() == (tmp_path / "third-tool.stl").read_bytes()


def test_glb_holds_the_summary_triangles(tmp_path):
    model = quarn.read(DATA / "nurbs_sphere.prc")
    model.export(tmp_path / "sphere.glb")
    data = (tmp_path / "sphere.glb").read_bytes()
    magic, version, length, chunk, kind = struct.unpack_from("<4sIIII", data)
    assert (magic, version, length, kind) == (b"glTF", 2, len(data), 0x4E4F534A)
    gltf = json.loads(data[20 : 20 + chunk])
    indices = sum(gltf["accessors"][p["indices"]]["count"] for mesh in gltf["meshes"] for p in mesh["primitives"])
    assert indices == 3 * model.summary()["totals"]["triangles"]


def test_write_errors(tool, tmp_path):
    model = quarn.read(SAMPLES / "triangles.prc")
    missing = tmp_path / "no" / "out.glb"
    with pytest.raises(quarn.OSError) as caught:
        model.export(missing)
    assert caught.value.errno == errno.ENOENT and isinstance(caught.value, OSError)
    refused = run_tool(tool, "convert", SAMPLES / "triangles.prc", missing, check_status=1)
    assert f"quarn: {caught.value}" == refused.stderr.splitlines()[-1]

    # A model without triangles: nothing to write.
    wire = quarn.read(DATA / "wire.prc", geometry="tessellation")
    with pytest.raises(quarn.Error) as caught:
        wire.export(tmp_path / "wire.glb")
    refused = run_tool(tool, "--geometry", "tessellation", "convert", DATA / "wire.prc", tmp_path / "wire.glb")
    assert f"quarn: {caught.value}" == refused.stderr.splitlines()[-1]
    assert type(caught.value) is quarn.Error and not (tmp_path / "wire.glb").exists()

    for arguments in [
        {"path": tmp_path / "out.xyz"},
        {"path": tmp_path / "out.glb", "format": "fbx"},
        {"path": tmp_path / "out.glb", "unit": "mile"},
        {"path": tmp_path / "out.glb", "up": "x"},
        {"path": tmp_path / "out.step", "unit": "mm"},
    ]:
        with pytest.raises(ValueError):
            model.export(**arguments)
    assert list(tmp_path.iterdir()) == []
