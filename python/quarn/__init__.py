"""Read PRC files, and the 3D PDFs that hold them, into NumPy arrays; write them as glTF, STL, OBJ,
HTML or STEP.

    import quarn
    model = quarn.read("part.prc")          # or a PDF, bytes, or a binary file object
    for part, world, mesh in model.world_meshes():
        points = mesh.points @ world[:3, :3].T + world[:3, 3]   # n x 3 float64, in the model's unit
        faces = mesh.triangles                                   # m x 3 uint32
    model.export("part.glb")
    quarn.convert("drawing.pdf", "drawing.step")

Parts also hold polyline and point sets (Part.polyline_sets, Part.point_sets), annotations and saved
views (Part.annotations, Node.annotations, Model.annotations; .views likewise, with their cameras) and
attributes as dicts. The arrays are read-only views of the reader's own buffers: nothing is copied,
and they keep the model alive. Errors are quarn.Error and its subclasses (FormatError, UnsupportedError, BudgetError,
OSError), with the sentence the quarn tool prints. quarn.dask converts whole archives on a Dask
cluster, one task per document.

Reads and writes within one process run one at a time (the reader's settings are shared by the
process); the interpreter lock is released while they run.
"""

import enum as _enum
import os as _os
import tempfile as _tempfile
from typing import Any, BinaryIO, Dict, List, Optional, Union

from ._errors import BudgetError, Error, FormatError, OSError, UnsupportedError
from . import _layout
from . import _quarn
from ._quarn import (
    Annotation,
    AnnotationText,
    Camera,
    Drawing,
    Leader,
    Mesh,
    Model,
    Node,
    Part,
    PointSet,
    PolylineSet,
    View,
)

__all__ = [
    "read",
    "info",
    "streams",
    "convert",
    "plugins",
    "Model",
    "Node",
    "Part",
    "Mesh",
    "PolylineSet",
    "PointSet",
    "Annotation",
    "Drawing",
    "AnnotationText",
    "Leader",
    "View",
    "Camera",
    "PrimitiveKind",
    "BlockKind",
    "Error",
    "FormatError",
    "UnsupportedError",
    "BudgetError",
    "OSError",
]

__version__ = _layout.VERSION

_HERE = _os.path.dirname(_os.path.abspath(__file__))
_quarn.configure(
    [_os.path.normpath(_os.path.join(_HERE, _layout.PLUGIN_DIR))],
    _os.path.normpath(_os.path.join(_HERE, _layout.LIBRARY_DIR)),
)

Source = Union[str, "_os.PathLike[str]", bytes, bytearray, memoryview, BinaryIO]

class PrimitiveKind(_enum.IntEnum):
    """The ``kind`` field of Drawing.primitives."""

    POLYLINE = 0
    TRIANGLES = 1
    POINTS = 2
    TEXT = 3


class BlockKind(_enum.IntEnum):
    """The ``kind`` field of Drawing.blocks."""

    SCREEN_PLANE = 0  # 2D screen units about the anchor's projection, facing the viewer
    FIXED_SIZE = 1  # 3D about the anchor, in screen-size units: keeps its size while the model zooms
    SYMBOL = 2  # a symbol's picture centred on the anchor, in its own units


_GEOMETRIES = ("tessellation", "exact", "auto")
# The tool's bound on the occurrences one model may place (reused assemblies counted each time).
_MAX_PLACEMENTS = 4_000_000


def _positive(name: str, value: Optional[int], most: Optional[int] = None) -> None:
    if value is None:
        return
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{name} takes an int or None, not {type(value).__name__}")
    if value < 1 or (most is not None and value > most):
        bound = f"from 1 to {most}" if most is not None else "from 1"
        raise ValueError(f"{name} takes a number {bound}, not {value}")


def _read_options(
    stream: Optional[int],
    geometry: str,
    skip_hidden: bool,
    refuse_compressed: bool,
    threads: Optional[int],
    max_memory: Optional[int],
    max_placements: Optional[int],
) -> Dict[str, Any]:
    if geometry not in _GEOMETRIES:
        raise ValueError(f"geometry takes tessellation, exact or auto, not {geometry!r}")
    _positive("stream", stream)
    # threads and max_memory go to the reader's settings of those names (0 here: every core, and the
    # tool's default budget).
    _positive("threads", threads, _quarn.MAX_THREADS)
    _positive("max_memory", max_memory)
    _positive("max_placements", max_placements)
    return {
        "stream": stream or 0,
        "geometry": geometry,
        "skip_hidden": bool(skip_hidden),
        "refuse_compressed": bool(refuse_compressed),
        "threads": threads or 0,
        "max_memory": max_memory or 0,
        "max_placements": max_placements or _MAX_PLACEMENTS,
    }


class _Input:
    """A source as a path the reader can open: the path itself, or bytes saved to a private
    temporary file (removed on leaving) and named in messages as the caller would know it."""

    def __init__(self, source: Source) -> None:
        self._directory: Optional[str] = None
        if isinstance(source, (str, _os.PathLike)):
            self.path = _os.fspath(source)
            if not isinstance(self.path, str):
                raise TypeError("a path must be a str or an os.PathLike of str")
            self.label = self.path
            self._data = None
        elif isinstance(source, (bytes, bytearray, memoryview)):
            self._data = source
            self.label = "<bytes>"
        elif hasattr(source, "read"):
            data = source.read()
            if not isinstance(data, (bytes, bytearray, memoryview)):
                raise TypeError("a file object must be opened in binary mode")
            self._data = data
            name = getattr(source, "name", None)
            self.label = name if isinstance(name, str) else "<file>"
        else:
            raise TypeError(
                "source takes a path, bytes, a memoryview or a binary file object, not " + type(source).__name__
            )

    def __enter__(self) -> "_Input":
        if self._data is not None:
            self._directory = _tempfile.mkdtemp(prefix="quarn-")
            # No extension: the reader knows a PRC file, and a PDF, by its first bytes.
            self.path = _os.path.join(self._directory, "input")
            with open(self.path, "wb") as out:
                out.write(self._data)
        return self

    def __exit__(self, *exc_info: Any) -> None:
        if self._directory is not None:
            try:
                _os.unlink(self.path)
            except FileNotFoundError:
                pass
            _os.rmdir(self._directory)
            self._directory = None


def read(
    source: Source,
    geometry: str = "auto",
    threads: Optional[int] = None,
    max_memory: Optional[int] = None,
    *,
    stream: Optional[int] = None,
    skip_hidden: bool = False,
    refuse_compressed: bool = False,
    max_placements: Optional[int] = None,
) -> Model:
    """Reads a PRC file, or one PRC stream of a PDF, into a Model.

    source: a path, bytes or a memoryview, or a binary file object (read to its end).
    geometry: "tessellation" (the file's own meshes only), "exact" (meshes made from the exact
        geometry wherever there is some) or "auto" (the file's meshes, exact geometry where an item has
        none), as the tool's --geometry.
    threads: the most threads the read may use, the calling one included (an int from 1 to 256;
        default: every core; 1 reads on the calling thread alone), as the tool's --threads. The model
        is the same for every count.
    max_memory: the memory budget in bytes while the file is read and meshed, as the tool's
        --max-memory (default: the tool's, 4 GiB or half the machine's memory, whichever is less).
        The budget is the process's: what it holds already, models read before included, counts
        against it. BudgetError past it.
    stream: of a PDF, the PRC stream to read (from 1, as streams() numbers them); a PDF that holds
        several needs one.
    skip_hidden: leave out what the file marks hidden or removed (--skip-hidden).
    refuse_compressed: refuse compressed tessellations (--refuse-compressed): UnsupportedError.
    max_placements: the most occurrences the model may place (default 4,000,000): BudgetError past it.

    Raises FormatError, UnsupportedError, BudgetError or OSError (all quarn.Error), and ValueError for
    an argument out of range. Other Python threads run while the file is read.
    """
    options = _read_options(stream, geometry, skip_hidden, refuse_compressed, threads, max_memory, max_placements)
    with _Input(source) as given:
        return _quarn.read(given.path, given.label, **options)


def info(
    source: Source,
    *,
    stream: Optional[int] = None,
    geometry: str = "auto",
    skip_hidden: bool = False,
    refuse_compressed: bool = False,
    threads: Optional[int] = None,
    max_memory: Optional[int] = None,
    max_placements: Optional[int] = None,
) -> Union[Dict[str, Any], List[Dict[str, Any]]]:
    """What ``quarn info --json`` prints for the source: a summary dict, or for a PDF a list with one
    per PRC stream. A file that cannot be read gives ``{"ok": False, "error": ...}`` as with the tool;
    it does not raise. Options as read()'s."""
    options = _read_options(stream, geometry, skip_hidden, refuse_compressed, threads, max_memory, max_placements)
    with _Input(source) as given:
        return _quarn.info(given.path, given.label, **options)


def streams(pdf: Source) -> List[Dict[str, Any]]:
    """The PRC streams of a PDF's 3D annotations, in page and annotation order: dicts with
    ``number`` (what read(stream=) takes), ``page``, ``annotation``, ``object`` ("12 0") and
    ``bytes`` (decoded size). FormatError for a file that is not a PDF, or a PDF without PRC stream."""
    with _Input(pdf) as given:
        return _quarn.streams(given.path, given.label)


def convert(
    source: Source,
    destination: Union[str, "_os.PathLike[str]"],
    *,
    format: Optional[str] = None,
    stream: Optional[int] = None,
    strict: bool = False,
    geometry: str = "auto",
    skip_hidden: bool = False,
    refuse_compressed: bool = False,
    threads: Optional[int] = None,
    max_memory: Optional[int] = None,
    max_placements: Optional[int] = None,
    unit: Optional[str] = None,
    up: Optional[str] = None,
    normals: bool = True,
    title: Optional[str] = None,
) -> Dict[str, Any]:
    """Reads ``source`` and writes it to ``destination`` as ``quarn convert`` does: every PRC stream
    of a PDF into one scene (a root node per stream), skipping a stream that cannot be read unless
    ``strict``. Write options as Model.export's, read options as read()'s. Returns what was written
    (Model.export's dict, with ``streams_skipped``)."""
    options = _read_options(stream, geometry, skip_hidden, refuse_compressed, threads, max_memory, max_placements)
    destination = _os.fspath(destination)
    with _Input(source) as given:
        return _quarn.convert(
            given.path,
            given.label,
            destination,
            strict=bool(strict),
            format=format,
            unit=unit,
            up=up,
            normals=bool(normals),
            title=title,
            **options,
        )


def plugins() -> List[str]:
    """The reader plug-ins this process loaded (their paths): where a worker found them."""
    return _quarn.plugins()
