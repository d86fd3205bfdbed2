"""Type stub of quarn's native module. Use the package (import quarn): its read(), info(), streams()
and convert() take paths, bytes and file objects and check their options before calling these.

Arrays. A mesh's arrays are read-only NumPy views of the reader's own buffers (nothing is copied):
``flags.writeable`` and ``flags.owndata`` are False, and ``array.base`` is the Mesh, which keeps the
model (and the plug-in that read it) alive, so an array stays valid after the model and the mesh are
dropped. Each access gives a new view of the same memory. Use ``numpy.array(mesh.points)`` for a
writable copy.

How the reader stores meshes, and so what the views are:
- points: one row per point, x y z as float64, in the model's unit (Model.unit_mm millimetres).
- triangles: one row per triangle, three point indices (uint32; the model stores them as int32, never
  negative, and the view reads the same bits).
- normals and colours are not stored per point but as a list of distinct values and, per triangle
  corner, an index into it (corner 3*t + k is corner k of triangle t). The views are those two arrays;
  ``normals[normal_indices]`` gives the normal of each corner. The index arrays may be shorter than
  3 * len(triangles): the corners past their end have none. corner_normals() and corner_colors() give
  a new m x 3 x 3 (or m x 3 x 4) array with NaN where a corner has none.
- uv: the model holds no texture coordinates; always None.
Polylines and annotations are not in the model yet.
"""

from typing import Any, Dict, Iterator, List, Optional, Tuple, Union
import os

import numpy
import numpy.typing

class Mesh:
    """A triangle set of a part."""

    @property
    def points(self) -> numpy.typing.NDArray[numpy.float64]:
        """n x 3 point coordinates (a read-only view)."""
    @property
    def triangles(self) -> numpy.typing.NDArray[numpy.uint32]:
        """m x 3 point indices, one row per triangle (a read-only view)."""
    @property
    def normals(self) -> Optional[numpy.typing.NDArray[numpy.float64]]:
        """k x 3 unit normals, the distinct values the corners use (a read-only view); None when the
        mesh has none."""
    @property
    def normal_indices(self) -> Optional[numpy.typing.NDArray[numpy.uint32]]:
        """Per triangle corner, the row of ``normals`` (a read-only view, up to 3m long)."""
    @property
    def colors(self) -> Optional[numpy.typing.NDArray[numpy.float32]]:
        """k x 4 RGBA colours in 0..1, the palette the corners use (a read-only view); None when the
        mesh has no vertex colours."""
    @property
    def color_indices(self) -> Optional[numpy.typing.NDArray[numpy.uint32]]:
        """Per triangle corner, the row of ``colors`` (a read-only view, up to 3m long)."""
    @property
    def uv(self) -> None:
        """Texture coordinates: the model holds none."""
    @property
    def appearance(self) -> Optional[Dict[str, Any]]:
        """{"color": [r, g, b, a]} or {"material": {"ambient", "diffuse", "emissive", "specular",
        "shininess"}}, as in the summary; None when the mesh has no appearance."""
    def corner_normals(self) -> Optional[numpy.typing.NDArray[numpy.float64]]:
        """A new m x 3 x 3 array: the normal of each corner of each triangle, NaN where none."""
    def corner_colors(self) -> Optional[numpy.typing.NDArray[numpy.float32]]:
        """A new m x 3 x 4 array: the colour of each corner of each triangle, NaN where none."""

class Part:
    """A distinct part: one however many times it is placed. Equal parts are the same part."""

    @property
    def index(self) -> int:
        """Its position in Model.parts and in the summary's "parts"."""
    @property
    def name(self) -> str: ...
    @property
    def attributes(self) -> Dict[str, Any]:
        """The part's attributes; the model holds none yet, so this is empty."""
    @property
    def meshes(self) -> List[Mesh]:
        """Its triangle sets, in the order of the summary's meshes."""

class Node:
    """An instance with what it places, or an element at the top that no instance places."""

    @property
    def name(self) -> str:
        """The instance's name, or for an element at the top, its own."""
    @property
    def instance(self) -> Optional[str]:
        """The instance's name; None for an element at the top (as the summary's "instance")."""
    @property
    def assembly(self) -> Optional[str]:
        """The name of the assembly it places, or None."""
    @property
    def part(self) -> Optional[Part]:
        """The part it places, or None."""
    @property
    def transform(self) -> numpy.typing.NDArray[numpy.float64]:
        """A new 4 x 4 array: the placement into its parent's coordinates (identity at the top)."""
    @property
    def children(self) -> List["Node"]:
        """The instances of the assembly it places."""

class WorldMeshes(Iterator[Tuple[Part, numpy.typing.NDArray[numpy.float64], Mesh]]):
    def __iter__(self) -> "WorldMeshes": ...
    def __next__(self) -> Tuple[Part, numpy.typing.NDArray[numpy.float64], Mesh]: ...

class Model:
    """The model of one PRC stream."""

    @property
    def source(self) -> str:
        """The input as messages name it."""
    @property
    def unit_mm(self) -> float:
        """Millimetres per unit of the coordinates."""
    @property
    def roots(self) -> List[Node]: ...
    @property
    def parts(self) -> List[Part]:
        """The distinct parts, in the summary's order."""
    def summary(self) -> Dict[str, Any]:
        """The dictionary ``quarn info --json`` prints for this stream."""
    def world_meshes(self) -> WorldMeshes:
        """(part, 4 x 4 world transform, mesh) for every mesh of every placed instance of a part, in
        the order of the assembly tree; lazily, however many the model places."""
    def export(
        self,
        path: Union[str, "os.PathLike[str]"],
        format: Optional[str] = None,
        *,
        unit: Optional[str] = None,
        up: Optional[str] = None,
        normals: bool = True,
        title: Optional[str] = None,
    ) -> Dict[str, Any]:
        """Writes the model as ``quarn convert`` does. format: glb, gltf (with a .bin beside it), stl,
        obj (with its .mtl), html or step; None: the path's extension. unit (mm, cm, m, in, ft), up
        (z or y) and normals as the tool's --unit, --up and --no-normals (not for STEP, which keeps the
        model's unit and axes); title: of an HTML page (default: the source's file name). Returns what
        was written: output, format and the tool's counts (nodes, meshes, materials, triangles; for
        STEP parts, exact_parts, faceted_parts, instances, faces, and the model's triangles). Raises
        quarn.OSError when the file cannot be written, quarn.Error when the model cannot be written
        (no triangles, say), ValueError for an option out of range."""

def configure(plugin_directories: List[str], module_directory: str) -> None: ...
def plugins() -> List[str]: ...
def read(
    path: str,
    label: str,
    stream: int,
    geometry: str,
    skip_hidden: bool,
    refuse_compressed: bool,
    threads: int,
    max_placements: int,
) -> Model: ...
def info(
    path: str,
    label: str,
    stream: int,
    geometry: str,
    skip_hidden: bool,
    refuse_compressed: bool,
    threads: int,
    max_placements: int,
) -> Union[Dict[str, Any], List[Dict[str, Any]]]: ...
def streams(path: str, label: str) -> List[Dict[str, Any]]: ...
def convert(
    source: str,
    label: str,
    destination: str,
    stream: int,
    geometry: str,
    skip_hidden: bool,
    refuse_compressed: bool,
    threads: int,
    max_placements: int,
    strict: bool,
    format: Optional[str],
    unit: Optional[str],
    up: Optional[str],
    normals: bool,
    title: Optional[str],
) -> Dict[str, Any]: ...
