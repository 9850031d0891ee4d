// The code tab's editor and its highlighting grammars: loaded with the first code tab.
export { CodeTabEditor } from "./CodeTabEditor";
