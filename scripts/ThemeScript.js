  var LIGHT_ID = 'tavlin-theme-light';
  var DARK_ID = 'tavlin-theme-dark';
  var DARK_BELOW = 0.35;
  var OBSERVER_DEBOUNCE_MS = 200;

  // The current payload's two sheets; null until the first payload arrives.
  var lightText = null;
  var darkText = null;
  var mode = null;
  var lastPayload = null;
  var observerStarted = false;
  // A non-empty payload whose show failed, waiting for the poll to show it:
  // { text: the payload when it was a text, else null }; null when none.
  var unacknowledged = null;

  // Sends a command; the answer's promise, or null when there is no invoke
  // function or the call throws. A rejection is the caller's to handle or is
  // swallowed here.
  function send(command, args) {
    try {
      return callPage(command, args);
    } catch (e) {
      return null;
    }
  }
  function sendQuietly(command, args) {
    var promise = send(command, args);
    if (promise) promise.then(null, function () {});
  }

  // --- Showing -------------------------------------------------------------

  function styleElement(id) {
    var existing = document.getElementById(id);
    if (existing) return existing;
    var parent = document.head || document.documentElement;
    if (!parent) return null;
    var style = document.createElement('style');
    style.id = id;
    parent.appendChild(style);
    return style;
  }

  function setText(element, text) {
    if (element.textContent !== text) element.textContent = text;
  }

  // Puts the variant of the current mode into its element and empties the
  // other. True when both elements hold what they should afterwards.
  function show() {
    if (lightText === null || darkText === null) return false;
    var light = styleElement(LIGHT_ID);
    var dark = styleElement(DARK_ID);
    if (!light || !dark) return false;
    var isDark = mode === 'dark';
    setText(light, isDark ? '' : lightText);
    setText(dark, isDark ? darkText : '');
    return light.isConnected && dark.isConnected;
  }

  // Whether both elements exist and hold what the current mode asks for.
  function shown() {
    if (lightText === null || darkText === null) return true;
    var light = document.getElementById(LIGHT_ID);
    var dark = document.getElementById(DARK_ID);
    if (!light || !dark) return false;
    var isDark = mode === 'dark';
    return light.textContent === (isDark ? '' : lightText) && dark.textContent === (isDark ? darkText : '');
  }

  // --- Mode detection ------------------------------------------------------

  // The elements the mode is read from are looked up by selectors that scan
  // the whole page when nothing matches; their answers are kept until an
  // element is added or removed, or an id, data-tid or data-theme changes
  // (a change of text alone moves none of them).
  var found = {};
  var foundValid = false;
  var finder = null;

  function movesElements(records) {
    for (var i = 0; i < records.length; i++) {
      var record = records[i];
      if (record.type === 'attributes') return true;
      var lists = [record.addedNodes, record.removedNodes];
      for (var l = 0; l < lists.length; l++) {
        for (var j = 0; lists[l] && j < lists[l].length; j++) if (lists[l][j].nodeType === 1) return true;
      }
    }
    return false;
  }

  function first(selector) {
    if (!finder) {
      try {
        finder = new MutationObserver(function (records) {
          try {
            if (movesElements(records)) foundValid = false;
          } catch (e) {
            foundValid = false;
          }
        });
        finder.observe(document, { childList: true, subtree: true, attributes: true,
          attributeFilter: ['id', 'data-tid', 'data-theme'] });
      } catch (e) { finder = null; }
    }
    if (finder && movesElements(finder.takeRecords())) foundValid = false;
    if (!finder || !foundValid) {
      found = {};
      foundValid = !!finder;
    }
    if (!Object.prototype.hasOwnProperty.call(found, selector)) found[selector] = document.querySelector(selector);
    return found[selector];
  }

  function attributeHint(text, classList) {
    if (text.indexOf('dark') !== -1) return 'dark';
    if (/(^|[^a-z0-9_])light([^a-z0-9_]|$)/.test(text) || text.indexOf('classic') !== -1) return 'light';
    if (classList && text.indexOf('theme-light') !== -1) return 'light';
    return null;
  }

  // Searched by hand: the mode report must not hang on the page's
  // Array.prototype.indexOf. A list of ours: no index accessor of the
  // page's sees what goes in it.
  function attributeElements() {
    var list = ownList();
    var add = function (element) {
      if (!element) return;
      for (var i = 0; i < list.length; i++) if (list[i] === element) return;
      list[list.length] = element;
    };
    add(document.documentElement);
    add(document.body);
    add(first('#app, [data-tid="app-layout"], [data-tid="app"]'));
    add(first('[data-theme]'));
    return list;
  }

  function attributeSignal() {
    var lightHint = false;
    var elements = attributeElements();
    for (var i = 0; i < elements.length; i++) {
      var element = elements[i];
      var themeText = ((element.getAttribute('data-theme') || '') + ' ' +
                       (element.getAttribute('data-tid-theme') || '')).toLowerCase();
      var hint = attributeHint(themeText, false);
      if (hint === 'dark') return 'dark';
      if (hint === 'light') lightHint = true;
      hint = attributeHint((element.getAttribute('class') || '').toLowerCase(), true);
      if (hint === 'dark') return 'dark';
      if (hint === 'light') lightHint = true;
    }
    return lightHint ? 'light' : null;
  }

  function channel(value) {
    var v = value / 255;
    return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
  }

  function backgroundSignal() {
    var selectors = ['#app', '[data-tid="app-layout"]', '[data-tid="app-layout-area--main"]', 'body'];
    for (var i = 0; i < selectors.length; i++) {
      var element = first(selectors[i]);
      if (!element) continue;
      var colour = String(getComputedStyle(element).backgroundColor || '');
      var match = /^rgba?\(\s*([^,()]+),\s*([^,()]+),\s*([^,()]+)(?:,\s*([^,()]+))?\)$/.exec(colour);
      if (!match) continue;
      if (match[4] !== undefined && Number(match[4]) === 0) continue;
      var r = Number(match[1]);
      var g = Number(match[2]);
      var b = Number(match[3]);
      if (!isFinite(r) || !isFinite(g) || !isFinite(b)) continue;
      var luminance = 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
      return luminance < DARK_BELOW ? 'dark' : 'light';
    }
    return null;
  }

  function detectMode() {
    var signal = null;
    try { signal = attributeSignal(); } catch (e) {}
    if (signal) return signal;
    try { signal = backgroundSignal(); } catch (e) {}
    return signal || 'light';
  }

  function evaluateMode() {
    var detected = detectMode();
    if (detected === mode) return;
    mode = detected;
    try { show(); } catch (e) {}
    sendQuietly('tavlin_set_window_mode', { mode: detected });
  }

  // --- Payloads ------------------------------------------------------------

  function member(object, name) {
    var value = object && object[name];
    return typeof value === 'string' ? value : '';
  }

  function sheetsOf(payload) {
    if (payload !== null && typeof payload === 'object') return [member(payload, 'light'), member(payload, 'dark')];
    var text = String(payload);
    if (text.charAt(0) === '{') {
      try {
        var parsed = JSON.parse(text);
        if (parsed !== null && typeof parsed === 'object') return [member(parsed, 'light'), member(parsed, 'dark')];
      } catch (e) {}
    }
    return [text, text];
  }

  function acknowledge() {
    sendQuietly('tavlin_theme_applied', { cssBytes: (lightText + '|' + darkText).length });
  }

  // Installs a payload. It is remembered as the last payload, and
  // acknowledged, only once it is on screen: a payload that could not be
  // shown (no root element yet) is shown by the poll from the stored texts
  // and acknowledged then, and until then an identical pull is applied, not
  // dropped as already shown.
  function applyTheme(payload) {
    try {
      unacknowledged = null;
      var empty = payload === undefined || payload === null || payload === '';
      var sheets = empty ? ['', ''] : sheetsOf(payload);
      lightText = sheets[0];
      darkText = sheets[1];
      if (!empty) {
        try { evaluateMode(); } catch (e) {}
      }
      if (!show()) {
        lastPayload = null;
        if (!empty) unacknowledged = { text: typeof payload === 'string' ? payload : null };
        return;
      }
      if (typeof payload === 'string') lastPayload = payload;
      if (!empty) acknowledge();
    } catch (e) {
      lastPayload = null;
    }
  }

  // The poll has put a payload on screen whose own show failed.
  function acknowledgeLateShow() {
    if (!unacknowledged || !shown()) return;
    if (unacknowledged.text !== null) lastPayload = unacknowledged.text;
    unacknowledged = null;
    acknowledge();
  }

  function forceModeReport() {
    try {
      mode = null;
      evaluateMode();
    } catch (e) {}
  }

  function pull() {
    try {
      var promise = send('tavlin_get_theme_css', {});
      if (!promise) return;
      promise.then(function (answer) {
        try {
          var text = answer === undefined || answer === null ? '' : String(answer);
          if (text === lastPayload) return;
          if (typeof window.__tavlinApplyTheme === 'function') window.__tavlinApplyTheme(text);
        } catch (e) {}
      }, function () {});
    } catch (e) {}
  }

  function burst() {
    pull();
    setTimeout(pull, 300);
    setTimeout(pull, 900);
  }

  // --- Observing -----------------------------------------------------------

  function startObserver() {
    if (observerStarted) return;
    var root = document.documentElement;
    if (!root) return;
    var observer = new MutationObserver(debounced(function () {
      try { evaluateMode(); } catch (e) {}
    }, OBSERVER_DEBOUNCE_MS));
    var options = { attributes: true, attributeFilter: ['data-theme', 'class', 'style'] };
    observer.observe(root, options);
    observerStarted = true;
    if (document.body) observer.observe(document.body, options);
  }

  try {
    window.__tavlinForceModeReport = forceModeReport;
    window.__tavlinApplyTheme = applyTheme;
  } catch (e) {}

  try {
    pull();
    setTimeout(pull, 1200);
    setTimeout(pull, 3000);
  } catch (e) {}

  try {
    window.addEventListener('pageshow', function () { try { burst(); } catch (e) {} });
    window.addEventListener('popstate', function () { try { pull(); } catch (e) {} });
    window.addEventListener('hashchange', function () { try { pull(); } catch (e) {} });
    document.addEventListener('visibilitychange', function () {
      try { if (!document.hidden) burst(); } catch (e) {}
    });
  } catch (e) {}

  try {
    everyTick(function (quiet) {
      // An unchanged page keeps its mode and what is shown; a show still
      // owed is tried on every tick.
      if (quiet === true && observerStarted && !unacknowledged) return;
      try { startObserver(); } catch (e) {}
      try { evaluateMode(); } catch (e) {}
      // A show that failed, or elements the page removed or rewrote, are
      // put right from the stored texts.
      try { if (!shown()) show(); } catch (e) {}
      try { acknowledgeLateShow(); } catch (e) {}
    });
  } catch (e) {}
