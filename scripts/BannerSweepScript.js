  var STYLE_ID = 'tavlin-banner-style';
  var STYLE_TEXT = '[data-tavlin-banner="hidden"]{display:none!important;}';
  var HIDDEN = '[data-tavlin-banner="hidden"]';
  var SIGNATURES = [
    'desktop notifications',
    'turn on notifications',
    'turn notifications on',
    'enable notifications',
    'allow notifications',
    'notifications are off',
    'notifications are turned off',
    'notifications are blocked',
    'stay in the know',
    'never miss a message',
    'get notified'
  ];
  var EXAMINED = 'div, section, aside, [role="region"], [role="alert"], [role="status"]';
  var FORBIDDEN = 'input, textarea, select, form, video, canvas, iframe, [contenteditable="true"], ' +
    '[role="dialog"], [aria-modal="true"], [role="main"]';
  var CONTROLS = 'button, a[href], [role="button"]';
  var DISMISS_GLYPHS = ['\u2715', '\u00D7', '\u2716'];
  var sentKeys = {};

  // What a sweep already knows. An element whose text is empty or over 400
  // characters, or that has neither a signature in its text nor a dismiss
  // button, can never be hidden or reported, and that verdict depends only
  // on the text and the buttons inside it: it is kept until a change inside
  // the element (seen by the watcher below) drops it. The other examined
  // elements, the live ones, are the only ones a sweep has to evaluate. A
  // change marks the changed element and its ancestors (and whatever was
  // inserted) dirty; a sweep decides again only about those, and scans the
  // whole page only at the first sweep and after changes too big to follow
  // one by one.
  var INERT = 1;
  var LONG = 2;
  var LIVE = 3;
  var MOST_DIRTY = 2000;
  var verdicts = new WeakMap();
  var liveSet = new Set();
  var dirty = new Set();
  var scanNeeded = true;
  var watcher = null;

  function attr(el, name) { return String(el.getAttribute(name) || ''); }

  function textOf(el) { return String(el.textContent || '').replace(/\s+/g, ' ').trim(); }

  function hasDismiss(el) {
    var buttons = el.querySelectorAll('button');
    for (var i = 0; i < buttons.length; i++) {
      var b = buttons[i];
      var label = (attr(b, 'aria-label') + ' ' + attr(b, 'title')).toLowerCase();
      if (label.indexOf('dismiss') !== -1 || label.indexOf('close') !== -1) return true;
      if (DISMISS_GLYPHS.indexOf(String(b.textContent || '').replace(/\s+/g, '')) !== -1) return true;
    }
    return false;
  }

  function isStrip(el) {
    try {
      var r = el.getBoundingClientRect();
      if (!(r.width > 0 && r.height > 0)) return false;
      var windowWidth = window.innerWidth || r.width;
      return r.height >= 24 && r.height <= 140 && r.top >= -8 && r.top <= 170 && r.width >= 0.45 * windowWidth;
    } catch (e) {
      return false;
    }
  }

  function isForbidden(el) {
    try {
      if (attr(el, 'role').toLowerCase() === 'dialog' || attr(el, 'aria-modal') === 'true') return true;
      return !!el.querySelector(FORBIDDEN);
    } catch (e) {
      return true;
    }
  }

  function outOfScope(el) {
    try {
      for (var i = 0; el && i < 10; i++, el = el.parentElement) {
        if (attr(el, 'role').toLowerCase() === 'dialog' || attr(el, 'aria-modal') === 'true') return true;
        var ids = (attr(el, 'data-tid') + ' ' + attr(el, 'data-testid')).toLowerCase();
        if (/call|meeting|stage|lobby/.test(ids)) return true;
      }
      return false;
    } catch (e) {
      return true;
    }
  }

  function isContainer(el) {
    for (var i = 0; el && i < 6; i++, el = el.parentElement) {
      var ids = (attr(el, 'data-tid') + ' ' + attr(el, 'data-testid') + ' ' + String(el.id || '')).toLowerCase();
      if (ids.indexOf('banner') !== -1) return true;
      var label = attr(el, 'aria-label').toLowerCase();
      if (attr(el, 'role') === 'region' && (label.indexOf('banner') !== -1 || label.indexOf('notification') !== -1))
        return true;
    }
    return false;
  }

  // The element's own markup, white space collapsed, as far as the report
  // keeps it.
  function markupOf(el, limit) { return String(el.outerHTML || '').replace(/\s+/g, ' ').slice(0, limit); }

  function report(kind, el, reason) {
    try {
      if (!pageApi()) return;
      var text = textOf(el);
      var key = kind + '\n' + reason + '\n' + text.slice(0, 60);
      if (sentKeys[key]) return;
      sentKeys[key] = true;
      var detail = kind + ' host=' + host + ' why=' + reason + ' text="' + text.slice(0, 140) + '" html=' +
        markupOf(el, 700);
      callPage('tavlin_banner_probe', { detail: detail }).then(null, function () {});
    } catch (e) {}
  }

  function candidate(el, reason) {
    el.setAttribute('data-tavlin-banner-candidate', '1');
    report('candidate', el, reason);
  }

  function evaluate(el) {
    if (el.parentElement && el.parentElement.closest(HIDDEN)) return;
    var text = textOf(el);
    if (!text || text.length > 400) return;
    if (outOfScope(el) || el.querySelector(HIDDEN)) return;

    var lower = text.toLowerCase();
    var reason = '';
    for (var i = 0; i < SIGNATURES.length && !reason; i++) {
      if (lower.indexOf(SIGNATURES[i]) !== -1) reason = 'text:' + SIGNATURES[i];
    }
    if (!reason) {
      var dismiss = hasDismiss(el);
      if (dismiss && isContainer(el)) {
        reason = 'container';
      } else {
        if (dismiss && el.querySelectorAll(CONTROLS).length >= 2 && isStrip(el)) candidate(el, 'structure-only');
        return;
      }
    }
    if (!isStrip(el)) return;

    var root = el;
    for (var step = 0; step < 6; step++) {
      var parent = root.parentElement;
      if (!parent || parent === document.body || parent === document.documentElement || !isStrip(parent) ||
          isForbidden(parent)) break;
      root = parent;
    }
    if (isForbidden(root)) {
      root = el;
      if (isForbidden(el)) {
        candidate(el, 'interactive-content');
        return;
      }
    }
    root.setAttribute('data-tavlin-banner', 'hidden');
    root.style.setProperty('display', 'none', 'important');
    report('suppressed', root, reason);
  }

  function marked(el) {
    return !!(el.getAttribute('data-tavlin-banner') || el.getAttribute('data-tavlin-banner-candidate'));
  }

  function makeDirty(node) {
    verdicts['delete'](node);
    if (scanNeeded) return;
    dirty.add(node);
    if (dirty.size > MOST_DIRTY) {
      scanNeeded = true;
      dirty.clear();
    }
  }

  // A change drops the verdicts of the changed element and its ancestors
  // (their text or buttons may differ now), and of everything inserted
  // (it may have changed while it was out of the document).
  function forget(records) {
    for (var i = 0; i < records.length; i++) {
      var record = records[i];
      for (var node = record.target; node; node = node.parentNode) if (node.nodeType === 1) makeDirty(node);
      var added = record.addedNodes;
      for (var j = 0; added && j < added.length; j++) {
        if (added[j].nodeType !== 1) continue;
        makeDirty(added[j]);
        var inside = added[j].getElementsByTagName('*');
        for (var k = 0; k < inside.length; k++) makeDirty(inside[k]);
      }
    }
  }

  // A change that could not be followed (the page broke a member the
  // bookkeeping uses) leaves no verdict standing: the next sweep judges the
  // page afresh.
  function forgetOrRescan(records) {
    try {
      forget(records);
    } catch (e) {
      verdicts = new WeakMap();
      scanNeeded = true;
    }
  }

  function watch() {
    try {
      watcher = new MutationObserver(forgetOrRescan);
      watcher.observe(document, { childList: true, subtree: true, characterData: true, attributes: true,
        attributeFilter: ['role', 'aria-label', 'title', 'data-tavlin-banner', 'data-tavlin-banner-candidate'] });
    } catch (e) {
      watcher = null;
    }
  }

  // The verdict of an element, from its text and buttons. longInside, when
  // given, holds elements with an examined descendant over 400 characters:
  // the text of an element holds the text of each descendant, so they are
  // over 400 too. The text is read one text node at a time (CDATA sections
  // are text content too) and the reading stops as soon as it is known to be
  // over 400.
  var TEXT_NODES = NodeFilter.SHOW_TEXT | NodeFilter.SHOW_CDATA_SECTION;
  function verdictOf(el, longInside) {
    if (longInside && longInside.has(el)) return LONG;
    var walker = document.createTreeWalker(el, TEXT_NODES);
    var raw = '';
    var checkAt = 400;
    for (var node = walker.nextNode(); node; node = walker.nextNode()) {
      raw += node.data;
      if (raw.length > checkAt) {
        if (raw.replace(/\s+/g, ' ').trim().length > 400) return LONG;
        checkAt = raw.length * 2;
      }
    }
    var text = raw.replace(/\s+/g, ' ').trim();
    if (text.length > 400) return LONG;
    if (!text) return INERT;
    var lower = text.toLowerCase();
    for (var i = 0; i < SIGNATURES.length; i++) if (lower.indexOf(SIGNATURES[i]) !== -1) return LIVE;
    return hasDismiss(el) ? LIVE : INERT;
  }

  function judged(el, longInside) {
    var verdict = verdicts.get(el);
    if (verdict === undefined) {
      try { verdict = verdictOf(el, longInside); } catch (e) { verdict = LIVE; }
      verdicts.set(el, verdict);
    }
    return verdict;
  }

  // The whole page: every examined element judged, backwards through
  // document order so that descendants come before their ancestors.
  function scan() {
    var found = document.querySelectorAll(EXAMINED);
    var longInside = new WeakSet();
    liveSet = new Set();
    for (var i = found.length - 1; i >= 0; i--) {
      var el = found[i];
      var verdict = judged(el, longInside);
      if (verdict === LONG) {
        for (var p = el.parentNode; p && !longInside.has(p); p = p.parentNode) longInside.add(p);
      } else if (verdict === LIVE) {
        liveSet.add(el);
      }
    }
  }

  // An element takes part only while it is in this document's own tree: one
  // moved into a shadow root or into another document (a frame's) is still
  // connected, but no longer in the page the sweep looks after.
  function inPage(el) { return el.getRootNode() === document; }

  // Only the elements a change touched.
  function update() {
    dirty.forEach(function (el) {
      try {
        if (inPage(el) && el.matches(EXAMINED) && judged(el, null) === LIVE) liveSet.add(el);
        else liveSet['delete'](el);
      } catch (e) {
        liveSet.add(el);
      }
    });
    dirty.clear();
  }

  // The live elements still in the page and without a mark, deepest first;
  // equal depths in document order.
  function liveInOrder() {
    var list = [];
    liveSet.forEach(function (el) {
      if (!inPage(el)) liveSet['delete'](el);
      else if (!marked(el)) list.push({ el: el, depth: depthOf(el) });
    });
    list.sort(function (a, b) {
      if (a.depth !== b.depth) return b.depth - a.depth;
      return a.el.compareDocumentPosition(b.el) & 4 ? -1 : 1;
    });
    return list.map(function (entry) { return entry.el; });
  }

  function depthOf(el) {
    var depth = 0;
    for (var p = el.parentNode; p; p = p.parentNode) depth++;
    return depth;
  }

  function sweep(quiet) {
    // Without a watcher every sweep starts afresh; with one, an unchanged
    // page has nothing new to judge.
    if (quiet === true && watcher) return;
    try {
      if (!document.getElementById(STYLE_ID)) {
        var style = document.createElement('style');
        style.id = STYLE_ID;
        style.textContent = STYLE_TEXT;
        (document.head || document.documentElement).appendChild(style);
      }
      if (watcher) {
        forgetOrRescan(watcher.takeRecords());
      } else {
        verdicts = new WeakMap();
        scanNeeded = true;
      }
      if (scanNeeded) {
        dirty.clear();
        scan();
        scanNeeded = false;
      } else if (dirty.size) {
        update();
      }
      var live = liveInOrder();
      for (var j = 0; j < live.length; j++) {
        try {
          if (!marked(live[j])) evaluate(live[j]);
        } catch (e) {}
      }
    } catch (e) {}
  }

  try { window.__tavlinTeamsBannerSweep = sweep; } catch (e) {}
  watch();

  try { watchPageTree(sweep, 250); } catch (e) {}

  try {
    everyTick(sweep);
    sweep();
    setTimeout(sweep, 1200);
    setTimeout(sweep, 3000);
  } catch (e) {}
