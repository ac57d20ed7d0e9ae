// The game in a browser: the site scripts/web made (build/web), served by a plain static server,
// opened in headless Chromium at a phone's size with touch, and played as a person would.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {after, before, describe, test} from 'node:test';
import {colourStats, findPatch, launch, phonePage, picture, serve, sleep, SITE, waitForLine} from './support.mjs';

const green = (r, g, b) => g > 170 && r < 140 && b < 140 && g - r > 60;  // PLAY and NEXT
const white = (r, g, b) => r > 245 && g > 245 && b > 245;                // the name field

// Where the game's buttons are, read off the picture: layouts differ with the window's shape.
async function tapPatch(page, match, fromY, toY, what) {
  const pic = await picture(page);
  const spot = findPatch(pic, match, fromY, toY);
  if (!spot || spot.area <= 400) fs.writeFileSync('/tmp/ingot-web-failed.png', pic.png);
  assert.ok(spot && spot.area > 400, `no ${what} on the page (its picture: /tmp/ingot-web-failed.png)`);
  const finger = await page.touchscreen.touchStart(spot.x, spot.y);
  await sleep(120);
  await finger.end();
  return spot;
}

// The first frame, then the start screen's way in (the splash fades, the screen slides in).
async function firstFrame(page, timeout = 30000) {
  await page.waitForFunction(() => window.ingotTimings && window.ingotTimings.firstFrame, {timeout});
  await sleep(3000);
}

const gameSeconds = page => page.evaluate(() => Module._ingot_game_seconds());
// Where the named object is in the world, [x, y, z], or null.
const positionOf = (page, name) => page.evaluate(name => {
  const out = Module._malloc(12), text = Module._malloc(64);
  Module.HEAPU8.set(new TextEncoder().encode(name + '\0'), text);
  const found = Module._ingot_object_position(text, out);
  const p = found ? Array.from(Module.HEAPF32.subarray(out >> 2, (out >> 2) + 3)) : null;
  Module._free(out);
  Module._free(text);
  return p;
}, name);
const distance = (a, b) => Math.hypot(a[0] - b[0], a[2] - b[2]);
// The way the named object faces, degrees about the vertical axis.
const headingOf = (page, name) => page.evaluate(name => {
  const text = Module._malloc(64);
  Module.HEAPU8.set(new TextEncoder().encode(name + '\0'), text);
  const heading = Module._ingot_object_heading(text);
  Module._free(text);
  return heading;
}, name);
const angleBetween = (a, b) => Math.abs(((b - a + 540) % 360) - 180);
// The preferences as last written to the browser's storage (each entry holds its kind and value);
// none before the first write.
async function prefs(page) {
  const stored = await page.evaluate(() => {
    try {
      return JSON.parse(new TextDecoder().decode(Module.FS.readFile('/data/prefs.json')));
    } catch (e) {
      return {values: {}};
    }
  });
  return Object.fromEntries(Object.entries(stored.values).map(([k, v]) => [k, v.string ?? v.int ?? v.float]));
}

describe('the web build', () => {
  let server, browser;
  before(async () => {
    assert.ok(fs.existsSync(`${SITE}/index.html`), `no site in ${SITE}: run scripts/web first`);
    server = await serve();
    browser = await launch();
  });
  after(async () => {
    if (browser) await browser.close();
    if (server) await server.close();
  });

  test('a whole match played by touch, then the next level, kept across a reload', {timeout: 600000}, async () => {
    const page = await phonePage(browser);
    await page.goto(server.url + '?seed=5&level=Level1');
    await firstFrame(page);
    // The faces for other scripts come after the first frame, and the game hears of it.
    await waitForLine(page, /web: the faces for other scripts are in/, 30000);
    assert.ok((await page.evaluate(() => Module.FS.readdir('/app/game/fonts'))).includes('Symbola.ttf'));

    // The name, typed on the keyboard the name field brings up.
    await tapPatch(page, white, 0.3, 0.7, 'name field');
    await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'ingot-text', {timeout: 10000});
    await page.keyboard.press('End');
    for (let i = 0; i < 12; ++i) await page.keyboard.press('Backspace');
    await page.keyboard.type('Tester', {delay: 60});
    await page.keyboard.press('Enter');
    // The game takes the edits a frame at a time, and Enter ends the editing (the keyboard goes).
    await page.waitForFunction(() => !document.activeElement || document.activeElement.id !== 'ingot-text',
      {timeout: 20000});
    await sleep(500);

    await tapPatch(page, green, 0.6, 1.0, 'PLAY button');
    const linesAtPlay = page.lines.length;
    // The camera's flight down to the character and the countdown, in game time (frames are slow on
    // the CPU renderer).
    const playAt = await gameSeconds(page);
    while ((await gameSeconds(page)) < playAt + 9) await sleep(200);

    // Holding still, then steering: the character walks only while a finger drives it.
    const restAt = await positionOf(page, 'Player');
    assert.ok(restAt, 'no Player in the scene');
    await sleep(1500);
    const stillAt = await positionOf(page, 'Player');
    const cx = 206, cy = 600;
    let finger = await page.touchscreen.touchStart(cx, cy);
    let angle = 0;
    const steer = async ms => {
      for (const end = Date.now() + ms; Date.now() < end;) {
        angle += 0.25;
        await finger.move(cx + 90 * Math.cos(angle), cy + 90 * Math.sin(angle));
        await sleep(40);
      }
    };
    await steer(3000);
    const steeredAt = await positionOf(page, 'Player');
    // (A rival walking past may nudge it; walking would take it metres.)
    assert.ok(distance(restAt, stillAt) < 0.5, `the character moved without a finger: ${restAt} to ${stillAt}`);
    assert.ok(distance(stillAt, steeredAt) > 1, `the finger did not move the character: ${stillAt} to ${steeredAt}`);

    // A second finger while the first holds still: the first one still steers. The second neither
    // turns the character, however it drags, nor stops it when it lifts.
    const heading = await headingOf(page, 'Player');
    const beforeSecond = await positionOf(page, 'Player');
    const second = await page.touchscreen.touchStart(300, 300);
    for (let i = 0; i < 30; ++i) {
      await second.move(300 + 90 * Math.cos(i * 0.7), 300 + 90 * Math.sin(i * 1.1));
      await sleep(40);
    }
    const turned = angleBetween(heading, await headingOf(page, 'Player'));
    await second.end();
    await sleep(400);
    assert.ok(turned < 0.01, `the second finger turned the character by ${turned.toFixed(2)} degrees`);
    assert.ok(distance(beforeSecond, await positionOf(page, 'Player')) > 0.3, 'the second finger stopped the character');

    // The match picture is a real drawing: many colours, none covering most of the screen.
    const shot = await picture(page);
    const stats = colourStats(shot);
    assert.ok(stats.colours > 40 && stats.topShare < 0.5, `the match picture is not a drawing: ${JSON.stringify(stats)}`);
    if (process.env.INGOT_WEB_SCREENSHOT_OUT) fs.writeFileSync(process.env.INGOT_WEB_SCREENSHOT_OUT, shot.png);

    // A hidden tab holds the match clock still.
    await finger.end();
    const other = await browser.newPage();
    await other.bringToFront();
    await waitForLine(page, /the page is hidden/, 5000, linesAtPlay);
    const hiddenAt = await gameSeconds(page);
    await sleep(4000);
    await page.bringToFront();
    await waitForLine(page, /the page is shown again/, 5000, linesAtPlay);
    await other.close();
    await sleep(300);
    const shownAt = await gameSeconds(page);
    assert.ok(shownAt - hiddenAt < 1.0, `the game clock ran ${(shownAt - hiddenAt).toFixed(2)} s while the page was hidden`);

    // Steering to the end of the match; the result is printed as on the desktop.
    finger = await page.touchscreen.touchStart(cx, cy);
    const resultLine = /^\s*match 1: (VICTORY|DEFEAT|DRAW)\s+\d+ : \d+/;
    while (!page.lines.slice(linesAtPlay).some(l => resultLine.test(l))) {
      await steer(2000);
      assert.ok(page.lines.length - linesAtPlay < 5000, 'no result');
      assert.ok((await gameSeconds(page)) < 400, 'the match did not end');
    }
    await finger.end();
    const table = page.lines.slice(linesAtPlay).join('\n');
    assert.match(table, /YOUR TEAM\s+bars\s+RIVALS\s+bars/);
    assert.match(table, /Tester\s+\d+/, 'the typed name is not in the result');

    // NEXT leads to the next level's start screen.
    await sleep(2500);
    await tapPatch(page, green, 0.55, 1.0, 'NEXT button');
    await sleep(2500);
    assert.ok(findPatch(await picture(page), green, 0.6, 1.0), 'no start screen after NEXT');
    const before = await prefs(page);
    assert.equal(before.player_nickname, 'Tester', JSON.stringify(before) + '\n' + page.lines.slice(linesAtPlay).join('\n'));

    // Leaving the page is a flush point: a reload starts where the player was.
    await page.reload();
    await firstFrame(page);
    const kept = await prefs(page);
    assert.equal(kept.player_nickname, 'Tester', 'the nickname was not kept');
    assert.equal(kept.current_level, 1, `the level reached was not kept: ${JSON.stringify(kept)}`);
    assert.equal(JSON.parse(kept.LevelsManagerData).currentLevelIndex, 1);
    await page.close();
  });

  test('a second tab of the page reads the stored data and writes none of it back', {timeout: 300000}, async () => {
    const open = async () => {
      const p = await phonePage(browser);
      await p.goto(server.url + '?seed=5&level=Level1');
      await firstFrame(p);
      return p;
    };
    const keeper = await open();
    assert.ok(!keeper.lines.some(l => /another tab/.test(l)), 'the first tab is read-only: ' + keeper.lines.join('\n'));

    // The second tab says so, and what the player changes there is not kept.
    const second = await open();
    await waitForLine(second, /open in another tab of this browser/, 1000);
    await waitForLine(second, /preferences: .* is in use by another instance of the game/, 1000);
    await tapPatch(second, white, 0.3, 0.7, 'name field');
    await second.waitForFunction(() => document.activeElement && document.activeElement.id === 'ingot-text', {timeout: 10000});
    await second.keyboard.press('End');
    for (let i = 0; i < 12; ++i) await second.keyboard.press('Backspace');
    await second.keyboard.type('Intruder', {delay: 60});
    await second.keyboard.press('Enter');
    await second.waitForFunction(() => !document.activeElement || document.activeElement.id !== 'ingot-text', {timeout: 20000});
    await sleep(500);
    // The first tab goes first; the second is hidden, then closed (both flush points) after it, so
    // that what it kept in memory would be the last word.
    await keeper.close({runBeforeUnload: true});
    await sleep(1000);
    const blank = await browser.newPage();
    await blank.bringToFront();
    await waitForLine(second, /the page is hidden/, 5000);
    await second.close({runBeforeUnload: true});
    await sleep(1000);

    // The next tab keeps the data (the lock went with the tab that held it), and reads the first
    // tab's name, not the second's.
    const next = await open();
    assert.ok(!next.lines.some(l => /another tab|in use by another instance/.test(l)), next.lines.join('\n'));
    assert.notEqual((await prefs(next)).player_nickname, 'Intruder', 'the second tab wrote its name back');
    await next.close();
    await blank.close();
  });

  test('faces for other scripts that do not load leave the game playing, and are said', {timeout: 120000}, async () => {
    const noFonts = await serve({missing: ['ingot-fonts.data']});
    const other = await launch();
    try {
      const page = await phonePage(other);
      await page.goto(noFonts.url + '?seed=5&level=Level1');
      await firstFrame(page);
      await waitForLine(page, /faces for other scripts could not be loaded \(ingot-fonts\.data: the server answered 404/, 20000);
      await waitForLine(page, /web: the faces for other scripts did not come/, 5000);
      assert.ok(findPatch(await picture(page), green, 0.6, 1.0), 'no start screen');
    } finally {
      await other.close();
      await noFonts.close();
    }
  });

  test('a data file that does not load is said on the page', {timeout: 60000}, async () => {
    const broken = await serve({missing: ['ingot.data']});
    try {
      const page = await phonePage(browser);
      await page.goto(broken.url);
      await page.waitForFunction(() => !document.getElementById('message').hidden, {timeout: 20000});
      const text = await page.$eval('#message', e => e.innerText);
      assert.match(text, /could not be loaded/);
      assert.match(text, /ingot\.data: the server answered 404/);
      await page.close();
    } finally {
      await broken.close();
    }
  });

  test('a browser without WebGL 2 is told so, not shown a blank page', {timeout: 60000}, async () => {
    const noGl = await launch(['--disable-webgl2']);
    try {
      const page = await phonePage(noGl);
      await page.goto(server.url);
      await page.waitForFunction(() => !document.getElementById('message').hidden, {timeout: 20000});
      assert.match(await page.$eval('#message', e => e.innerText), /needs WebGL 2/);
      const stats = colourStats(await picture(page));
      assert.ok(stats.colours > 2, 'the message is not drawn');
    } finally {
      await noGl.close();
    }
  });
});
