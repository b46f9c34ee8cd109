  var ID = 'tavlin-perf-style';
  var CSS =
    '*,*::before,*::after{backdrop-filter:none!important;-webkit-backdrop-filter:none!important;}' +
    '[data-tid="app-header"],[data-tid="app-layout-area--header"],[data-tid="app-bar"],' +
    '[data-tid="app-layout-area--app-bar"],[data-tid*="app-layout-area"],[data-tid*="chat-list"],' +
    '[data-tid*="left-rail"]{box-shadow:none!important;}' +
    '[data-tid*="list"],[data-tid*="pane"],[role="tree"],[role="listbox"]{scroll-behavior:auto!important;}';

  function install() {
    try {
      if (document.getElementById(ID)) return;
      var parent = document.head || document.documentElement;
      if (!parent) return;
      var style = document.createElement('style');
      style.id = ID;
      style.textContent = CSS;
      parent.appendChild(style);
    } catch (e) {}
  }

  install();
  try {
    setTimeout(install, 1200);
    setTimeout(install, 3000);
  } catch (e) {}
