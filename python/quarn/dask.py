"""Archives on a Dask cluster: one task per document, each worker reading and writing its file with
quarn's native module.

    from distributed import Client
    import quarn.dask
    client = Client("tcp://scheduler:8786")          # a running scheduler; or Client() for a local one
    rows = quarn.dask.convert_all(paths, "out/", format="glb", client=client)

Tasks run on the workers, so every worker needs the package installed (the same version) and must see
the input paths and the output folder at the same place (a shared file system). Paths are made
absolute here, before they are sent. The package finds its reader plug-ins next to itself, wherever it
is installed; QUARN_PLUGIN_PATH adds folders to look in.

A worker process reads one document at a time (reads in one process run one at a time), so start
workers with one thread each and as many processes as cores: ``dask worker tcp://host:8786
--nworkers auto --nthreads 1``, or ``LocalCluster(threads_per_worker=1)``.

Nothing is retried: a task is submitted once (retries=0), and a file that fails gives its row with the
tool's sentence while the others go on. (The scheduler's own rule still applies to a worker process
that dies: its tasks go to another worker, a few times at most, before they are reported failed.)
"""

import os
import time
import uuid
from typing import Any, Callable, Dict, Iterable, List, Union

import quarn

__all__ = ["convert_all", "summaries"]

PathLike = Union[str, "os.PathLike[str]"]

_EXTENSIONS = {"glb": ".glb", "gltf": ".gltf", "stl": ".stl", "obj": ".obj", "html": ".html", "step": ".step"}


def _client(client: Any) -> Any:
    if client is not None:
        return client
    from distributed import default_client

    return default_client()


def _output(out_dir: str, source: str, extension: str) -> str:
    """OUT_DIR/NAME.EXT, NAME the input's file name without its extension (as quarn convert -o names
    its outputs)."""
    name = os.path.basename(source)
    stem, dot, _ = name.rpartition(".")
    return os.path.join(out_dir, (stem if dot and stem else name) + extension)


def _convert_task(source: str, destination: str, format: str, options: Dict[str, Any]) -> Dict[str, Any]:
    start = time.perf_counter()
    row: Dict[str, Any] = {
        "input": source,
        "output": destination,
        "status": "ok",
        "triangles": None,
        "seconds": None,
        "error": None,
    }
    try:
        written = quarn.convert(source, destination, format=format, **options)
        row["triangles"] = written["triangles"]
    except quarn.Error as error:
        row.update(status="failed", output=None, error=str(error))
    row["seconds"] = time.perf_counter() - start
    return row


def _gather(futures: List[Any], failed: Callable[[int, str], Any]) -> List[Any]:
    """The futures' results in their order; task k that raised or was lost gives ``failed(k, text)``."""
    from distributed import wait

    wait(futures)
    results = []
    for k, future in enumerate(futures):
        if future.status == "finished":
            results.append(future.result())
            continue
        try:
            error = future.exception()
            text = f"task failed: {type(error).__name__}: {error}"
        except Exception as lost:  # cancelled, or the scheduler forgot it
            text = f"task {future.status}: {lost}"
        results.append(failed(k, text))
    return results


def convert_all(
    paths: Iterable[PathLike],
    out_dir: PathLike,
    format: str = "glb",
    client: Any = None,
    **options: Any,
) -> List[Dict[str, Any]]:
    """Converts every file into ``out_dir`` as OUT_DIR/NAME.EXT, one Dask task per file, on ``client``
    (a distributed.Client; by default the current one).

    ``options`` are quarn.convert's (read and write options, such as geometry="tessellation",
    unit="mm", strict=True). Returns one row per input, in input order: a dict with ``input``,
    ``output`` (None when nothing was written), ``status`` ("ok" or "failed"), ``triangles``
    (written), ``seconds`` (on the worker) and ``error`` (the tool's sentence, or None). A failing file
    fails its row only. ValueError when two inputs would be written to one output.
    """
    if format not in _EXTENSIONS:
        raise ValueError(f"format takes {', '.join(_EXTENSIONS)}, not {format!r}")
    if "format" in options:
        raise TypeError("format is given once, as convert_all's own argument")
    client = _client(client)
    sources = [os.path.abspath(os.fspath(path)) for path in paths]
    out = os.path.abspath(os.fspath(out_dir))
    outputs: Dict[str, str] = {}
    for source in sources:
        destination = _output(out, source, _EXTENSIONS[format])
        if destination in outputs:
            raise ValueError(f"{outputs[destination]} and {source} would both be written to {destination}")
        outputs[destination] = source
    os.makedirs(out, exist_ok=True)
    batch = uuid.uuid4().hex
    futures = [
        client.submit(
            _convert_task,
            source,
            destination,
            format,
            options,
            key=f"quarn-convert-{batch}-{k}",
            pure=False,
            retries=0,
        )
        for k, (destination, source) in enumerate(outputs.items())
    ]
    inputs = list(outputs.values())

    def failed(k: int, text: str) -> Dict[str, Any]:
        return {"input": inputs[k], "output": None, "status": "failed", "triangles": None, "seconds": None,
                "error": text}

    return _gather(futures, failed)


def summaries(paths: Iterable[PathLike], client: Any = None, **options: Any) -> List[Any]:
    """The summaries of the files, one Dask task per file, in input order: what quarn.info gives (the
    ``quarn info --json`` output: a dict, or for a PDF a list of dicts). A file that cannot be read
    gives ``{"ok": False, "error": ...}``; so does a task that failed. ``options`` are quarn.info's."""
    client = _client(client)
    sources = [os.path.abspath(os.fspath(path)) for path in paths]
    batch = uuid.uuid4().hex
    futures = [
        client.submit(quarn.info, source, key=f"quarn-info-{batch}-{k}", pure=False, retries=0, **options)
        for k, source in enumerate(sources)
    ]
    return _gather(futures, lambda k, text: {"ok": False, "error": text})
