/*
 * Builds the JavaScript that joins page and host. The bridge script is installed once per document
 * and posts calls as JSON text carrying the key; host events travel the other way, as small
 * scripts that call the emit function the bridge defined. An event sent to a document without the
 * bridge does nothing.
 */
#include "shell/gtk/bridge_script.hpp"

#include <nlohmann/json.hpp>

namespace tv::shell::gtk {
namespace {

// The first line makes a second injection harmless to existing listeners. Listener tables have no
// prototype, so an event named "toString" finds no inherited entry. Emit walks a snapshot of the
// ids and catches each listener's exception, so one failure does not silence the others. A close
// handler that rejects counts as consent to close.
constexpr std::string_view kBridge = R"js((function () {
  if (window.__TINDRAVEL_IPC__) return;
  var handler = window.webkit.messageHandlers.ipc;
  var key = __KEY__;
  var listeners = Object.create(null);
  var nextId = 1;
  function message(cmd, args) {
    if (args instanceof ArrayBuffer) return { cmd: cmd, bytes: Array.from(new Uint8Array(args)) };
    if (ArrayBuffer.isView(args))
      return { cmd: cmd, bytes: Array.from(new Uint8Array(args.buffer, args.byteOffset, args.byteLength)) };
    return { cmd: cmd, args: args === undefined ? {} : args };
  }
  function invoke(cmd, args) {
    var msg = message(cmd, args);
    msg.key = key;
    return handler.postMessage(JSON.stringify(msg)).then(
      function (text) { return JSON.parse(text); },
      function (err) { throw err && typeof err.message === "string" ? err.message : String(err); });
  }
  function listen(event, fn) {
    var id = nextId++;
    (listeners[event] = listeners[event] || Object.create(null))[id] = fn;
    return function () { if (listeners[event]) delete listeners[event][id]; };
  }
  function emit(event, payload) {
    var set = listeners[event];
    if (!set) return;
    Object.keys(set).forEach(function (id) {
      try { set[id](payload); } catch (e) { console.error(e); }
    });
  }
  // The page may hold a close of the window (unsaved work): its handler answers whether to go on.
  var closeHandler = null;
  function onCloseRequested(fn) {
    closeHandler = fn;
    return function () { if (closeHandler === fn) closeHandler = null; };
  }
  function canClose() {
    return closeHandler ? Promise.resolve(closeHandler()).then(Boolean, function () { return true; }) : true;
  }
  Object.defineProperty(window, "__TINDRAVEL_IPC__", {
    value: Object.freeze({ invoke: invoke, listen: listen, onCloseRequested: onCloseRequested }),
  });
  Object.defineProperty(window, "__TINDRAVEL_EMIT__", { value: emit });
  Object.defineProperty(window, "__TINDRAVEL_CAN_CLOSE__", { value: canClose });
})();
)js";

}  // namespace

std::string bridge_script(std::string_view key) {
  std::string script(kBridge);
  // The 7 is the length of "__KEY__". Dumping as JSON adds the quotes, so the key ab12 becomes the
  // literal "ab12".
  script.replace(script.find("__KEY__"), 7, nlohmann::json(std::string(key)).dump());
  return script;
}

std::string emit_script(std::string_view event, std::string_view payload_json) {
  // The payload is pasted in as it stands and must already be valid JSON; the event name is quoted
  // here.
  return "window.__TINDRAVEL_EMIT__&&window.__TINDRAVEL_EMIT__(" + nlohmann::json(std::string(event)).dump() + "," +
         std::string(payload_json) + ");";
}

}  // namespace tv::shell::gtk
