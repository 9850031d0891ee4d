import { invoke } from "./invoke";
import { hostIpc } from "./ipc";
import type { Unlisten } from "./listen";

// Controls of the frameless main window.
export const startDragging = () => invoke("plugin:window|start_dragging");
export const minimizeWindow = () => invoke("plugin:window|minimize");
export const toggleMaximizeWindow = () => invoke("plugin:window|toggle_maximize");
export const closeWindow = () => invoke("plugin:window|close");

// Every close of the window, by its button or by the desktop, first asks `handler`;
// the window stays open when it answers false.
export function onCloseRequested(handler: () => boolean | Promise<boolean>): Unlisten {
  return hostIpc()?.onCloseRequested?.(handler) ?? (() => undefined);
}
