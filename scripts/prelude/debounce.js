  // A callback that runs `run` once, delayMs after the first of a burst of
  // calls; calls while it waits change nothing.
  function debounced(run, delayMs) {
    var pending = false;
    return function () {
      if (pending) return;
      pending = true;
      setTimeout(function () {
        pending = false;
        run();
      }, delayMs);
    };
  }

  // Runs `run` after the page's element tree changes, at most once per delayMs.
  function watchPageTree(run, delayMs) {
    new MutationObserver(debounced(run, delayMs)).observe(document.documentElement, { childList: true, subtree: true });
  }

