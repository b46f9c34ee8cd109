  // A census of the page's reactions, message images and emoji resources,
  // taken on demand. Lengths count UTF-16 units, the page's own.
  var TOAST_ID = 'tavlin-teams-dump';
  var TOAST_STYLE =
    'position:fixed;left:12px;bottom:12px;z-index:2147483647;padding:10px 12px;border-radius:8px;' +
    'max-width:560px;cursor:pointer;background:rgba(20,20,20,0.97);color:#FFFFFF;white-space:pre-line;' +
    'text-align:left;box-shadow:0 8px 24px rgba(0,0,0,0.5);font:11px/1.45 ui-monospace,Menlo,monospace;';
  var MOST_MATCHED = 600;
  var MOST_PILL_LINES = 60;
  var MOST_IMAGE_LINES = 40;
  var MOST_RESOURCE_LINES = 40;
  var ADDRESS_UNITS = 110;
  // The application keeps the first 8,000 characters of a dump; only those
  // are sent, so a crowded page's dump stays within what the call may weigh
  // and still arrives. The toast shows it whole.
  var SENT_CHARACTERS = 8000;
  // Microsoft's own web, Office, SharePoint, Live and content hosts.
  var OWN_SUFFIXES = [@MICROSOFT_OWN_SUFFIXES@];
  var IMAGE_PATH = /\.(png|gif|webp|jpg|jpeg|svg|avif)$/i;

  function hostAndPath(address) {
    var text = address === null || address === undefined ? '' : String(address);
    try {
      var url = new URL(text, location.href);
      var shown = url.host + url.pathname;
      return shown.length > ADDRESS_UNITS ? shown.slice(0, ADDRESS_UNITS) + '...' : shown;
    } catch (e) {
      var cut = text.indexOf('?');
      return (cut === -1 ? text : text.slice(0, cut)).slice(0, ADDRESS_UNITS);
    }
  }

  function attr(el, name) {
    try { return (el.getAttribute && el.getAttribute(name)) || ''; } catch (e) { return ''; }
  }

  function classText(el) {
    try {
      var cls = el.className;
      if (cls && typeof cls === 'object' && 'baseVal' in cls) return String(cls.baseVal || '');
      return typeof cls === 'string' ? cls : '';
    } catch (e) { return ''; }
  }

  function searchText(el) {
    return (classText(el) + ' ' + attr(el, 'data-tid') + ' ' + attr(el, 'data-testid') + ' ' +
      attr(el, 'aria-label') + ' ' + attr(el, 'role')).toLowerCase();
  }

  function describe(el) {
    var out = '';
    try {
      out = String(el.tagName || '').toLowerCase();
      var classes = classText(el).split(' ').filter(function (c) { return c; });
      if (classes.length) out += '.' + classes.slice(0, 2).join('.');
      var tid = attr(el, 'data-tid') || attr(el, 'data-testid');
      if (tid) out += '[tid=' + tid + ']';
      var aria = attr(el, 'aria-label');
      if (aria) out += ' aria="' + aria.slice(0, 44) + '"';
    } catch (e) {}
    return out;
  }

  function imageState(img) {
    var text = 'complete=' + (img.complete ? 'true' : 'false') + ' nat=' + img.naturalWidth + 'x' + img.naturalHeight;
    try {
      var r = img.getBoundingClientRect();
      text += ' rect=' + Math.round(r.width) + 'x' + Math.round(r.height);
    } catch (e) { text += ' rect=?'; }
    try {
      var cs = getComputedStyle(img);
      text += ' d=' + cs.display + ' v=' + cs.visibility + ' o=' + cs.opacity;
    } catch (e) { text += ' d=? v=? o=?'; }
    return text;
  }

  function sourceOf(img) { return img.currentSrc || img.getAttribute('src') || ''; }

  function isUnit(el) {
    if (el.tagName === 'BUTTON' || el.tagName === 'IMG' || attr(el, 'role') === 'button') return true;
    var inner = el.querySelectorAll('img, button, [role="button"]');
    if (!inner.length) return false;
    for (var i = 0; i < inner.length; i++) if (inner[i].tagName !== 'IMG') return false;
    return true;
  }

  function ownHost(name) {
    for (var i = 0; i < OWN_SUFFIXES.length; i++) {
      var suffix = OWN_SUFFIXES[i];
      if (name === suffix || name.slice(-(suffix.length + 1)) === '.' + suffix) return true;
    }
    return false;
  }

  function dump() {
    var pillLines = [];
    var imageLines = [];
    var resourceLines = [];
    var matched = 0, pills = 0, addButtons = 0, pillImages = 0, broken = 0, incomplete = 0, keptResources = 0;
    var seen = [];
    var pillKeys = [];
    var statuses = {};
    try {
      var candidates = [];
      var all = document.getElementsByTagName('*');
      for (var i = 0; i < all.length && candidates.length < MOST_MATCHED; i++)
        if (/reaction|emoji/.test(searchText(all[i]))) candidates.push(all[i]);
      matched = candidates.length;

      var units = candidates.filter(isUnit);
      var outermost = units.filter(function (unit) {
        return !units.some(function (other) { return other !== unit && other.contains(unit); });
      });

      outermost.forEach(function (unit) {
        if (pillLines.length >= MOST_PILL_LINES) return;
        var images = unit.tagName === 'IMG' ? [unit] : Array.prototype.slice.call(unit.getElementsByTagName('img'));
        if (searchText(unit).indexOf('add') !== -1 && images.length === 0) {
          addButtons++;
          pillLines.push('ADD-BUTTON (standard UI, not a reaction): ' + describe(unit));
          return;
        }
        pills++;
        pillLines.push('PILL ' + describe(unit));
        if (images.length === 0) {
          var words = String(unit.textContent || '').replace(/\s+/g, ' ').trim().slice(0, 30);
          pillLines.push('  no img; text="' + words + '"');
          var layers = [unit].concat(Array.prototype.slice.call(unit.getElementsByTagName('*')));
          for (var j = 0; j < layers.length; j++) {
            var background = '';
            try { background = getComputedStyle(layers[j]).backgroundImage || ''; } catch (e) { background = ''; }
            if (!background || background === 'none') continue;
            var found = /url\(\s*["']?([^"')]*)["']?\s*\)/.exec(background);
            pillLines.push('  bg-img: ' + (found ? hostAndPath(found[1]) : background.slice(0, 60)));
            break;
          }
        }
        images.forEach(function (img) {
          seen.push(img);
          pillKeys.push(hostAndPath(sourceOf(img)));
          pillImages++;
          if (img.complete && img.naturalWidth === 0) broken++;
          else if (!img.complete) incomplete++;
          pillLines.push('  img ' + hostAndPath(img.getAttribute('src')) + ' ' + imageState(img));
        });
      });

      var images = document.getElementsByTagName('img');
      for (var k = 0; k < images.length && imageLines.length < MOST_IMAGE_LINES; k++) {
        var img = images[k];
        if (seen.indexOf(img) !== -1) continue;
        var node = img.parentElement;
        for (var depth = 0; node && depth < 8; depth++, node = node.parentElement) {
          if (/message|chat/i.test(attr(node, 'data-tid') + ' ' + attr(node, 'data-testid'))) {
            imageLines.push('img ' + hostAndPath(img.getAttribute('src')) + ' ' + imageState(img));
            break;
          }
        }
      }

      var entries = (performance.getEntriesByType && performance.getEntriesByType('resource')) || [];
      for (var n = 0; n < entries.length && resourceLines.length < MOST_RESOURCE_LINES; n++) {
        var entry = entries[n];
        var url;
        try { url = new URL(entry.name); } catch (e) { continue; }
        var key = url.host + url.pathname;
        var listed = /emoji/i.test(entry.name) ||
          (IMAGE_PATH.test(url.pathname) && !ownHost(url.hostname) && url.hostname !== location.hostname) ||
          pillKeys.indexOf(hostAndPath(entry.name)) !== -1 || pillKeys.indexOf(key) !== -1;
        if (!listed) continue;
        keptResources++;
        var status = typeof entry.responseStatus === 'number' ? String(entry.responseStatus) : 'n/a';
        statuses[status] = (statuses[status] || 0) + 1;
        resourceLines.push('res ' + hostAndPath(entry.name) + ' status=' + status + ' size=' +
          (typeof entry.transferSize === 'number' ? entry.transferSize : 'n/a') + ' dur=' +
          Math.round(entry.duration || 0) + 'ms via=' + (entry.initiatorType || '?'));
      }
    } catch (error) {
      pillLines.push('dump error: ' + error);
    }

    var summary = 'summary: matched=' + matched + ' pills=' + pills + ' add-btns=' + addButtons + ' pill-imgs=' +
      pillImages + ' broken(nat0)=' + broken + ' incomplete=' + incomplete + ' msg-imgs=' + imageLines.length +
      ' resources=' + keptResources;
    if (keptResources > 0) {
      var codes = Object.keys(statuses).filter(function (s) { return s !== 'n/a'; })
        .sort(function (a, b) { return Number(a) - Number(b); });
      if (statuses['n/a']) codes.push('n/a');
      summary += ' statuses=' + codes.map(function (s) { return s + 'x' + statuses[s]; }).join(',');
    }
    var page = '';
    try { page = location.hostname + location.pathname; } catch (e) {}
    var lines = ['TEAMS REACTIONS DUMP v0.1.40', 'page: ' + page, summary, '--- reaction elements ---']
      .concat(pillLines.length ? pillLines : ['(none found)'])
      .concat(['--- message imgs ---'], imageLines.length ? imageLines : ['(none found)'])
      .concat(['--- emoji / pill resources ---'], resourceLines.length ? resourceLines : ['(none captured)']);
    var text = lines.join('\n');

    try {
      var sent = callPage('tavlin_teams_dump_report', { text: firstCharacters(text, SENT_CHARACTERS) });
      if (sent) sent.then(null, function () {});
    } catch (e) {}
    showToast(TOAST_ID, text, TOAST_STYLE, { dismiss: true });
  }

  window.__tavlinTeamsDump = function () { dump(); };
