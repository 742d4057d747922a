// platform/web/web_page.js -- the page's half of the web backend, put before the compiled
// program: the canvas, key and pointer events, the tone, the editor's folder (kept through
// web_folder.js), the file list with its downloads, saves and files opened or dropped on the
// page, and the line under the canvas that tells how each ended.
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

  // The line under the canvas: what the page or the editor last reported, and of which kind
  // (working, done, warning, failed), each from the result it tells of.
  let startupWarning = '';
  function tell(text, kind) {
    statusLine.textContent = text;
    statusLine.className = kind;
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
    // Ctrl+Shift+E and Ctrl+Shift+G export the sprite; the editor reads neither.
    if (event.ctrlKey && event.shiftKey && (event.code === 'KeyE' || event.code === 'KeyG')) {
      if (down && !event.repeat) exportSprite(event.code === 'KeyE' ? 'sheet' : 'gif');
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
    if (down) markWorked();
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
    markWorked();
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
  // The program works on the folder in memory; each file saved, dropped or removed there is
  // also kept in (or taken out of) the browser's storage on its own (web_folder.js).
  function folderPath(name) {
    return kFolder + '/' + name;
  }

  function inFolder(name) {
    try {
      return FS.isFile(FS.stat(folderPath(name)).mode);
    } catch (e) {
      return false;
    }
  }

  function folderNames() {
    return FS.readdir(kFolder)
        .filter((name) => name !== '.' && name !== '..')
        .filter(inFolder)
        .sort();
  }

  // Saves of this tab, by name: the stamp the storage kept each with.
  const keptHere = new Map();

  function downloadUrl(name) {
    const blob = new Blob([FS.readFile(folderPath(name))], {type: 'application/octet-stream'});
    return URL.createObjectURL(blob);
  }

  async function deleteFile(name) {
    if (!confirm('Delete ' + name + ' from the editor\'s folder in this browser? ' +
                 'This cannot be undone.')) {
      canvas.focus();
      return;
    }
    try {
      if (fernleafFolder.kept()) await fernleafFolder.remove(name);
      if (inFolder(name)) FS.unlink(folderPath(name));
      keptHere.delete(name);
      tell('Deleted ' + name + '.', 'done');
    } catch (error) {
      tell('Could not delete ' + name + ': ' + error.message, 'failed');
    }
    showFiles();
    canvas.focus();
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
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.className = 'delete';
      remove.textContent = 'Delete';
      remove.setAttribute('aria-label', 'Delete ' + name);
      remove.addEventListener('click', () => deleteFile(name));
      item.append(link, ' ', size, ' ', remove);
      fileList.appendChild(item);
    }
  }

  function offerDownload(name, bytes) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  // The folder's file `name` as the storage has it again (or gone, when it has none): after a
  // save the storage refused, the editor's failed save leaves the file it replaced.
  async function restoreKept(name) {
    try {
      const record = await fernleafFolder.read(name);
      if (record) {
        FS.writeFile(folderPath(name), record.bytes);
      } else if (inFolder(name)) {
        FS.unlink(folderPath(name));
      }
    } catch (error) {
      console.warn('fernleaf: ' + name + ' stays as saved in memory: ' + error);
    }
  }

  // After a save wrote `path` whole: offers it as a download, then keeps it in the storage. 1
  // once kept; 0 when the storage refused it or gave no answer in time (the save then fails).
  async function keepSavedFile(path) {
    let name;
    let bytes;
    try {
      const full = PATH.normalize(path.startsWith('/') ? path : FS.cwd() + '/' + path);
      name = PATH.basename(full);
      bytes = FS.readFile(full);
      offerDownload(name, bytes);
      // Outside the folder (a typed path elsewhere in memory) the download is all there is.
      if (PATH.dirname(full) !== kFolder) {
        tell('Saved ' + name + ': downloaded.', 'done');
        return 1;
      }
    } catch (error) {
      tell('Could not save ' + path + ': ' + error, 'failed');
      return 0;
    }
    if (!fernleafFolder.kept()) {
      tell('Saved ' + name + ': downloaded. This browser keeps no files for the page, so the ' +
           'folder\'s copy goes when the page closes.', 'warning');
      showFiles();
      return 1;
    }
    tell('Saving ' + name + '...', 'working');
    try {
      keptHere.set(name, await fernleafFolder.keep(name, bytes));
    } catch (error) {
      await restoreKept(name);
      showFiles();
      tell('Could not keep ' + name + ' in this browser (' + error.message + '). It was ' +
           'downloaded, but it is NOT in the folder.', 'failed');
      return 0;
    }
    showFiles();
    markSaved();
    noteSprite(path);
    tell('Saved ' + name + ': downloaded, and kept in this browser.', 'done');
    return 1;
  }

  // Another tab kept or removed a file: this tab's folder follows.
  async function otherTabChanged(change) {
    const {name} = change;
    const mine = keptHere.get(name);
    try {
      if (change.kind === 'kept') {
        const record = await fernleafFolder.read(name);
        if (record) FS.writeFile(folderPath(name), record.bytes);
        if (mine !== undefined && record && record.stamp > mine) {
          keptHere.delete(name);
          tell(name + ' was saved again in another tab of this page; that later save is the ' +
               'one kept (this tab\'s save is in your downloads).', 'warning');
        }
      } else if (change.kind === 'removed') {
        if (inFolder(name)) FS.unlink(folderPath(name));
        if (mine !== undefined) {
          keptHere.delete(name);
          tell(name + ' was deleted in another tab of this page.', 'warning');
        }
      }
    } catch (error) {
      console.warn('fernleaf: after another tab changed ' + name + ': ' + error);
    }
    showFiles();
  }

  // Fills the folder from the storage before the program starts.
  function openFolder() {
    FS.mkdir(kFolder);
    addRunDependency('fernleaf-folder');
    fernleafFolder.open().then((files) => {
      for (const file of files) FS.writeFile(folderPath(file.name), file.bytes);
      fernleafFolder.watch(otherTabChanged);
    }, (error) => {
      startupWarning = 'This browser keeps no files for the page (' +
          (error && error.message ? error.message : error) +
          '): saves are downloaded only, and the folder empties when the page closes.';
    }).finally(() => removeRunDependency('fernleaf-folder'));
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

  // A decode that takes longer than this tells how long it has taken so far.
  const kProgressAfterMs = 500;

  // Decodes in a Worker of its own (web_picture_worker.mjs), ended when it has answered; where no
  // Worker can start, here.
  function decodeInWorker(bytes, kind) {
    return new Promise((resolve, fail) => {
      let worker;
      try {
        worker = new Worker('./web_picture_worker.mjs', {type: 'module'});
      } catch (error) {
        fail(error);
        return;
      }
      worker.onmessage = (event) => {
        worker.terminate();
        resolve(event.data.picture);
      };
      worker.onerror = (event) => {
        worker.terminate();
        fail(new Error(event.message || 'the decoder stopped'));
      };
      // A copy, not a transfer: the bytes are still here should the Worker fail.
      worker.postMessage({bytes, kind});
    });
  }

  async function decodePicture(bytes, kind) {
    decoded = null;
    const started = performance.now();
    const size = (bytes.length / 1048576).toFixed(1) + ' MB';
    const progress = setInterval(() => {
      const seconds = ((performance.now() - started) / 1000).toFixed(1);
      tell('Reading a ' + kind + ' picture (' + size + ')... ' + seconds + ' s', 'working');
    }, kProgressAfterMs);
    try {
      decoded = await decodeInWorker(bytes, kind);
    } catch (error) {
      console.warn('fernleaf: decoding without a Worker: ' + error);
      const decoder = await pictureDecoder;
      decoded = decoder ? await decoder.decodePicture(bytes, kind) : null;
    } finally {
      clearInterval(progress);
    }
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
      case 6: return decoded.reduced ? 1 : 0;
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
  // Dropped files the storage did not keep, by name: why.
  const notKept = new Map();

  // A plain name for the folder: no path, nothing the editor's prompts could not type.
  function safeName(name) {
    const base = name.split(/[\\/]/).pop().replace(/[^A-Za-z0-9._-]/g, '_');
    return base === '' || base === '.' || base === '..' ? 'dropped' : base;
  }

  async function receiveFiles(files) {
    for (const file of files) {
      const name = safeName(file.name);
      let bytes;
      try {
        bytes = new Uint8Array(await file.arrayBuffer());
        FS.writeFile(folderPath(name), bytes);
      } catch (e) {
        tell('Could not read ' + file.name + ': ' + e, 'failed');
        continue;
      }
      notKept.delete(name);
      if (fernleafFolder.kept()) {
        try {
          keptHere.set(name, await fernleafFolder.keep(name, bytes));
        } catch (error) {
          notKept.set(name, error.message);
        }
      }
      pendingDrops.push(name);
      tell('Opening ' + name + '...', 'working');
    }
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

  // How the editor's load of `path` ended (0 loaded, 1 loaded with fewer colours, 2 refused),
  // with the message it printed for it, if any.
  function fileOpened(path, outcome, said) {
    const name = PATH.basename(path);
    const why = notKept.get(name);
    const unkept = why === undefined ? '' :
        ' It is NOT kept in this browser (' + why + ').';
    notKept.delete(name);
    if (outcome !== 2) noteSprite(path);
    if (outcome === 2) {
      tell((said || 'Can\'t open ' + name) + unkept, 'failed');
    } else if (outcome === 1) {
      tell('Opened ' + name + ': ' + said + unkept, 'warning');
    } else {
      tell('Opened ' + name + '.' + unkept, unkept ? 'warning' : 'done');
    }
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
  // The keys go back to the editor however the file chooser closes, a cancel included.
  let choosing = false;
  function chooserClosed() {
    if (!choosing) return;
    choosing = false;
    if (running) canvas.focus();
  }
  document.getElementById('open').addEventListener('click', () => {
    choosing = true;
    picker.click();
  });
  picker.addEventListener('cancel', chooserClosed);
  window.addEventListener('focus', () => setTimeout(chooserClosed, 0));
  picker.addEventListener('change', () => {
    choosing = false;
    if (running) receiveFiles(Array.from(picker.files));
    picker.value = '';
  });

  // --- Exports ------------------------------------------------------------------------------
  // The sprite tool's export and anim, run in the page on the sprite file last saved or opened,
  // with the palette file beside it (same name, .pal) or else the editor's current palette.
  const kSpriteMagic = 'TALVORNsprite';
  const sheetButton = document.getElementById('export-sheet');
  const gifButton = document.getElementById('export-gif');
  let lastSprite = null;
  let exporting = false;

  function noteSprite(path) {
    try {
      const full = PATH.normalize(path.startsWith('/') ? path : FS.cwd() + '/' + path);
      const head = FS.readFile(full).subarray(0, kSpriteMagic.length);
      if (String.fromCharCode(...head) !== kSpriteMagic) return;
      lastSprite = full;
      sheetButton.disabled = gifButton.disabled = false;
      const name = PATH.basename(full);
      sheetButton.title = 'The sheet of ' + name + ', as the sprite tool\'s export makes it';
      gifButton.title = name + ' as an animated GIF, as the sprite tool\'s anim makes it';
    } catch (e) {
      // Not a file this page can read: nothing to export.
    }
  }

  async function exportSprite(kind) {
    if (lastSprite === null || exporting) return;
    exporting = true;
    const name = PATH.basename(lastSprite);
    const base = name.replace(/\.[^.]*$/, '') || name;
    tell('Making the ' + (kind === 'gif' ? 'GIF' : 'sheet') + ' of ' + name + '...', 'working');
    try {
      const inputs = {[name]: FS.readFile(lastSprite)};
      const besidePath = PATH.dirname(lastSprite) + '/' + base + '.pal';
      let palette = 'current.pal';
      let from = 'the editor\'s current palette';
      try {
        inputs[base + '.pal'] = FS.readFile(besidePath);
        palette = base + '.pal';
        from = palette;
      } catch (e) {
        const at = Module._web_current_palette();
        inputs[palette] = HEAPU8.slice(at, at + 768);
      }
      const outputs = kind === 'gif' ? [base + '.gif'] : [base + '.png', base + '.json'];
      const args = kind === 'gif' ?
          ['anim', name, '--palette', palette, '--out', outputs[0]] :
          ['export', name, '--palette', palette, '--out', outputs[0], '--json', outputs[1]];
      const {runTool} = await import('./web_export.mjs');
      const result = await runTool(args, inputs, outputs);
      if (result.status !== 0) {
        tell('Could not export ' + name + ': ' + (result.said || 'the sprite tool failed'),
             'failed');
      } else {
        for (const output of outputs) offerDownload(output, result.files[output]);
        tell('Downloaded ' + outputs.join(' and ') + ' (colours from ' + from + ').', 'done');
      }
    } catch (error) {
      console.warn('fernleaf: exporting ' + name + ': ' + (error.stack || error));
      tell('Could not export ' + name + ': ' + error, 'failed');
    } finally {
      exporting = false;
      if (running) canvas.focus();
    }
  }

  sheetButton.addEventListener('click', () => exportSprite('sheet'));
  gifButton.addEventListener('click', () => exportSprite('gif'));

  // --- Unsaved work ---------------------------------------------------------------------------
  // Work the user did since the last save the page saw: keys or clicks that reached the editor,
  // until the editor itself says whether its sprite has unsaved changes (with its title).
  let unsaved = false;
  let editorTells = false;
  function markWorked() {
    if (!editorTells) unsaved = true;
  }
  function markSaved() {
    if (!editorTells) unsaved = false;
  }
  window.addEventListener('beforeunload', (event) => {
    if (!running || !unsaved) return;
    event.preventDefault();
    event.returnValue = '';
  });

  // --- The program's life -----------------------------------------------------------------
  function opened() {
    running = true;
    canvas.focus();
  }

  function ended() {
    running = false;
    unsaved = false;
    releaseHeld();
    setTone(0);
    canvas.hidden = true;
    banner.textContent = new TextDecoder('latin1').decode(new Uint8Array(stdoutBytes));
    banner.hidden = false;
    tell('The editor has ended. Reload the page to start it again.', 'done');
    document.body.classList.add('ended');
  }

  // The window's title, on the tab and above the canvas, and whether the sprite has unsaved
  // changes: leaving the page then asks first (the browser's own question).
  const titleLine = document.getElementById('title');
  function setTitle(text, changed) {
    document.title = text;
    if (titleLine) titleLine.textContent = text;
    editorTells = true;
    unsaved = changed;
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
  Module.preRun.push(openFolder);
  Module.onRuntimeInitialized = () => {
    copyIntro();
    FS.chdir(kFolder);
    showFiles();
    // A warning of the start stays until something else is told.
    tell(startupWarning, startupWarning ? 'warning' : 'done');
  };
  Module.print = (text) => console.log(text);
  Module.printErr = (text) => console.warn(text);
  Module.onAbort = (what) => tell('The editor stopped: ' + what, 'failed');

  return {
    takeKey, takePointer, takeDrop, wait, putFrame, setTone, opened, ended, stdout, keepSavedFile,
    fileOpened, decodePicture, pictureField, pictureCopy, setTitle,
  };
})();
