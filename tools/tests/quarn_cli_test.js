#!/usr/bin/env node
// End-to-end tests of the quarn program on the Asymptote fixtures, run by ctest one case at a time:
//   node quarn_cli_test.js CASE --quarn BIN --plugin LIB --make-pdf BIN --data DIR --samples DIR
//                          --validator validate.js --work DIR
// What each fixture holds is what its script draws (see the fixtures' README): counts, names, colours,
// and the proportions of the bounding box (the writer scales the picture to its size).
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

function validate(file) {
  const result = run(process.execPath, [args.validator, file]);
  assert.equal(result.status, 0, `${file} is not valid glTF:\n${result.stdout}${result.stderr}`);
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
  assert.deepEqual(summary.totals, { instances: 2, assemblies: 1, parts: 1, meshes: 1, triangles, points });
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
      assert.match(result.stderr, /^quarn: .+\n\nusage: quarn/);
      assert.equal(result.stdout, '');
    }
  },

  info_json() {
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
    assert.deepEqual(groups.totals, { instances: 5, assemblies: 3, parts: 2, meshes: 2, triangles: 24, points: 16 });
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
    assert.equal(result.stderr, '');

    // The demo's sample reads the same way.
    const sample = quarn(['info', path.join(args.samples, 'groups.prc')]);
    assert.equal(sample.status, 0, sample.stderr);
  },

  refused() {
    const whole = fs.readFileSync(data('groups.prc'));
    fs.writeFileSync(work('truncated.prc'), whole.subarray(0, Math.floor(whole.length / 2)));
    for (const command of [['info'], ['info', '--json'], ['convert'], ['check']]) {
      const argv = [...command, work('truncated.prc')];
      if (command[0] === 'convert') {
        argv.push(work('truncated.glb'));
      }
      const result = quarn(argv);
      assert.equal(result.status, 1, `${argv.join(' ')}\n${result.stdout}`);
      assert.match(result.stderr, /quarn: PRC_Parser: failed to parse the file .*truncated\.prc due to: /);
      if (command[1] === '--json') {
        const summary = JSON.parse(result.stdout);
        assert.equal(summary.ok, false);
        assert.match(summary.error, /^PRC_Parser: failed to parse the file .*truncated\.prc due to: .+/);
      }
    }
    assert.ok(!fs.existsSync(work('truncated.glb')));

    fs.writeFileSync(work('text.prc'), 'not a PRC file at all');
    const notPrc = quarn(['info', '--json', work('text.prc')]);
    assert.equal(notPrc.status, 1);
    assert.equal(JSON.parse(notPrc.stdout).ok, false);
    assert.match(notPrc.stderr, /text\.prc: refused: not a file of the reader's format/);

    const missing = quarn(['info', work('missing.prc')]);
    assert.equal(missing.status, 1);
    assert.match(missing.stderr, /quarn: cannot open .*missing\.prc: No such file or directory/);

    const unknown = work('model.step');
    fs.copyFileSync(data('groups.prc'), unknown);
    const noReader = quarn(['info', unknown]);
    assert.equal(noReader.status, 1);
    assert.match(noReader.stderr, /no reader plug-in recognises .*model\.step \(readers: libQuarnPRC\.so \.prc\)/);

    const empty = quarn(['--geometry', 'tessellation', 'convert', data('wire.prc'), work('wire.glb')]);
    assert.equal(empty.status, 1);
    assert.match(empty.stderr, /the model has no triangles: nothing to write/);
  },

  check() {
    for (const name of ['triangles.prc', 'tess_cube.prc', 'groups.prc', 'vertex_colors.prc', 'material_opacity.prc',
                        'nurbs_sphere.prc', 'wire.prc']) {
      const result = quarn(['check', data(name)]);
      assert.equal(result.status, 0, `${name}\n${result.stdout}${result.stderr}`);
      const lines = result.stdout.split('\n');
      assert.match(lines[0], /: 1 file structure$/);
      assert.equal(lines[1], '  file structure 0');
      assert.match(lines[2], /^ {4}globals: +entity 303, \d+ bytes, read to its end/);
      assert.match(lines[3], /^ {4}tree: +entity 304, \d+ bytes, read to its end/);
      assert.match(lines[4], /^ {4}tessellation: +entity 305, \d+ bytes, read to its end/);
      assert.equal(lines[5], 'result: conforms');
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
    assert.deepEqual(summaries[1], infoJson(data('tess_cube.prc')));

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
    assert.match(refused.stderr, /none\.pdf holds no PRC stream/);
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
    // The reader's message names the stream, not the private temporary file it was read from.
    assert.match(bad.error, /^PRC_Parser: failed to parse the file .*broken\.pdf, PRC stream 2 \(page 1, object \d+ 0\) due to/);
    assert.doesNotMatch(mixed.stderr, /stream-2\.prc/);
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
