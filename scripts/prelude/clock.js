  // Runs `run` every 1,500 ms on the one clock every script of the page
  // shares: the page wakes once a period for all of them instead of once
  // for each. Runs come in the order the scripts joined, each guarded on
  // its own. The first script to join starts the clock.
  //
  // Each run is given `quiet`: true when the page has shown no sign of
  // change since the previous tick, so a tick whose outcome depends only on
  // the page can skip its lookups, style and layout reads and allocations.
  // Every 40th tick (once a minute) is never quiet, a net for a change no
  // watch below catches.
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
  // focus, the visibility, the pointer entering or leaving an element (hover
  // rules), a navigation in the document; a load or failed load of any
  // element (an image or a sheet arriving late changes layout and colours
  // without touching the tree), a web font loaded or added, a popover or
  // details element toggled, a desktop preference the page's media queries
  // can read (colour scheme, reduced motion, contrast, forced or inverted
  // colours, reduced transparency) or the display's resolution, a style
  // write through the style sheet objects (styleWrites), the end of a
  // transition or CSS animation, and a Web Animation started or changed by
  // script: its tick and every tick until the one after its end say
  // changed, while one without an end (a spinner) leaves the ticks after
  // the first quiet. All of these inside shadow trees as well. The first
  // call, and every 40th, answer true.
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
    var events = ['resize', 'scroll', 'focus', 'blur', 'focusin', 'focusout', 'transitionend',
      'animationend', 'pointerover', 'pointerout', 'pageshow', 'popstate', 'hashchange'];
    for (var i = 0; i < events.length; i++) {
      try { window.addEventListener(events[i], mark, true); } catch (e) {}
    }
    // An element's load never reaches the window; toggle does not bubble.
    // Captured on the document, they are heard from every element in it.
    var documentEvents = ['load', 'error', 'toggle', 'visibilitychange'];
    for (var d = 0; d < documentEvents.length; d++) {
      try { document.addEventListener(documentEvents[d], mark, true); } catch (e) {}
    }
    try { window.addEventListener('load', mark, true); } catch (e) {}
    mediaWatch(mark);
    // A shadow tree: its changes reach no observer of the document, and the
    // events that are not composed stop at its root. Each new root is
    // observed at once when the observer is armed, and with the document
    // whenever it is armed again.
    var SHADOW_EVENTS = ['load', 'error', 'toggle', 'scroll', 'transitionend', 'animationend'];
    var roots = shadowRoots();
    function observeRoot(root) { observer.observe(root, TREE); }
    roots.listen(function (root) {
      for (var s = 0; s < SHADOW_EVENTS.length; s++) {
        try { root.addEventListener(SHADOW_EVENTS[s], mark, true); } catch (e) {}
      }
      if (observing) {
        try { observeRoot(root); } catch (e) {}
      }
      changed = true;
    });
    // The engine may fire no font loading events. The set's status going
    // from loading to loaded between two ticks says the same, and a new
    // ready promise says a load began since the last tick (even one that
    // began after the last tick's reads and ended before this tick).
    var fonts = null;
    var fontStatus = '';
    var fontsReady = null;
    try {
      fonts = document.fonts;
      fontStatus = String(fonts.status);
      fontsReady = fonts.ready;
      fonts.addEventListener('loadingdone', mark);
    } catch (e) {}
    try {
      var fontSet = window.FontFaceSet && window.FontFaceSet.prototype;
      ['add', 'delete', 'clear'].forEach(function (name) { wrapMethod(fontSet, name, mark); });
    } catch (e) {}
    var writes = styleWrites();
    var writesSeen = writes.count();
    var motion = animationWatch(mark);
    return function () {
      if (!observing) {
        try {
          observer.observe(document, TREE);
          roots.each(observeRoot);
          observing = true;
        } catch (e) {
          changed = true;
        }
      }
      try {
        var status = String(fonts.status);
        var ready = fonts.ready;
        if (status !== fontStatus || ready !== fontsReady) {
          fontStatus = status;
          fontsReady = ready;
          changed = true;
        }
      } catch (e) {}
      try {
        var count = writes.count();
        if (count !== writesSeen) {
          writesSeen = count;
          changed = true;
        }
      } catch (e) {}
      try { if (motion()) changed = true; } catch (e) {}
      calls += 1;
      var answer = changed || calls % 40 === 1;
      changed = false;
      return answer;
    };
  }

  // The desktop preferences a page's media queries read, and the display's
  // resolution: each change calls mark. A move to a display of another
  // scale changes devicePixelRatio, which no event announces; the query on
  // the resolution in effect is asked again after each of its changes.
  var PREFERENCES = ['(prefers-color-scheme: dark)', '(prefers-reduced-motion: reduce)', '(prefers-contrast: more)',
    '(prefers-contrast: less)', '(forced-colors: active)', '(inverted-colors: inverted)',
    '(prefers-reduced-transparency: reduce)'];
  function mediaWatch(mark) {
    function hear(text, heard) {
      var query = window.matchMedia(text);
      if (query.addEventListener) query.addEventListener('change', heard);
      else query.addListener(heard);
      return query;
    }
    for (var i = 0; i < PREFERENCES.length; i++) {
      try { hear(PREFERENCES[i], mark); } catch (e) {}
    }
    var resolution = null;
    function resolutionChanged() {
      mark();
      try {
        if (resolution.removeEventListener) resolution.removeEventListener('change', resolutionChanged);
        else resolution.removeListener(resolutionChanged);
      } catch (e) {}
      hearResolution();
    }
    function hearResolution() {
      try { resolution = hear('(resolution: ' + window.devicePixelRatio + 'dppx)', resolutionChanged); } catch (e) {}
    }
    hearResolution();
  }

  // Web Animations started or changed by script, which fire no DOM event
  // at their end. Each one touched is kept while it runs toward an end; the
  // function answers whether any was kept since its last call, and drops
  // those no longer running or without an end. At most MOST_MOVING are kept
  // (a page animating more at once is busy anyway); the rest only mark.
  function animationWatch(mark) {
    var moving = [];
    var MOST_MOVING = 200;
    function track(animation) {
      mark();
      if (!animation || moving.length >= MOST_MOVING || moving.indexOf(animation) !== -1) return;
      moving.push(animation);
    }
    function runsToAnEnd(animation) {
      if (animation.playState !== 'running' || !animation.effect || animation.playbackRate === 0) return false;
      return isFinite(animation.effect.getComputedTiming().endTime);
    }
    try { wrapMethod(window.Element.prototype, 'animate', null, track); } catch (e) {}
    try {
      var proto = window.Animation.prototype;
      ['play', 'reverse', 'finish', 'cancel', 'pause', 'updatePlaybackRate'].forEach(function (name) {
        try { wrapMethod(proto, name, track); } catch (e) {}
      });
      ['currentTime', 'startTime', 'playbackRate', 'effect', 'timeline'].forEach(function (name) {
        try { wrapSetter(proto, name, track); } catch (e) {}
      });
    } catch (e) {}
    try {
      var effect = window.KeyframeEffect.prototype;
      wrapMethod(effect, 'setKeyframes', mark);
      wrapSetter(effect, 'target', mark);
      wrapMethod(window.AnimationEffect.prototype, 'updateTiming', mark);
    } catch (e) {}
    return function () {
      if (!moving.length) return false;
      var still = [];
      for (var i = 0; i < moving.length; i++) {
        try { if (runsToAnEnd(moving[i])) still.push(moving[i]); } catch (e) {}
      }
      moving = still;
      return true;
    };
  }
