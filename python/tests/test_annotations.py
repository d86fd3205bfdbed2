"""Annotations, saved views, cameras and attributes of the dev corpus PMI files, against the figures the
reader's own corpus test pins (PRC/tests/frontend/test_AnnotationCorpus.cpp) and the tool's summary."""

import datetime
import gc

import numpy as np
import pytest

import quarn
from conftest import corpus_file, tool_json

# file: annotations, leaders, polylines, triangles, texts, views, views with a camera, attribute entries
FIGURES = {
    "pmi_sample.stream-23.prc": (23, 32, 110, 20, 176, 2, 0, 3),
    "Bracket-with-PMI.attachment-Bracket_Shock_PMI_data.stream-12.prc": (23, 32, 110, 20, 176, 4, 0, 11),
    "21787509_A1-PMI_Test_Tray_Handle.stream-51.prc": (35, 0, 428, 26, 0, 3, 3, 45),
    "nist_ftc_assembly_7-8-9-10.stream-1158.prc": (81, 0, 590, 3554, 826, 8, 8, 0),
    "Release-to-Manufacturing_Prendergast.stream-6.prc": (107, 76, 354, 0, 255, 39, 10, 11),
    "3D_interactive_PDF_with_eBOM_and_snapshots.stream-2758.prc": (0, 0, 0, 0, 0, 7, 7, 2),
}


def distinct_nodes(model):
    seen, order = set(), []

    def walk(node):
        if node in seen:
            return
        seen.add(node)
        order.append(node)
        for child in node.children:
            walk(child)

    for root in model.roots:
        walk(root)
    return order


def check_drawing(drawing):
    """A drawing's arrays are views, and its primitives address what it holds."""
    points, primitives = drawing.points, drawing.primitives
    for array in (points, primitives, drawing.blocks):
        assert not array.flags.writeable and not array.flags.owndata and array.base is drawing
    assert points.ndim == 2 and points.shape[1] == 3
    kinds = primitives["kind"]
    assert set(kinds.tolist()) <= set(quarn.PrimitiveKind)
    drawn = kinds != quarn.PrimitiveKind.TEXT
    assert np.all(primitives["first"][drawn] + primitives["count"][drawn] <= len(points))
    assert np.count_nonzero(kinds == quarn.PrimitiveKind.POLYLINE) == drawing.polyline_count
    assert np.count_nonzero(kinds == quarn.PrimitiveKind.TEXT) == len(drawing.texts)
    polylines, triangles = drawing.polylines(), drawing.triangles()
    assert len(polylines) == drawing.polyline_count and all(len(run) >= 2 for run in polylines)
    assert sum(len(run) for run in triangles) == drawing.triangle_count
    assert all(np.shares_memory(run, points) for run in polylines + triangles)
    for text in drawing.texts:
        assert isinstance(text.text, str) and text.width >= 0 and text.height >= 0
        assert text.origin.shape == (3,) and len(text.color) == 4
    blocks = drawing.blocks
    none = np.uint32(0xFFFFFFFF)
    assert np.all((blocks["parent"] == none) | (blocks["parent"] < np.arange(len(blocks))))
    assert np.all((primitives["block"] == none) | (primitives["block"] < len(blocks)))
    return drawing.polyline_count, drawing.triangle_count, len(drawing.texts)


@pytest.mark.parametrize("name", FIGURES)
def test_corpus_annotations_views_and_attributes(tool, name):
    path = corpus_file(name)
    model = quarn.read(path, geometry="tessellation")
    assert model.summary() == tool_json(tool, "--geometry", "tessellation", path)
    annotations, views = model.annotations, model.views
    counts = np.zeros(3, int)
    leaders = 0
    for annotation in annotations:
        counts += check_drawing(annotation.drawing)
        leaders += len(annotation.leaders)
        for leader in annotation.leaders:
            counts += check_drawing(leader.drawing)
        for link in annotation.links:
            assert link["target"]["kind"] in ("occurrence", "part", "item", "annotation", "leader", "topology", "unknown")
    with_camera = [view for view in views if view.camera is not None]
    attributes = sum(len(part.attribute_entries) for part in model.parts)
    attributes += sum(len(node.attribute_entries) for node in distinct_nodes(model) if node.instance or not node.part)
    expected = FIGURES[name]
    assert (len(annotations), leaders, *counts, len(views), len(with_camera), attributes) == expected

    # The holders give the same annotations and views, each once.
    held = [a for node in distinct_nodes(model) for a in node.annotations]
    held += [a for part in model.parts for a in part.annotations]
    assert set(held) == set(annotations) and len(set(annotations)) == len(annotations)
    assert set(v for node in distinct_nodes(model) for v in node.views) | set(
        v for part in model.parts for v in part.views
    ) == set(views)
    # A view shows annotations of the model, and its camera has a frame.
    for view in views:
        assert set(view.annotations) <= set(annotations)
    for view in with_camera:
        right, up, forward = view.camera.frame()
        np.testing.assert_allclose([np.dot(right, right), np.dot(up, up), np.dot(forward, forward)], 1)
        np.testing.assert_allclose([np.dot(right, up), np.dot(up, forward), np.dot(forward, right)], 0, atol=1e-9)
        towards = view.camera.target - view.camera.position
        assert np.dot(towards, forward) > 0


def test_annotation_objects_outlive_the_model():
    model = quarn.read(corpus_file("pmi_sample.stream-23.prc"))
    [first, *_] = model.annotations
    assert (first.name, first.type, first.subtype, first.shown) == ("Datum.1", 7, 1, True)
    assert [t.text for t in first.drawing.texts] == ["A"]
    drawing = first.drawing
    points = drawing.points
    expected = np.array(points)
    del model, first
    gc.collect()
    quarn.read(corpus_file("MBD_Demo_v10.stream-48.prc"))  # would reuse the memory, had it been freed
    np.testing.assert_array_equal(points, expected)
    np.testing.assert_array_equal(drawing.points, expected)


def test_attribute_values_keep_their_types():
    model = quarn.read(corpus_file("pmi_sample.stream-23.prc"))
    [root] = model.roots
    assert root.attributes == {
        "FilePath": "C:\\Documents and Settings\\bdara\\Desktop\\Bracket_Shock.CATPart",
        "FileSize": 1248207,
        "FileModificationTime": 1175124627,
    }
    # Every value is of one of the kinds the host types.
    kinds = (type(None), int, float, str, datetime.datetime)
    for path in FIGURES:
        for node in distinct_nodes(quarn.read(corpus_file(path), geometry="tessellation")):
            for group, name, value in node.attribute_entries:
                assert isinstance(group, str) and isinstance(name, str) and isinstance(value, kinds)
