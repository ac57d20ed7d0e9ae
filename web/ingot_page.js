// Loads the game into the page: checks for WebGL 2, downloads the module and the packed content
// with one progress bar, then starts the game. What goes wrong is said on the page, not left blank.
// The page's address may carry the game's options: ?seed=7&level=Level2&autoplay (and, in
// development builds, dev-tools=menu).
(function () {
  'use strict';
  const $ = id => document.getElementById(id);
  const started = performance.now();
  window.ingotTimings = {started};

  function show(title, text, retry) {
    $('loader').hidden = true;
    $('canvas').style.visibility = 'hidden';
    $('message-title').textContent = title;
    $('message-text').textContent = text;
    const b = $('message-button');
    b.hidden = !retry;
    b.onclick = () => location.reload();
    $('message').hidden = false;
    console.error('ingot: ' + title + ' ' + text);
  }

  // WebGL 2 first: without it nothing can draw, and nothing needs downloading.
  const probe = document.createElement('canvas').getContext('webgl2');
  if (!probe) {
    show('This browser cannot draw the game',
      'Ingot needs WebGL 2, which this browser does not offer or has switched off. ' +
      'Try a current Chrome, Firefox, Safari or Edge, and check that hardware acceleration is on.', false);
    return;
  }
  const lose = probe.getExtension('WEBGL_lose_context');
  if (lose) lose.loseContext();

  // The game's options from the address.
  const args = [];
  const query = new URLSearchParams(location.search);
  for (const name of ['seed', 'level', 'dev-tools'])
    if (query.has(name)) args.push('--' + name, query.get(name));
  if (query.has('autoplay')) args.push('--autoplay');

  // Downloads with progress; both files are counted in one bar.
  const files = {wasm: {url: 'ingot.wasm', loaded: 0, total: 0}, data: {url: 'ingot.data', loaded: 0, total: 0}};
  function progress() {
    let loaded = 0, total = 0;
    for (const f of Object.values(files)) { loaded += f.loaded; total += f.total || f.loaded; }
    const share = total > 0 ? loaded / total : 0;
    $('progress').style.width = (100 * share).toFixed(1) + '%';
    $('status').textContent = total > 0 ? 'Loading… ' + (loaded / 1048576).toFixed(1) + ' of ' +
      (total / 1048576).toFixed(1) + ' MB' : 'Loading…';
  }
  async function download(f, counted = true) {
    let response;
    try {
      response = await fetch(f.url);
    } catch (e) {
      throw new Error(f.url + ' could not be fetched (' + e.message + ')');
    }
    if (!response.ok) throw new Error(f.url + ': the server answered ' + response.status + ' ' + response.statusText);
    f.total = Number(response.headers.get('Content-Length')) || 0;
    if (!response.body || !response.body.getReader) {
      const whole = await response.arrayBuffer();
      f.loaded = whole.byteLength;
      if (counted) progress();
      return whole;
    }
    const reader = response.body.getReader();
    const parts = [];
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      parts.push(value);
      f.loaded += value.length;
      if (counted) progress();
    }
    const out = new Uint8Array(f.loaded);
    let at = 0;
    for (const p of parts) { out.set(p, at); at += p.length; }
    return out.buffer;
  }
  function script(src) {
    return new Promise((resolve, reject) => {
      const s = document.createElement('script');
      s.src = src;
      s.onload = resolve;
      s.onerror = () => reject(new Error(src + ' could not be loaded'));
      document.body.appendChild(s);
    });
  }

  // Keep the game's data through storage pressure, where the browser grants it.
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});

  // The faces for other scripts (Hebrew, Arabic, Devanagari, Chinese, Japanese, Korean, emoji) come
  // after the first frame, so that the game starts on what it needs; text that lacked them is laid
  // out again when they are in.
  const packages = {};
  function loadLaterFonts() {
    const fonts = {url: 'ingot-fonts.data', loaded: 0, total: 0};
    const started = performance.now();
    const ready = ok => {
      window.ingotTimings.fonts = performance.now() - window.ingotTimings.started;
      if (window.Module && Module._ingot_fonts_arrived) Module._ingot_fonts_arrived(ok ? 1 : 0);
    };
    download(fonts, false).then(bytes => {
      packages['ingot-fonts.data'] = bytes;
      return script('ingot-fonts-data.js');
    }).then(() => {
      console.log('ingot: the faces for other scripts came after ' + (performance.now() - started).toFixed(0) + ' ms');
      ready(true);
    }).catch(e => {
      console.warn('ingot: the faces for other scripts could not be loaded (' + e.message +
        '); their characters draw as a replacement mark');
      ready(false);
    });
  }

  Promise.all([download(files.wasm), download(files.data)]).then(([wasm, data]) => {
    packages['ingot.data'] = data;
    window.ingotTimings.downloaded = performance.now() - started;
    $('status').textContent = 'Starting…';
    window.Module = {
      canvas: $('canvas'),
      arguments: args,
      wasmBinary: wasm,
      // Each packed file as the page downloaded it.
      getPreloadedPackage: name => packages[name.split('/').pop()] || null,
      onRuntimeInitialized: () => { window.ingotTimings.runtime = performance.now() - started; },
      print: text => console.log(text),
      printErr: text => console.warn(text),
      onAbort: what => show('The game stopped', 'Something went wrong inside the game (' + what +
        '). Reloading the page starts it again; your progress up to the last pause is kept.', true),
      ingotPage: {
        firstFrame() {
          window.ingotTimings.firstFrame = performance.now() - started;
          $('loader').hidden = true;
          console.log('ingot: first frame after ' + window.ingotTimings.firstFrame.toFixed(0) + ' ms');
          loadLaterFonts();
        },
        failed(why) {
          show('The game cannot start', why.charAt(0).toUpperCase() + why.slice(1) + '.', true);
        },
        ended() {
          show('Ingot has ended', 'Thanks for playing. Reload the page to play again.', true);
        },
        stored(ok) { window.ingotTimings.lastStored = ok ? performance.now() - started : -1; },
      },
    };
    return script('ingot-data.js').then(() => script('ingot.js'));
  }).catch(e => {
    show('The game could not be loaded', e.message + '. Check the connection and try again.', true);
  });
})();
