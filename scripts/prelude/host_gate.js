  // The page's host name; the script goes no further off its service's hosts
  // (each host itself or any name below it).
  var host;
  try { host = String(location.hostname || ''); } catch (e) { return; }
  function onGateHost(name, hosts) {
    for (var i = 0; i < hosts.length; i++) {
      var tail = '.' + hosts[i];
      if (name === hosts[i] || (name.length > tail.length && name.slice(-tail.length) === tail)) return true;
    }
    return false;
  }
  if (!onGateHost(host, [@GATE_HOSTS@])) return;

