"""Type stub of quarn's native module. Use the package (import quarn): its read(), info(), streams()
and convert() take paths, bytes and file objects and check their options before calling these.

Arrays. The arrays of meshes, polyline and point sets and drawings are read-only NumPy views of the
reader's own buffers (nothing is copied): ``flags.writeable`` and ``flags.owndata`` are False, and
``array.base`` is the object it came from (a Mesh, say), which keeps the model (and the plug-in that
read it) alive, so an array stays valid after the model and that object are dropped. Each access gives a new view of the same memory. Use ``numpy.array(mesh.points)`` for a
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
- uv: texture coordinates are corner values too, as normals are: ``uv`` (k x 2 float64, u v as the
  file gives them) holds the distinct values and ``uv_indices`` (int32, per corner) picks one per
  corner, -1 for a corner without one (and corners past its end have none). A seam of the picture is
  therefore not a split point: the corners that meet at one point along a seam name different rows of
  ``uv``, and the point stays one row of ``points``. A writer that wants one uv per vertex (glTF) splits
  a point per distinct (point, uv) pair; corner_uv() gives the m x 3 x 2 per-corner array to start
  from. A triangle is textured when its three corners have one. uv is None without texture coordinates.

Polylines and points. A PolylineSet is ``points`` (n x 3 float64) and, for every polyline in turn, its
point indices in ``indices`` (uint32); ``ends[i]`` is the position in ``indices`` just past polyline
i's last vertex, so polyline i is ``indices[ends[i - 1]:ends[i]]`` (from 0 for the first);
offsets() gives the len(set) + 1 offsets from 0 as a new array, polylines() the runs as views. A point where
polylines meet is one point. ``colors`` (k x 4 float32) colours points 0 to k - 1; points past it
have none. A PointSet is ``points`` and ``colors`` alike. Every array is a view as above.

Annotations. A Drawing (of an annotation or of a leader) is one coordinate buffer, ``points`` (n x 3,
a view), and ``primitives``, a structured view with one record per primitive: ``kind``
(quarn.PrimitiveKind), ``first`` and ``count`` (its points: ``points[first:first + count]``;
triangles three points each, seen from both sides; for a text ``first`` is its index in ``texts``),
``color`` (RGBA), ``line_width`` (as the file gives it, 0: the writer's choice) and ``block`` (an
index in ``blocks``, 0xFFFFFFFF: none). Points are in the coordinates of the element that holds the
annotation (a part's, or the assembly's a node places), except inside a block: ``blocks`` is a
structured view of ``kind`` (quarn.BlockKind), ``anchor`` (3 doubles, in the parent block's
coordinates or the holder's) and ``parent`` (0xFFFFFFFF: none); what a block holds is relative to
its anchor, in units of its own (screen units for SCREEN_PLANE). polylines() and triangles() give
the runs of each kind as views (k x 3, and t x 3 x 3).

Attributes are a dict of name to the first value of that name in the file's order (None, int,
float, str, or an aware UTC datetime; a time outside datetime's range stays seconds since 1970), and
``attribute_entries`` lists every entry as (group, name, value), repeated names included.

References (an annotation's links, a leader's ends, a view's overrides) are dicts: ``kind``
("occurrence", "part", "item", "annotation", "leader", "topology" or "unknown"), the file's
``source_type``, ``unique_identifier`` and ``file_structure`` (4 ints, zero: the holder's own), for
topology ``body_index`` and ``topology_indexes``, and ``element``: the Node, Part or Annotation the
reference became, or None.
"""

from typing import Any, Dict, Iterator, List, Optional, Tuple, Union
import os

import numpy
import numpy.typing

class Mesh:
    """A triangle set of a part."""

    @property
    def name(self) -> str:
        """The name of the item it was made from (empty: none)."""
    @property
    def construction(self) -> bool:
        """Whether it draws construction or reference geometry (datum planes, axes)."""
    @property
    def attributes(self) -> Dict[str, Any]:
        """The attributes of the item it was made from, by name (see the module's notes)."""
    @property
    def attribute_entries(self) -> List[Tuple[str, str, Any]]:
        """Every attribute entry as (group, name, value), in the file's order."""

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
    def uv(self) -> Optional[numpy.typing.NDArray[numpy.float64]]:
        """k x 2 texture coordinates, the distinct values the corners use (a read-only view); None
        when the mesh has none. See the module's notes for seams."""
    @property
    def uv_indices(self) -> Optional[numpy.typing.NDArray[numpy.int32]]:
        """Per triangle corner, the row of ``uv``, or -1 where the corner has none (a read-only view,
        up to 3m long)."""
    @property
    def reversed(self) -> bool:
        """Whether the reader turned the set over (stored facing inward); the arrays face out."""
    @property
    def appearance(self) -> Optional[Dict[str, Any]]:
        """{"color": [r, g, b, a]} or {"material": {"ambient", "diffuse", "emissive", "specular",
        "shininess"}}, as in the summary; None when the mesh has no appearance."""
    def corner_normals(self) -> Optional[numpy.typing.NDArray[numpy.float64]]:
        """A new m x 3 x 3 array: the normal of each corner of each triangle, NaN where none."""
    def corner_colors(self) -> Optional[numpy.typing.NDArray[numpy.float32]]:
        """A new m x 3 x 4 array: the colour of each corner of each triangle, NaN where none."""
    def corner_uv(self) -> Optional[numpy.typing.NDArray[numpy.float64]]:
        """A new m x 3 x 2 array: the texture coordinates of each corner, NaN where none."""

class PolylineSet:
    """A set of polylines of a part: points, and polylines as runs of point indices."""

    @property
    def name(self) -> str: ...
    @property
    def construction(self) -> bool: ...
    @property
    def attributes(self) -> Dict[str, Any]: ...
    @property
    def attribute_entries(self) -> List[Tuple[str, str, Any]]: ...
    @property
    def appearance(self) -> Optional[Dict[str, Any]]:
        """As Mesh.appearance."""
    @property
    def points(self) -> numpy.typing.NDArray[numpy.float64]:
        """n x 3 point coordinates (a read-only view)."""
    @property
    def indices(self) -> numpy.typing.NDArray[numpy.uint32]:
        """The vertices of every polyline in turn, as point indices (a read-only view)."""
    @property
    def ends(self) -> numpy.typing.NDArray[numpy.uint64]:
        """Per polyline, the position in ``indices`` just past its last vertex (a read-only view)."""
    @property
    def colors(self) -> Optional[numpy.typing.NDArray[numpy.float32]]:
        """k x 4 RGBA colours of points 0 to k - 1 (a read-only view); None when no point has one."""
    def offsets(self) -> numpy.typing.NDArray[numpy.uint64]:
        """A new array of len(self) + 1 offsets into ``indices``: 0, then ``ends``."""
    def polylines(self) -> List[numpy.typing.NDArray[numpy.uint32]]:
        """Each polyline's point indices (read-only views of ``indices``); at least two each."""
    def segments(self) -> numpy.typing.NDArray[numpy.uint32]:
        """A new s x 2 array: the point indices of every straight piece (glTF LINES)."""
    def __len__(self) -> int:
        """The number of polylines."""

class PointSet:
    """Points drawn as points (a point cloud, marked positions)."""

    @property
    def name(self) -> str: ...
    @property
    def construction(self) -> bool: ...
    @property
    def attributes(self) -> Dict[str, Any]: ...
    @property
    def attribute_entries(self) -> List[Tuple[str, str, Any]]: ...
    @property
    def appearance(self) -> Optional[Dict[str, Any]]: ...
    @property
    def points(self) -> numpy.typing.NDArray[numpy.float64]:
        """n x 3 point coordinates (a read-only view)."""
    @property
    def colors(self) -> Optional[numpy.typing.NDArray[numpy.float32]]:
        """k x 4 RGBA colours of points 0 to k - 1 (a read-only view); None when no point has one."""
    def __len__(self) -> int:
        """The number of points."""

class Drawing:
    """What an annotation or a leader draws (see the module's notes). False when it draws nothing."""

    @property
    def points(self) -> numpy.typing.NDArray[numpy.float64]:
        """n x 3, every primitive's points (a read-only view)."""
    @property
    def primitives(self) -> numpy.typing.NDArray[numpy.void]:
        """One record per primitive, in drawing order: kind, first, count, color, line_width, block
        (a read-only structured view)."""
    @property
    def blocks(self) -> numpy.typing.NDArray[numpy.void]:
        """One record per block: kind, anchor, parent (a read-only structured view)."""
    @property
    def texts(self) -> List["AnnotationText"]:
        """The texts, in the order of the primitives' ``first``."""
    @property
    def polyline_count(self) -> int: ...
    @property
    def triangle_count(self) -> int: ...
    def polylines(self) -> List[numpy.typing.NDArray[numpy.float64]]:
        """The points of each polyline primitive (k x 3 read-only views of ``points``)."""
    def triangles(self) -> List[numpy.typing.NDArray[numpy.float64]]:
        """The triangles of each triangle primitive (t x 3 x 3 read-only views of ``points``)."""
    def point_runs(self) -> List[numpy.typing.NDArray[numpy.float64]]:
        """The points of each point primitive (k x 3 read-only views)."""

class AnnotationText:
    """A string in a box: origin + a * x_axis + b * y_axis for 0 <= a <= width, 0 <= b <= height. It
    reads along x_axis with y_axis up, from either side; the axes need be neither unit nor
    orthogonal."""

    @property
    def text(self) -> str: ...
    @property
    def font_name(self) -> str:
        """The family the file names (empty: none)."""
    @property
    def font_size(self) -> int:
        """As the file gives it; the box gives the size to draw at."""
    @property
    def font_attributes(self) -> int: ...
    @property
    def origin(self) -> numpy.typing.NDArray[numpy.float64]: ...
    @property
    def x_axis(self) -> numpy.typing.NDArray[numpy.float64]: ...
    @property
    def y_axis(self) -> numpy.typing.NDArray[numpy.float64]: ...
    @property
    def width(self) -> float: ...
    @property
    def height(self) -> float: ...
    @property
    def color(self) -> Optional[Tuple[float, float, float, float]]:
        """The RGBA colour of the primitive that draws it."""
    @property
    def block(self) -> Optional[int]:
        """The block it is drawn in (an index in Drawing.blocks), or None."""

class Leader:
    """A leader of an annotation: its drawing and what its ends are attached to."""

    @property
    def name(self) -> str: ...
    @property
    def drawing(self) -> Drawing: ...
    @property
    def start(self) -> Optional[Dict[str, Any]]:
        """A reference (see the module's notes), or None."""
    @property
    def end(self) -> Optional[Dict[str, Any]]: ...

class Annotation:
    """A dimension, tolerance, datum or note, with what it draws. Equal annotations are the same one
    (a view lists the annotations its holder has)."""

    @property
    def name(self) -> str: ...
    @property
    def type(self) -> int:
        """The kind of annotation, as the file numbers it."""
    @property
    def subtype(self) -> int: ...
    @property
    def shown(self) -> bool:
        """False when the file marks it hidden: drawn only where a view shows it."""
    @property
    def drawing(self) -> Drawing: ...
    @property
    def leaders(self) -> List[Leader]: ...
    @property
    def links(self) -> List[Dict[str, Any]]:
        """The items it is about: {"target": reference, "occurrence": reference or None}."""
    @property
    def attributes(self) -> Dict[str, Any]: ...
    @property
    def attribute_entries(self) -> List[Tuple[str, str, Any]]: ...

class Camera:
    """A saved view's camera, in the holder's coordinates; angles in radians."""

    @property
    def orthographic(self) -> bool: ...
    @property
    def position(self) -> numpy.typing.NDArray[numpy.float64]: ...
    @property
    def target(self) -> numpy.typing.NDArray[numpy.float64]: ...
    @property
    def up(self) -> numpy.typing.NDArray[numpy.float64]:
        """As the file gives it (frame() makes it perpendicular)."""
    @property
    def x_field_of_view(self) -> float:
        """Perspective: the full angle across; orthographic: the view's half-width."""
    @property
    def y_field_of_view(self) -> float:
        """Perspective: the full angle up; orthographic: the view's half-height."""
    @property
    def aspect_ratio(self) -> float: ...
    @property
    def z_near(self) -> float:
        """As the file gives it: often unreliable (0, negative, or -far)."""
    @property
    def z_far(self) -> float: ...
    @property
    def zoom(self) -> float: ...
    def frame(
        self,
    ) -> Optional[
        Tuple[numpy.typing.NDArray[numpy.float64], numpy.typing.NDArray[numpy.float64], numpy.typing.NDArray[numpy.float64]]
    ]:
        """(right, up, forward) unit vectors, forward towards the target; None when the camera has no
        frame (not finite, position at the target, up along the view)."""

class View:
    """A saved view: a camera and what it shows. Equal views are the same one."""

    @property
    def name(self) -> str: ...
    @property
    def default(self) -> bool:
        """The view its holder opens with."""
    @property
    def annotation_view(self) -> bool:
        """Made to present annotations."""
    @property
    def camera(self) -> Optional[Camera]: ...
    @property
    def restricts_annotations(self) -> bool:
        """True: the view shows exactly ``annotations`` and hides every other one."""
    @property
    def annotations(self) -> List[Annotation]: ...
    @property
    def overrides(self) -> List[Dict[str, Any]]:
        """What it changes per element: {"target", "occurrence" (references), "shown" (bool or
        None: as it is), "placement" (4 x 4 in the parent's coordinates, or None)}."""
    @property
    def filters(self) -> List[Dict[str, Any]]:
        """Layer and entity filters: {"layers_inclusive", "layers", "entities_inclusive",
        "entities"}; inclusive: only what is listed is shown, otherwise it is hidden."""
    @property
    def attributes(self) -> Dict[str, Any]: ...
    @property
    def attribute_entries(self) -> List[Tuple[str, str, Any]]: ...

class Part:
    """A distinct part: one however many times it is placed. Equal parts are the same part."""

    @property
    def index(self) -> int:
        """Its position in Model.parts and in the summary's "parts"."""
    @property
    def name(self) -> str: ...
    @property
    def attributes(self) -> Dict[str, Any]:
        """The part's attributes by name (see the module's notes)."""
    @property
    def attribute_entries(self) -> List[Tuple[str, str, Any]]: ...
    @property
    def meshes(self) -> List[Mesh]:
        """Its triangle sets, in the order of the summary's meshes."""
    @property
    def polyline_sets(self) -> List[PolylineSet]:
        """Its polyline sets, in the order of the summary's line sets of kind "polylines"."""
    @property
    def point_sets(self) -> List[PointSet]:
        """Its point sets, in the order of the summary's line sets of kind "points"."""
    @property
    def annotations(self) -> List[Annotation]:
        """The annotations drawn in the part's coordinates."""
    @property
    def views(self) -> List[View]:
        """The saved views whose cameras stand in the part's coordinates."""

class Node:
    """An instance with what it places, or an element at the top that no instance places. Equal nodes
    are the same instance (an instance of a reused assembly stands once for all its placements)."""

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
    @property
    def attributes(self) -> Dict[str, Any]:
        """The instance's attributes (the occurrence's), or for an element at the top its own."""
    @property
    def attribute_entries(self) -> List[Tuple[str, str, Any]]: ...
    @property
    def annotations(self) -> List[Annotation]:
        """The annotations of the assembly or part it places, in that element's coordinates (take
        them to the model's with the transforms from the root down to this node)."""
    @property
    def views(self) -> List[View]:
        """The saved views of the assembly or part it places."""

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
    @property
    def annotations(self) -> List[Annotation]:
        """Every distinct annotation, in the order of a walk of the tree (one held by several
        elements, or by an element placed several times, once)."""
    @property
    def views(self) -> List[View]:
        """Every distinct saved view, in the same order."""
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

MAX_THREADS: int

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
    max_memory: int,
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
    max_memory: int,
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
    max_memory: int,
    max_placements: int,
    strict: bool,
    format: Optional[str],
    unit: Optional[str],
    up: Optional[str],
    normals: bool,
    title: Optional[str],
) -> Dict[str, Any]: ...
