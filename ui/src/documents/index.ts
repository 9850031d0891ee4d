export * from "./richDocument";
export * from "./settings";
export * from "./store";
export { BUILT_IN_TEMPLATES } from "./templates";
