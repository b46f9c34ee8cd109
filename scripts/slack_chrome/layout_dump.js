  // --- The layout dump ----------------------------------------------------

  var DUMP_ID = 'tavlin-slack-dump';
  var DUMP_STYLE =
    'position:fixed;left:12px;bottom:12px;z-index:2147483647;padding:10px 12px;' +
    'border-radius:8px;max-width:540px;cursor:pointer;background:rgba(20,20,20,0.97);color:#FFFFFF;' +
    'white-space:pre-line;text-align:left;box-shadow:0 8px 24px rgba(0,0,0,0.5);' +
    'font:11px/1.45 ui-monospace,Menlo,monospace;';
  // The application keeps the first 4,000 characters of a dump; only those
  // are sent, so a crowded page's dump stays within what the call may weigh
  // and still arrives. The toast shows it whole.
  var DUMP_SENT_CHARACTERS = 4000;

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

  // Whether a rule's text (its selector, then its declarations) may declare
  // a background colour: background-color, background, or all (a reset
  // such as all: unset sets the colour without naming it). Only the
  // declarations are looked at, since the selector may say "background"
  // whatever the rule declares; a text that does not start with its
  // selector is looked at whole, so nothing reported is missed.
  var BACKGROUND_DECLARATION = /(^|[\s{;])(background|background-color|all)\s*:/;

  function mayDeclareBackground(selector, text) {
    var declarations = text.lastIndexOf(selector, 0) === 0 ? text.slice(selector.length) : text;
    return BACKGROUND_DECLARATION.test(declarations);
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
          // Reading a rule's declarations (rule.style) holds its block for
          // the style-write checks for the page's life: only a rule whose
          // selector and declarations say it will be reported is read.
          if (!selector || selector.indexOf('message') === -1) continue;
          if (selector.indexOf('hover') === -1 && selector.indexOf('background') === -1) continue;
          if (!mayDeclareBackground(selector, String(rule.cssText))) continue;
          var style = rule.style;
          if (!style) continue;
          var value = style.getPropertyValue('background-color') || style.getPropertyValue('background');
          if (!value) continue;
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
        var sent = callPage('tavlin_slack_dump_report', { text: firstCharacters(text, DUMP_SENT_CHARACTERS) });
        if (sent) sent.then(noop, noop);
      } catch (e) {}
      showToast(DUMP_ID, text, DUMP_STYLE, { dismiss: true });
    } catch (e) {}
  }
