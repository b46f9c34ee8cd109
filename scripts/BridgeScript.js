  var LIMIT = 300;

  function asText(value) {
    if (value === null || value === undefined) return '';
    try { return String(value); } catch (e) { return ''; }
  }

  function report(kind, detail) {
    try {
      if (!pageApi()) return false;
      callPage('tavlin_bridge_report', { kind: kind, detail: asText(detail).slice(0, LIMIT) })
        .then(null, function () {});
      return true;
    } catch (e) { return false; }
  }

  try { window.__tavlinBridgeReport = report; } catch (e) {}

  function mentionsBridge(text) {
    return text.indexOf('messageHandlers') !== -1 || text.indexOf(PAGE_API) !== -1;
  }

  function announce() {
    var host = '';
    try { host = location.hostname || ''; } catch (e) { host = ''; }
    report('ready', host);
  }

  try {
    if (document.readyState === 'loading') {
      var announced = false;
      document.addEventListener('DOMContentLoaded', function () {
        if (announced) return;
        announced = true;
        announce();
      });
    } else {
      announce();
    }
  } catch (e) {}

  try {
    window.addEventListener('error', function (event) {
      try {
        var message = asText(event && event.message);
        if (mentionsBridge(message)) report('page-error', message);
      } catch (e) {}
    });
    window.addEventListener('unhandledrejection', function (event) {
      try {
        var reason = asText(event && event.reason);
        if (mentionsBridge(reason)) report('page-error', reason);
      } catch (e) {}
    });
  } catch (e) {}
