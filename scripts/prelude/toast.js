  // A diagnostic toast: a div with the id and inline style given, appended
  // to the body (or the root element) in place of the one with the same id.
  // options.dismiss: a click removes it, and its text says so;
  // options.title: its tooltip; options.lifetime: removed after that many
  // milliseconds (otherwise it stays).
  function showToast(id, text, style, options) {
    try {
      options = options || {};
      var old = document.getElementById(id);
      if (old && old.parentNode) old.parentNode.removeChild(old);
      var el = document.createElement('div');
      var remove = function () {
        try { if (el.parentNode) el.parentNode.removeChild(el); } catch (e) {}
      };
      el.id = id;
      el.textContent = String(text) + (options.dismiss ? '\n(click to dismiss)' : '');
      if (options.title) el.title = options.title;
      el.setAttribute('style', style);
      if (options.dismiss) el.addEventListener('click', remove);
      (document.body || document.documentElement).appendChild(el);
      if (options.lifetime) setTimeout(remove, options.lifetime);
    } catch (e) {}
  }
