  var CLIENT_HOST = '@SLACK_CLIENT_HOST@';
  var TOAST_ID = 'tavlin-slack-toast';
  var TOAST_STYLE = 'position:fixed;left:50%;bottom:26px;transform:translateX(-50%);' +
    'z-index:2147483647;padding:9px 16px;border-radius:8px;background:rgba(30,30,30,0.94);' +
    'color:#FFFFFF;box-shadow:0 8px 24px rgba(0,0,0,0.4);' +
    'font:13px -apple-system,"Segoe UI",Arial,sans-serif;pointer-events:none;';

  function toast(msg) { showToast(TOAST_ID, msg, TOAST_STYLE, { lifetime: 4000 }); }

  var IGNORED_NAMES = ['slack', 'channel', 'direct message', 'home', 'threads', 'activity'];

  function cleanName(raw) {
    var original = raw == null ? '' : String(raw);
    var text = original.replace(/\s+/g, ' ').trim();
    text = text.replace(/^(#\s*)+/, '');
    var cut = text.indexOf(' - Slack');
    if (cut !== -1) text = text.slice(0, cut);
    cut = text.indexOf(' | Slack');
    if (cut !== -1) text = text.slice(0, cut);
    text = text.trim();
    var dash = text.indexOf(' - ');
    if (dash > 0 && /slack/i.test(original)) text = text.slice(0, dash).trim();
    if (IGNORED_NAMES.indexOf(text.toLowerCase()) !== -1) return '';
    return text.slice(0, 60);
  }

  function channelName(channel) {
    try {
      var named = document.querySelectorAll(
        '[data-qa="channel_name"], [data-qa="channel-name"], [data-qa="channel_sidebar_name--selected"]');
      for (var i = 0; i < named.length; i++) {
        var name = cleanName(named[i].textContent);
        if (!name) continue;
        var box = named[i].getBoundingClientRect();
        if (box.width > 0 && box.height > 0) return name;
      }
    } catch (e) {}
    try {
      var selected = document.querySelector(
        '[aria-selected="true"][data-qa*="channel"], [data-qa*="channel"][aria-selected="true"]');
      if (selected) {
        var chosen = cleanName(selected.textContent);
        if (chosen) return chosen;
      }
    } catch (e) {}
    try {
      var fromTitle = cleanName(document.title);
      if (fromTitle) return fromTitle;
    } catch (e) {}
    return channel.charAt(0) === 'D' ? 'Direct message' : 'Channel';
  }

  function pinCurrentChannel() {
    try {
      var match = /^\/client\/([^\/]+)\/([^\/]+)/.exec(location.pathname);
      if (!match) {
        toast('Tavlin: open a Slack channel first, then pin it');
        return;
      }
      var name = channelName(match[2]);
      var pinning = callPage('tavlin_pin_slack_channel', { name: name, url: location.href });
      if (!pinning) {
        toast('Tavlin: pinning is unavailable in this window');
        return;
      }
      pinning.then(
        function (pinned) {
          toast(pinned ? 'Tavlin: pinned #' + name + ' to the Teams rail' : 'Tavlin: could not pin this channel');
        },
        function () { toast('Tavlin: could not pin this channel'); });
    } catch (e) {
      toast('Tavlin: could not pin this channel');
    }
  }

  function labelScore(raw) {
    var text = (raw == null ? '' : String(raw)).replace(/\s+/g, ' ').trim().toLowerCase();
    if (text === 'dms' || text === 'direct messages') return 4;
    if (/^(dms|direct messages)\b/.test(text)) return 3;
    return 0;
  }

  function findDmsTab() {
    var candidates = document.querySelectorAll('button, a, [role="tab"], [role="button"]');
    var best = null;
    var bestScore = 0;
    for (var i = 0; i < candidates.length; i++) {
      try {
        var el = candidates[i];
        if (el.closest('.p-channel_sidebar, [data-qa="channel_sidebar"], .p-view_contents--sidebar')) continue;
        var score = 0;
        var href = el.getAttribute('href') || '';
        if (/\/client\/[^\/]+\/dms\/?(\?|$)/.test(href)) score += 6;
        var qa = ((el.getAttribute('data-qa') || '') + ' ' + (el.getAttribute('data-testid') || '')).toLowerCase();
        if (/(^|[\s_-])dms?($|[\s_-])/.test(qa) || qa.indexOf('direct') !== -1) score += 4;
        score += labelScore(el.getAttribute('aria-label'));
        score += Math.min(labelScore(el.textContent), 3);
        var inRail = !!el.closest('.p-tab_rail, .p-ia4_tab_rail, .p-workspace_tab_rail');
        if (inRail) score += 2;
        if (!inRail && score < 6) continue;
        if (score >= 4 && score > bestScore) {
          best = el;
          bestScore = score;
        }
      } catch (e) {}
    }
    return best;
  }

  function openDms() {
    try {
      var tab = findDmsTab();
      if (tab) {
        tab.click();
        return 'tab';
      }
      var team = /^\/client\/([^\/]+)/.exec(location.pathname);
      if (team) {
        try { location.assign('https://' + CLIENT_HOST + '/client/' + team[1] + '/dms'); } catch (e) {}
        return 'route';
      }
      toast('Tavlin: could not find DMs in this Slack build');
      return 'none';
    } catch (e) {
      toast('Tavlin: could not open DMs');
      return 'none';
    }
  }

  try {
    window.__tavlinSlackToast = toast;
    window.__tavlinPinCurrentChannel = pinCurrentChannel;
    window.__tavlinSlackOpenDms = openDms;
  } catch (e) {}
