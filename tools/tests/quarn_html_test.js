#!/usr/bin/env node
// The page quarn convert writes for .html, opened from a file in headless Chromium (software WebGL):
// the model is drawn and covers a plausible share of the view, the tree lists the part names, clicking a
// name hides that part, lines are drawn, construction geometry starts hidden and its switch shows it,
// and the page makes no network request. Hostile names (a table) show as the text they are, with the
// model drawn and no Content-Security-Policy violation. The tree opens two levels, lists unnamed nodes
// by their part's name or leaves them out, filters by name, and highlights the part under the pointer
// with its row. Saved views are listed, and clicking one moves the camera and shows its annotations
// alone; the annotations' switch takes their pixels away; clicking a part lists its attributes as text.
// A textured GLB in place of a page's model draws its picture under the page's policy, and so does the
// dev corpus desk's page (its wood) and the FEA flange's colour map (a spread of hues), when
// ../shared/corpus is there.
//   node quarn_html_test.js --quarn BIN --make-fixture BIN --data DIR --viewer DIR --shared DIR --work DIR
'use strict';

const assert = require('assert/strict');
const { spawnSync, execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const args = {};
for (let i = 2; i < process.argv.length; i += 2) {
  args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
}
fs.rmSync(args.work, { recursive: true, force: true });
fs.mkdirSync(args.work, { recursive: true });
const { chromium } = require(path.join(args.viewer, 'node_modules', 'playwright-core'));

// The browser: QUARN_CHROMIUM, or chromium on PATH (Debian's package).
function findChromium() {
  if (process.env.QUARN_CHROMIUM) {
    return process.env.QUARN_CHROMIUM;
  }
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch (error) {
      // not this one
    }
  }
  throw new Error('no chromium on PATH (scripts/setup installs Debian\'s chromium), or set QUARN_CHROMIUM');
}

// The share of the screenshot's pixels that differ from the page's background (or, with `hue` 'red',
// 'green', 'blue' or 'orange' — the highlight —, that are plainly of that colour), counted in the page; with
// `where` true, also the box of those pixels ({share, left, right, top, bottom} in the screenshot's
// pixels); with `where` a number, the box of those in that column of pixels. With `hue` 'spread': of
// the pixels that differ from the background, how many of twelve 30-degree hue bins hold at least 2 %
// of the saturated ones, and the share that is near black ({hues, dark}).
async function coverage(page, png, hue = '', where = false) {
  return page.evaluate(async ([data, hue, where]) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    let covered = 0;
    const box = { left: Infinity, right: -Infinity, top: Infinity, bottom: -Infinity };
    const bins = new Array(12).fill(0);
    let saturated = 0;
    let dark = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      const [r, g, b] = [pixels[i], pixels[i + 1], pixels[i + 2]];
      let hit;
      if (hue === 'spread') {
        const max = Math.max(r, g, b);
        const min = Math.min(r, g, b);
        hit = Math.abs(r - 0xf4) + Math.abs(g - 0xf5) + Math.abs(b - 0xf7) > 24;
        dark += hit && max < 40 ? 1 : 0;
        if (hit && max >= 60 && (max - min) / max >= 0.4) {
          ++saturated;
          const d = max - min;
          const h = ((max === r ? (g - b) / d : max === g ? 2 + (b - r) / d : 4 + (r - g) / d) * 60 + 360) % 360;
          ++bins[Math.min(11, Math.floor(h / 30))];
        }
      } else if (hue === 'red') {
        hit = r > 150 && g < 120 && b < 120;
      } else if (hue === 'green') {
        hit = g > 120 && r < 100 && b < 100;
      } else if (hue === 'blue') {
        hit = b > 150 && r < 120 && g < 120;
      } else if (hue === 'wood') {
        hit = r > 70 && r < 200 && r - g > 20 && g - b > 10;
      } else if (hue === 'orange') {
        hit = r > 150 && r - b > 90 && g > b;
      } else {
        hit = Math.abs(r - 0xf4) + Math.abs(g - 0xf5) + Math.abs(b - 0xf7) > 24;
      }
      const x = (i / 4) % image.width;
      if (hit && (where === true || where === false || x === where)) {
        ++covered;
        const y = Math.floor(i / 4 / image.width);
        box.left = Math.min(box.left, x);
        box.right = Math.max(box.right, x);
        box.top = Math.min(box.top, y);
        box.bottom = Math.max(box.bottom, y);
      }
    }
    if (hue === 'spread') {
      return { hues: bins.filter((n) => saturated > 0 && n / saturated >= 0.02).length, dark: covered ? dark / covered : 1 };
    }
    const share = covered / (pixels.length / 4);
    return where !== false ? { share, ...box } : share;
  }, [png.toString('base64'), hue, where]);
}

// Gathers what a tab did that a page of quarn must not: requests beyond its own file and the data: and
// blob: URLs made in the page, script errors, Content-Security-Policy violations (reported to an init
// script, which runs before the page's own and under no policy).
function watch(context) {
  const seen = { requests: [], errors: [] };
  context.on('page', (tab) => {
    tab.on('request', (request) => {
      if (!/^(file:\/\/|data:|blob:)/.test(request.url())) {
        seen.requests.push(request.url());
      }
    });
    tab.on('pageerror', (error) => seen.errors.push(error.message));
  });
  return seen;
}
async function violations(tab) {
  return tab.evaluate(() => window.quarnViolations);
}

// Waits until `predicate` holds in the tab. Polled from here with evaluate, which the page's policy does
// not govern: waitForFunction re-evaluates its predicate inside the page by eval when the first try
// fails, which the policy (no 'unsafe-eval') refuses, so it failed whenever the page was slow.
async function waitUntil(tab, predicate, timeout = 60000) {
  const end = Date.now() + timeout;
  while (!(await tab.evaluate(predicate))) {
    if (Date.now() > end) {
      throw new Error('timed out waiting for ' + predicate);
    }
    await tab.waitForTimeout(50);
  }
}

// Writes the page of `input` and opens it in a new tab, once the model is shown.
async function open(context, input, name, options = []) {
  const page = path.join(args.work, name + '.html');
  const made = spawnSync(args.quarn, ['convert', input, page, ...options], { encoding: 'utf8' });
  assert.equal(made.status, 0, made.stderr);
  const tab = await context.newPage();
  await tab.goto('file://' + page);
  await waitUntil(tab, () => document.body.dataset.state === 'ready' || document.body.dataset.state === 'failed');
  assert.equal(await tab.evaluate(() => document.body.dataset.state), 'ready', await tab.textContent('#status'));
  return tab;
}

function fixture(kind, list) {
  const file = path.join(args.work, kind + '.prc');
  const made = spawnSync(args['make-fixture'], [kind, file, ...(list ? [list] : [])], { encoding: 'utf8' });
  assert.equal(made.status, 0, made.stderr);
  return file;
}

// A "tree" fixture of the lines given (see quarn_make_fixture), written to `name`.prc.
function treeFixture(name, lines) {
  const list = path.join(args.work, name + '.txt');
  fs.writeFileSync(list, lines.join('\n') + '\n');
  const file = fixture('tree', list);
  const named = path.join(args.work, name + '.prc');
  fs.renameSync(file, named);
  return named;
}

// The texts of the tree's rows that are shown.
async function shownRows(tab) {
  return tab.evaluate(() => [...document.querySelectorAll('#tree-root .name')]
    .filter((name) => name.getClientRects().length > 0).map((name) => name.textContent));
}

// Names that would break a page that put them into its HTML, or run as script, or confuse the reader.
const HostileNames = [
  '<!--<script>x',
  '</script><script>window.quarnRan = 1</script>',
  '<img src=x onerror="window.quarnRan = 2">',
  '"quoted" \'single\' `back` \\ slash',
  '&amp; &lt;b&gt; stays as typed',
  '\u202Eevil\u202C reversed',
  'line\u2028and\u2029paragraph separators',
  ']]> --> <![CDATA[',
  'A</script>'.repeat(10000), // 100,000 characters
];

async function main() {
  const browser = await chromium.launch({
    executablePath: findChromium(),
    args: ['--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-quic',
           '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  try {
    const context = await browser.newContext({ viewport: { width: 1000, height: 700 } });
    await context.addInitScript(() => {
      window.quarnViolations = [];
      document.addEventListener('securitypolicyviolation', (event) => {
        window.quarnViolations.push(event.violatedDirective + ' ' + event.blockedURI);
      });
    });
    const seen = watch(context);

    const tab = await open(context, path.join(args.data, 'groups.prc'), 'groups');
    const view = tab.locator('#view');
    const before = await view.screenshot({ path: path.join(args.work, 'groups.png') });
    const share = await coverage(tab, before);
    assert.ok(share > 0.03 && share < 0.9, `the model covers ${(share * 100).toFixed(1)}% of the view`);

    // Unnamed instances of unnamed parts are left out; "left" and "right" are in the third level.
    assert.deepEqual(await shownRows(tab), ['groups.prc', 'assembly']);
    await tab.locator('#tree-root .twist').nth(1).click();
    assert.deepEqual(await shownRows(tab), ['groups.prc', 'assembly', 'left', 'right']);
    // Hiding the left part leaves less of the model in view.
    await tab.locator('#tree-root .name', { hasText: /^left$/ }).click();
    const after = await view.screenshot({ path: path.join(args.work, 'groups-hidden.png') });
    const hidden = await coverage(tab, after);
    assert.ok(hidden < share * 0.9 && hidden > 0, `coverage ${share} → ${hidden} after hiding "left"`);
    assert.deepEqual(await violations(tab), []);

    // A file of lines alone: its red outline and diagonal are drawn.
    const wire = await open(context, fixture('wire'), 'wire');
    const lines = await coverage(wire, await wire.locator('#view').screenshot({ path: path.join(args.work, 'wire.png') }),
                                 'red');
    assert.ok(lines > 0.001, `red lines cover ${(lines * 100).toFixed(2)}% of the view`);

    // A datum plane (green, through the grey cube) starts hidden; the switch shows it.
    const plane = await open(context, fixture('plane'), 'plane');
    const toggle = plane.locator('#construction input');
    assert.equal(await toggle.isChecked(), false);
    assert.match(await plane.textContent('#construction'), /Construction geometry \(1\)/);
    const planeView = plane.locator('#view');
    const hiddenPlane = await coverage(plane, await planeView.screenshot(), 'green');
    assert.ok(hiddenPlane < 0.001, `green covers ${hiddenPlane} with the plane hidden`);
    assert.ok(await coverage(plane, await planeView.screenshot()) > 0.03, 'the cube is not shown');
    await toggle.check();
    const shownPlane = await coverage(plane, await planeView.screenshot({ path: path.join(args.work, 'plane.png') }),
                                      'green');
    assert.ok(shownPlane > 0.05, `green covers ${shownPlane} with the plane shown`);

    await hostileNames(context);
    await treeBehaviour(context);
    await viewsAndAnnotations(context);
    await texturedModel(context);

    assert.deepEqual(seen.errors, []);
    assert.deepEqual(seen.requests, [], 'the pages made network requests');
  } finally {
    await browser.close();
  }
}

// Every hostile name, as an instance and as its part, and as the page's title (the file's name): the
// page loads, draws the model, shows each name as its exact text and nothing else of it, runs no script
// of it and violates no policy.
async function hostileNames(context) {
  const title = '<!--<script>&"x.prc';
  const lines = ['0\t' + HostileNames[0]];
  for (const name of HostileNames) {
    lines.push('1\t' + name + '\t' + name);
  }
  const file = treeFixture('hostile', lines);
  const titled = path.join(args.work, title);
  fs.renameSync(file, titled);
  const tab = await open(context, titled, 'hostile');
  const share = await coverage(tab, await tab.locator('#view').screenshot({ path: path.join(args.work, 'hostile.png') }));
  assert.ok(share > 0.01, `the model covers ${(share * 100).toFixed(2)}% of the view`);
  const page = await tab.evaluate(() => ({
    title: document.title,
    heading: document.getElementById('title').textContent,
    names: [...document.querySelectorAll('#tree-root .name')].map((name) => name.textContent),
    elements: document.querySelectorAll('#tree-root *:not(li):not(ul):not(div.row):not(span)').length,
    scripts: document.scripts.length,
    ran: window.quarnRan,
  }));
  assert.equal(page.title, title);
  assert.equal(page.heading, title);
  for (const name of HostileNames) {
    // The instance and its part, each its own row.
    assert.equal(page.names.filter((shown) => shown === name).length, name === HostileNames[0] ? 3 : 2,
                 `the rows of ${JSON.stringify(name.slice(0, 40))}`);
  }
  assert.equal(page.elements, 0, 'a name made elements in the tree');
  assert.equal(page.scripts, 3);
  assert.equal(page.ran, undefined);
  assert.deepEqual(await violations(tab), []);
}

// The tree of an assembly of named and unnamed nodes: two levels open, unnamed nodes listed by their
// part's name or left out (their children take their place), the filter, and the highlight of the part
// under the pointer (and of the parts of a row under the pointer).
async function treeBehaviour(context) {
  const file = treeFixture('tree', [
    '0\tplant',
    '1\tline A',
    '2\tstation 1',
    '3\tbolt-1\tbolt',
    '3\t\tnut',     // an unnamed instance: listed as its part
    '3\t\t',        // neither named: not listed, but drawn
    '2\t',          // an unnamed assembly: what it holds is listed in its place
    '3\tlifted\tpin',
    '1\tcover\tcover',
  ]);
  const tab = await open(context, file, 'tree');
  const all = await tab.locator('#tree-root .name').allTextContents();
  assert.deepEqual(all, ['tree.prc', 'plant', 'line A', 'station 1', 'bolt-1', 'bolt', 'nut', 'lifted', 'pin',
                         'cover', 'cover']);
  const parentOf = async (name) => tab.evaluate((name) => {
    const row = [...document.querySelectorAll('#tree-root .name')].find((n) => n.textContent === name);
    return row.closest('li').parentElement.closest('li').querySelector('.name').textContent;
  }, name);
  assert.equal(await parentOf('nut'), 'station 1');
  assert.equal(await parentOf('lifted'), 'line A');

  assert.deepEqual(await shownRows(tab), ['tree.prc', 'plant']);
  await tab.evaluate(() => [...document.querySelectorAll('#tree-root .name')]
    .find((name) => name.textContent === 'plant').previousElementSibling.click());
  assert.deepEqual(await shownRows(tab), ['tree.prc', 'plant', 'line A', 'cover']);

  const filter = tab.locator('#filter');
  await filter.fill('PIN');
  assert.deepEqual(await shownRows(tab), ['tree.prc', 'plant', 'line A', 'lifted', 'pin']);
  await filter.fill('nomatch');
  assert.deepEqual(await shownRows(tab), []);
  await filter.fill('');
  assert.deepEqual(await shownRows(tab), ['tree.prc', 'plant', 'line A', 'cover']);

  // The cubes stand in a row along x: "cover" is the rightmost. The pointer on it highlights that cube
  // alone, and its row (inside the collapsed "cover", whose row is marked).
  const view = tab.locator('#view');
  const plain = await coverage(tab, await view.screenshot(), '', true);
  plain.column = await coverage(tab, await view.screenshot(), '', plain.right - 6);
  assert.equal(await coverage(tab, await view.screenshot(), 'orange'), 0);
  const x = plain.right - 6;
  await view.hover({ position: { x, y: Math.round((plain.column.top + plain.column.bottom) / 2) } });
  await waitUntil(tab, () => document.querySelector('#tree-root li.hover') !== null);
  assert.deepEqual(await tab.locator('#tree-root li.hover > .row > .name').allTextContents(), ['cover']);
  assert.deepEqual(await tab.locator('#tree-root li.hover-within > .row > .name').allTextContents(), ['cover']);
  const lit = await coverage(tab, await view.screenshot({ path: path.join(args.work, 'tree-hover.png') }), 'orange',
                             true);
  assert.ok(lit.share > 0.002 && lit.share < plain.share / 3, `the highlight covers ${lit.share} of ${plain.share}`);
  assert.ok(lit.left > (plain.left + plain.right) / 2, `the highlight (${lit.left}–${lit.right}) is not on the right`);
  // Off the model: nothing is highlighted.
  await view.hover({ position: { x: 5, y: 5 } });
  await waitUntil(tab, () => document.querySelector('#tree-root li.hover') === null);
  assert.equal(await coverage(tab, await view.screenshot(), 'orange'), 0);
  // The pointer on the row "plant" highlights the whole model.
  await tab.locator('#tree-root .name:text-is("plant")').hover();
  const all_lit = await coverage(tab, await view.screenshot(), 'orange');
  assert.ok(all_lit > plain.share * 0.6, `the highlight covers ${all_lit} of ${plain.share}`);
  assert.deepEqual(await violations(tab), []);
}

// The PMI fixture: it opens in its default view "Front" with its notes (red and blue lines, a green
// text); "Side" moves the camera (the cube, seen from farther, covers less) and shows the blue note
// alone; the switch takes every note away; clicking the cube lists its occurrence's attributes, a value
// that reads as HTML as its text; a view that moves a part moves it, until another view is opened.
async function viewsAndAnnotations(context) {
  const tab = await open(context, fixture('pmi'), 'pmi');
  const view = tab.locator('#view');
  const look = async (name) => {
    const png = await view.screenshot({ path: path.join(args.work, `pmi-${name}.png`) });
    return { model: await coverage(tab, png), red: await coverage(tab, png, 'red'),
             blue: await coverage(tab, png, 'blue'), green: await coverage(tab, png, 'green') };
  };
  assert.deepEqual(await tab.locator('#views button').allTextContents(), ['Front', 'Side']);
  assert.match(await tab.textContent('#annotations'), /Annotations \(3\)/);
  const front = await look('front');
  assert.ok(front.red > 0.002 && front.blue > 0.0005 && front.green > 0.0005, `front: ${JSON.stringify(front)}`);

  await tab.locator('#views button', { hasText: 'Side' }).click();
  const side = await look('side');
  assert.ok(side.red === 0 && side.green === 0, `the side view shows Note.1 or Note.3: ${JSON.stringify(side)}`);
  assert.ok(side.model < front.model * 0.6, `the model covers ${side.model} from the side, ${front.model} in front`);

  await tab.locator('#views button', { hasText: 'Front' }).click();
  assert.deepEqual(await look('front-again'), front);
  await tab.locator('#annotations input').uncheck();
  const off = await look('off');
  assert.ok(off.red === 0 && off.blue === 0 && off.green === 0 && off.model > 0.02,
            `annotations off: ${JSON.stringify(off)}`);

  // The middle of the view is the cube's face.
  const box = await view.boundingBox();
  await view.click({ position: { x: box.width / 2 + 10, y: box.height / 2 + 10 } });
  assert.deepEqual(await tab.locator('#tree-root li.selected > .row > .name').allTextContents(), ['block']);
  const details = await tab.evaluate(() => ({
    cells: [...document.querySelectorAll('#details td')].map((cell) => cell.textContent),
    elements: document.querySelectorAll('#details img, #details b').length,
  }));
  assert.deepEqual(details.cells, ['Material', 'Steel', 'Dimensions / Height', '8', 'Dimensions / Note',
                                   '<b>bold</b> & <img src=x onerror=alert(1)>']);
  assert.equal(details.elements, 0);
  await view.click({ position: { x: 5, y: 5 } });
  assert.equal(await tab.locator('#details td').count(), 0);
  assert.deepEqual(await violations(tab), []);

  // A view that moves a part (an exploded view) moves it, and the next view puts it back. The data
  // block is not what the policy's hashes cover, so the test may add such a view to the page: "Moved",
  // the front view with no annotation and the occurrence "block" (node 2) taken 100 along x. And
  // "Plain", the front view without a list of annotations, draws those the file does not mark hidden
  // (Note.1 is marked so here).
  const file = path.join(args.work, 'pmi.html');
  const data = /(<script type="application\/json" id="data">)([^<]*)(<\/script>)/;
  const page = fs.readFileSync(file, 'utf8');
  const parsed = JSON.parse(data.exec(page)[2]);
  const moved = { ...parsed.views.find((v) => v.name === 'Front'), name: 'Moved', default: false, annotations: [],
                  place: [[2, [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 100, 0, 0, 1]]] };
  parsed.views.push(moved);
  const plain = { ...moved, name: 'Plain', place: [] };
  delete plain.annotations;
  parsed.views.push(plain);
  parsed.annotations[0].shown = false;
  const json = JSON.stringify(parsed)
    .replace(/[<>&\u2028\u2029]/g, (c) => '\\u' + c.charCodeAt(0).toString(16).padStart(4, '0'));
  fs.writeFileSync(path.join(args.work, 'pmi-moved.html'),
                   page.replace(data, (_, open, _json, close) => open + json + close));
  const exploded = await context.newPage();
  await exploded.goto('file://' + path.join(args.work, 'pmi-moved.html'));
  await waitUntil(exploded, () => document.body.dataset.state === 'ready');
  const explodedView = exploded.locator('#view');
  const first = await coverage(exploded, await explodedView.screenshot());
  await exploded.locator('#views button', { hasText: 'Moved' }).click();
  const away = await coverage(exploded, await explodedView.screenshot({ path: path.join(args.work, 'pmi-moved.png') }));
  assert.ok(away < 0.0005, `the moved cube still covers ${away} of the view`);
  await exploded.locator('#views button', { hasText: 'Front' }).click();
  assert.equal(await coverage(exploded, await explodedView.screenshot()), first);
  await exploded.locator('#views button', { hasText: 'Plain' }).click();
  const plainLook = await explodedView.screenshot();
  assert.equal(await coverage(exploded, plainLook, 'red'), 0);
  assert.ok(await coverage(exploded, plainLook, 'green') > 0.0005);
  assert.deepEqual(await violations(exploded), []);
}

// A PNG of `width` × 1 RGB pixels.
function png(width, pixels) {
  const zlib = require('zlib');
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(zlib.crc32(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(1, 4);
  header.set([8, 2, 0, 0, 0], 8); // 8 bits, RGB
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
                        chunk('IDAT', zlib.deflateSync(Buffer.from([0, ...pixels]))), chunk('IEND', Buffer.alloc(0))]);
}

// A GLB of one unlit square facing +z whose texture is `picture` (PNG), stretched over it.
function texturedGlb(picture) {
  const floats = new Float32Array([-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0, 0, 1, 1, 1, 1, 0, 0, 0]);
  const indices = new Uint16Array([0, 1, 2, 0, 2, 3]);
  const pad = (b) => Buffer.concat([b, Buffer.alloc((4 - (b.length % 4)) % 4)]);
  const bin = pad(Buffer.concat([Buffer.from(floats.buffer), Buffer.from(indices.buffer), pad(picture)]));
  const json = {
    asset: { version: '2.0' }, scene: 0, scenes: [{ nodes: [0] }], nodes: [{ mesh: 0 }],
    meshes: [{ primitives: [{ attributes: { POSITION: 0, TEXCOORD_0: 1 }, indices: 2, material: 0 }] }],
    materials: [{ pbrMetallicRoughness: { baseColorTexture: { index: 0 } }, extensions: { KHR_materials_unlit: {} } }],
    extensionsUsed: ['KHR_materials_unlit'],
    textures: [{ source: 0, sampler: 0 }], samplers: [{ magFilter: 9728, minFilter: 9728 }],
    images: [{ bufferView: 3, mimeType: 'image/png' }],
    buffers: [{ byteLength: bin.length }],
    bufferViews: [{ buffer: 0, byteOffset: 0, byteLength: 48 }, { buffer: 0, byteOffset: 48, byteLength: 32 },
                  { buffer: 0, byteOffset: 80, byteLength: 12 }, { buffer: 0, byteOffset: 92, byteLength: picture.length }],
    accessors: [{ bufferView: 0, componentType: 5126, count: 4, type: 'VEC3', min: [-1, -1, 0], max: [1, 1, 0] },
                { bufferView: 1, componentType: 5126, count: 4, type: 'VEC2' },
                { bufferView: 2, componentType: 5123, count: 6, type: 'SCALAR' }],
  };
  const text = Buffer.from(JSON.stringify(json));
  const jsonChunk = Buffer.concat([text, Buffer.alloc((4 - (text.length % 4)) % 4, 0x20)]);
  const header = Buffer.alloc(12);
  header.write('glTF', 0, 'latin1');
  header.writeUInt32LE(2, 4);
  header.writeUInt32LE(12 + 8 + jsonChunk.length + 8 + bin.length, 8);
  const chunkHead = (length, type) => {
    const b = Buffer.alloc(8);
    b.writeUInt32LE(length, 0);
    b.write(type, 4, 'latin1');
    return b;
  };
  return Buffer.concat([header, chunkHead(jsonChunk.length, 'JSON'), jsonChunk, chunkHead(bin.length, 'BIN\0'), bin]);
}

// The policy lets three.js load a GLB's pictures (through blob: URLs): a page whose model is swapped for
// a square textured half red, half green shows both colours.
async function texturedModel(context) {
  const page = fs.readFileSync(path.join(args.work, 'wire.html'), 'utf8');
  const model = /(<script type="application\/octet-stream" id="model">\n)[^<]*(\n<\/script>)/;
  assert.match(page, model);
  const glb = texturedGlb(png(2, [255, 0, 0, 0, 200, 0]));
  const file = path.join(args.work, 'textured.html');
  fs.writeFileSync(file, page.replace(model, (_, open, close) => open + glb.toString('base64') + close));
  const tab = await context.newPage();
  await tab.goto('file://' + file);
  await waitUntil(tab, () => document.body.dataset.state === 'ready' || document.body.dataset.state === 'failed');
  assert.equal(await tab.evaluate(() => document.body.dataset.state), 'ready', await tab.textContent('#status'));
  // The picture loads after the model is shown: wait for its pixels.
  const shot = async () => tab.locator('#view').screenshot({ path: path.join(args.work, 'textured.png') });
  let red = 0;
  let green = 0;
  for (let tries = 0; tries < 50 && (red < 0.05 || green < 0.05); ++tries) {
    await tab.waitForTimeout(100);
    const picture = await shot();
    red = await coverage(tab, picture, 'red');
    green = await coverage(tab, picture, 'green');
  }
  assert.ok(red > 0.05 && green > 0.05, `red covers ${red}, green ${green}`);
  assert.deepEqual(await violations(tab), []);

  const desk = path.join(args.shared || '', 'corpus', '3D_Schreibtisch_2010.stream-954.prc');
  if (!args.shared || !fs.existsSync(desk)) {
    console.log('quarn_html: no corpus beside the project: the desk is skipped');
    return;
  }
  const deskTab = await open(context, desk, 'desk');
  let wood = 0;
  for (let tries = 0; tries < 50 && wood < 0.05; ++tries) {
    await deskTab.waitForTimeout(100);
    wood = await coverage(deskTab, await deskTab.locator('#view').screenshot({ path: path.join(args.work, 'desk.png') }),
                          'wood');
  }
  assert.ok(wood > 0.05, `the desk's wood covers ${wood} of the view`);
  assert.deepEqual(await violations(deskTab), []);

  // The flange's colours are a 1,024 x 1 colour map read through its compressed meshes' texture
  // coordinates: a spread of hues across the part, not black.
  const flange = path.join(args.shared, 'corpus', '3D-PDF-Example_FEA_Flange.stream-14.prc');
  if (fs.existsSync(flange)) {
    const flangeTab = await open(context, flange, 'flange');
    let spread = { hues: 0, dark: 1 };
    for (let tries = 0; tries < 50 && spread.hues < 3; ++tries) {
      await flangeTab.waitForTimeout(100);
      spread = await coverage(flangeTab, await flangeTab.locator('#view').screenshot({ path: path.join(args.work, 'flange.png') }),
                              'spread');
    }
    assert.ok(spread.hues >= 3, `the flange shows ${spread.hues} hues of 12`);
    assert.ok(spread.dark < 0.5, `${spread.dark} of the flange's pixels are black`);
    assert.deepEqual(await violations(flangeTab), []);
  }
}

main().then(() => console.log('quarn_html: 1 passed, 0 failed'), (error) => {
  console.error(error.stack || error);
  console.log('quarn_html: 0 passed, 1 failed');
  process.exit(1);
});
