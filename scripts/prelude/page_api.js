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
