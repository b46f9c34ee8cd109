  var GLOBAL = '@PAGE_API_GLOBAL@';
  var dragoverReported = false;

  function report(kind, event) {
    try {
      var shell = window[GLOBAL];
      if (!shell || !shell.core) return;
      var types = [];
      var files = 0;
      try {
        var transfer = event.dataTransfer;
        if (transfer) {
          types = Array.prototype.slice.call(transfer.types || []);
          files = (transfer.files && transfer.files.length) || 0;
        }
      } catch (e) { types = []; files = 0; }
      var host = '';
      try { host = location.hostname; } catch (e) {}
      var detail = kind + ' host=' + host + ' types=[' + types.join(',') + '] files=' + files;
      var promise = shell.core.invoke('tavlin_drop_probe', { detail: detail });
      if (promise && typeof promise.then === 'function') promise.then(null, function () {});
    } catch (e) {}
  }

  try {
    window.addEventListener('dragover', function (event) {
      if (dragoverReported) return;
      dragoverReported = true;
      report('dragover', event);
    }, true);
    window.addEventListener('drop', function (event) { report('drop', event); }, true);
  } catch (e) {}
