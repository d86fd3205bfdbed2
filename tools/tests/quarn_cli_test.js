#!/usr/bin/env node
// End-to-end tests of the quarn program on the Asymptote fixtures, the fixtures quarn_make_fixture writes
// and, where it is there, the dev corpus; run by ctest one case at a time:
//   node quarn_cli_test.js CASE --quarn BIN --plugin LIB --make-pdf BIN --make-fixture BIN --data DIR
//                          --samples DIR --shared DIR --validator validate.js --work DIR
// What each Asymptote fixture holds is what its script draws (see the fixtures' README): counts, names,
// colours, and the proportions of the bounding box (the writer scales the picture to its size).
'use strict';

const assert = require('assert/strict');
const { spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const args = {};
const testCase = process.argv[2];
for (let i = 3; i < process.argv.length; i += 2) {
  args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
}
fs.rmSync(args.work, { recursive: true, force: true });
fs.mkdirSync(args.work, { recursive: true });

function run(program, argv, options = {}) {
  const result = spawnSync(program, argv, { encoding: 'utf8', env: options.env || process.env, maxBuffer: 1 << 28 });
  if (result.error) {
    throw result.error;
  }
  return result;
}
const quarn = (argv, options) => run(args.quarn, argv, options);
const data = (name) => path.join(args.data, name);
const work = (name) => path.join(args.work, name);

function infoJson(file, options = {}) {
  const result = quarn([...(options.args || []), 'info', '--json', file], options);
  assert.equal(result.status, 0, result.stderr);
  return JSON.parse(result.stdout);
}

// A literal string as a regular expression.
function escape(text) {
  return text.replace(/[.*+?^${}()|[\]\\/]/g, '\\$&');
}

function validate(file) {
  const result = run(process.execPath, [args.validator, file]);
  assert.equal(result.status, 0, `${file} is not valid glTF:\n${result.stdout}${result.stderr}`);
}

// A fixture that quarn_make_fixture writes (see its source for what each holds).
function fixture(kind) {
  const file = work(`${kind}.prc`);
  const made = run(args['make-fixture'], [kind, file]);
  assert.equal(made.status, 0, made.stderr);
  return file;
}
const corpus = (name) => path.join(args.shared, 'corpus', name);

// The JSON chunk of a GLB file.
function glbJson(file) {
  const bytes = fs.readFileSync(file);
  return JSON.parse(bytes.subarray(20, 20 + bytes.readUInt32LE(12)).toString('utf8'));
}

// The signed volume of the triangles of a binary STL: positive when they face out.
function stlVolume(bytes) {
  let volume = 0;
  for (let t = 0; t < bytes.readUInt32LE(80); ++t) {
    const p = [0, 1, 2].map((c) => [0, 1, 2].map((k) => bytes.readFloatLE(84 + 50 * t + 12 + 12 * c + 4 * k)));
    volume += (p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) - p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
               p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0])) / 6;
  }
  return volume;
}

// The signed volume of the faces of each OBJ object, by its name.
function objVolumes(text) {
  const vertices = [];
  const volumes = new Map();
  let object = '';
  for (const line of text.split('\n')) {
    const [record, ...fields] = line.split(' ');
    if (record === 'v') {
      vertices.push(fields.slice(0, 3).map(Number));
    } else if (record === 'o') {
      object = fields.join(' ');
      volumes.set(object, 0);
    } else if (record === 'f') {
      const [a, b, c] = fields.map((f) => vertices[Number(f.split('/')[0]) - 1]);
      volumes.set(object, volumes.get(object) + (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                                                 a[2] * (b[0] * c[1] - b[1] * c[0])) / 6);
    }
  }
  return volumes;
}

const near = (a, b, tolerance = 1e-6) => Math.abs(a - b) <= tolerance * Math.max(1, Math.abs(a), Math.abs(b));
function extents(bbox) {
  return [bbox[3] - bbox[0], bbox[4] - bbox[1], bbox[5] - bbox[2]];
}
function assertCube(bbox) {
  const [x, y, z] = extents(bbox);
  assert.ok(x > 0 && near(x, y) && near(y, z), `not a cube: ${bbox}`);
}
function rgb(color) {
  return color.slice(0, 3);
}
const IDENTITY = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0];
// The totals of a model without lines, points or construction geometry.
const NO_LINES = { polyline_sets: 0, polylines: 0, polyline_points: 0, point_sets: 0, point_set_points: 0,
                   construction_sets: 0 };
// The totals of a model without textured meshes.
const NO_TEXTURES = { textured_meshes: 0, pictures: 0,
                      annotations: { markups: 0, leaders: 0, texts: 0, views: 0, cameras: 0, attributes: 0 } };

// The diffuse colour of a material appearance, or the colour of a colour appearance.
function appearanceColor(appearance) {
  assert.ok(appearance, 'no appearance');
  return appearance.material ? appearance.material.diffuse : appearance.color;
}

// The one part placed under the root of a file with a single drawing.
function assertSinglePart(summary, triangles, points) {
  assert.equal(summary.ok, true);
  assert.equal(summary.error, null);
  assert.equal(summary.file_structures, 1);
  assert.deepEqual(summary.totals,
                   { instances: 2, assemblies: 1, parts: 1, meshes: 1, triangles, points, ...NO_LINES, ...NO_TEXTURES });
  assert.equal(summary.parts.length, 1);
  assert.equal(summary.parts[0].meshes.length, 1);
  assert.equal(summary.parts[0].meshes[0].triangles, triangles);
  assert.equal(summary.parts[0].meshes[0].points, points);
  assert.equal(summary.roots.length, 1);
  const root = summary.roots[0];
  assert.equal(root.children.length, 1);
  assert.equal(root.children[0].part, 0);
  assert.deepEqual(root.children[0].transform, IDENTITY);
  return summary.parts[0].meshes[0];
}

const cases = {
  help() {
    for (const [argv, first] of [
      [['--help'], 'usage: quarn [OPTIONS] COMMAND'],
      [['info', '--help'], 'usage: quarn info FILE [--json]'],
      [['convert', '--help'], 'usage: quarn convert FILE OUT'],
      [['check', '--help'], 'usage: quarn check FILE'],
    ]) {
      const result = quarn(argv);
      assert.equal(result.status, 0, argv.join(' '));
      assert.ok(result.stdout.startsWith(first), result.stdout);
    }
  },

  usage() {
    for (const argv of [[], ['frobnicate', 'x'], ['info'], ['info', 'a', 'b'], ['convert', data('groups.prc')],
                        ['convert', data('groups.prc'), work('x.iges')], ['check', '--json', data('groups.prc')],
                        ['--bogus', 'info', data('groups.prc')], ['--plugin-dir'],
                        ['--geometry', 'bogus', 'info', data('groups.prc')], ['info', data('groups.prc'), '--geometry']]) {
      const result = quarn(argv);
      assert.equal(result.status, 2, `${argv.join(' ')}: ${result.stderr}`);
      assert.match(result.stderr, /^quarn: [^\n]+\nquarn: see 'quarn help( (info|convert|check))?'\n$/);
      assert.equal(result.stdout, '');
    }
  },

  info_json() {
    // The fixtures mark everything shown: leaving hidden elements out changes nothing.
    const skipped = quarn(['info', '--skip-hidden', '--json', data('groups.prc')]);
    assert.equal(skipped.status, 0, skipped.stderr);
    assert.deepEqual(JSON.parse(skipped.stdout), infoJson(data('groups.prc')));
    // An assembly stored with two hidden arrangements beside the shown one, when the corpus is there.
    const nist = path.join(args.data, '../../../../shared/corpus/nist_ftc_assembly_7-8-9-10.stream-1158.prc');
    if (fs.existsSync(nist)) {
      const all = infoJson(nist);
      const shown = JSON.parse(quarn(['--skip-hidden', 'info', '--json', nist]).stdout);
      assert.deepEqual(all.roots[0].children.map((c) => c.instance), ['Internal components', 'Full Size (A)', 'Short (B)']);
      assert.deepEqual(shown.roots[0].children.map((c) => c.instance), ['Internal components']);
      assert.ok(shown.totals.instances < all.totals.instances);
    }

    // Asymptote's model file states PostScript points; the occurrences' units scale nothing, so the
    // second cube stands at its own numbers, four script units to the right of the first.
    const points = infoJson(data('groups.prc'));
    assert.ok(near(points.unit_mm, 25.4 / 72, 1e-12), `unit ${points.unit_mm}`);
    assert.ok(near(points.bbox[3] - points.bbox[0], 4.5 * 61.0887, 1e-4), `${points.bbox}`);

    const triangles = assertSinglePart(infoJson(data('triangles.prc')), 3, 5);
    assert.deepEqual(triangles.color, [0, 1, 0, 1]); // green
    assertCube(infoJson(data('triangles.prc')).bbox); // O, X, Y, Z, X+Y span the unit cube

    const cube = infoJson(data('tess_cube.prc'));
    const cubeMesh = assertSinglePart(cube, 12, 8);
    assert.deepEqual(rgb(appearanceColor(cubeMesh.appearance)), [1, 0, 0]); // red
    assertCube(cube.bbox);

    const pyramid = infoJson(data('vertex_colors.prc'));
    const pyramidMesh = assertSinglePart(pyramid, 4, 5);
    assert.ok(Array.isArray(pyramidMesh.color), 'vertex colours were given');
    // The base is the unit square, the apex at height 1 above its centre.
    const [x, y, z] = extents(pyramid.bbox);
    assert.ok(near(x, y) && near(y, z), `${pyramid.bbox}`);

    const groups = infoJson(data('groups.prc'));
    assert.equal(groups.ok, true);
    assert.equal(groups.file_structures, 1);
    assert.deepEqual(groups.totals,
                   { instances: 5, assemblies: 3, parts: 2, meshes: 2, triangles: 24, points: 16, ...NO_LINES,
                     ...NO_TEXTURES });
    assert.equal(groups.roots.length, 1);
    const assembly = groups.roots[0];
    assert.equal(assembly.instance, 'assembly');
    assert.equal(assembly.assembly, 'assembly');
    assert.equal(assembly.transform.length, 12); // the root's general transformation, near the identity
    assembly.transform.forEach((v, i) => assert.ok(Math.abs(v - IDENTITY[i]) < 1e-9, `${assembly.transform}`));
    assert.deepEqual(assembly.children.map((c) => [c.instance, c.assembly]), [['left', 'left'], ['right', 'right']]);
    assert.deepEqual(assembly.children.map((c) => c.children.map((p) => p.part)), [[0], [1]]);
    for (const part of groups.parts) {
      assert.equal(part.meshes.length, 1);
      assert.equal(part.meshes[0].triangles, 12);
      assert.equal(part.meshes[0].points, 8);
    }
    assert.deepEqual(rgb(appearanceColor(groups.parts[0].meshes[0].appearance)), [0, 0, 1]); // blue
    const yellow = groups.parts[1].meshes[0].appearance.material;
    assert.deepEqual(rgb(yellow.diffuse), [1, 1, 0]);
    assert.deepEqual(rgb(yellow.emissive), [0, 0, 0]);
    assert.deepEqual(rgb(yellow.specular), [1, 1, 1]);
    assert.equal(yellow.shininess, 64); // 0.5 of the 0 to 128 range
    // x from −2 (left cube) to 2.5 (right cube, half size, at 2); y and z from 0 to 1.
    const [gx, gy, gz] = extents(groups.bbox);
    assert.ok(near(gx / gy, 4.5, 1e-6) && near(gy, gz), `${groups.bbox}`);
    assert.ok(near((0 - groups.bbox[0]) / gx, 2 / 4.5, 1e-2), `the origin is not 2 units right of the left end`);

    const opacity = infoJson(data('material_opacity.prc'));
    assert.equal(opacity.totals.meshes, 2);
    assert.equal(opacity.totals.triangles, 24);
    const [red, blue] = opacity.parts.flatMap((p) => p.meshes).map((m) => m.appearance);
    assert.deepEqual(appearanceColor(red), [1, 0, 0, 0.4]);
    assert.equal(red.material.shininess, 32); // 0.25 × 128
    assert.deepEqual(appearanceColor(blue), [0, 0, 1, 0.5]);

    for (const name of ['nurbs_sphere.prc', 'wire.prc']) { // exact geometry only: meshed from it by default
      const exact = infoJson(data(name));
      assert.equal(exact.ok, true, name);
      assert.equal(exact.totals.parts, 1, name);
      assert.ok(exact.totals.triangles > 1000, name);
      const summary = infoJson(data(name), {args: ['--geometry', 'tessellation']});
      assert.equal(summary.ok, true, name);
      assert.equal(summary.totals.parts, 0, name);
      assert.equal(summary.totals.meshes, 0, name);
      assert.deepEqual(summary.parts, []);
      assert.equal(summary.bbox, null, name);
      assert.equal(summary.roots.length, 1, name);
    }
  },

  info_text() {
    const result = quarn(['info', data('groups.prc')]);
    assert.equal(result.status, 0, result.stderr);
    const text = result.stdout;
    assert.match(text, /^.*groups\.prc: 1 file structure\n/);
    assert.match(text, /instance "assembly" at .*: assembly "assembly", 2 instances/);
    assert.match(text, /instance "left" at identity: assembly "left", 1 instance/);
    assert.match(text, /: part 1 ""/);
    assert.match(text, /12 triangles, 8 points, colour none, appearance material \(ambient .* shininess 64\)/);
    assert.match(text, /Totals: 5 instances, 3 assemblies, 2 parts, 2 triangle sets, 24 triangles, 16 points/);
    assert.match(text, /Bounding box: \(-?[\d.]+, .*\) to \(/);
    assert.match(text, /\nUnit: 0\.352777778 mm\n/);
    assert.doesNotMatch(text, /source unit/);
    assert.equal(result.stderr, '');
    // --verbose shows the unit each instance's source file stated, which scales nothing.
    const verbose = quarn(['info', '--verbose', data('groups.prc')]);
    assert.match(verbose.stdout, /instance "left" at identity \[source unit 0\.352777778 mm\]: assembly "left"/);

    // The demo's sample reads the same way.
    const sample = quarn(['info', path.join(args.samples, 'groups.prc')]);
    assert.equal(sample.status, 0, sample.stderr);
  },

  refused() {
    // One sentence says what is wrong with the file, once, wherever it is read; the refusals of each kind
    // are in the manners case's table.
    const whole = fs.readFileSync(data('groups.prc'));
    fs.writeFileSync(work('truncated.prc'), whole.subarray(0, Math.floor(whole.length / 2)));
    const sentence = `the file ends at byte ${Math.floor(whole.length / 2)} inside section 3 (tessellation) of file ` +
                     `structure 0, which should be ${whole.length.toLocaleString('en-US')} bytes`;
    for (const command of [['info'], ['info', '--json'], ['convert'], ['check']]) {
      const argv = [...command, work('truncated.prc')];
      if (command[0] === 'convert') {
        argv.push(work('truncated.glb'));
      }
      const result = quarn(argv);
      assert.equal(result.status, 1, `${argv.join(' ')}\n${result.stdout}`);
      assert.doesNotMatch(result.stderr, /PRC_Parser|warning/);
      if (command[0] === 'check') {
        assert.ok(result.stdout.includes(`tessellation:   ERROR: reading failed: ${sentence}\n`), result.stdout);
        continue;
      }
      assert.equal(result.stderr, command[0] === 'convert'
                                      ? `quarn: nothing written to ${work('truncated.glb')}: ${sentence}\n`
                                      : `quarn: ${work('truncated.prc')}: refused: ${sentence}\n`);
      if (command[1] === '--json') {
        const summary = JSON.parse(result.stdout);
        assert.equal(summary.ok, false);
        assert.equal(summary.error, sentence);
      }
    }
    assert.ok(!fs.existsSync(work('truncated.glb')));

    fs.writeFileSync(work('text.prc'), 'not a PRC file at all');
    const notPrc = quarn(['info', '--json', work('text.prc')]);
    assert.equal(notPrc.status, 1);
    assert.equal(JSON.parse(notPrc.stdout).ok, false);
    assert.match(notPrc.stderr, /text\.prc: refused: the file is not PRC: it does not begin with "PRC"\n$/);

    const missing = quarn(['info', work('missing.prc')]);
    assert.equal(missing.status, 1);
    assert.match(missing.stderr, /quarn: cannot open .*missing\.prc: No such file or directory/);

    const unknown = work('model.step');
    fs.writeFileSync(unknown, 'ISO-10303-21;\n');
    const noReader = quarn(['info', unknown]);
    assert.equal(noReader.status, 1);
    assert.match(noReader.stderr, /no reader plug-in recognises .*model\.step \(readers: libQuarnPRC\.so \.prc\)/);

    const empty = quarn(['--geometry', 'tessellation', 'convert', data('wire.prc'), work('wire.glb')]);
    assert.equal(empty.status, 1);
    assert.match(empty.stderr, /the model has no triangles, lines or points: nothing to write/);
  },

  check() {
    for (const name of ['triangles.prc', 'tess_cube.prc', 'groups.prc', 'vertex_colors.prc', 'material_opacity.prc',
                        'nurbs_sphere.prc', 'wire.prc']) {
      const result = quarn(['check', data(name)]);
      assert.equal(result.status, 0, `${name}\n${result.stdout}${result.stderr}`);
      const lines = result.stdout.split('\n');
      assert.match(lines[0], /: 1 file structure$/);
      assert.match(lines[1], /^ {2}header: +read; version 8137 needed to read, written by version 8137$/);
      assert.equal(lines[2], '  file structure 0');
      assert.match(lines[3], /^ {4}globals: +ASM_FileStructureGlobals \(303\), \d+ bytes, read to its end/);
      assert.match(lines[4], /^ {4}tree: +ASM_FileStructureTree \(304\), \d+ bytes, read to its end/);
      assert.match(lines[5], /^ {4}tessellation: +ASM_FileStructureTessellation \(305\), \d+ bytes, read to its end/);
      // The geometry is read, counted, to its end; only the extra geometry is not read.
      assert.match(lines[6], /^ {4}geometry: +ASM_FileStructureGeometry \(306\), \d+ bytes, \d+ contexts?, \d+ bod(y|ies), read to its end/);
      assert.match(lines[7], /^ {4}extra geometry: +not read/);
      assert.match(lines[8], /^ {2}model file: +ASM_ModelFile \(301\), \d+ bytes, read to its end/);
      assert.equal(lines[lines.length - 2], 'result: conforms in what was read (1 section not read)');
    }
    // The writer flushes a zero byte after the tessellation section: padding, not an error.
    assert.match(quarn(['check', data('groups.prc')]).stdout, /padding: 1 zero byte after the entity/);

    // Damaged compressed data breaks the reading of its section: an error naming the section.
    const damaged = Buffer.from(fs.readFileSync(data('groups.prc')));
    for (let i = 400; i < 440; ++i) {
      damaged[i] ^= 0x5a;
    }
    fs.writeFileSync(work('damaged.prc'), damaged);
    const result = quarn(['check', work('damaged.prc')]);
    assert.equal(result.status, 1, result.stdout);
    assert.match(result.stdout, /ERROR: reading failed: /);
    assert.match(result.stdout, /result: 1 error\n$/);

    // A damaged zlib stream: the section and zlib's reason, said once.
    const badStream = Buffer.from(fs.readFileSync(data('groups.prc')));
    let zlib = 47;
    while (!(badStream[zlib] === 0x78 && ((badStream[zlib] << 8) | badStream[zlib + 1]) % 31 === 0)) {
      ++zlib;
    }
    badStream[zlib] = 0; // the globals section's zlib header
    fs.writeFileSync(work('bad-stream.prc'), badStream);
    const stream = quarn(['check', work('bad-stream.prc')]);
    assert.equal(stream.status, 1, stream.stdout);
    assert.match(stream.stdout, /globals: +ERROR: reading failed: file structure 0, globals section: damaged zlib stream: data error\n/);
    assert.equal(stream.stdout.match(/reading failed/g).length, 1, stream.stdout);

    // A file cut short: not conforming, whatever could still be read.
    const whole = fs.readFileSync(data('groups.prc'));
    fs.writeFileSync(work('cut.prc'), whole.subarray(0, whole.length - 1));
    const cut = quarn(['check', work('cut.prc')]);
    assert.equal(cut.status, 1, cut.stdout);
    assert.match(cut.stdout, new RegExp(`ERROR: truncated: ${whole.length - 1} bytes of the ${whole.length} the header declares\n`));
  },

  convert_gltf() {
    for (const name of ['groups', 'tess_cube', 'triangles', 'vertex_colors', 'material_opacity']) {
      for (const extension of ['.gltf', '.glb']) {
        const out = work(name + extension);
        const result = quarn(['convert', data(name + '.prc'), out]);
        assert.equal(result.status, 0, result.stderr);
        assert.match(result.stdout, new RegExp(`^wrote ${out.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}: \\d+ nodes`));
        validate(out);
      }
    }
    const groups = JSON.parse(fs.readFileSync(work('groups.gltf'), 'utf8'));
    assert.equal(groups.meshes.length, 2); // one per part
    const names = groups.nodes.map((n) => n.name);
    for (const name of ['assembly', 'left', 'right']) {
      assert.ok(names.includes(name), `no node ${name} in ${names}`);
    }
    assert.equal(groups.materials.length, 2);
    const yellow = groups.materials.find((m) => m.pbrMetallicRoughness.baseColorFactor &&
                                               m.pbrMetallicRoughness.baseColorFactor[2] === 0);
    assert.ok(yellow, 'no yellow material');
    assert.ok(Math.abs(yellow.pbrMetallicRoughness.roughnessFactor - Math.sqrt(2 / 66)) < 1e-6);

    const opacity = JSON.parse(fs.readFileSync(work('material_opacity.gltf'), 'utf8'));
    assert.equal(opacity.materials.filter((m) => m.alphaMode === 'BLEND').length, 2);

    const pyramid = JSON.parse(fs.readFileSync(work('vertex_colors.gltf'), 'utf8'));
    const primitive = pyramid.meshes[0].primitives[0];
    if ('COLOR_0' in primitive.attributes) {
      assert.ok(pyramid.accessors[primitive.attributes.COLOR_0].count >= 5);
    }
  },

  convert_others() {
    const stl = work('groups.stl');
    assert.equal(quarn(['convert', data('groups.prc'), stl]).status, 0);
    const bytes = fs.readFileSync(stl);
    assert.equal(bytes.readUInt32LE(80), 24);
    assert.equal(bytes.length, 84 + 50 * 24);

    const obj = work('groups.obj');
    assert.equal(quarn(['convert', data('groups.prc'), obj]).status, 0);
    const text = fs.readFileSync(obj, 'utf8');
    assert.equal(text.split('\n').filter((l) => l.startsWith('v ')).length, 16);
    assert.equal(text.split('\n').filter((l) => l.startsWith('f ')).length, 24);
    assert.ok(fs.existsSync(work('groups.mtl')));

    const quiet = quarn(['--quiet', 'convert', data('tess_cube.prc'), work('cube.GLB')]);
    assert.equal(quiet.status, 0);
    assert.equal(quiet.stdout, '');
    validate(work('cube.GLB'));

    // STEP: exact geometry where there is some, faceted shells elsewhere; nothing of Open CASCADE on
    // standard output but the tool's own report.
    for (const [name, report] of [['nurbs_sphere.prc', /1 parts \(1 from exact geometry, 0 faceted\)/],
                                  ['groups.prc', /2 parts \(0 from exact geometry, 2 faceted\)/]]) {
      const step = work(name.replace('.prc', '.step'));
      const written = quarn(['convert', data(name), step]);
      assert.equal(written.status, 0, written.stderr);
      assert.match(written.stdout, report);
      assert.equal(written.stdout.split('\n').filter((l) => l).length, 1, written.stdout);
      assert.ok(fs.readFileSync(step, 'utf8').startsWith('ISO-10303-21;'));
    }

    // The STEP writer and the PDF reader are modules quarn loads when it needs them: a quarn without
    // them still reads PRC and writes everything else, and says plainly what is missing.
    const alone = work('alone');
    fs.mkdirSync(alone);
    fs.copyFileSync(args.quarn, path.join(alone, 'quarn'));
    fs.chmodSync(path.join(alone, 'quarn'), 0o755);
    const env = { ...process.env, QUARN_PLUGIN_PATH: path.dirname(args.plugin) };
    const without = run(path.join(alone, 'quarn'), ['convert', data('groups.prc'), work('alone.step')], { env });
    assert.notEqual(without.status, 0);
    assert.match(without.stderr, /the STEP writer libQuarnToolStep\.so is not installed/);
    assert.ok(!fs.existsSync(work('alone.step')));
    const glb = run(path.join(alone, 'quarn'), ['convert', data('groups.prc'), work('alone.glb')], { env });
    assert.equal(glb.status, 0, glb.stderr);
    const pdf = work('alone.pdf');
    assert.equal(run(args['make-pdf'], [pdf, `prc:${data('groups.prc')}`]).status, 0);
    const noPdf = run(path.join(alone, 'quarn'), ['info', pdf], { env });
    assert.notEqual(noPdf.status, 0);
    assert.match(noPdf.stderr, /the PDF reader libQuarnToolPdf\.so is not installed/);
  },

  pdf() {
    const pdf = work('model.pdf');
    const made = run(args['make-pdf'], [pdf, `prc:${data('groups.prc')}`, 'same', 'link', `u3d:${data('wire.prc')}`,
                                        'page', `ref:${data('tess_cube.prc')}`]);
    assert.equal(made.status, 0, made.stderr);

    const summaries = infoJson(pdf);
    assert.ok(Array.isArray(summaries));
    assert.equal(summaries.length, 2); // the stream shown twice counts once; U3D is not PRC
    assert.deepEqual(summaries[0].totals, infoJson(data('groups.prc')).totals);
    // A stream of a PDF summarises as the file would, with where it stands.
    const { stream, ...rest } = summaries[1];
    assert.deepEqual(rest, infoJson(data('tess_cube.prc')));
    assert.deepEqual(stream, { page: 2, annotation: 1, annotation_name: null, object: stream.object });
    assert.match(stream.object, /^\d+ 0$/);

    const text = quarn(['info', pdf]);
    assert.equal(text.status, 0);
    assert.match(text.stdout, /model\.pdf, PRC stream 1 \(page 1, object \d+ 0\): 1 file structure/);
    assert.match(text.stdout, /model\.pdf, PRC stream 2 \(page 2, object \d+ 0\): 1 file structure/);

    const check = quarn(['check', pdf]);
    assert.equal(check.status, 0, check.stdout);
    assert.equal(check.stdout.match(/result: conforms/g).length, 2);

    const glb = work('model.glb');
    assert.equal(quarn(['convert', pdf, glb]).status, 0);
    validate(glb);

    // A PDF whose 3D annotations hold no PRC stream is refused, and so is one with a broken stream.
    const none = work('none.pdf');
    assert.equal(run(args['make-pdf'], [none, `u3d:${data('wire.prc')}`, 'link']).status, 0);
    const refused = quarn(['info', '--json', none]);
    assert.equal(refused.status, 1);
    assert.match(refused.stderr, /none\.pdf: refused: the PDF's 3D annotations hold no PRC stream/);
    assert.equal(JSON.parse(refused.stdout).ok, false);

    const whole = fs.readFileSync(data('groups.prc'));
    fs.writeFileSync(work('half.prc'), whole.subarray(0, whole.length / 2));
    const broken = work('broken.pdf');
    assert.equal(run(args['make-pdf'], [broken, `prc:${data('triangles.prc')}`, `prc:${work('half.prc')}`]).status, 0);
    const mixed = quarn(['info', '--json', broken]);
    assert.equal(mixed.status, 1);
    const [good, bad] = JSON.parse(mixed.stdout);
    assert.equal(good.ok, true);
    assert.equal(bad.ok, false);
    // The refusal names the stream, not the private temporary file it was read from.
    assert.match(bad.error, /^the file ends at byte \d+ inside section 3 \(tessellation\) of file structure 0/);
    assert.match(mixed.stderr, /^quarn: .*broken\.pdf, PRC stream 2 \(page 1, object \d+ 0\): refused: the file ends /);
    assert.doesNotMatch(mixed.stderr, /stream-2\.prc/);
  },

  // glTF in metres with +Y up by default, normals written, and the options that change both.
  units_normals() {
    const gltfOf = (file) => {
      const bytes = fs.readFileSync(file);
      return JSON.parse(bytes.subarray(20, 20 + bytes.readUInt32LE(12)).toString('utf8'));
    };
    // info prints the model's unit (the fixtures' own is PostScript points, 0.352778 mm, once the model
    // file's unit is read; millimetres until then).
    const unitLine = quarn(['info', data('triangles.prc')]).stdout.match(/^Unit: (mm|[0-9.e+-]+ mm)$/m);
    assert.ok(unitLine, 'no unit line');
    const unit = unitLine[1] === 'mm' ? 1 : Number(unitLine[1].split(' ')[0]);
    const cases = [
      { options: [], scale: unit / 1000, turned: true, normals: true },
      { options: ['--unit', 'mm'], scale: unit, turned: true, normals: true },
      { options: ['--unit=in', '--up', 'z'], scale: unit / 25.4, turned: false, normals: true },
      { options: ['--no-normals'], scale: unit / 1000, turned: true, normals: false },
    ];
    for (const c of cases) {
      for (const name of ['triangles', 'tess_cube', 'groups']) {
        const out = work(`${name}-${c.options.join('')}.glb`);
        const result = quarn(['convert', data(name + '.prc'), out, ...c.options]);
        assert.equal(result.status, 0, result.stderr);
        validate(out);
        const gltf = gltfOf(out);
        const m = gltf.nodes[0].matrix || [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1];
        // Column-major: a turn about X takes +Z (column 2) to +Y.
        const expected = c.turned ? [c.scale, 0, 0, 0, 0, 0, -c.scale, 0, 0, c.scale, 0, 0, 0, 0, 0, 1]
                                  : [c.scale, 0, 0, 0, 0, c.scale, 0, 0, 0, 0, c.scale, 0, 0, 0, 0, 1];
        m.forEach((v, i) => assert.ok(near(v, expected[i], 1e-5), `${name} ${c.options}: matrix ${m}`));
        for (const mesh of gltf.meshes) {
          for (const primitive of mesh.primitives) {
            assert.equal('NORMAL' in primitive.attributes, c.normals, `${name} ${c.options}`);
          }
        }
      }
    }
    // The cube's normals are recalculated with its crease angle: split at every edge, so each of the
    // 8 corners has 3 vertices; the stored normals of the triangles fixture are smooth at shared points.
    const cube = gltfOf(work('tess_cube-.glb'));
    assert.equal(cube.accessors[cube.meshes[0].primitives[0].attributes.NORMAL].count, 24);
    const triangles = gltfOf(work('triangles-.glb'));
    assert.ok(triangles.accessors[triangles.meshes[0].primitives[0].attributes.POSITION].count >= 5);

    // STL: facet normals of unit length; --unit scales the points.
    const stl = (options) => {
      const out = work(`cube${options.join('')}.stl`);
      assert.equal(quarn(['convert', data('tess_cube.prc'), out, ...options]).status, 0);
      return fs.readFileSync(out);
    };
    const plain = stl([]);
    const normal = [0, 1, 2].map((k) => plain.readFloatLE(84 + 4 * k));
    assert.ok(near(Math.hypot(...normal), 1, 1e-6), `${normal}`);
    const inMetres = stl(['--unit', 'm']);
    assert.ok(near(inMetres.readFloatLE(84 + 12 + 4 * 3) * 1000 / unit, plain.readFloatLE(84 + 12 + 4 * 3), 1e-5));
    assert.deepEqual([0, 1, 2].map((k) => stl(['--no-normals']).readFloatLE(84 + 4 * k)), [0, 0, 0]);

    for (const [options, message] of [[['--unit', 'yd'], /--unit takes mm, cm, m, in or ft, not yd/],
                                      [['--up', 'x'], /--up takes z or y, not x/],
                                      [['--format', 'step'], /--format takes glb/]]) {
      const result = quarn(['convert', data('groups.prc'), work('x.glb'), ...options]);
      assert.equal(result.status, 2);
      assert.match(result.stderr, message);
    }
  },

  // OBJ: safe material names, an object per placed part named after it, normals and opacity.
  obj() {
    const out = work('groups.obj');
    assert.equal(quarn(['convert', data('groups.prc'), out]).status, 0);
    const text = fs.readFileSync(out, 'utf8');
    const lines = text.split('\n');
    assert.deepEqual(lines.filter((l) => l.startsWith('o ')), ['o left', 'o right']);
    for (const line of lines.filter((l) => l.startsWith('usemtl ') || l.startsWith('o '))) {
      assert.match(line, /^\S+ \S+$/, line);
    }
    assert.ok(lines.some((l) => l.startsWith('vn ')));
    assert.ok(lines.filter((l) => l.startsWith('f ')).every((l) => /^f( \d+\/\/\d+){3}$/.test(l)));
    assert.equal(quarn(['convert', data('groups.prc'), work('bare.obj'), '--no-normals']).status, 0);
    assert.ok(!fs.readFileSync(work('bare.obj'), 'utf8').includes('\nvn '));
    // Attributes as comments: the occurrence "block" of the PMI fixture places the cube through a node
    // of its own, so its entries stand before the objects, under its name.
    assert.equal(quarn(['convert', fixture('pmi'), work('pmi.obj')]).status, 0);
    assert.deepEqual(fs.readFileSync(work('pmi.obj'), 'utf8').split('\n').filter((l) => l.startsWith('# attribute')),
                     ['# attributes of block', '# attribute Material = Steel', '# attribute Dimensions: Height = 8',
                      '# attribute Dimensions: Note = <b>bold</b> & <img src=x onerror=alert(1)>']);

    assert.equal(quarn(['convert', data('material_opacity.prc'), work('opacity.obj')]).status, 0);
    const mtl = fs.readFileSync(work('opacity.mtl'), 'utf8');
    const opacities = mtl.split('\n').filter((l) => l.startsWith('d ')).map((l) => Number(l.slice(2))).sort();
    assert.ok(near(opacities[0], 0.4, 1e-6) && near(opacities[1], 0.5, 1e-6), mtl);
    assert.doesNotMatch(mtl, /newmtl .* /);

    // Vertex colours survive as "v x y z r g b".
    assert.equal(quarn(['convert', data('vertex_colors.prc'), work('colors.obj')]).status, 0);
    const colored = fs.readFileSync(work('colors.obj'), 'utf8').split('\n').filter((l) => l.startsWith('v '));
    assert.equal(colored.length, 5);
    assert.ok(colored.every((l) => l.split(' ').length === 7), colored.join('\n'));
  },

  // PRC found by content; standard input and output.
  by_content() {
    for (const name of ['stream-7', 'x.bin']) {
      fs.copyFileSync(data('groups.prc'), work(name));
      assert.deepEqual(infoJson(work(name)).totals, infoJson(data('groups.prc')).totals);
    }
    const input = fs.readFileSync(data('groups.prc'));
    const piped = spawnSync(args.quarn, ['info', '--json', '-'], { input, encoding: 'utf8' });
    assert.equal(piped.status, 0, piped.stderr);
    assert.deepEqual(JSON.parse(piped.stdout).totals, infoJson(data('groups.prc')).totals);

    const glb = spawnSync(args.quarn, ['convert', '-', '-'], { input, maxBuffer: 1 << 26 });
    assert.equal(glb.status, 0, String(glb.stderr));
    assert.equal(glb.stdout.subarray(0, 4).toString(), 'glTF');
    fs.writeFileSync(work('piped.glb'), glb.stdout);
    validate(work('piped.glb'));
    const stl = spawnSync(args.quarn, ['convert', data('groups.prc'), '-', '--format', 'stl'], { maxBuffer: 1 << 26 });
    assert.equal(stl.status, 0);
    assert.equal(stl.stdout.length, 84 + 50 * 24);
    // The formats of several files go to standard output as one: glTF with its buffer inside, OBJ
    // without its materials (and says so), the page as it is.
    const toFile = (format) => {
      assert.equal(quarn(['convert', data('groups.prc'), work(`file.${format}`)]).status, 0);
      return fs.readFileSync(work(`file.${format}`), 'utf8');
    };
    const obj = quarn(['convert', data('groups.prc'), '-', '--format', 'obj']);
    assert.equal(obj.status, 0, obj.stderr);
    assert.equal(obj.stdout, toFile('obj').replace(/^(mtllib|usemtl) .*\n/gm, ''));
    assert.match(obj.stderr, /^quarn: .*groups\.prc: warning: the output is an OBJ alone: its materials and pictures .* are left out on standard output\n$/);
    const html = quarn(['convert', data('groups.prc'), '-', '--format', 'html']);
    assert.equal(html.status, 0, html.stderr);
    assert.equal(html.stdout, toFile('html'));
    const gltf = quarn(['convert', data('groups.prc'), '-', '--format', 'gltf']);
    assert.equal(gltf.status, 0, gltf.stderr);
    toFile('gltf');
    const buffer = JSON.parse(gltf.stdout).buffers[0];
    assert.match(buffer.uri, /^data:application\/octet-stream;base64,/);
    assert.deepEqual(Buffer.from(buffer.uri.split(',')[1], 'base64'), fs.readFileSync(work('file.bin')));
    fs.writeFileSync(work('piped.gltf'), gltf.stdout);
    validate(work('piped.gltf'));
    const empty = spawnSync(args.quarn, ['info', '-'], { input: '', encoding: 'utf8' });
    assert.equal(empty.status, 1);
    assert.match(empty.stderr, /standard input is empty/);
  },

  // The PRC streams of a PDF: listed, picked, converted together with the broken ones skipped.
  pdf_streams() {
    const whole = fs.readFileSync(data('groups.prc'));
    fs.writeFileSync(work('half.prc'), whole.subarray(0, whole.length / 2));
    const pdf = work('three.pdf');
    assert.equal(run(args['make-pdf'], [pdf, `prc:${data('triangles.prc')}`, `prc:${work('half.prc')}`, 'page',
                                        `prc:${data('tess_cube.prc')}`]).status, 0);
    const listed = quarn(['info', pdf]);
    assert.equal(listed.status, 1);
    assert.match(listed.stdout, /^PRC streams: 3\n {2}1: page 1, annotation 1, object \d+ 0, \d+ bytes, reads\n {2}2: page 1, annotation 2, object \d+ 0, \d+ bytes, refused: .+\n {2}3: page 2, annotation 1, object \d+ 0, \d+ bytes, reads\n/);

    const third = quarn(['info', '--json', '--stream', '3', pdf]);
    assert.equal(third.status, 0);
    const [{ stream, ...rest }] = JSON.parse(third.stdout); // a PDF's: an array
    assert.deepEqual(rest, infoJson(data('tess_cube.prc')));
    assert.equal(stream.page, 2);
    const past = quarn(['info', '--stream', '4', pdf]);
    assert.equal(past.status, 1);
    assert.match(past.stderr, /--stream 4 names no stream: the input has 3 PRC streams/);

    const glb = work('three.glb');
    const converted = quarn(['convert', pdf, glb]);
    assert.equal(converted.status, 0, converted.stderr);
    assert.match(converted.stderr, /warning: skipping .*three\.pdf, PRC stream 2/);
    assert.match(converted.stdout, /1 of 3 PRC streams skipped/);
    validate(glb);
    const bytes = fs.readFileSync(glb);
    const gltf = JSON.parse(bytes.subarray(20, 20 + bytes.readUInt32LE(12)).toString('utf8'));
    assert.deepEqual(gltf.nodes[0].children.map((i) => gltf.nodes[i].name),
                     ['page 1, annotation 1', 'page 2, annotation 1']);

    const strict = quarn(['convert', '--strict', pdf, work('strict.glb')]);
    assert.equal(strict.status, 1);
    assert.ok(!fs.existsSync(work('strict.glb')));
    const onlyBroken = work('broken.pdf');
    assert.equal(run(args['make-pdf'], [onlyBroken, `prc:${work('half.prc')}`]).status, 0);
    assert.equal(quarn(['convert', onlyBroken, work('broken.glb')]).status, 1);
  },

  // Hostile files and options against the memory budget, made here (small on disk, gigabytes
  // inflated): each ends with its status and one sentence on standard error, inside the address space
  // that `ulimit -v` leaves (not under the sanitizers, whose shadow memory takes far more), and
  // leaves no output and no temporary file behind.
  budgets() {
    const make = (name, ...argv) => {
      const made = run(args['make-hostile'], [argv[0], work(name), ...argv.slice(1)]);
      assert.equal(made.status, 0, made.stderr);
      return work(name);
    };
    const pdf = (name, ...zlib) => {
      const stream = make(`${name}.zlib`, 'zlib', ...zlib);
      assert.equal(run(args['make-pdf'], [work(name), `flate:${stream}`]).status, 0);
      return work(name);
    };
    // The 49 KB file of the issue: a table of 66 million black colours that says six times as many.
    const colourCount = make('colour-count.prc', 'colours', '66000000', '396000000');
    assert.ok(fs.statSync(colourCount).size < 60000);
    const colours = make('colours.prc', 'colours', '66000000');
    const bomb = make('bomb.prc', 'inflation', '1100000000', '1');
    const two = make('two.prc', 'inflation', '400000000', '3');
    const zeros = pdf('zeros.pdf', '1000000000');
    const empty = pdf('empty.pdf', '1000000000', 'prc');
    const far = pdf('far.pdf', '3000000000', 'prc-far');
    const tmp = work('tmp');
    const env = { ...process.env, TMPDIR: tmp };
    const limited = (argv) => {
      const [program, programArgs] = args.sanitized === '1'
        ? [args.quarn, argv]
        : ['bash', ['-c', 'ulimit -v 2500000 && exec "$@"', 'bash', args.quarn, ...argv]];
      return spawnSync(program, programArgs, { encoding: 'utf8', env, timeout: 120000, maxBuffer: 1 << 28 });
    };
    const cases = [
      { argv: ['info', colourCount], status: 1,
        stderr: /globals section, entity 303, bit \d+: .*a count of 396000000 at bit \d+ cannot fit in the \d+ bits that remain \(at least 6 bits each\)\n/ },
      { argv: ['--max-memory', '256M', 'info', colours], status: 1,
        stderr: /colours\.prc: refused: memory budget exceeded: .* more would take this process past its budget of 256\.0 MiB .*\(--max-memory raises it\)\n$/ },
      // A whole GiB inflated: minutes in the sanitizers' Debug build, which the 256M case below stands for.
      { argv: ['info', bomb], status: 1, heavy: true,
        stderr: /globals section: PRC section inflates to more than 1073741824 bytes: refused\n/ },
      { argv: ['--max-memory', '256M', 'convert', bomb, work('bomb.glb')], status: 1, absent: work('bomb.glb'),
        stderr: /^quarn: nothing written to .*bomb\.glb: memory budget exceeded: .* past its budget of 256\.0 MiB .*\(--max-memory raises it\)\n$/ },
      // Two sections of 400 MB: the first goes before the second is inflated, on one thread and on eight
      // (in the sanitizers' build, the reader's tests do it with sections of 24 MiB).
      { argv: ['--max-memory', '512M', 'check', two], status: 0, heavy: true,
        stdout: /tree: +ASM_FileStructureTree \(304\), 4000000\d\d bytes, read to its end/ },
      { argv: ['--max-memory', '512M', '--threads', '8', 'check', two], status: 0, heavy: true,
        stdout: /tree: +ASM_FileStructureTree \(304\), 4000000\d\d bytes, read to its end/ },
      // A PDF bomb of zeros stops at its first bytes: no PRC signature.
      { argv: ['info', zeros], status: 1, stdout: /, 1 bytes, refused: the file is not PRC: it does not begin with "PRC"\n/,
        stderr: /zeros\.pdf, PRC stream 1 \(page 1, object \d+ 0\): refused: the file is not PRC/ },
      // One whose PRC header names no section stops after the header.
      { argv: ['info', empty], status: 0, stdout: /, 59 bytes, reads\n/ },
      { argv: ['--max-memory', '256M', 'info', far], status: 1,
        stderr: /the PRC stream \d+ 0 \(page 1\) cannot be decoded within the memory budget: memory budget exceeded: .* \(--max-memory raises it\)\n/ },
      { argv: ['--max-memory', '0', 'info', data('groups.prc')], status: 2, stderr: /^quarn: --max-memory takes a size such as 512M or 2G, not 0\n/ },
      { argv: ['--max-memory=2T', 'info', data('groups.prc')], status: 2, stderr: /--max-memory takes a size such as 512M or 2G, not 2T/ },
      { argv: ['--max-memory=64M', 'info', '--json', data('groups.prc')], status: 0 },
    ];
    for (const c of cases) {
      if (c.heavy && args.sanitized === '1') {
        continue;
      }
      fs.rmSync(tmp, { recursive: true, force: true });
      fs.mkdirSync(tmp);
      const result = limited(c.argv);
      const what = `${c.argv.join(' ')}\n${result.stdout}${result.stderr}`;
      assert.equal(result.error, undefined, what);
      assert.equal(result.signal, null, what);
      assert.equal(result.status, c.status, what);
      if (c.stderr) {
        assert.match(result.stderr, c.stderr, what);
      }
      if (c.stdout) {
        assert.match(result.stdout, c.stdout, what);
      }
      assert.doesNotMatch(result.stderr, /bad_alloc|out of memory/, what);
      if (c.absent) {
        assert.ok(!fs.existsSync(c.absent), what);
      }
      assert.deepEqual(fs.readdirSync(tmp), [], `${what}: left in TMPDIR`);
    }
  },

  // Inputs that are not regular files are read once, into memory within the budget, then as any file:
  // a named pipe, a process substitution, standard input from a pipe or a file, a PDF through a pipe.
  inputs() {
    const groups = data('groups.prc');
    const expected = infoJson(groups);
    assert.equal(run('mkfifo', [work('pipe.prc')]).status, 0);
    const pdf = work('groups.pdf');
    assert.equal(run(args['make-pdf'], [pdf, `prc:${groups}`]).status, 0);
    const shell = (script) => spawnSync('bash', ['-c', script, 'bash', args.quarn, groups, work('pipe.prc'), pdf],
                                        { encoding: 'utf8', timeout: 60000, maxBuffer: 1 << 28 });
    for (const script of ['cat "$2" > "$3" & exec "$1" info --json "$3"', 'exec "$1" info --json <(cat "$2")',
                          'cat "$2" | "$1" info --json -', 'exec "$1" info --json - < "$2"']) {
      const result = shell(script);
      assert.equal(result.signal, null, `${script}: hung`);
      assert.equal(result.status, 0, `${script}\n${result.stderr}`);
      assert.deepEqual(JSON.parse(result.stdout), expected, script);
    }
    const fromPdf = shell('cat "$4" | "$1" info -');
    assert.equal(fromPdf.status, 0, fromPdf.stderr);
    assert.match(fromPdf.stdout, /^PRC streams: 1\n {2}1: page 1, annotation 1, object \d+ 0, \d+ bytes, reads\n/);
    const converted = shell(`cat "$2" | "$1" convert - '${work('piped.glb')}'`);
    assert.equal(converted.status, 0, converted.stderr);
    validate(work('piped.glb'));

    for (const [script, message] of [
      ['exec "$1" info /dev/null', /^quarn: \/dev\/null: refused: no reader plug-in recognises \/dev\/null/],
      ['exec "$1" info - < /dev/null', /^quarn: standard input is empty\n$/],
      ['exec "$1" --max-memory 1M info /dev/zero',
       /^quarn: cannot read \/dev\/zero: memory budget exceeded: .* \(--max-memory raises it\)\n$/],
      ['head -c 3000000 /dev/zero | "$1" --max-memory 1M info -',
       /^quarn: cannot read standard input: memory budget exceeded: .* past its budget of 1\.0 MiB/],
    ]) {
      const result = shell(script);
      assert.equal(result.status, 1, `${script}\n${result.stderr}`);
      assert.match(result.stderr, message, script);
    }
  },

  // Many files in one run: a result line each, exit status 1 when any failed.
  batch() {
    const dir = work('out');
    const inputs = ['groups.prc', 'tess_cube.prc', 'wire.prc'].map(data);
    for (const format of ['glb', 'stl', 'obj', 'gltf']) {
      // The files' own tessellations only: wire.prc then holds no triangle (its tubes are exact geometry).
      const result = quarn(['convert', ...inputs, '-o', dir, '--format', format, '--geometry', 'tessellation']);
      assert.equal(result.status, 1, result.stderr);
      const lines = result.stdout.trim().split('\n');
      assert.equal(lines.length, 4);
      assert.match(lines[0], new RegExp(`^ok +.*groups\\.prc -> .*groups\\.${format}: `));
      assert.match(lines[1], new RegExp(`^ok +.*tess_cube\\.prc -> .*tess_cube\\.${format}: `));
      assert.match(lines[2], /^FAILED +.*wire\.prc: the model has no triangles/);
      assert.equal(lines[3], '2 of 3 files converted');
      assert.ok(fs.existsSync(path.join(dir, `groups.${format}`)));
    }
    validate(path.join(dir, 'groups.glb'));
    validate(path.join(dir, 'tess_cube.gltf'));
    const ok = quarn(['convert', data('groups.prc'), data('triangles.prc'), '-o', dir, '--format', 'glb']);
    assert.equal(ok.status, 0);
    const noFormat = quarn(['convert', data('groups.prc'), '-o', dir]);
    assert.equal(noFormat.status, 2);
    assert.match(noFormat.stderr, /needs --format/);
  },

  threads() {
    for (const [argv, message] of [
      [['--threads', '0', 'info', data('groups.prc')], /--threads takes a number of threads from 1/],
      [['--threads', 'many', 'info', data('groups.prc')], /--threads takes a number/],
      [['convert', data('groups.prc'), '-o', work('j'), '--format', 'glb', '--jobs', '0'], /--jobs takes a number/],
      [['convert', data('groups.prc'), work('one.glb'), '--jobs', '2'], /--jobs goes with a batch/],
      [['info', data('groups.prc'), '--jobs', '2'], /--jobs goes with convert only/],
    ]) {
      const result = quarn(argv);
      assert.equal(result.status, 2, argv.join(' '));
      assert.match(result.stderr, message);
    }
    // The same summaries and the same GLB bytes on one thread and on eight, for the fixtures and the
    // corpus (whose sections are inflated, compressed tessellations rebuilt and meshes built side by
    // side on eight). The corpus goes without its exact geometry, whose meshing is not threaded here
    // and would take most of the time (the fixtures keep theirs).
    const corpus = path.join(args.shared, 'corpus');
    const sets = [{ geometry: [], inputs: fs.readdirSync(args.data).filter((name) => name.endsWith('.prc')).map(data) }];
    if (fs.existsSync(corpus)) {
      sets.push({
        geometry: ['--geometry', 'tessellation'],
        inputs: fs.readdirSync(corpus).filter((name) => name.endsWith('.prc')).sort().map((name) => path.join(corpus, name)),
      });
    }
    for (const [k, { geometry, inputs }] of sets.entries()) {
      for (const input of inputs) {
        const one = quarn([...geometry, '--threads', '1', 'info', '--json', input]);
        const eight = quarn([...geometry, '--threads=8', 'info', '--json', input]);
        assert.equal(one.status, eight.status, input);
        assert.equal(eight.stdout, one.stdout, input);
        assert.equal(eight.stderr, one.stderr, input);
      }
      const converted = {};
      for (const threads of ['1', '8']) {
        const dir = work(`glb-${k}-${threads}`);
        const result = quarn(['convert', ...inputs, '-o', dir, '--format', 'glb', ...geometry, '--threads', threads,
                              '--jobs', '1']);
        converted[threads] = { result, dir };
      }
      assert.equal(converted['8'].result.status, converted['1'].result.status);
      assert.equal(converted['8'].result.stdout.split(converted['8'].dir).join('DIR'),
                   converted['1'].result.stdout.split(converted['1'].dir).join('DIR'));
      const names = fs.readdirSync(converted['1'].dir);
      assert.ok(names.length > 0);
      assert.deepEqual(fs.readdirSync(converted['8'].dir), names);
      for (const name of names) {
        assert.ok(fs.readFileSync(path.join(converted['8'].dir, name)).equals(fs.readFileSync(path.join(converted['1'].dir, name))), name);
      }
    }

    // A batch side by side: a failing file in the middle, results in the order given, the same lines,
    // messages, files and status as one job.
    const batch = ['groups.prc', 'wire.prc', 'tess_cube.prc', 'triangles.prc', 'vertex_colors.prc'].map(data);
    const runs = {};
    for (const jobs of ['1', '3']) {
      const dir = work(`jobs-${jobs}`);
      const result = quarn(['convert', ...batch, '-o', dir, '--format', 'glb', '--geometry', 'tessellation',
                            '--jobs', jobs, '--threads', '2']);
      assert.equal(result.status, 1, result.stderr);
      runs[jobs] = { result, dir, lines: result.stdout.split(dir).join('DIR') };
    }
    const lines = runs['3'].lines.trim().split('\n');
    assert.equal(lines.length, 6);
    assert.match(lines[0], /^ok +.*groups\.prc -> DIR\/groups\.glb: /);
    assert.match(lines[1], /^FAILED +.*wire\.prc: /);
    assert.match(lines[2], /^ok +.*tess_cube\.prc -> /);
    assert.match(lines[3], /^ok +.*triangles\.prc -> /);
    assert.match(lines[4], /^ok +.*vertex_colors\.prc -> /);
    assert.equal(lines[5], '4 of 5 files converted');
    assert.equal(runs['3'].lines, runs['1'].lines);
    assert.equal(runs['3'].result.stderr, runs['1'].result.stderr);
    const written = fs.readdirSync(runs['1'].dir).sort();
    assert.deepEqual(written, ['groups.glb', 'tess_cube.glb', 'triangles.glb', 'vertex_colors.glb']);
    assert.deepEqual(fs.readdirSync(runs['3'].dir).sort(), written);
    for (const name of written) {
      assert.ok(fs.readFileSync(path.join(runs['3'].dir, name)).equals(fs.readFileSync(path.join(runs['1'].dir, name))), name);
    }
  },

  manners() {
    assert.match(quarn(['--version']).stdout, /^quarn \d+\.\d+\.\d+ \(QuarnPRC \d+\.\d+\.\d+\)\n/);
    const help = quarn(['help', 'convert']);
    assert.equal(help.status, 0);
    assert.match(help.stdout, /^usage: quarn convert/);
    assert.equal(quarn(['help', 'nothing']).status, 2);
    // The system's reason when the output cannot be written.
    const denied = quarn(['convert', data('groups.prc'), work('missing-dir/x.glb')]);
    assert.equal(denied.status, 1);
    assert.match(denied.stderr, /cannot write .*missing-dir\/x\.glb: No such file or directory/);
    const directory = quarn(['convert', data('groups.prc'), work('') + '/']);
    assert.equal(directory.status, 2);
    // No rounding noise: the root placement of the groups fixture holds entries of about 1e-16.
    const text = quarn(['info', data('groups.prc')]).stdout;
    assert.doesNotMatch(text, /e-1[0-9]/);
    assert.match(text, /translation \(0, 0, 0\)|at identity|rotation \[1 0 0; 0 1 0; 0 0 1\]/);
  },

  // Refusals in a user's words, self-describing output and check's report of what it read: one row per
  // command line, with its exit status and what must and must not appear on each stream.
  manners_table() {
    const whole = fs.readFileSync(data('groups.prc'));
    const size = whole.length.toLocaleString('en-US');
    fs.writeFileSync(work('empty.prc'), '');
    fs.writeFileSync(work('text.prc'), 'solid cube\n');
    fs.writeFileSync(work('cut.prc'), whole.subarray(0, 500));
    fs.writeFileSync(work('header.prc'), whole.subarray(0, 30));
    const pdf = (name, ...items) => {
      const made = run(args['make-pdf'], [work(name), ...items]);
      assert.equal(made.status, 0, made.stderr);
      return work(name);
    };
    const flat = pdf('flat.pdf', 'link');
    const u3d = pdf('u3d.pdf', `u3d:${data('wire.prc')}`);
    const cutStream = pdf('cut-stream.pdf', `cut:${data('groups.prc')}`);
    const jpx = pdf('jpx.pdf', `jpx:${data('groups.prc')}`);
    const named = pdf('named.pdf', `prc:${data('groups.prc')}`, 'nm:Geh\u00e4use \u{1D538}', 'page', `prc:${data('triangles.prc')}`);
    const refusal = (file, sentence) => new RegExp(`^quarn: ${escape(file)}: refused: ${escape(sentence)}\n$`);
    const rows = [
      { argv: ['info', work('empty.prc')], status: 1, stderr: [refusal(work('empty.prc'), 'the file is empty')] },
      { argv: ['info', work('text.prc')], status: 1,
        stderr: [refusal(work('text.prc'), 'the file is not PRC: it does not begin with "PRC"')] },
      { argv: ['info', work('cut.prc')], status: 1,
        stderr: [refusal(work('cut.prc'), `the file ends at byte 500 inside section 3 (tessellation) of file structure 0, which should be ${size} bytes`)],
        notStderr: [/warning|PRC_Parser/] },
      { argv: ['check', work('header.prc')], status: 1, stdout: [/refused: the file ends at byte 30 inside its header/] },
      { argv: ['info', flat], status: 1,
        stderr: [refusal(flat, 'the PDF holds no 3D model: none of its pages has a 3D annotation')] },
      { argv: ['info', u3d], status: 1,
        stderr: [refusal(u3d, "the PDF's 3D annotations hold no PRC stream (U3D, or none at all), and this reader reads PRC only")] },
      { argv: ['info', cutStream], status: 1,
        stderr: [/^quarn: .*cut-stream\.pdf: refused: the PRC stream \d+ 0 \(page 1\) is damaged: its \/FlateDecode data ends early or is corrupt\n$/] },
      { argv: ['convert', jpx, work('jpx.glb')], status: 1,
        stderr: [/^quarn: .*jpx\.pdf: refused: the PRC stream \d+ 0 \(page 1\) is encoded with the filter \/JPXDecode, which this reader cannot decode\n$/] },
      { argv: ['info', '--json', work('empty.prc')], status: 1,
        stdout: [/^\{"format": "quarn-summary\/1", "ok": false, "error": "the file is empty"/] },
      { argv: ['info', '--json', data('groups.prc')], status: 0, stdout: [/^\{"format": "quarn-summary\/1", "ok": true,/],
        notStdout: [/"stream"/], stderr: [/^$/] },
      { argv: ['info', '--json', named], status: 0,
        stdout: [/^\[\{"format": "quarn-summary\/1", "ok": true, "error": null, "stream": \{"page": 1, "annotation": 1, "annotation_name": "Geh\u00e4use \u{1D538}", "object": "\d+ 0"\}/u,
                 /"stream": \{"page": 2, "annotation": 1, "annotation_name": null, "object": "\d+ 0"\}/] },
      { argv: ['info', named], status: 0,
        stdout: [/^PRC streams: 2\n {2}1: page 1, annotation 1 "Geh\u00e4use \u{1D538}", object \d+ 0, 1023 bytes, reads\n {2}2: page 2, annotation 1, object/u] },
      { argv: ['--version'], status: 0,
        stdout: [/^quarn \d+\.\d+\.\d+ \(QuarnPRC \d+\.\d+\.\d+\)\nbuilt with (GCC|Clang) \S+/, /\nzlib \d+\.\d+/,
                 /\nlibdeflate \d+\.\d+/, /\nOpen CASCADE \d+\.\d+\.\d+\n/, /\nqpdf \d+\.\d+\.\d+\n/,
                 /\ntinygltf \d+\.\d+\.\d+\n$/], stderr: [/^$/] },
      { argv: ['check', data('wire.prc')], status: 0,
        stdout: [/\n {4}geometry: +ASM_FileStructureGeometry \(306\), \d+ bytes, 2 contexts, 15 bodies, read to its end/,
                 /\n {2}model file: +ASM_ModelFile \(301\), \d+ bytes, read to its end/],
        notStdout: [/does not read geometry/] },
      { argv: ['--geometry', 'tessellation', 'check', data('wire.prc')], status: 0,
        stdout: [/\n {4}geometry: +not read \(exact geometry was not asked for\)\n/] },
      { argv: ['convert', data('groups.prc'), work('mismatch.glb'), '--format', 'stl'], status: 2, stdout: [/^$/],
        stderr: [new RegExp(`^quarn: --format stl and the output ${escape(work('mismatch.glb'))} disagree: its extension \\.glb is glb's; name it ${escape(work('mismatch.stl'))} or leave out --format\nquarn: see 'quarn help convert'\n$`)] },
      { argv: ['convert', data('groups.prc'), work('bare'), '--format', 'stl'], status: 0,
        stdout: [/: 24 triangles of 2 placed parts\n$/] },
      { argv: ['--frobnicate', 'info', data('groups.prc')], status: 2,
        stderr: [/^quarn: unknown option --frobnicate\nquarn: see 'quarn help info'\n$/], notStderr: [/usage:/] },
      { argv: ['convert', data('groups.prc'), work('x.glb'), '--unit', 'km'], status: 2,
        stderr: [/^quarn: --unit takes mm, cm, m, in or ft, not km\nquarn: see 'quarn help convert'\n$/] },
      { argv: ['--stream', '1', 'info', data('groups.prc')], status: 2,
        stderr: [/^quarn: --stream picks a PRC stream of a PDF, and .*groups\.prc is a PRC file, not a PDF\nquarn: see 'quarn help info'\n$/] },
      { argv: ['--geometry', 'tessellation', '--deflection', '0.1', 'convert', data('groups.prc'), work('d.glb')], status: 2,
        stderr: [/^quarn: --deflection sets the meshes made from exact geometry, which --geometry tessellation does not make\n/] },
      { argv: ['--geometry=tessellation', '--angle=5', 'info', data('groups.prc')], status: 2,
        stderr: [/^quarn: --angle sets the meshes made from exact geometry/] },
      { argv: ['convert', '--no-textures', '--no-pmi', data('groups.prc'), work('plain.glb')], status: 0,
        stdout: [/^wrote .*plain\.glb: 6 nodes/] },
      { argv: ['info', '--no-textures', data('groups.prc')], status: 2,
        stderr: [/^quarn: --no-textures goes with convert only\nquarn: see 'quarn help info'\n$/] },
      { argv: ['help', 'convert'], status: 0,
        stdout: [/\n {2}--no-textures {10}write no textures \(pictures and texture coordinates\)\n/, /\n {2}--no-pmi {15}write no annotations/] },
    ];
    for (const row of rows) {
      const result = quarn(row.argv);
      const shown = `quarn ${row.argv.join(' ')}\nstdout: ${result.stdout}\nstderr: ${result.stderr}`;
      assert.equal(result.status, row.status, shown);
      for (const [stream, must, mustNot] of [['stdout', row.stdout, row.notStdout], ['stderr', row.stderr, row.notStderr]]) {
        for (const pattern of must || []) {
          assert.match(result[stream], pattern, shown);
        }
        for (const pattern of mustNot || []) {
          assert.doesNotMatch(result[stream], pattern, shown);
        }
      }
    }
    assert.ok(!fs.existsSync(work('jpx.glb')));
    for (const name of ['mismatch.glb', 'mismatch.stl', 'd.glb', 'x.glb']) {
      assert.ok(!fs.existsSync(work(name)), `${name} was written`);
    }
    // Binary output is refused when standard output is a terminal (script(1) gives the program one).
    const tty = run('script', ['-qec', `${args.quarn} convert ${data('groups.prc')} -`, '/dev/null']);
    if (!tty.error) {
      assert.match(tty.stdout, /quarn: GLB is binary and standard output is a terminal: redirect it to a file or a pipe/);
      assert.doesNotMatch(tty.stdout, /glTF/);
    }
    // glTF names the program that wrote it.
    assert.equal(quarn(['convert', data('groups.prc'), work('groups.gltf')]).status, 0);
    assert.match(JSON.parse(fs.readFileSync(work('groups.gltf'), 'utf8')).asset.generator, /^QuarnPRC \d+\.\d+\.\d+$/);
  },

  // Every figure convert prints is what the files hold: for each input and format, the figures of the
  // result line against those counted in the written files. glTF and the page store a part's sets once
  // for all its instances; STL and OBJ once per placement ("placed-twice" places one cube twice; the
  // NIST assembly, where there is a corpus, places 47,636 triangles 136,938 times).
  written_figures() {
    const inputs = [['groups', data('groups.prc')], ['wire', fixture('wire')], ['tiles', fixture('textured')],
                    ['twice', fixture('placed-twice')]];
    const nist = corpus('nist_ftc_assembly_7-8-9-10.stream-1158.prc');
    if (fs.existsSync(nist)) {
      inputs.push(['nist', nist]);
    }
    const lines = (text, record) => text.split('\n').filter((l) => l.startsWith(record + ' '));
    const ofGltf = (gltf, polylines) => {
      const figures = { nodes: gltf.nodes.length, meshes: 0, materials: (gltf.materials || []).length, triangles: 0,
                        'textured meshes': 0, pictures: (gltf.images || []).length, polylines, points: 0 };
      // The markups' meshes, under each "Annotations" node, are counted as annotations, not as meshes.
      const markupMeshes = new Set();
      const underAnnotations = (n) => {
        const node = gltf.nodes[n];
        if (node.mesh !== undefined) {
          markupMeshes.add(node.mesh);
        }
        (node.children || []).forEach(underAnnotations);
      };
      gltf.nodes.forEach((node, n) => node.name === 'Annotations' && underAnnotations(n));
      // And so are the materials that only their meshes use.
      const used = (keep) => new Set(gltf.meshes.filter((mesh, m) => keep(markupMeshes.has(m)))
        .flatMap((mesh) => mesh.primitives.map((p) => p.material)));
      const partMaterials = used((markup) => !markup);
      // Each holder's markups once, whatever its placements (one "Annotations" node a placement).
      const markups = new Map();
      gltf.nodes.filter((node) => node.name === 'Annotations').flatMap((node) => node.children || [])
        .forEach((n) => markups.set(JSON.stringify([gltf.nodes[n].name, gltf.nodes[n].mesh]), gltf.nodes[n]));
      if (markups.size > 0) {
        figures.annotations = markups.size;
        figures.texts = [...markups.values()].reduce((t, node) => t + (node.extras?.annotation?.texts || []).length, 0);
      }
      figures.cameras = (gltf.cameras || []).length;
      figures.materials -= [...used((markup) => markup)].filter((m) => m !== undefined && !partMaterials.has(m)).length;
      for (const primitive of gltf.meshes.filter((mesh, m) => !markupMeshes.has(m)).flatMap((mesh) => mesh.primitives)) {
        if ((primitive.mode ?? 4) === 4) {
          figures.meshes += 1;
          figures.triangles += gltf.accessors[primitive.indices].count / 3;
          figures['textured meshes'] += 'TEXCOORD_0' in primitive.attributes ? 1 : 0;
        } else if (primitive.mode === 0) {
          figures.points += gltf.accessors[primitive.attributes.POSITION].count;
        }
      }
      return figures;
    };
    const ofObj = (out) => {
      const text = fs.readFileSync(out, 'utf8');
      const mtl = fs.readFileSync(out.replace(/\.obj$/, '.mtl'), 'utf8');
      const textured = new Set(mtl.split('\nnewmtl ').slice(1).filter((m) => /\nmap_Kd /.test(m)).map((m) => m.split('\n')[0]));
      return { objects: lines(text, 'o').length, materials: lines(mtl, 'newmtl').length,
               triangles: lines(text, 'f').length, polylines: lines(text, 'l').length,
               points: lines(text, 'p').reduce((n, l) => n + l.split(' ').length - 1, 0),
               'textured meshes': lines(text, 'usemtl').filter((l) => textured.has(l.slice(7))).length,
               pictures: new Set(lines(mtl, 'map_Kd').map((l) => l.split(' ').pop())).size };
    };
    // The objects of the OBJ with a triangle: the placed parts an STL's triangles come from.
    const trianglesObjects = (out) => fs.readFileSync(out, 'utf8').split('\no ').slice(1)
      .filter((object) => /\nf /.test(object)).length;
    const singular = { node: 'nodes', mesh: 'meshes', material: 'materials', triangle: 'triangles', polyline: 'polylines',
                       point: 'points', object: 'objects', picture: 'pictures', 'textured mesh': 'textured meshes',
                       'placed part': 'placed parts', annotation: 'annotations', text: 'texts', camera: 'cameras' };
    const printedFigures = (line) => {
      const figures = {};
      for (const [, count, noun] of line.matchAll(/(\d+) (textured meshes|textured mesh|placed parts|placed part|[a-z]+)/g)) {
        figures[singular[noun] || noun] = Number(count);
      }
      return figures;
    };
    for (const [name, file] of inputs) {
      const totals = infoJson(file).totals;
      for (const format of ['glb', 'gltf', 'html', 'obj', 'stl']) {
        const out = work(`${name}.${format}`);
        const result = quarn(['convert', file, out]);
        const shown = `quarn convert ${file} ${out}\nstdout: ${result.stdout}\nstderr: ${result.stderr}`;
        if (format === 'stl' && totals.triangles === 0) {
          assert.equal(result.status, 1, shown); // lines alone: nothing STL holds
          continue;
        }
        assert.equal(result.status, 0, shown);
        const line = result.stdout.split('\n')[0];
        assert.ok(line.startsWith(`wrote ${out}: `), shown);
        let counted;
        if (format === 'glb') {
          counted = ofGltf(glbJson(out), totals.polylines);
        } else if (format === 'gltf') {
          counted = ofGltf(JSON.parse(fs.readFileSync(out, 'utf8')), totals.polylines);
        } else if (format === 'html') {
          const page = fs.readFileSync(out, 'utf8');
          const glb = Buffer.from(/<script type="application\/octet-stream" id="model">\n([^<]*)\n<\/script>/.exec(page)[1], 'base64');
          counted = ofGltf(JSON.parse(glb.subarray(20, 20 + glb.readUInt32LE(12)).toString('utf8')), totals.polylines);
        } else if (format === 'obj') {
          counted = ofObj(out);
        } else {
          const bytes = fs.readFileSync(out);
          assert.equal(bytes.length, 84 + 50 * bytes.readUInt32LE(80));
          counted = { triangles: bytes.readUInt32LE(80), 'placed parts': trianglesObjects(work(`${name}.obj`)) };
        }
        const printed = printedFigures(line.slice(`wrote ${out}: `.length));
        for (const key of new Set([...Object.keys(counted), ...Object.keys(printed)])) {
          assert.equal(printed[key] || 0, counted[key] || 0, `${key}: ${shown}`);
        }
      }
    }
    // The fault the table would miss if every input placed each part once.
    assert.match(quarn(['convert', inputs[3][1], work('twice.stl')]).stdout, /: 24 triangles of 2 placed parts\n$/);
  },

  // A file of lines alone: counted by info, written as glTF LINES, OBJ l records and STEP curves; STL
  // holds triangles only and says so.
  lines() {
    const wire = fixture('wire');
    const summary = infoJson(wire);
    assert.deepEqual(summary.totals, { instances: 3, assemblies: 2, parts: 1, meshes: 0, triangles: 0, points: 0,
                                       polyline_sets: 1, polylines: 2, polyline_points: 4, point_sets: 0,
                                       point_set_points: 0, construction_sets: 0, ...NO_TEXTURES });
    assert.deepEqual(summary.parts[0].line_sets, [{ kind: 'polylines', polylines: 2, points: 4, color: null,
                                                    appearance: { color: [1, 0, 0, 1] }, item: 'sketch',
                                                    construction: false }]);
    assert.equal(summary.bbox, null); // the box is that of the triangles
    assert.match(quarn(['info', wire]).stdout, /2 polylines through 4 points, .*item "sketch"\n/);

    for (const extension of ['.glb', '.gltf']) {
      const out = work('wire' + extension);
      const written = quarn(['convert', wire, out]);
      assert.equal(written.status, 0, written.stderr);
      assert.match(written.stdout, /0 triangles, 2 polylines$/m);
      validate(out);
    }
    const gltf = glbJson(work('wire.glb'));
    assert.equal(gltf.meshes.length, 1);
    assert.equal(gltf.meshes[0].name, 'sketch');
    const [primitive] = gltf.meshes[0].primitives;
    assert.equal(primitive.mode, 1); // LINES
    assert.equal(gltf.accessors[primitive.attributes.POSITION].count, 4);
    assert.equal(gltf.accessors[primitive.indices].count, 2 * (4 + 1)); // the closed outline and the diagonal
    const material = gltf.materials[primitive.material];
    assert.deepEqual(material.pbrMetallicRoughness.baseColorFactor, [1, 0, 0, 1]);
    assert.ok('KHR_materials_unlit' in material.extensions);
    assert.deepEqual(gltf.extensionsUsed, ['KHR_materials_unlit']);

    assert.equal(quarn(['convert', wire, work('wire.obj')]).status, 0);
    const obj = fs.readFileSync(work('wire.obj'), 'utf8').split('\n');
    assert.deepEqual(obj.filter((l) => /^[ogl] /.test(l)), ['o sketches', 'g sketch', 'l 1 2 3 4 1', 'l 1 3']);
    assert.match(fs.readFileSync(work('wire.mtl'), 'utf8'), /\nKd 1 0 0\n(.*\n)*illum 0\n/);

    const stl = quarn(['convert', wire, work('wire.stl')]);
    assert.equal(stl.status, 1);
    assert.match(stl.stderr, /the model has no triangles, and STL holds triangles only \(2 polylines cannot be written\)/);
    assert.ok(!fs.existsSync(work('wire.stl')));

    const step = quarn(['convert', wire, work('wire.step')]);
    assert.equal(step.status, 0, step.stderr);
    assert.match(step.stdout, /1 of polylines alone\), 3 instances, 0 faces, 2 polylines$/m);
    // Each polyline a set of its straight pieces, named after the item.
    const curves = fs.readFileSync(work('wire.step'), 'utf8').match(/GEOMETRIC_CURVE_SET\('sketch',\(#\d+(,#\d+)*\)\)/g);
    assert.deepEqual(curves.map((c) => c.split('#').length - 1), [4, 1]);

    // A model with triangles and lines: STL writes the triangles and says once what it left out.
    const ebom = corpus('3D_interactive_PDF_with_eBOM_and_snapshots.stream-2758.prc');
    if (fs.existsSync(ebom)) {
      const both = quarn(['convert', ebom, work('ebom.stl')]);
      assert.equal(both.status, 0, both.stderr);
      assert.equal(both.stderr, `quarn: ${ebom}: warning: ${work('ebom.stl')} holds triangles only: 19 polylines are left out\n`);
      assert.equal(quarn(['--quiet', 'convert', ebom, work('ebom.stl')]).stderr, '');
    }
  },

  // A datum plane is construction geometry: kept and marked, named after its item, left out when asked.
  construction() {
    const plane = fixture('plane');
    const summary = infoJson(plane);
    assert.equal(summary.totals.construction_sets, 1);
    assert.deepEqual(summary.parts[0].meshes.map((m) => [m.item, m.construction, m.triangles]),
                     [['body', false, 12], ['A(9)', true, 2]]);
    assert.match(quarn(['info', plane]).stdout, /item "A\(9\)" \(construction\)\n(.*\n)*Construction geometry: 1 set/);

    assert.equal(quarn(['convert', plane, work('plane.glb')]).status, 0);
    validate(work('plane.glb'));
    const gltf = glbJson(work('plane.glb'));
    const byName = (name) => gltf.nodes.find((n) => n.name === name);
    assert.deepEqual(byName('A(9)').extras, { construction: true });
    assert.equal(byName('body').extras, undefined);
    assert.deepEqual(gltf.meshes.map((m) => m.name), ['body', 'A(9)']);
    assert.deepEqual(gltf.nodes.find((n) => n.name === 'bracket').children.map((i) => gltf.nodes[i].name),
                     ['body', 'A(9)']);

    const skipped = quarn(['convert', '--skip-construction', plane, work('skipped.glb')]);
    assert.equal(skipped.status, 0, skipped.stderr);
    assert.match(skipped.stdout, /12 triangles \(1 construction set left out\)$/m);
    validate(work('skipped.glb'));
    assert.ok(!glbJson(work('skipped.glb')).nodes.some((n) => n.name === 'A(9)'));

    const groups = (file) => fs.readFileSync(file, 'utf8').split('\n').filter((l) => l.startsWith('g '));
    assert.equal(quarn(['convert', plane, work('plane.obj')]).status, 0);
    assert.deepEqual(groups(work('plane.obj')), ['g body', 'g A(9)']);
    assert.equal(quarn(['convert', plane, work('skipped.obj'), '--skip-construction']).status, 0);
    assert.deepEqual(groups(work('skipped.obj')), ['g body']);
    for (const [options, triangles] of [[[], 14], [['--skip-construction'], 12]]) {
      const out = work(`plane${options.length}.stl`);
      assert.equal(quarn(['convert', plane, out, ...options]).status, 0);
      assert.equal(fs.readFileSync(out).readUInt32LE(80), triangles);
    }
    for (const [options, names] of [[[], ['body', 'A(9)']], [['--skip-construction'], ['body']]]) {
      const out = work(`plane${options.length}.step`);
      const written = quarn(['convert', plane, out, ...options]);
      assert.equal(written.status, 0, written.stderr);
      // The closed box is a solid (faceted when the file holds nothing else), the datum plane a shell.
      const shells = fs.readFileSync(out, 'utf8').match(/(MANIFOLD_SOLID_BREP|FACETED_BREP|SHELL_BASED_SURFACE_MODEL)\('[^']*'/g);
      assert.deepEqual(shells.map((s) => s.split("'")[1]), names);
    }
    const html = quarn(['convert', plane, work('plane.html')]);
    assert.equal(html.status, 0, html.stderr);

    const misplaced = quarn(['info', '--skip-construction', plane]);
    assert.equal(misplaced.status, 2);
    assert.match(misplaced.stderr, /--skip-construction goes with convert only/);
  },

  // Closed shells stored facing inward are written facing out, and --verbose counts them.
  shells() {
    const cube = fixture('inward-cube');
    assert.match(quarn(['--verbose', 'info', cube]).stdout,
                 /\nTurned to face out: 1 closed triangle set stored facing inward\n/);
    assert.doesNotMatch(quarn(['info', cube]).stdout, /Turned/);
    const stl = quarn(['--verbose', 'convert', cube, work('cube.stl')]);
    assert.equal(stl.status, 0, stl.stderr);
    assert.match(stl.stdout, /\n {2}turned to face out: 1 closed triangle set stored facing inward\n$/);
    assert.ok(near(stlVolume(fs.readFileSync(work('cube.stl'))), 1, 1e-6));
    assert.equal(quarn(['convert', cube, work('cube.obj')]).status, 0);
    assert.deepEqual([...objVolumes(fs.readFileSync(work('cube.obj'), 'utf8')).values()].map((v) => Math.round(v * 1e6) / 1e6), [1]);

    // The flange's ten meshes are all stored facing inward.
    const flange = corpus('3D-PDF-Example_FEA_Flange.stream-14.prc');
    if (fs.existsSync(flange)) {
      assert.match(quarn(['--verbose', 'info', flange]).stdout, /Turned to face out: 10 closed triangle sets/);
      const written = quarn(['--verbose', 'convert', flange, work('flange.stl')]);
      assert.match(written.stdout, /turned to face out: 10 closed triangle sets/);
      assert.ok(stlVolume(fs.readFileSync(work('flange.stl'))) > 0);
      assert.equal(quarn(['convert', flange, work('flange.obj')]).status, 0);
      const volumes = objVolumes(fs.readFileSync(work('flange.obj'), 'utf8'));
      assert.equal(volumes.size, 10);
      for (const [object, volume] of volumes) {
        assert.ok(volume > 0, `${object}: volume ${volume}`);
      }
    }
  },

  // An occurrence's unit is metadata: a cube placed in an inches occurrence under a millimetres one is one
  // inch wide in a model in inches, where the model file says so.
  nested_units() {
    const nested = fixture('nested-units');
    const summary = infoJson(nested);
    assert.equal(summary.unit_mm, 25.4);
    summary.bbox.forEach((v, i) => assert.ok(near(v, [2, 0, 0, 3, 1, 1][i], 1e-9), `${summary.bbox}`));
    assert.match(quarn(['--verbose', 'info', nested]).stdout, /instance "cube in inches" at translation \(2, 0, 0\) \[source unit in\]/);
    assert.equal(quarn(['convert', nested, work('nested.glb')]).status, 0);
    const root = glbJson(work('nested.glb')).nodes[0];
    assert.ok(near(root.matrix[0], 0.0254, 1e-12), `${root.matrix}`);
    assert.equal(quarn(['convert', nested, work('nested.stl')]).status, 0);
    const stl = fs.readFileSync(work('nested.stl'));
    const xs = [];
    for (let t = 0; t < stl.readUInt32LE(80); ++t) {
      for (let c = 0; c < 3; ++c) {
        xs.push(stl.readFloatLE(84 + 50 * t + 12 + 12 * c));
      }
    }
    assert.deepEqual([Math.min(...xs), Math.max(...xs)], [2, 3]);
  },

  // A plain tessellation with texture coordinates and a PNG (quarn_make_fixture textured: two squares,
  // each over the whole picture, a seam where they meet), end to end: GLB with the picture in its buffer,
  // .gltf and OBJ with it beside them, STL without it and saying so once.
  textures() {
    const file = fixture('textured');
    const png = (bytes) => bytes.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]));
    const glb = work('tiles.glb');
    const written = quarn(['convert', file, glb]);
    assert.equal(written.status, 0, written.stderr);
    assert.match(written.stdout, /, 1 textured mesh \(1 picture\)$/m);
    validate(glb);
    const gltf = glbJson(glb);
    const bytes = fs.readFileSync(glb);
    const bin = bytes.subarray(20 + bytes.readUInt32LE(12) + 8);
    const floats = (accessor, width) => {
      const a = gltf.accessors[accessor];
      const at = (gltf.bufferViews[a.bufferView].byteOffset || 0) + (a.byteOffset || 0);
      const stride = gltf.bufferViews[a.bufferView].byteStride || 4 * width;
      return Array.from({ length: a.count }, (_, i) =>
        Array.from({ length: width }, (_, k) => bin.readFloatLE(at + i * stride + 4 * k)));
    };
    const primitive = gltf.meshes[0].primitives[0];
    const positions = floats(primitive.attributes.POSITION, 3);
    const uv = floats(primitive.attributes.TEXCOORD_0, 2);
    // The 6 points and, for the 2 on the seam, a second vertex each.
    assert.equal(positions.length, 8);
    const indices = gltf.accessors[primitive.indices];
    const at = gltf.bufferViews[indices.bufferView].byteOffset + (indices.byteOffset || 0);
    const corner = (i) => bin.readUInt16LE(at + 2 * i);
    for (let t = 0; t < indices.count / 3; ++t) {
      const vertices = [0, 1, 2].map((k) => corner(3 * t + k));
      const left = Math.min(...vertices.map((v) => positions[v][0]));
      // u from the square's left side, and glTF's v from the picture's top row: 1 - y.
      for (const v of vertices) {
        assert.deepEqual(uv[v], [positions[v][0] - left, 1 - positions[v][1]], `triangle ${t}`);
      }
    }
    const material = gltf.materials[primitive.material];
    assert.equal(material.pbrMetallicRoughness.baseColorTexture.index, 0);
    // Replace: the picture as stored, on white.
    assert.deepEqual(material.pbrMetallicRoughness.baseColorFactor || [1, 1, 1, 1], [1, 1, 1, 1]);
    assert.deepEqual(gltf.samplers, [{ magFilter: 9729, minFilter: 9987, wrapS: 10497, wrapT: 33071 }]);
    assert.deepEqual(gltf.textures, [{ sampler: 0, source: 0 }]);
    assert.equal(gltf.images.length, 1);
    assert.equal(gltf.images[0].mimeType, 'image/png');
    const view = gltf.bufferViews[gltf.images[0].bufferView];
    const picture = bin.subarray(view.byteOffset, view.byteOffset + view.byteLength);
    assert.ok(png(picture));

    // .gltf: the picture beside it, as its own file, the same bytes.
    assert.equal(quarn(['convert', file, work('tiles.gltf')]).status, 0);
    validate(work('tiles.gltf'));
    const json = JSON.parse(fs.readFileSync(work('tiles.gltf'), 'utf8'));
    assert.deepEqual(json.images, [{ uri: 'tiles_1.png' }]);
    assert.ok(fs.readFileSync(work('tiles_1.png')).equals(picture));

    // OBJ: vt per coordinate, faces v/vt/vn, map_Kd with the picture beside the .mtl.
    fs.mkdirSync(work('obj'));
    assert.equal(quarn(['convert', file, work('obj/tiles.obj')]).status, 0);
    const obj = fs.readFileSync(work('obj/tiles.obj'), 'utf8').split('\n');
    const vt = obj.filter((l) => l.startsWith('vt ')).map((l) => l.split(' ').slice(1).map(Number));
    assert.equal(vt.length, 8);
    const v = obj.filter((l) => l.startsWith('v ')).map((l) => l.split(' ').slice(1).map(Number));
    for (const face of obj.filter((l) => l.startsWith('f '))) {
      const corners = face.split(' ').slice(1).map((c) => c.split('/').map(Number));
      assert.ok(corners.every((c) => c.length === 3), face);
      const left = Math.min(...corners.map((c) => v[c[0] - 1][0]));
      // OBJ's v grows up the picture, as the file's.
      for (const [p, t] of corners) {
        assert.deepEqual(vt[t - 1], [v[p - 1][0] - left, v[p - 1][1]], face);
      }
    }
    const mtl = fs.readFileSync(work('obj/tiles.mtl'), 'utf8');
    assert.match(mtl, /^Kd 1 1 1$/m);
    assert.match(mtl, /^map_Kd tiles_1\.png$/m);
    assert.ok(fs.readFileSync(work('obj/tiles_1.png')).equals(picture));

    // info counts the textured meshes and their pictures, and says what each mesh shows.
    const summary = infoJson(file);
    assert.deepEqual([summary.totals.textured_meshes, summary.totals.pictures], [1, 1]);
    assert.deepEqual(summary.pictures, [{ format: 'png', width: 2, height: 2, bytes: picture.length }]);
    assert.deepEqual(summary.parts[0].meshes[0].texture,
                     { picture: 0, function: 'replace', wrap: ['repeat', 'clamp to edge'], transform: [1, 0, 0, 0, 1, 0] });
    const text = quarn(['info', file]);
    assert.match(text.stdout, /, texture: picture 0 \(PNG 2x2\), replace, repeat\/clamp to edge, item "tiles"$/m);
    assert.match(text.stdout, /^Textures: 1 textured triangle set showing 1 picture \(1 PNG\)$/m);

    // STL holds no textures: one warning says so.
    const stl = quarn(['convert', file, work('tiles.stl')]);
    assert.equal(stl.status, 0, stl.stderr);
    assert.equal(stl.stderr, `quarn: ${file}: warning: ${work('tiles.stl')} holds no textures: the pictures of 1 textured mesh are left out\n`);
  },

  // A file of the dev corpus (--file, one test each) as GLB passes the Khronos validator; the line-bearing
  // and named ones carry their lines and names.
  corpus_gltf() {
    const file = args.file;
    const name = path.basename(file);
    const out = work(name.replace(/\.prc$/, '.glb'));
    const written = quarn(['--quiet', 'convert', file, out]);
    assert.equal(written.status, 0, `${name}: ${written.stderr}`);
    validate(out);
    const gltf = glbJson(out);
    // The parts' meshes: those of the markups (the nodes under an "Annotations" node) are checked below.
    const markupMeshes = new Set(gltf.nodes.filter((n) => n.name === 'Annotations')
      .flatMap((n) => n.children.map((c) => gltf.nodes[c].mesh)));
    const modes = gltf.meshes.filter((m, i) => !markupMeshes.has(i))
      .flatMap((m) => m.primitives.map((p) => (p.mode === undefined ? 4 : p.mode)));
    // The dev corpus files with PMI: markup nodes (each placement), their texts in extras, the views
    // listed and those written as cameras, as the reader counts them (test_AnnotationCorpus.cpp).
    const pmi = {
      '21787509_A1-PMI_Test_Tray_Handle.stream-51.prc': [35, 0, 3, 3],
      'Bracket-with-PMI.attachment-Bracket_Shock_PMI_data.stream-12.prc': [23, 176, 4, 0],
      'pmi_sample.stream-23.prc': [23, 176, 2, 0],
      'Native-NX-PMI-TDP-Complete.stream-1812.prc': [74, 0, 12, 12],
      'MBD_Demo_v10.stream-48.prc': [95, 76, 0, 0],
      'nist_ftc_assembly_7-8-9-10.stream-1158.prc': [81, 826, 8, 8],
      'Release-to-Manufacturing_Prendergast.stream-6.prc': [107, 255, 39, 10],
      '3D_PDF_PROSTEP-Camera_Features-1.stream-134.prc': [0, 0, 1, 1],
      '3D_interactive_PDF_with_eBOM_and_snapshots.stream-2758.prc': [0, 0, 7, 7],
    }[name];
    if (pmi) {
      const markups = gltf.nodes.filter((n) => n.name === 'Annotations').flatMap((n) => n.children.map((c) => gltf.nodes[c]));
      const texts = markups.reduce((t, m) => t + (m.extras.annotation.texts || []).length, 0);
      const views = gltf.nodes.filter((n) => n.name === 'Views').flatMap((n) => n.extras.views);
      assert.deepEqual([markups.length, texts, views.length, (gltf.cameras || []).length], pmi);
      // The default view first, when there is one.
      assert.ok(!views.some((v) => v.default) || views[0].default);
    }
    const count = (mode) => modes.filter((m) => m === mode).length;
    // The textured files: their textured meshes (primitives with TEXCOORD_0) and pictures, in GLB and
    // beside a .gltf, both valid. FEA_Flange's 10 meshes are compressed tessellations, textured once
    // their coordinates are decoded; until then it has none.
    const textured = {
      '3D_Schreibtisch_2010.stream-954.prc': [24, 5],
      'welding_robot_kinematics_animation.stream-45.prc': [3, 2],
      '3D-PDF-Example_FEA_Flange.stream-14.prc': [10, 1],
    }[name];
    const withUv = gltf.meshes.flatMap((m) => m.primitives).filter((p) => 'TEXCOORD_0' in p.attributes);
    if (textured && (withUv.length > 0 || name !== '3D-PDF-Example_FEA_Flange.stream-14.prc')) {
      assert.deepEqual([withUv.length, (gltf.images || []).length], textured);
      const totals = infoJson(file).totals;
      assert.deepEqual([totals.textured_meshes, totals.pictures], textured);
      for (const p of withUv) {
        assert.ok(gltf.materials[p.material].pbrMetallicRoughness.baseColorTexture, `material ${p.material}`);
      }
      assert.equal(quarn(['--quiet', 'convert', file, work('textured.gltf')]).status, 0);
      validate(work('textured.gltf'));
      for (let k = 1; k <= textured[1]; ++k) {
        assert.ok(fs.readdirSync(args.work).some((f) => f.startsWith(`textured_${k}.`)), `no picture ${k}`);
      }
    }
    if (name === 'davidgbarnes-submitted-version.stream-32.prc') {
      assert.deepEqual([count(4), count(1), count(0)], [0, 156, 1917]); // triangles, LINES, POINTS
    }
    if (name === '21787509_A1-PMI_Test_Tray_Handle.stream-51.prc') {
      // The datum planes and datum points, by their items' names, in glTF and OBJ (STEP names items as the
      // construction case checks: writing this file's 19,240 faces as STEP takes minutes under the
      // sanitizers' full unwinding).
      assert.deepEqual([count(1), count(0)], [13, 30]);
      const planes = ['A(9)', '7,65(34)', 'E(26)'];
      const nodes = gltf.nodes.map((n) => n.name);
      for (const item of [...planes, 'B1-1(11)', 'F(33)']) {
        assert.ok(nodes.includes(item), `no node ${item}`);
      }
      assert.equal(quarn(['convert', file, work('tray.obj')]).status, 0);
      const groups = fs.readFileSync(work('tray.obj'), 'utf8').split('\n').filter((l) => l.startsWith('g '));
      for (const item of planes) {
        assert.ok(groups.includes(`g ${item}`), `no group ${item}`);
      }
    }
  },

  plugins() {
    // The program does not link the plug-in: it finds it at run time.
    const dynamic = run('readelf', ['-d', args.quarn]);
    assert.equal(dynamic.status, 0, dynamic.stderr);
    assert.doesNotMatch(dynamic.stdout, /QuarnPRC/);

    // A copy of the program without a plug-in beside it finds none, until told where to look.
    const lonely = work('quarn');
    fs.copyFileSync(args.quarn, lonely);
    fs.chmodSync(lonely, 0o755);
    const env = { ...process.env };
    delete env.QUARN_PLUGIN_PATH;
    const none = run(lonely, ['info', data('groups.prc')], { env });
    assert.equal(none.status, 1);
    assert.match(none.stderr, /no reader plug-in recognises .*groups\.prc \(no plug-in was found in .*--plugin-dir or QUARN_PLUGIN_PATH\)/);

    const pluginDir = path.dirname(args.plugin);
    const byOption = run(lonely, ['--plugin-dir', pluginDir, 'info', '--json', data('groups.prc')], { env });
    assert.equal(byOption.status, 0, byOption.stderr);
    assert.equal(JSON.parse(byOption.stdout).totals.parts, 2);

    const byVariable = run(lonely, ['info', '--json', data('groups.prc')],
                           { env: { ...env, QUARN_PLUGIN_PATH: `/nonexistent:${pluginDir}` } });
    assert.equal(byVariable.status, 0, byVariable.stderr);
  },

  exact_module() {
    // Open CASCADE's modeling toolkits come with the plug-in's module QuarnPRCExact.so, beside it, which
    // the plug-in loads only when a shape is built or meshed.
    const dynamic = run('readelf', ['-d', args.plugin]);
    assert.equal(dynamic.status, 0, dynamic.stderr);
    assert.match(dynamic.stdout, /libTKernel\./);
    assert.doesNotMatch(dynamic.stdout, /libTK(G2d|G3d|GeomBase|BRep|GeomAlgo|TopAlgo|ShHealing|Mesh)\./);
    assert.ok(fs.existsSync(path.join(path.dirname(args.plugin), 'QuarnPRCExact.so')));
    const loadsModule = (argv) => {
      const result = quarn(argv, { env: { ...process.env, LD_DEBUG: 'files' } });
      assert.equal(result.status, 0, result.stderr);
      return /QuarnPRCExact\.so \[0\];\s+generating link map/.test(result.stderr);
    };
    assert.equal(loadsModule(['info', '--json', data('groups.prc')]), false);
    assert.equal(loadsModule(['--geometry', 'exact', 'info', '--json', data('tess_cube.prc')]), false);
    assert.equal(loadsModule(['--geometry', 'tessellation', 'info', '--json', data('nurbs_sphere.prc')]), false);
    assert.equal(loadsModule(['info', '--json', data('nurbs_sphere.prc')]), true);

    // A plug-in without its module reads what it can without exact geometry, as if none were read, and
    // says so once per file read.
    const alone = work('alone');
    fs.mkdirSync(alone);
    fs.copyFileSync(args.quarn, path.join(alone, 'quarn'));
    fs.chmodSync(path.join(alone, 'quarn'), 0o755);
    fs.copyFileSync(args.plugin, path.join(alone, path.basename(args.plugin)));
    const env = { ...process.env };
    delete env.QUARN_PLUGIN_PATH;
    const lonely = (argv) => run(path.join(alone, 'quarn'), argv, { env });
    const reports = (stderr, why) =>
      stderr.split('\n').filter((l) => l.includes('PRC exact geometry is unavailable') && why.test(l)).length;
    const notInstalled = /the modeling module .*QuarnPRCExact\.so is not installed/;

    const sphere = lonely(['info', '--json', data('nurbs_sphere.prc')]);
    assert.equal(sphere.status, 0, sphere.stderr);
    assert.equal(reports(sphere.stderr, notInstalled), 1, sphere.stderr);
    assert.deepEqual(JSON.parse(sphere.stdout), infoJson(data('nurbs_sphere.prc'), { args: ['--geometry', 'tessellation'] }));

    const both = lonely(['convert', data('nurbs_sphere.prc'), data('wire.prc'), '-o', work('out'), '--format', 'glb']);
    assert.equal(both.status, 1, both.stderr);
    assert.match(both.stdout, /0 of 2 files converted/);
    assert.equal(reports(both.stderr, notInstalled), 2, both.stderr);

    // Items that have a tessellation of their own keep it, even when exact geometry is preferred.
    const mixed = path.join(args.shared, 'corpus', 'Release-to-Manufacturing_Prendergast.stream-6.prc');
    if (fs.existsSync(mixed)) {
      const preferred = lonely(['--geometry', 'exact', 'info', '--json', mixed]);
      assert.equal(preferred.status, 0, preferred.stderr);
      assert.equal(reports(preferred.stderr, notInstalled), 1, preferred.stderr);
      assert.deepEqual(JSON.parse(preferred.stdout), infoJson(mixed));
    }

    fs.writeFileSync(path.join(alone, 'QuarnPRCExact.so'), 'not a library');
    const broken = lonely(['info', '--json', data('nurbs_sphere.prc')]);
    assert.equal(broken.status, 0, broken.stderr);
    assert.equal(reports(broken.stderr, /the modeling module .*QuarnPRCExact\.so cannot be loaded: /), 1, broken.stderr);
    assert.deepEqual(JSON.parse(broken.stdout), JSON.parse(sphere.stdout));
  },

  // Hostile command lines: what each leaves on disk. An output that fails is never half written and
  // never removes what was there (a device, an older file); a signal removes only the temporary file.
  writes() {
    const dir = work('writes');
    fs.mkdirSync(dir);
    const cube = data('tess_cube.prc');
    const older = (name) => {
      fs.writeFileSync(path.join(dir, name), `older ${name}`);
      return path.join(dir, name);
    };
    const isOlder = (name) => assert.equal(fs.readFileSync(path.join(dir, name), 'utf8'), `older ${name}`, name);
    // Nothing left beside the outputs: no temporary file.
    const onlyOutputs = () => {
      const stray = fs.readdirSync(dir).filter((name) => name.endsWith('.tmp'));
      assert.deepEqual(stray, [], 'temporary files left behind');
    };
    const isDevice = (file) => assert.ok(fs.statSync(file).isCharacterDevice(), `${file} is gone`);
    // The shell runs quarn with a file size limit (and SIGXFSZ ignored, so that a write fails instead).
    const limited = (blocks, argv) => run('/bin/bash', ['-c', `trap '' XFSZ; ulimit -f ${blocks}; exec "$@"`, 'bash',
                                                          args.quarn, ...argv]);
    const rows = [
      {argv: ['convert', cube, '/dev/full', '--format', 'glb'], status: 1,
       stderr: /^quarn: cannot write \/dev\/full: No space left on device\n$/, after: () => isDevice('/dev/full')},
      {argv: ['convert', cube, '/dev/full', '--format', 'stl'], status: 1, stderr: /No space left on device/,
       after: () => isDevice('/dev/full')},
      {argv: ['convert', cube, '/dev/null', '--format', 'obj'], status: 0, stderr: /^$/,
       after: () => isDevice('/dev/null')},
      {name: 'a write that fails half-way', setup: () => older('page.html'),
       run: () => limited(64, ['convert', cube, path.join(dir, 'page.html')]), status: 1,
       stderr: /^quarn: cannot write .*page\.html: File too large\n$/, after: () => isOlder('page.html')},
      {name: 'a .gltf whose .bin fails', setup: () => [older('cube.gltf'), older('cube.bin')],
       run: () => limited(0, ['convert', cube, path.join(dir, 'cube.gltf')]), status: 1,
       stderr: /cannot write .*cube\.bin: File too large/, after: () => ['cube.gltf', 'cube.bin'].forEach(isOlder)},
      {name: 'nothing to write', setup: () => older('lines.stl'),
       argv: ['--geometry', 'tessellation', 'convert', data('wire.prc'), path.join(dir, 'lines.stl')], status: 1,
       stderr: /nothing to write/, after: () => isOlder('lines.stl')},
      // The OBJ writer writes what single precision makes of 2.5e39 mm; its check refuses the file.
      {name: 'an OBJ that would not be valid', setup: () => [older('far.obj'), older('far.mtl')],
       argv: ['convert', fixture('far-cube'), path.join(dir, 'far.obj'), '--unit', 'mm'], status: 1,
       stderr: /^quarn: cannot write .*far\.obj: it would not be a valid OBJ file \(line 6: v: inf is not a finite number\); nothing was written\n$/,
       after: () => ['far.obj', 'far.mtl'].forEach(isOlder)},
      // A .gltf whose .bin has a name its URI must encode: the check finds the file it names.
      {argv: ['convert', cube, path.join(dir, 'two words #1.gltf')], status: 0, stderr: /^$/,
       after: () => validate(path.join(dir, 'two words #1.gltf'))},
      {argv: ['convert', cube, path.join(dir, 'missing', 'cube.glb')], status: 1,
       stderr: /cannot write .*missing\/cube\.glb: No such file or directory/,
       after: () => assert.ok(!fs.existsSync(path.join(dir, 'missing')))},
      {name: 'a link to an older output', setup: () => {
         older('target.glb');
         fs.symlinkSync('target.glb', path.join(dir, 'link.glb'));
       },
       argv: ['convert', cube, path.join(dir, 'link.glb')], status: 0, stderr: /^$/, after: () => {
         assert.ok(fs.lstatSync(path.join(dir, 'link.glb')).isSymbolicLink());
         validate(path.join(dir, 'target.glb'));
       }},
      // An output that is an input, by its own name, a symbolic link or a hard link, alone or in a batch:
      // refused before anything is read or written.
      // (The input's own name with --format is refused before, as an extension of no format.)
      ...[['self-bare', '--format', 'glb'], ['self-link.glb'], ['self-hard.stl'], ['self-mtl.obj']].map(([out, ...rest]) => ({
        name: `an output that is the input: ${out}`,
        setup: () => {
          if (!fs.existsSync(path.join(dir, 'self.prc'))) {
            fs.copyFileSync(cube, path.join(dir, 'self.prc'));
            fs.symlinkSync('self.prc', path.join(dir, 'self-link.glb'));
            fs.linkSync(path.join(dir, 'self.prc'), path.join(dir, 'self-hard.stl'));
            fs.linkSync(path.join(dir, 'self.prc'), path.join(dir, 'self-bare'));
            fs.linkSync(path.join(dir, 'self.prc'), path.join(dir, 'self-mtl.mtl'));
          }
        },
        argv: ['convert', path.join(dir, 'self.prc'), path.join(dir, out), ...rest], status: 2,
        stderr: new RegExp(`^quarn: cannot write .*/self${out === 'self-mtl.obj' ? '-mtl\\.mtl' : escape(out.slice(4))}: ` +
                           'it is the input .*/self\\.prc\n$'),
        after: () => {
          assert.ok(fs.readFileSync(path.join(dir, 'self.prc')).equals(fs.readFileSync(cube)));
          assert.ok(!fs.existsSync(path.join(dir, 'self-mtl.obj')));
        },
      })),
      {name: 'a batch with an output that is an input', setup: () => {
         fs.mkdirSync(path.join(dir, 'batch'));
         fs.copyFileSync(cube, path.join(dir, 'batch', 'cube.glb')); // a PRC file, known by its first bytes
       },
       argv: ['convert', data('groups.prc'), path.join(dir, 'batch', 'cube.glb'), '-o', path.join(dir, 'batch'),
              '--format', 'glb'],
       status: 2, stderr: /^quarn: cannot write .*batch\/cube\.glb: it is the input .*batch\/cube\.glb\n$/,
       after: () => assert.deepEqual(fs.readdirSync(path.join(dir, 'batch')), ['cube.glb'])},
    ];
    for (const row of rows) {
      const what = row.name || row.argv.join(' ');
      if (row.setup) {
        row.setup();
      }
      const result = row.run ? row.run() : quarn(row.argv);
      assert.equal(result.status, row.status, `${what}: ${result.stderr}`);
      assert.match(result.stderr, row.stderr, what);
      row.after();
      onlyOutputs();
    }

    // SIGTERM while a large output is being written (the 8 MB OBJ of a school building, from the file's own
    // meshes): the tool ends with 143, the older output and its .mtl stay as they were.
    const big = corpus('3D-PDF-Sample-School.stream-48.prc');
    if (fs.existsSync(big)) {
      older('school.obj');
      older('school.mtl');
      const script = `shopt -s nullglob; "$1" --quiet --geometry tessellation convert "$2" "$3/school.obj" & pid=$!
        while kill -0 $pid 2>/dev/null; do t=("$3"/.school.*.tmp); [ \${#t[@]} -gt 0 ] && break; done
        kill -TERM $pid; wait $pid; echo "status $?"`;
      const result = run('/bin/bash', ['-c', script, 'bash', args.quarn, big, dir]);
      assert.equal(result.stdout, 'status 143\n', result.stderr);
      isOlder('school.obj');
      isOlder('school.mtl');
      onlyOutputs();
    }
  },
};

if (!(testCase in cases)) {
  console.error(`quarn_cli_test.js: unknown case ${testCase}`);
  process.exit(2);
}
try {
  cases[testCase]();
  console.log(`quarn_cli.${testCase}: 1 passed, 0 failed`);
} catch (error) {
  console.error(error.stack || error);
  console.log(`quarn_cli.${testCase}: 0 passed, 1 failed`);
  process.exit(1);
}
