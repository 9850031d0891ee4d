export type { EditorHandle } from "./editorHandle";
export { RichTabBridge } from "./rich/RichTabBridge";
export { selectNthMatch } from "./find/searchDocument";
