export { macroToInsertContent } from "./steps";
export * from "./store";
