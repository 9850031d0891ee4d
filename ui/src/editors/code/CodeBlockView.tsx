import { NodeViewContent, NodeViewWrapper, type ReactNodeViewProps } from "@tiptap/react";
import { pickLanguage } from "./pickLanguage";
import { codeLanguages, normalizeCodeLanguage } from "./codeLanguage";

// The code block with its language picker above the text.
export function CodeBlockView({ node, editor }: ReactNodeViewProps) {
  const language = normalizeCodeLanguage(node.attrs.language as string | null);
  return (
    <NodeViewWrapper className="workspace-code-block">
      <div className="workspace-code-toolbar" contentEditable={false}>
        <select
          aria-label="Code language"
          className="workspace-code-select"
          value={language}
          onChange={(event) => pickLanguage(editor, event.target.value)}
        >
          {codeLanguages.map((id) => (
            <option key={id} value={id}>
              {id}
            </option>
          ))}
        </select>
      </div>
      <pre className={`workspace-code-node language-${language}`}>
        <NodeViewContent<"code"> as="code" className={`language-${language}`} />
      </pre>
    </NodeViewWrapper>
  );
}
