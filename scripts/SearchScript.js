  var STYLE_ID = 'tavlin-search-style';
  var STYLE_TEXT = '[data-tavlin-search="hidden"]{display:none!important;}';
  var BUTTON_ID = 'tavlin-search-toggle';
  var MARK = 'data-tavlin-search';
  var SVG_NS = 'http://www.w3.org/2000/svg';
  var BUTTON_STYLE = 'display:inline-flex;align-items:center;justify-content:center;width:34px;height:34px;' +
    'margin:0 4px;padding:0;border:none;border-radius:17px;background:transparent;color:inherit;cursor:pointer;' +
    'flex:0 0 auto;align-self:center;';

  var open = false;
  var input = null;
  var box = null;
  var btn = null;

  function attr(el, name) { return String(el.getAttribute(name) || ''); }

  function score(el) {
    try {
      var points = 0;
      if (attr(el, 'type').toLowerCase() === 'search') points += 3;
      var labels = (attr(el, 'placeholder') + ' ' + attr(el, 'aria-label') + ' ' + attr(el, 'name')).toLowerCase();
      if (labels.indexOf('search') !== -1) points += 3;
      var ids = [];
      for (var a = el, i = 0; a && i < 5; i++, a = a.parentElement) ids.push(attr(a, 'data-tid'), attr(a, 'data-testid'));
      if (ids.join(' ').toLowerCase().indexOf('search') !== -1) points += 3;
      var r = el.getBoundingClientRect();
      if (r.top >= 0 && r.top < 140 && r.height > 0 && r.height < 90) points += 2;
      if (el.closest('form')) points += 1;
      if (r.width === 0 && r.height === 0) points -= 2;
      return points;
    } catch (e) {
      return -1;
    }
  }

  function findField() {
    var inputs = document.querySelectorAll('input');
    var best = null;
    var bestScore = -Infinity;
    for (var i = 0; i < inputs.length; i++) {
      var points = score(inputs[i]);
      if (points > bestScore) {
        best = inputs[i];
        bestScore = points;
      }
    }
    if (best && bestScore >= 4) return best;
    var searchbox = document.querySelector('[role="searchbox"]');
    if (!searchbox) return null;
    if (searchbox.tagName === 'INPUT') return searchbox;
    return searchbox.querySelector('input');
  }

  function findWidget(field) {
    try {
      var found = null;
      var candidate = null;
      for (var el = field.parentElement, i = 0; el && el !== document.body && i < 8; i++, el = el.parentElement) {
        if (el.querySelector('[data-tid*="avatar"], [data-tid*="profile"], [data-tid*="presence"]')) break;
        var r = el.getBoundingClientRect();
        var ids = (attr(el, 'data-tid') + ' ' + attr(el, 'data-testid')).toLowerCase();
        if (ids.indexOf('search') !== -1 && r.height > 0 && r.height <= 120) {
          found = el;
          break;
        }
        if (r.height > 0 && r.height <= 100 && r.width >= 200) candidate = el;
      }
      var widget = found || candidate;
      if (widget && widget.getBoundingClientRect().width > 0.94 * window.innerWidth) return null;
      return widget;
    } catch (e) {
      return null;
    }
  }

  function ensureStyle() {
    if (document.getElementById(STYLE_ID)) return;
    var style = document.createElement('style');
    style.id = STYLE_ID;
    style.textContent = STYLE_TEXT;
    (document.head || document.documentElement).appendChild(style);
  }

  // Each write is skipped when the page already shows it, so the periodic
  // tick leaves an unchanged page untouched.
  function applyState() {
    if (box) {
      if (open) {
        if (box.hasAttribute(MARK)) box.removeAttribute(MARK);
        if (box.style.getPropertyValue('display')) box.style.removeProperty('display');
      } else {
        if (box.getAttribute(MARK) !== 'hidden') box.setAttribute(MARK, 'hidden');
        if (box.style.getPropertyValue('display') !== 'none' || box.style.getPropertyPriority('display') !== 'important')
          box.style.setProperty('display', 'none', 'important');
      }
    }
    if (btn) {
      var pressed = open ? 'true' : 'false';
      if (btn.getAttribute('aria-pressed') !== pressed) btn.setAttribute('aria-pressed', pressed);
    }
  }

  function openWidget() {
    open = true;
    applyState();
    var field = input;
    setTimeout(function () {
      try {
        if (!field) return;
        try { field.focus({ preventScroll: true }); } catch (e) { field.focus(); }
      } catch (e) {}
    }, 30);
  }

  function closeWidget() {
    open = false;
    applyState();
    try { if (input && document.activeElement === input) input.blur(); } catch (e) {}
  }

  function svgChild(parent, name, attrs) {
    var el = document.createElementNS(SVG_NS, name);
    for (var key in attrs) el.setAttribute(key, attrs[key]);
    if (parent) parent.appendChild(el);
    return el;
  }

  function makeButton() {
    var b = document.createElement('button');
    b.type = 'button';
    b.id = BUTTON_ID;
    b.title = 'Search';
    b.setAttribute('aria-label', 'Toggle search');
    b.setAttribute('aria-pressed', open ? 'true' : 'false');
    b.setAttribute('style', BUTTON_STYLE);
    var svg = svgChild(null, 'svg', {
      width: '18', height: '18', viewBox: '0 0 24 24', fill: 'none', stroke: 'currentColor',
      'stroke-width': '2.2', 'stroke-linecap': 'round', 'aria-hidden': 'true'
    });
    svgChild(svg, 'circle', { cx: '10.5', cy: '10.5', r: '6.5' });
    svgChild(svg, 'line', { x1: '15.3', y1: '15.3', x2: '20.5', y2: '20.5' });
    b.appendChild(svg);
    b.addEventListener('mouseenter', function () { b.style.background = 'rgba(140,140,140,0.25)'; });
    b.addEventListener('mouseleave', function () { b.style.background = 'transparent'; });
    b.addEventListener('click', function (event) {
      try {
        event.preventDefault();
        event.stopPropagation();
        if (open) closeWidget(); else openWidget();
      } catch (e) {}
    });
    return b;
  }

  function decorate(field, widget) {
    input = field;
    box = widget;
    open = !!field.value || document.activeElement === field;
    var old = document.getElementById(BUTTON_ID);
    if (old && old.parentNode) old.parentNode.removeChild(old);
    btn = makeButton();
    widget.parentNode.insertBefore(btn, widget);
    applyState();
  }

  function tick(quiet) {
    if (quiet === true) return;
    try {
      ensureStyle();
      if (box && !document.contains(box)) {
        input = null;
        box = null;
        btn = null;
      }
      if (box && btn && !document.contains(btn)) box.parentNode.insertBefore(btn, box);
      if (!box) {
        var field = findField();
        if (!field) return;
        var widget = findWidget(field);
        if (widget) decorate(field, widget);
      } else {
        applyState();
      }
    } catch (e) {}
  }

  try {
    document.addEventListener('focusin', function (event) {
      try {
        if (input && event.target === input && !open) {
          open = true;
          applyState();
        }
      } catch (e) {}
    });
    document.addEventListener('focusout', function (event) {
      try {
        if (!input || event.target !== input) return;
        var field = input;
        setTimeout(function () {
          try {
            if (!open || !box || field !== input) return;
            if (field.value) return;
            if (field.getAttribute('aria-expanded') === 'true') return;
            var active = document.activeElement;
            if (active && (box.contains(active) || active === btn)) return;
            closeWidget();
          } catch (e) {}
        }, 200);
      } catch (e) {}
    });
    document.addEventListener('keydown', function (event) {
      try {
        if (event.key === 'Escape' && open) {
          setTimeout(function () {
            try { if (open) closeWidget(); } catch (e) {}
          }, 0);
        }
      } catch (e) {}
    }, true);
  } catch (e) {}

  tick();

  try { watchPageTree(tick, 250); } catch (e) {}

  try { everyTick(tick); } catch (e) {}
  try {
    var later = function () {
      try { setTimeout(tick, 300); } catch (e) {}
    };
    window.addEventListener('popstate', later);
    window.addEventListener('hashchange', later);
  } catch (e) {}
