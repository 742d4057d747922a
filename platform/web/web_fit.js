// platform/web/web_fit.js -- sizes the canvas to the window: 320 x 200 shown at 4:3, at the
// largest scale that leaves the controls under it in view too. Whole multiples of the screen's
// own pixels keep every column of the picture equally wide; below two, halves do; a screen too
// small for one device pixel a picture pixel gets whatever fits.
'use strict';

(() => {
  const kWidth = 320;
  const kHeight = 240;  // 200 rows shown at 4:3
  const canvas = document.getElementById('screen');
  const banner = document.getElementById('banner');
  const bar = document.querySelector('.bar');

  function scaleFor(room) {
    const ratio = window.devicePixelRatio || 1;
    const device = room * ratio;
    if (device >= 2) return Math.floor(device) / ratio;
    if (device >= 1) return Math.floor(device * 2) / 2 / ratio;
    return Math.max(room, 0.25);
  }

  function fit() {
    const shown = canvas.hidden ? banner : canvas;
    const style = getComputedStyle(shown);
    const border = (parseFloat(style.borderLeftWidth) || 0) + (parseFloat(style.borderRightWidth) || 0);
    const bodyStyle = getComputedStyle(document.body);
    const sides = (parseFloat(bodyStyle.paddingLeft) || 0) + (parseFloat(bodyStyle.paddingRight) || 0);
    const bottom = parseFloat(bodyStyle.paddingBottom) || 0;
    // Where the canvas starts on the page, whatever sits above it, and what must show below.
    const top = shown.getBoundingClientRect().top + window.scrollY;
    const barStyle = getComputedStyle(bar);
    const below = bar.getBoundingClientRect().height + (parseFloat(barStyle.marginTop) || 0) +
        (parseFloat(barStyle.marginBottom) || 0);
    const roomWidth = document.documentElement.clientWidth - sides - border;
    const roomHeight = window.innerHeight - top - below - bottom - border;
    const scale = scaleFor(Math.min(roomWidth / kWidth, roomHeight / kHeight));
    // The page's style sizes the canvas and the banner from these.
    const root = document.documentElement.style;
    root.setProperty('--screen-width', kWidth * scale + 'px');
    root.setProperty('--screen-height', kHeight * scale + 'px');
  }

  window.addEventListener('resize', fit);
  // Text above the canvas may wrap or change (a longer title): the room changes with it.
  if (typeof ResizeObserver !== 'undefined') {
    new ResizeObserver(() => fit()).observe(document.body);
  }
  fit();
})();
