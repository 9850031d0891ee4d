import { markdownPieces, type WorkerReply, type WorkerRequest } from "./markdownHtml";

// Converts long Markdown texts off the page's thread, one after another, posting each piece as
// it is ready: its HTML, or the editor's document of it as JSON text.
const scope = self as unknown as { onmessage: ((event: MessageEvent<WorkerRequest>) => void) | null; postMessage(reply: WorkerReply & { id: number }): void };

scope.onmessage = ({ data: { id, markdown, sliceMs, read } }) => {
  try {
    for (const piece of markdownPieces(markdown, sliceMs, read)) scope.postMessage("nodes" in piece ? { id, json: JSON.stringify(piece.nodes) } : { id, ...piece });
    scope.postMessage({ id, done: true });
  } catch (error) {
    scope.postMessage({ id, error: String(error) });
  }
};
