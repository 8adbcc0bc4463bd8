// The runs the page keeps, as the desktop keeps its window's runs: every run recorded from
// start-up (browser_frontend.cpp), kept in the browser's storage (IndexedDB) as the same file
// the desktop writes, mukha-YYYYMMDD-HHMMSS.rec: the run so far every few seconds and when the
// page is hidden or closed, the whole run when the program ends. Each run is verified by the
// program (shell/verify.cpp, a replay of milliseconds) once no run is going on: before the
// program starts or after it has ended. The last 20 runs stay, and every run that stands in a
// table of bests. The panel shows the tables and the runs, each to download; a recording
// dropped on the page, or chosen with its button, is verified and played back.
var mukhaRuns = (function () {
  'use strict';

  const Kept = 20, Rows = 10, SoFarMs = 10000;
  const TickHz = 1193182 / 65536;
  const PlayKey = 'mukha.play';  // sessionStorage: the recording to play after the reload
  // localStorage: the run so far as the page was hidden or left. A write into IndexedDB begun
  // as the page goes may land after the next page has read the store, or not at all; this one
  // is there at once, and the next page takes it into the store.
  const LeftKey = 'mukha.left';

  const $ = (id) => document.getElementById(id);
  let db = null;         // the IndexedDB database; null where the browser refuses storage
  let runs = [];         // {name, bytes, verdict}, the oldest first
  let program = null;    // this program's version, as a verdict names it
  let current = null;    // the name this page's run is kept under
  let lastSize = -1;     // the size of the run so far when it was last kept
  let hooks = null;      // {live(), hold(on)}
  let open = false;

  // --- storage ---

  function openDb() {
    return new Promise((resolve) => {
      let request;
      try {
        request = indexedDB.open('mukha', 1);
      } catch (e) {
        resolve(null);
        return;
      }
      request.onupgradeneeded = () => request.result.createObjectStore('runs', {keyPath: 'name'});
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => resolve(null);
      request.onblocked = () => resolve(null);
    });
  }

  function readAll() {
    return new Promise((resolve) => {
      if (!db) {
        resolve([]);
        return;
      }
      const request = db.transaction('runs').objectStore('runs').getAll();
      request.onsuccess = () => resolve(request.result || []);
      request.onerror = () => resolve([]);
    });
  }

  // Writes the run (or removes the names) at once; the transaction is committed straight
  // away, so that one begun as the page goes is not lost.
  function write(put, removed) {
    if (!db) return;
    try {
      const tx = db.transaction('runs', 'readwrite');
      const store = tx.objectStore('runs');
      if (put) store.put(put);
      for (const name of removed || []) store.delete(name);
      if (tx.commit) tx.commit();
    } catch (e) { /* storage gone: not kept */ }
  }

  // --- the program's side ---

  // What the program finds of `bytes` (browser_frontend.cpp's VerdictOf), its messages naming
  // the file `name`.
  function verify(bytes, name) {
    const p = _mukha_buffer(bytes.length);
    HEAPU8.set(bytes, p);
    const verdict = JSON.parse(UTF8ToString(_mukha_verify()));
    if (verdict.message.startsWith('recording: ')) verdict.message = name + verdict.message.slice(9);
    return verdict;
  }

  function stale(run) {
    return !run.verdict || run.verdict.program !== program;
  }

  function toBase64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }

  function fromBase64(text) {
    return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
  }

  // The run so far, kept under this page's name (while the program waits); `leaving` as the
  // page is hidden or goes, when it is also put where the next page finds it at once.
  function keepSoFar(leaving) {
    if (!current || !hooks.live()) return;
    const size = _mukha_run_so_far();
    if (!size || size === lastSize) return;
    lastSize = size;
    const p = _mukha_buffer(-1);
    const run = {name: current, bytes: HEAPU8.slice(p, p + size), verdict: null};
    if (leaving === true && db) {
      try {
        localStorage.setItem(LeftKey, JSON.stringify({name: run.name, data: toBase64(run.bytes)}));
      } catch (e) { /* too large or no storage: the store alone has it */ }
    }
    remember(run);
  }

  // The run a page left behind in localStorage, into the store, unless the store holds as
  // much of it already.
  function takeLeft() {
    let left = null;
    try {
      left = JSON.parse(localStorage.getItem(LeftKey));
      localStorage.removeItem(LeftKey);
    } catch (e) { /* nothing left */ }
    if (!left || typeof left.name !== 'string' || typeof left.data !== 'string' ||
        order(left.name) === left.name) {
      return;
    }
    let bytes;
    try {
      bytes = fromBase64(left.data);
    } catch (e) {
      return;
    }
    const have = runs.find((r) => r.name === left.name);
    if (have && have.bytes.length >= bytes.length) return;
    const run = {name: left.name, bytes, verdict: null};
    if (have) runs[runs.indexOf(have)] = run;
    else runs.push(run);
    write(run);
  }

  function remember(run) {
    const at = runs.findIndex((r) => r.name === run.name);
    if (at >= 0) {
      runs[at] = run;
    } else {
      runs.push(run);
      runs.sort((a, b) => (order(a.name) < order(b.name) ? -1 : 1));
    }
    write(run, prune());
    render();
  }

  // A run's name as the folder sorts it: its date and time, then its number.
  function order(name) {
    const m = /^mukha-(\d{8}-\d{6})(?:-(\d+))?\.rec$/.exec(name);
    return m ? m[1] + '-' + String(m[2] || 1).padStart(4, '0') : name;
  }

  function nameAt(date, taken) {
    const two = (n) => String(n).padStart(2, '0');
    const stamp = date.getFullYear() + two(date.getMonth() + 1) + two(date.getDate()) + '-' +
                  two(date.getHours()) + two(date.getMinutes()) + two(date.getSeconds());
    for (let n = 1; ; ++n) {
      const name = 'mukha-' + stamp + (n === 1 ? '' : '-' + n) + '.rec';
      if (!taken.has(name)) return name;
    }
  }

  // --- the tables ---

  // As --scores makes them (shell/scores.cpp): each table's games, the best first, and what
  // a row shows of a game, what the table ranks by first.
  const Tables = [
    {title: 'Most kills in a game', won: false,
     better: (a, b) => b.kills - a.kills || a.ticks - b.ticks,
     row: (g) => [plural(g.kills, 'kill', 'kills'), g.outcome + ', ' + clock(g.ticks)]},
    {title: "Fastest THE END (from START GAME to the frog's last hit)", won: true,
     better: (a, b) => a.ticks - b.ticks || a.livesLost - b.livesLost,
     row: (g) => [clock(g.ticks), plural(g.ticks, 'tick', 'ticks') + ', ' +
                                  plural(g.livesLost, 'life lost', 'lives lost')]},
    {title: 'Fewest lives lost in a won game', won: true,
     better: (a, b) => a.livesLost - b.livesLost || a.ticks - b.ticks,
     row: (g) => [plural(g.livesLost, 'life lost', 'lives lost'), 'won in ' + clock(g.ticks)]},
  ];

  function tables() {
    const games = [];
    for (const run of runs) {
      if (!run.verdict || run.verdict.code !== 0) continue;
      run.verdict.games.forEach((g, i) => games.push({run, game: i + 1, games: run.verdict.games.length, g}));
    }
    const made = [];
    for (const practice of [false, true]) {
      for (const t of Tables) {
        const rows = games.filter((r) => (r.g.startKills !== 0) === practice && (!t.won || r.g.won))
                          .sort((a, b) => t.better(a.g, b.g) || (order(a.run.name) < order(b.run.name) ? -1 : 1))
                          .slice(0, Rows);
        made.push({title: t.title + (practice ? ', with a practice aid' : ''), practice, won: t.won,
                   row: t.row, rows});
      }
    }
    return made;
  }

  // The names to remove: all but the last Kept runs, and those that stand in a table, and
  // this page's own; runs not verified yet stay until they are.
  function prune() {
    const standing = new Set([current]);
    for (const t of tables()) for (const r of t.rows) standing.add(r.run.name);
    const removed = [];
    runs = runs.filter((run, i) => {
      const go = i + Kept < runs.length && !standing.has(run.name) && !stale(run);
      if (go) removed.push(run.name);
      return !go;
    });
    return removed;
  }

  function clock(ticks) {
    const tenths = Math.round(ticks * 10 / TickHz);
    return Math.floor(tenths / 600) + ':' + String(Math.floor(tenths % 600 / 10)).padStart(2, '0') +
           '.' + (tenths % 10);
  }

  function plural(n, one, many) {
    return n + ' ' + (n === 1 ? one : many);
  }

  // --- the panel ---

  function element(tag, text, className) {
    const e = document.createElement(tag);
    if (text !== undefined) e.textContent = text;
    if (className) e.className = className;
    return e;
  }

  function download(run) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([run.bytes], {type: 'application/octet-stream'}));
    link.download = run.name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  function render() {
    if (!open) return;
    const box = $('runs-tables');
    box.textContent = '';
    const made = tables();
    const anyPractice = made.some((t) => t.practice && t.rows.length);
    for (const t of made) {
      if (t.practice && !anyPractice) continue;
      box.appendChild(element('h3', t.title));
      if (!t.rows.length) {
        box.appendChild(element('p', t.won ? 'No won game yet.' : 'No game yet.', 'none'));
        continue;
      }
      const table = element('table');
      t.rows.forEach((r, i) => {
        const g = r.g, tr = element('tr');
        const shown = t.row(g), figure = shown[0];
        let detail = shown[1];
        if (g.startKills) detail += ', --start-kills ' + g.startKills;
        for (const text of [(i + 1) + '.', figure, detail, r.run.name + (r.games > 1 ? ' (game ' + r.game + ')' : '')]) {
          tr.appendChild(element('td', text));
        }
        table.appendChild(tr);
      });
      box.appendChild(table);
    }
    const list = $('runs-list');
    list.textContent = '';
    for (const run of runs.slice().reverse()) {
      const item = element('li');
      const head = element('div');
      head.appendChild(element('span', run.name + (run.name === current && hooks.live() ? ' (this run, so far)' : ''), 'name'));
      const button = element('button', 'Download');
      button.type = 'button';
      button.addEventListener('click', () => download(run));
      head.appendChild(button);
      item.appendChild(head);
      const lines = !run.verdict ? ['verified when this run ends, or when the page opens next']
                  : run.verdict.code !== 0 ? [run.verdict.message]
                  : run.verdict.games.length ? run.verdict.games.map((g, i) => 'game ' + (i + 1) + ': ' + g.line)
                  : ['no game played'];
      item.appendChild(element('pre', lines.join('\n'), 'lines'));
      list.appendChild(item);
    }
    $('runs-note').textContent = db ? 'Kept in this browser: the last ' + Kept +
        ' runs and every run that stands in a table. Each is the file the desktop program writes: ' +
        'mukha --verify FILE checks it, mukha --play FILE plays it.'
        : 'This browser keeps no storage for this page: no run is kept.';
  }

  function show(on) {
    if (open === on) return;
    open = on;
    $('runs').hidden = !on;
    hooks.hold(on);
    if (on) {
      keepSoFar();
      render();
      $('runs-close').focus();
    }
  }

  // --- a recording to play ---

  // Plays `file` (a File): it goes to the next page load, which verifies it before it plays.
  function play(file) {
    file.arrayBuffer().then((buffer) => {
      const bytes = new Uint8Array(buffer);
      try {
        keepSoFar(true);
        sessionStorage.setItem(PlayKey, JSON.stringify({name: file.name, data: toBase64(bytes)}));
      } catch (e) {
        $('runline').textContent = file.name + ': too large to play here';
        return;
      }
      location.assign(location.pathname);
    });
  }

  // The recording the last page asked to play, if any: {file, name, bytes}, taken out of the
  // storage so that a reload plays the game again.
  function takePlay() {
    let wanted = null;
    try {
      wanted = JSON.parse(sessionStorage.getItem(PlayKey));
      sessionStorage.removeItem(PlayKey);
    } catch (e) { /* nothing to play */ }
    if (!wanted || typeof wanted.data !== 'string') return null;
    const bytes = fromBase64(wanted.data);
    const file = /^[A-Za-z0-9._-]{1,64}$/.test(wanted.name) && !/^\.+$/.test(wanted.name)
                 ? wanted.name : 'recording.rec';
    return {file, name: String(wanted.name), bytes};
  }

  return {
    setUp(h) {
      hooks = h;
      $('runs-button').addEventListener('click', (e) => {
        show(!open);
        if (e.detail !== 0) e.currentTarget.blur();
      });
      $('end-runs').addEventListener('click', () => show(true));
      $('runs-close').addEventListener('click', () => show(false));
      $('runs-open').addEventListener('click', () => $('runs-file').click());
      $('runs-file').addEventListener('change', (e) => {
        if (e.target.files.length) play(e.target.files[0]);
      });
      window.addEventListener('keydown', (e) => {
        if (open && e.key === 'Escape') {
          e.preventDefault();
          show(false);
        }
      });
      document.addEventListener('dragover', (e) => e.preventDefault());
      document.addEventListener('drop', (e) => {
        e.preventDefault();
        if (e.dataTransfer && e.dataTransfer.files.length) play(e.dataTransfer.files[0]);
      });
      document.addEventListener('visibilitychange', () => document.hidden && keepSoFar(true));
      window.addEventListener('pagehide', () => keepSoFar(true));
      setInterval(keepSoFar, SoFarMs);
    },
    isOpen: () => open,
    takePlay,
    // Before the program starts: the runs out of storage (`done` once they are there).
    load(done) {
      openDb().then((d) => {
        db = d;
        return readAll();
      }).then((all) => {
        runs = all.filter((r) => r && typeof r.name === 'string' && r.bytes instanceof Uint8Array);
        if (db) takeLeft();
        runs.sort((a, b) => (order(a.name) < order(b.name) ? -1 : 1));
        current = nameAt(new Date(), new Set(runs.map((r) => r.name)));
        done();
      });
    },
    // The program is there and no run is going on: the runs not verified yet are, and the
    // recording to play (if any) too; returns that one's verdict.
    started(toPlay) {
      program = verify(new Uint8Array(0), '').program;
      for (const run of runs) {
        if (!stale(run)) continue;
        run.verdict = verify(run.bytes, run.name);
        write(run);
      }
      write(null, prune());
      return toPlay ? verify(toPlay.bytes, toPlay.file) : null;
    },
    // The program has ended: the whole run, verified.
    kept(bytes, verdictText) {
      const verdict = JSON.parse(verdictText);
      if (verdict.message.startsWith('recording: ')) verdict.message = current + verdict.message.slice(9);
      if (current) remember({name: current, bytes, verdict});
    },
    // For the tests: the runs as kept.
    runs: () => runs.map((r) => ({name: r.name, size: r.bytes.length, verdict: r.verdict})),
  };
})();
