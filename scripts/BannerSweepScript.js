
(function () {
  try {
    if (window.__tavlinBannerSweepInstalled) return;
    window.__tavlinBannerSweepInstalled = true;
  } catch (e) { return; }

  var host;
  try { host = String(location.hostname || ''); } catch (e) { return; }
  var TEAMS_HOSTS = ['@TEAMS_HOST@', '@TEAMS_CLOUD_HOST@'];
  function passesGate(name) {
    for (var i = 0; i < TEAMS_HOSTS.length; i++) {
      var tail = '.' + TEAMS_HOSTS[i];
      if (name === TEAMS_HOSTS[i] || (name.length > tail.length && name.slice(-tail.length) === tail)) return true;
    }
    return false;
  }
  if (!passesGate(host)) return;

  var GLOBAL = '@PAGE_API_GLOBAL@';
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
  var VOID = { area: 1, base: 1, br: 1, col: 1, embed: 1, hr: 1, img: 1, input: 1, link: 1, meta: 1, source: 1,
               track: 1, wbr: 1 };

  var sentKeys = {};
  var pending = false;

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

  // The element's markup with its white space collapsed, written out only
  // as far as the report keeps it.
  function markupOf(el, limit) {
    var out = '';
    function put(piece) {
      piece = piece.replace(/\s+/g, ' ');
      if (piece.charAt(0) === ' ' && out.charAt(out.length - 1) === ' ') piece = piece.slice(1);
      out += piece;
    }
    function escapeText(s) { return s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;'); }
    function escapeAttr(s) { return s.replace(/&/g, '&amp;').replace(/"/g, '&quot;'); }
    function walk(node) {
      if (out.length > limit) return;
      if (node.nodeType === 3) {
        put(escapeText(node.nodeValue || ''));
        return;
      }
      if (node.nodeType !== 1) return;
      var tag = String(node.localName || node.nodeName).toLowerCase();
      var open = '<' + tag;
      for (var i = 0; i < node.attributes.length; i++) {
        open += ' ' + node.attributes[i].name + '="' + escapeAttr(node.attributes[i].value) + '"';
      }
      put(open + '>');
      if (VOID[tag]) return;
      for (var child = node.firstChild; child && out.length <= limit; child = child.nextSibling) walk(child);
      put('</' + tag + '>');
    }
    walk(el);
    return out.slice(0, limit);
  }

  function report(kind, el, reason) {
    try {
      var shell = window[GLOBAL];
      var core = shell && shell.core;
      if (!core || typeof core.invoke !== 'function') return;
      var text = textOf(el);
      var key = kind + '\n' + reason + '\n' + text.slice(0, 60);
      if (sentKeys[key]) return;
      sentKeys[key] = true;
      var detail = kind + ' host=' + host + ' why=' + reason + ' text="' + text.slice(0, 140) + '" html=' +
        markupOf(el, 700);
      Promise.resolve(core.invoke('tavlin_banner_probe', { detail: detail })).then(null, function () {});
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

  function depthOf(el) {
    var depth = 0;
    for (var p = el.parentNode; p; p = p.parentNode) depth++;
    return depth;
  }

  function sweep() {
    try {
      if (!document.getElementById(STYLE_ID)) {
        var style = document.createElement('style');
        style.id = STYLE_ID;
        style.textContent = STYLE_TEXT;
        (document.head || document.documentElement).appendChild(style);
      }
      var found = document.querySelectorAll(EXAMINED);
      var list = [];
      for (var i = 0; i < found.length; i++) {
        if (!marked(found[i])) list.push({ el: found[i], depth: depthOf(found[i]), order: i });
      }
      list.sort(function (a, b) { return b.depth - a.depth || a.order - b.order; });
      for (var j = 0; j < list.length; j++) {
        try {
          if (!marked(list[j].el)) evaluate(list[j].el);
        } catch (e) {}
      }
    } catch (e) {}
  }

  try { window.__tavlinTeamsBannerSweep = sweep; } catch (e) {}

  try {
    new MutationObserver(function () {
      if (pending) return;
      pending = true;
      setTimeout(function () {
        pending = false;
        sweep();
      }, 250);
    }).observe(document.documentElement, { childList: true, subtree: true });
  } catch (e) {}

  try {
    setInterval(sweep, 1500);
    sweep();
    setTimeout(sweep, 1200);
    setTimeout(sweep, 3000);
  } catch (e) {}
})();
