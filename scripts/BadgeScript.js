  function reportTitle() {
    try {
      // The answer is not awaited: the launcher badge is all it changes.
      callPage('tavlin_set_badge', { title: document.title || '' });
    } catch (e) {}
  }

  try { window.__tavlinReportTitle = reportTitle; } catch (e) {}

  try {
    setTimeout(function () {
      try {
        var title = document.querySelector('title');
        if (!title) return;
        new MutationObserver(function () {
          try { window.__tavlinReportTitle(); } catch (e) {}
        }).observe(title, { childList: true, characterData: true });
      } catch (e) {}
    }, 2000);
  } catch (e) {}
