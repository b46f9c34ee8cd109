  // The sidebar sweep: hides the Slack sidebar and the strips and bands beside
  // the message view, collapsing the grid room they leave, unless the sidebar
  // is shown again (full) or a DMs route needs it. The page helpers at the top
  // serve every part of the script.

  var CHROME_ID = 'tavlin-slack-chrome';
  var BACKDROP_ID = 'tavlin-slack-backdrop';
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

  function noop() {}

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
