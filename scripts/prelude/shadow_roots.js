  // The shadow roots the page attaches, open or closed. A shadow tree is
  // outside the document's observers, and its elements' load, error and
  // toggle stop at its root; so the watchers need each root. attachShadow
  // is wrapped (wrapMethod) once per page, at document start, before the
  // page's own scripts run: it hands each new root to the listeners.
  // Roots are held weakly: a removed host or a closed page frees its tree.
  //   each(fn)    calls fn(root) for every root still alive
  //   listen(fn)  calls fn(root) for every root alive now and every new one
  // A root the parser makes from a declarative template is not seen.
  function shadowRoots() {
    var shared = null;
    try { shared = window.__tavlinShadowRoots; } catch (e) {}
    if (shared && typeof shared.each === 'function' && typeof shared.listen === 'function') return shared;
    var held = [];
    var listeners = [];
    function weakly(root) {
      try {
        if (typeof window.WeakRef === 'function') return new window.WeakRef(root);
      } catch (e) {}
      return { deref: function () { return root; } };
    }
    function each(fn) {
      var kept = 0;
      for (var i = 0; i < held.length; i++) {
        var root = held[i].deref();
        if (!root) continue;
        held[kept++] = held[i];
        try { fn(root); } catch (e) {}
      }
      held.length = kept;
    }
    function remember(root) {
      if (!root || typeof root !== 'object') return;
      held.push(weakly(root));
      for (var i = 0; i < listeners.length; i++) {
        try { listeners[i](root); } catch (e) {}
      }
    }
    try { wrapMethod(window.Element.prototype, 'attachShadow', null, remember); } catch (e) {}
    shared = Object.freeze({
      each: each,
      listen: function (fn) {
        each(fn);
        listeners.push(fn);
      }
    });
    // Fixed in place: the page cannot swap the roots the watchers read.
    try { Object.defineProperty(window, '__tavlinShadowRoots', { value: shared }); } catch (e) {}
    return shared;
  }
