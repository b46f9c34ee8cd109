  // The page's style writes made through the style sheet objects: rules
  // inserted or deleted (in a sheet or in a group rule such as @media), a
  // sheet's text replaced, adopted sheets set, a sheet switched off or on,
  // a sheet's media or a rule's declarations or selector rewritten. Such a
  // write changes how the page looks without a trace in the document, so
  // the shared methods and setters are wrapped once per page, at document
  // start, before the page's own scripts run: a write adds one to a count
  // and then does exactly what it did (same `this`, arguments, answer and
  // exceptions). Watchers compare the count with the one they saw last.
  // Our own writes made inside `quietly(run)` are not counted.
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
    shared = Object.freeze({
      count: function () { return writes; },
      quietly: function (run) {
        held += 1;
        try { return run(); } finally { held -= 1; }
      }
    });
    // Fixed in place: the page cannot swap the count the watchers read.
    try { Object.defineProperty(window, '__tavlinStyleWrites', { value: shared }); } catch (e) {}
    return shared;
  }

  // Replaces the method `name` of owner (its own property) by one that
  // calls before(this) and then the original. A method, so that, like the
  // original, it cannot be called with `new`; its name and length are kept.
  function wrapMethod(owner, name, before) {
    var d = Object.getOwnPropertyDescriptor(owner, name);
    if (!d || typeof d.value !== 'function') return;
    var original = d.value;
    var methods = {
      [name]() {
        before(this);
        return original.apply(this, arguments);
      }
    };
    var wrapper = methods[name];
    try { Object.defineProperty(wrapper, 'length', { value: original.length }); } catch (e) {}
    d.value = wrapper;
    Object.defineProperty(owner, name, d);
  }

  // The same for the setter of the accessor `name`; the getter stays the
  // original.
  function wrapSetter(owner, name, before) {
    var d = Object.getOwnPropertyDescriptor(owner, name);
    if (!d || typeof d.set !== 'function') return;
    var original = d.set;
    d.set = Object.getOwnPropertyDescriptor({
      set [name](value) {
        before(this);
        original.call(this, value);
      }
    }, name).set;
    Object.defineProperty(owner, name, d);
  }
