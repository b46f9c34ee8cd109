  // Runs `run` every 1,500 ms on the one clock every script of the page
  // shares: the page wakes once a period for all of them instead of once
  // for each. Runs come in the order the scripts joined, each guarded on
  // its own. The first script to join starts the clock.
  function everyTick(run) {
    var join = null;
    try { join = window.__tavlinTickClock; } catch (e) {}
    if (typeof join !== 'function') {
      var runs = [];
      join = function (added) { runs.push(added); };
      setInterval(function () {
        for (var i = 0; i < runs.length; i++) {
          try { runs[i](); } catch (e) {}
        }
      }, 1500);
      // Fixed in place, so the page cannot take the clock from the scripts
      // that join after it.
      try { Object.defineProperty(window, '__tavlinTickClock', { value: join }); } catch (e) {}
    }
    join(run);
  }

