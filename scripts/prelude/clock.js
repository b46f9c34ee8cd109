  // Runs `run` every 1,500 ms on the one clock every script of the page
  // shares: the page wakes once a period for all of them instead of once
  // for each. Runs come in the order the scripts joined, each guarded on
  // its own. The first script to join starts the clock.
  //
  // Each run is given `quiet`: true when the page has shown no sign of
  // change since the previous tick, so a tick whose outcome depends only on
  // the page can skip its lookups, style and layout reads and allocations.
  // Every 40th tick (once a minute) is never quiet, for changes that leave
  // no trace the page can watch (a rule inserted through the CSSOM).
  function everyTick(run) {
    var join = null;
    try { join = window.__tavlinTickClock; } catch (e) {}
    if (typeof join !== 'function') {
      var runs = [];
      var changedSinceLastTick = pageChangeWatch();
      join = function (added) { runs.push(added); };
      setInterval(function () {
        var quiet = false;
        try { quiet = !changedSinceLastTick(); } catch (e) {}
        for (var i = 0; i < runs.length; i++) {
          try { runs[i](quiet); } catch (e) {}
        }
      }, 1500);
      // Fixed in place, so the page cannot take the clock from the scripts
      // that join after it.
      try { Object.defineProperty(window, '__tavlinTickClock', { value: join }); } catch (e) {}
    }
    join(run);
  }

  // A function telling whether the page may have changed since its last
  // call: its tree, attributes or text, the viewport's size, a scroll, the
  // focus, the visibility, a load (an image or font changes layout without
  // touching the tree), the end of a transition or animation, the pointer
  // entering or leaving an element (hover rules), or a navigation in the
  // document. The first call, and every 40th, answer true.
  function pageChangeWatch() {
    var changed = true;
    var calls = 0;
    var observer = null;
    var observing = false;
    var TREE = { childList: true, subtree: true, attributes: true, characterData: true };
    function mark() { changed = true; }
    try {
      // One batch of records is enough to know: the observer stands down
      // until the next tick, so a busy page costs it one batch a period.
      observer = new MutationObserver(function () {
        changed = true;
        observer.disconnect();
        observing = false;
      });
    } catch (e) {}
    var events = ['resize', 'scroll', 'load', 'focus', 'blur', 'focusin', 'focusout', 'transitionend',
      'animationend', 'pointerover', 'pointerout', 'pageshow', 'popstate', 'hashchange'];
    for (var i = 0; i < events.length; i++) {
      try { window.addEventListener(events[i], mark, true); } catch (e) {}
    }
    try { document.addEventListener('visibilitychange', mark, true); } catch (e) {}
    try { document.fonts.addEventListener('loadingdone', mark); } catch (e) {}
    return function () {
      if (!observing) {
        try {
          observer.observe(document, TREE);
          observing = true;
        } catch (e) {
          changed = true;
        }
      }
      calls += 1;
      var answer = changed || calls % 40 === 1;
      changed = false;
      return answer;
    };
  }
