  // The page's style writes made through the style sheet objects: rules
  // inserted or deleted (in a sheet or in a group rule such as @media), a
  // sheet's text replaced, adopted sheets set or changed in place, a sheet
  // switched off or on, a sheet's media or a rule's declarations (by
  // method, by cssText or by a named property such as `style.color`) or
  // selector rewritten. Such a write changes how the page looks without a
  // trace in the document, so the shared methods and setters are wrapped
  // once per page, at document start, before the page's own scripts run: a
  // write adds one to a count and then does exactly what it did (same
  // `this`, arguments, answer and exceptions). Watchers compare the count
  // with the one they saw last. The adopted lists are arrays the page may
  // change in place (push, splice, an index), which no setter sees; so
  // count() compares them, the document's and each shadow root's, with
  // those it saw last: a few sheets at most. Our own writes made inside
  // `quietly(run)` are not counted.
  function styleWrites() {
    var shared = null;
    try { shared = window.__tavlinStyleWrites; } catch (e) {}
    if (shared && typeof shared.count === 'function' && typeof shared.quietly === 'function') return shared;
    var writes = 0;
    var held = 0;
    function wrote() { if (held === 0) writes += 1; }
    // A declaration block is counted only when it belongs to a rule: an
    // element's own style is an attribute, which the document shows.
    function wroteRule(declarations) {
      try { if (held === 0 && declarations.parentRule) writes += 1; } catch (e) {}
    }
    var METHODS = [
      ['CSSStyleSheet', ['insertRule', 'deleteRule', 'addRule', 'removeRule', 'replace', 'replaceSync']],
      ['CSSGroupingRule', ['insertRule', 'deleteRule']],
      ['CSSKeyframesRule', ['appendRule', 'deleteRule']],
      ['CSSStyleDeclaration', ['setProperty', 'removeProperty'], wroteRule],
      ['MediaList', ['appendMedium', 'deleteMedium']]
    ];
    var SETTERS = [
      ['StyleSheet', ['disabled']],
      ['Document', ['adoptedStyleSheets']],
      ['ShadowRoot', ['adoptedStyleSheets']],
      ['CSSStyleDeclaration', ['cssText'], wroteRule],
      ['CSSStyleRule', ['selectorText']],
      ['MediaList', ['mediaText']]
    ];
    // A rule's declarations written by a named property (`color`,
    // `backgroundColor`, `background-color`: some 1,500 setters, on
    // CSSStyleProperties in this engine) or through its typed map
    // (rule.styleMap.set). Wrapping those setters makes the engine treat
    // their prototype as a dictionary, which slows every named style access
    // of the page, the element styles a React page writes all the time
    // included (about 100 ns a write, and some 5 ms to wrap). A page only
    // reaches a rule's declarations through the rule's `style` or
    // `styleMap`; so those getters are wrapped, and the setters only once
    // the page has asked for a rule's declarations.
    var RULES = ['CSSStyleRule', 'CSSKeyframeRule', 'CSSPageRule', 'CSSFontFaceRule', 'CSSNestedDeclarations',
      'CSSPositionTryRule'];
    var DECLARATIONS = ['CSSStyleProperties', 'CSSStyleDeclaration'];
    var MAP_WRITES = ['set', 'append', 'delete', 'clear'];
    var ruleMaps = new WeakSet();
    var namedWrapped = false;
    var mapsWrapped = false;
    function wroteMap(map) {
      try { if (held === 0 && ruleMaps.has(map)) writes += 1; } catch (e) {}
    }
    function wrapNamedSetters() {
      if (namedWrapped) return;
      namedWrapped = true;
      for (var n = 0; n < DECLARATIONS.length; n++) {
        var block = prototypeOf(DECLARATIONS[n]);
        var names = [];
        try { names = block ? Object.getOwnPropertyNames(block) : []; } catch (e) {}
        for (var p = 0; p < names.length; p++) {
          // cssText is wrapped from the start.
          if (names[p] === 'cssText') continue;
          try { wrapSetter(block, names[p], wroteRule); } catch (e) {}
        }
      }
    }
    function wrapMapWrites(map) {
      try { ruleMaps.add(map); } catch (e) {}
      if (mapsWrapped) return;
      mapsWrapped = true;
      var owner = prototypeOf('StylePropertyMap');
      for (var w = 0; owner && w < MAP_WRITES.length; w++) {
        try { wrapMethod(owner, MAP_WRITES[w], wroteMap); } catch (e) {}
      }
    }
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
        try { wrapMethod(owner, METHODS[i][1][j], METHODS[i][2] || wrote); } catch (e) {}
      }
    }
    for (var k = 0; k < SETTERS.length; k++) {
      var holder = prototypeOf(SETTERS[k][0]);
      for (var m = 0; holder && m < SETTERS[k][1].length; m++) {
        try { wrapSetter(holder, SETTERS[k][1][m], SETTERS[k][2] || wrote); } catch (e) {}
      }
    }
    for (var r = 0; r < RULES.length; r++) {
      var rule = prototypeOf(RULES[r]);
      if (!rule) continue;
      // rule.style = text is a write of the block's cssText, wrapped already.
      try { wrapGetter(rule, 'style', wrapNamedSetters); } catch (e) {}
      try { wrapGetter(rule, 'styleMap', wrapMapWrites); } catch (e) {}
    }
    var roots = shadowRoots();
    var adoptedSeen = new WeakMap();
    var NONE = [];
    function adoptedMoved(scope) {
      var now = scope.adoptedStyleSheets;
      var seen = adoptedSeen.get(scope) || NONE;
      var length = now ? now.length : 0;
      var moved = length !== seen.length;
      for (var i = 0; !moved && i < length; i++) moved = now[i] !== seen[i];
      if (!moved) return;
      adoptedSeen.set(scope, Array.prototype.slice.call(now));
      wrote();
    }
    function checkAdopted(scope) {
      try { adoptedMoved(scope); } catch (e) {}
    }
    checkAdopted(document);
    shared = Object.freeze({
      count: function () {
        checkAdopted(document);
        roots.each(checkAdopted);
        return writes;
      },
      quietly: function (run) {
        held += 1;
        try { return run(); } finally { held -= 1; }
      }
    });
    // Fixed in place: the page cannot swap the count the watchers read.
    try { Object.defineProperty(window, '__tavlinStyleWrites', { value: shared }); } catch (e) {}
    return shared;
  }
