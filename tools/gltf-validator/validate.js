#!/usr/bin/env node
// Validates a glTF 2.0 file (.gltf with its external buffers, or .glb) with the Khronos validator.
// Prints the issues and a one-line summary; exits 0 when there is no error, 1 when there are errors,
// 2 when the file cannot be read or the validator cannot run.
'use strict';

const fs = require('fs');
const path = require('path');

function fail(message) {
  console.error(`validate.js: ${message}`);
  process.exit(2);
}

if (process.argv.length !== 3 || process.argv[2].startsWith('-')) {
  fail('usage: validate.js FILE.gltf|FILE.glb');
}

let validator;
try {
  validator = require('gltf-validator');
} catch (error) {
  fail(`the gltf-validator package is not installed here (run scripts/setup): ${error.message}`);
}

const file = path.resolve(process.argv[2]);
let asset;
try {
  asset = fs.readFileSync(file);
} catch (error) {
  fail(`cannot read ${file}: ${error.message}`);
}

const severities = ['error', 'warning', 'info', 'hint'];

validator
  .validateBytes(new Uint8Array(asset), {
    uri: path.basename(file),
    maxIssues: 0, // all of them
    externalResourceFunction: (uri) =>
      new Promise((resolve, reject) => {
        const resource = path.resolve(path.dirname(file), decodeURIComponent(uri));
        fs.readFile(resource, (error, data) => (error ? reject(error.toString()) : resolve(new Uint8Array(data))));
      }),
  })
  .then(
    (report) => {
      for (const message of report.issues.messages) {
        console.log(`${severities[message.severity] || message.severity}: ${message.code} ${message.pointer || ''} ${message.message}`);
      }
      const issues = report.issues;
      console.log(`${path.basename(file)}: ${issues.numErrors} errors, ${issues.numWarnings} warnings, ` +
                  `${issues.numInfos} infos, ${issues.numHints} hints`);
      process.exit(issues.numErrors > 0 ? 1 : 0);
    },
    (error) => fail(`${file} is not glTF: ${error}`));
