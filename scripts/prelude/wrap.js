  // The page's own methods and accessors, wrapped so that the watchers hear
  // of a call: each wrapper does exactly what the original did (same
  // `this`, arguments, answer and exceptions), keeps its name and length,
  // and adds only a call of ours, whose failure the page never sees.

  // Replaces the method `name` of owner (its own property) by one that
  // calls before(this), then the original, then after(answer); either hook
  // may be left out. A method, so that, like the original, it cannot be
  // called with `new`.
  function wrapMethod(owner, name, before, after) {
    var d = Object.getOwnPropertyDescriptor(owner, name);
    if (!d || typeof d.value !== 'function') return;
    var original = d.value;
    var methods = {
      [name]() {
        if (before) before(this);
        var answer = original.apply(this, arguments);
        if (after) {
          try { after(answer); } catch (e) {}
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
  // before(this), then the original; the getter stays the original.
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

  // Replaces the getter of the accessor `name` by one that calls the
  // original, then after(answer).
  function wrapGetter(owner, name, after) {
    var d = Object.getOwnPropertyDescriptor(owner, name);
    if (!d || typeof d.get !== 'function') return;
    var original = d.get;
    d.get = Object.getOwnPropertyDescriptor({
      get [name]() {
        var answer = original.call(this);
        try { after(answer); } catch (e) {}
        return answer;
      }
    }, name).get;
    Object.defineProperty(owner, name, d);
  }
