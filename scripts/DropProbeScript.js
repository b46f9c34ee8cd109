  var dragoverReported = false;

  function report(kind, event) {
    try {
      if (!pageApi()) return;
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
      var sent = callPage('tavlin_drop_probe', { detail: detail });
      if (sent) sent.then(null, function () {});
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
