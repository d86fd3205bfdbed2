"""quarn.dask on a real local cluster: two worker processes, several files, one of them damaged."""

import os
import pathlib

import distributed
import pytest

import quarn
import quarn.dask
from conftest import DATA, PREFIX, SAMPLES, make_pdf, run_tool


@pytest.fixture(scope="module")
def client(tmp_path_factory):
    with distributed.LocalCluster(
        n_workers=2,
        threads_per_worker=1,
        processes=True,
        host="127.0.0.1",
        dashboard_address=None,
        local_directory=tmp_path_factory.mktemp("dask"),
    ) as cluster, distributed.Client(cluster) as client:
        yield client


@pytest.fixture
def inputs(tmp_path):
    groups = (SAMPLES / "groups.prc").read_bytes()
    (tmp_path / "damaged.prc").write_bytes(groups[: len(groups) // 2])
    (tmp_path / "doc.pdf").write_bytes(make_pdf([groups, (SAMPLES / "triangles.prc").read_bytes()]))
    return [
        SAMPLES / "groups.prc",
        tmp_path / "damaged.prc",
        DATA / "nurbs_sphere.prc",
        tmp_path / "doc.pdf",
        SAMPLES / "vertex_colors.prc",
    ]


def test_workers_run_the_installed_package(client):
    # Each worker process imported the installed package and found the plug-in next to it.
    located = client.run(lambda: (os.getpid(), quarn.__file__, quarn.plugins()))
    assert len(located) == 2
    assert len({pid for pid, _, _ in located.values()} | {os.getpid()}) == 3
    for _, package, plugins in located.values():
        assert pathlib.Path(package).is_relative_to(PREFIX)
        assert len(plugins) == 1 and pathlib.Path(plugins[0]).is_relative_to(PREFIX)


def test_convert_all_gives_a_row_per_file_in_order(tool, client, inputs, tmp_path):
    out = tmp_path / "out"
    rows = quarn.dask.convert_all(inputs, out, format="glb", client=client)
    assert [row["input"] for row in rows] == [str(path) for path in inputs]
    assert [row["status"] for row in rows] == ["ok", "failed", "ok", "ok", "ok"]
    for path, row in zip(inputs, rows):
        assert set(row) == {"input", "output", "status", "triangles", "seconds", "error"}
        assert row["seconds"] >= 0
        expected = out / (path.stem + ".glb")
        if row["status"] == "ok":
            assert row["output"] == str(expected) and expected.stat().st_size > 0 and row["error"] is None
            assert row["triangles"] == quarn.convert(path, tmp_path / "local.glb")["triangles"]
        else:
            # The tool's sentence for the same conversion, and nothing left behind.
            refused = run_tool(tool, "convert", path, expected, check_status=1)
            assert f"quarn: {row['error']}" == refused.stderr.splitlines()[-1]
            assert row["output"] is None and row["triangles"] is None and not expected.exists()
    # The sphere has no tessellation of its own: it is meshed from its exact geometry at the default
    # chord of 5e-4 of each body's diagonal (taken from its edges) and 20 degrees, which are no coarser
    # than the files' own tessellations; at the former 1e-3 of the faces' box and 0.5 rad it had 2,616.
    assert [row["triangles"] for row in rows] == [24, None, 8184, 27, 4]


def test_convert_all_with_the_default_client_and_options(client, inputs, tmp_path):
    rows = quarn.dask.convert_all(inputs[:1], tmp_path, format="stl", unit="mm")
    assert rows[0]["status"] == "ok" and rows[0]["output"] == str(tmp_path / "groups.stl")
    local = quarn.read(inputs[0]).export(tmp_path / "local.stl", unit="mm")
    assert (tmp_path / "groups.stl").read_bytes() == (tmp_path / "local.stl").read_bytes()
    assert local["triangles"] == rows[0]["triangles"]
    with pytest.raises(ValueError, match="would both be written to"):
        quarn.dask.convert_all([inputs[0], inputs[0]], tmp_path, client=client)


def test_summaries_equal_quarn_info(client, inputs):
    summaries = quarn.dask.summaries(inputs, client=client)
    assert summaries == [quarn.info(path) for path in inputs]
    assert [s["ok"] for s in summaries[:3]] == [True, False, True]
    assert [s["ok"] for s in summaries[3]] == [True, True]
