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
