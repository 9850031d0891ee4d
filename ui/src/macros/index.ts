export { macroToInsertContent, stepFragment } from "./steps";
export * from "./store";
