  // A callback that runs `run` once, delayMs after the first of a burst of
  // calls; calls while it waits change nothing. It waits only once its
  // timer is set: a call whose timer could not be set leaves the next call
  // free to try again. Nothing `run` or the timer throws reaches the page.
  function debounced(run, delayMs) {
    var pending = false;
    function fire() {
      pending = false;
      try { run(); } catch (e) {}
    }
    return function () {
      if (pending) return;
      try {
        setTimeout(fire, delayMs);
        pending = true;
      } catch (e) {}
    };
  }

  // Runs `run` after the page's element tree changes, at most once per delayMs.
  function watchPageTree(run, delayMs) {
    new MutationObserver(debounced(run, delayMs)).observe(document.documentElement, { childList: true, subtree: true });
  }
