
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

  function payload(args) {
    if (args instanceof Buffer) return new TypedBytes(args);
    if (isView(args)) return new TypedBytes(args.buffer, args.byteOffset, args.byteLength);
    return args;
  }

  var shell = window['@TAVLIN_GLOBAL@'] || {};
  var core = shell.core || {};
  core.invoke = function invoke(command, args) {
    try {
      return apply(post, channel, [{ secret: secret, command: command, args: payload(args) }]);
    } catch (error) {
      return rejected(error);
    }
  };
  shell.core = core;
  window['@TAVLIN_GLOBAL@'] = shell;
})();
