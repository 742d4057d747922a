// platform/web/web_folder.js -- the editor's folder as the browser keeps it: one IndexedDB record
// a file, so that a save or a removal touches only its own file, and a BroadcastChannel that
// tells the page's other tabs which file changed. Put before web_page.js, which uses it.
'use strict';

const fernleafFolder = (() => {
  const kDatabase = 'fernleaf-spriter-folder';
  const kStore = 'files';
  const kChannel = 'fernleaf-spriter-folder';
  // Where the page kept its whole folder before: read once, so nothing kept there is lost.
  const kOldDatabase = '/sprites';
  const kOldStore = 'FILE_DATA';
  // No step of a save waits longer than this for the browser's storage.
  const kStorageTimeoutMs = 5000;

  // This tab among the page's others.
  const tab = Math.random().toString(36).slice(2) + Date.now().toString(36);
  let database = null;
  let channel = null;
  let lastStamp = 0;

  // `promise`, or a failure naming `what` once the time bound has passed.
  function bounded(promise, what) {
    let timer;
    const timeout = new Promise((_, fail) => {
      timer = setTimeout(() => fail(new Error(what + ' took longer than ' +
                                              kStorageTimeoutMs / 1000 + ' s')), kStorageTimeoutMs);
    });
    return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
  }

  function request(req) {
    return new Promise((ok, fail) => {
      req.onsuccess = () => ok(req.result);
      req.onerror = () => fail(req.error || new Error('the browser refused'));
    });
  }

  // A transaction's end: its requests done and written, or the reason it was not.
  function finished(transaction) {
    return new Promise((ok, fail) => {
      transaction.oncomplete = () => ok();
      transaction.onabort = () => fail(transaction.error || new Error('the browser refused'));
      transaction.onerror = () => fail(transaction.error || new Error('the browser refused'));
    });
  }

  function openDatabase(name, upgrade) {
    return new Promise((ok, fail) => {
      const req = indexedDB.open(name, 1);
      req.onupgradeneeded = () => upgrade(req.result, req.transaction);
      req.onsuccess = () => ok(req.result);
      req.onerror = () => fail(req.error || new Error('no storage'));
      req.onblocked = () => fail(new Error('storage is blocked by another tab'));
    });
  }

  // The records of the page's former whole-folder store, if it has one: {name: bytes}.
  async function oldFiles() {
    if (!indexedDB.databases) return {};
    const names = (await indexedDB.databases()).map((each) => each.name);
    if (!names.includes(kOldDatabase)) return {};
    const old = await openDatabase(kOldDatabase, () => {});
    try {
      if (!old.objectStoreNames.contains(kOldStore)) return {};
      const store = old.transaction(kOldStore, 'readonly').objectStore(kOldStore);
      const [keys, values] = await Promise.all([request(store.getAllKeys()),
                                                request(store.getAll())]);
      const files = {};
      keys.forEach((key, i) => {
        const value = values[i];
        const name = String(key).slice(kOldDatabase.length + 1);
        if (value && value.contents && name && !name.includes('/')) {
          files[name] = new Uint8Array(value.contents);
        }
      });
      return files;
    } finally {
      old.close();
    }
  }

  // Opens the store and reads every file in it: [{name, bytes, stamp}]. Files of the former
  // store that this one lacks are copied in first.
  async function open() {
    database = await bounded(openDatabase(kDatabase, (db) => {
      db.createObjectStore(kStore, {keyPath: 'name'});
    }), 'opening the storage');
    database.onversionchange = () => database.close();
    try {
      const old = await bounded(oldFiles(), 'reading the former storage');
      const names = Object.keys(old);
      if (names.length > 0) {
        const transaction = database.transaction(kStore, 'readwrite');
        const store = transaction.objectStore(kStore);
        for (const name of names) {
          const there = await request(store.getKey(name));
          if (there === undefined) store.put({name, bytes: old[name], stamp: 0, tab: ''});
        }
        await finished(transaction);
        indexedDB.deleteDatabase(kOldDatabase);
      }
    } catch (error) {
      console.warn('fernleaf: the former storage stays as it was: ' + error);
    }
    const store = database.transaction(kStore, 'readonly').objectStore(kStore);
    const records = await bounded(request(store.getAll()), 'reading the storage');
    if (typeof BroadcastChannel !== 'undefined') channel = new BroadcastChannel(kChannel);
    return records.map(({name, bytes, stamp}) => ({name, bytes: new Uint8Array(bytes), stamp}));
  }

  // A stamp later than any this tab gave and than the clock's.
  function nextStamp() {
    lastStamp = Math.max(Date.now(), lastStamp + 1);
    return lastStamp;
  }

  function tell(change) {
    if (channel) channel.postMessage(Object.assign({tab}, change));
  }

  // Keeps `bytes` as the file `name`; resolves to its stamp, or fails with the browser's reason
  // (a full quota, a refusal, no answer in time). Of two saves of one name, the later stamp wins
  // whichever reaches the storage first.
  async function keep(name, bytes) {
    if (!database) throw new Error('this browser keeps no files for the page');
    const stamp = nextStamp();
    const work = (async () => {
      const transaction = database.transaction(kStore, 'readwrite');
      const done = finished(transaction);
      const store = transaction.objectStore(kStore);
      const there = await request(store.get(name)).catch(() => undefined);
      if (!there || there.stamp <= stamp) store.put({name, bytes, stamp, tab});
      await done;
    })();
    await bounded(work, 'keeping ' + name);
    tell({kind: 'kept', name, stamp});
    return stamp;
  }

  async function remove(name) {
    if (!database) throw new Error('this browser keeps no files for the page');
    const transaction = database.transaction(kStore, 'readwrite');
    const done = finished(transaction);
    transaction.objectStore(kStore).delete(name);
    await bounded(done, 'removing ' + name);
    tell({kind: 'removed', name});
  }

  // The stored file `name`: {bytes, stamp, tab}, or null.
  async function read(name) {
    if (!database) return null;
    const store = database.transaction(kStore, 'readonly').objectStore(kStore);
    const record = await bounded(request(store.get(name)), 'reading ' + name);
    return record ? {bytes: new Uint8Array(record.bytes), stamp: record.stamp, tab: record.tab}
                  : null;
  }

  // Calls `listener({kind, name, stamp})` for each change another tab made.
  function watch(listener) {
    if (!channel) return;
    channel.onmessage = (event) => {
      const change = event.data;
      if (change && change.tab !== tab) listener(change);
    };
  }

  return {open, keep, remove, read, watch, kept: () => database !== null};
})();
