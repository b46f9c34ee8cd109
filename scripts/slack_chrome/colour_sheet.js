  // --- The Slack colour sheet ---------------------------------------------

  var THEME_ID = 'tavlin-slack-theme';
  var lastDark = null;

  function applyTheme(css) {
    try {
      setText(ensureStyle(THEME_ID), css == null || css === '' ? '' : String(css));
    } catch (e) {}
  }

  function nativeSlackDark() {
    try {
      var value = String(styleOf(html()).getPropertyValue('--sk_primary_background') || '').trim();
      var m = /(\d+)[,\s]+(\d+)[,\s]+(\d+)/.exec(value);
      if (m) {
        var brightness = (0.2126 * Number(m[1]) + 0.7152 * Number(m[2]) + 0.0722 * Number(m[3])) / 255;
        return brightness < 0.5;
      }
    } catch (e) {}
    try {
      if (typeof window.matchMedia !== 'function') return false;
      return !!window.matchMedia('(prefers-color-scheme: dark)').matches;
    } catch (e) {
      return true;
    }
  }

  // Our own sheet sets the variable being measured, so it is switched off
  // for the measure; disabling it leaves the document untouched, where
  // emptying its text would be a change every observer sees. Switching it
  // counts as a style write; the count the re-pull check has seen moves
  // past our own two, so our measure never makes the next check measure
  // again.
  function slackDark() {
    var sheet = null;
    var was = false;
    try {
      var el = document.getElementById(THEME_ID);
      if (el && el.textContent && el.sheet) sheet = el.sheet;
    } catch (e) { sheet = null; }
    if (!sheet) return nativeSlackDark();
    var before = writesNow();
    try {
      was = sheet.disabled;
      sheet.disabled = true;
    } catch (e) {}
    try {
      return nativeSlackDark();
    } finally {
      try { sheet.disabled = was; } catch (e) {}
      if (before !== null) {
        var own = writesNow() - before;
        if (own > 0) writesSeen += own;
      }
    }
  }

  function writesNow() {
    try { return writes ? writes.count() : null; } catch (e) { return null; }
  }

  function pullTheme() {
    try {
      if (!pageApi()) return;
      var dark = slackDark();
      lastDark = dark;
      // Through the page global, as the application applies its pushes.
      callPage('tavlin_get_slack_theme_css', { dark: dark }).then(function (css) {
        try {
          if (typeof window.__tavlinApplySlackTheme === 'function') window.__tavlinApplySlackTheme(css);
        } catch (e) {}
      }, noop);
    } catch (e) {}
  }

  // Measuring switches the theme sheet off and on, which makes the engine
  // recompute the style of the whole page twice; so the check measures only
  // after something that could move Slack's own colour changed: an attribute
  // of the root element or the body, a style sheet added, removed or
  // rewritten, a sheet element's address, media, disabled state or relation,
  // a sheet element finishing its load (a sheet that arrives after the check
  // that followed its insertion), a style write through the style sheet
  // objects (styleWrites), the colour-scheme preference or the window's
  // size. A change only marks the measure stale. A measure is still taken at
  // least once a minute.
  var darkStale = true;
  var checksUnmeasured = 0;
  var CHECKS_PER_FORCED_MEASURE = 30;
  var writes = null;
  var writesSeen = 0;

  function markDarkStale() { darkStale = true; }

  function sheetNode(node) {
    if (!node || node.nodeType !== 1) return false;
    if (isSheetElement(node)) return true;
    return !!(node.firstElementChild && node.querySelector('style, link'));
  }

  var SHEET_ATTRIBUTES = ['href', 'media', 'disabled', 'rel'];

  function isSheetElement(node) {
    if (!node || node.nodeType !== 1) return false;
    var name = String(node.nodeName).toUpperCase();
    return name === 'STYLE' || name === 'LINK';
  }

  function touchesSheets(records) {
    for (var i = 0; i < records.length; i++) {
      var record = records[i];
      if (record.type === 'attributes') {
        if (isSheetElement(record.target)) return true;
        continue;
      }
      var target = record.type === 'characterData' ? record.target.parentNode : record.target;
      if (target && target.nodeType === 1 && String(target.nodeName).toUpperCase() === 'STYLE') return true;
      var lists = [record.addedNodes, record.removedNodes];
      for (var l = 0; l < lists.length; l++) {
        for (var j = 0; lists[l] && j < lists[l].length; j++) if (sheetNode(lists[l][j])) return true;
      }
    }
    return false;
  }

  function watchDarkness() {
    try {
      new MutationObserver(function (records) {
        try {
          if (!darkStale && touchesSheets(records)) darkStale = true;
        } catch (e) {
          darkStale = true;
        }
      }).observe(document, { childList: true, subtree: true, characterData: true,
                             attributes: true, attributeFilter: SHEET_ATTRIBUTES });
    } catch (e) {}
    try {
      var query = window.matchMedia && window.matchMedia('(prefers-color-scheme: dark)');
      if (query && query.addEventListener) query.addEventListener('change', markDarkStale);
      else if (query && query.addListener) query.addListener(markDarkStale);
    } catch (e) {}
    try { window.addEventListener('resize', markDarkStale); } catch (e) {}
    // A sheet's load or failure does not bubble and never reaches the
    // window; captured on the document it is heard from every element.
    function sheetSettled(event) {
      try {
        if (!darkStale && isSheetElement(event.target)) darkStale = true;
      } catch (e) {
        darkStale = true;
      }
    }
    try {
      document.addEventListener('load', sheetSettled, true);
      document.addEventListener('error', sheetSettled, true);
    } catch (e) {}
    try {
      writes = styleWrites();
      writesSeen = writes.count();
    } catch (e) {}
  }

  // The root element and the body may not exist yet when the script starts,
  // and the page may replace them; each is watched once it is there. Rules
  // such as :root:has(body.dark) read the body's attributes as well.
  var rootWatched = null;
  var bodyWatched = null;
  function watchAttributesOf(el, watched) {
    if (!el || el === watched) return watched;
    new MutationObserver(markDarkStale).observe(el, { attributes: true });
    darkStale = true;
    return el;
  }

  function watchRoot() {
    try {
      rootWatched = watchAttributesOf(html(), rootWatched);
      bodyWatched = watchAttributesOf(document.body, bodyWatched);
    } catch (e) {}
  }

  function repullCheck() {
    try {
      watchRoot();
      if (lastDark === null) return;
      checksUnmeasured += 1;
      if (writes && writes.count() !== writesSeen) {
        writesSeen = writes.count();
        darkStale = true;
      }
      if (!darkStale && checksUnmeasured < CHECKS_PER_FORCED_MEASURE) return;
      darkStale = false;
      checksUnmeasured = 0;
      if (slackDark() !== lastDark) pullTheme();
    } catch (e) {}
  }
