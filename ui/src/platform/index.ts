export { invoke } from "./invoke";
export { listen, type Unlisten } from "./listen";
export { isDesktop } from "./ipc";
export { pickFolder, ask, message, type DialogKind } from "./dialog";
export { loadStore, type KeyValueStore } from "./store";
export { startDragging, minimizeWindow, toggleMaximizeWindow, closeWindow, onCloseRequested } from "./window";
export { fetchImageData, fetchPageText } from "./fetchPage";
export { startSpellChecking } from "./spelling";
