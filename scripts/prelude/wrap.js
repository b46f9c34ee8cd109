  // The page's own methods and accessors, wrapped so that the watchers hear
  // of a call: each wrapper does exactly what the original did (same
  // `this`, arguments, answer and exceptions), keeps its name and length,
  // and adds only calls of ours, whose failure the page never sees.
  //
  // Every engine member the wrappers and the watchers call after document
  // start is taken now, before the page's own scripts run, and called
  // through the engine's own Reflect.apply or call: a page that later
  // replaces Function.prototype.apply or call, an observer's methods or a
  // getter neither breaks a wrapped member nor reaches our state.
  //
  // What the clock calls at every tick goes through engineApply with an
  // array of its own (engineGetter, engineLookup): a call through a bound
  // function allocates, and a quiet tick must allocate nothing, or the
  // collector runs more often on an idle page.
  var engineApply = Reflect.apply;
  var NO_ARGUMENTS = Object.freeze([]);
  // fn as a plain function of (object, arguments...): the engine's own
  // call bound to it, so a call goes through no member the page can
  // replace.
  var engineCall = Function.prototype.call;
  var engineBind = Function.prototype.bind;
  function uncurried(fn) { return engineApply(engineBind, engineCall, [fn]); }

  // The method `name` of owner as the engine has it now, as a function of
  // (object, arguments...); null when there is none.
  function engineMethod(owner, name) {
    var method = null;
    try { method = Object.getOwnPropertyDescriptor(owner, name).value; } catch (e) {}
    return typeof method === 'function' ? uncurried(method) : null;
  }

  // The method `name` of owner as the engine has it now, as a function of
  // (object, argument) that passes one argument at most and allocates
  // nothing; null when there is none. Only for methods that run no page
  // code: the argument's array is reused.
  function engineLookup(owner, name) {
    var method = null;
    try { method = Object.getOwnPropertyDescriptor(owner, name).value; } catch (e) {}
    if (typeof method !== 'function') return null;
    var one = [undefined];
    return function (object, argument) {
      one[0] = argument;
      try {
        return engineApply(method, object, one);
      } finally {
        one[0] = undefined;
      }
    };
  }

  // The getter of the accessor `name` of owner as the engine has it now, as
  // a function of the object that allocates nothing; null when there is
  // none.
  function engineGetter(owner, name) {
    var get = null;
    try { get = Object.getOwnPropertyDescriptor(owner, name).get; } catch (e) {}
    if (typeof get !== 'function') return null;
    return function (object) { return engineApply(get, object, NO_ARGUMENTS); };
  }

  // A list of ours: an array with no prototype. An index written past its
  // end, or read where it has none, then never reaches an accessor the page
  // put on Array.prototype or Object.prototype, which would be handed the
  // list and what goes in it. Only its indexes and length are used.
  var engineSetPrototypeOf = Object.setPrototypeOf;
  function ownList() {
    var list = [];
    engineSetPrototypeOf(list, null);
    return list;
  }

  var engineListen = engineMethod(EventTarget.prototype, 'addEventListener');
  var engineUnlisten = engineMethod(EventTarget.prototype, 'removeEventListener');

  // A weak reference to target where the engine has them; else a strong one.
  var WeakRefType = typeof window.WeakRef === 'function' ? window.WeakRef : null;
  var derefWeak = WeakRefType ? engineLookup(WeakRefType.prototype, 'deref') : null;
  function weakly(target) {
    return derefWeak ? new WeakRefType(target) : [target];
  }
  function deref(reference) {
    return derefWeak ? derefWeak(reference) : reference[0];
  }

  // Replaces the method `name` of owner (its own property) by one that
  // calls before(this), then the original, then after(answer, this); either
  // hook may be left out, and neither can break the call. A method, so
  // that, like the original, it cannot be called with `new`.
  function wrapMethod(owner, name, before, after) {
    var d = Object.getOwnPropertyDescriptor(owner, name);
    if (!d || typeof d.value !== 'function') return;
    var original = d.value;
    var methods = {
      [name]() {
        if (before) {
          try { before(this); } catch (e) {}
        }
        var answer = engineApply(original, this, arguments);
        if (after) {
          try { after(answer, this); } catch (e) {}
        }
        return answer;
      }
    };
    var wrapper = methods[name];
    try { Object.defineProperty(wrapper, 'length', { value: original.length }); } catch (e) {}
    d.value = wrapper;
    Object.defineProperty(owner, name, d);
  }

  // Replaces the setter of the accessor `name` by one that calls
  // before(this), then the original, then after(this); either hook may be
  // left out. The getter stays the original.
  function wrapSetter(owner, name, before, after) {
    var d = Object.getOwnPropertyDescriptor(owner, name);
    if (!d || typeof d.set !== 'function') return;
    var original = d.set;
    d.set = Object.getOwnPropertyDescriptor({
      set [name](value) {
        if (before) {
          try { before(this); } catch (e) {}
        }
        engineApply(original, this, arguments);
        if (after) {
          try { after(this); } catch (e) {}
        }
      }
    }, name).set;
    Object.defineProperty(owner, name, d);
  }

  // Replaces the getter of the accessor `name` by one that calls the
  // original, then after(answer, this).
  function wrapGetter(owner, name, after) {
    var d = Object.getOwnPropertyDescriptor(owner, name);
    if (!d || typeof d.get !== 'function') return;
    var original = d.get;
    d.get = Object.getOwnPropertyDescriptor({
      get [name]() {
        var answer = engineApply(original, this, NO_ARGUMENTS);
        try { after(answer, this); } catch (e) {}
        return answer;
      }
    }, name).get;
    Object.defineProperty(owner, name, d);
  }
