  // The shadow roots the page attaches, open or closed. A shadow tree is
  // outside the document's observers, and its elements' load, error and
  // toggle stop at its root; so the watchers need each root. attachShadow
  // is wrapped (wrapMethod) at document start, before the page's own
  // scripts run: it hands each new root to the listeners. The roots stay
  // inside this script: nothing on the page's window leads to them, so a
  // closed root is never handed to anyone but the watchers here. Roots are
  // held weakly: a removed host or a closed page frees its tree.
  //   each(fn)    calls fn(root) for every root still alive
  //   listen(fn)  calls fn(root) for every root alive now and every new one
  // A root the parser makes from a declarative template is not seen.
  var localShadowRoots = null;
  function shadowRoots() {
    if (localShadowRoots) return localShadowRoots;
    var held = ownList();
    var listeners = ownList();
    function each(fn) {
      var kept = 0;
      for (var i = 0; i < held.length; i++) {
        var root = deref(held[i]);
        if (!root) continue;
        held[kept++] = held[i];
        try { fn(root); } catch (e) {}
      }
      held.length = kept;
    }
    function remember(root) {
      if (!root || typeof root !== 'object') return;
      held[held.length] = weakly(root);
      for (var i = 0; i < listeners.length; i++) {
        try { listeners[i](root); } catch (e) {}
      }
    }
    try { wrapMethod(window.Element.prototype, 'attachShadow', null, remember); } catch (e) {}
    localShadowRoots = {
      each: each,
      listen: function (fn) {
        each(fn);
        listeners[listeners.length] = fn;
      }
    };
    return localShadowRoots;
  }
