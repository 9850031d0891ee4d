export { DiskBridge, RUNTIME_MESSAGE } from "./diskBridge";
export * from "./encoding";
export * from "./fileTab";
export * from "./localState";
export * from "./paths";
export * from "./session";
export * from "./store";
export * from "./tree";
export * from "./unsaved";
