
// The page API of the window shell: window.@TAVLIN_GLOBAL@.core.invoke.
// Injected first into the top frame of every page. The secret below is this
// web view's own; it stays in this closure, so frames that can reach the
// message channel but not this function cannot call the shell.
(function () {
  'use strict';
  var secret = '@TAVLIN_SECRET@';
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers['@TAVLIN_HANDLER@'];
  if (!channel) return;
  // Kept now, before any page script can replace them.
  var post = channel.postMessage;
  var apply = Reflect.apply;
  var rejected = Promise.reject.bind(Promise);
  var isView = ArrayBuffer.isView;
  var TypedBytes = Uint8Array;
  var Buffer = ArrayBuffer;
  // The document's own address goes with each call: while the web view
  // loads another page, it already names that page's address, but the
  // calls still come from this one.
  var here = window.location;

  var fromCharCode = String.fromCharCode;
  var toBase64 = window.btoa;

  // Bytes cross the channel as base64 text: the channel carries only JSON
  // values.
  function base64(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000)
      text += apply(fromCharCode, null, bytes.subarray(i, i + 0x8000));
    return apply(toBase64, window, [text]);
  }

  function message(command, args) {
    var page = here.href;
    if (args instanceof Buffer)
      return { secret: secret, page: page, command: command, bytes: base64(new TypedBytes(args)) };
    if (isView(args))
      return { secret: secret, page: page, command: command,
               bytes: base64(new TypedBytes(args.buffer, args.byteOffset, args.byteLength)) };
    return { secret: secret, page: page, command: command, args: args };
  }

  var shell = window['@TAVLIN_GLOBAL@'] || {};
  var core = shell.core || {};
  core.invoke = function invoke(command, args) {
    try {
      return apply(post, channel, [message(command, args)]);
    } catch (error) {
      return rejected(error);
    }
  };
  shell.core = core;
  window['@TAVLIN_GLOBAL@'] = shell;
})();
