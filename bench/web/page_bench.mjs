// The page's figures in headless Chromium (WebGL 2 on SwiftShader, the CPU): load to the first drawn
// frame at a phone's size, and the frame time of an autoplayed match. Prints one JSON object.
//   node bench/web/page_bench.mjs [LOADS]
import {launch, phonePage, serve, sleep, PHONE} from '../../tests/web/support.mjs';

const loads = Number(process.argv[2] || 5);
const server = await serve();
const result = {firstFrameMs: [], downloadedMs: []};

// Each load in a fresh browser (an empty cache and storage, as a first visit).
for (let i = 0; i < loads; ++i) {
  const browser = await launch();
  const page = await phonePage(browser);
  await page.goto(server.url + '?seed=5&level=Level1');
  await page.waitForFunction(() => window.ingotTimings && window.ingotTimings.firstFrame, {timeout: 60000});
  const t = await page.evaluate(() => window.ingotTimings);
  result.firstFrameMs.push(Math.round(t.firstFrame));
  result.downloadedMs.push(Math.round(t.downloaded));
  await browser.close();
}

// Frame time of a match, at the phone's size in CSS pixels and at pixel ratio 1 (so that the CPU
// renderer is compared with the native one at the same number of pixels) and at the phone's ratio.
async function frameTime(ratio) {
  const browser = await launch();
  const page = await phonePage(browser);
  await page.setViewport({...PHONE, deviceScaleFactor: ratio});
  await page.goto(server.url + '?autoplay&seed=5&level=Level1');
  await page.waitForFunction(() => window.ingotTimings && window.ingotTimings.firstFrame, {timeout: 60000});
  // Into the match: the start screen, the camera's flight and the countdown take about 8 s of game time.
  while ((await page.evaluate(() => Module._ingot_game_seconds())) < 10) await sleep(200);
  const stats = () => page.evaluate(() => {
    const out = Module._malloc(16);
    Module._ingot_take_frame_stats(out);
    const r = Array.from(new Float64Array(Module.HEAPU8.buffer, out, 2));
    Module._free(out);
    return r;
  });
  await stats();
  const wall0 = Date.now(), game0 = await page.evaluate(() => Module._ingot_game_seconds());
  await sleep(15000);
  const [frames, ms] = await stats();
  const wall = Date.now() - wall0, game = (await page.evaluate(() => Module._ingot_game_seconds())) - game0;
  await browser.close();
  return {pixels: `${Math.round(PHONE.width * ratio)}x${Math.round(PHONE.height * ratio)}`, frames,
    frameIntervalMs: +(wall / frames).toFixed(2), inFrameMs: +(ms / frames).toFixed(2),
    gameSecondsPerSecond: +(game / (wall / 1000)).toFixed(2)};
}
result.match = [await frameTime(1), await frameTime(PHONE.deviceScaleFactor)];
await server.close();
console.log(JSON.stringify(result));
