// Recordings in the page: record a game and download it as a .dem file, and
// play or verify a .dem file the player opens or drops on the page, through
// the program's own --record, --play and --verify. Each of these starts the
// program again, so the page reloads with what to do next kept for one
// reload in the tab's session storage. Prepended after page.js.

Module.recordings = (function () {
  'use strict';
  const NEXT = 'brimwald-next-run';
  const RECORDING = 'brimwald-run.dem';
  const FOLDER = '/shots';  // the program's current folder
  const byId = (id) => document.getElementById(id);
  // What this run of the page does: null (plain play), 'record', 'play' or 'verify'.
  let mode = null, name = null;
  const report = [];
  const made = { name: null, bytes: null };  // the last recording handed to the downloads

  // ---- across the reload -----------------------------------------------------

  function toBase64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }

  function fromBase64(text) {
    const raw = atob(text);
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  function takeNext() {
    try {
      const text = sessionStorage.getItem(NEXT);
      sessionStorage.removeItem(NEXT);
      return text ? JSON.parse(text) : null;
    } catch (e) {
      return null;
    }
  }

  function restartWith(next) {
    try {
      sessionStorage.setItem(NEXT, JSON.stringify(next));
    } catch (e) {
      Module.page.say('The browser cannot keep this recording over the reload it needs (' + e.message + ').');
      return;
    }
    location.reload();
  }

  // ---- the buttons and the drop ----------------------------------------------

  function openFile(file, how) {
    // The reload would lose the game being recorded. Asked of the newest run:
    // the listeners that call this are the first run's (wire).
    if (Module.recordings.mode() === 'record') {
      Module.page.say('Stop the recording first: it is downloaded as the game ends.');
      return;
    }
    file.arrayBuffer().then(
      (buffer) => restartWith({ mode: how, name: file.name, data: toBase64(new Uint8Array(buffer)) }),
      (e) => Module.page.say('cannot read ' + file.name + ': ' + e.message));
  }

  function download(fileName, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = fileName;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    made.name = fileName;
    made.bytes = bytes;
  }

  function wire() {
    const record = byId('record');
    if (!record) return;
    const chooser = byId('dem-file');
    let how = 'play';
    record.textContent = mode === 'record' ? 'Stop and download the recording' : 'Record a game';
    // Wired once: a game that starts again runs this script again (page.js),
    // and the button asks the newest run what it does.
    if (window.brimwaldRecordingsWired) return;
    window.brimwaldRecordingsWired = true;
    record.addEventListener('click', () => {
      // The quit ends the game like the desktop's close button; the exit hands the file over.
      if (Module.recordings.mode() === 'record') _web_quit();
      else restartWith({ mode: 'record' });
    });
    byId('play-recording').addEventListener('click', () => { how = 'play'; chooser.click(); });
    byId('verify-recording').addEventListener('click', () => { how = 'verify'; chooser.click(); });
    chooser.addEventListener('change', () => {
      if (chooser.files.length) openFile(chooser.files[0], how);
      chooser.value = '';
    });
    // A file dropped on the page plays, unless it is a resource file.
    document.addEventListener('dragover', (e) => e.preventDefault());
    document.addEventListener('drop', (e) => {
      const file = e.dataTransfer && e.dataTransfer.files[0];
      if (!file || /\.rsc$/i.test(file.name)) return;
      e.preventDefault();
      openFile(file, 'play');
    });
  }

  // ---- this run ----------------------------------------------------------------

  function showReport() {
    const pre = byId('report');
    pre.textContent = report.join('\n');
    pre.hidden = false;
    byId('stage').hidden = true;
  }

  const next = takeNext();
  if (next && next.mode === 'record') {
    mode = 'record';
    Module.arguments.push('--record', RECORDING);
  } else if (next && (next.mode === 'play' || next.mode === 'verify') && typeof next.data === 'string') {
    mode = next.mode;
    // Under its own name, so that the sentences name it as the player knows it.
    name = String(next.name || 'run.dem').replace(/[\/\\]/g, '_');
    const bytes = fromBase64(next.data);
    (Module.preRun = Module.preRun || []).push(() => {
      FS.mkdirTree(FOLDER);
      FS.writeFile(FOLDER + '/' + name, bytes);
    });
    Module.arguments.push('--' + mode, name);
  }

  // A verification prints its verdict and table, or its refusal: the page shows both.
  if (mode === 'verify') {
    const print = Module.print, printErr = Module.printErr;
    Module.print = (text) => { report.push(text); print(text); };
    Module.printErr = (text) => { report.push(text); printErr(text); };
  }

  const pageExit = Module.onExit;
  Module.onExit = (status) => {
    if (mode === 'verify') {
      showReport();
      return;
    }
    if (mode === 'record') {
      try {
        download(RECORDING, FS.readFile(FOLDER + '/' + RECORDING));
        Module.page.say('wrote ' + RECORDING);
      } catch (e) {
        Module.page.say('The recording could not be read back: ' + e.message);
      }
      mode = null;
      const record = byId('record');
      if (record) record.textContent = 'Record a game';
    }
    if (pageExit) pageExit(status);
  };

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', wire);
  else wire();

  return { mode: () => mode, report: () => report.slice(), made };
})();
