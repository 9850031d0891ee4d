import { invoke } from "./invoke";
import { listen, type Unlisten } from "./listen";

// Controls of the frameless main window.
export const startDragging = () => invoke("plugin:window|start_dragging");
export const minimizeWindow = () => invoke("plugin:window|minimize");
export const toggleMaximizeWindow = () => invoke("plugin:window|toggle_maximize");
export const closeWindow = () => invoke("plugin:window|close");

// The host asks before closing the window; the page answers through `closeWindow`
// when it agrees. Without the hook the window closes at once.
export function onCloseRequested(handler: () => void): Unlisten {
  return listen("window-close-requested", () => handler());
}
