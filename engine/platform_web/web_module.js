// The module's side of the page (linked in front of ingot.js): the canvas' metrics, the hidden text
// field that brings up a phone's keyboard, sound through Web Audio, the screen wake lock, and the
// browser's persistent storage under /data (IndexedDB), read in before the game starts and written
// back when the game asks. The page may set Module.ingotPage with firstFrame(), ended() and
// progress hooks; without one these do nothing.
Module.ingot = (function () {
  const page = () => Module.ingotPage || {};
  const canvas = () => Module.canvas || document.getElementById('canvas');

  // Safe-area insets, measured from an element padded by env(safe-area-inset-*).
  let probe = null;
  function insets() {
    if (typeof document === 'undefined') return [0, 0, 0, 0];
    if (!probe) {
      probe = document.createElement('div');
      probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
        'padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)';
      document.body.appendChild(probe);
    }
    const s = getComputedStyle(probe);
    return [s.paddingTop, s.paddingRight, s.paddingBottom, s.paddingLeft].map(v => parseFloat(v) || 0);
  }
  const coarse = typeof matchMedia !== 'undefined' && matchMedia('(pointer: coarse)').matches;
  let insetCache = null, insetFrame = 0;
  function metrics() {
    const c = canvas();
    const r = c.getBoundingClientRect();
    // Insets change with the orientation only; measured twice a second.
    if (!insetCache || ++insetFrame % 30 === 0) insetCache = insets();
    const dpr = window.devicePixelRatio || 1;
    return [r.width, r.height, dpr, insetCache[0], insetCache[1], insetCache[2], insetCache[3], coarse ? 1 : 0];
  }

  // The text field: typed text and deletions are taken each frame; it is focused while the game
  // edits a text field, which on phones shows the keyboard.
  // Edits in the order typed: text, deletions (-1) and Enter (-2). The game reads keys by frame, so a
  // frame takes one key, or the text up to the next one.
  let field = null, edits = [], composing = false;
  const SENTINEL = '\u200b';
  function makeField() {
    if (field || typeof document === 'undefined') return field;
    field = document.createElement('input');
    field.type = 'text';
    field.id = 'ingot-text';
    field.autocomplete = 'off';
    field.autocapitalize = 'off';
    field.spellcheck = false;
    field.setAttribute('aria-label', 'Text for the game');
    field.style.cssText = 'position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;border:0;padding:0;' +
      'font-size:16px;pointer-events:none;z-index:-1';
    const reset = () => { field.value = SENTINEL; field.setSelectionRange(1, 1); };
    field.addEventListener('compositionstart', () => { composing = true; });
    field.addEventListener('compositionend', e => {
      composing = false;
      if (e.data) edits.push(e.data);
      reset();
    });
    field.addEventListener('input', e => {
      if (composing) return;
      if (e.inputType && e.inputType.startsWith('delete')) {
        edits.push(-1);
      } else {
        const v = field.value.split(SENTINEL).join('');
        if (v) edits.push(v);
      }
      reset();
    });
    field.addEventListener('keydown', e => {
      if (e.key === 'Enter') edits.push(-2);
    });
    reset();
    document.body.appendChild(field);
    return field;
  }
  function focusText(on) {
    const f = makeField();
    if (!f) return;
    if (on) {
      f.value = SENTINEL;
      f.focus({preventScroll: true});
    } else if (document.activeElement === f) {
      f.blur();
    }
  }

  // Sound.
  const audio = {
    ctx: null, clips: [], playing: 0, looping: null, held: false,
    open() {
      const AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) return false;
      this.ctx = new AC();
      this.master = this.ctx.createGain();
      this.master.connect(this.ctx.destination);
      // Browsers start sound only after a gesture on the page.
      const unlock = () => {
        if (this.ctx && this.ctx.state === 'suspended' && !this.held) this.ctx.resume();
      };
      for (const t of ['touchstart', 'touchend', 'mousedown', 'keydown', 'pointerdown'])
        window.addEventListener(t, unlock, {capture: true, passive: true});
      return true;
    },
    close() {
      if (this.ctx) this.ctx.close();
      this.ctx = null;
    },
    load(name, bytes) {
      const v = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
      const tag = o => String.fromCharCode(bytes[o], bytes[o + 1], bytes[o + 2], bytes[o + 3]);
      if (bytes.length < 12 || tag(0) !== 'RIFF' || tag(8) !== 'WAVE') {
        err('sound: ' + name + ' is not a WAV file');
        return -1;
      }
      let channels = 0, rate = 0, bits = 0, data = -1, dataSize = 0;
      for (let o = 12; o + 8 <= bytes.length;) {
        const id = tag(o), size = v.getUint32(o + 4, true);
        if (id === 'fmt ') {
          channels = v.getUint16(o + 10, true);
          rate = v.getUint32(o + 12, true);
          bits = v.getUint16(o + 22, true);
        } else if (id === 'data') {
          data = o + 8;
          dataSize = Math.min(size, bytes.length - data);
        }
        o += 8 + size + (size & 1);
      }
      if (bits !== 16 || channels < 1 || data < 0 || rate <= 0) {
        err('sound: ' + name + ' is not 16-bit PCM');
        return -1;
      }
      const frames = Math.floor(dataSize / (2 * channels));
      const buffer = this.ctx.createBuffer(channels, Math.max(frames, 1), rate);
      for (let c = 0; c < channels; ++c) {
        const out = buffer.getChannelData(c);
        for (let i = 0; i < frames; ++i) out[i] = v.getInt16(data + (i * channels + c) * 2, true) / 32768;
      }
      this.clips.push(buffer);
      return this.clips.length - 1;
    },
    play(clip, volume, voices) {
      if (!this.ctx || this.ctx.state !== 'running' || !this.clips[clip] || this.playing >= voices) return;
      const src = this.ctx.createBufferSource();
      src.buffer = this.clips[clip];
      const gain = this.ctx.createGain();
      gain.gain.value = volume;
      src.connect(gain).connect(this.master);
      this.playing++;
      src.onended = () => { this.playing--; };
      src.start();
    },
    music(clip, volume) {
      if (this.looping) {
        this.looping.stop();
        this.looping = null;
      }
      if (!this.ctx || clip < 0 || !this.clips[clip]) return;
      const src = this.ctx.createBufferSource();
      src.buffer = this.clips[clip];
      src.loop = true;
      const gain = this.ctx.createGain();
      gain.gain.value = volume;
      src.connect(gain).connect(this.master);
      src.start();
      this.looping = src;
    },
    paused(on) {
      this.held = on;
      if (!this.ctx) return;
      if (on) this.ctx.suspend(); else this.ctx.resume();
    },
  };

  // The screen stays on while asked, where the browser can keep it so.
  let lock = null, wantLock = false;
  function wakeLock(on) {
    wantLock = on;
    if (!navigator.wakeLock) return;
    if (on && !lock) {
      navigator.wakeLock.request('screen').then(l => {
        lock = l;
        l.addEventListener('release', () => { lock = null; });
      }).catch(() => {});
    } else if (!on && lock) {
      lock.release();
      lock = null;
    }
  }
  if (typeof document !== 'undefined')
    document.addEventListener('visibilitychange', () => { if (!document.hidden && wantLock) wakeLock(true); });

  // Persistent storage: IndexedDB, one sync at a time (one asked for meanwhile follows it). Its
  // writes finish after the call, and a page being left may be gone before they do; so the small
  // files (the preferences) are also kept at once in localStorage, and the newer of the two copies
  // wins when the page comes back.
  const MIRROR = 'ingot-mirror:', MIRROR_LIMIT = 256 * 1024;
  function mirror(dir) {
    if (typeof localStorage === 'undefined') return;
    for (const name of FS.readdir(dir)) {
      if (name === '.' || name === '..') continue;
      const path = dir + '/' + name, st = FS.stat(path);
      if (FS.isDir(st.mode)) { mirror(path); continue; }
      try {
        if (st.size > MIRROR_LIMIT || name.endsWith('.lock')) {
          localStorage.removeItem(MIRROR + path);
        } else {
          localStorage.setItem(MIRROR + path, JSON.stringify({t: st.mtime.getTime(), d: FS.readFile(path, {encoding: 'utf8'})}));
        }
      } catch (e) {
        localStorage.removeItem(MIRROR + path);
      }
    }
  }
  function restoreMirror() {
    if (typeof localStorage === 'undefined') return;
    for (let i = 0; i < localStorage.length; ++i) {
      const key = localStorage.key(i);
      if (!key.startsWith(MIRROR)) continue;
      const path = key.slice(MIRROR.length);
      try {
        const m = JSON.parse(localStorage.getItem(key));
        let newer = true;
        try { newer = FS.stat(path).mtime.getTime() < m.t; } catch (e) {}
        if (!newer) continue;
        FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
        FS.writeFile(path, m.d);
        FS.utime(path, m.t, m.t);
      } catch (e) {
        err('storage: the copy of ' + path + ' kept in localStorage is unreadable; left out');
      }
    }
  }
  // Whether this tab keeps the game's stored data: the first tab of the site to ask does, for as long
  // as it is open (the browser's Web Locks). Another tab reads the data and writes none back, as a
  // second instance of the game on a desktop does; its own files refuse their locks (web_file_lock.cpp).
  function claimData(done) {
    let answered = false;
    const answer = keeps => {
      if (answered) return;
      answered = true;
      done(keeps);
    };
    if (typeof navigator !== 'undefined' && navigator.locks && navigator.locks.request) {
      navigator.locks.request('ingot-data', {ifAvailable: true}, lock => {
        answer(lock !== null);
        return lock ? new Promise(() => {}) : null;  // kept until the page goes
      }).catch(() => answer(true));
      return;
    }
    if (typeof BroadcastChannel === 'undefined') {
      answer(true);
      return;
    }
    // No Web Locks (a page not served over https): the tabs ask each other. The tab that keeps the
    // data answers; of two asking at once, the one that opened first keeps it.
    const channel = new BroadcastChannel('ingot-data');
    const me = [performance.timeOrigin, Math.random()];
    const before = (a, b) => a[0] < b[0] || (a[0] === b[0] && a[1] < b[1]);
    let keeping = false;
    channel.onmessage = e => {
      const m = e.data || {};
      if (m.kind === 'ask') {
        if (keeping || (!answered && before(me, m.id))) channel.postMessage({kind: 'kept'});
        else if (!answered) answer(false);
      } else if (m.kind === 'kept' && !answered) {
        answer(false);
        channel.close();
      }
    };
    channel.postMessage({kind: 'ask', id: me});
    setTimeout(() => {
      if (answered) return;
      keeping = true;
      answer(true);
    }, 300);
  }

  let syncing = false, again = false;
  function syncStorage() {
    if (typeof IDBFS === 'undefined' || !Module.ingotStorage || Module.ingotReadOnly) return;
    try { mirror('/data'); } catch (e) {}
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, e => {
      syncing = false;
      if (e) err('storage: the browser did not keep the game\'s data (' + e + ')');
      if (page().stored) page().stored(!e);
      if (again) { again = false; syncStorage(); }
    });
  }
  return {
    metrics, focusText, audio, wakeLock, syncStorage, restoreMirror, claimData,
    takeKey() {
      if (typeof edits[0] !== 'number') return 0;
      return edits.shift() === -1 ? 8 : 13;
    },
    takeText() {
      let t = '';
      while (edits.length && typeof edits[0] === 'string') t += edits.shift();
      return t;
    },
    textFocused() { return !!field && document.activeElement === field; },
    firstFrame() { if (page().firstFrame) page().firstFrame(); },
    ended() { if (page().ended) page().ended(); },
    failed(why) { if (page().failed) page().failed(why); },
  };
})();

// The game's files: the persistent /data, read in from IndexedDB before main(), and the exe's place
// in the layout the engine looks things up by (/proc/self/exe, content beside it).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdirTree('/app/game');
  FS.writeFile('/app/game/ingot', '');
  try { FS.mkdir('/proc/self'); } catch (e) {}
  try { FS.symlink('/app/game/ingot', '/proc/self/exe'); } catch (e) {}
  FS.mkdir('/data');
  if (typeof indexedDB === 'undefined' || Module.ingotEphemeral) {
    err('storage: this page keeps no data between visits');
    return;
  }
  FS.mount(IDBFS, {}, '/data');
  Module.ingotStorage = true;
  addRunDependency('ingot-storage');
  Module.ingot.claimData(keeps => {
    if (!keeps) {
      Module.ingotReadOnly = true;
      err('storage: the game is open in another tab of this browser, which keeps its data; this tab reads it and saves nothing');
    }
    FS.syncfs(true, e => {
      if (e) {
        err('storage: the saved data could not be read (' + e + '); starting afresh');
        Module.ingotStorage = false;
      }
      Module.ingot.restoreMirror();
      removeRunDependency('ingot-storage');
    });
  });
});
