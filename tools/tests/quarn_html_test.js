#!/usr/bin/env node
// The page quarn convert writes for .html, opened from a file in headless Chromium (software WebGL):
// the model is drawn and covers a plausible share of the view, the tree lists the part names, clicking a
// name hides that part, lines are drawn, construction geometry starts hidden and its switch shows it,
// and the page makes no network request.
//   node quarn_html_test.js --quarn BIN --make-fixture BIN --data DIR --viewer DIR --work DIR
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

// The share of the screenshot's pixels that differ from the page's background (or, with `hue` 'red' or
// 'green', that are plainly of that colour), counted in the page.
async function coverage(page, png, hue = '') {
  return page.evaluate(async ([data, hue]) => {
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
    for (let i = 0; i < pixels.length; i += 4) {
      const [r, g, b] = [pixels[i], pixels[i + 1], pixels[i + 2]];
      if (hue === 'red') {
        covered += r > 150 && g < 120 && b < 120 ? 1 : 0;
      } else if (hue === 'green') {
        covered += g > 120 && r < 100 && b < 100 ? 1 : 0;
      } else {
        covered += Math.abs(r - 0xf4) + Math.abs(g - 0xf5) + Math.abs(b - 0xf7) > 24 ? 1 : 0;
      }
    }
    return covered / (pixels.length / 4);
  }, [png.toString('base64'), hue]);
}

// Writes the page of `input` and opens it in a new tab, once the model is shown; the tab's requests and
// script errors are gathered.
async function open(context, input, name, requests, errors) {
  const page = path.join(args.work, name + '.html');
  const made = spawnSync(args.quarn, ['convert', input, page], { encoding: 'utf8' });
  assert.equal(made.status, 0, made.stderr);
  const tab = await context.newPage();
  tab.on('request', (request) => {
    if (request.url() !== 'file://' + page && !request.url().startsWith('data:')) {
      requests.push(request.url());
    }
  });
  tab.on('pageerror', (error) => errors.push(error.message));
  await tab.goto('file://' + page);
  await tab.waitForFunction(() => document.body.dataset.state === 'ready' || document.body.dataset.state === 'failed',
                            null, { timeout: 60000 });
  assert.equal(await tab.evaluate(() => document.body.dataset.state), 'ready', await tab.textContent('#status'));
  return tab;
}

function fixture(kind) {
  const file = path.join(args.work, kind + '.prc');
  const made = spawnSync(args['make-fixture'], [kind, file], { encoding: 'utf8' });
  assert.equal(made.status, 0, made.stderr);
  return file;
}

async function main() {
  const page = path.join(args.work, 'groups.html');
  const made = spawnSync(args.quarn, ['convert', path.join(args.data, 'groups.prc'), page], { encoding: 'utf8' });
  assert.equal(made.status, 0, made.stderr);

  const browser = await chromium.launch({
    executablePath: findChromium(),
    args: ['--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-quic',
           '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  try {
    const context = await browser.newContext({ viewport: { width: 1000, height: 700 } });
    const tab = await context.newPage();
    const requests = [];
    tab.on('request', (request) => {
      if (request.url() !== 'file://' + page && !request.url().startsWith('data:')) {
        requests.push(request.url());
      }
    });
    const errors = [];
    tab.on('pageerror', (error) => errors.push(error.message));
    await tab.goto('file://' + page);
    await tab.waitForFunction(() => document.body.dataset.state === 'ready' || document.body.dataset.state === 'failed',
                              null, { timeout: 60000 });
    assert.equal(await tab.evaluate(() => document.body.dataset.state), 'ready',
                 await tab.textContent('#status'));
    assert.deepEqual(errors, []);

    const view = tab.locator('#view');
    const before = await view.screenshot({ path: path.join(args.work, 'groups.png') });
    const share = await coverage(tab, before);
    assert.ok(share > 0.03 && share < 0.9, `the model covers ${(share * 100).toFixed(1)}% of the view`);

    const names = await tab.locator('#tree-root .name').allTextContents();
    for (const expected of ['assembly', 'left', 'right']) {
      assert.ok(names.some((name) => name.startsWith(expected)), `the tree lists ${names.join(', ')}`);
    }
    // Hiding the left part leaves less of the model in view.
    await tab.locator('#tree-root .name', { hasText: /^left/ }).first().click();
    const after = await view.screenshot({ path: path.join(args.work, 'groups-hidden.png') });
    const hidden = await coverage(tab, after);
    assert.ok(hidden < share * 0.9 && hidden > 0, `coverage ${share} → ${hidden} after hiding "left"`);

    // A file of lines alone: its red outline and diagonal are drawn.
    const wire = await open(context, fixture('wire'), 'wire', requests, errors);
    const lines = await coverage(wire, await wire.locator('#view').screenshot({ path: path.join(args.work, 'wire.png') }),
                                 'red');
    assert.ok(lines > 0.001, `red lines cover ${(lines * 100).toFixed(2)}% of the view`);

    // A datum plane (green, through the grey cube) starts hidden; the switch shows it.
    const plane = await open(context, fixture('plane'), 'plane', requests, errors);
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
    assert.deepEqual(errors, []);

    assert.deepEqual(requests, [], 'the page made network requests');
  } finally {
    await browser.close();
  }
}

main().then(() => console.log('quarn_html: 1 passed, 0 failed'), (error) => {
  console.error(error.stack || error);
  console.log('quarn_html: 0 passed, 1 failed');
  process.exit(1);
});
