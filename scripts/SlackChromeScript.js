  var GLOBAL = '@PAGE_API_GLOBAL@';
  var CHROME_ID = 'tavlin-slack-chrome';
  var BACKDROP_ID = 'tavlin-slack-backdrop';
  var THEME_ID = 'tavlin-slack-theme';
  var DUMP_ID = 'tavlin-slack-dump';
  var MARK = 'data-tavlin-sidebar';
  var MARKED = '[data-tavlin-sidebar="1"]';
  var FULL_CLASS = 'tavlin-slack-full';
  var DMS_CLASS = 'tavlin-slack-dms';
  var PROTECTED = '.p-view_contents:not(.p-view_contents--sidebar), [data-qa="message_container"], .p-top_nav, ' +
    '[data-qa="top_nav"], [data-qa="message_input"], .ql-editor';
  var VIEWS = '.p-view_contents:not(.p-view_contents--sidebar)';
  var RAILS = '.p-tab_rail, .p-ia4_tab_rail, [data-qa="tab_rail"]';
  var MARKER_SELECTED = '[data-qa="channel_sidebar_name--selected"]';

  var HIDDEN_UNLESS_FULL_OR_DMS = 'html:not(.tavlin-slack-full):not(.tavlin-slack-dms) ';
  var CHROME_CSS =
    HIDDEN_UNLESS_FULL_OR_DMS + '.p-channel_sidebar,' +
    HIDDEN_UNLESS_FULL_OR_DMS + '[data-qa="channel_sidebar"],' +
    HIDDEN_UNLESS_FULL_OR_DMS + '.p-ia4_client__sidebar,' +
    HIDDEN_UNLESS_FULL_OR_DMS + '.p-tab_rail,' +
    HIDDEN_UNLESS_FULL_OR_DMS + '.p-ia4_tab_rail,' +
    'html:not(.tavlin-slack-full) [data-tavlin-sidebar="1"]' +
    '{display:none!important}' +
    '.p-view_contents{flex:1 1 auto!important;min-width:0!important}';

  var gridStates = [];
  var lastPath = '';
  var lastDark = null;

  function noop() {}

  function core() {
    var shell = window[GLOBAL];
    var found = shell && shell.core;
    return found && typeof found.invoke === 'function' ? found : null;
  }

  function ensureStyle(id) {
    var el = document.getElementById(id);
    if (el) return el;
    el = document.createElement('style');
    el.id = id;
    (document.head || document.documentElement).appendChild(el);
    return el;
  }

  // Writing a style's text replaces its text node, a change the sweep's own
  // observer would answer with another sweep; an unchanged text is left be.
  function setText(el, text) {
    if (el.textContent !== text) el.textContent = text;
  }

  // Compared in the engine's own spelling of a track list, which a
  // detached element gives without touching the document.
  var scratch = null;
  function engineForm(text) {
    scratch = scratch || document.createElement('div');
    scratch.style.gridTemplateColumns = text;
    return scratch.style.gridTemplateColumns;
  }

  function setColumns(grid, text) {
    if (grid.style.gridTemplateColumns !== engineForm(text)) grid.style.gridTemplateColumns = text;
  }

  function box(el) { return el.getBoundingClientRect(); }
  function area(el) { var r = box(el); return r.width * r.height; }
  function styleOf(el) { return getComputedStyle(el); }
  function guarded(el) { return !!el.querySelector(PROTECTED); }
  function marked(el) { return el.hasAttribute(MARK); }
  function html() { return document.documentElement; }

  function installChromeCss() {
    try { setText(ensureStyle(CHROME_ID), CHROME_CSS); } catch (e) {}
  }

  function paintBackdrop() {
    try {
      var found = Array.prototype.slice.call(document.querySelectorAll(VIEWS + ', [data-qa="message_container"]'));
      var sized = found.map(function (el, i) { return { el: el, area: area(el), i: i }; });
      sized.sort(function (a, b) { return b.area - a.area || a.i - b.i; });
      var colour = '';
      for (var i = 0; i < sized.length && !colour; i++) {
        var el = sized[i].el;
        for (var depth = 0; el && depth < 6; depth++, el = el.parentElement) {
          var bg = styleOf(el).backgroundColor;
          if (bg && bg !== 'transparent' && bg !== 'rgba(0, 0, 0, 0)') {
            colour = bg;
            break;
          }
        }
      }
      if (!colour) return;
      setText(ensureStyle(BACKDROP_ID),
        'body,.p-client_container,.p-client_workspace,' +
        '.p-client_workspace__layout,.p-client_workspace__tabpanel,' +
        '.p-theme_background,.p-ia4_client' +
        '{background-color:' + colour + '!important}' +
        '.p-theme_background{background-image:none!important}');
    } catch (e) {}
  }

  function primaryView() {
    var views = document.querySelectorAll(VIEWS);
    var best = null;
    var bestArea = -1;
    for (var i = 0; i < views.length; i++) {
      var a = area(views[i]);
      if (a > bestArea) {
        best = views[i];
        bestArea = a;
      }
    }
    return best || document.querySelector('[data-qa="message_container"]');
  }

  function selectedMarker() {
    return document.querySelector(MARKER_SELECTED) ||
      document.querySelector('.p-channel_sidebar [aria-selected="true"]') ||
      document.querySelector('.p-channel_sidebar');
  }

  function sidebarColumn() {
    var el = selectedMarker();
    if (!el) return null;
    var limit = 0.5 * window.innerWidth;
    for (;;) {
      var parent = el.parentElement;
      if (!parent || parent === document.body || guarded(parent) || box(parent).width > limit) return el;
      el = parent;
    }
  }

  function sidebarContainer() {
    return document.querySelector('.p-view_contents--sidebar') || sidebarColumn();
  }

  function layoutRow() {
    var view = primaryView();
    if (!view) return null;
    for (var el = view.parentElement; el; el = el.parentElement) {
      if (el.querySelector(MARKER_SELECTED + ', .p-channel_sidebar')) return el;
      if (el === document.body) return null;
    }
    return null;
  }

  function gridAncestorOf(el) {
    for (var p = el && el.parentElement; p && p !== document.body; p = p.parentElement) {
      if (styleOf(p).display === 'grid') return p;
    }
    return null;
  }

  function hideEl(el, force) {
    if (!el || marked(el) || guarded(el)) return;
    var width = box(el).width;
    if (width > 0.6 * window.innerWidth) return;
    if (!force && width < 30) return;
    el.setAttribute(MARK, '1');
  }

  function hideBandEl(el) {
    if (!el || marked(el) || guarded(el)) return;
    el.setAttribute(MARK, '1');
  }

  function tracksOf(grid) {
    return String(styleOf(grid).gridTemplateColumns || '').split(' ').filter(function (t) { return t !== ''; });
  }

  function trackIndexOf(grid, item, tracks) {
    var start = String(styleOf(item).gridColumnStart || '');
    var index = /^\d+$/.test(start) ? parseInt(start, 10) - 1 : -1;
    if (index >= 0 && index < tracks.length) return index;
    var w = Math.round(box(item).width);
    for (var i = 0; i < tracks.length; i++) {
      if (Math.abs(parseFloat(tracks[i]) - w) <= 2) return i;
    }
    return -1;
  }

  function remember(grid) {
    for (var i = 0; i < gridStates.length; i++) if (gridStates[i].grid === grid) return;
    gridStates.push({ grid: grid, inline: grid.style.gridTemplateColumns || '' });
  }

  function collapseStrip(grid, hideItem, viewItem) {
    var tracks = tracksOf(grid);
    if (tracks.length < 2) return;
    var hi = trackIndexOf(grid, hideItem, tracks);
    if (hi < 0) return;
    var vi = viewItem ? trackIndexOf(grid, viewItem, tracks) : -1;
    var changed = false;
    if (tracks[hi] !== '0px' && tracks[hi] !== '0') {
      tracks[hi] = '0px';
      changed = true;
    }
    if (vi >= 0 && vi !== hi && tracks[vi].indexOf('fr') === -1) {
      tracks[vi] = 'minmax(0, 1fr)';
      changed = true;
    }
    if (!changed) return;
    remember(grid);
    setColumns(grid, tracks.join(' '));
  }

  function restoreGrids() {
    var states = gridStates;
    gridStates = [];
    for (var i = 0; i < states.length; i++) {
      try { setColumns(states[i].grid, states[i].inline); } catch (e) {}
    }
  }

  // Children, with each display:contents child replaced by its own
  // children; each entry keeps the child that is the grid item.
  function itemsOf(parent) {
    var items = [];
    var children = parent.children;
    for (var i = 0; i < children.length; i++) {
      var child = children[i];
      if (styleOf(child).display === 'contents') {
        for (var j = 0; j < child.children.length; j++) items.push({ el: child.children[j], item: child });
      } else {
        items.push({ el: child, item: child });
      }
    }
    return items;
  }

  function hideBandsBeside(par, chainNode) {
    var all = itemsOf(par).filter(function (c) { return c.item !== chainNode; });
    var isGrid = styleOf(par).display === 'grid';
    var pr = box(par);
    for (var i = 0; i < all.length; i++) {
      try {
        var el = all[i].el;
        var display = styleOf(el).display;
        if (display === 'none' || display === 'contents' || guarded(el)) continue;
        var r = box(el);
        if (r.width === 0 || r.height === 0) continue;
        var top = r.top - pr.top <= 4 && r.height >= 24 && r.height <= 88 && r.width >= 0.5 * pr.width;
        var left = r.left - pr.left <= 4 && r.width >= 30 && r.width <= 120 && r.height >= 0.5 * pr.height;
        if (!top && !left) continue;
        if (isGrid) collapseStrip(par, all[i].item, chainNode);
        hideBandEl(el);
      } catch (e) {}
    }
  }

  function rendered(el) {
    if (marked(el)) return false;
    var r = box(el);
    return styleOf(el).display !== 'none' && r.width > 0 && r.height > 0;
  }

  function collapseEmptyLeadingTrack(grid, chainNode) {
    if (styleOf(grid).display !== 'grid') return;
    var tracks = tracksOf(grid);
    if (tracks.length < 2) return;
    var ci = trackIndexOf(grid, chainNode, tracks);
    if (ci <= 0) return;
    var items = itemsOf(grid);
    for (var i = 0; i < items.length; i++) {
      var el = items[i].el;
      if (el === chainNode || trackIndexOf(grid, el, tracks) !== 0) continue;
      if (marked(el)) continue;
      var display = styleOf(el).display;
      if (display === 'none') continue;
      if (display === 'contents') {
        for (var j = 0; j < el.children.length; j++) if (rendered(el.children[j])) return;
      } else {
        var r = box(el);
        if (r.width > 0 && r.height > 0) return;
      }
    }
    var first = parseFloat(tracks[0]);
    if (!(first > 0 && first <= 120)) return;
    tracks[0] = '0px';
    tracks[ci] = 'minmax(0, 1fr)';
    remember(grid);
    setColumns(grid, tracks.join(' '));
  }

  function onDmsRoute() {
    try { return /\/client\/[^\/]+\/dms(\/|$|\?)/.test(String(location.pathname)); } catch (e) { return false; }
  }

  function setClass(el, name, on) {
    if (el.classList.contains(name) !== on) el.classList.toggle(name, on);
  }

  function sweep() {
    try {
      installChromeCss();
      paintBackdrop();
      var root = html();
      var marks = document.querySelectorAll(MARKED);
      var i;
      if (root.classList.contains(FULL_CLASS)) {
        for (i = 0; i < marks.length; i++) marks[i].removeAttribute(MARK);
        restoreGrids();
        return;
      }
      var dms = onDmsRoute();
      setClass(root, DMS_CLASS, dms);
      if (dms) {
        for (i = 0; i < marks.length; i++) {
          if (!marks[i].closest('.p-tab_rail, .p-ia4_tab_rail, .p-top_nav, [data-qa="top_nav"]'))
            marks[i].removeAttribute(MARK);
        }
        restoreGrids();
        var dmsRails = document.querySelectorAll(RAILS);
        for (i = 0; i < dmsRails.length; i++) hideEl(dmsRails[i], true);
        return;
      }

      var view = primaryView();

      var sb = sidebarContainer();
      if (sb) {
        var sbGrid = gridAncestorOf(sb);
        if (sbGrid) collapseStrip(sbGrid, sb, view);
        hideEl(sb, true);
      }

      var resizers = document.querySelectorAll('.p-ia4_client__resizer--sidebar');
      for (i = 0; i < resizers.length; i++) hideEl(resizers[i], true);

      var tp = document.querySelector('.p-client_workspace__tabpanel');
      var layout = tp && view ? gridAncestorOf(tp) : null;
      if (layout) {
        var items = itemsOf(layout);
        for (i = 0; i < items.length; i++) {
          var item = items[i].el;
          if (item === tp || item.contains(view)) continue;
          var r = box(item);
          if (r.width >= 30 && r.width <= 110 && r.height > 0.6 * window.innerHeight) {
            collapseStrip(layout, item, tp);
            hideEl(item, true);
          }
        }
      }

      if (view) {
        var node = view;
        for (var level = 0; level < 20; level++) {
          var par = node.parentElement;
          if (!par) break;
          hideBandsBeside(par, node);
          collapseEmptyLeadingTrack(par, node);
          if (par.classList.contains('p-client_container')) break;
          node = par;
        }
      }

      hideEl(document.querySelector('.p-control_strip'), false);

      var rails = document.querySelectorAll(RAILS);
      for (i = 0; i < rails.length; i++) hideEl(rails[i], false);

      var row = layoutRow();
      if (row && view) {
        var children = row.children;
        for (i = 0; i < children.length; i++) {
          if (!children[i].contains(view)) hideEl(children[i], false);
        }
      }
    } catch (e) {}
  }

  function toggleFull() {
    try {
      var full = html().classList.toggle(FULL_CLASS);
      sweep();
      if (typeof window.__tavlinSlackToast === 'function') {
        window.__tavlinSlackToast(full ? 'Tavlin: Slack sidebar shown \u2014 channel list is back'
                                       : 'Tavlin: Slack sidebar hidden \u2014 channels live on the Teams rail');
      }
    } catch (e) {}
  }

  // --- The Slack colour sheet ---------------------------------------------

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
  // emptying its text would be a change every observer sees.
  function slackDark() {
    var sheet = null;
    var was = false;
    try {
      var el = document.getElementById(THEME_ID);
      if (el && el.textContent && el.sheet) {
        sheet = el.sheet;
        was = sheet.disabled;
        sheet.disabled = true;
      }
    } catch (e) { sheet = null; }
    try {
      return nativeSlackDark();
    } finally {
      if (sheet) {
        try { sheet.disabled = was; } catch (e) {}
      }
    }
  }

  function pullTheme() {
    try {
      var found = core();
      if (!found) return;
      var dark = slackDark();
      lastDark = dark;
      // Through the page global, as the application applies its pushes.
      Promise.resolve(found.invoke('tavlin_get_slack_theme_css', { dark: dark })).then(function (css) {
        try {
          if (typeof window.__tavlinApplySlackTheme === 'function') window.__tavlinApplySlackTheme(css);
        } catch (e) {}
      }, noop);
    } catch (e) {}
  }

  // Measuring switches the theme sheet off and on, which makes the engine
  // recompute the style of the whole page twice; so the check measures only
  // after something that could move Slack's own colour changed: an attribute
  // of the root element, a style sheet added, removed or rewritten, the
  // colour-scheme preference or the window's size. Changes made through the
  // style sheet objects alone leave no such trace; they are caught by a
  // measure at least once a minute.
  var darkStale = true;
  var checksUnmeasured = 0;
  var CHECKS_PER_FORCED_MEASURE = 30;

  function markDarkStale() { darkStale = true; }

  function sheetNode(node) {
    if (!node || node.nodeType !== 1) return false;
    var name = String(node.nodeName).toUpperCase();
    if (name === 'STYLE' || name === 'LINK') return true;
    return !!(node.firstElementChild && node.querySelector('style, link'));
  }

  function touchesSheets(records) {
    for (var i = 0; i < records.length; i++) {
      var record = records[i];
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
        if (!darkStale && touchesSheets(records)) darkStale = true;
      }).observe(document, { childList: true, subtree: true, characterData: true });
    } catch (e) {}
    try {
      var query = window.matchMedia && window.matchMedia('(prefers-color-scheme: dark)');
      if (query && query.addEventListener) query.addEventListener('change', markDarkStale);
      else if (query && query.addListener) query.addListener(markDarkStale);
    } catch (e) {}
    try { window.addEventListener('resize', markDarkStale); } catch (e) {}
  }

  // The root element may not exist yet when the script starts.
  var rootWatched = null;
  function watchRoot() {
    try {
      var root = html();
      if (!root || root === rootWatched) return;
      new MutationObserver(markDarkStale).observe(root, { attributes: true });
      rootWatched = root;
      darkStale = true;
    } catch (e) {}
  }

  function repullCheck() {
    try {
      watchRoot();
      if (lastDark === null) return;
      checksUnmeasured += 1;
      if (!darkStale && checksUnmeasured < CHECKS_PER_FORCED_MEASURE) return;
      darkStale = false;
      checksUnmeasured = 0;
      if (slackDark() !== lastDark) pullTheme();
    } catch (e) {}
  }

  // --- The layout dump ----------------------------------------------------

  function desc(el) {
    if (!el) return 'none';
    try {
      var text = String(el.tagName || '').toLowerCase();
      var classes = String(el.getAttribute('class') || '').split(' ').filter(function (c) { return c !== ''; });
      if (classes.length) text += '.' + classes.slice(0, 3).join('.');
      var qa = el.getAttribute('data-qa');
      if (qa) text += '[' + qa + ']';
      var r = box(el);
      text += ' ' + Math.round(r.width) + 'x' + Math.round(r.height) + ' d=' + styleOf(el).display;
      if (el.hasAttribute(MARK)) text += ' TAVLIN-HIDDEN';
      return text;
    } catch (e) {
      return 'err';
    }
  }

  function placed(el) {
    var r = box(el);
    return ' @' + Math.round(r.left) + ',' + Math.round(r.top) + ' bg=' + styleOf(el).backgroundColor;
  }

  function errorText(e) {
    return String(e && e.message !== undefined ? e.message : e);
  }

  function hasView(el, view) {
    return view && (el === view || el.contains(view)) ? ' [HAS VIEW]' : '';
  }

  function hoverRules() {
    var entries = [];
    try {
      var sheets = document.styleSheets;
      for (var s = 0; s < sheets.length && entries.length < 14; s++) {
        var rules;
        try { rules = sheets[s].cssRules; } catch (e) { continue; }
        if (!rules) continue;
        for (var r = 0; r < rules.length && entries.length < 14; r++) {
          var rule = rules[r];
          var selector = rule.selectorText;
          if (!selector || !rule.style || selector.indexOf('message') === -1) continue;
          var value = rule.style.getPropertyValue('background-color') || rule.style.getPropertyValue('background');
          if (!value) continue;
          if (selector.indexOf('hover') === -1 && selector.indexOf('background') === -1) continue;
          entries.push(selector.slice(0, 120) + ' { background: ' + value.slice(0, 120) + ' }');
        }
      }
    } catch (e) {
      entries.push('scan error: ' + errorText(e));
    }
    return entries;
  }

  function childLines(lines, parent, name) {
    if (!parent) return;
    for (var i = 0; i < parent.children.length; i++) {
      var child = parent.children[i];
      lines.push(name + i + ': ' + desc(child) + placed(child));
    }
  }

  function tracksLines(lines, grid, prefix) {
    lines.push(prefix + ' computed: ' + styleOf(grid).gridTemplateColumns);
    lines.push(prefix + ' inline: ' + (grid.style.gridTemplateColumns || '-'));
  }

  function collect(lines) {
    var view = primaryView();
    lines.push('view: ' + desc(view));
    try {
      lines.push('url: ' + String(location.pathname || ''));
      lines.push('dms helper: ' + (typeof window.__tavlinSlackOpenDms === 'function' ? 'present' : 'MISSING'));
      lines.push('dms route: ' + (onDmsRoute() ? 'yes' : 'no') + '; dms class: ' +
                 (html().classList.contains(DMS_CLASS) ? 'on' : 'off'));
      lines.push('sidebar column: ' +
                 desc(document.querySelector('.p-view_contents--sidebar') || document.querySelector('.p-channel_sidebar')));
    } catch (e) {
      lines.push('dms block: err');
    }

    var halfWidth = Math.round(window.innerWidth / 2);
    var probes = [['probe-left', 45, Math.round(window.innerHeight / 2)], ['probe-top', halfWidth, 96],
                  ['probe-topedge', halfWidth, 20]];
    probes.forEach(function (probe) {
      var hit = document.elementFromPoint(probe[1], probe[2]);
      lines.push(probe[0] + ' @' + probe[1] + ',' + probe[2] + ': ' + desc(hit));
      for (var depth = 0, el = hit; el && depth < 8; depth++, el = el.parentElement) {
        lines.push('  ^' + depth + ' ' + desc(el) + placed(el));
      }
    });

    childLines(lines, document.querySelector('.p-client_workspace'), 'workspace child');
    childLines(lines, document.querySelector('.p-client_container'), 'container child');
    childLines(lines, document.querySelector('.p-ia4_client_container'), 'ia4 child');
    childLines(lines, document.querySelector('.p-ia4_client'), 'ia4client child');

    var wrapper = document.querySelector('.p-client_workspace_wrapper');
    if (wrapper) {
      lines.push('wrapper tracks computed: ' + styleOf(wrapper).gridTemplateColumns + '; inline: ' +
                 (wrapper.style.gridTemplateColumns || '-'));
      for (var w = 0; w < wrapper.children.length; w++) {
        var wc = wrapper.children[w];
        var wr = box(wc);
        lines.push('wrapper child' + w + ': ' + desc(wc) + ' @' + Math.round(wr.left) + ',' + Math.round(wr.top) +
                   ' colStart=' + styleOf(wc).gridColumnStart);
      }
    }

    var themeBg = document.querySelector('.p-theme_background');
    if (themeBg) {
      var tbs = styleOf(themeBg);
      lines.push('theme-bg: bg=' + tbs.backgroundColor + ' img=' + (String(tbs.backgroundImage || '').slice(0, 80) || 'none'));
    }

    childLines(lines, document.body, 'body child');

    var marker = selectedMarker();
    lines.push('marker: ' + desc(marker));
    if (marker) {
      for (var up = 1, anc = marker.parentElement; anc && up <= 7; up++, anc = anc.parentElement) {
        lines.push('  up' + up + ': ' + desc(anc));
        if (anc === document.body) break;
      }
    }

    var row = layoutRow();
    lines.push('row: ' + desc(row));
    if (row) {
      for (var c = 0; c < row.children.length; c++)
        lines.push('  child' + c + ': ' + desc(row.children[c]) + hasView(row.children[c], view));
    }

    lines.push('sweeper pick: ' + desc(sidebarColumn()));
    var container = sidebarContainer();
    lines.push('sidebar container: ' + desc(container));
    var grid = container ? gridAncestorOf(container) : null;
    if (grid) {
      lines.push('grid: ' + desc(grid));
      tracksLines(lines, grid, 'grid tracks');
      lines.push('sidebar gridColumnStart: ' + styleOf(container).gridColumnStart);
    } else {
      lines.push('grid: none found');
    }

    var tp = document.querySelector('.p-client_workspace__tabpanel');
    var layout = tp ? gridAncestorOf(tp) : null;
    if (layout) {
      lines.push('layout grid: ' + desc(layout));
      tracksLines(lines, layout, 'layout tracks');
      for (var l = 0; l < layout.children.length && l < 6; l++) {
        var lc = layout.children[l];
        lines.push('  layout child' + l + ': ' + desc(lc) + hasView(lc, view));
        if (styleOf(lc).display === 'contents') {
          for (var k = 0; k < lc.children.length && k < 4; k++)
            lines.push('    item' + k + ': ' + desc(lc.children[k]) + hasView(lc.children[k], view));
        }
      }
    } else {
      lines.push('layout grid: none found');
    }

    var backdrops = [['body', document.body], ['container', document.querySelector('.p-client_container')],
                     ['workspace', document.querySelector('.p-client_workspace')], ['layout', layout]];
    lines.push('backdrop bg: ' + backdrops.map(function (entry) {
      return entry[0] + '=' + (entry[1] ? styleOf(entry[1]).backgroundColor : 'missing');
    }).join(' '));

    lines.push('view bg: ' + (view ? styleOf(view).backgroundColor : 'none') + '; sk var at view: ' +
               (view ? String(styleOf(view).getPropertyValue('--sk_primary_background') || '').trim() : 'none'));

    var msg = document.querySelector('.c-message_kit__message') ||
      document.querySelector('[data-qa="message_container"]') || document.querySelector('.c-message');
    lines.push('msg: ' + desc(msg));
    if (msg) {
      var ms = styleOf(msg);
      lines.push('msg vars: ' + ['--sk_foreground_min', '--sk_foreground_min_solid', '--sk_highlight_hover',
                                 '--sk_highlight_accent', '--sk_inverted_background', '--sk_inverted_foreground']
        .map(function (name) { return name + '=' + (String(ms.getPropertyValue(name) || '').trim() || 'unset'); })
        .join(' '));
      lines.push('msg bg: ' + ms.backgroundColor);
    }

    var rules = hoverRules();
    lines.push('msg hover rules: ' + rules.length);
    rules.forEach(function (entry, i) { lines.push('  hr' + i + ': ' + entry); });

    var hidden = document.querySelectorAll(MARKED);
    lines.push('tavlin-hidden: ' + hidden.length);
    for (var h = 0; h < hidden.length && h < 5; h++) lines.push('  hid' + h + ': ' + desc(hidden[h]));
  }

  function removeById(id) {
    var el = document.getElementById(id);
    if (el && el.parentNode) el.parentNode.removeChild(el);
  }

  function dump() {
    try {
      try {
        removeById('tavlin-slack-toast');
        removeById(DUMP_ID);
      } catch (e) {}
      var lines = ['SLACK DUMP v0.1.29'];
      try { collect(lines); } catch (e) { lines.push('dump error: ' + errorText(e)); }
      var text = lines.join('\n');
      try {
        var found = core();
        if (found) Promise.resolve(found.invoke('tavlin_slack_dump_report', { text: text })).then(noop, noop);
      } catch (e) {}
      removeById(DUMP_ID);
      var el = document.createElement('div');
      el.id = DUMP_ID;
      el.textContent = text + '\n(click to dismiss)';
      el.setAttribute('style',
        'position:fixed;left:12px;bottom:12px;z-index:2147483647;padding:10px 12px;' +
        'border-radius:8px;max-width:540px;cursor:pointer;background:rgba(20,20,20,0.97);color:#FFFFFF;' +
        'white-space:pre-line;text-align:left;box-shadow:0 8px 24px rgba(0,0,0,0.5);' +
        'font:11px/1.45 ui-monospace,Menlo,monospace;');
      el.addEventListener('click', function () {
        try { if (el.parentNode) el.parentNode.removeChild(el); } catch (e) {}
      });
      (document.body || document.documentElement).appendChild(el);
    } catch (e) {}
  }

  // --- Start-up -------------------------------------------------------------

  try {
    window.__tavlinSlackSweep = sweep;
    window.__tavlinToggleSlackSidebar = toggleFull;
    window.__tavlinApplySlackTheme = applyTheme;
    window.__tavlinSlackPullTheme = pullTheme;
    window.__tavlinSlackDump = dump;
  } catch (e) {}

  function currentPath() {
    try { return String(location.pathname || ''); } catch (e) { return ''; }
  }

  function start() {
    installChromeCss();
    pullTheme();
    sweep();
  }

  start();
  try { document.addEventListener('DOMContentLoaded', start); } catch (e) {}
  try {
    setTimeout(sweep, 600);
    setTimeout(sweep, 1800);
    setTimeout(sweep, 3500);
  } catch (e) {}
  try {
    window.addEventListener('popstate', function () { setTimeout(sweep, 300); });
  } catch (e) {}
  watchDarkness();
  try { setInterval(repullCheck, 2000); } catch (e) {}
  lastPath = currentPath();
  try {
    setInterval(function () {
      var path = currentPath();
      if (path === lastPath) return;
      lastPath = path;
      setTimeout(sweep, 150);
    }, 600);
  } catch (e) {}
  try { watchPageTree(sweep, 500); } catch (e) {}
