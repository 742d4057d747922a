// platform/web/web_page.js -- the page's half of the web backend, put before the compiled
// program: the canvas, key and pointer events, the tone, the editor's folder kept in IndexedDB, the file
// list with its downloads, and files opened or dropped on the page.
'use strict';

Module.fernleafPage = (() => {
  // The editor's folder: its working directory, kept in the browser's IndexedDB.
  const kFolder = '/sprites';
  // The intro's artwork, packed with the page; copied into the folder at each start.
  const kIntroDir = '/intro';

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', {alpha: false});
  const fileList = document.getElementById('files');
  const statusLine = document.getElementById('status');
  const banner = document.getElementById('banner');

  // The picture decoder, a module of its own with the browser libraries it imports.
  const pictureDecoder = import('./web_pictures.mjs').catch((error) => {
    console.warn('fernleaf: no picture decoder: ' + error);
    return null;
  });

  // Key events not yet taken by the program, oldest first.
  const keys = [];
  // Codes of keys that went down on the canvas and have not come up.
  const held = new Set();
  // Settles the program's current wait early (null while it runs).
  let wakeProgram = null;
  let running = false;
  let stdoutBytes = [];
  let introNames = new Set();
  let fileUrls = [];

  function say(text) {
    statusLine.textContent = text;
  }

  function wake() {
    if (wakeProgram !== null) wakeProgram();
  }

  // --- Keys -------------------------------------------------------------------------------
  function queueKey(code, key, down, ctrl) {
    keys.push({code, key, down, ctrl});
    wake();
  }

  function onKey(event, down) {
    if (!running) return;
    // F11 makes the canvas fill the screen, as it does the window; the editor does not read it.
    if (event.code === 'F11') {
      if (down && !event.repeat) toggleFullscreen();
      event.preventDefault();
      return;
    }
    // Every other key is the editor's while the canvas has focus: F1, F5, Tab, Backspace...
    event.preventDefault();
    if (down) {
      held.add(event.code);
    } else {
      held.delete(event.code);
    }
    startAudio();
    queueKey(event.code, event.key, down, event.ctrlKey);
  }

  // A key held while the canvas loses focus would never come up: let it go now.
  function releaseHeld() {
    for (const code of held) queueKey(code, '', false, false);
    held.clear();
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (canvas.requestFullscreen) {
      canvas.requestFullscreen().catch(() => {});
    }
  }

  canvas.addEventListener('keydown', (event) => onKey(event, true));
  canvas.addEventListener('keyup', (event) => onKey(event, false));
  canvas.addEventListener('blur', releaseHeld);

  // --- Pointer (mouse, pen or finger) --------------------------------------------------------
  // Pointer events not yet taken by the program, oldest first: {kind, x, y, value}; kind 1 move,
  // 2 button down, 3 button up (value 0 left, 1 right), 4 wheel (value the steps, + away).
  const pointerEvents = [];
  const buttonsDown = new Set();
  let lastX = -1;
  let lastY = -1;
  let wheelRest = 0;

  // The screen pixel under a point of the page, through the canvas's border and padding and, when
  // it letterboxes its picture (object-fit: contain, as in fullscreen), the bars beside it.
  function screenPoint(event) {
    const box = canvas.getBoundingClientRect();
    const style = getComputedStyle(canvas);
    const padLeft = parseFloat(style.paddingLeft) || 0;
    const padTop = parseFloat(style.paddingTop) || 0;
    let left = box.left + canvas.clientLeft + padLeft;
    let top = box.top + canvas.clientTop + padTop;
    let width = canvas.clientWidth - padLeft - (parseFloat(style.paddingRight) || 0);
    let height = canvas.clientHeight - padTop - (parseFloat(style.paddingBottom) || 0);
    if (style.objectFit === 'contain' && width > 0 && height > 0) {
      const ratio = canvas.width / canvas.height;
      if (width / height > ratio) {
        left += (width - height * ratio) / 2;
        width = height * ratio;
      } else {
        top += (height - width / ratio) / 2;
        height = width / ratio;
      }
    }
    if (width <= 0 || height <= 0) return {x: 0, y: 0, inside: false};
    const x = Math.floor((event.clientX - left) * 320 / width);
    const y = Math.floor((event.clientY - top) * 200 / height);
    const cx = Math.min(319, Math.max(0, x));
    const cy = Math.min(199, Math.max(0, y));
    return {x: cx, y: cy, inside: cx === x && cy === y};
  }

  function queuePointer(kind, x, y, value) {
    pointerEvents.push({kind, x, y, value});
    wake();
  }

  function movePointer(point) {
    if (point.x === lastX && point.y === lastY) return;
    lastX = point.x;
    lastY = point.y;
    queuePointer(1, point.x, point.y, 0);
  }

  // Left is the main button (a finger or a pen's tip too), right the secondary one.
  function buttonOf(event) {
    return event.button === 0 ? 0 : event.button === 2 ? 1 : -1;
  }

  canvas.addEventListener('pointerdown', (event) => {
    canvas.focus();
    if (!running) return;
    const which = buttonOf(event);
    const point = screenPoint(event);
    if (which < 0 || !point.inside) return;
    event.preventDefault();
    // The drag goes on when the pointer leaves the canvas, as it does in the window.
    if (canvas.setPointerCapture) canvas.setPointerCapture(event.pointerId);
    startAudio();
    movePointer(point);
    buttonsDown.add(which);
    queuePointer(2, point.x, point.y, which);
  });
  canvas.addEventListener('pointermove', (event) => {
    if (running) movePointer(screenPoint(event));
  });
  function pointerUp(event) {
    const which = buttonOf(event);
    if (!running || !buttonsDown.has(which)) return;
    const point = screenPoint(event);
    movePointer(point);
    buttonsDown.delete(which);
    queuePointer(3, point.x, point.y, which);
  }
  canvas.addEventListener('pointerup', pointerUp);
  // A touch the browser takes back (to scroll, say) ends as a release of the main button.
  canvas.addEventListener('pointercancel', (event) => {
    if (running && buttonsDown.has(0)) {
      buttonsDown.delete(0);
      queuePointer(3, lastX, lastY, 0);
    }
    event.preventDefault();
  });
  // The right button is the editor's, not a menu's.
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  // One step a notch: 100 pixels, 3 lines or a page of scrolling, as browsers count a notch.
  canvas.addEventListener('wheel', (event) => {
    if (!running) return;
    event.preventDefault();
    const perStep = event.deltaMode === 0 ? 100 : event.deltaMode === 1 ? 3 : 1;
    wheelRest -= event.deltaY;
    const steps = Math.trunc(wheelRest / perStep);
    if (steps === 0) return;
    wheelRest -= steps * perStep;
    movePointer(screenPoint(event));
    queuePointer(4, lastX, lastY, steps);
  }, {passive: false});

  function takePointer(valuesPtr) {
    const event = pointerEvents.shift();
    if (event === undefined) return 0;
    HEAP32[valuesPtr >> 2] = event.x;
    HEAP32[(valuesPtr >> 2) + 1] = event.y;
    HEAP32[(valuesPtr >> 2) + 2] = event.value;
    return event.kind;
  }

  function takeKey(codePtr, codeSize, keyPtr, keySize) {
    const event = keys.shift();
    if (event === undefined) return 0;
    stringToUTF8(event.code, codePtr, codeSize);
    stringToUTF8(event.key, keyPtr, keySize);
    return 1 | (event.down ? 2 : 0) | (event.ctrl ? 4 : 0);
  }

  // --- Waiting ----------------------------------------------------------------------------
  // A wait of 0 ms still hands the browser its turn, through a message rather than a timer
  // (timers that follow each other are held back to 4 ms).
  const yieldChannel = new MessageChannel();
  let yieldResolve = null;
  yieldChannel.port1.onmessage = () => {
    const resolve = yieldResolve;
    yieldResolve = null;
    if (resolve) resolve();
  };

  function wait(ms) {
    if (keys.length > 0 || pendingDrops.length > 0 || pointerEvents.length > 0) {
      return Promise.resolve();
    }
    if (ms <= 0) {
      return new Promise((resolve) => {
        yieldResolve = resolve;
        yieldChannel.port2.postMessage(0);
      });
    }
    return new Promise((resolve) => {
      const timer = setTimeout(done, ms);
      function done() {
        clearTimeout(timer);
        wakeProgram = null;
        resolve();
      }
      wakeProgram = done;
    });
  }

  // --- Display ----------------------------------------------------------------------------
  function putFrame(pixels, graphics, first, last) {
    if (graphics) {
      // The pixels are a view of the program's memory, which putImageData copies.
      const image = new ImageData(
          new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, pixels.length), 320, 200);
      context.putImageData(image, 0, 0, 0, first, 320, last - first + 1);
    } else {
      context.fillStyle = '#000';
      context.fillRect(0, 0, 320, 200);
    }
  }

  // --- Tone -------------------------------------------------------------------------------
  // The PC speaker's square wave at about 15 % of full scale, faded in and out over 2 ms.
  let audio = null;
  let oscillator = null;
  let gain = null;
  let toneHz = 0;

  // Browsers allow sound only after the user did something on the page.
  function startAudio() {
    if (audio !== null || typeof AudioContext === 'undefined') return;
    try {
      audio = new AudioContext();
    } catch (e) {
      audio = null;
      return;
    }
    if (toneHz === 0) audio.suspend();
    setTone(toneHz);
  }

  function setTone(hz) {
    toneHz = hz;
    if (audio === null) return;
    const now = audio.currentTime;
    if (hz > 0) {
      if (audio.state === 'suspended') audio.resume();
      if (oscillator === null) {
        oscillator = audio.createOscillator();
        oscillator.type = 'square';
        gain = audio.createGain();
        gain.gain.setValueAtTime(0, now);
        oscillator.connect(gain).connect(audio.destination);
        oscillator.start(now);
      }
      oscillator.frequency.setValueAtTime(Math.min(hz, audio.sampleRate / 2), now);
      gain.gain.setTargetAtTime(0.15, now, 0.0005);
    } else if (oscillator !== null) {
      gain.gain.setTargetAtTime(0, now, 0.0005);
      oscillator.stop(now + 0.01);
      const stopped = oscillator;
      stopped.onended = () => {
        // A silent page keeps no audio running.
        if (toneHz === 0 && oscillator === null) audio.suspend();
      };
      oscillator = null;
      gain = null;
    }
  }

  // --- The editor's folder ----------------------------------------------------------------
  function folderPath(name) {
    return kFolder + '/' + name;
  }

  function folderNames() {
    return FS.readdir(kFolder)
        .filter((name) => name !== '.' && name !== '..')
        .filter((name) => FS.isFile(FS.stat(folderPath(name)).mode))
        .sort();
  }

  // Writes the folder back to IndexedDB, so that it is there on the next visit.
  let syncing = Promise.resolve();
  function persist() {
    syncing = syncing.then(() => new Promise((resolve) => {
      FS.syncfs(false, (error) => {
        if (error) say('Could not keep the folder in this browser: ' + error);
        resolve();
      });
    }));
    return syncing;
  }

  function downloadUrl(name) {
    const blob = new Blob([FS.readFile(folderPath(name))], {type: 'application/octet-stream'});
    return URL.createObjectURL(blob);
  }

  function showFiles() {
    for (const url of fileUrls) URL.revokeObjectURL(url);
    fileUrls = [];
    fileList.textContent = '';
    const names = folderNames().filter((name) => !introNames.has(name));
    if (names.length === 0) {
      const empty = document.createElement('li');
      empty.className = 'empty';
      empty.textContent = 'No files yet: save with S (sprite) or F5 (palette), or drop one here.';
      fileList.appendChild(empty);
      return;
    }
    for (const name of names) {
      const item = document.createElement('li');
      const link = document.createElement('a');
      const url = downloadUrl(name);
      fileUrls.push(url);
      link.href = url;
      link.download = name;
      link.textContent = name;
      const size = document.createElement('span');
      size.className = 'size';
      size.textContent = FS.stat(folderPath(name)).size + ' bytes';
      item.append(link, ' ', size);
      fileList.appendChild(item);
    }
  }

  // A save ends with the new file renamed over the old one: that is when it is offered.
  function offerDownload(name) {
    const link = document.createElement('a');
    link.href = downloadUrl(name);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  function saved(name) {
    say('Saving ' + name + '...');
    showFiles();
    offerDownload(name);
    persist().then(() => say('Saved ' + name + ': downloaded, and kept in this browser.'));
  }

  function watchSaves() {
    const rename = FS.rename;
    FS.rename = function(oldPath, newPath) {
      const result = rename.apply(this, arguments);
      // What the page does with a saved file must not turn the save into a failed one.
      try {
        const full = PATH.normalize(newPath.startsWith('/') ? newPath : FS.cwd() + '/' + newPath);
        if (PATH.dirname(full) === kFolder) saved(PATH.basename(full));
      } catch (error) {
        console.error('fernleaf: after saving ' + newPath + ': ' + error);
      }
      return result;
    };
  }

  function openFolder() {
    FS.mkdir(kFolder);
    FS.mount(IDBFS, {}, kFolder);
    addRunDependency('fernleaf-folder');
    FS.syncfs(true, (error) => {
      if (error) say('This browser keeps no files for the page: ' + error);
      removeRunDependency('fernleaf-folder');
    });
  }

  function copyIntro() {
    const names = FS.readdir(kIntroDir).filter((name) => name !== '.' && name !== '..');
    for (const name of names) {
      FS.writeFile(folderPath(name), FS.readFile(kIntroDir + '/' + name));
    }
    introNames = new Set(names);
  }

  // --- Pictures ---------------------------------------------------------------------------
  // The decoder module (web_pictures.mjs) loads beside the program; the picture last decoded
  // waits here until the program has copied it.
  let decoded = null;

  async function decodePicture(bytes, kind) {
    decoded = null;
    const decoder = await pictureDecoder;
    decoded = decoder ? await decoder.decodePicture(bytes, kind) : null;
    return decoded ? 1 : 0;
  }

  function pictureField(field) {
    if (decoded === null) return 0;
    switch (field) {
      case 0: return decoded.width;
      case 1: return decoded.height;
      case 2: return decoded.indexed ? 1 : 0;
      case 3: return decoded.indexed ? decoded.transparent : -1;
      case 4: return decoded.pixels.length;
      case 5: return decoded.indexed ? decoded.colours.length : 0;
      default: return 0;
    }
  }

  function pictureCopy(which, out, length) {
    if (decoded === null) return;
    const source = which === 0 ? decoded.pixels : (decoded.indexed ? decoded.colours : null);
    if (source && length > 0) HEAPU8.set(source.subarray(0, Math.min(length, source.length)), out);
    if (which === 1) decoded = null;
  }

  // --- Files from the user ----------------------------------------------------------------
  // Names of files put into the folder that the program is to load, oldest first.
  const pendingDrops = [];

  // A plain name for the folder: no path, nothing the editor's prompts could not type.
  function safeName(name) {
    const base = name.split(/[\\/]/).pop().replace(/[^A-Za-z0-9._-]/g, '_');
    return base === '' || base === '.' || base === '..' ? 'dropped' : base;
  }

  async function receiveFiles(files) {
    for (const file of files) {
      const name = safeName(file.name);
      try {
        const bytes = new Uint8Array(await file.arrayBuffer());
        FS.writeFile(folderPath(name), bytes);
      } catch (e) {
        say('Could not read ' + file.name + ': ' + e);
        continue;
      }
      pendingDrops.push(name);
      say('Opened ' + name + ' (now in the folder).');
    }
    persist();
    showFiles();
    wake();
    canvas.focus();
  }

  function takeDrop(namePtr, nameSize) {
    const name = pendingDrops.shift();
    if (name === undefined) return 0;
    stringToUTF8(name, namePtr, nameSize);
    return 1;
  }

  canvas.addEventListener('dragover', (event) => {
    event.preventDefault();
    canvas.classList.add('dropping');
  });
  canvas.addEventListener('dragleave', () => canvas.classList.remove('dropping'));
  canvas.addEventListener('drop', (event) => {
    event.preventDefault();
    canvas.classList.remove('dropping');
    if (running && event.dataTransfer) receiveFiles(Array.from(event.dataTransfer.files));
  });
  const picker = document.getElementById('picker');
  document.getElementById('open').addEventListener('click', () => picker.click());
  picker.addEventListener('change', () => {
    if (running) receiveFiles(Array.from(picker.files));
    picker.value = '';
  });

  // --- The program's life -----------------------------------------------------------------
  function opened() {
    running = true;
    canvas.focus();
  }

  function ended() {
    running = false;
    releaseHeld();
    setTone(0);
    canvas.hidden = true;
    banner.textContent = new TextDecoder('latin1').decode(new Uint8Array(stdoutBytes));
    banner.hidden = false;
    say('The editor has ended. Reload the page to start it again.');
    document.body.classList.add('ended');
  }

  function stdout(bytes) {
    for (const b of bytes) stdoutBytes.push(b);
  }

  // The page's address may ask for the exact VGA colours, as the window's command line may.
  const query = new URLSearchParams(location.search);
  if (query.has('exact-colours') || query.has('exact-colors')) {
    Module.arguments = ['--exact-colours'];
  }
  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    openFolder();
    watchSaves();
  });
  Module.onRuntimeInitialized = () => {
    copyIntro();
    FS.chdir(kFolder);
    showFiles();
    say('');
  };
  Module.print = (text) => console.log(text);
  Module.printErr = (text) => console.warn(text);
  Module.onAbort = (what) => say('The editor stopped: ' + what);

  return {
    takeKey, takePointer, takeDrop, wait, putFrame, setTone, opened, ended, stdout, persist, decodePicture,
    pictureField, pictureCopy,
  };
})();
