  // A witness only: it reports what the rail section and the pointer do and
  // never changes the page. Lengths count UTF-16 units, the page's own.
  var SECTION_ID = 'tavlin-rail-actions';
  var STRIP_WIDTH = 160;
  var MOST_STRIP_EVENTS = 150;
  var REPEAT_MS = 300;
  var DETAIL_UNITS = 2400;
  var CHUNK_UNITS = 2200;
  var MOST_SCANNED = 20000;
  var MOST_LISTED = 12;
  var WATCHED = ['tavlin_open_muse', 'tavlin_open_slack_shortcut', 'tavlin_open_slack_dms'];

  var lastSignature = '';
  var wrapperInstalled = false;
  var stripCount = 0;
  var lastStripKey = '';
  var lastStripTime = 0;
  var blurSeen = false;
  var lastBridge = -1;

  function send(kind, detail) {
    try {
      if (!pageApi()) return false;
      var text = detail === null || detail === undefined ? '' : String(detail);
      if (text.length > DETAIL_UNITS) text = text.slice(0, DETAIL_UNITS);
      callPage('tavlin_rail_probe_report', { kind: kind, detail: text }).then(null, function () {});
      return true;
    } catch (e) { return false; }
  }

  function describe(el) {
    if (el === null || el === undefined) return 'null';
    if (el === document) return '#document';
    var out = '';
    try {
      out = el.tagName ? String(el.tagName).toLowerCase() : '?';
      if (el.id) out += '#' + el.id;
      var tid = (el.getAttribute && el.getAttribute('data-tid')) || '';
      if (!tid) tid = (el.getAttribute && el.getAttribute('data-testid')) || '';
      if (tid) out += '[tid=' + tid + ']';
      var aria = el.getAttribute && el.getAttribute('aria-label');
      if (aria) out += '[aria=' + String(aria).slice(0, 24) + ']';
      var cls = el.getAttribute && el.className;
      if (typeof cls === 'string' && cls.trim()) out += '.' + cls.trim().split(/\s+/).slice(0, 2).join('.');
    } catch (e) {}
    return out;
  }

  function rectText(r) {
    return Math.round(r.width) + 'x' + Math.round(r.height) + '@' + Math.round(r.left) + ',' + Math.round(r.top);
  }

  function styleChain(el, depth) {
    var entries = [];
    var node = el;
    for (var i = 0; i < depth && node && node !== document; i++) {
      var entry = describe(node);
      try {
        var cs = getComputedStyle(node);
        entry += '{pos:' + cs.position + ',z:' + cs.zIndex + ',pe:' + cs.pointerEvents + ',disp:' + cs.display +
          ',vis:' + cs.visibility + ',op:' + cs.opacity + '}';
      } catch (e) { entry += '{nostyle}'; }
      entries.push(entry);
      node = node.parentElement;
    }
    return entries.join(' < ');
  }

  function hasFocus() {
    try { return document.hasFocus() ? 1 : 0; } catch (e) { return 0; }
  }

  function signature() {
    var section = document.getElementById(SECTION_ID);
    var children = section ? section.childNodes.length : 0;
    var visible = 0;
    var landed = 0;
    if (section) {
      var r = section.getBoundingClientRect();
      var height = window.innerHeight;
      visible = r.width > 0 && r.height > 0 && r.left < STRIP_WIDTH && r.top < height && r.bottom <= height + 8 ? 1 : 0;
      var button = section.querySelector('button');
      if (visible && button && children > 0) {
        var b = button.getBoundingClientRect();
        landed = b.height >= 40 && b.width > 0 ? 1 : 0;
      }
    }
    return 'present=' + (section ? 1 : 0) + ' landed=' + landed + ' visible=' + visible + ' children=' + children +
      ' bridge=' + (pageApi() ? 1 : 0) + ' focus=' + hasFocus() + ' vis=' + (document.visibilityState || '?');
  }

  function installWrapper() {
    if (wrapperInstalled) return;
    var c = pageApi();
    if (!c) return;
    wrapperInstalled = true;
    if (c.invoke.__tavlinProbeWrapped) return;
    var replaced = c.invoke;
    // The page's commands go through here: nothing the page did to the
    // shared prototypes (indexOf, apply, then) may stop one. The replaced
    // function is called through the engine's own Reflect.apply taken at
    // document start, and the watch list is searched by hand.
    var wrapper = function (command) {
      var watched = false;
      try {
        for (var i = 0; i < WATCHED.length; i++) if (WATCHED[i] === command) watched = true;
        if (watched) send('invoke-before', command);
      } catch (e) {}
      var result;
      try {
        result = engineApply(replaced, this, arguments);
      } catch (error) {
        try { if (watched) send('invoke-err', command + ' threw: ' + error); } catch (e) {}
        throw error;
      }
      try {
        if (watched && result && typeof result.then === 'function') {
          result.then(function () { send('invoke-ok', command); },
                      function (error) {
                        try { send('invoke-err', command + ': ' + error); } catch (e) {}
                      });
        }
      } catch (e) {}
      return result;
    };
    wrapper.__tavlinProbeWrapped = true;
    c.invoke = wrapper;
    send('probe', 'invoke wrapper installed');
  }

  function tick(quiet) {
    try { installWrapper(); } catch (e) {}
    try {
      // Everything else in the signature moves only with the page.
      var bridge = pageApi() ? 1 : 0;
      if (quiet === true && bridge === lastBridge) return;
      lastBridge = bridge;
      var current = signature();
      if (current !== lastSignature) {
        lastSignature = current;
        send('state', current);
      }
    } catch (e) {}
  }

  function stripWitness(event) {
    try {
      if (stripCount >= MOST_STRIP_EVENTS) return;
      var x = event.clientX;
      var y = event.clientY;
      if (x > STRIP_WIDTH) return;
      var target = describe(event.target);
      var key = event.type + '|' + target;
      var now = Date.now();
      if (key === lastStripKey && now - lastStripTime < REPEAT_MS) return;
      lastStripKey = key;
      lastStripTime = now;
      stripCount++;
      send('event', event.type + ' @' + Math.round(x) + ',' + Math.round(y) + ' target=' + target);
    } catch (e) {}
  }

  function railClickWitness(event) {
    try {
      var section = document.getElementById(SECTION_ID);
      var target = event.target;
      if (!section || !target || typeof target.closest !== 'function') return;
      var button = target.closest('button');
      if (!button || !section.contains(button)) return;
      var label = button.getAttribute('aria-label') || button.textContent || '';
      send('rail-click', 'button=' + String(label).trim().slice(0, 40) + ' @' + Math.round(event.clientX) + ',' +
        Math.round(event.clientY));
    } catch (e) {}
  }

  function chatButton() {
    var all = document.querySelectorAll('button, [role="button"], a');
    for (var i = 0; i < all.length; i++) {
      var el = all[i];
      var aria = (el.getAttribute('aria-label') || '').trim();
      var tids = ((el.getAttribute('data-tid') || '') + ' ' + (el.getAttribute('data-testid') || '')).toLowerCase();
      if (aria !== 'Chat' && tids.indexOf('chat') === -1) continue;
      var r = el.getBoundingClientRect();
      if (r.width > 0 && r.height > 0) return el;
    }
    return null;
  }

  function census(section) {
    var zone = section ? section.getBoundingClientRect()
                       : { left: 0, top: 0, right: 130, bottom: window.innerHeight };
    var found = [];
    var listed = [];
    function list(el, reason) {
      if (listed.indexOf(el) !== -1) return;
      listed.push(el);
      found.push({ el: el, reason: reason });
    }
    var layered = document.querySelectorAll('dialog, [popover], [role="dialog"], [role="alertdialog"], [aria-modal="true"]');
    for (var i = 0; i < layered.length; i++) list(layered[i], 'dialog/popover');
    var all = document.body ? document.body.getElementsByTagName('*') : [];
    var scanned = Math.min(all.length, MOST_SCANNED);
    for (var j = 0; j < scanned; j++) {
      var el = all[j];
      if (section && section.contains(el)) continue;
      var cs;
      try { cs = getComputedStyle(el); } catch (e) { continue; }
      if (cs.position !== 'fixed' && cs.position !== 'absolute') continue;
      var r = el.getBoundingClientRect();
      if (!(r.width > 0 && r.height > 0)) continue;
      if (r.left < zone.right && r.right > zone.left && r.top < zone.bottom && r.bottom > zone.top)
        list(el, 'covers rail, pos=' + cs.position);
    }
    return found;
  }

  function sendInChunks(text) {
    var lines = String(text).split('\n');
    var chunk = '';
    var filled = false;
    var number = 0;
    function flush() {
      number++;
      send('snapshot', 'part ' + number + ': ' + chunk);
    }
    for (var i = 0; i < lines.length; i++) {
      if (filled && chunk.length + lines[i].length + 1 > CHUNK_UNITS) {
        flush();
        chunk = '';
        filled = false;
      }
      chunk = filled ? chunk + '\n' + lines[i] : lines[i];
      filled = true;
    }
    if (filled) flush();
  }

  function snapshot(reason) {
    var why = reason === undefined || reason === null || reason === '' ? 'manual' : String(reason);
    var lines = ['=== rail probe snapshot (' + why + ') ==='];
    try {
      lines.push('focus=' + hasFocus() + ' vis=' + (document.visibilityState || '?') + ' bridge=' +
        (pageApi() ? 1 : 0));
      var section = document.getElementById(SECTION_ID);
      if (section) lines.push('section rect=' + rectText(section.getBoundingClientRect()) + ' children=' +
        section.childNodes.length);
      else lines.push('section ABSENT');
      var chat = chatButton();
      if (!chat) lines.push('native Chat button: not found');
      var points = [];
      if (section) {
        var buttons = section.querySelectorAll('button');
        for (var i = 0; i < buttons.length; i++) {
          var aria = buttons[i].getAttribute('aria-label');
          points.push({ name: 'tavlin[' + (aria ? aria.slice(0, 28) : '?') + ']', el: buttons[i] });
        }
      }
      if (chat) points.push({ name: 'native[Chat]', el: chat });
      points.forEach(function (point) {
        var r = point.el.getBoundingClientRect();
        var cx = Math.round(r.left + r.width / 2);
        var cy = Math.round(r.top + r.height / 2);
        lines.push('point ' + point.name + ' center=' + cx + ',' + cy + ' rect=' + rectText(r));
        var hit = null;
        try { hit = document.elementFromPoint(cx, cy); } catch (e) { hit = null; }
        var own = !!hit && (hit === point.el || point.el.contains(hit));
        lines.push('  fromPoint=' + describe(hit) + (own ? ' (the button itself)' : ' *** NOT THE BUTTON ***'));
        lines.push('  fromPointChain: ' + styleChain(hit, 6));
        lines.push('  buttonChain: ' + styleChain(point.el, 5));
      });
      var found = census(section);
      lines.push('top-layer census over rail zone: ' + found.length);
      found.slice(0, MOST_LISTED).forEach(function (entry) {
        var row = '  ' + describe(entry.el) + ' rect=' + rectText(entry.el.getBoundingClientRect());
        try {
          var cs = getComputedStyle(entry.el);
          row += ' z=' + cs.zIndex + ' pe=' + cs.pointerEvents + ' op=' + cs.opacity;
        } catch (e) {}
        lines.push(row + ' [' + entry.reason + ']');
      });
    } catch (error) {
      lines.push('snapshot error: ' + error);
    }
    var text = lines.join('\n');
    sendInChunks(text);
    return text;
  }

  try {
    document.addEventListener('pointerdown', stripWitness, true);
    document.addEventListener('mousedown', stripWitness, true);
    document.addEventListener('click', stripWitness, true);
    document.addEventListener('click', railClickWitness, true);
  } catch (e) {}
  window.__tavlinRailProbe = function (reason) { return snapshot(reason); };
  try {
    window.addEventListener('blur', function () { blurSeen = true; });
    window.addEventListener('focus', function () {
      if (!blurSeen) return;
      blurSeen = false;
      try { snapshot('focus-after-blur'); } catch (e) {}
    });
  } catch (e) {}
  send('probe', 'rail probe installed on ' + host);
  tick();
  everyTick(tick);
