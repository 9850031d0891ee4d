export { invoke } from "./invoke";
export { listen, type Unlisten } from "./listen";
export { isDesktop } from "./ipc";
