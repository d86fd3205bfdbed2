"""Polyline and point sets, texture coordinates and the vertex sets' own data, as views of the model."""

import gc
import os
import subprocess
from pathlib import Path

import numpy as np
import pytest

import quarn
from conftest import corpus_file, tool_json


@pytest.fixture(scope="session")
def make_fixture(tool):
    """quarn_make_fixture of the build the tool comes from (QUARN_MAKE_FIXTURE, or beside the tool's
    tests); the tests that need it are skipped without it."""
    given = os.environ.get("QUARN_MAKE_FIXTURE")
    path = Path(given) if given else tool.parent / "tests" / "quarn_make_fixture"
    if not path.is_file():
        pytest.skip(f"quarn_make_fixture is not built beside the tool ({path})")

    def make(kind, directory):
        out = directory / f"{kind}.prc"
        subprocess.run([str(path), kind, str(out)], check=True, capture_output=True, timeout=60)
        return out

    return make


def assert_view_of(array, owner, dtype):
    assert array.dtype == dtype
    assert not array.flags.writeable and not array.flags.owndata
    assert array.base is owner


def check_line_sets(model, summary):
    """Every polyline and point set against the summary's line sets, and their arrays' invariants."""
    assert len(model.parts) == len(summary["parts"])
    for part, figures in zip(model.parts, summary["parts"]):
        expected = figures["line_sets"]
        kinds = [entry["kind"] for entry in expected]
        assert len(part.polyline_sets) == kinds.count("polylines")
        assert len(part.point_sets) == kinds.count("points")
        lines = iter(part.polyline_sets)
        points = iter(part.point_sets)
        for entry in expected:
            s = next(lines) if entry["kind"] == "polylines" else next(points)
            assert (s.name, s.construction, s.appearance) == (entry["item"], entry["construction"], entry["appearance"])
            assert s.points.shape == (entry["points"], 3)
            assert_view_of(s.points, s, np.float64)
            if s.colors is not None:
                assert_view_of(s.colors, s, np.float32)
                assert len(s.colors) <= len(s.points)
                np.testing.assert_array_equal(s.colors[0], entry["color"])
            else:
                assert entry["color"] is None
            if entry["kind"] == "points":
                assert len(s) == entry["points"]
                continue
            assert len(s) == len(s.ends) == entry["polylines"]
            assert_view_of(s.indices, s, np.uint32)
            assert_view_of(s.ends, s, np.uint64)
            offsets = s.offsets()
            assert offsets[0] == 0 and offsets[-1] == len(s.indices)
            assert np.all(np.diff(offsets) >= 2)  # every polyline has two vertices at least
            assert len(s.indices) == 0 or int(s.indices.max()) < len(s.points)
            runs = s.polylines()
            assert [len(run) for run in runs] == np.diff(offsets).tolist()
            assert all(np.shares_memory(run, s.indices) for run in runs)
            segments = s.segments()
            assert segments.shape == (len(s.indices) - len(s), 2)
            np.testing.assert_array_equal(segments, np.concatenate([np.stack([r[:-1], r[1:]], 1) for r in runs]))


def test_fixture_lines_and_construction(tool, make_fixture, tmp_path):
    wire = make_fixture("wire", tmp_path)
    model = quarn.read(wire)
    summary = model.summary()
    assert summary == tool_json(tool, wire)
    check_line_sets(model, summary)
    [part] = model.parts
    assert part.meshes == [] and part.point_sets == []
    [sketch] = part.polyline_sets
    assert sketch.name == "sketch" and sketch.appearance == {"color": [1, 0, 0, 1]}
    # The outline of the unit square, closed, and its diagonal: four points, met by both polylines.
    np.testing.assert_array_equal(np.sort(sketch.points[:, :2], axis=0), [[0, 0], [0, 0], [1, 1], [1, 1]])
    outline, diagonal = (sketch.points[run] for run in sketch.polylines())
    np.testing.assert_array_equal(outline[0], outline[-1])
    assert len(outline) == 5 and len(diagonal) == 2
    np.testing.assert_array_equal(np.abs(diagonal[1] - diagonal[0])[:2], [1, 1])

    # The views outlive the model.
    points, indices = sketch.points, sketch.indices
    expected = np.array(points), np.array(indices)
    del model, part, sketch
    gc.collect()
    quarn.read(wire)
    np.testing.assert_array_equal(points, expected[0])
    np.testing.assert_array_equal(indices, expected[1])

    # A datum plane is construction geometry; the body is not.
    plane = make_fixture("plane", tmp_path)
    meshes = quarn.read(plane).parts[0].meshes
    assert [(m.name, m.construction) for m in meshes] == [("body", False), ("A(9)", True)]


@pytest.mark.parametrize(
    "name",
    [
        "davidgbarnes-submitted-version.stream-32.prc",  # 156 polyline sets, 1,917 point sets
        "21787509_A1-PMI_Test_Tray_Handle.stream-51.prc",  # both, beside markups
        "Elysium_PDQ_Report_FAIL.stream-1320.prc",  # polyline sets of several polylines
    ],
)
def test_corpus_line_sets_equal_the_tools(tool, name):
    path = corpus_file(name)
    model = quarn.read(path)
    summary = model.summary()
    assert summary == tool_json(tool, path)
    check_line_sets(model, summary)
    totals = summary["totals"]
    sets = [s for part in model.parts for s in part.polyline_sets]
    assert len(sets) == totals["polyline_sets"] and sum(map(len, sets)) == totals["polylines"]
    assert sum(len(s.points) for s in sets) == totals["polyline_points"]
    clouds = [s for part in model.parts for s in part.point_sets]
    assert len(clouds) == totals["point_sets"] and sum(map(len, clouds)) == totals["point_set_points"]


def test_texture_coordinates_are_corner_views():
    model = quarn.read(corpus_file("3D_Schreibtisch_2010.stream-954.prc"))
    textured = [mesh for part in model.parts for mesh in part.meshes if mesh.uv is not None]
    assert len(textured) == 24
    for mesh in textured:
        assert mesh.uv.shape[1] == 2
        assert_view_of(mesh.uv, mesh, np.float64)
        assert_view_of(mesh.uv_indices, mesh, np.int32)
        indices = mesh.uv_indices
        assert len(indices) <= mesh.triangles.size
        assert int(indices.min()) >= -1 and int(indices.max()) < len(mesh.uv)
        corners = mesh.corner_uv().reshape(-1, 2)
        assert corners.shape == (mesh.triangles.size, 2)
        has = np.zeros(len(corners), bool)
        has[: len(indices)] = indices >= 0
        np.testing.assert_array_equal(corners[has], mesh.uv[indices[indices >= 0]])
        assert np.isnan(corners[~has]).all()
    untextured = quarn.read(corpus_file("pahob17.stream-7.prc")).parts[0].meshes[0]
    assert untextured.uv is None and untextured.uv_indices is None and untextured.corner_uv() is None
