  // Runs `run` every 1,500 ms on the one clock every script of the page
  // shares: the page wakes once a period for all of them instead of once
  // for each. Runs come in the order the scripts joined, each guarded on
  // its own. The first script to join starts the clock; the others join it
  // through a fixed window global, which adds a run and nothing else. The
  // clock's state (its runs, its observer and its watches) stays inside
  // the script that started it.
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
      // By index on a list of ours: neither the page's Array.prototype.push
      // nor an index accessor of the page's sees the runs.
      var runs = ownList();
      var changedSinceLastTick = pageChangeWatch();
      join = function (added) { runs[runs.length] = added; };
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
  // script (animationWatch). All of these inside shadow trees as well. The
  // first call, and every 40th, answer true.
  function pageChangeWatch() {
    var changed = true;
    var calls = 0;
    var observer = null;
    var observing = false;
    // Frozen: a page that gets hold of it cannot narrow what is observed.
    // No prototype: the members the engine finds missing (attributeFilter)
    // are not looked up on the page's Object.prototype either.
    var TREE = Object.freeze({ __proto__: null, childList: true, subtree: true, attributes: true,
      characterData: true });
    var observe = engineMethod(MutationObserver.prototype, 'observe');
    var disconnect = engineMethod(MutationObserver.prototype, 'disconnect');
    function mark() { changed = true; }
    try {
      // One batch of records is enough to know: the observer stands down
      // until the next tick, so a busy page costs it one batch a period.
      observer = new MutationObserver(function () {
        changed = true;
        try { disconnect(observer); } catch (e) {}
        observing = false;
      });
    } catch (e) {}
    var events = ['resize', 'scroll', 'focus', 'blur', 'focusin', 'focusout', 'transitionend',
      'animationend', 'pointerover', 'pointerout', 'pageshow', 'popstate', 'hashchange'];
    for (var i = 0; i < events.length; i++) {
      try { engineListen(window, events[i], mark, true); } catch (e) {}
    }
    // An element's load never reaches the window; toggle does not bubble.
    // Captured on the document, they are heard from every element in it.
    var documentEvents = ['load', 'error', 'toggle', 'visibilitychange'];
    for (var d = 0; d < documentEvents.length; d++) {
      try { engineListen(document, documentEvents[d], mark, true); } catch (e) {}
    }
    try { engineListen(window, 'load', mark, true); } catch (e) {}
    mediaWatch(mark);
    // A shadow tree: its changes reach no observer of the document, and the
    // events that are not composed stop at its root. Each new root is
    // observed at once when the observer is armed, and with the document
    // whenever it is armed again.
    var SHADOW_EVENTS = ['load', 'error', 'toggle', 'scroll', 'transitionend', 'animationend'];
    var roots = shadowRoots();
    function observeRoot(root) { observe(observer, root, TREE); }
    roots.listen(function (root) {
      for (var s = 0; s < SHADOW_EVENTS.length; s++) {
        try { engineListen(root, SHADOW_EVENTS[s], mark, true); } catch (e) {}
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
    var statusOf = null;
    var readyOf = null;
    try {
      var fontSet = window.FontFaceSet && window.FontFaceSet.prototype;
      statusOf = engineGetter(fontSet, 'status');
      readyOf = engineGetter(fontSet, 'ready');
      fonts = document.fonts;
      fontStatus = statusOf(fonts);
      fontsReady = readyOf(fonts);
      engineListen(fonts, 'loadingdone', mark, false);
      ['add', 'delete', 'clear'].forEach(function (name) { wrapMethod(fontSet, name, mark); });
    } catch (e) {}
    var writes = styleWrites();
    var writesSeen = writes.count();
    var motion = animationWatch(mark);
    return function () {
      if (!observing) {
        try {
          observe(observer, document, TREE);
          roots.each(observeRoot);
          observing = true;
        } catch (e) {
          changed = true;
        }
      }
      try {
        var status = statusOf(fonts);
        var ready = readyOf(fonts);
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
    var matchMedia = engineMethod(window, 'matchMedia') || engineMethod(Window.prototype, 'matchMedia');
    var ratioOf = engineGetter(window, 'devicePixelRatio') || engineGetter(Window.prototype, 'devicePixelRatio');
    function hear(text, heard) {
      var query = matchMedia(window, text);
      engineListen(query, 'change', heard, false);
      return query;
    }
    for (var i = 0; i < PREFERENCES.length; i++) {
      try { hear(PREFERENCES[i], mark); } catch (e) {}
    }
    var resolution = null;
    function resolutionChanged() {
      mark();
      try { engineUnlisten(resolution, 'change', resolutionChanged, false); } catch (e) {}
      hearResolution();
    }
    function hearResolution() {
      try {
        var ratio = ratioOf ? ratioOf(window) : window.devicePixelRatio;
        resolution = hear('(resolution: ' + ratio + 'dppx)', resolutionChanged);
      } catch (e) {}
    }
    hearResolution();
  }

  // Web Animations started or changed by script, which fire no DOM event
  // at their end. The function answers whether the page may have moved
  // since its last call:
  // - while an animation touched since then is kept, or one kept runs
  //   toward an end. Each one touched is kept until a call finds it no
  //   longer running; one that runs without an end (a spinner) is dropped
  //   at the first call, which leaves the later ones quiet.
  // - at the call after the one that found a kept animation stopped
  //   (finished, cancelled, paused): the engine applies an animation's end
  //   at its next animation update, so a tick that falls between the end
  //   and that update still reads the old geometry.
  // - past MOST_MOVING animations kept at once (the bound of each call's
  //   cost), until the latest end of those not kept, and at the call after.
  function animationWatch(mark) {
    var moving = ownList();
    var MOST_MOVING = 200;
    var stoppedSeen = false;
    var awakeUntil = -Infinity;
    var RUNNING = 1;
    var ENDLESS = 2;
    var STOPPED = 3;
    var finite = Number.isFinite;
    var proto = window.Animation && window.Animation.prototype;
    var playStateOf = engineGetter(proto, 'playState');
    var effectOf = engineGetter(proto, 'effect');
    var rateOf = engineGetter(proto, 'playbackRate');
    var currentTimeOf = engineGetter(proto, 'currentTime');
    var timingOf = window.AnimationEffect ? engineLookup(window.AnimationEffect.prototype, 'getComputedTiming') : null;
    var timeline = null;
    var timelineTimeOf = null;
    try {
      timeline = document.timeline;
      timelineTimeOf = engineGetter(window.AnimationTimeline.prototype, 'currentTime');
    } catch (e) {}
    function stateOf(animation) {
      if (playStateOf(animation) !== 'running') return STOPPED;
      var effect = effectOf(animation);
      if (!effect || rateOf(animation) === 0) return ENDLESS;
      return finite(timingOf(effect).endTime) ? RUNNING : ENDLESS;
    }
    // Where on the document's timeline a running animation ends; -Infinity
    // when it does not run toward an end.
    function endOf(animation) {
      if (stateOf(animation) !== RUNNING) return -Infinity;
      var rate = rateOf(animation);
      var end = timingOf(effectOf(animation)).endTime;
      var current = currentTimeOf(animation);
      if (current === null) current = rate > 0 ? 0 : end;
      var now = timelineTimeOf(timeline);
      if (now === null) return -Infinity;
      return now + (rate > 0 ? (end - current) / rate : current / -rate);
    }
    function track(animation) {
      mark();
      if (!animation || typeof animation !== 'object') return;
      for (var i = 0; i < moving.length; i++) {
        if (moving[i] === animation) return;
      }
      if (moving.length < MOST_MOVING) {
        moving[moving.length] = animation;
        return;
      }
      var end = endOf(animation);
      if (end > awakeUntil) awakeUntil = end;
    }
    function trackThis(answer, self) { track(self); }
    function trackAnswer(answer) { track(answer); }
    try { wrapMethod(window.Element.prototype, 'animate', null, trackAnswer); } catch (e) {}
    try {
      ['play', 'reverse', 'finish', 'cancel', 'pause', 'updatePlaybackRate'].forEach(function (name) {
        try { wrapMethod(proto, name, mark, trackThis); } catch (e) {}
      });
      ['currentTime', 'startTime', 'playbackRate', 'effect', 'timeline'].forEach(function (name) {
        try { wrapSetter(proto, name, mark, track); } catch (e) {}
      });
    } catch (e) {}
    try {
      var effect = window.KeyframeEffect.prototype;
      wrapMethod(effect, 'setKeyframes', mark);
      wrapSetter(effect, 'target', mark);
      wrapMethod(window.AnimationEffect.prototype, 'updateTiming', mark);
    } catch (e) {}
    return function () {
      var answer = stoppedSeen;
      stoppedSeen = false;
      if (moving.length) {
        answer = true;
        var kept = 0;
        for (var i = 0; i < moving.length; i++) {
          var state = STOPPED;
          try { state = stateOf(moving[i]); } catch (e) {}
          if (state === RUNNING) moving[kept++] = moving[i];
          else if (state === STOPPED) stoppedSeen = true;
        }
        moving.length = kept;
      }
      if (awakeUntil !== -Infinity) {
        answer = true;
        var now = null;
        try { now = timelineTimeOf(timeline); } catch (e) {}
        if (now === null || !(now < awakeUntil)) {
          awakeUntil = -Infinity;
          stoppedSeen = true;
        }
      }
      return answer;
    };
  }
