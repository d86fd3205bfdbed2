"""Reading into a Model: the tree, the parts, the arrays as views, and summaries equal to the tool's."""

import gc
import io
import pathlib

import numpy as np
import pytest

import quarn
from conftest import DATA, PREFIX, SAMPLES, corpus_file, make_pdf, tool_json, touch_everything


def test_installed_package_finds_its_plugins():
    # The tests run the installed package, and it finds the plug-in of its own installation.
    assert pathlib.Path(quarn.__file__).is_relative_to(PREFIX)
    [plugin] = quarn.plugins()
    assert pathlib.Path(plugin).is_relative_to(PREFIX) and plugin.endswith("/quarn/plugins/libQuarnPRC.so")


def test_groups_tree_parts_and_placements():
    model = quarn.read(SAMPLES / "groups.prc")
    summary = model.summary()
    assert model.unit_mm == pytest.approx(25.4 / 72)  # Asymptote writes PostScript points
    [root] = model.roots
    assert (root.name, root.instance, root.assembly, root.part) == ("assembly", "assembly", "assembly", None)
    assert [child.name for child in root.children] == ["left", "right"]
    leaves = [child.children[0] for child in root.children]
    assert [leaf.part for leaf in leaves] == model.parts
    assert [leaf.part.index for leaf in leaves] == [0, 1]
    np.testing.assert_array_equal(root.transform[:3], np.reshape(summary["roots"][0]["transform"], (3, 4)))
    np.testing.assert_array_equal(root.transform[3], [0, 0, 0, 1])
    assert [len(part.meshes) for part in model.parts] == [1, 1]
    assert model.parts[0].attributes == {}

    # The world meshes place every point as the summary's bounding box says.
    placed = []
    for part, world, mesh in model.world_meshes():
        assert world.shape == (4, 4) and mesh.points.shape == (8, 3)
        placed.append(mesh.points @ world[:3, :3].T + world[:3, 3])
    placed = np.concatenate(placed)
    np.testing.assert_allclose(np.concatenate([placed.min(0), placed.max(0)]), summary["bbox"], rtol=1e-12)


def tree(node):
    """A node as the summary writes it."""
    entry = {"instance": node.instance, "transform": node.transform[:3].ravel().tolist()}
    np.testing.assert_array_equal(node.transform[3], [0, 0, 0, 1])
    if node.assembly is not None:
        entry["assembly"] = node.assembly
        entry["children"] = [tree(child) for child in node.children]
    if node.part is not None:
        entry["part"] = node.part.index
    return entry


def test_the_tree_is_the_summarys():
    for path in [SAMPLES / "groups.prc", DATA / "wire.prc", DATA / "nurbs_sphere.prc"]:
        model = quarn.read(path)
        assert [tree(root) for root in model.roots] == model.summary()["roots"], path


def test_meshes_match_the_summary_and_the_tool(tool):
    model = quarn.read(DATA / "nurbs_sphere.prc")
    summary = model.summary()
    assert summary == tool_json(tool, DATA / "nurbs_sphere.prc")
    for part, figures in zip(model.parts, summary["parts"]):
        assert len(part.meshes) == len(figures["meshes"])
        for mesh, expected in zip(part.meshes, figures["meshes"]):
            assert mesh.triangles.shape == (expected["triangles"], 3)
            assert mesh.points.shape == (expected["points"], 3)
            assert mesh.appearance == expected["appearance"]
            assert int(mesh.triangles.max()) < len(mesh.points)
    assert sum(mesh.triangles.shape[0] for _, _, mesh in model.world_meshes()) == summary["totals"]["triangles"]


def test_arrays_are_read_only_views_that_keep_the_model():
    model = quarn.read(SAMPLES / "vertex_colors.prc")
    mesh = model.parts[0].meshes[0]
    arrays = {
        "points": (mesh.points, np.float64, 2),
        "triangles": (mesh.triangles, np.uint32, 2),
        "normals": (mesh.normals, np.float64, 2),
        "normal_indices": (mesh.normal_indices, np.uint32, 1),
        "colors": (mesh.colors, np.float32, 2),
        "color_indices": (mesh.color_indices, np.uint32, 1),
    }
    for name, (array, dtype, ndim) in arrays.items():
        assert array.dtype == dtype and array.ndim == ndim, name
        assert not array.flags.writeable and not array.flags.owndata, name
        assert array.base is mesh, name
        assert array.flags.c_contiguous, name
        with pytest.raises(ValueError):
            array[...] = 0
        # A second access views the same memory: nothing is copied.
        assert np.shares_memory(array, getattr(mesh, name)), name
    assert mesh.uv is None
    plain = quarn.read(SAMPLES / "groups.prc").parts[0].meshes[0]
    assert plain.colors is None and plain.color_indices is None and plain.corner_colors() is None

    # Per corner: the index arrays pick the stored normals and colours.
    corners = mesh.triangles.size
    assert len(mesh.normal_indices) == len(mesh.color_indices) == corners
    np.testing.assert_array_equal(mesh.corner_normals().reshape(-1, 3), mesh.normals[mesh.normal_indices])
    np.testing.assert_array_equal(mesh.corner_colors().reshape(-1, 4), mesh.colors[mesh.color_indices])
    np.testing.assert_allclose(np.linalg.norm(mesh.normals, axis=1), 1.0)

    # A mesh outlives its model, and the arrays outlive both.
    expected = np.array(mesh.points), np.array(mesh.triangles)
    del model, arrays
    gc.collect()
    quarn.read(SAMPLES / "groups.prc")  # would reuse the memory, had it been freed
    np.testing.assert_array_equal(mesh.points, expected[0])
    points, triangles = mesh.points, mesh.triangles
    del mesh
    gc.collect()
    quarn.read(SAMPLES / "groups.prc")
    np.testing.assert_array_equal(points, expected[0])
    np.testing.assert_array_equal(triangles, expected[1])


@pytest.mark.parametrize("kind", ["path", "str", "bytes", "bytearray", "memoryview", "file", "bytesio"])
def test_every_kind_of_source_reads_the_same(kind):
    path = SAMPLES / "tess_cube.prc"
    data = path.read_bytes()
    if kind == "file":
        with open(path, "rb") as stream:
            model = quarn.read(stream)
        assert model.source == str(path)
    else:
        source = {
            "path": path,
            "str": str(path),
            "bytes": data,
            "bytearray": bytearray(data),
            "memoryview": memoryview(data),
            "bytesio": io.BytesIO(data),
        }[kind]
        model = quarn.read(source)
    assert model.summary() == quarn.read(path).summary()


def test_summaries_equal_the_tools_json(tool, tmp_path):
    files = [SAMPLES / name for name in ("groups.prc", "vertex_colors.prc", "triangles.prc")]
    files += [DATA / "material_opacity.prc", DATA / "wire.prc"]
    for path in files:
        assert quarn.read(path).summary() == tool_json(tool, path), path
        assert quarn.info(path) == tool_json(tool, path), path
    for path in files[:2]:
        assert quarn.read(path, geometry="tessellation").summary() == tool_json(tool, "--geometry", "tessellation", path)

    # A PDF: the tool prints one summary per PRC stream, damaged ones too.
    groups = (SAMPLES / "groups.prc").read_bytes()
    pdf = tmp_path / "two.pdf"
    pdf.write_bytes(make_pdf([groups, groups[: len(groups) // 2], (SAMPLES / "triangles.prc").read_bytes()]))
    expected = tool_json(tool, pdf)
    assert [entry["ok"] for entry in expected] == [True, False, True]
    assert quarn.info(pdf) == expected
    assert [s["number"] for s in quarn.streams(pdf)] == [1, 2, 3]
    assert [s["page"] for s in quarn.streams(pdf)] == [1, 1, 1]
    assert quarn.read(pdf, stream=3).summary() == expected[2]
    assert quarn.read(pdf, stream=3).source == f"{pdf}, PRC stream 3 (page 1, object 9 0)"


@pytest.mark.parametrize(
    "name",
    [
        "pahob17.stream-7.prc",  # uncompressed tessellations
        "MBD_Demo_v10.stream-48.prc",  # compressed tessellations
        "3D_interactive_PDF_with_eBOM_and_snapshots.stream-2758.prc",  # 39 file structures, prototypes
        "nist_ftc_assembly_7-8-9-10.stream-1158.prc",  # an assembly that places parts many times
    ],
)
def test_corpus_summary_equals_the_tools(tool, name):
    path = corpus_file(name)
    model = quarn.read(path)
    summary = model.summary()
    assert summary == tool_json(tool, path)
    assert summary["totals"]["triangles"] > 0
    assert sum(len(mesh.triangles) for part in model.parts for mesh in part.meshes) == summary["totals"]["triangles"]
    assert sum(len(mesh.points) for part in model.parts for mesh in part.meshes) == summary["totals"]["points"]
    assert [tree(root) for root in model.roots] == summary["roots"]
    assert [part.name for part in model.parts] == [part["name"] for part in summary["parts"]]
    assert touch_everything(model) > summary["totals"]["triangles"]


@pytest.mark.parametrize(
    "arguments, error",
    [
        ({"geometry": "mesh"}, ValueError),
        ({"threads": 0}, ValueError),
        ({"threads": quarn._quarn.MAX_THREADS + 1}, ValueError),
        ({"threads": 2.0}, TypeError),
        ({"threads": True}, TypeError),
        ({"max_memory": -1}, ValueError),
        ({"stream": 0}, ValueError),
        ({"stream": 2}, ValueError),  # a PRC file is one stream
        ({"max_placements": 0}, ValueError),
    ],
)
def test_read_options_are_checked(arguments, error):
    with pytest.raises(error):
        quarn.read(SAMPLES / "triangles.prc", **arguments)


def test_memory_is_accepted():
    assert quarn.read(SAMPLES / "triangles.prc", max_memory=1 << 30).summary()["ok"]


@pytest.mark.parametrize("threads", [4, 8])
def test_threads_reach_the_reader_and_change_nothing_in_the_model(tool, threads):
    # Compressed tessellations, which the reader rebuilds on several threads when it may.
    path = corpus_file("3D_PDF_PROSTEP-Camera_Features-1.stream-134.prc")
    one, more = quarn.read(path, threads=1), quarn.read(path, threads=threads)
    assert one.summary() == more.summary() == tool_json(tool, "--threads", threads, path)
    pairs = list(zip(one.world_meshes(), more.world_meshes()))
    assert len(pairs) == one.summary()["totals"]["meshes"]
    for (_, world1, mesh1), (_, world_n, mesh_n) in pairs:
        assert np.array_equal(world1, world_n)
        assert mesh1.points.tobytes() == mesh_n.points.tobytes()
        assert mesh1.triangles.tobytes() == mesh_n.triangles.tobytes()


def test_other_python_threads_run_while_a_file_is_read():
    # Meshing the exact geometry on one thread takes seconds. Were the interpreter lock held for the
    # read, a thread that only counts would stand still for all of it: its longest pause between two
    # counts would be as long as the read.
    import threading
    import time

    path = corpus_file("Native-NX-PMI-TDP-Complete.stream-1812.prc")
    done = threading.Event()
    pauses = []

    def count():
        longest, last = 0.0, time.monotonic()
        while not done.is_set():
            now = time.monotonic()
            longest, last = max(longest, now - last), now
        pauses.append(longest)

    counter = threading.Thread(target=count)
    counter.start()
    started = time.monotonic()
    try:
        quarn.read(path, geometry="exact", threads=1)
    finally:
        took = time.monotonic() - started
        done.set()
        counter.join()
    assert took > 0.5, "the read is too quick to tell"
    assert pauses[0] < took / 4, (pauses[0], took)


def test_reads_from_several_threads_give_what_one_thread_gives():
    from concurrent.futures import ThreadPoolExecutor

    files = [SAMPLES / "groups.prc", DATA / "nurbs_sphere.prc", SAMPLES / "vertex_colors.prc", DATA / "wire.prc"] * 3
    truncated = (SAMPLES / "groups.prc").read_bytes()[:400]
    expected = [quarn.read(path).summary() for path in files]
    expected_error = quarn.info(truncated)["error"]

    def read(k):
        if k % 4 == 3:
            try:
                quarn.read(truncated)
            except quarn.FormatError as error:
                return str(error)
        return quarn.read(files[k]).summary()

    with ThreadPoolExecutor(6) as pool:
        results = list(pool.map(read, range(len(files))))
    for k, result in enumerate(results):
        assert result == (expected_error if k % 4 == 3 else expected[k]), k
