  // The collector is its own install guard: a later delivery into the same
  // document leaves it, and its open sessions, alone.
  if (window.__tavlinDropBridge) return;
  var sessions = new Map();

  function bytesOf(b64) {
    var text = atob(String(b64));
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  function own(event, name, value) {
    try { Object.defineProperty(event, name, { value: value, configurable: true }); } catch (e) {}
  }

  function dispatch(type, target, transfer, x, y) {
    var init = { bubbles: true, cancelable: true, composed: true, clientX: x, clientY: y, dataTransfer: transfer };
    var event;
    try { event = new DragEvent(type, init); }
    catch (e) { event = new Event(type, { bubbles: true, cancelable: true, composed: true }); }
    if (event.dataTransfer !== transfer) own(event, 'dataTransfer', transfer);
    if (event.clientX !== x || event.clientY !== y) { own(event, 'clientX', x); own(event, 'clientY', y); }
    // A willing drop target cancels these two; drop itself is left alone.
    if (type !== 'drop') event.preventDefault();
    target.dispatchEvent(event);
  }

  window.__tavlinDropBridge = {
    begin: function (token, files) {
      var entries = [];
      (files || []).forEach(function (f) {
        var modified = Number(f && f.lastModified);
        entries.push({
          name: (f && f.name) ? String(f.name) : 'file',
          type: (f && f.type) ? String(f.type) : '',
          lastModified: modified ? modified : Date.now(),
          parts: []
        });
      });
      sessions.set(token, entries);
    },
    push: function (token, fileIndex, b64) {
      var entries = sessions.get(token);
      if (!entries || !entries[fileIndex]) return;
      // Kept as a Blob, whose bytes the engine keeps outside the page's
      // heap, so a large delivery does not swell the page while it arrives.
      entries[fileIndex].parts.push(new Blob([bytesOf(b64)]));
    },
    finish: function (token, x, y) {
      var entries = sessions.get(token);
      sessions.delete(token);
      if (!entries || entries.length === 0) return 0;
      var transfer;
      try { transfer = new DataTransfer(); } catch (e) { return -1; }
      var added = 0;
      entries.forEach(function (entry) {
        try {
          var blob = new Blob(entry.parts, { type: entry.type });
          var file = new File([blob], entry.name, { type: entry.type, lastModified: entry.lastModified });
          transfer.items.add(file);
          added++;
        } catch (e) {}
      });
      if (added === 0) return 0;
      var target = document.elementFromPoint(x, y) || document.body;
      if (!target) return 0;
      ['dragenter', 'dragover', 'drop'].forEach(function (type) { dispatch(type, target, transfer, x, y); });
      return added;
    },
    abort: function (token) { sessions.delete(token); }
  };
