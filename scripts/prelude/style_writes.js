  // The page's style writes made through the style sheet objects: rules
  // inserted or deleted (in a sheet, in a group rule such as @media or
  // nested in a style rule), a sheet's text replaced, adopted sheets set or
  // changed in place, a sheet switched off or on (by the sheet or by its
  // style or link element), a sheet's media, a rule's declarations or
  // selector rewritten, a keyframes rule renamed, a custom property
  // registered. Such a write changes how the page looks without a trace in
  // the document, so the shared methods and setters are wrapped once per
  // page, at document start, before the page's own scripts run: a write
  // adds one to a count and then does exactly what it did (same `this`,
  // arguments, answer and exceptions). Watchers compare the count with the
  // one they saw last. The adopted lists are arrays the page may change in
  // place (push, splice, an index), which no setter sees; so count()
  // compares them, the document's and each shadow root's, with those it
  // saw last: a few sheets at most.
  //
  // The count is shared by the page's scripts through a fixed, frozen
  // window global that offers the count alone: the page can read it, but
  // can neither swap it nor hide a write from it.
  function styleWrites() {
    var shared = null;
    try { shared = window.__tavlinStyleWrites; } catch (e) {}
    if (shared && typeof shared.count === 'function') return shared;
    var writes = 0;
    function wrote() { writes += 1; }
    var METHODS = [
      ['CSSStyleSheet', ['insertRule', 'deleteRule', 'addRule', 'removeRule', 'replace', 'replaceSync']],
      ['CSSGroupingRule', ['insertRule', 'deleteRule']],
      ['CSSStyleRule', ['insertRule', 'deleteRule']],
      ['CSSKeyframesRule', ['appendRule', 'deleteRule']],
      ['MediaList', ['appendMedium', 'deleteMedium']]
    ];
    var SETTERS = [
      ['StyleSheet', ['disabled']],
      ['HTMLStyleElement', ['disabled']],
      ['HTMLLinkElement', ['disabled']],
      ['Document', ['adoptedStyleSheets']],
      ['ShadowRoot', ['adoptedStyleSheets']],
      ['CSSStyleRule', ['selectorText']],
      ['CSSKeyframesRule', ['name']],
      ['MediaList', ['mediaText']]
    ];
    function prototypeOf(name) {
      try {
        var type = window[name];
        return type && type.prototype ? type.prototype : null;
      } catch (e) {
        return null;
      }
    }
    for (var i = 0; i < METHODS.length; i++) {
      var owner = prototypeOf(METHODS[i][0]);
      for (var j = 0; owner && j < METHODS[i][1].length; j++) {
        try { wrapMethod(owner, METHODS[i][1][j], wrote); } catch (e) {}
      }
    }
    for (var k = 0; k < SETTERS.length; k++) {
      var holder = prototypeOf(SETTERS[k][0]);
      for (var m = 0; holder && m < SETTERS[k][1].length; m++) {
        try { wrapSetter(holder, SETTERS[k][1][m], wrote); } catch (e) {}
      }
    }
    // A registered property's initial value applies wherever the property
    // is not declared; CSS is a namespace object, not a prototype.
    try { wrapMethod(window.CSS, 'registerProperty', wrote); } catch (e) {}
    var blocks = ruleBlocks(wrote);
    var roots = shadowRoots();
    var adoptedSeen = new WeakMap();
    var adoptedSeenGet = engineLookup(WeakMap.prototype, 'get');
    var adoptedSeenSet = engineMethod(WeakMap.prototype, 'set');
    var documentAdopted = engineGetter(window.Document.prototype, 'adoptedStyleSheets');
    var rootAdopted = window.ShadowRoot ? engineGetter(window.ShadowRoot.prototype, 'adoptedStyleSheets') : null;
    var NONE = [];
    // A copy of the adopted list now, counted as a write, when it differs
    // from the one seen; else null.
    function movedFrom(seen, now) {
      var length = now ? now.length : 0;
      var moved = length !== seen.length;
      for (var i = 0; !moved && i < length; i++) moved = now[i] !== seen[i];
      if (!moved) return null;
      var copy = [];
      for (var c = 0; c < length; c++) copy[c] = now[c];
      wrote();
      return copy;
    }
    // The document's list, read at every tick, is kept in a variable.
    var documentSeen = NONE;
    function checkDocument() {
      try {
        var copy = documentAdopted ? movedFrom(documentSeen, documentAdopted(document)) : null;
        if (copy) documentSeen = copy;
      } catch (e) {}
    }
    function checkRoot(root) {
      try {
        if (!rootAdopted) return;
        var copy = movedFrom(adoptedSeenGet(adoptedSeen, root) || NONE, rootAdopted(root));
        if (copy) adoptedSeenSet(adoptedSeen, root, copy);
      } catch (e) {}
    }
    checkDocument();
    shared = Object.freeze({
      count: function () {
        checkDocument();
        roots.each(checkRoot);
        blocks.compare();
        return writes;
      }
    });
    // Fixed in place: the page cannot swap the count the watchers read.
    try { Object.defineProperty(window, '__tavlinStyleWrites', { value: shared }); } catch (e) {}
    return shared;
  }

  // A rule's declarations written by a named property (`color`,
  // `backgroundColor`, `background-color`: some 1,500 setters), by
  // setProperty, removeProperty or cssText, or through its typed map
  // (rule.styleMap.set). These members are shared with every element's
  // own style, which the page writes all the time (and which the document
  // shows as an attribute); wrapping the named setters would even make the
  // engine treat their prototype as a dictionary and slow every element
  // style write for the rest of the page's life. So nothing on the write
  // path is wrapped. A page reaches a rule's declarations only through the
  // rule's `style` or `styleMap`: those getters keep the block they hand
  // out, with its text at that moment, and compare() compares each block
  // kept with its text, calling changed() once for each that differs. The
  // last BLOCKS_KEPT blocks handed out are kept, weakly; a page that reads
  // no rule's declarations costs compare() nothing.
  function ruleBlocks(changed) {
    var BLOCKS_KEPT = 32;
    var kept = [];
    var texts = [];
    var next = 0;
    var slots = new WeakMap();
    var slotOf = engineMethod(WeakMap.prototype, 'get');
    var setSlot = engineMethod(WeakMap.prototype, 'set');
    var forget = engineMethod(WeakMap.prototype, 'delete');
    var textOf = engineGetter(window.CSSStyleDeclaration.prototype, 'cssText');
    function keep(block) {
      if (!block || typeof block !== 'object') return;
      var slot = slotOf(slots, block);
      if (slot !== undefined && kept[slot] && deref(kept[slot]) === block) return;
      var text = textOf(block);
      var evicted = kept[next] ? deref(kept[next]) : null;
      if (evicted) forget(slots, evicted);
      kept[next] = weakly(block);
      texts[next] = text;
      setSlot(slots, block, next);
      next = (next + 1) % BLOCKS_KEPT;
    }
    var RULES = ['CSSStyleRule', 'CSSKeyframeRule', 'CSSPageRule', 'CSSFontFaceRule', 'CSSNestedDeclarations',
      'CSSPositionTryRule'];
    for (var r = 0; r < RULES.length; r++) {
      var type = null;
      try { type = window[RULES[r]]; } catch (e) {}
      var rule = type && type.prototype;
      if (!rule) continue;
      var styleOf = engineGetter(rule, 'style');
      // rule.style = text reads the block through this getter, then writes
      // its cssText.
      try { wrapGetter(rule, 'style', keep); } catch (e) {}
      if (styleOf) {
        try {
          wrapGetter(rule, 'styleMap', (function (styleOfRule) {
            return function (map, self) { keep(styleOfRule(self)); };
          })(styleOf));
        } catch (e) {}
      }
    }
    return {
      compare: function () {
        for (var i = 0; i < kept.length; i++) {
          if (!kept[i]) continue;
          try {
            var block = deref(kept[i]);
            if (!block) {
              kept[i] = null;
              texts[i] = null;
              continue;
            }
            var text = textOf(block);
            if (text === texts[i]) continue;
            texts[i] = text;
            changed();
          } catch (e) {}
        }
      }
    };
  }
