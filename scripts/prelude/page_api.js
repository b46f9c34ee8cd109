  // The page API: the global the window shell gives each page's top frame,
  // whose command namespace holds the invoke function. Looked up at every
  // use, so an API given or wrapped after the script started is the one used.
  var PAGE_API = '@PAGE_API_GLOBAL@';

  // The command namespace, or null when the page has no invoke function
  // (reading the global may throw, which counts as none).
  function pageApi() {
    try {
      var api = window[PAGE_API];
      var core = api && api.core;
      return core && typeof core.invoke === 'function' ? core : null;
    } catch (e) {
      return null;
    }
  }

  // Sends a page command: a promise of its answer, or null when the page has
  // no invoke function. An exception thrown by the call itself reaches the
  // caller.
  function callPage(command, args) {
    var core = pageApi();
    if (!core) return null;
    return Promise.resolve(core.invoke(command, args));
  }

  // The first count characters of text as the application counts them:
  // code points, so a surrogate pair is one character and is never split,
  // and a lone surrogate is one as well. A text cut so before it is sent is
  // exactly what the application keeps of it.
  function firstCharacters(text, count) {
    if (text.length <= count) return text;
    var seen = 0;
    for (var i = 0; i < text.length; i++) {
      if (seen === count) return text.slice(0, i);
      var unit = text.charCodeAt(i);
      if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.length) {
        var next = text.charCodeAt(i + 1);
        if (next >= 0xDC00 && next <= 0xDFFF) i++;
      }
      seen++;
    }
    return text;
  }
