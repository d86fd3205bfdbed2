"""Errors: each class on a hostile input, with the tool's sentence; hostile files never crash."""

import builtins
import errno
import pickle

import pytest

import quarn
from conftest import DATA, FINDINGS, SAMPLES, corpus_file, make_pdf, splice_finding, tool_json, touch_everything

GROUPS = (SAMPLES / "groups.prc").read_bytes()


def hostile_inputs(tmp_path):
    """name: (path, expected class, errno or None)."""
    files = {
        "truncated.prc": GROUPS[: len(GROUPS) // 2],
        "text.prc": b"not a PRC file at all",
        "model.step": b"ISO-10303-21;\n",
        "empty.prc": b"",
        "no-prc.pdf": make_pdf([]),
        "broken.pdf": b"%PDF-1.7\n" + bytes(range(256)) * 4,
    }
    cases = {}
    for name, data in files.items():
        (tmp_path / name).write_bytes(data)
        cases[name] = (tmp_path / name, quarn.FormatError, None)
    cases["missing.prc"] = (tmp_path / "missing.prc", quarn.OSError, errno.ENOENT)
    (tmp_path / "folder.prc").mkdir()
    cases["folder.prc"] = (tmp_path / "folder.prc", quarn.OSError, errno.EISDIR)
    return cases


def check_error(error, expected_class, message):
    assert type(error) is expected_class
    assert isinstance(error, quarn.Error)
    assert str(error) == message
    again = pickle.loads(pickle.dumps(error))
    assert type(again) is expected_class and str(again) == message


def test_each_hostile_input_raises_its_class_with_the_tools_sentence(tool, tmp_path):
    for name, (path, expected, code) in hostile_inputs(tmp_path).items():
        with pytest.raises(quarn.Error) as caught:
            quarn.read(path)
        printed = tool_json(tool, path)
        entry = printed[0] if isinstance(printed, list) else printed
        check_error(caught.value, expected, entry["error"])
        assert quarn.info(path) == printed, name
        if expected is quarn.OSError:
            assert isinstance(caught.value, builtins.OSError)
            assert caught.value.errno == code and caught.value.filename == str(path)


def test_unsupported_feature(tool):
    path = corpus_file("MBD_Demo_v10.stream-48.prc")
    with pytest.raises(quarn.UnsupportedError) as caught:
        quarn.read(path, refuse_compressed=True)
    check_error(caught.value, quarn.UnsupportedError, tool_json(tool, "--refuse-compressed", path)["error"])
    assert caught.value.file_variant == "Compressed PRC tesselations"
    assert caught.value.supported_variant == "Uncompressed PRC tesselations"
    assert pickle.loads(pickle.dumps(caught.value)).file_variant == caught.value.file_variant


def test_too_many_placements():
    # groups.prc places five instances.
    with pytest.raises(quarn.BudgetError, match=r"^the assembly tree places more than 4 occurrences"):
        quarn.read(SAMPLES / "groups.prc", max_placements=4)
    assert quarn.read(SAMPLES / "groups.prc", max_placements=5).summary()["totals"]["instances"] == 5


def test_a_tiny_memory_budget_raises_budget_error_with_the_tools_sentence(tool):
    import re

    path = DATA / "nurbs_sphere.prc"
    with pytest.raises(quarn.BudgetError) as caught:
        quarn.read(path, max_memory=64 << 10)
    expected = tool_json(tool, "--max-memory", "64K", path)["error"]
    # The budget is the process's: what it holds (here, the models of the other tests) differs from the
    # tool's, and so do the figures in the sentence and whether it ran out in the reader (which adds how
    # to raise the budget) or while meshing; its words are the same.
    def words(sentence):
        return re.sub(r"[0-9.]+ (bytes|KiB|MiB|GiB)", "N", sentence).removesuffix(" (--max-memory raises it)")

    assert words(str(caught.value)) == words(expected)
    assert "past its budget of 64.0 KiB" in str(caught.value)
    assert quarn.info(path, max_memory=64 << 10)["ok"] is False
    # The next read has the default budget again.
    assert quarn.read(path).summary() == tool_json(tool, path)


def test_fuzz_findings_never_crash_the_interpreter(tool, tmp_path):
    # Saved findings only: findings/open/ holds those not fixed yet, which nothing replays.
    findings = sorted(path for path in FINDINGS.glob("*/*") if path.is_file() and path.name != "README.md")
    assert findings, f"no fuzz finding under {FINDINGS}"
    for finding in findings:
        data = finding.read_bytes()
        # As they stand: section bytes, which no reader recognises as a file.
        with pytest.raises(quarn.FormatError):
            quarn.read(data)
        # Put in the section of a real file that their control byte names, where the reader meets them.
        for fixture in (DATA / "nurbs_sphere.prc", SAMPLES / "groups.prc"):
            spliced = tmp_path / f"{finding.name}-{fixture.name}"
            spliced.write_bytes(splice_finding(fixture.read_bytes(), data))
            for geometry in ("exact", "auto"):
                try:
                    model = quarn.read(spliced, geometry=geometry)
                except quarn.Error:
                    continue
                model.summary()
                touch_everything(model)
            assert quarn.info(spliced, geometry="exact") == tool_json(tool, "--geometry", "exact", spliced)
