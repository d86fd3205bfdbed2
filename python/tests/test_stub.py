"""The type stub names what the native module has, and no more."""

import ast
import pathlib

import quarn
from quarn import _quarn


def test_stub_matches_the_native_module():
    stub = ast.parse((pathlib.Path(quarn.__file__).parent / "_quarn.pyi").read_text())
    functions = {node.name for node in stub.body if isinstance(node, ast.FunctionDef)}
    classes = {node.name: node for node in stub.body if isinstance(node, ast.ClassDef)}
    constants = {node.target.id for node in stub.body if isinstance(node, ast.AnnAssign)}
    public = {name for name in dir(_quarn) if not name.startswith("_")}
    assert functions | set(classes) | constants == public
    for name, node in classes.items():
        members = {item.name for item in node.body if isinstance(item, ast.FunctionDef)}
        native = getattr(_quarn, name)
        assert members - {"__iter__", "__next__", "__len__"} == {m for m in dir(native) if not m.startswith("_")}, name
    for name in functions:
        assert callable(getattr(_quarn, name))
