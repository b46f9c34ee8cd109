  // --- Start-up -------------------------------------------------------------

  var lastPath = '';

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

  // Taken at start, before the page could shadow it.
  var addressOf = null;
  try { addressOf = Object.getOwnPropertyDescriptor(Document.prototype, 'URL').get; } catch (e) {}
  function currentAddress() {
    try { return addressOf ? addressOf.call(document) : null; } catch (e) { return null; }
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
    window.addEventListener('popstate', function () {
      try { setTimeout(sweep, 300); } catch (e) {}
    });
  } catch (e) {}
  watchDarkness();
  try { setInterval(repullCheck, 2000); } catch (e) {}
  lastPath = currentPath();
  // The document's address is read first: it is the page's own string and
  // costs nothing while it stays the same, where the path is made afresh at
  // each read.
  var lastAddress = currentAddress();
  try {
    setInterval(function () {
      try {
        var address = currentAddress();
        if (address !== null && address === lastAddress) return;
        lastAddress = address;
        var path = currentPath();
        if (path === lastPath) return;
        lastPath = path;
        setTimeout(sweep, 150);
      } catch (e) {}
    }, 600);
  } catch (e) {}
  try { watchPageTree(sweep, 500); } catch (e) {}
