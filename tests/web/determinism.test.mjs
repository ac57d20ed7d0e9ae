// Same seed, same match on a desktop and in a browser: seeded headless matches of the game's own
// code, compiled natively (build/default) and to WebAssembly (build/web-build, run by node), give
// the same record (scores, bases, steals, scatters, stores, lead changes, frames).
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';

const root = path.resolve(new URL('../..', import.meta.url).pathname);
const native = path.join(root, 'build/default/bench/web/bench_web_match');
const wasm = path.join(root, 'build/web-build/bench/web/web_match.js');
const content = path.join(root, 'build/default/content');

function records(command, args) {
  const out = execFileSync(command, [...args], {encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'], maxBuffer: 1 << 26});
  return out.split('\n').filter(l => l.startsWith('match ') || l.startsWith('step '));
}

test('the same seeds play the same matches natively and in WebAssembly', {timeout: 300000}, () => {
  for (const f of [native, wasm]) assert.ok(fs.existsSync(f), `${f} is missing: build the default preset and scripts/web`);
  for (const [level, seed] of [['Level2', '31'], ['Level5', '77']]) {
    const args = [content, '2', seed, level];
    const fromNative = records(native, args), fromWasm = records('node', [wasm, ...args]);
    assert.equal(fromNative.length, 2);
    assert.deepEqual(fromWasm, fromNative, `${level}, seeds from ${seed}: the two builds played other matches`);
  }
  // Step by step: every character's and bar's position every 10th physics step of one match.
  const args = [content, '1', '5', 'Level3', '--trace'];
  const fromNative = records(native, args), fromWasm = records('node', [wasm, ...args]);
  assert.ok(fromNative.length > 300);
  const first = fromNative.findIndex((line, i) => line !== fromWasm[i]);
  assert.equal(first, -1, `the builds part at ${fromNative[first]} (web: ${fromWasm[first]})`);
});
