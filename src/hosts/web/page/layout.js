// Where everything goes in the window: the picture as large as it can be in 4:3, and beside
// it, never over it, the bar of page controls (mute, volume, fullscreen) and, on a touch
// screen, the touch controls (below the picture in portrait, at its sides in landscape). The
// picture's area is handed to the host in device pixels, which scales the Screen into it as
// the desktop does, and the canvas is shown at exactly that many device pixels.
var mukhaLayout = (function () {
  'use strict';

  const BarRow = 40;       // the bar's height as a row
  const BarColumn = 124;   // its width as a column
  const TouchBar = 152;    // its width in two rows beside the touch buttons
  const Margin = 8;

  let area = null;  // the picture's area in CSS pixels, kept for the host
  let touch = {shown: false, left: false, scale: 1};

  const $ = (id) => document.getElementById(id);

  function place(element, r) {
    const s = element.style;
    s.left = r.x + 'px';
    s.top = r.y + 'px';
    s.width = r.w + 'px';
    s.height = r.h + 'px';
  }

  // The largest 4:3 picture in a w x h area, as a size.
  function fits(w, h) {
    return Math.max(0, Math.min(w, h * 4 / 3));
  }

  // The page without touch controls: the bar below the picture or beside it, whichever
  // leaves the larger picture.
  function plain(vw, vh) {
    const bar = $('bar');
    if (fits(vw, vh - BarRow) >= fits(vw - BarColumn, vh)) {
      bar.className = 'row';
      place(bar, {x: 0, y: vh - BarRow, w: vw, h: BarRow});
      return {x: 0, y: 0, w: vw, h: vh - BarRow};
    }
    bar.className = 'column';
    place(bar, {x: vw - BarColumn, y: 0, w: BarColumn, h: vh});
    return {x: 0, y: 0, w: vw - BarColumn, h: vh};
  }

  // With touch controls: the pad on one side, the buttons and the bar on the other (the
  // pad on the right for a left hand).
  function withTouch(vw, vh) {
    const k = touch.scale;
    const pad = Math.round(150 * k), buttons = {w: Math.round(150 * k), h: Math.round(150 * k)};
    const bar = $('bar');
    bar.className = 'row touch';
    let picture, padBox, buttonBox, barBox;
    if (vh >= vw) {
      // Portrait: the picture at the top, the controls under it, the bar at the bottom.
      const below = Math.max(pad, buttons.h) + BarRow + 3 * Margin;
      const h = Math.max(0, Math.min(vw * 3 / 4, vh - below));
      picture = {x: 0, y: 0, w: vw, h};
      const top = h + Margin, room = vh - BarRow - Margin - top;
      padBox = {x: Margin, y: top + Math.max(0, (room - pad) / 2), w: pad, h: pad};
      buttonBox = {x: vw - Margin - buttons.w, y: top + Math.max(0, (room - buttons.h) / 2),
                   w: buttons.w, h: buttons.h};
      barBox = {x: 0, y: vh - BarRow, w: vw, h: BarRow};
    } else {
      // Landscape: the picture in the middle, a column at each side; the bar in two rows
      // above the buttons.
      const side = Math.max(pad, buttons.w, TouchBar) + 2 * Margin;
      picture = {x: side, y: 0, w: Math.max(0, vw - 2 * side), h: vh};
      padBox = {x: Margin, y: (vh - pad) / 2, w: pad, h: pad};
      buttonBox = {x: vw - side + (side - buttons.w) / 2, y: Math.max(2 * BarRow + Margin, (vh - buttons.h) / 2),
                   w: buttons.w, h: buttons.h};
      barBox = {x: vw - side, y: 0, w: side, h: 2 * BarRow};
    }
    if (touch.left) {
      // The mirror image: the pad under the right thumb.
      const mirror = (r) => ({x: vw - r.x - r.w, y: r.y, w: r.w, h: r.h});
      padBox = mirror(padBox);
      buttonBox = mirror(buttonBox);
      if (vh < vw) barBox = mirror(barBox);
    }
    place($('pad'), padBox);
    place($('buttons'), buttonBox);
    place(bar, barBox);
    $('touch').style.setProperty('--scale', String(k));
    return picture;
  }

  // Lays the page out again (after a resize, a turn of the phone, fullscreen, the touch
  // controls shown or hidden) and tells the host the picture's area.
  function update() {
    const vw = document.documentElement.clientWidth, vh = document.documentElement.clientHeight;
    $('touch').hidden = !touch.shown;
    area = touch.shown ? withTouch(vw, vh) : plain(vw, vh);
    fit();
  }

  // The picture's area to the host in device pixels, and the canvas where the host put the
  // picture in it, at one canvas pixel per device pixel.
  function fit() {
    const canvas = $('screen');
    if (!area || typeof mukhaPage === 'undefined' || !mukhaPage.live()) return;
    const dpr = window.devicePixelRatio || 1;
    const x0 = Math.round(area.x * dpr), y0 = Math.round(area.y * dpr);
    const p = _mukha_set_area(Math.floor(area.w * dpr), Math.floor(area.h * dpr)) >> 2;
    if (!p) return;
    const r = HEAP32.subarray(p, p + 4);
    place(canvas, {x: (x0 + r[0]) / dpr, y: (y0 + r[1]) / dpr, w: r[2] / dpr, h: r[3] / dpr});
  }

  function setUp() {
    window.addEventListener('resize', update);
    document.addEventListener('fullscreenchange', update);
    // A change of zoom or of screen changes the device pixel ratio.
    const watchRatio = () => {
      const query = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      query.addEventListener('change', () => {
        update();
        watchRatio();
      }, {once: true});
    };
    watchRatio();
    update();
  }

  return {
    setUp, update, fit,
    setTouch(t) {
      touch = Object.assign({}, touch, t);
      update();
    },
    touch: () => touch,
  };
})();
