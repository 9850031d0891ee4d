export type { EditorHandle } from "./editorHandle";
export { RichTabBridge } from "./RichTabBridge";
export { selectNthMatch } from "./find/searchDocument";
